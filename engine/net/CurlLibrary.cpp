// The curl functions the HTTP client calls, opened on first use instead of linked, so a run that sends
// no request never loads curl and its TLS stack. Without the library the client cannot be created
// (curl_multi_init gives null) and the clean-ups do nothing.
#include <cstdarg>

#include <curl/curl.h>

#include "engine/core/LazyLibrary.h"

namespace {

engine::LazyLibrary& Curl() {
    static engine::LazyLibrary lib("libcurl.so.4");  // curl's ABI has kept this name since 2006
    return lib;
}

}  // namespace

EMBERBLADE_LAZY_FORWARD(Curl, CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
EMBERBLADE_LAZY_FORWARD_VOID(Curl, curl_global_cleanup, (void), ())
EMBERBLADE_LAZY_FORWARD(Curl, CURLM*, curl_multi_init, (void), (), nullptr)
EMBERBLADE_LAZY_FORWARD(Curl, CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi), CURLM_BAD_HANDLE)
EMBERBLADE_LAZY_FORWARD(Curl, CURL*, curl_easy_init, (void), (), nullptr)
EMBERBLADE_LAZY_FORWARD_VOID(Curl, curl_easy_cleanup, (CURL * easy), (easy))
EMBERBLADE_LAZY_FORWARD(Curl, curl_slist*, curl_slist_append, (curl_slist * list, const char* data), (list, data), nullptr)
EMBERBLADE_LAZY_FORWARD_VOID(Curl, curl_slist_free_all, (curl_slist * list), (list))
EMBERBLADE_LAZY_FORWARD(Curl, CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* easy), (multi, easy), CURLM_BAD_HANDLE)
EMBERBLADE_LAZY_FORWARD(Curl, CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* easy), (multi, easy), CURLM_BAD_HANDLE)
EMBERBLADE_LAZY_FORWARD(Curl, CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running), CURLM_BAD_HANDLE)
EMBERBLADE_LAZY_FORWARD(Curl, CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left), nullptr)
EMBERBLADE_LAZY_FORWARD(Curl, const char*, curl_easy_strerror, (CURLcode code), (code), "the HTTP library could not be loaded")

// curl.h fixes these two signatures, ending in an enum before the `...`; clang warns that va_start on a
// promoted parameter is undefined, but the enums are int-sized and the ABI passes them as ints.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The variadic two take one argument after the option; its type is given by the option's number
// range (curl.h's CURLOPTTYPE_* and CURLINFO_* blocks), read here as that type and passed on.
extern "C" CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, ...) {
    static const auto fn = Curl().Function<decltype(&::curl_easy_setopt)>("curl_easy_setopt");
    if (!fn) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, option);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        rc = fn(easy, option, va_arg(ap, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        rc = fn(easy, option, va_arg(ap, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using AnyFunction = void (*)();
        rc = fn(easy, option, va_arg(ap, AnyFunction));
    } else if (option < CURLOPTTYPE_BLOB) {
        rc = fn(easy, option, va_arg(ap, curl_off_t));
    } else {
        rc = fn(easy, option, va_arg(ap, void*));
    }
    va_end(ap);
    return rc;
}

extern "C" CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, ...) {
    static const auto fn = Curl().Function<decltype(&::curl_easy_getinfo)>("curl_easy_getinfo");
    if (!fn) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    void* out = va_arg(ap, void*);  // every kind of information is written through a pointer
    va_end(ap);
    return fn(easy, info, out);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
