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

template <typename Fn>
Fn Find(const char* name) {
    return reinterpret_cast<Fn>(Curl().Symbol(name));
}

}  // namespace

// `name` in parentheses: curl.h defines function-like macros of some of these names.
#define EMBERBLADE_FORWARD(ret, name, params, args, missing)       \
    extern "C" ret(name) params {                                   \
        static const auto fn = Find<decltype(&::name)>(#name);     \
        if (!fn) return missing;                                    \
        return fn args;                                             \
    }
#define EMBERBLADE_FORWARD_VOID(name, params, args)                \
    extern "C" void(name) params {                                  \
        static const auto fn = Find<decltype(&::name)>(#name);     \
        if (fn) fn args;                                            \
    }

EMBERBLADE_FORWARD(CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
EMBERBLADE_FORWARD_VOID(curl_global_cleanup, (void), ())
EMBERBLADE_FORWARD(CURLM*, curl_multi_init, (void), (), nullptr)
EMBERBLADE_FORWARD(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi), CURLM_BAD_HANDLE)
EMBERBLADE_FORWARD(CURL*, curl_easy_init, (void), (), nullptr)
EMBERBLADE_FORWARD_VOID(curl_easy_cleanup, (CURL * easy), (easy))
EMBERBLADE_FORWARD(curl_slist*, curl_slist_append, (curl_slist * list, const char* data), (list, data), nullptr)
EMBERBLADE_FORWARD_VOID(curl_slist_free_all, (curl_slist * list), (list))
EMBERBLADE_FORWARD(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* easy), (multi, easy), CURLM_BAD_HANDLE)
EMBERBLADE_FORWARD(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* easy), (multi, easy), CURLM_BAD_HANDLE)
EMBERBLADE_FORWARD(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running), CURLM_BAD_HANDLE)
EMBERBLADE_FORWARD(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left), nullptr)
EMBERBLADE_FORWARD(const char*, curl_easy_strerror, (CURLcode code), (code), "the HTTP library could not be loaded")

// curl.h fixes these two signatures, ending in an enum before the `...`; clang warns that va_start on a
// promoted parameter is undefined, but the enums are int-sized and the ABI passes them as ints.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The variadic two take one argument after the option; its type is given by the option's number
// range (curl.h's CURLOPTTYPE_* and CURLINFO_* blocks), read here as that type and passed on.
extern "C" CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, ...) {
    static const auto fn = Find<decltype(&::curl_easy_setopt)>("curl_easy_setopt");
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
    static const auto fn = Find<decltype(&::curl_easy_getinfo)>("curl_easy_getinfo");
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
