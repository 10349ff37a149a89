#include "content/audio/Sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>

#include "engine/core/Log.h"

namespace content::Sounds {

namespace {

constexpr float RATE = static_cast<float>(engine::AudioClip::FREQUENCY);
constexpr float TAU = 2.f * std::numbers::pi_v<float>;

using Samples = std::vector<float>;

size_t FramesFor(float seconds) { return static_cast<size_t>(seconds * RATE); }

// Its own generator, so building sounds never moves the game's shared random sequence.
struct Noise {
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

float MidiToHz(int note) { return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f); }

// A plucked tone: a few harmonics under an exponential decay, with a 3 ms attack against clicks.
// Written circularly, so tails past the end wrap to the start of a loop.
// The oscillators and decays run as recurrences (a rotation per sample, a factor per sample) rather
// than a sine and exponentials per sample: the music loop is a few million samples of notes and
// is built at start-up.
void Pluck(Samples& out, float start, float hz, float length, float gain, float decay, float brightness = 0.35f) {
    const size_t n = FramesFor(length);
    const size_t first = FramesFor(start);
    const float attack = 0.003f * RATE;
    const size_t fade = FramesFor(0.01f);
    const double step = static_cast<double>(TAU) * hz / RATE;
    const double cosStep = std::cos(step), sinStep = std::sin(step);
    const double fall = std::exp(-static_cast<double>(decay) / RATE);
    double c = 1.0, s = 0.0, d = 1.0;  // cos and sin of the phase, exp(-t * decay)
    for (size_t i = 0; i < n; ++i) {
        float env = static_cast<float>(d) * std::min(1.f, static_cast<float>(i) / attack);
        // Fade the last 10 ms so a cut-off tail does not click.
        const size_t left = n - i;
        if (left < fade) env *= static_cast<float>(left) / static_cast<float>(fade);
        // sin 2x = 2 sin x cos x, sin 3x = sin x (3 - 4 sin² x); the harmonics decay as d² and d³.
        const double s2 = 2.0 * s * c, s3 = s * (3.0 - 4.0 * s * s);
        const double v = s + brightness * s2 * d * d + brightness * 0.4 * s3 * d * d * d;
        out[(first + i) % out.size()] += static_cast<float>(v) * env * gain;
        const double nc = c * cosStep - s * sinStep;
        s = s * cosStep + c * sinStep;
        c = nc;
        d *= fall;
        if ((i & 4095) == 4095) {  // keep the rotation on the unit circle
            const double r = 1.0 / std::sqrt(c * c + s * s);
            c *= r;
            s *= r;
        }
    }
}

void Normalise(Samples& s, float peak) {
    float max = 0;
    for (float v : s) max = std::max(max, std::abs(v));
    if (max <= 0) return;
    for (float& v : s) v *= peak / max;
}

Samples Click() {
    Samples s(FramesFor(0.03f));
    Noise noise{0x1234567u};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        s[i] = std::sin(TAU * 1900.f * t) * std::exp(-t * 220.f) + 0.3f * noise.Next() * std::exp(-t * 900.f);
    }
    Normalise(s, 0.6f);
    return s;
}

Samples TwoNotes(int from, int to, float gain) {
    Samples s(FramesFor(0.32f));
    Pluck(s, 0.f, MidiToHz(from), 0.16f, gain, 18.f);
    Pluck(s, 0.09f, MidiToHz(to), 0.23f, gain, 14.f);
    Normalise(s, 0.6f);
    return s;
}

Samples Upgrade() {
    Samples s(FramesFor(0.5f));
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) Pluck(s, 0.06f * static_cast<float>(i), MidiToHz(notes[i]), 0.5f - 0.06f * static_cast<float>(i), 1.f, 9.f, 0.5f);
    Normalise(s, 0.6f);
    return s;
}

Samples Record() {
    Samples s(FramesFor(1.1f));
    const int notes[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i) Pluck(s, 0.08f * static_cast<float>(i), MidiToHz(notes[i]), 0.3f, 0.8f, 10.f, 0.5f);
    for (int n : {72, 76, 79, 84}) Pluck(s, 0.34f, MidiToHz(n), 0.76f, 0.5f, 3.5f, 0.3f);
    Normalise(s, 0.65f);
    return s;
}

// One-pole filters over noise; a moving centre gives the swish of air.
Samples Whoosh() {
    Samples s(FramesFor(0.45f));
    Noise noise{0x9e3779b9u};
    float low = 0, lower = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(s.size());
        const float cutoff = 300.f + 2500.f * std::sin(std::numbers::pi_v<float> * u);
        const float a = 1.f - std::exp(-TAU * cutoff / RATE);
        low += a * (noise.Next() - low);
        lower += a * 0.25f * (low - lower);
        const float env = std::sin(std::numbers::pi_v<float> * u);
        s[i] = (low - lower) * env * env;
    }
    Normalise(s, 0.55f);
    return s;
}

Samples Cut() {
    Samples s(FramesFor(0.14f));
    Noise noise{0x51ed270bu};
    float prev = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float n = noise.Next();
        const float high = n - prev;  // first difference: a bright, papery rasp
        prev = n;
        s[i] = high * std::exp(-t * 35.f) + 0.5f * std::sin(TAU * (2400.f - 9000.f * t) * t) * std::exp(-t * 60.f);
    }
    Normalise(s, 0.5f);
    return s;
}

Samples Thud() {
    Samples s(FramesFor(0.32f));
    Noise noise{0x2545f491u};
    float low = 0, phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float hz = 45.f + 70.f * std::exp(-t * 25.f);
        phase += TAU * hz / RATE;
        low += 0.04f * (noise.Next() - low);
        s[i] = (std::sin(phase) + 1.5f * low * std::exp(-t * 30.f)) * std::exp(-t * 14.f) * std::min(1.f, t * 2000.f);
    }
    Normalise(s, 0.7f);
    return s;
}

// A block giving way: a dull knock under a short, dark scrape (the paper cut is bright and thin).
Samples Chop() {
    Samples s(FramesFor(0.22f));
    Noise noise{0x6a09e667u};
    float low = 0, phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        low += 0.12f * (noise.Next() - low);
        phase += TAU * (180.f + 260.f * std::exp(-t * 40.f)) / RATE;
        s[i] = 1.6f * low * std::exp(-t * 22.f) + 0.8f * std::sin(phase) * std::exp(-t * 30.f);
        s[i] *= std::min(1.f, t * 3000.f);
    }
    Normalise(s, 0.6f);
    return s;
}

// Falling short: a sliding-down tone, then a soft bump as the knife lands.
Samples Fall() {
    Samples s(FramesFor(0.9f));
    Noise noise{0x3c6ef372u};
    float phase = 0, low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float hz = 620.f * std::exp(-t * 2.2f);
        phase += TAU * hz / RATE;
        const float slide = t < 0.62f ? std::sin(phase) * 0.5f * std::min(1.f, t * 40.f) * (1.f - t / 0.62f * 0.6f) : 0.f;
        low += 0.05f * (noise.Next() - low);
        const float bump = t >= 0.62f ? (std::sin(TAU * 70.f * (t - 0.62f)) + 2.f * low) * std::exp(-(t - 0.62f) * 18.f) : 0.f;
        s[i] = slide + bump;
    }
    Normalise(s, 0.6f);
    return s;
}

// Band-limited noise whose end is cross-faded into its start, so it loops without a seam.
Samples TorchHiss() {
    const size_t n = FramesFor(1.f), fade = FramesFor(0.1f);
    Samples raw(n + fade);
    Noise noise{0x7f4a7c15u};
    float low = 0, lower = 0;
    for (float& v : raw) {
        low += 0.35f * (noise.Next() - low);
        lower += 0.02f * (low - lower);
        v = low - lower;
    }
    Samples s(raw.begin(), raw.begin() + static_cast<long>(n));
    for (size_t i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        s[i] = raw[n + i] * (1.f - w) + raw[i] * w;
    }
    Normalise(s, 0.35f);
    return s;
}

// A held, slightly detuned tone with a slow attack and release: the pads and the sting's horn.
// Rotations as in Pluck (the pads are most of the menu music's samples); `vibrato` in semitones at
// 5.5 Hz, for the short sting only, takes the slow path of a sine per sample.
void Tone(Samples& out, float start, float hz, float length, float gain, float attack, float release, float brightness,
          float vibrato = 0.f) {
    const size_t n = FramesFor(length), first = FramesFor(start);
    const float a = std::max(1.f, attack * RATE), r = std::max(1.f, release * RATE);
    const double step = static_cast<double>(TAU) * hz / RATE, step2 = step * 1.003;
    const double cs = std::cos(step), ss = std::sin(step), cs2 = std::cos(step2), ss2 = std::sin(step2);
    double c = 1.0, sn = 0.0, c2 = 1.0, sn2 = 0.0, phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const float env = std::min(1.f, static_cast<float>(i) / a) * std::min(1.f, static_cast<float>(n - i) / r);
        if (vibrato > 0.f) {
            const float t = static_cast<float>(i) / RATE;
            phase += step * std::pow(2.0, vibrato * std::sin(TAU * 5.5f * t) / 12.0);
            sn = std::sin(phase);
            c = std::cos(phase);
            sn2 = std::sin(phase * 1.003);
        }
        const double v = sn + sn2 * 0.6 + brightness * (sn * c + sn * (3.0 - 4.0 * sn * sn) * 0.25);
        out[(first + i) % out.size()] += static_cast<float>(v) * env * gain;
        if (vibrato > 0.f) continue;
        const double nc = c * cs - sn * ss;
        sn = sn * cs + c * ss;
        c = nc;
        const double nc2 = c2 * cs2 - sn2 * ss2;
        sn2 = sn2 * cs2 + c2 * ss2;
        c2 = nc2;
        if ((i & 4095) == 4095) {  // keep the rotations on the unit circle
            const double k = 1.0 / std::sqrt(c * c + sn * sn), k2 = 1.0 / std::sqrt(c2 * c2 + sn2 * sn2);
            c *= k;
            sn *= k;
            c2 *= k2;
            sn2 *= k2;
        }
    }
}

// A short tick of bright noise on the off-beats: the play music's drive.
void Tick(Samples& out, float start, float gain, Noise& noise) {
    const size_t n = FramesFor(0.04f), first = FramesFor(start);
    float prev = 0;
    for (size_t i = 0; i < n; ++i) {
        const float v = noise.Next();
        out[(first + i) % out.size()] += (v - prev) * std::exp(-static_cast<float>(i) / RATE * 120.f) * gain;
        prev = v;
    }
}

constexpr float MENU_LENGTH = 32.f;
constexpr float PLAY_LENGTH = 32.f;

// The start screens' tune: slow and open, eight chords of four seconds in F, a pad under a sparse
// bell melody whose phrase changes every chord, so the half-minute does not repeat within itself.
// Written circularly, so the last chord's tail leads into the first.
Samples MenuMusic() {
    Samples s(FramesFor(MENU_LENGTH));
    const int chords[8][3] = {{53, 57, 60}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55},
                              {53, 57, 60}, {45, 48, 52}, {46, 50, 53}, {48, 52, 55}};
    // Melody steps above the chord's root, an entry per half beat (0: rest), one phrase per chord.
    const int phrases[8][8] = {{24, 0, 28, 0, 31, 0, 28, 0}, {24, 0, 26, 28, 0, 0, 24, 0},
                               {26, 0, 29, 0, 31, 29, 0, 0}, {28, 0, 26, 0, 24, 0, 0, 0},
                               {31, 0, 33, 31, 28, 0, 24, 0}, {27, 0, 24, 0, 27, 0, 31, 0},
                               {29, 0, 28, 0, 26, 0, 24, 0}, {26, 0, 0, 28, 0, 31, 0, 0}};
    for (int c = 0; c < 8; ++c) {
        const float at = 4.f * static_cast<float>(c);
        for (int k = 0; k < 3; ++k) Tone(s, at, MidiToHz(chords[c][k]), 4.3f, 0.05f, 0.6f, 0.8f, 0.1f);
        Pluck(s, at, MidiToHz(chords[c][0] - 12), 3.9f, 0.35f, 1.2f, 0.1f);
        for (int step = 0; step < 8; ++step) {
            const int note = phrases[c][step];
            if (note == 0) continue;
            Pluck(s, at + 0.5f * static_cast<float>(step), MidiToHz(chords[c][0] + note - 12), 1.2f, 0.22f, 3.5f, 0.6f);
        }
    }
    Normalise(s, 0.5f);
    return s;
}

// The play tune: 120 beats per minute, sixteen bars of two seconds in A minor (A A' B A''), eighth-
// note arpeggios over a bass on the beats, off-beat ticks and a melody that differs in every bar.
Samples PlayMusic() {
    constexpr float EIGHTH = 0.25f;
    Samples s(FramesFor(PLAY_LENGTH));
    Noise noise{0x243f6a88u};
    const int chords[16][4] = {{57, 60, 64, 69}, {53, 57, 60, 65}, {48, 52, 55, 60}, {55, 59, 62, 67},
                               {57, 60, 64, 69}, {53, 57, 60, 65}, {48, 52, 55, 60}, {52, 56, 59, 64},
                               {53, 57, 60, 65}, {55, 59, 62, 67}, {52, 55, 59, 64}, {57, 60, 64, 69},
                               {50, 53, 57, 62}, {55, 59, 62, 67}, {48, 52, 55, 60}, {52, 56, 59, 64}};
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    // Melody: chord-tone index (0-3, 4 = the octave's next tone) per quarter beat, -1 a rest.
    const int melody[16][4] = {{3, -1, 2, 3}, {2, -1, 1, -1}, {1, 2, 3, -1}, {2, -1, -1, -1},
                               {3, -1, 2, 4}, {3, -1, 2, 1}, {2, 3, 4, -1}, {3, -1, -1, -1},
                               {1, -1, 2, 3}, {3, 2, 1, -1}, {2, -1, 3, -1}, {4, -1, 3, -1},
                               {3, 4, 3, 2}, {1, -1, 2, -1}, {3, -1, 2, 1}, {0, -1, -1, -1}};
    for (int bar = 0; bar < 16; ++bar) {
        const float barStart = 2.f * static_cast<float>(bar);
        for (int step = 0; step < 8; ++step) {
            const int note = chords[bar][pattern[step]] + 12;
            const float accent = step % 2 == 0 ? 1.f : 0.7f;
            Pluck(s, barStart + EIGHTH * static_cast<float>(step), MidiToHz(note), 0.5f, 0.2f * accent, 7.f, 0.3f);
            if (step % 2 == 1) Tick(s, barStart + EIGHTH * static_cast<float>(step), 0.12f, noise);
        }
        const int root = chords[bar][0] - 12;
        for (int beat = 0; beat < 4; ++beat)
            Pluck(s, barStart + 0.5f * static_cast<float>(beat), MidiToHz(beat % 2 ? root + 7 : root), 0.48f, 0.45f, 4.f, 0.2f);
        for (int q = 0; q < 4; ++q) {
            const int index = melody[bar][q];
            if (index < 0) continue;
            const int note = (index == 4 ? chords[bar][1] + 12 : chords[bar][index]) + 12;
            Pluck(s, barStart + 0.5f * static_cast<float>(q), MidiToHz(note), 0.9f, 0.3f, 3.f, 0.55f);
        }
    }
    Normalise(s, 0.5f);
    return s;
}

// Level complete: three quick rising notes and a held bright chord over a bass, in G.
constexpr float JINGLE_LENGTH = 1.8f;
Samples JingleComplete() {
    Samples s(FramesFor(JINGLE_LENGTH));
    const int run[3] = {79, 83, 86};
    for (int i = 0; i < 3; ++i) Pluck(s, 0.11f * static_cast<float>(i), MidiToHz(run[i]), 0.3f, 0.8f, 9.f, 0.6f);
    for (int n : {79, 83, 86, 91}) Pluck(s, 0.36f, MidiToHz(n), 1.44f, 0.45f, 2.6f, 0.5f);
    Pluck(s, 0.36f, MidiToHz(43), 1.44f, 0.7f, 2.f, 0.2f);
    Normalise(s, 0.7f);
    return s;
}

// Game over: a horn falling by semitones, the last note held with a wobble; short enough to be over
// by the time the game-over screen is up.
constexpr float STING_LENGTH = 1.2f;
Samples StingGameOver() {
    Samples s(FramesFor(STING_LENGTH));
    const int notes[3] = {64, 63, 62};
    for (int i = 0; i < 3; ++i) Tone(s, 0.2f * static_cast<float>(i), MidiToHz(notes[i]), 0.19f, 0.5f, 0.012f, 0.04f, 0.8f);
    Tone(s, 0.6f, MidiToHz(61), 0.6f, 0.5f, 0.012f, 0.3f, 0.8f, 0.3f);
    Normalise(s, 0.6f);
    return s;
}

// A burnt blade giving way: a dry crack, a splinter after it and the steel ringing on.
constexpr float SNAP_LENGTH = 0.6f;
Samples Snap() {
    Samples s(FramesFor(SNAP_LENGTH));
    Noise noise{0xbb67ae85u};
    float prev = 0;
    const float partials[3] = {2130.f, 3470.f, 5210.f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float n = noise.Next();
        const float crack = (n - prev) * (std::exp(-t * 180.f) + (t > 0.035f ? 0.6f * std::exp(-(t - 0.035f) * 260.f) : 0.f));
        prev = n;
        float ring = 0;
        for (int k = 0; k < 3; ++k) ring += std::sin(TAU * partials[k] * t) * std::exp(-t * (7.f + 4.f * static_cast<float>(k))) / (1.f + static_cast<float>(k));
        s[i] = 1.4f * crack + 0.35f * ring * std::min(1.f, t * 4000.f);
    }
    // Fade the ring's last 30 ms so it ends without a click.
    const size_t fade = FramesFor(0.03f);
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    Normalise(s, 0.65f);
    return s;
}

// The 1.5 s jump into the target: air rushing past, its band and a faint whistle following the arc
// up and down, gone just before the knife strikes.
constexpr float JUMP_LENGTH = 1.5f;
Samples Jump() {
    Samples s(FramesFor(JUMP_LENGTH));
    Noise noise{0x3c6ef35fu};
    float low = 0, lower = 0, phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(s.size());
        const float arc = std::sin(std::numbers::pi_v<float> * u);
        const float a = 1.f - std::exp(-TAU * (400.f + 2600.f * arc) / RATE);
        low += a * (noise.Next() - low);
        lower += a * 0.2f * (low - lower);
        phase += TAU * (700.f + 900.f * arc) / RATE;
        const float env = std::pow(arc, 1.5f) * std::min(1.f, (1.f - u) * 12.f);
        s[i] = ((low - lower) + 0.12f * std::sin(phase)) * env;
    }
    Normalise(s, 0.5f);
    return s;
}

struct Entry {
    std::string_view name;
    Samples (*build)();
    // Seconds, for a sound built on a worker thread: the music costs the most to synthesise, and the
    // longer moments a few milliseconds each, all asked for while the first frame builds the game
    // and heard seconds later at the earliest; the mixer starts each once it is ready.
    float deferredLength = 0.f;
    // The music is most of the game's sound memory: 16-bit halves it, and at its level (0.5 peak
    // under a 0.5-0.6 volume) the rounding is far below hearing.
    engine::AudioClip::Storage storage = engine::AudioClip::Storage::Float;
};

const Entry ENTRIES[] = {
    {"click", Click},
    {"confirm", [] { return TwoNotes(76, 83, 1.f); }},
    {"cancel", [] { return TwoNotes(69, 64, 1.f); }},
    {"upgrade", Upgrade},
    {"record", Record},
    {"whoosh", Whoosh},
    {"cut", Cut},
    {"chop", Chop},
    {"fall", Fall},
    {"thud", Thud},
    {"torch_hiss", TorchHiss},
    {"jingle_complete", JingleComplete, JINGLE_LENGTH},
    {"sting_gameover", StingGameOver, STING_LENGTH},
    {"snap", Snap, SNAP_LENGTH},
    {"jump", Jump, JUMP_LENGTH},
    {"music_menu", MenuMusic, MENU_LENGTH, engine::AudioClip::Storage::Int16},
    {"music_play", PlayMusic, PLAY_LENGTH, engine::AudioClip::Storage::Int16},
};

}  // namespace

const std::vector<std::string_view>& Names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Entry& e : ENTRIES) out.push_back(e.name);
        return out;
    }();
    return names;
}

engine::AudioClipPtr Get(std::string_view name) {
    // Never destroyed: destroying a clip joins the worker still building it, so a process that ends
    // early (a command that plays a frame or two) would wait at its exit for music nobody hears.
    static auto& cache = *new std::map<std::string, engine::AudioClipPtr, std::less<>>;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    for (const Entry& e : ENTRIES)
        if (e.name == name) {
            auto clip = e.deferredLength > 0.f
                            ? engine::AudioClip::Deferred(std::string(name), 1, FramesFor(e.deferredLength), e.build, e.storage)
                            : engine::AudioClip::FromFloat(std::string(name), 1, e.build(), e.storage);
            cache.emplace(std::string(name), clip);
            return clip;
        }
    engine::Log::Error("Sounds: no sound named '" + std::string(name) + "'");
    return nullptr;
}

}  // namespace content::Sounds
