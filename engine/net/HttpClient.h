#pragma once
// HTTP requests on libcurl's multi interface (the browser's fetch in the web build, HttpClientWeb.cpp,
// under the same rules), driven once per frame on the main thread: a transfer
// never blocks a frame, and its completion runs from the frame loop on a frame after the one that
// sent it. Only http and https are spoken, redirects included, with TLS verification on. A gzip
// answer is asked for and decoded; the body cap counts the decoded bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/System.h"

namespace engine::net {

struct HttpRequest {
    std::string url;
    std::string method = "POST";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    long timeoutMs = 0;                   // the whole transfer, connecting included; <= 0: the client's default
    size_t maxBodyBytes = 1024 * 1024;    // a longer answer ends the transfer as an error
};

struct HttpResponse {
    bool transferred = false;  // false: no answer (refused, timed out, too large, bad address)
    long status = 0;           // the HTTP status when transferred
    std::string body;
    std::string error;         // why there is no answer
};

class HttpClient : public RuntimeSystem {
public:
    using RequestId = uint64_t;
    using Completion = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The runtime's client, added on first use.
    static HttpClient& For(Runtime& runtime);
    // Only http and https are spoken: a file:, ftp: or other address could read local files into a record.
    static bool IsWebAddress(const std::string& url);

    static constexpr long DEFAULT_TIMEOUT_MS = 30000;
    // For requests that name no timeout; a value <= 0 restores DEFAULT_TIMEOUT_MS. There is never none.
    void SetDefaultTimeout(long ms) { m_defaultTimeoutMs = ms > 0 ? ms : DEFAULT_TIMEOUT_MS; }
    long DefaultTimeout() const { return m_defaultTimeoutMs; }

    // Starts a transfer; `done` runs exactly once from a later Poll unless the request is cancelled.
    RequestId Send(HttpRequest request, Completion done);
    // The transfer stops and its completion never runs. Unknown or finished ids are ignored.
    void Cancel(RequestId id);
    size_t ActiveCount() const;

    // Moves the transfers on and runs the completions of those that ended, except ones sent since
    // the last Poll began (they complete next time, so a completion never runs in its sending frame).
    void Poll();

    void Update(Runtime&) override { Poll(); }
    void Shutdown(Runtime&) override;

private:
    friend struct FetchCallbacks;  // the web build's fetch completions
    struct Transfer;
    void Release(Transfer& transfer);  // frees the curl handles; safe twice

    void* m_multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    static inline RequestId s_nextId = 1;  // unique across clients: a stale id never names a new request
    uint64_t m_pollGeneration = 0;
    long m_defaultTimeoutMs = DEFAULT_TIMEOUT_MS;
    std::vector<std::unique_ptr<Transfer>>* m_completing = nullptr;  // while Poll runs completions
};

}  // namespace engine::net
