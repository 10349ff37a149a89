/*
 * Mixes the playing voices into stereo float buffers and limits the sum. Control calls edit the
 * slots under m_mutex; Mix copies the active slots and the bus gains under that lock, mixes from
 * the copies without it, then locks again to write progress back. The copies hold bare sample
 * pointers, so a slot freed during a pass keeps its clip until the pass is over. Generations tell
 * a voice from a later one in the same slot, both for callers' ids and for Mix's write-back.
 */
#include "engine/audio/AudioMixEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

AudioMixEngine::AudioMixEngine() {
    m_busGains.fill(1.f);
    m_workGains.fill(1.f);
}

// Gives null for a voice that ended or was replaced: id {3, 7} finds nothing once slot 3 holds
// generation 8. The caller must hold m_mutex, and the pointer is good only while it does.
AudioMixEngine::Slot* AudioMixEngine::Find(VoiceId id) {
    if (!id.Valid() || id.slot >= m_slots.size()) return nullptr;
    Slot& s = m_slots[id.slot];
    return (s.active && s.generation == id.generation) ? &s : nullptr;
}

const AudioMixEngine::Slot* AudioMixEngine::Find(VoiceId id) const {
    return const_cast<AudioMixEngine*>(this)->Find(id);
}

// A voice freed while pass 5 is mixing is stamped 5 and stays blocked until that pass ends. Pass 6
// never copied it, so the slot is free again even while pass 6 runs.
bool AudioMixEngine::Reusable(const Slot& s) const {
    // A pass in progress may still read the clip of a voice freed during that pass.
    return !s.active && (!m_mixing || s.freedInPass < m_pass);
}

// Leaves the clip in place, since the mixer may be reading it; Start or ReleaseFinished drops it
// later. Mix calls this too, so a clip is not destroyed there.
void AudioMixEngine::Release(Slot& s) {
    s.active = false;
    s.freedInPass = m_pass;
}

// Takes the first reusable slot. The returned id is empty when the clip is null or has no frames,
// or when every slot is taken.
VoiceId AudioMixEngine::Start(AudioClipPtr clip, const VoiceSettings& settings, uint64_t delayFrames) {
    if (!clip || clip->Frames() == 0) return {};
    std::lock_guard lock(m_mutex);
    for (uint32_t i = 0; i < m_slots.size(); ++i) {
        Slot& s = m_slots[i];
        if (!Reusable(s)) continue;
        s.clip = std::move(clip);
        s.generation = m_nextGeneration++;
        // Steps over 0 when the counter wraps.
        if (m_nextGeneration == 0) m_nextGeneration = 1;
        s.active = true;
        s.settings = settings;
        s.position = 0;
        s.delay = delayFrames;
        // Negative means not mixed yet: the first buffer starts at its target gain instead of
        // fading in from an older voice's.
        s.lastGain = -1.f;
        return VoiceId{i, s.generation};
    }
    return {};
}

bool AudioMixEngine::Change(VoiceId id, const VoiceSettings& settings) {
    std::lock_guard lock(m_mutex);
    Slot* s = Find(id);
    if (!s) return false;
    // Position, delay and last gain stay, so the sound carries on and its volume ramps from where
    // it was. A pass in progress finishes with the settings it copied.
    s->settings = settings;
    return true;
}

void AudioMixEngine::Stop(VoiceId id) {
    std::lock_guard lock(m_mutex);
    // A pass already running still mixes this voice to the end of its buffer.
    if (Slot* s = Find(id)) Release(*s);
}

void AudioMixEngine::StopAll() {
    std::lock_guard lock(m_mutex);
    for (Slot& s : m_slots)
        if (s.active) Release(s);
}

VoiceStatus AudioMixEngine::Status(VoiceId id) const {
    std::lock_guard lock(m_mutex);
    const Slot* s = Find(id);
    if (!s) return {};
    // Delay and position are as of the last finished pass, so they move in steps of a buffer.
    return VoiceStatus{true, s->settings.paused, s->delay, s->position};
}

void AudioMixEngine::SetBusGain(int bus, float gain) {
    if (bus < 0 || bus >= MAX_BUSES) return;
    std::lock_guard lock(m_mutex);
    // The order of the arguments matters: with 0 first, a NaN gain compares false and gives 0.
    m_busGains[static_cast<size_t>(bus)] = std::max(0.f, gain);
}

void AudioMixEngine::SetBusGains(const float* gains, int count) {
    count = std::clamp(count, 0, MAX_BUSES);
    // One lock for the whole set, so a pass never mixes with half of the new gains.
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < count; ++i) m_busGains[static_cast<size_t>(i)] = std::max(0.f, gains[i]);
}

float AudioMixEngine::BusGain(int bus) const {
    if (bus < 0 || bus >= MAX_BUSES) return 0.f;
    std::lock_guard lock(m_mutex);
    return m_busGains[static_cast<size_t>(bus)];
}

int AudioMixEngine::ActiveVoices() const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Slot& s : m_slots) n += s.active;
    return n;
}

// Drops the clips of voices that have ended, which would otherwise live until their slot is
// reused. Clips a running pass may be reading are left for a later call.
void AudioMixEngine::ReleaseFinished() {
    std::lock_guard lock(m_mutex);
    for (Slot& s : m_slots)
        if (s.clip && Reusable(s)) s.clip.reset();
}

void AudioMixEngine::Mix(float* out, int frames) {
    if (frames <= 0) return;
    // Voices add to the buffer, so it has to start at zero; with no voices it stays silent.
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * OUTPUT_CHANNELS);

    size_t count = 0;
    {
        std::lock_guard lock(m_mutex);
        // Counted up before the copy, so a voice freed from here on carries this pass's number.
        ++m_pass;
        m_mixing = true;
        for (uint32_t i = 0; i < m_slots.size(); ++i) {
            const Slot& s = m_slots[i];
            // A clip still being built waits where it is: its music starts late rather than partway in.
            if (!s.active || !s.clip->Ready()) continue;
            m_work[count++] = Work{s.clip->FloatData(), s.clip->Int16Data(), s.clip->Frames(), s.clip->Channels(), i, s.generation,
                                   s.settings, s.position, s.delay, s.lastGain, false};
        }
        m_workGains = m_busGains;
    }

    for (size_t i = 0; i < count; ++i) {
        Work& w = m_work[i];
        // A voice with a bus out of range plays on the nearest valid one.
        const int bus = std::clamp(w.settings.bus, 0, MAX_BUSES - 1);
        const float gain = m_workGains[static_cast<size_t>(bus)];
        if (w.int16s) MixVoice(w, w.int16s, gain, out, frames);
        else MixVoice(w, w.floats, gain, out, frames);
    }

    {
        std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < count; ++i) {
            const Work& w = m_work[i];
            Slot& s = m_slots[w.slot];
            // Stopped or restarted by the frame thread meanwhile: its new state wins.
            if (!s.active || s.generation != w.generation) continue;
            // Only progress is written back. Settings are left alone, as Change may have replaced
            // them during the mix.
            s.position = w.position;
            s.delay = w.delay;
            s.lastGain = w.lastGain;
            if (w.finished) Release(s);
        }
        m_mixing = false;
    }

    Limit(out, frames);
}

void AudioMixEngine::Limit(float* out, int frames) {
    // A jingle over the music over a cut used to sum past full scale and was clamped flat: an audible
    // crack. An envelope (1 ms attack, 100 ms release) turns a loud stretch down to the knee, and what
    // its attack lets through is bent smoothly towards full scale, never flattened. A mix under the
    // knee passes untouched.
    static const float ATTACK = 1.f - std::exp(-1.f / (0.001f * static_cast<float>(OUTPUT_FREQUENCY)));
    // The share of the gap to the peak closed per frame: at 44,100 Hz about 0.00023, so roughly
    // 63% of the gap is gone after 100 ms.
    static const float RELEASE = 1.f - std::exp(-1.f / (0.1f * static_cast<float>(OUTPUT_FREQUENCY)));
    constexpr float KNEE = LIMIT_KNEE;
    // Carried from buffer to buffer; starting afresh each time would make the gain jump at every
    // boundary.
    float envelope = m_limiterEnvelope;
    for (int f = 0; f < frames; ++f) {
        float* frame = out + static_cast<size_t>(f) * OUTPUT_CHANNELS;
        float peak = 0.f;
        for (int c = 0; c < OUTPUT_CHANNELS; ++c) {
            // Must precede the peak: an infinity would get into the envelope and never decay out
            // of it.
            if (!std::isfinite(frame[c])) frame[c] = 0.f;
            // One peak for all channels, hence one gain, so limiting does not shift the stereo
            // balance.
            peak = std::max(peak, std::abs(frame[c]));
        }
        envelope += (peak - envelope) * (peak > envelope ? ATTACK : RELEASE);
        const float gain = envelope > KNEE ? KNEE / envelope : 1.f;
        for (int c = 0; c < OUTPUT_CHANNELS; ++c) {
            const float v = frame[c] * gain;
            const float a = std::abs(v);
            // u / (1 + u): rises all the way to full scale without reaching it, so no two louder inputs
            // come out equal (a flat top is what a clamp sounds like).
            const float u = (a - KNEE) / (1.f - KNEE);
            // Were the knee 0.8, a value of 1.0 would give u = 1 and come out as 0.8 + 0.2 / 2 =
            // 0.9.
            frame[c] = a <= KNEE ? v : std::copysign(KNEE + (1.f - KNEE) * u / (1.f + u), v);
        }
    }
    m_limiterEnvelope = envelope;
}

namespace {

float Read(const float* data, uint64_t i) { return data[i]; }
// Scaled to the range of the float overload, so MixVoice is written once for both storages.
float Read(const int16_t* data, uint64_t i) { return static_cast<float>(data[i]) * (1.f / 32768.f); }

}  // namespace

// Adds one voice to the buffer and moves its copied position, delay and last gain on. Runs without
// the lock, so it may touch only the copy and the samples.
template <typename Sample>
void AudioMixEngine::MixVoice(Work& w, const Sample* data, float busGain, float* out, int frames) {
    int i = 0;
    if (w.delay > 0) {
        // A delay of 700 with 512-frame buffers silences the first and leaves 188, so the sound
        // begins at frame 188 of the second. This comes before the pause check, so a delay runs
        // down while paused too.
        const uint64_t skip = std::min<uint64_t>(w.delay, static_cast<uint64_t>(frames));
        w.delay -= skip;
        i = static_cast<int>(skip);
    }
    if (i >= frames || w.settings.paused) return;

    // Clip frames per output frame: 2 plays an octave up, and a negative pitch counts as 0, which
    // holds the position. Positions are doubles because a float cannot count single frames past
    // 16,777,216, about six minutes.
    const double step = std::max(0.f, w.settings.pitch);  // clip and output share one rate
    const double length = static_cast<double>(w.frames);
    const float target = std::max(0.f, w.settings.volume) * busGain;
    const float start = w.lastGain < 0.f ? target : w.lastGain;
    w.lastGain = target;
    const int n = frames - i;

    if (start == 0.f && target == 0.f) {
        // Silent: advance the read position without touching the samples.
        double end = w.position + step * n;
        if (end >= length) {
            if (w.settings.loop) end = std::fmod(end, length);
            else w.finished = true;
        }
        w.position = end;
        return;
    }

    // Gain changes ramp over the buffer instead of stepping, which would click.
    float gain = start;
    // The last frame falls one step short of the target, and the next buffer starts exactly on it.
    const float dGain = (target - start) / static_cast<float>(n);
    double pos = w.position;
    for (; i < frames; ++i, gain += dGain) {
        if (pos >= length) {
            if (!w.settings.loop) {
                w.finished = true;
                break;
            }
            // Keeps the overshoot, so the loop stays in time: position 100.5 in a 100-frame clip
            // becomes 0.5.
            pos = std::fmod(pos, length);
        }
        const uint64_t a = static_cast<uint64_t>(pos);
        uint64_t b = a + 1;
        const bool past = b >= w.frames;
        // The frame after the last is the first one when looping, which joins the ends smoothly;
        // otherwise the last frame is blended with itself, never reading past the data.
        if (past) b = w.settings.loop ? 0 : a;
        // Weight of the second frame: position 10.25 takes three quarters of frame 10 and one
        // quarter of frame 11.
        const float frac = static_cast<float>(pos - static_cast<double>(a));
        float* o = out + static_cast<size_t>(i) * OUTPUT_CHANNELS;
        if (w.channels == 1) {
            const float s0 = Read(data, a);
            const float v = (s0 + (Read(data, b) - s0) * frac) * gain;
            o[0] += v;
            o[1] += v;
        } else {
            const float p0 = Read(data, a * 2), p1 = Read(data, a * 2 + 1);
            const float q0 = Read(data, b * 2), q1 = Read(data, b * 2 + 1);
            o[0] += (p0 + (q0 - p0) * frac) * gain;
            o[1] += (p1 + (q1 - p1) * frac) * gain;
        }
        pos += step;
    }
    // The end can fall exactly on the buffer's edge, where the loop had no further turn to notice
    // it. Checking here frees the voice in this pass, not the next.
    if (!w.finished && pos >= length) {
        if (w.settings.loop) pos = std::fmod(pos, length);
        else w.finished = true;
    }
    w.position = pos;
}

}  // namespace engine
