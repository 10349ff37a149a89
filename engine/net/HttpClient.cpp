/*
 * Runs HTTP requests on one curl multi handle without blocking the caller. Send files a Transfer
 * in m_transfers and sets curl up to write into it; each Poll lets curl move the transfers on,
 * records how the finished ones ended and then passes the list to HandOutEnded for the
 * completions. A request that fails inside Send is only marked as ended, so its error reaches the
 * caller by the same route as a network failure. Nothing here takes a lock, so a client's calls
 * belong on one thread.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <curl/curl.h>

#include "engine/core/Runtime.h"
#include "engine/net/HttpCompletions.h"

namespace engine::net {

// Curl keeps raw pointers into this object (the error buffer, the POST body, the write target), so
// it must not move while its handle is in use. That is why m_transfers holds it through
// unique_ptr.
struct HttpClient::Transfer {
    RequestId id = 0;
    uint64_t generation = 0;  // the Poll generation it was sent in
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    Completion done;
    HttpResponse response;
    bool ended = false;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// The local static starts curl once, at the first client, however many are made, and cleans up at
// program exit.
void EnsureCurlGlobal() { static CurlGlobal global; }

}  // namespace

HttpClient::HttpClient() {
    EnsureCurlGlobal();
    m_multi = curl_multi_init();
    if (!m_multi) throw std::runtime_error("HTTP client: curl_multi_init failed");
}

HttpClient::~HttpClient() {
    // Easy handles have to leave the multi handle before that is cleaned up.
    for (auto& t : m_transfers) Release(*t);
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

HttpClient& HttpClient::For(Runtime& runtime) {
    if (auto* client = runtime.GetSystem<HttpClient>()) return *client;
    return *runtime.AddSystem<HttpClient>();
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, Completion done) {
    auto t = std::make_unique<Transfer>();
    t->id = s_nextId++;
    // Poll raises the counter as it begins. A request sent before the first Poll carries 0, as
    // that Poll does; one sent from a completion inside it carries 1 and so counts as new.
    t->generation = m_pollGeneration;
    t->request = std::move(request);
    t->done = std::move(done);
    // Refers to the heap object, so it outlives the move of the pointer into the list.
    Transfer& tr = *t;
    m_transfers.push_back(std::move(t));

    // A file:, ftp: or other address could read local files into a record: refused before curl sees it.
    if (!IsWebAddress(tr.request.url)) {
        tr.response.error = "only http and https addresses are allowed: " + tr.request.url.substr(0, 200);
        tr.ended = true;
        return tr.id;
    }

    CURL* easy = curl_easy_init();
    if (!easy) {
        tr.response.error = "could not create a request";
        tr.ended = true;
        return tr.id;
    }
    tr.easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, tr.request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // curl reads 0 as no limit at all: a request that names none gets the default instead.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, tr.request.timeoutMs > 0 ? tr.request.timeoutMs : m_defaultTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, tr.errorText);
    // Lets Poll get from a finished curl handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &tr);
    if (tr.request.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Curl does not copy this body; it reads it from the Transfer while sending. The explicit
        // size lets a body with zero bytes in it go out whole.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, tr.request.body.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(tr.request.body.size()));
    } else if (tr.request.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, tr.request.method.c_str());
    }
    for (const auto& [name, value] : tr.request.headers)
        tr.headers = curl_slist_append(tr.headers, (name + ": " + value).c_str());
    // The list is not copied either and has to live until the easy handle is gone.
    if (tr.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, tr.headers);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &tr);
    // The unary plus turns the lambda into a plain function pointer, which a variadic argument
    // needs.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* self = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // Tested before appending, so the stored body never passes the cap. With a cap of 1000 and
        // 900 bytes held, a block of 100 is taken and one of 101 ends the transfer.
        if (self->response.body.size() + n > self->request.maxBodyBytes) {
            self->tooLarge = true;
            return 0;  // ends the transfer with a write error
        }
        self->response.body.append(data, n);
        return n;
    });
    if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy) != CURLM_OK) {
        tr.response.error = "could not start the request";
        tr.ended = true;
    }
    return tr.id;
}

void HttpClient::Cancel(RequestId id) {
    if (m_completing)  // ended in the same Poll as the caller: its completion must not run either
        for (auto& t : *m_completing)
            if (t->id == id) t->done = nullptr;
    auto it = std::find_if(m_transfers.begin(), m_transfers.end(), [&](auto& t) { return t->id == id; });
    if (it == m_transfers.end()) return;
    // Needed before the erase: Transfer has no destructor that frees its curl handles.
    Release(**it);
    m_transfers.erase(it);
}

size_t HttpClient::ActiveCount() const { return m_transfers.size(); }

// The easy handle leaves the multi handle first, is then freed, and the header list it refers to
// goes last. The pointers are nulled, which makes a second call do nothing.
void HttpClient::Release(Transfer& t) {
    if (t.easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    curl_slist_free_all(t.headers);
    t.headers = nullptr;
}

void HttpClient::Poll() {
    const uint64_t generation = m_pollGeneration++;
    if (m_transfers.empty()) return;
    int running = 0;
    auto* multi = static_cast<CURLM*>(m_multi);
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;
        // Copied out now, because msg is no longer valid once Release has removed the handle.
        const CURLcode result = msg->data.result;
        // This means only that an answer arrived: a 404 also counts as transferred, with its
        // status set to 404.
        if (result == CURLE_OK) {
            t->response.transferred = true;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->response.status);
        } else if (t->tooLarge) {
            // Comes before the general case because curl itself would report just a failed write.
            t->response.error = "the answer is larger than " + std::to_string(t->request.maxBodyBytes) + " bytes";
        } else {
            t->response.error = t->errorText[0] ? t->errorText : curl_easy_strerror(result);
        }
        // A failed transfer may have left part of a body, which must not pass for an answer.
        if (!t->response.transferred) t->response.body.clear();
        Release(*t);
        t->ended = true;
    }
    // Completions wait until the message loop is over, so one that calls Send or Cancel does not
    // change the handles while curl's messages are being read.
    HandOutEnded(m_transfers, generation, m_completing, [](Transfer&) {});
}

void HttpClient::Shutdown(Runtime&) {
    // Pending completions are dropped without running. The multi handle stays until the
    // destructor.
    for (auto& t : m_transfers) Release(*t);
    m_transfers.clear();
}

}  // namespace engine::net
