/*
 * Posts a request and reports its outcome through two static events, one for a parsed record and
 * one for an error text. A single request is current at a time: PostRequest cancels the previous
 * one and stores the new id and record type, and Complete accepts only an answer bearing that id.
 */
#include "framework/net/HTTPRequester.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

engine::Event<HTTPRequester::ServerDataPtr> HTTPRequester::HTTPResponseReceived;
engine::Event<std::string> HTTPRequester::HTTPErrorReceived;

void HTTPRequester::PostRequest(const std::string& url, ServerDataPtr dataType) {
    engine::Runtime* runtime = engine::Runtime::Current();
    // Both preconditions are checked before anything changes, so a throw leaves an earlier request
    // running.
    if (!runtime) throw std::logic_error("HTTPRequester::PostRequest needs a running runtime");
    if (!dataType) throw std::logic_error("HTTPRequester::PostRequest needs a record type");
    auto& client = engine::net::HttpClient::For(*runtime);
    // The earlier request is superseded: its answer would otherwise be read as this one's.
    if (s_activeWebRequest) client.Cancel(s_activeWebRequest);
    // Kept until the answer arrives, when Complete passes it to ParseData as the type to read.
    s_dataType = std::move(dataType);

    engine::net::HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    request.timeoutMs = s_timeoutMs;
    request.maxBodyBytes = s_maxBodyBytes;
    if (SHOW_DEBUG_LOG) engine::Log::Info("HTTPRequester: POST " + url.substr(0, 200));
    // The callback needs an id that Send has yet to return, so both share this cell. Completion
    // must come after Send returns and s_activeWebRequest is set; otherwise the ids would not
    // match.
    auto id = std::make_shared<engine::net::HttpClient::RequestId>(0);
    *id = client.Send(std::move(request), [id](const engine::net::HttpResponse& response) { Complete(*id, response); });
    s_activeWebRequest = *id;
}

void HTTPRequester::Complete(engine::net::HttpClient::RequestId id, const engine::net::HttpResponse& response) {
    if (id != s_activeWebRequest) return;  // superseded
    // Cleared before any event is raised, so a handler may post the next request without this call
    // wiping its state.
    s_activeWebRequest = 0;
    ServerDataPtr type = std::move(s_dataType);
    s_dataType = nullptr;

    std::string error;
    ServerDataPtr data;
    if (!response.transferred) {
        error = response.error;
    } else if (response.status < 200 || response.status > 299) {
        // An error page is not the record asked for: reporting it parsed would be a failure read as success.
        error = "HTTP " + std::to_string(response.status);
    } else {
        // Only parsing is guarded: an exception becomes an error text, while one thrown by an
        // event handler is not mistaken for an unreadable answer.
        try {
            data = ParseData(response.body, *type);
            if (!data) error = "the answer could not be read";
        } catch (const std::exception& e) {
            error = std::string("the answer could not be read: ") + e.what();
        }
    }
    // Transport failures, statuses outside 200 to 299 and parse failures meet here; a 404 reports
    // "HTTP 404" and its body is never parsed.
    if (!error.empty()) {
        engine::Log::Warning("Error While Sending: " + error);
        SendHTTPErrorReceivedEvent(error);
        return;
    }
    if (SHOW_DEBUG_LOG) engine::Log::Info("HTTPRequester: answer of " + std::to_string(response.body.size()) + " bytes");
    SendHTTPResponseReceivedEvent(std::move(data));
}

void HTTPRequester::SendHTTPResponseReceivedEvent(ServerDataPtr data) {
    if (HTTPResponseReceived.HasHandlers()) HTTPResponseReceived.Invoke(std::move(data));
}

void HTTPRequester::SendHTTPErrorReceivedEvent(const std::string& json) {
    if (HTTPErrorReceived.HasHandlers()) HTTPErrorReceived.Invoke(json);
}

void HTTPRequester::Reset() {
    if (s_activeWebRequest)
        if (engine::Runtime* runtime = engine::Runtime::Current())
            if (auto* client = runtime->GetSystem<engine::net::HttpClient>()) client->Cancel(s_activeWebRequest);
    // Runs even without a runtime or client to cancel through. Subscribers are dropped too and
    // must register again after a reset.
    s_activeWebRequest = 0;
    s_dataType = nullptr;
    HTTPResponseReceived.Clear();
    HTTPErrorReceived.Clear();
}
