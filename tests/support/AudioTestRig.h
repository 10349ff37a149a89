/*
 * Gives audio and UI tests a ready runtime to inherit from or hold. The constructor fills an audio
 * interface with the mixer, its snapshots and a sound list, which a test hands to its own audio
 * manager and extends with the clips it needs. The service hub is global state, reset when a rig
 * is built and again when it goes, so two rigs must not be alive at once. For UI tests,
 * MakeControl puts a control where Tap presses.
 */
#pragma once
// A runtime with an in-memory save store behind the services hub, a three-group mixer
// (Master, Music, SFX) with the four switch snapshots, and helpers to press UI controls.
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "framework/audio/AudioInterface.h"
#include "framework/core/SaveDataManager.h"
#include "framework/core/ServiceHub.h"

namespace testsupport {

// One channel holding a single level, so a mixed sample tells which clip plays and how loud: level
// 0.6 at volume 0.5 reads 0.3. A length of 0.5 s makes 22050 samples.
inline engine::AudioClipPtr ConstantClip(float seconds, float value = 0.25f) {
    return engine::AudioClip::FromFloat("clip", 1, std::vector<float>(static_cast<size_t>(seconds * 44100.f), value));
}

struct AudioRig {
    // Members initialise in declaration order, and each engine pointer below is made from the one
    // before it: runtime, audio system, mixer, groups. Keep that order.
    engine::Runtime runtime;
    OVCore::SaveData::SaveDataManager store{nullptr};
    engine::AudioSystem& audio = engine::AudioSystem::For(runtime);
    engine::AudioMixer* mixer = audio.CreateMixer("Test");
    engine::AudioMixerGroup* music = mixer->AddGroup("Music");
    engine::AudioMixerGroup* sfx = mixer->AddGroup("SFX");
    OVAudio::Interface::AudioInterface* content = nullptr;

    explicit AudioRig(bool withStore = true, engine::RuntimeOptions options = {}) : runtime(std::move(options)) {
        // Drops whatever an earlier test registered; without a store, the hub stays in this reset
        // state.
        OVCore::ServiceHub::Reset();
        if (withStore) {
            store.Initialise(nullptr);
            OVCore::ServiceHub::InitialiseCoreServiceHub(&store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
        constexpr float OFF = engine::AudioMixer::SILENCE_DB;
        content = runtime.CreateObject("Audio")->AddComponent<OVAudio::Interface::AudioInterface>();
        content->m_audioMixer = mixer;
        // Sets no volume of its own, while the other three each turn down what their name leaves
        // out.
        content->m_allSnapshot = mixer->AddSnapshot("All");
        content->m_noneSnapshot = mixer->AddSnapshot("None");
        content->m_noneSnapshot->SetVolume(*music, OFF);
        content->m_noneSnapshot->SetVolume(*sfx, OFF);
        content->m_musicSnapshot = mixer->AddSnapshot("Music");
        content->m_musicSnapshot->SetVolume(*sfx, OFF);
        content->m_sfxSnapshot = mixer->AddSnapshot("SFX");
        content->m_sfxSnapshot->SetVolume(*music, OFF);
        content->m_audioSoundList = std::make_shared<OVAudio::AudioSoundList>();
        content->m_audioSoundList->AutoButton = {ConstantClip(0.1f), 1.f};
    }
    // Runs before the members are destroyed, so the hub does not keep a pointer to a dead store.
    ~AudioRig() { OVCore::ServiceHub::Reset(); }

    // A root canvas with one full-screen-centre control; a Button unless `selectable` is false.
    engine::SceneObject* MakeControl(const std::string& tag = "Untagged", bool selectable = true) {
        engine::SceneObject* canvas = runtime.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        engine::SceneObject* control = runtime.CreateObject("Control", &canvas->GetTransform());
        // Anchored at the middle, so the point Tap presses falls inside it.
        control->AddComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {200.f, 200.f});
        control->AddComponent<engine::ui::Image>();
        if (selectable) control->AddComponent<engine::ui::Button>();
        control->SetTag(tag);
        return control;
    }
    // Press and release at the centre of the screen, one frame each.
    void Tap() {
        engine::InputState& input = runtime.GetInput();
        const glm::vec2 centre(input.ScreenWidth() / 2.f, input.ScreenHeight() / 2.f);
        input.PointerDown(0, centre);
        // This step lets a frame see the pointer down before the release arrives.
        runtime.Step();
        input.PointerUp(0, centre);
        runtime.Step();
    }
};

}  // namespace testsupport
