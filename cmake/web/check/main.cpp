// Uses each web library once, the way the engine does, and prints one console line per library:
// "ok NAME" or "FAIL NAME: why", then "webdeps check: N failed".
#include <SDL.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <zlib.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Only Check adds to this; main prints the total and derives the exit code from it.
int failures = 0;

// An empty string from run means success, and any other text is printed as the reason for the
// failure. Exceptions are not caught here, so one thrown by a check skips the later checks and the
// summary line.
void Check(const char* name, const std::function<std::string()>& run) {
    const std::string why = run();
    if (why.empty()) {
        std::printf("ok %s\n", name);
    } else {
        std::printf("FAIL %s: %s\n", name, why.c_str());
        ++failures;
    }
}

std::string Zlib() {
    const std::string text(4096, 'k');
    // compressBound gives the worst-case size. compress reads packedSize as the buffer's capacity
    // and overwrites it with the length really used, which is what uncompress needs below.
    uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
    std::vector<Bytef> packed(packedSize);
    if (compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size())) != Z_OK)
        return "compress failed";
    std::string back(text.size(), '\0');
    uLongf backSize = static_cast<uLongf>(back.size());
    if (uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize, packed.data(), packedSize) != Z_OK || back != text)
        return "round trip differs";
    return {};
}

// The preference store keeps a WAL-mode file; this is the same on the browser's in-memory file system.
std::string Sqlite() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2("/tmp/check.db", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return std::string("open: ") + sqlite3_errmsg(db);
    std::string why;
    char* err = nullptr;
    const char* setup = "PRAGMA journal_mode=WAL; CREATE TABLE kv(k TEXT PRIMARY KEY, v BLOB);"
                        "BEGIN; INSERT INTO kv VALUES('level', 7); COMMIT;";
    if (sqlite3_exec(db, setup, nullptr, nullptr, &err) != SQLITE_OK) {
        why = std::string("exec: ") + (err ? err : "?");
        sqlite3_free(err);
    }
    sqlite3_stmt* read = nullptr;
    if (why.empty() && sqlite3_prepare_v2(db, "SELECT v FROM kv WHERE k='level'", -1, &read, nullptr) == SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW && sqlite3_column_int(read, 0) != 7)
        why = "read back a different value";
    // Finalizing a null statement does nothing, so this also holds when the setup failed and
    // nothing was prepared. It has to come before the close, which refuses while a statement is
    // still open.
    sqlite3_finalize(read);
    sqlite3_close(db);
    return why;
}

// The width of 5 pads 42 with three spaces on the left, and the precision of 2 turns 1.5 into
// 1.50.
std::string Fmt() { return fmt::format("{:>5}|{:.2f}", 42, 1.5) == "   42|1.50" ? "" : "wrong text"; }

std::string Json() {
    const auto doc = nlohmann::json::parse(R"({"version":1,"data":[1,2,3]})");
    return doc["data"].size() == 3 ? "" : "wrong size";
}

// 9 + 16 = 25 and its root 5 are exact in floats, so plain equality works here.
std::string Glm() { return glm::length(glm::vec3(3, 4, 0)) == 5.0f ? "" : "wrong length"; }

// One second of free fall from y = 10. Each step adds to the speed before moving, so the drop is
// 10 × (1/60)² × (1 + … + 60), about 5.08, and the body ends near 4.92, under the limit of 6.
std::string Box2d() {
    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0, 10);
    b2Body* body = world.CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = 0.5f;
    body->CreateFixture(&shape, 1.0f);
    for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f, 8, 3);
    return body->GetPosition().y < 6.0f ? "" : fmt::format("body did not fall: y={}", body->GetPosition().y);
}

std::string Bullet() {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -10, 0));
    btSphereShape sphere(0.5f);
    btVector3 inertia;
    sphere.calculateLocalInertia(1.0f, inertia);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 10, 0)));
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1.0f, &motion, &sphere, inertia));
    world.addRigidBody(&body);
    // The time passed equals the fixed step, so each call advances the world by one substep, the
    // same second of fall as in Box2d.
    for (int i = 0; i < 60; ++i) world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    const float y = body.getCenterOfMassPosition().y();
    // The body is declared after the world and so destroyed before it; without this the world's
    // destructor would reach a dead body.
    world.removeRigidBody(&body);
    return y < 6.0f ? "" : fmt::format("body did not fall: y={}", y);
}

// Initialising is not enough to pass: SDL can fall back to another driver, so both driver names
// are compared as well. The window is tried only once they match, and its error text is copied
// before SDL_Quit.
std::string Sdl() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0) return std::string("init: ") + SDL_GetError();
    std::string why;
    const char* video = SDL_GetCurrentVideoDriver();
    const char* audio = SDL_GetCurrentAudioDriver();
    if (!video || std::string(video) != "emscripten") why = std::string("video driver ") + (video ? video : "none");
    else if (!audio || std::string(audio) != "emscripten") why = std::string("audio driver ") + (audio ? audio : "none");
    SDL_Window* window = why.empty() ? SDL_CreateWindow("check", 0, 0, 64, 64, 0) : nullptr;
    if (why.empty() && !window) why = std::string("window: ") + SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return why;
}

std::string Ttf() {
    if (SDL_Init(SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) return std::string("init: ") + SDL_GetError();
    std::string why;
    TTF_Font* font = TTF_OpenFont("/font.ttf", 24);
    if (!font) {
        why = std::string("open: ") + TTF_GetError();
    } else {
        SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Emberblade", SDL_Color{255, 255, 255, 255});
        // Ten letters at 24 points should be far wider than 50 pixels, so a narrower surface means
        // glyphs are missing.
        if (!text || text->w < 50) why = "text rendered too small or not at all";
        if (text) SDL_FreeSurface(text);
        TTF_CloseFont(font);
    }
    TTF_Quit();
    SDL_Quit();
    return why;
}

std::string Stb() {
    const unsigned char pixels[4 * 4 * 3] = {255};
    int bytes = 0;
    // The encoder hands its output to the callback, which only adds up the sizes. The row stride
    // is 12 bytes, four pixels of three channels. A PNG signature alone takes 8 bytes, so a pass
    // needs more than that.
    stbi_write_png_to_func([](void* context, void*, int size) { *static_cast<int*>(context) += size; }, &bytes, 4, 4, 3,
                           pixels, 4 * 3);
    return bytes > 8 ? "" : "no PNG written";
}

}  // namespace

int main() {
    Check("zlib", Zlib);
    Check("sqlite3", Sqlite);
    Check("fmt", Fmt);
    Check("nlohmann_json", Json);
    Check("glm", Glm);
    Check("box2d", Box2d);
    Check("bullet", Bullet);
    Check("sdl2", Sdl);
    Check("sdl2_ttf", Ttf);
    Check("stb", Stb);
    std::printf("webdeps check: %d failed\n", failures);
    // A nonzero exit code lets a calling script notice a failure without reading the console
    // lines.
    return failures == 0 ? 0 : 1;
}
