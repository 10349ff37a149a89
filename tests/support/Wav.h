/*
 * Decodes a WAV byte string into samples of its first channel, then scores how well a shorter
 * sound lines up with any stretch of them. ParseWav reports failure through the returned struct,
 * so callers check ok before using the samples. BestMatch correlates through Fft, which keeps long
 * recordings affordable compared with multiplying the sound out at every offset.
 */
#pragma once
// Reading back a 16-bit PCM WAV recording, and finding a known sound in it by its own samples.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

struct Wav {
    bool ok = false;
    // Set when ok is false; a late failure can leave the header fields filled while left stays
    // empty.
    std::string why;
    int channels = 0;
    int frequency = 0;
    uint32_t riffSize = 0;
    std::vector<float> left;  // the first channel, in [-1, 1]
};

// Reads four bytes with no bounds check, so at + 3 must lie inside b. Callers mask with 0xffff to
// get a 16-bit field.
inline uint32_t Le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

// The plain 44-byte header our writer makes; anything else is a failure with a reason.
inline Wav ParseWav(const std::string& b) {
    Wav w;
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 || b.compare(36, 4, "data") != 0) {
        w.why = "not a plain WAV header";
        return w;
    }
    w.riffSize = Le32(b, 4);
    w.channels = static_cast<int>(Le32(b, 22) & 0xffff);
    w.frequency = static_cast<int>(Le32(b, 24));
    const uint32_t bits = Le32(b, 34) & 0xffff;
    const uint32_t data = Le32(b, 40);
    if ((Le32(b, 20) & 0xffff) != 1 || bits != 16 || w.channels < 1) {
        w.why = "not 16-bit PCM";
        return w;
    }
    // Both sizes must match exactly: with 400 data bytes the file is 444 long and riffSize is 436.
    // This also keeps the sample loop inside b.
    if (data != b.size() - 44 || w.riffSize != b.size() - 8) {
        w.why = "sizes in the header do not match the file";
        return w;
    }
    const size_t frames = data / (2u * static_cast<size_t>(w.channels));
    w.left.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        int16_t v;
        // Copied because the bytes may not be aligned for int16_t. The stride covers all channels,
        // so only the first is kept.
        std::memcpy(&v, b.data() + 44 + i * 2u * static_cast<size_t>(w.channels), 2);
        w.left[i] = static_cast<float>(v) / 32768.f;
    }
    w.ok = true;
    return w;
}

// In-place radix-2 transform; the size must be a power of two.
inline void Fft(std::vector<std::complex<double>>& a, bool inverse) {
    const size_t n = a.size();
    // Bit-reversal reordering: for n = 8, index 1 swaps with 4. The i < j test stops a pair being
    // swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2 * 3.14159265358979323846 / static_cast<double>(len) * (inverse ? 1 : -1);
        const std::complex<double> w(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn(1);
            for (size_t k = 0; k < len / 2; ++k, wn *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    if (inverse)
        for (auto& x : a) x /= static_cast<double>(n);
}

// The best normalised correlation of `needle` against every stretch of `haystack` as long as it:
// 1 where the haystack holds the needle at any volume and nothing else, near 0 where it does not.
inline double BestMatch(const std::vector<float>& haystack, const std::vector<float>& needle, size_t* at = nullptr) {
    if (needle.empty() || haystack.size() < needle.size()) return 0;
    size_t n = 1;
    while (n < haystack.size() + needle.size()) n <<= 1;
    // Padding to at least the combined length stops the circular convolution wrapping onto real
    // offsets.
    std::vector<std::complex<double>> h(n), k(n);
    for (size_t i = 0; i < haystack.size(); ++i) h[i] = haystack[i];
    // Reversing the needle turns convolution into correlation.
    for (size_t i = 0; i < needle.size(); ++i) k[i] = needle[needle.size() - 1 - i];
    Fft(h, false);
    Fft(k, false);
    for (size_t i = 0; i < n; ++i) h[i] *= k[i];
    Fft(h, true);
    double needleEnergy = 0;
    for (float v : needle) needleEnergy += static_cast<double>(v) * v;
    // Running sum of squares, giving a window's energy by one subtraction: for 1, 2, 3 it holds 0,
    // 1, 5, 14, so the last two samples give 14 - 1 = 13.
    std::vector<double> prefix(haystack.size() + 1, 0.0);
    for (size_t i = 0; i < haystack.size(); ++i) prefix[i + 1] = prefix[i] + static_cast<double>(haystack[i]) * haystack[i];
    double best = 0;
    for (size_t start = 0; start + needle.size() <= haystack.size(); ++start) {
        const double energy = prefix[start + needle.size()] - prefix[start];
        // Near-silent stretches are skipped, as dividing by their energy would inflate rounding
        // noise.
        if (energy <= 1e-9) continue;
        // The reversed needle puts the score for start at index start + needle.size() - 1.
        const double c = h[start + needle.size() - 1].real() / std::sqrt(energy * needleEnergy);
        // Ties keep the earliest start; without a positive score, *at is left untouched.
        if (c > best) {
            best = c;
            if (at) *at = start;
        }
    }
    return best;
}

}  // namespace testsupport
