#include "engine/audio/AudioDevice.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

void HeadlessAudioDevice::Advance(float seconds) {
    if (m_paused || seconds <= 0.f) return;
    m_carry += static_cast<double>(seconds) * AudioMixEngine::OUTPUT_FREQUENCY;
    const auto frames = static_cast<int>(m_carry);
    m_carry -= frames;
    m_buffer.resize(static_cast<size_t>(frames) * AudioMixEngine::OUTPUT_CHANNELS);
    if (frames == 0) return;
    m_engine.Mix(m_buffer.data(), frames);
    m_framesMixed += static_cast<uint64_t>(frames);
    if (m_tap) m_tap(m_buffer.data(), frames);
}

namespace {

// The sound libraries under SDL print their own complaints to stderr when there is no sound card
// (several lines from ALSA, one about XDG_RUNTIME_DIR). The failure reaches us through SDL_GetError
// anyway and goes to the log once. The device opens off the frame thread, so stderr cannot simply go
// to /dev/null meanwhile: it goes to a pipe, and what the rest of the program wrote in that time is
// passed on afterwards, the libraries' lines left out.
bool IsSoundLibraryNoise(std::string_view line) {
    return line.starts_with("ALSA lib ") || line.find("XDG_RUNTIME_DIR") != std::string_view::npos;
}

class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        m_read = ends[0];
        fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);  // room for all the rest of the program writes meanwhile
        m_saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (m_saved < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
            if (m_saved >= 0) close(m_saved);
            close(m_read);
            m_saved = m_read = -1;
        }
        close(ends[1]);
    }
    ~QuietStderr() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        // Read what is there without waiting for the end: a helper the libraries started may hold
        // the write end open for as long as it runs.
        fcntl(m_read, F_SETFL, fcntl(m_read, F_GETFL) | O_NONBLOCK);
        std::string held;
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(m_read, chunk, sizeof chunk);
            if (n > 0) held.append(chunk, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR) break;
        }
        close(m_read);
        close(m_saved);
        std::string kept;
        for (size_t at = 0; at < held.size();) {
            size_t end = held.find('\n', at);
            end = end == std::string::npos ? held.size() : end + 1;
            const std::string_view line(held.data() + at, end - at);
            if (!IsSoundLibraryNoise(line)) kept += line;
            at = end;
        }
        if (!kept.empty()) std::fwrite(kept.data(), 1, kept.size(), stderr);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int m_saved = -1;
    int m_read = -1;
};

class SdlAudioDevice : public AudioDevice {
public:
    explicit SdlAudioDevice(AudioMixEngine& engine) : m_engine(engine) {}
    ~SdlAudioDevice() override {
        // Closing waits for a callback in progress, so the engine outlives the last one.
        if (m_id != 0) SDL_CloseAudioDevice(m_id);
        if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Open(std::string& error) {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        m_subsystem = true;
        SDL_AudioSpec want{};
        want.freq = AudioMixEngine::OUTPUT_FREQUENCY;
        want.format = AUDIO_F32SYS;
        want.channels = AudioMixEngine::OUTPUT_CHANNELS;
        want.samples = 512;  // ~12 ms: short enough for clicks to feel immediate
        want.callback = &SdlAudioDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts to the hardware's format, so the callback always gets ours.
        m_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_id == 0) {
            error = SDL_GetError();
            return false;
        }
        const char* driver = SDL_GetCurrentAudioDriver();
        m_name = std::string("SDL ") + (driver ? driver : "?");
        return true;
    }

    bool IsHeadless() const override { return false; }
    void Advance(float) override {}
    void SetPaused(bool paused) override { SDL_PauseAudioDevice(m_id, paused ? 1 : 0); }
    std::string Describe() const override { return m_name; }

private:
    static void Callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlAudioDevice*>(user);
        const int frames = bytes / static_cast<int>(sizeof(float) * AudioMixEngine::OUTPUT_CHANNELS);
        self->m_engine.Mix(reinterpret_cast<float*>(stream), frames);
    }

    AudioMixEngine& m_engine;
    SDL_AudioDeviceID m_id = 0;
    bool m_subsystem = false;
    std::string m_name;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(AudioMixEngine& engine, std::string& error) {
    auto device = std::make_unique<SdlAudioDevice>(engine);
    if (!device->Open(error)) return nullptr;
    return device;
}

}  // namespace engine
