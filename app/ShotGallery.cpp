/*
 * Plays the game through a fixed script at several screen sizes and writes a numbered PNG at each
 * chosen moment. RunGallery takes the sizes one after another and hands each to InChild, which
 * forks a process and reads its answer from a pipe. In that process GallerySize sets up a runtime
 * on a throwaway save, and GalleryRun drives it with touches and frame steps, drawing only the
 * frames it keeps. The level files decide which theme pictures follow the script, so their number
 * depends on the content.
 */
#include "app/ShotGallery.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "app/GameRuntime.h"
#include "app/RenderSettings.h"
#include "content/Content.h"
#include "content/levels/LevelScenes.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/image/ImageIO.h"
#include "engine/platform/ShotSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/PopUpSettings.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/SceneController.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "game/knife/AutoplayBot.h"

namespace app {

namespace {

constexpr int FINGER = 0;

// These are the names Play passes to Take, in the same order. Nothing ties the two together, so a
// moment added, renamed or moved in one must be changed in the other.
std::vector<std::string> ScriptMoments() {
    return {"title",     "settings", "heating_early", "heating_mid", "heating_full", "cut",
            "stab",      "level_complete", "start_level_2", "burn", "game_over"};
}

struct ThemeLevel {
    std::string theme;
    int level;  // 0-based, the first that is set in the theme
};

// Every theme the level files name, each with the first level set in it, in the order play reaches
// them: the scene handler's list of levels, and each level's first scene's file.
std::vector<ThemeLevel> ThemeLevels(const engine::Runtime& rt) {
    // The first pass maps scene names to themes. Files that cannot be loaded or parsed, or that
    // name no theme, are left out, and a level that starts with such a scene is skipped further
    // down.
    std::map<std::string, std::string> themeOfScene;
    for (const std::string& path : rt.ListResources(content::LEVELS_FOLDER)) {
        std::string text;
        if (!path.ends_with(".json") || !rt.LoadResource(path, text, engine::file_caps::LEVEL)) continue;
        if (std::optional<content::LevelDesc> level = content::ParseLevel(text, path); level && !level->theme.empty())
            themeOfScene[level->name] = level->theme;
    }
    // A file that is missing, broken or not an object comes back as an empty object, so the
    // lookups below simply find nothing and the theme list ends up empty.
    auto json = [&rt](const std::string& path) {
        std::string text, error;
        std::optional<nlohmann::json> j;
        if (rt.LoadResource(path, text, engine::file_caps::CONFIG)) j = engine::ParseJsonText(text, error);
        return j && j->is_object() ? *j : nlohmann::json::object();
    };
    const nlohmann::json settings = json(content::SCENE_HANDLER_SETTINGS);
    const auto list = settings.find("multiOverrideList");
    // The settings do not hold the levels themselves: multiOverrideList is the path of a second
    // file, and that file has the "levels" array.
    const nlohmann::json overrides = list != settings.end() && list->is_string() ? json(list->get<std::string>()) : nlohmann::json::object();
    std::vector<ThemeLevel> found;
    const auto levels = overrides.find("levels");
    if (levels == overrides.end() || !levels->is_array()) return found;
    for (size_t i = 0; i < levels->size(); ++i) {
        const nlohmann::json& level = (*levels)[i];
        const auto scenes = level.is_object() ? level.find("scenes") : level.end();
        // The order of the tests matters: the array is known to be non-empty before front() is
        // called, and front() is known to be a string before it is read below.
        if (!level.is_object() || scenes == level.end() || !scenes->is_array() || scenes->empty() || !scenes->front().is_string()) continue;
        const auto theme = themeOfScene.find(scenes->front().get<std::string>());
        if (theme == themeOfScene.end()) continue;
        // Only the first level of a theme is kept, and i counts skipped entries too, so it stays
        // the index in the full list. Themes A, A, B give A with level 0 and B with level 2.
        if (std::none_of(found.begin(), found.end(), [&](const ThemeLevel& t) { return t.theme == theme->second; }))
            found.push_back({theme->second, static_cast<int>(i)});
    }
    return found;
}

std::vector<std::string> Moments(const engine::Runtime& rt) {
    std::vector<std::string> moments = ScriptMoments();
    for (const ThemeLevel& t : ThemeLevels(rt)) moments.push_back("theme_" + t.theme);
    return moments;
}

// One size: a fresh game with a fresh save, played through the script.
class GalleryRun {
public:
    GalleryRun(engine::Runtime& runtime, engine::ShotSystem& shots, std::filesystem::path dir)
        : m_rt(runtime), m_shots(shots), m_dir(std::move(dir)), m_bot(runtime, 1.f, 1) {}

    // Empty on success, else what went wrong.
    std::string Play() {
        m_rt.LoadSceneAsync(content::GAME_SCENE, engine::LoadSceneMode::Single);
        if (!m_bot.WaitForScreen("StartScreen", 600)) return "the start screen never came";
        Frames(60);
        Take("title");

        if (!m_bot.TapButton("Settings Button")) return "no settings button on the start screen";
        Frames(40);
        Take("settings");
        auto* popup = m_rt.FindObjectOfType<OVUserInterface::PopUpSettings>();
        engine::Transform* close = popup ? popup->Owner().GetTransform().Find("Content/Panel/Close Button") : nullptr;
        if (!close) return "the settings popup has no close button";
        Tap(close->Owner());
        Frames(40);

        if (!m_bot.TapButton("PLAY Button") || !m_bot.WaitForScreen("GameScreen", 600)) return "PLAY did not start the level";
        Frames(20);
        // Sweeps along the blade, row by row up it: the paint builds from a first stroke to a full blade.
        Down({0.75f, 0.6f});
        Sweep(0.f, 1, -0.5f);  // from the torch's start out to the tip
        Take("heating_early");
        Sweep(-0.01f, 2);
        Take("heating_mid");
        Sweep(0.015f, 3);
        Sweep(-0.005f, 2);
        Take("heating_full");
        Up();

        int cuts = 0;
        GameplayEvents::KnifeSlicedObjectEvent.Add(this, [&cuts] { ++cuts; });
        if (!m_bot.TapButton("GO! Button")) return "no GO! button while heating";
        const bool cut = Until([&] { return cuts > 0; }, 1200);
        GameplayEvents::KnifeSlicedObjectEvent.Remove(this);
        if (!cut) return "the knife cut nothing";
        Frames(12);  // the halves part
        Take("cut");
        // The state is polled before the shake below, so a knife that never arrives is reported
        // apart from one that arrives without the landing shake.
        if (!Until([] { return GameStateManager::Instance()->CurrentState() == GameStates::FINISHED; }, 3000))
            return "the heated knife did not reach the target";
        // The level-complete shot shakes as the blade bites into the stump.
        const bool landed = Until(
            [] {
                // The noise may be absent, hence the null test; a timer above zero means that the
                // shake is running.
                const CameraNoise* shake = CameraManager::Instance()->LevelCompleteNoise();
                return shake && shake->Timer() > 0.f;
            },
            600);
        if (!landed) return "the knife never landed in the target";
        Frames(8);
        Take("stab");
        if (!m_bot.WaitForScreen("LevelCompleteScreen", 1200)) return "no level-complete screen";
        Frames(120);
        Take("level_complete");

        if (!m_bot.TapButton("NEXT Button") || !m_bot.WaitForScreen("StartScreen", 1200)) return "NEXT did not load level 2";
        Frames(60);
        Take("start_level_2");
        if (!m_bot.TapButton("PLAY Button") || !m_bot.WaitForScreen("GameScreen", 600)) return "PLAY did not start level 2";
        Frames(20);
        // The flame held in one spot until the steel burns.
        Down({0.5f, 0.6f});
        Frames(270);
        Take("burn");
        Up();
        if (!m_bot.TapButton("GO! Button")) return "no GO! button on level 2";
        if (!m_bot.WaitForScreen("GameOverScreen", 2400)) return "the burnt knife did not end the level";
        Frames(90);
        Take("game_over");

        // Each world as a player first sees it: its first level, the torch lit over the blade.
        for (const ThemeLevel& t : ThemeLevels(m_rt)) {
            // The override has to come before the reload, which is what brings the chosen level
            // in. The level is 0-based here, and the messages add 1 to show the number a player
            // would know.
            OVGameplay::GameProgressManager::Instance()->OverrideLevel(t.level);
            SceneController::Instance()->ReloadLevel();
            if (!m_bot.WaitForScreen("StartScreen", 1200)) return "level " + std::to_string(t.level + 1) + " did not load";
            Frames(30);
            if (!m_bot.TapButton("PLAY Button") || !m_bot.WaitForScreen("GameScreen", 600))
                return "PLAY did not start level " + std::to_string(t.level + 1);
            Frames(20);
            Down({0.75f, 0.6f});
            Sweep(0.f, 1, -0.5f);
            Take("theme_" + t.theme);
            Up();
        }
        // A picture that could not be written does not stop the script; the first such error is
        // reported here, once every moment has been played.
        return m_error;
    }

    int Taken() const { return m_taken; }

private:
    void Frames(int n) { m_rt.RunFrames(n); }
    bool Until(const std::function<bool()>& done, int maxFrames) {
        // The condition is tested before each step and once more after the last, so a limit of 3
        // means at most 3 steps and 4 tests, and a condition that already holds costs no frame.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            m_rt.Step();
        }
        return done();
    }
    glm::vec2 Screen(glm::vec2 fraction) const {
        const auto& input = m_rt.GetInput();
        // Positions are given as shares of the screen so that one script fits every size: {0.75,
        // 0.6} on a 540 by 960 screen is the pixel (405, 576).
        return fraction * glm::vec2(static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight()));
    }
    void Down(glm::vec2 fraction) {
        // The position is remembered because Sweep moves on from it and Up releases at it. The
        // step that follows gives the press a frame of its own before any move.
        m_finger = Screen(fraction);
        m_rt.GetInput().PointerDown(FINGER, m_finger);
        m_rt.Step();
    }
    void Up() {
        m_rt.GetInput().PointerUp(FINGER, m_finger);
        m_rt.Step();
    }
    // Back and forth `passes` times, a fixed share of the width per frame, after a move of `rise`
    // (share of the height, up) to the next row; the first pass runs `first` of a whole one.
    void Sweep(float rise, int passes, float first = 1.f) {
        auto& input = m_rt.GetInput();
        const float w = static_cast<float>(input.ScreenWidth()), h = static_cast<float>(input.ScreenHeight());
        // Screen y grows downwards, so a positive rise is subtracted: 0.015 on a height of 960
        // moves the finger up by 14.4 pixels.
        m_finger.y -= rise * h;
        input.PointerMove(FINGER, m_finger);
        m_rt.Step();
        for (int p = 0; p < passes; ++p) {
            // Even passes run to the right and odd ones to the left. The count lives in the object
            // and carries on from one call to the next; Down and Up do not reset it.
            float dir = (m_pass++ % 2) ? -1.f : 1.f;
            int frames = 60;
            if (p == 0 && first != 1.f) {
                // A negative `first` turns the pass round, and its size shortens it. In the
                // opening stroke -0.5 makes 30 frames to the left, 30 * 0.018 = 0.54 of the width,
                // which takes the finger from 0.75 to 0.21.
                dir *= first < 0.f ? -1.f : 1.f;
                frames = static_cast<int>(60.f * std::abs(first));
            }
            for (int i = 0; i < frames; ++i) {
                m_finger.x += dir * 0.018f * w;
                input.PointerMove(FINGER, m_finger);
                m_rt.Step();
            }
        }
    }
    void Tap(engine::SceneObject& o) {
        auto* rect = o.GetComponent<engine::ui::RectTransform>();
        // An object without a RectTransform has no place on the screen, so nothing is pressed and
        // no error is raised.
        if (!rect) return;
        const glm::vec2 p = rect->ScreenRect().Center();
        m_rt.GetInput().PointerDown(FINGER, p);
        // Press and release each get a step, so the game sees the finger down in one frame and up
        // in a later one. m_finger is left as it was.
        m_rt.Step();
        m_rt.GetInput().PointerUp(FINGER, p);
        m_rt.Step();
    }
    void Take(const std::string& moment) {
        // Drawing is on for this one step only, so LastImage holds the frame just stepped. Every
        // picture therefore also moves the game on by a frame.
        m_shots.SetDrawing(true);
        m_rt.Step();
        m_shots.SetDrawing(false);
        char name[96];
        // The counter goes up first, so names start at "01_title.png" and sort in the order of
        // play. A longer name is cut to fit the buffer.
        std::snprintf(name, sizeof name, "%02d_%s.png", ++m_taken, moment.c_str());
        // Only the first failure is kept. The count has risen even for a picture that failed, but
        // then Play returns an error and the count is not reported.
        if (std::string why = engine::WritePng(m_dir / name, m_shots.LastImage()); !why.empty() && m_error.empty()) m_error = why;
    }

    engine::Runtime& m_rt;
    engine::ShotSystem& m_shots;
    std::filesystem::path m_dir;
    AutoplayBot m_bot;
    glm::vec2 m_finger{0.f};
    int m_pass = 0;
    int m_taken = 0;
    std::string m_error;
};

}  // namespace

std::vector<glm::ivec2> GallerySizes() { return {{540, 960}, {1080, 1920}, {1280, 720}}; }
std::vector<std::string> GalleryMoments(const engine::Runtime& runtime) { return Moments(runtime); }

namespace {

// One size in this process: empty on success, with the pictures it wrote in `taken`; else why not.
std::string GallerySize(glm::ivec2 size, const std::filesystem::path& out, engine::OffscreenKind context, const CommandContext& ctx,
                        int& taken) {
    // A save of its own, so every size starts on level 1 whatever the player's progress.
    const std::filesystem::path save = out / ".save";
    std::error_code ec;
    // Anything left by an earlier run goes first, or its progress would carry over. The error
    // codes are not looked at; the is_directory test below decides whether the folder can be used.
    std::filesystem::remove_all(save, ec);
    std::filesystem::create_directories(save, ec);
    if (!std::filesystem::is_directory(save)) return "cannot make folder " + save.string();
    std::ostringstream quiet;
    // GameRuntimeOptions reads only the two folders from this context, which is how the run gets
    // the throwaway save together with the caller's content.
    CommandContext runCtx{quiet, quiet, save, ctx.contentDir, ctx.verbose};
    // The fixed seed makes the random draws repeat from one gallery to the next.
    engine::Random::InitState(12345);
    std::string why;
    {
        // The inner block ends the runtime before the save folder under it is deleted. Passing
        // false for windowed selects the fixed step, so the script's frame counts do not depend on
        // the speed of the machine.
        engine::Runtime runtime(GameRuntimeOptions(runCtx, false));
        content::InstallPreferenceStore(runtime);
        content::RegisterAll(runtime);
        engine::ShotOptions shot;
        shot.size = size;
        shot.context = context;
        engine::ShotSystem* system = engine::ShotSystem::Open(runtime, shot, why);
        if (!system) return "no OpenGL 3.3 context: " + why;
        // Drawing stays off from here on, and the many frames between two pictures are only
        // stepped.
        system->SetDrawing(false);
        // This needs the renderer that Open has just made, and it looks up the runtime's
        // preference store for the setting, since the flag is empty.
        InstallQualitySwitch(runtime, system->GetRenderer(), "");
        GalleryRun run(runtime, *system, out);
        why = run.Play();
        taken = run.Taken();
    }
    std::filesystem::remove_all(save, ec);
    return why;
}

// Each size runs in a child process of its own: a game run leaves process-wide state behind (the
// clock, caches, the random generator's draws), and the pictures must not depend on what ran before.
std::string InChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "cannot make a pipe";
    // Text still in the stdio buffers would be copied into the child by fork and could then be
    // printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return "cannot start a process";
    }
    if (pid == 0) {
        close(fds[0]);
        std::string why;
        try {
            why = body();
        } catch (const std::exception& e) {
            // The exception's text travels the same way as a returned reason. Anything not derived
            // from std::exception ends the child abnormally, and the parent sees that in the exit
            // status.
            why = e.what();
        }
        const char* p = why.data();
        size_t left = why.size();
        while (left > 0) {
            // A pipe may accept only part of the text, so the loop goes on from where the last
            // write stopped.
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        close(fds[1]);
        // _exit skips the exit handlers and static destructors the child inherited from the
        // parent. The status is 0 even for a failed run, because the reason is in the text;
        // another status means that the child did not get this far.
        _exit(0);
    }
    // The parent has to close its own copy of the write end: while it is open, read never reports
    // the end and the loop below would wait forever.
    close(fds[1]);
    std::string said;
    char buffer[512];
    // Reading to the end comes before waitpid, because a child blocked on a full pipe could not
    // exit while the parent was waiting for it.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the run stopped (status " + std::to_string(status) + ")";
    // An empty text is treated as a failure, so a body has to return something even when it
    // succeeds.
    if (said.empty()) return "the run said nothing";
    return said;
}

}  // namespace

int RunGallery(const std::filesystem::path& dir, engine::OffscreenKind context, CommandContext& ctx) {
    for (glm::ivec2 size : GallerySizes()) {
        const std::filesystem::path out = dir / (std::to_string(size.x) + "x" + std::to_string(size.y));
        std::error_code ec;
        std::filesystem::create_directories(out, ec);
        if (!std::filesystem::is_directory(out)) {
            ctx.err << "emberblade shot: cannot make folder " << out.string() << "\n";
            return 1;
        }
        // The child answers "=N" with the number of pictures it wrote, or why it could not.
        const std::string said = InChild([&] {
            // The child counts in its own copy of memory, so the number can reach the parent only
            // as text: 13 pictures come back as "=13", and the mark is cut off before printing.
            int taken = 0;
            const std::string why = GallerySize(size, out, context, ctx, taken);
            return why.empty() ? "=" + std::to_string(taken) : why;
        });
        if (said.empty() || said.front() != '=') {
            ctx.err << "emberblade shot: gallery at " << size.x << "x" << size.y << ": " << (said.empty() ? "no answer" : said) << "\n";
            // The first size that fails ends the gallery; folders finished before it keep their
            // pictures.
            return 1;
        }
        const std::string count = said.substr(1);
        ctx.out << "wrote " << count << " moments of " << size.x << "x" << size.y << " to " << out.string() << "\n";
    }
    return 0;
}

}  // namespace app
