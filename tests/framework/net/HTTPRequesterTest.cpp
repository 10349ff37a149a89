/*
 * Posts requests through the static HTTPRequester to a real server on the loopback address and
 * checks whether a response or an error event comes out. The server answers on its own thread,
 * while the test steps the runtime, which completes the request and raises the event. The fixture
 * collects events and log lines into lists that the tests then inspect. The requester's state and
 * limits are static, so they are reset around each test. The last test parses text directly,
 * without a server.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/net/HTTPRequester.h"
#include "framework/net/ProjectStarterData.h"
#include "support/GzipOfZeros.h"

namespace {

// Compresses the text in a single deflate call. That works because the buffer has the worst-case
// size from deflateBound, so Z_FINISH can complete without being called again.
std::string Gzip(const std::string& text) {
    z_stream stream{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer; with 15 alone
    // the output would be a zlib stream, which does not match the gzip encoding the route
    // declares.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    // zlib takes a non-const input pointer but only reads from it, so the cast does not let the
    // text change.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes written; otherwise padding would follow the
    // gzip data.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A real server on the loopback address, with one route per kind of answer.
class LocalServer {
public:
    LocalServer() {
        // Names members in only two of the record's sections, so the test can also check that the
        // others stay empty.
        m_server.Post("/starter", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"cpiSettings":{"projectSettings":{"projectName":"Ember","scenes":["A","B"]}},)"
                            R"("editorToolSettings":{"toolVersion":"2"}})",
                            "application/json");
        });
        m_server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Packs what the server saw into toolVersion, the one place the test can read it back
            // after parsing.
            const std::string seen = req.method + " " + req.get_header_value("Content-Type") + " " +
                                     std::to_string(req.body.size());
            res.set_content(R"({"editorToolSettings":{"toolVersion":")" + seen + R"("}})", "application/json");
        });
        m_server.Post("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            // The body is valid JSON, so only the status can turn this answer into an error.
            res.set_content(R"({"cpiSettings":{}})", "application/json");
        });
        m_server.Post("/html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>maintenance</html>", "text/html");
        });
        m_server.Post("/wrongtype", [](const httplib::Request&, httplib::Response& res) {
            // Well-formed JSON with a number where the record holds a string: the failure comes
            // from the member's type, not from the syntax.
            res.set_content(R"({"editorToolSettings":{"toolVersion":5}})", "application/json");
        });
        m_server.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the 100 ms timeouts the tests set, and shorter than the 600 ms the
            // superseding test waits for a late answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            res.set_content(R"({"editorToolSettings":{"toolVersion":"slow"}})", "application/json");
        });
        m_server.Post("/big", [](const httplib::Request&, httplib::Response& res) {
            // Leading blanks keep this valid JSON, 65538 bytes long, so only the body limit can
            // reject it.
            res.set_content(std::string(64 * 1024, ' ') + "{}", "application/json");
        });
        // Encoded by hand, with a type the server would not compress itself.
        m_server.Post("/gzip", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            // Sends back the Accept-Encoding it received, so one readable answer proves both that
            // gzip was asked for and that it was decoded.
            res.set_content(Gzip(R"({"editorToolSettings":{"toolVersion":")" + req.get_header_value("Accept-Encoding") + R"("}})"),
                            "application/octet-stream");
        });
        m_server.Post("/gzipbomb", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            // 8u << 20 is 8 MiB once decoded but far less on the wire, so the limit only trips if
            // decoded bytes are counted.
            res.set_content(testsupport::GzipOfZeros(8u << 20), "application/octet-stream");
        });
        m_server.Post("/nulls", [](const httplib::Request&, httplib::Response& res) {
            // Puts null in place of a string, a list and whole objects, with real values beside
            // them that must still be read.
            res.set_content(R"({"cpiSettings":{"projectSettings":{"projectName":null,"version":"3","scenes":null},"buildSettings":null},)"
                            R"("prototypeSettings":null,"editorToolSettings":{"toolVersion":"2","packages":null}})",
                            "application/json");
        });
        m_server.Post("/tofile", [](const httplib::Request&, httplib::Response& res) {
            // Redirects from http to a file address, which has to end as an error and not as a
            // file read.
            res.set_redirect("file:///etc/hostname");
        });
        // One request per connection, so no idle connection is kept open between requests.
        m_server.set_keep_alive_max_count(1);
        // Bound and listening before the thread starts: early connections wait in the backlog.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~LocalServer() {
        // stop makes listen_after_bind return, so the join can finish. Both must happen before the
        // members go, as the thread uses m_server and a thread destroyed unjoined ends the
        // program.
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

class HTTPRequesterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test may have left in the static requester before this fixture
        // subscribes.
        HTTPRequester::Reset();
        HTTPRequester::HTTPResponseReceived.Add(this, [this](HTTPRequester::ServerDataPtr data) {
            // A record of any other type would be stored as null, so the list still counts it as a
            // response.
            m_responses.push_back(std::dynamic_pointer_cast<ProjectStarterData>(data));
        });
        HTTPRequester::HTTPErrorReceived.Add(this, [this](std::string error) { m_errors.push_back(error); });
        m_logSink = engine::Log::AddSink([this](const engine::LogEntry& entry) { m_log.push_back(entry.message); });
    }
    void TearDown() override {
        // The sink captured this fixture, so it has to go before m_log is destroyed.
        engine::Log::RemoveSink(m_logSink);
        HTTPRequester::Reset();
        // Tests lower these static limits; without this they would still apply in the next test.
        HTTPRequester::s_timeoutMs = 30000;
        HTTPRequester::s_maxBodyBytes = 1024 * 1024;
    }

    void Send(const std::string& url) { HTTPRequester::PostRequest(url, std::make_shared<ProjectStarterData>()); }
    // Frames until the request has an outcome; a bounded wait, not a timing assertion.
    void RunUntilDone() {
        // At most 2000 rounds with a 2 ms sleep, so at least 4 s before giving up. The sleep gives
        // the server thread real time to answer.
        for (int i = 0; i < 2000 && HTTPRequester::IsRequestActive(); ++i) {
            m_runtime.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A failed ASSERT only leaves this helper, not the calling test, so the tests still check
        // the number of outcomes before indexing the lists.
        ASSERT_FALSE(HTTPRequester::IsRequestActive()) << "the request never completed";
        m_runtime.RunFrames(3);  // nothing more arrives afterwards
    }
    size_t Outcomes() const { return m_responses.size() + m_errors.size(); }

    LocalServer m_server;
    engine::Runtime m_runtime;  // goes first, closing its connections, so the server stops at once
    std::vector<std::shared_ptr<ProjectStarterData>> m_responses;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_log;
    int m_logSink = 0;
};

TEST_F(HTTPRequesterTest, JsonAnswerFillsTheNamedMembersOnALaterFrame) {
    Send(m_server.Url("/starter"));
    m_runtime.Step();  // the frame that sent it never completes it, however fast the server is
    // No frame runs during the sleep, so even an answer that has already arrived stays unreported
    // until the next Step.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Outcomes(), 0u);
    RunUntilDone();
    ASSERT_EQ(m_responses.size(), 1u);
    EXPECT_TRUE(m_errors.empty());
    const ProjectStarterData& data = *m_responses[0];
    EXPECT_EQ(data.cpiSettings.projectSettings.projectName, "Ember");
    EXPECT_EQ(data.cpiSettings.projectSettings.scenes, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(data.editorToolSettings.toolVersion, "2");
    // Members the answer does not name stay empty.
    EXPECT_TRUE(data.prototypeSettings.projectSettings.projectName.empty());
    EXPECT_TRUE(data.cpiSettings.buildSettings.buildTarget.empty());
    EXPECT_TRUE(data.desktopToolSettings.enabledFeatures.empty());
}

TEST_F(HTTPRequesterTest, SendsAnEmptyJsonPost) {
    Send(m_server.Url("/echo"));
    RunUntilDone();
    ASSERT_EQ(m_responses.size(), 1u);
    EXPECT_EQ(m_responses[0]->editorToolSettings.toolVersion, "POST application/json 0");
}

// Every way of getting no usable record ends in exactly one error event and no response.
TEST_F(HTTPRequesterTest, FailuresAreOneErrorEvent) {
    const struct {
        std::string url;
        const char* errorHas;
    } cases[] = {
        {m_server.Url("/nothing-here"), "HTTP 404"},
        {m_server.Url("/broken"), "HTTP 500"},
        {m_server.Url("/html"), "could not be read"},
        {m_server.Url("/wrongtype"), "could not be read"},
        {"http://127.0.0.1:1/refused", ""},
        {"file:///etc/hostname", "only http and https"},
        {"ftp://127.0.0.1/x", "only http and https"},
        {m_server.Url("/tofile"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The rows share one fixture, so the lists are emptied to make the counts apply to this
        // request alone.
        m_responses.clear();
        m_errors.clear();
        m_log.clear();
        Send(c.url);
        RunUntilDone();
        EXPECT_TRUE(m_responses.empty());
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_FALSE(m_errors[0].empty());
        EXPECT_NE(m_errors[0].find(c.errorHas), std::string::npos) << m_errors[0];
        ASSERT_FALSE(m_log.empty());
        // rfind with position 0 only matches at the start, which makes this a prefix check on the
        // newest log line.
        EXPECT_EQ(m_log.back().rfind("Error While Sending: ", 0), 0u) << m_log.back();
    }
}

TEST_F(HTTPRequesterTest, TimeoutAndOversizedAnswerAreErrors) {
    HTTPRequester::s_timeoutMs = 100;
    Send(m_server.Url("/slow"));
    RunUntilDone();
    EXPECT_TRUE(m_responses.empty());
    ASSERT_EQ(m_errors.size(), 1u);

    m_errors.clear();
    // Back to the long timeout, so the second request can only fail on its size.
    HTTPRequester::s_timeoutMs = 30000;
    HTTPRequester::s_maxBodyBytes = 4096;
    Send(m_server.Url("/big"));
    RunUntilDone();
    EXPECT_TRUE(m_responses.empty());
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("larger than 4096 bytes"), std::string::npos) << m_errors[0];
}

// curl reads a timeout of 0 as none at all: 0 and below mean the client's default instead.
TEST_F(HTTPRequesterTest, ATimeoutOfZeroOrLessIsTheDefaultNeverNone) {
    auto& client = engine::net::HttpClient::For(m_runtime);
    // Lowered so the fallback can be seen: with 100 ms the 400 ms answer becomes an error, while
    // with no timeout at all it would arrive as a response.
    client.SetDefaultTimeout(100);
    for (long timeout : {0L, -1L}) {
        SCOPED_TRACE(timeout);
        m_errors.clear();
        HTTPRequester::s_timeoutMs = timeout;
        Send(m_server.Url("/slow"));
        RunUntilDone();
        EXPECT_TRUE(m_responses.empty());
        ASSERT_EQ(m_errors.size(), 1u);
    }
    // The default follows the same rule: setting it to 0 brings back the built-in constant.
    client.SetDefaultTimeout(0);
    EXPECT_EQ(client.DefaultTimeout(), engine::net::HttpClient::DEFAULT_TIMEOUT_MS);
}

TEST_F(HTTPRequesterTest, AGzipAnswerIsAskedForAndDecodedWithinTheBodyCap) {
    Send(m_server.Url("/gzip"));
    RunUntilDone();
    ASSERT_EQ(m_responses.size(), 1u) << (m_errors.empty() ? "" : m_errors[0]);
    EXPECT_EQ(m_responses[0]->editorToolSettings.toolVersion, "gzip");

    m_responses.clear();
    // The body limit is untouched here at 1 MiB, which is the 1048576 quoted in the expected
    // message.
    Send(m_server.Url("/gzipbomb"));  // 8 MiB of zeros in 8 KiB
    RunUntilDone();
    EXPECT_TRUE(m_responses.empty());
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("larger than 1048576 bytes"), std::string::npos) << m_errors[0];
}

TEST_F(HTTPRequesterTest, ANullMemberKeepsItsDefault) {
    Send(m_server.Url("/nulls"));
    RunUntilDone();
    ASSERT_EQ(m_responses.size(), 1u) << (m_errors.empty() ? "" : m_errors[0]);
    const ProjectStarterData& data = *m_responses[0];
    // version follows a null projectName in the same object, so a null must not stop the members
    // after it from being read.
    EXPECT_EQ(data.cpiSettings.projectSettings.version, "3");
    EXPECT_TRUE(data.cpiSettings.projectSettings.projectName.empty());
    EXPECT_TRUE(data.cpiSettings.projectSettings.scenes.empty());
    EXPECT_TRUE(data.prototypeSettings.projectSettings.projectName.empty());
    EXPECT_EQ(data.editorToolSettings.toolVersion, "2");
}

TEST_F(HTTPRequesterTest, ASecondRequestSupersedesTheFirst) {
    Send(m_server.Url("/slow"));
    // Lets a frame pass with the first request active before the second replaces it.
    m_runtime.Step();
    Send(m_server.Url("/starter"));
    RunUntilDone();
    // Give the first answer time to arrive: it must never be reported.
    for (int i = 0; i < 30; ++i) {
        // Thirty rounds of 20 ms make at least 600 ms, well past the 400 ms the slow route sleeps.
        m_runtime.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(m_responses.size(), 1u);
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(m_responses[0]->editorToolSettings.toolVersion, "2");
}

TEST_F(HTTPRequesterTest, NoSubscribersAndMisuse) {
    // This also removes the fixture's own handlers, so its lists stay empty and the test only asks
    // that the request completes.
    HTTPRequester::HTTPResponseReceived.Clear();
    HTTPRequester::HTTPErrorReceived.Clear();
    Send(m_server.Url("/starter"));
    RunUntilDone();  // completes quietly with nobody listening
    // A null record is a caller's mistake, so it throws at the call and does not become an error
    // event.
    EXPECT_THROW(HTTPRequester::PostRequest(m_server.Url("/starter"), nullptr), std::logic_error);
}

TEST(ProjectStarterData, ReadsByFieldName) {
    ProjectStarterData type;
    auto data = std::dynamic_pointer_cast<ProjectStarterData>(
        HTTPRequester::ParseData(R"({"prototypeSettings":{"buildSettings":{"defineSymbols":["X"]}},"unknown":1})", type));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->prototypeSettings.buildSettings.defineSymbols, (std::vector<std::string>{"X"}));
    // Wrong types stay errors, null or not: a record that is not an object, a null inside a list.
    for (const char* text : {"[1,2]", "not json", "null", R"({"cpiSettings":5})", R"({"cpiSettings":{"projectSettings":[]}})",
                             R"({"editorToolSettings":{"packages":["a",null]}})", R"({"editorToolSettings":{"toolVersion":7}})"}) {
        EXPECT_THROW(type.CreateFromJSON(text), std::exception) << text;
    }
}

}  // namespace
