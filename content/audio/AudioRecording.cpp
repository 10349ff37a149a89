/*
 * Copies the headless mixer's output into a WAV file through a tap on the device. Start makes
 * every check and waits for the clips before it constructs the object, so a failed start leaves no
 * tap behind; the constructor installs the tap and the destructor takes it off.
 */
#include "content/audio/AudioRecording.h"

#include "content/audio/Sounds.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace content {

// Needs a headless device: the pointer is used unchecked here because Start has already tested it.
AudioRecording::AudioRecording(engine::Runtime& runtime, std::unique_ptr<engine::WavWriter> writer)
    : m_runtime(runtime), m_writer(std::move(writer)) {
    engine::HeadlessAudioDevice* device = engine::AudioSystem::For(m_runtime).Headless();
    device->SetTap([this](const float* samples, int frames) {
        if (m_writer->Append(samples, static_cast<uint64_t>(frames))) return;
        // Said once: the writer ignores every later append.
        if (m_writer->Full()) engine::Log::Warning("Audio recording: the file reached the 4 GiB a WAV file can hold; the rest is not recorded");
        else engine::Log::Error("Audio recording stopped: " + m_writer->Error());
        engine::AudioSystem::For(m_runtime).Headless()->SetTap({});
    });
}

AudioRecording::~AudioRecording() {
    // The tap holds `this`, so it must go before m_writer does. Both lookups are checked, since
    // either may yield null, but m_runtime itself must outlive the recording.
    if (auto* system = m_runtime.GetSystem<engine::AudioSystem>())
        if (engine::HeadlessAudioDevice* device = system->Headless()) device->SetTap({});
}

std::unique_ptr<AudioRecording> AudioRecording::Start(engine::Runtime& runtime, const std::filesystem::path& path, std::string& error) {
    engine::AudioSystem& audio = engine::AudioSystem::For(runtime);
    if (!audio.Headless()) {
        error = "the sound goes to a device, not to a recording";
        return nullptr;
    }
    // Opened before the wait below, so a bad path fails without first waiting for the music.
    auto writer = std::make_unique<engine::WavWriter>(path, engine::AudioMixEngine::OUTPUT_CHANNELS, engine::AudioMixEngine::OUTPUT_FREQUENCY);
    if (!writer->Error().empty()) {
        error = writer->Error();
        return nullptr;
    }
    // Every game sound comes from here; waits for those still being built.
    for (std::string_view name : Sounds::Names()) Sounds::Get(name)->Wait();
    // Plain new, because make_unique cannot reach the private constructor.
    return std::unique_ptr<AudioRecording>(new AudioRecording(runtime, std::move(writer)));
}

uint64_t AudioRecording::Frames() const { return m_writer->Frames(); }

}  // namespace content
