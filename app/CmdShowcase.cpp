/*
 * Shows the framework's showcase panels in a window, or with --check runs each panel without one
 * and reports those that fail. The check gives every panel a new runtime, steps it frame by frame,
 * and after each step looks for logged errors and for transforms that are no longer finite. A
 * panel's failure travels as a string, empty for a pass, from CheckPanel to CheckShowcasePanels,
 * which counts failures, and CmdShowcase turns that count into an exit code. The window path
 * shares the registration order but uses one runtime until it ends.
 */
#include <cmath>
#include <ostream>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/GameRuntime.h"
#include "app/Showcase.h"
#include "content/Content.h"
#include "content/showcase/ShowcaseScene.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/WindowSystem.h"

namespace app {

namespace {
const char* SHOWCASE_USAGE =
    "usage: emberblade showcase [PANEL] [--check [--frames N]]\n"
    "  Opens the framework showcase in a window: a tab per panel, each a framework service at work.\n"
    "  PANEL        the panel to open first (default the first tab)\n"
    "  --check      no window: runs every panel headless and fails (exit 1) naming each panel in which\n"
    "               a transform turned non-finite or an error was logged\n"
    "  --frames N   frames each panel runs under --check (default 300, 1 to 100000)\n";

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The path of the first object below `t` (itself included) whose pose is not finite, or "".
std::string FindNonFinite(const engine::Transform& t) {
    // Depth first, parent before children, with each level putting its own name in front on the
    // way back: a bad Blade under Knife gives Knife/Blade. Only local values are tested, so the
    // object named is the one holding the bad number and not a child that inherits it.
    const glm::quat& q = t.LocalRotation();
    if (!Finite(t.LocalPosition()) || !Finite(t.LocalScale()) || !Finite({q.x, q.y, q.z}) || !std::isfinite(q.w))
        return t.Owner().Name();
    for (const engine::Transform* child : t.Children())
        if (std::string bad = FindNonFinite(*child); !bad.empty()) return t.Owner().Name() + "/" + bad;
    return "";
}

// The persistent scene is added by hand so that its objects are searched as well as those of the
// loaded scenes. Null scenes are skipped, and the search stops at the first bad object.
std::string FindNonFinite(const engine::Runtime& rt) {
    std::vector<engine::Scene*> scenes = rt.LoadedScenes();
    scenes.push_back(rt.PersistentScene());
    for (const engine::Scene* scene : scenes)
        if (scene)
            for (const engine::Transform* root : scene->Roots())
                if (std::string bad = FindNonFinite(*root); !bad.empty()) return bad;
    return "";
}

// "" when the panel ran clean, else what went wrong first.
std::string CheckPanel(const std::vector<content::ShowcasePanel>& panels, int index, int frames,
                       const std::filesystem::path& contentDir) {
    // Declared before the runtime so that it is in place while the runtime is built and is
    // destroyed after it.
    engine::LogCapture log;
    engine::RuntimeOptions options;  // headless, fixed step, nothing saved
    options.contentDir = contentDir;
    engine::Runtime rt(options);
    content::InstallPreferenceStore(rt);
    content::RegisterAll(rt);
    // The list is passed whole with an index, so the scene still has all its tabs and merely opens
    // on the one under test.
    content::RegisterShowcaseScene(rt, panels, index);
    rt.LoadSceneAsync(content::SHOWCASE_SCENE, engine::LoadSceneMode::Single);
    for (int frame = 1; frame <= frames; ++frame) {
        rt.Step();
        // Errors are looked at before transforms, so when both appear in one frame the logged
        // message is reported. Entries logged during set-up are first seen after the first step
        // and so carry frame 1.
        for (const engine::LogEntry& e : log.Entries())
            if (e.level == engine::LogLevel::Error)
                return "error logged at frame " + std::to_string(frame) + ": " + e.message;
        if (std::string bad = FindNonFinite(rt); !bad.empty())
            return "'" + bad + "' has a non-finite transform at frame " + std::to_string(frame);
    }
    return "";
}
}  // namespace

// Returns the number of failed panels, 0 when all pass. Each gets its own runtime, so one panel's
// failure leaves nothing behind for the next.
int CheckShowcasePanels(const std::vector<content::ShowcasePanel>& panels, int frames, std::ostream& out, std::ostream& err,
                        const std::filesystem::path& contentDir) {
    int failed = 0;
    for (size_t i = 0; i < panels.size(); ++i) {
        std::string why;
        try {
            why = CheckPanel(panels, static_cast<int>(i), frames, contentDir);
        } catch (const std::exception& e) {
            // An exception counts as that panel's failure and the loop goes on, so a single run
            // names every failing panel.
            why = std::string("threw: ") + e.what();
        }
        if (!why.empty()) {
            err << "emberblade showcase: panel '" << panels[i].name << "' failed: " << why << "\n";
            ++failed;
        }
    }
    out << "showcase check: " << (panels.size() - static_cast<size_t>(failed)) << " of " << panels.size() << " panels ran "
        << frames << " frames clean\n";
    return failed;
}

int CmdShowcase(const std::vector<std::string>& argv, CommandContext& ctx) {
    Args args(argv, {"--frames"}, {"--help", "--check"});
    if (args.Has("--help")) {
        ctx.out << SHOWCASE_USAGE;
        return 0;
    }
    if (args.Positionals().size() > 1) throw UsageError("unexpected argument '" + Shown(args.Positionals()[1]) + "'");
    const std::vector<content::ShowcasePanel> panels = content::ShowcasePanels();
    const bool check = args.Has("--check");
    // A frame count means nothing in the window, which runs until it is closed, so it is refused
    // there.
    if (args.Has("--frames") && !check) throw UsageError("option --frames goes with --check");
    if (check && !args.Positionals().empty()) throw UsageError("--check runs every panel; it takes no PANEL");
    int first = 0;
    if (!args.Positionals().empty()) {
        const std::string& name = args.Positionals()[0];
        first = content::FindShowcasePanel(panels, name);
        if (first < 0) throw UsageError("unknown panel '" + Shown(name) + "' (panels: " + content::ShowcasePanelNames(panels) + ")");
    }
    // Returns before the data folder is held or a window is opened, so the check needs no display.
    if (check) {
        const int frames = args.IntOr("--frames", 300, 1, 100000);
        return CheckShowcasePanels(panels, frames, ctx.out, ctx.err, ctx.contentDir) == 0 ? 0 : 1;
    }

    HoldDataDirForGame(ctx);
    engine::Log::SetConsoleLevel(ctx.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    engine::Runtime runtime(GameRuntimeOptions(ctx, true));
    std::string why;
    // The window is opened before any content is registered, so a machine without one gets its
    // message and exit code 1 early.
    engine::WindowSystem* window = engine::WindowSystem::Open(runtime, {.title = "Emberblade showcase", .size = {1280, 720}}, why);
    if (!window) {
        ctx.err << "emberblade showcase: no window (" << why << "); try 'emberblade showcase --check' or 'emberblade shot --scene "
                << content::SHOWCASE_SCENE << " --panel NAME'\n";
        return 1;
    }
    content::InstallPreferenceStore(runtime);
    content::RegisterAll(runtime);
    // Follows RegisterAll, as in CheckPanel, and comes before the load that asks for the scene by
    // name.
    content::RegisterShowcaseScene(runtime, panels, first);
    runtime.LoadSceneAsync(content::SHOWCASE_SCENE, engine::LoadSceneMode::Single);
    runtime.Run();
    return 0;
}

}  // namespace app
