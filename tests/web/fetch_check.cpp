// The browser's side of engine::net::HttpClient against tests/web/fetch_check.py's server: the same
// rules as the curl client (an HTTP error status is an answer, a body over the cap and a timeout are
// errors, only http and https, a completion never runs in the frame that sent it). Prints one line
// per failure and "N passed, N failed", then "fetch check done".
#include <cstdio>
#include <string>
#include <vector>

#include <emscripten.h>

#include "engine/net/HttpClient.h"

using engine::net::HttpClient;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

EM_JS(void, PageOrigin, (char* out, int size), { stringToUTF8(location.origin, out, size); });

namespace {

struct Case {
    const char* name;
    HttpRequest request;
    bool transferred;
    long status;
    std::string body;   // expected body when transferred
    std::string error;  // a part of the error text otherwise
    bool done = false;
    HttpResponse got;
};

HttpClient* client = nullptr;
std::vector<Case>* cases = nullptr;
int frames = 0, passed = 0, failed = 0;

void Check(bool ok, const std::string& what) {
    ok ? ++passed : ++failed;
    if (!ok) std::printf("FAILED: %s\n", what.c_str());
}

void Frame() {
    ++frames;
    client->Poll();
    bool all = true;
    for (const Case& c : *cases) all = all && c.done;
    if (!all && frames < 60 * 20) return;
    for (const Case& c : *cases) {
        Check(c.done, std::string(c.name) + ": completed");
        Check(c.got.transferred == c.transferred, std::string(c.name) + ": transferred " + (c.got.transferred ? "yes" : "no") +
                                                      " (" + c.got.error + ")");
        if (c.transferred) {
            Check(c.got.status == c.status, std::string(c.name) + ": status " + std::to_string(c.got.status));
            Check(c.got.body == c.body, std::string(c.name) + ": body '" + c.got.body.substr(0, 40) + "'");
        } else {
            Check(c.got.body.empty(), std::string(c.name) + ": no body without an answer");
            Check(c.got.error.find(c.error) != std::string::npos, std::string(c.name) + ": error '" + c.got.error + "'");
        }
    }
    Check(client->ActiveCount() == 0, "nothing left in flight");
    std::printf("%d passed, %d failed\n", passed, failed);
    std::printf("fetch check done\n");
    emscripten_cancel_main_loop();
}

HttpRequest Post(const std::string& path, long timeoutMs = 0, size_t cap = 1024 * 1024) {
    HttpRequest r;
    r.url = path;
    r.headers = {{"Content-Type", "application/json"}};
    r.timeoutMs = timeoutMs;
    r.maxBodyBytes = cap;
    return r;
}

}  // namespace

int main() {
    char origin[256] = {};
    PageOrigin(origin, sizeof origin);
    const std::string base = origin;
    client = new HttpClient();
    cases = new std::vector<Case>{
        {"an answer", Post(base + "/ok"), true, 200, "{\"projectName\":\"x\"}", ""},
        {"an HTTP error status is an answer", Post(base + "/missing"), true, 404, "no such thing", ""},
        {"a body over the cap", Post(base + "/big", 0, 1000), false, 0, "", "larger than 1000 bytes"},
        {"a timeout", Post(base + "/slow", 300), false, 0, "", ""},
        {"no server", Post("http://127.0.0.1:9/none", 2000), false, 0, "", ""},
        {"not http", Post("file:///etc/passwd"), false, 0, "", "only http and https"},
    };
    for (Case& c : *cases) {
        const int sentAt = frames;
        client->Send(c.request, [&c, sentAt](const HttpResponse& r) {
            Check(frames > sentAt, std::string(c.name) + ": completed on a later frame");
            c.got = r;
            c.done = true;
        });
    }
    // A cancelled request never completes.
    const auto id = client->Send(Post(base + "/ok"), [](const HttpResponse&) { Check(false, "a cancelled request completed"); });
    client->Cancel(id);
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
