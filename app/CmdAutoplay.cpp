#include <cstdio>
#include <ostream>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/GameRuntime.h"
#include "content/Content.h"
#include "content/audio/AudioRecording.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/BrowserPage.h"
#include "engine/platform/QuitSignals.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/SaveDataManager.h"
#include "framework/core/ServiceHub.h"
#include "framework/gameplay/progression/ExperienceManager.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "game/knife/AutoplayBot.h"
#include "game/meta/ProgressionLoop.h"

namespace app {

namespace {
const char* AUTOPLAY_USAGE =
    "usage: emberblade autoplay [--levels N] [--skill 0..1] [--seed S] [--shop] [--audio-out FILE.wav]\n"
    "  A bot plays N levels headless on a fixed step, through the same pointer input a player uses,\n"
    "  and prints one line per level: level, fill, burnt, travel fraction, outcome, frames; with the\n"
    "  progression on, also the coins the level paid, the bank, the experience it gave and the\n"
    "  experience level, a level-up's coins and a prize box's prize. The bot collects the game's\n"
    "  popups as a player would.\n"
    "  --levels N   levels to play (default 3, 1 to 10000); 0 starts the game, runs its first\n"
    "               frame and quits (the start-up on its own)\n"
    "  --skill K    0 lingers and burns, 1 heats the whole blade well (default 0.8)\n"
    "  --seed S     seed of the bot's hand (default 1)\n"
    "  --audio-out FILE.wav  records what the game plays (16-bit stereo, 44,100 Hz)\n"
    "  --shop       between levels, buy the cheapest upgrade or knife look the bank can afford,\n"
    "               again while it can, and name what was bought on the level's line\n"
    "  The game's progress is saved in --data-dir as when playing.\n"
    "  Exits 1 when a level did not play as it should (the game logged an error) or the progress\n"
    "  could not be saved, and 128 + the signal when SIGINT, SIGTERM or SIGHUP stopped it.\n";
}

namespace {
// Errors the game logs while the bot plays. A level that logged one (a level file that cannot be
// read, a missing config) did not play as the game should, so its outcome means nothing. The store's
// own errors are not about the level: the game plays on in memory, and the run says once, at its end,
// that the progress could not be saved.
class ErrorCounter {
public:
    ErrorCounter()
        : m_sink(engine::Log::AddSink([this](const engine::LogEntry& e) {
              m_count += e.level == engine::LogLevel::Error && !engine::PreferenceStore::LOG_CATEGORY.Owns(e);
          })) {}
    ~ErrorCounter() { engine::Log::RemoveSink(m_sink); }
    ErrorCounter(const ErrorCounter&) = delete;
    ErrorCounter& operator=(const ErrorCounter&) = delete;
    int Count() const { return m_count; }

private:
    int m_count = 0;
    int m_sink;
};

// " coins +C bank B xp +X xplevel L" for the level just settled (the bank after it, the experience
// level counted from 1), " levelup +R" when that level was reached with R coins, " prize P" when a prize box was collected after it
// ("+N" coins or a look); with shopping, the cheapest affordable things are bought first, one after
// another, and named (" bought A,B").
std::string EconomyLine(ProgressionLoop& progression, bool shop) {
    std::string bought;
    if (shop)
        for (std::string name; !(name = progression.BuyCheapest()).empty();) bought += (bought.empty() ? "" : ",") + name;
    const std::string prize = progression.TakeLastPrize();
    const OVGameplay::SimpleBank* bank = OVGameplay::SimpleBank::InstanceIfExists();
    const OVGameplay::ExperienceManager* xp = OVGameplay::ExperienceManager::InstanceIfExists();
    std::string text = " coins +" + std::to_string(progression.LastLevelCoins()) + " bank " +
                       std::to_string(bank ? bank->Money() : 0) + " xp +" + std::to_string(progression.LastLevelXp()) +
                       " xplevel " + std::to_string(xp ? xp->Level() + 1 : 1);
    if (const int32_t reward = progression.TakeLevelUpReward(); reward >= 0) text += " levelup +" + std::to_string(reward);
    if (!prize.empty()) text += " prize " + prize;
    if (!bought.empty()) text += " bought " + bought;
    return text;
}

}  // namespace

int CmdAutoplay(const std::vector<std::string>& argv, CommandContext& ctx) {
    Args args(argv, {"--levels", "--skill", "--seed", "--audio-out"}, {"--help", "--shop"});
    if (args.Has("--help")) {
        ctx.out << AUTOPLAY_USAGE;
        return 0;
    }
    if (!args.Positionals().empty()) throw UsageError("unexpected argument '" + Shown(args.Positionals()[0]) + "'");
    int levels = args.IntOr("--levels", 3, 0, 10000);
    float skill = static_cast<float>(args.DoubleOr("--skill", 0.8, 0.0, 1.0));
    int seed = args.IntOr("--seed", 1, 0, 2147483647);
    const std::optional<std::string> audioOut = args.Value("--audio-out");
    if (audioOut && audioOut->empty()) throw UsageError("--audio-out needs a file name");
    const bool shop = args.Has("--shop");

    HoldDataDirForGame(ctx);
    engine::Log::SetConsoleLevel(ctx.verbose ? engine::LogLevel::Info : engine::LogLevel::Error);
    ErrorCounter errors;
    engine::Runtime runtime(GameRuntimeOptions(ctx, false));
    // A signal stops the run after the frame it arrives in; quitting saves, as playing does.
    engine::QuitSignalSystem::AddTo(runtime);
    engine::browser::PaceByBrowserFrames(runtime);  // in a page, the bot's frames go by the browser's
    content::StartGame(runtime);
    AutoplayBot bot(runtime, skill, static_cast<uint32_t>(seed));
    // Each failure is one line and an exit code; the progress made so far is saved first.
    auto stop = [&](int code, const std::string& why) {
        runtime.Quit();
        ctx.err << "emberblade autoplay: " << why << "\n";
        if (const std::string failure = LastSaveFailure(); !failure.empty()) ctx.err << "emberblade autoplay: " << failure << "\n";
        return code;
    };
    auto stoppedBySignal = [&] {
        // Quitting saved; 128 + the signal tells a shell the run did not finish.
        const int signal = engine::LastQuitSignal();
        if (const std::string failure = LastSaveFailure(); !failure.empty()) ctx.err << "emberblade autoplay: " << failure << "\n";
        return signal > 0 ? 128 + signal : 1;
    };
    if (errors.Count() > 0) return stop(1, "the game did not start as it should (errors above)");
    std::unique_ptr<content::AudioRecording> recording;
    if (std::string why; audioOut && !(recording = content::AudioRecording::Start(runtime, *audioOut, why)))
        return stop(1, "cannot record the sound: " + why);
    if (levels == 0) runtime.Step();
    for (int i = 0; i < levels; ++i) {
        // Coming back after a while, the game opens with the offline earnings; a level may have brought a
        // new look. Answered as a player would.
        if (bot.WaitForScreen("StartScreen", 2000)) ProgressionLoop::AnswerPopUps(runtime);
        std::optional<LevelResult> r = bot.PlayLevel();
        if (runtime.QuitRequested()) return stoppedBySignal();
        // The next level on screen means the one left was counted and saved.
        if (r && !bot.WaitForScreen("StartScreen", 2000) && runtime.QuitRequested()) return stoppedBySignal();
        if (!r) return stop(1, "the game did not reach the end of level " + std::to_string(i + 1));
        if (errors.Count() > 0)
            return stop(1, "level " + std::to_string(r->level) + " did not play as it should (errors above)");
        // A level printed is a level saved, even when the save was held for a moment.
        if (auto* prefs = runtime.GetSystem<engine::PreferenceStore>(); prefs && prefs->HasHeldChanges()) prefs->Flush();
        char line[160];
        std::snprintf(line, sizeof line, "level %lld fill %.2f burnt %.2f travel %.2f %s frames %lld",
                      static_cast<long long>(r->level), r->fill, r->burnt, r->travel, r->complete ? "complete" : "gameover",
                      static_cast<long long>(r->frames));
        // Bought and saved before the line is written: a line is always what the disk holds.
        ProgressionLoop::AnswerPopUps(runtime);  // a prize box opened as the level was left
        ProgressionLoop* progression = ProgressionLoop::InstanceIfExists();
        std::string economy = progression ? EconomyLine(*progression, shop) : std::string();
        // Line by line, also into a file or a pipe: a reader follows the run as it goes.
        ctx.out << line << economy << "\n" << std::flush;
    }
    runtime.Quit();
    // Once for the run, however many levels it could not save.
    if (const std::string failure = LastSaveFailure(); !failure.empty()) {
        ctx.err << "emberblade autoplay: " << failure << "\n";
        return 1;
    }
    return 0;
}

}  // namespace app
