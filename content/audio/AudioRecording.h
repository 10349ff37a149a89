#pragma once
// A recording of what the game sounds like: the headless mixer's output, written to a WAV file
// (16-bit stereo, 44,100 Hz) frame by frame while the runtime runs.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Runtime;
class WavWriter;
}  // namespace engine

namespace content {

class AudioRecording {
public:
    ~AudioRecording();
    AudioRecording(const AudioRecording&) = delete;
    AudioRecording& operator=(const AudioRecording&) = delete;

    // From now until the recording is dropped. Null, with the reason in `error`, when the runtime
    // plays to a real device or the file cannot be made. Waits for the sounds still being built
    // (the music, the longer moments): at the headless step's speed the game would otherwise reach
    // them before they are ready, and the recording would have them late, unlike a player's ears.
    static std::unique_ptr<AudioRecording> Start(engine::Runtime& runtime, const std::filesystem::path& path, std::string& error);

    uint64_t Frames() const;

private:
    AudioRecording(engine::Runtime& runtime, std::unique_ptr<engine::WavWriter> writer);

    engine::Runtime& m_runtime;
    std::unique_ptr<engine::WavWriter> m_writer;
};

}  // namespace content
