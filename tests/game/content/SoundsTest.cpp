#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/audio/AudioContent.h"
#include "content/audio/Sounds.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace {

bool Loops(std::string_view name) { return name == "torch_hiss" || name.starts_with("music_"); }

// The 99th percentile of the sample-to-sample steps inside the clip.
float TypicalLargeStep(const std::vector<float>& s) {
    std::vector<float> d;
    for (size_t i = 1; i < s.size(); ++i) d.push_back(std::abs(s[i] - s[i - 1]));
    // Needs at least two samples, or there is no step to pick. With 1001 samples there are 1000
    // steps, and index 990 leaves nine at or above the result, so a few sharp attacks do not set
    // the limit.
    std::nth_element(d.begin(), d.begin() + static_cast<long>(d.size() * 99 / 100), d.end());
    return d[d.size() * 99 / 100];
}

}  // namespace

TEST(Sounds, EveryNamedSoundIsAudibleFiniteAndEndsWithoutAClick) {
    ASSERT_EQ(content::Sounds::Names().size(), 17u);
    for (std::string_view name : content::Sounds::Names()) {
        SCOPED_TRACE(std::string(name));
        engine::AudioClipPtr clip = content::Sounds::Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip, content::Sounds::Get(name));  // built once
        const std::vector<float> s = clip->ToFloat();
        ASSERT_GT(s.size(), 1000u);
        EXPECT_EQ(s.size(), clip->Frames());  // the music's promised length is what it builds
        float peak = 0;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.2f);
        EXPECT_LE(peak, 0.8f);
        if (Loops(name)) {
            // The wrap from the last sample to the first is no bigger a step than the clip's own.
            EXPECT_LE(std::abs(s.back() - s.front()), TypicalLargeStep(s));
        } else {
            EXPECT_LT(std::abs(s.back()), 0.02f);
        }
    }
}

// The start screens and play have tunes of their own, each long enough that the first minute does
// not hear either one more than twice.
TEST(Sounds, MenuAndPlayMusicAreSeparateHalfMinutePieces) {
    engine::AudioClipPtr menu = content::Sounds::Get("music_menu"), play = content::Sounds::Get("music_play");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(play, nullptr);
    EXPECT_GE(menu->Length(), 30.f);
    EXPECT_GE(play->Length(), 30.f);
    // Most of the game's sound memory: kept at half size.
    EXPECT_EQ(menu->SampleStorage(), engine::AudioClip::Storage::Int16);
    EXPECT_EQ(play->SampleStorage(), engine::AudioClip::Storage::Int16);
    // Not one piece twice: their first ten seconds are far from each other, sample for sample.
    const std::vector<float> a = menu->ToFloat();
    const std::vector<float> b = play->ToFloat();
    double dot = 0, ea = 0, eb = 0;
    for (size_t i = 0; i < 441000; ++i) {
        dot += static_cast<double>(a[i]) * b[i];
        ea += static_cast<double>(a[i]) * a[i];
        eb += static_cast<double>(b[i]) * b[i];
    }
    EXPECT_LT(std::abs(dot) / std::sqrt(ea * eb), 0.2);
    // Nor does a piece repeat itself inside: its two halves differ.
    for (const auto* s : {&a, &b}) {
        const size_t half = s->size() / 2;
        double d = 0, e = 0;
        for (size_t i = 0; i < half; ++i) {
            d += static_cast<double>((*s)[i]) * (*s)[i + half];
            e += static_cast<double>((*s)[i]) * (*s)[i];
        }
        EXPECT_LT(d / e, 0.8);
    }
}

TEST(Sounds, UnknownNameIsAnErrorAndNull) {
    engine::LogCapture log;
    EXPECT_EQ(content::Sounds::Get("kazoo"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "kazoo"));
}

TEST(AudioContent, EverySoundSlotHasAClipOnTheDefaultMixer) {
    engine::Runtime runtime;
    engine::SceneObject* host = runtime.CreateObject("Start");
    OVAudio::Interface::AudioInterface* audio = content::AddAudioInterface(*host);
    EXPECT_EQ(audio->GetAudioMixer()->Name(), OVAudio::DEFAULT_MIXER);
    auto* list = audio->GetAudioSoundList();
    ASSERT_NE(list, nullptr);
    for (auto& [name, ref] : list->Entries()) EXPECT_NE(ref->audioClip, nullptr) << name;
}
