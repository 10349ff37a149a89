/*
 * Types messages through a TextWriter placed on a text label and samples the label after each 0.1
 * s of simulated time. The fixture registers an initialised audio manager with the service hub
 * before the writer exists, because typing also plays blips. SetText shows the first character at
 * once, so the expected lists begin with that state and not with an empty label.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/audio/AudioManager.h"
#include "framework/gameplay/utilities/TextWriter.h"
#include "support/AudioTestRig.h"

using OVGameplay::TextWriter;

namespace {

struct WriterFixture : ::testing::Test, testsupport::AudioRig {
    OVAudio::AudioManager manager;
    engine::ui::Text* label = nullptr;
    TextWriter* writer = nullptr;

    void SetUp() override {
        content->m_audioSoundList->Talk = {testsupport::ConstantClip(0.005f), 1.f};
        manager.Initialise(content);
        OVCore::ServiceHub::InitialiseAudioServiceHub(&manager);
        engine::SceneObject* o = runtime.CreateObject("Caption");
        label = o->AddComponent<engine::ui::Text>();
        // Set before the writer is added, so the first test can tell that creating the writer
        // emptied the label.
        label->SetText("authored");
        writer = o->AddComponent<TextWriter>();
        // Equal to the step the tests use, so one StepFor(0.1f) types one character. Changing
        // either alone would shift the expected lists.
        writer->m_letterPause = 0.1f;
    }
    // What the label shows after each letter pause, starting with what SetText showed at once.
    std::vector<std::string> Steps(int count) {
        std::vector<std::string> shown{label->GetText()};
        // Starts at 1 because the first sample is taken without stepping: Steps(5) returns five
        // states but advances only four pauses.
        for (int i = 1; i < count; ++i) {
            runtime.StepFor(0.1f);
            shown.push_back(label->GetText());
        }
        return shown;
    }
};

TEST_F(WriterFixture, TypesACharacterPerStepAndATaggedWordInOne) {
    EXPECT_EQ(label->GetText(), "");  // emptied on creation
    bool done = false;
    writer->SetText("Hi <b>there</b>!", [&] { done = true; });
    EXPECT_EQ(Steps(5), (std::vector<std::string>{"H", "Hi", "Hi ", "Hi <b>there</b>", "Hi <b>there</b>!"}));
    // The callback needs one more pause after the last character: all five states are out after
    // 0.4 s, and done turns true at 0.5 s.
    EXPECT_FALSE(done);
    runtime.StepFor(0.1f);
    EXPECT_TRUE(done);
}

TEST_F(WriterFixture, StepCases) {
    struct Case {
        const char* what;
        std::string text;
        // Copied to the label's m_richText before typing. Only the last row clears it, and there
        // the tag is typed character by character.
        bool rich;
        std::vector<std::string> expected;
    };
    // Rich text takes a tagged word in one step only if the closing tag is complete. Otherwise the
    // < counts as an ordinary character, so "<b>x</b" needs seven states.
    const std::vector<Case> cases = {
        {"multi-byte characters whole", "さくら", true, {"さ", "さく", "さくら"}},
        {"a lone < at the end", "a<", true, {"a", "a<"}},
        {"a tag cut off at the end", "a<b", true, {"a", "a<", "a<b"}},
        {"no closing tag", "<b>x", true, {"<", "<b", "<b>", "<b>x"}},
        {"closing tag without its last character", "<b>x</b", true, {"<", "<b", "<b>", "<b>x", "<b>x<", "<b>x</", "<b>x</b"}},
        {"longer tags are typed out", "<i>é</i>", false, {"<", "<i", "<i>", "<i>é", "<i>é<", "<i>é</", "<i>é</i", "<i>é</i>"}},
    };
    for (const Case& c : cases) {
        label->m_richText = c.rich;
        writer->SetText(c.text);
        EXPECT_EQ(Steps(static_cast<int>(c.expected.size())), c.expected) << c.what;
        // One more pause ends the message, so the next row starts with an idle writer.
        runtime.StepFor(0.1f);
        EXPECT_FALSE(writer->IsTyping()) << c.what;
    }
}

// m_sound is the alternation itself: it decides which characters blip, and it carries over.
TEST_F(WriterFixture, BlipsOnEverySecondCharacterFromWhereTheFlagStands) {
    const struct {
        bool initially;
        std::vector<int> blips;  // 1-based characters of "abcdef" that blip
    } cases[] = {{true, {1, 3, 5}}, {false, {2, 4, 6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initially ? "set" : "clear");
        writer->m_sound = c.initially;
        // The blip count runs on across messages, so each case compares against its own starting
        // value.
        const int before = writer->BlipsPlayed();
        std::vector<int> blips;
        writer->SetText("abcdef");
        for (int character = 1; character <= 6; ++character) {
            // Checked before stepping, because SetText has already handled character 1. With the
            // flag set the count is 1 ahead at character 1 and 2 ahead at character 3, which
            // records 1, 3 and 5.
            if (writer->BlipsPlayed() - before > static_cast<int>(blips.size())) blips.push_back(character);
            runtime.StepFor(0.1f);
        }
        EXPECT_EQ(blips, c.blips);
        EXPECT_EQ(writer->m_sound, c.initially) << "six flips";
    }
    EXPECT_EQ(manager.GetAudioSourceForChannel(2)->Clip(), content->m_audioSoundList->Talk.audioClip);

    // An odd message leaves the flag turned: the next message starts on the other parity.
    writer->m_sound = true;
    writer->SetText("abc");
    // Three pauses: b, c and the end of the message. The flag has then turned three times, from
    // true to false, so x is silent and turns it back for y to blip.
    Steps(4);
    const int afterOdd = writer->BlipsPlayed();
    writer->SetText("xy");
    EXPECT_EQ(writer->BlipsPlayed(), afterOdd) << "x is the fourth character of the alternation";
    runtime.StepFor(0.1f);
    EXPECT_EQ(writer->BlipsPlayed(), afterOdd + 1);
}

TEST_F(WriterFixture, FinishShowsEverythingWithoutTheCallbackAndClearKeepsTyping) {
    bool done = false;
    writer->SetText("Hello", [&] { done = true; });
    runtime.StepFor(0.1f);
    writer->FinishMessage();
    EXPECT_EQ(label->GetText(), "Hello");
    // Seven more pauses, longer than the rest of "Hello" would have taken, so a callback that was
    // merely late would show up here.
    Steps(8);
    EXPECT_FALSE(done);
    EXPECT_EQ(label->GetText(), "Hello");

    writer->SetText("abc");
    writer->ClearMessage();
    EXPECT_EQ(label->GetText(), "");
    runtime.StepFor(0.1f);
    // Clearing wipes the label but not the typing position: a is gone, and the next pause adds b
    // to an empty label, giving "b" and not "ab".
    EXPECT_EQ(label->GetText(), "b");
}

}  // namespace
