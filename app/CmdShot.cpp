/*
 * Renders a scene, or levels played by the autoplay bot, into numbered pictures, or hands over to
 * a fixed gallery script. CmdShot checks its options first and throws UsageError for a bad one,
 * then builds a runtime, registers the content, opens the shot system on that runtime and only
 * then loads the scene. Scene and panel names are checked after registration, when the runtime
 * knows them. Frames advance through RunFrames or the bot, and the shot system's tally of written
 * and failed pictures decides the last part of the exit code.
 */
#include <charconv>
#include <filesystem>
#include <ostream>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/GameRuntime.h"
#include "app/GameStatus.h"
#include "app/ShotGallery.h"
#include "app/RenderSettings.h"
#include "content/Content.h"
#include "content/showcase/ShowcaseScene.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/ShotSystem.h"
#include "game/knife/AutoplayBot.h"
#include "game/meta/ProgressionLoop.h"

namespace app {

namespace {
// The limits and defaults quoted here are typed again in the IntOr calls and in ParseSize below,
// so a change to one has to be made in both places.
const char* SHOT_USAGE =
    "usage: emberblade shot (--frames N | --bot SKILL [--levels L]) --out DIR [--every K] [--size WxH]\n"
    "                       [--scene NAME [--panel PANEL]] [--overlay] [--gl auto|egl|window]\n"
    "                       [--quality auto|low|high|off]\n"
    "       emberblade shot --gallery DIR [--gl auto|egl|window]\n"
    "  Runs a scene on a fixed step and writes every frame as DIR/frame_0001.png, ...\n"
    "  --frames N     frames to render (1 to 100000)\n"
    "  --bot SKILL    instead of a frame count: the autoplay bot (skill 0..1) plays the game\n"
    "  --levels L     levels the bot plays (default 1, 1 to 100)\n"
    "  --every K      keep only every Kth frame (default 1)\n"
    "  --out DIR      folder for the pictures (made when missing)\n"
    "  --size WxH     picture size in pixels (default 540x960, each side 16 to 8192)\n"
    "  --scene NAME   scene to load (default Game)\n"
    "  --panel PANEL  with --scene Showcase: the panel shown (default the first)\n"
    "  --overlay      draw the debug overlay\n"
    "  --gallery DIR  the game's key moments from a fixed script (title, settings, heating, a cut,\n"
    "                 the stab, level complete, a burn, game over) at 540x960, 1080x1920 and 1280x720:\n"
    "                 DIR/<W>x<H>/<NN>_<moment>.png\n"
    "  --gl KIND      egl: offscreen without a display server; window: a hidden window (needs X);\n"
    "                 auto (default): egl when it works, else a hidden window\n"
    "  --quality Q    default: the \"quality\" setting, else auto; auto: the GL renderer's tier (low on software GL); low: no\n"
    "                 multisampling, four shadow taps, a quarter-size bloom; high: 4x multisampling,\n"
    "                 nine taps; both with bloom and heat haze; off: high without bloom or haze\n";

// Compares whole words, case included, so EGL is refused while egl passes. CmdShot supplies auto
// when the flag is absent, so only a value the user typed can reach the throw.
engine::OffscreenKind ParseGl(const std::string& gl) {
    if (gl == "auto") return engine::OffscreenKind::Auto;
    if (gl == "egl") return engine::OffscreenKind::Egl;
    if (gl == "window") return engine::OffscreenKind::Window;
    throw UsageError("option --gl takes auto, egl or window, not '" + Shown(gl) + "'");
}

// Splits at the first x and parses each half as a whole number: 540x960 splits at index 3 into 540
// and 960. A text without a lower-case x is refused before any parsing.
glm::ivec2 ParseSize(const std::string& text) {
    // Builds the error without throwing it, so both format checks share one message and the throw
    // stays visible at each of them.
    auto bad = [&] { return UsageError("option --size takes WxH, e.g. 540x960, not '" + Shown(text) + "'"); };
    size_t x = text.find('x');
    if (x == std::string::npos) throw bad();
    int w = 0, h = 0;
    auto r1 = std::from_chars(text.data(), text.data() + x, w);
    auto r2 = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    // from_chars stops quietly at the first character it cannot use, so the end pointers must be
    // compared too: 540x960x2 parses 960 and stops at the second x, short of the end, and is
    // refused. An empty half or a number too large for int sets ec instead.
    if (r1.ec != std::errc() || r1.ptr != text.data() + x || r2.ec != std::errc() || r2.ptr != text.data() + text.size())
        throw bad();
    // Negative numbers parse without trouble above, so -540x960 gets as far as this range check
    // and is turned away here.
    if (w < 16 || h < 16 || w > 8192 || h > 8192) throw UsageError("option --size: each side must be from 16 to 8192");
    return {w, h};
}
}  // namespace

int CmdShot(const std::vector<std::string>& argv, CommandContext& ctx) {
    Args args(argv, {"--frames", "--out", "--size", "--scene", "--panel", "--gl", "--bot", "--levels", "--every", "--gallery", "--quality"},
              {"--help", "--overlay"});
    if (args.Has("--help")) {
        ctx.out << SHOT_USAGE;
        return 0;
    }
    if (!args.Positionals().empty()) throw UsageError("unexpected argument '" + Shown(args.Positionals()[0]) + "'");
    // Parsed ahead of the gallery branch because both ways of running need a context kind.
    const engine::OffscreenKind context = ParseGl(args.ValueOr("--gl", "auto"));
    if (args.Has("--gallery")) {
        // The gallery fixes its own scenes, sizes and file names, so an option that would set one
        // of them is an error and not silently dropped.
        for (const char* other : {"--frames", "--bot", "--levels", "--out", "--every", "--size", "--scene", "--panel", "--overlay"})
            if (args.Has(other)) throw UsageError(std::string("option --gallery does not go with ") + other);
        const std::string dir = args.ValueOr("--gallery", "");
        if (dir.empty()) throw UsageError("option --gallery takes a folder");
        engine::Log::SetConsoleLevel(ctx.verbose ? engine::LogLevel::Info : engine::LogLevel::Error);
        return RunGallery(dir, context, ctx);
    }
    const bool bot = args.Has("--bot");
    // Exactly one of the two must be given: a frame count and a bot are rival answers to when the
    // run ends.
    if (!args.Has("--frames") && !bot) throw UsageError("option --frames (or --bot) is required");
    if (args.Has("--frames") && bot) throw UsageError("options --frames and --bot do not go together");
    const float skill = static_cast<float>(args.DoubleOr("--bot", 1.0, 0.0, 1.0));
    const int levels = args.IntOr("--levels", 1, 1, 100);
    if (!args.Has("--out") || args.ValueOr("--out", "").empty()) throw UsageError("option --out is required");
    // The fallback of 1 only satisfies the call in a bot run, where the frame count is not used.
    int frames = args.IntOr("--frames", 1, 1, 100000);
    engine::ShotOptions shot;
    shot.size = ParseSize(args.ValueOr("--size", "540x960"));
    shot.every = args.IntOr("--every", 1, 1, 100000);
    shot.outDir = args.ValueOr("--out", "");
    shot.context = context;
    std::string sceneName = args.ValueOr("--scene", content::GAME_SCENE);
    const std::string quality = args.ValueOr("--quality", "");
    // The check runs only for a flag the user gave, and before the runtime and the GL context
    // exist. The string goes on to InstallQualitySwitch either way.
    if (args.Has("--quality")) CheckQualityFlag(quality);

    HoldDataDirForGame(ctx);
    engine::Log::SetConsoleLevel(ctx.verbose ? engine::LogLevel::Info : engine::LogLevel::Error);
    engine::Runtime runtime(GameRuntimeOptions(ctx, false));
    content::InstallPreferenceStore(runtime);
    content::RegisterAll(runtime);
    // Has to follow RegisterAll, since the runtime can only vouch for scenes it has been told
    // about.
    if (!runtime.CanLoadScene(sceneName)) throw UsageError("unknown scene '" + Shown(sceneName) + "'");
    if (args.Has("--panel")) {
        if (sceneName != content::SHOWCASE_SCENE)
            throw UsageError(std::string("option --panel goes with --scene ") + content::SHOWCASE_SCENE);
        const std::string panel = args.ValueOr("--panel", "");
        std::vector<content::ShowcasePanel> panels = content::ShowcasePanels();
        const int index = content::FindShowcasePanel(panels, panel);
        if (index < 0) throw UsageError("unknown panel '" + Shown(panel) + "' (panels: " + content::ShowcasePanelNames(panels) + ")");
        // The showcase scene has already passed CanLoadScene at this point, so this second
        // registration is there to choose the opening panel. The list is moved last because the
        // lookup and its error message both read it.
        content::RegisterShowcaseScene(runtime, std::move(panels), index);
    }

    std::error_code ec;
    // The error code keeps this call from throwing, and its value is not read: the is_directory
    // test below decides, which covers an existing folder as well as a path that names a plain
    // file.
    std::filesystem::create_directories(shot.outDir, ec);
    if (!std::filesystem::is_directory(shot.outDir)) {
        ctx.err << "emberblade shot: cannot make folder " << shot.outDir.string() << "\n";
        return 1;
    }
    std::string why;
    engine::ShotSystem* system = engine::ShotSystem::Open(runtime, shot, why);
    if (!system) {
        ctx.err << "emberblade shot: no OpenGL 3.3 context: " << why << "\n";
        return 1;
    }
    // The overlay, its text and the quality are set before the scene load is requested and any
    // frame runs, so they apply from the first picture on.
    system->GetRenderer().m_overlayVisible = args.Has("--overlay");
    system->GetRenderer().m_statusText = GameStatusText;
    InstallQualitySwitch(runtime, system->GetRenderer(), quality);

    runtime.LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
    if (bot) {
        // One player and one runtime serve all the levels, so each level carries on from the state
        // the one before left behind. The last argument is the bot's seed, fixed at 1 here.
        AutoplayBot player(runtime, skill, 1);
        for (int i = 0; i < levels; ++i) {
            // The bot answers the game's popups (a prize box, a new look) before it plays on.
            if (player.WaitForScreen("StartScreen", 2000)) ProgressionLoop::AnswerPopUps(runtime);
            // A level without a result ends the command at once with exit code 1, before the write
            // tally is looked at. The level is named counting from 1.
            if (!player.PlayLevel()) {
                ctx.err << "emberblade shot: the bot did not reach the end of level " << (i + 1) << "\n";
                return 1;
            }
        }
    } else {
        runtime.RunFrames(frames);
    }
    // Failed pictures do not stop the run; they are counted and reported at the end. The total
    // adds both tallies, so 2 failures beside 298 written pictures read as 2 of 300.
    if (system->WriteFailures() > 0) {
        ctx.err << "emberblade shot: " << system->WriteFailures() << " of " << system->WriteFailures() + system->Written().size()
                << " frames could not be written (" << system->FirstWriteError() << ")\n";
        return 1;
    }
    ctx.out << "wrote " << system->Written().size() << " frames of " << shot.size.x << "x" << shot.size.y << " to "
            << shot.outDir.string() << " (" << system->ContextKind() << ", " << system->GetRenderer().GlRendererString() << ")\n";
    return 0;
}

}  // namespace app
