// `emberblade autoplay --audio-out FILE.wav`: what the game played, recorded from the headless mixer.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "content/audio/Sounds.h"
#include "support/Cli.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "support/Wav.h"

namespace {

using testsupport::RunCliInProcess;

// A won level's recording holds the level-complete jingle and no game-over sting; a lost one the
// sting and no jingle. Found by their own samples in the mix (music, hiss, cuts and all), so a
// moment that went silent or played the wrong sound fails, whatever the log says.
TEST(AutoplayAudio, TheRecordingHoldsTheJingleOfAWonLevelAndTheStingOfALostOne) {
    const std::vector<float> jingle = content::Sounds::Get("jingle_complete")->ToFloat();
    const std::vector<float> sting = content::Sounds::Get("sting_gameover")->ToFloat();
    bool sawWin = false, sawLoss = false;
    for (const char* skill : {"1", "0"}) {
        SCOPED_TRACE(std::string("skill ") + skill);
        testsupport::TempDir dir;
        const auto wav = dir.Path() / "level.wav";
        auto r = RunCliInProcess({"--data-dir", (dir.Path() / "data").string(), "autoplay", "--levels", "1", "--skill", skill,
                                  "--audio-out", wav.string()});
        ASSERT_EQ(r.code, 0) << r.err;
        const bool won = r.out.find(" complete ") != std::string::npos;
        (won ? sawWin : sawLoss) = true;
        testsupport::Wav w = testsupport::ParseWav(testsupport::ReadFile(wav));
        ASSERT_TRUE(w.ok) << w.why;
        EXPECT_EQ(w.channels, 2);
        EXPECT_EQ(w.frequency, 44100);
        EXPECT_GT(w.left.size(), 44100u * 3) << "seconds of a level, not a few frames";
        const double jingleMatch = testsupport::BestMatch(w.left, jingle);
        const double stingMatch = testsupport::BestMatch(w.left, sting);
        // The end panel counts its coins up over the jingle, so the match is short of whole; without the
        // jingle it falls under 0.3.
        if (won) {
            EXPECT_GT(jingleMatch, 0.6);
            EXPECT_LT(stingMatch, 0.5);
        } else {
            EXPECT_GT(stingMatch, 0.8);
            EXPECT_LT(jingleMatch, 0.5);
        }
    }
    EXPECT_TRUE(sawWin && sawLoss) << "the best bot wins level 1 and the worst loses it";
}

// Somewhere the recording cannot go is one line and exit 1 before a level is played; a FIFO is
// refused rather than waited on; an empty name is a usage error.
TEST(AutoplayAudio, APlaceThatCannotHoldTheRecordingFailsTheRunAtOnce) {
    testsupport::TempDir dir;
    const auto fifo = dir.Path() / "fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string why;
    } cases[] = {
        {(dir.Path() / "missing" / "a.wav").string(), "No such file or directory"},
        {dir.Path().string(), "is a folder"},
        {fifo.string(), "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = RunCliInProcess({"--data-dir", (dir.Path() / "data").string(), "autoplay", "--levels", "1", "--audio-out", c.path});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "emberblade autoplay: cannot record the sound: " + c.path + ": " + c.why + "\n");
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    auto r = RunCliInProcess({"autoplay", "--audio-out", ""});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--audio-out needs a file name"), std::string::npos) << r.err;
}

}  // namespace

namespace {

double RmsDb(const std::vector<float>& s, size_t from, size_t count) {
    double e = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) e += static_cast<double>(s[i]) * s[i];
    return 10 * std::log10(e / static_cast<double>(count) + 1e-20);
}

// Level 1 recorded with one switch off, so the recording holds the music alone or the effects alone.
std::vector<float> Stem(const testsupport::TempDir& dir, const char* name, bool music) {
    const std::string data = (dir.Path() / name).string();
    const auto wav = dir.Path() / (std::string(name) + ".wav");
    EXPECT_EQ(RunCliInProcess({"--data-dir", data, "save", "set", music ? "SFX_ENABLED" : "MUSIC_ENABLED", "0", "--type", "bool"}).code, 0);
    auto r = RunCliInProcess({"--data-dir", data, "autoplay", "--levels", "1", "--skill", "0.9", "--seed", "3", "--audio-out", wav.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    return testsupport::ParseWav(testsupport::ReadFile(wav)).left;
}

}  // namespace

// While the blade heats, the torch's hiss leads the music; once heating ends the music comes back up.
TEST(AutoplayAudio, TheTorchLeadsTheMixWhileHeating) {
    testsupport::TempDir dir;
    const std::vector<float> music = Stem(dir, "music", true);
    const std::vector<float> effects = Stem(dir, "effects", false);
    ASSERT_FALSE(music.empty());
    ASSERT_EQ(music.size(), effects.size()) << "the same run twice";
    // The heating: the longest stretch of the effects in which every 50 ms is audible (the hiss).
    constexpr size_t STEP = 2205;
    size_t bestStart = 0, bestLength = 0, start = 0;
    for (size_t i = 0; i + STEP <= effects.size(); i += STEP) {
        if (RmsDb(effects, i, STEP) < -50) start = i + STEP;
        else if (i + STEP - start > bestLength) bestStart = start, bestLength = i + STEP - start;
    }
    ASSERT_GT(bestLength, 44100u) << "a second of heating at least";
    // Inside it, clear of the fades at either end.
    const size_t from = bestStart + 22050, count = bestLength - 44100;
    const double torch = RmsDb(effects, from, count), under = RmsDb(music, from, count);
    EXPECT_GT(torch - under, 4.0) << "torch " << torch << " dB, music " << under << " dB";
    const double after = RmsDb(music, bestStart + bestLength + 22050, 44100);
    EXPECT_GT(after - under, 5.0) << "the music after heating " << after << " dB";
}
