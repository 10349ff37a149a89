#pragma once
// One JSON request to a server at a time, its answer turned into a typed record. The outcome arrives
// on a later frame through HTTPResponseReceived (a parsed 2xx answer) or HTTPErrorReceived (no
// answer, an HTTP error status, or a body the record cannot read). A new request supersedes the one
// in flight, whose outcome is then never reported.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/net/HttpClient.h"

class ServerData {
public:
    virtual ~ServerData() = default;
    // A new record filled from the JSON text; throws when the text is not JSON the record can read.
    virtual std::shared_ptr<ServerData> CreateFromJSON(const std::string& jsonString) const = 0;
};

class HTTPRequester {
public:
    static constexpr bool SHOW_DEBUG_LOG = false;

    using ServerDataPtr = std::shared_ptr<ServerData>;
    static engine::Event<ServerDataPtr> HTTPResponseReceived;
    static engine::Event<std::string> HTTPErrorReceived;

    static void GetData(const std::string& url, ServerDataPtr serverDataType) { PostRequest(url, std::move(serverDataType)); }
    static void HTTPRequest(const std::string& url, ServerDataPtr serverDataType) { PostRequest(url, std::move(serverDataType)); }
    // A POST without a body and "Content-Type: application/json", through the current runtime.
    static void PostRequest(const std::string& url, ServerDataPtr dataType);
    static ServerDataPtr ParseData(const std::string& json, const ServerData& type) { return type.CreateFromJSON(json); }

    static void SendHTTPResponseReceivedEvent(ServerDataPtr data);
    static void SendHTTPErrorReceivedEvent(const std::string& json);

    static bool IsRequestActive() { return s_activeWebRequest != 0; }
    // Drops the request in flight and both events' subscribers (a runtime that ends, tests).
    static void Reset();

    // Limits of one request; a longer wait or a larger answer (decoded) is an error. A timeout <= 0
    // is the HTTP client's default, never no timeout.
    static inline long s_timeoutMs = 30000;
    static inline size_t s_maxBodyBytes = 1024 * 1024;

private:
    static void Complete(engine::net::HttpClient::RequestId id, const engine::net::HttpResponse& response);

    static inline engine::net::HttpClient::RequestId s_activeWebRequest = 0;
    static inline ServerDataPtr s_dataType;
};
