#include <algorithm>
#include <cstring>
#include <unordered_map>

#include <emscripten/fetch.h>

#include "engine/core/Runtime.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpCompletions.h"

// The browser's fetch under the curl client's rules: http and https only, a timeout always, the body
// cap ends a longer answer as an error, an HTTP error status is still an answer, and a completion
// runs from a Poll on a frame after the one that sent it. The browser follows redirects and decodes
// gzip itself.
namespace engine::net {

struct HttpClient::Transfer {
    RequestId id = 0;
    uint64_t generation = 0;
    emscripten_fetch_t* fetch = nullptr;
    std::vector<std::string> headerText;  // what `headerList` points into
    std::vector<const char*> headerList;
    HttpRequest request;
    Completion done;
    HttpResponse response;
    bool ended = false;
    bool tooLarge = false;
    bool answered = false;  // the browser called back: its fetch may be closed
};

// The browser's completions. It calls back with the request's id, never a pointer: a cancelled
// transfer is gone by then.
struct FetchCallbacks {
    static std::unordered_map<uint64_t, HttpClient::Transfer*>& Live() {
        static std::unordered_map<uint64_t, HttpClient::Transfer*> live;
        return live;
    }
    // A transfer given up before the browser answered (cancelled, over the cap, the client gone)
    // leaves its fetch running: closing one not yet started frees what the browser reads when it
    // starts it. Its answer closes it.
    static HttpClient::Transfer* Find(emscripten_fetch_t* fetch) {
        auto it = Live().find(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(fetch->userData)));
        return it == Live().end() ? nullptr : it->second;
    }
    static HttpClient::Transfer* Settle(emscripten_fetch_t* fetch) {
        HttpClient::Transfer* t = Find(fetch);
        if (!t) emscripten_fetch_close(fetch);
        else t->answered = true;
        return t;
    }
    static void Answered(emscripten_fetch_t* fetch) {
        HttpClient::Transfer* t = Settle(fetch);
        if (!t || t->ended) return;
        if (fetch->numBytes > t->request.maxBodyBytes) {
            t->response.error = "the answer is larger than " + std::to_string(t->request.maxBodyBytes) + " bytes";
        } else {
            t->response.transferred = true;
            t->response.status = fetch->status;
            t->response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        }
        t->ended = true;
    }
    static void Failed(emscripten_fetch_t* fetch) {
        HttpClient::Transfer* t = Settle(fetch);
        if (!t || t->ended) return;
        // An HTTP error status is an answer, as with curl; status 0 is none (refused, timed out, blocked).
        if (fetch->status != 0 && fetch->readyState >= 2) {
            Answered(fetch);
            return;
        }
        t->response.error = fetch->statusText[0] ? fetch->statusText : "no answer from " + t->request.url.substr(0, 200);
        t->ended = true;
    }
    static void Progress(emscripten_fetch_t* fetch) {
        HttpClient::Transfer* t = Find(fetch);
        if (!t || t->ended) return;
        const uint64_t size = std::max<uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
        if (size > t->request.maxBodyBytes) t->tooLarge = true;  // the next Poll stops it
    }
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    for (auto& t : m_transfers) Release(*t);
}

HttpClient& HttpClient::For(Runtime& runtime) {
    if (auto* client = runtime.GetSystem<HttpClient>()) return *client;
    return *runtime.AddSystem<HttpClient>();
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, Completion done) {
    auto t = std::make_unique<Transfer>();
    t->id = s_nextId++;
    t->generation = m_pollGeneration;
    t->request = std::move(request);
    t->done = std::move(done);
    Transfer& tr = *t;
    m_transfers.push_back(std::move(t));

    if (!IsWebAddress(tr.request.url)) {
        tr.response.error = "only http and https addresses are allowed: " + tr.request.url.substr(0, 200);
        tr.ended = true;
        return tr.id;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, tr.request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(tr.request.timeoutMs > 0 ? tr.request.timeoutMs : m_defaultTimeoutMs);
    attr.userData = reinterpret_cast<void*>(static_cast<uintptr_t>(tr.id));
    attr.onsuccess = &FetchCallbacks::Answered;
    attr.onerror = &FetchCallbacks::Failed;
    attr.onprogress = &FetchCallbacks::Progress;
    for (const auto& [name, value] : tr.request.headers) {
        tr.headerText.push_back(name);
        tr.headerText.push_back(value);
    }
    for (const std::string& text : tr.headerText) tr.headerList.push_back(text.c_str());
    tr.headerList.push_back(nullptr);
    attr.requestHeaders = tr.headerList.data();
    if (!tr.request.body.empty()) {
        attr.requestData = tr.request.body.data();
        attr.requestDataSize = tr.request.body.size();
    }
    FetchCallbacks::Live()[tr.id] = &tr;
    tr.fetch = emscripten_fetch(&attr, tr.request.url.c_str());
    if (!tr.fetch) {
        FetchCallbacks::Live().erase(tr.id);
        tr.response.error = "could not start the request";
        tr.ended = true;
    }
    return tr.id;
}

void HttpClient::Cancel(RequestId id) {
    if (m_completing)
        for (auto& t : *m_completing)
            if (t->id == id) t->done = nullptr;
    auto it = std::find_if(m_transfers.begin(), m_transfers.end(), [&](auto& t) { return t->id == id; });
    if (it == m_transfers.end()) return;
    Release(**it);
    m_transfers.erase(it);
}

size_t HttpClient::ActiveCount() const { return m_transfers.size(); }

void HttpClient::Release(Transfer& t) {
    FetchCallbacks::Live().erase(t.id);
    if (t.fetch && t.answered) emscripten_fetch_close(t.fetch);  // else its answer closes it
    t.fetch = nullptr;
}

void HttpClient::Poll() {
    const uint64_t generation = m_pollGeneration++;
    if (m_transfers.empty()) return;
    for (auto& t : m_transfers)
        if (t->tooLarge && !t->ended) {
            t->response.error = "the answer is larger than " + std::to_string(t->request.maxBodyBytes) + " bytes";
            t->ended = true;
        }
    HandOutEnded(m_transfers, generation, m_completing, [this](Transfer& t) {
        if (!t.response.transferred) t.response.body.clear();
        Release(t);
    });
}

void HttpClient::Shutdown(Runtime&) {
    for (auto& t : m_transfers) Release(*t);
    m_transfers.clear();
}

}  // namespace engine::net
