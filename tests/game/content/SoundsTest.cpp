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

bool Loops(std::string_view name) { return name == "torch_hiss" || name == "music_loop"; }

// The 99th percentile of the sample-to-sample steps inside the clip.
float TypicalLargeStep(const std::vector<float>& s) {
    std::vector<float> d;
    for (size_t i = 1; i < s.size(); ++i) d.push_back(std::abs(s[i] - s[i - 1]));
    std::nth_element(d.begin(), d.begin() + static_cast<long>(d.size() * 99 / 100), d.end());
    return d[d.size() * 99 / 100];
}

}  // namespace

TEST(Sounds, EveryNamedSoundIsAudibleFiniteAndEndsWithoutAClick) {
    ASSERT_EQ(content::Sounds::Names().size(), 12u);
    for (std::string_view name : content::Sounds::Names()) {
        SCOPED_TRACE(std::string(name));
        engine::AudioClipPtr clip = content::Sounds::Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip, content::Sounds::Get(name));  // built once
        const auto& s = clip->Samples();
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
