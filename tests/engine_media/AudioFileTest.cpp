// Sound files decoded into clips at the mixer's rate, and files that are not sound refused with a
// reason.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "engine/audio/AudioFile.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

namespace {

// Writes the low `bytes` bytes of `v`, lowest first, as RIFF stores its numbers: 44100 (0xAC44) in
// 4 bytes becomes 44 AC 00 00. Higher bytes are dropped, which lets a sign-extended negative
// sample be written in 2 bytes.
void Put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A RIFF WAV of `frames` frames; format 1 (integer PCM) or 3 (float), each channel a constant.
std::string Wav(int format, int bits, int rate, const std::vector<float>& channelValues, int frames) {
    const int channels = static_cast<int>(channelValues.size());
    std::string data;
    for (int f = 0; f < frames; ++f)
        for (float v : channelValues) {
            // The sample width follows `format` alone, 4 bytes for float and 2 for integer, so
            // callers must pass 32 bits with format 3 and 16 with format 1, or the header will
            // disagree with the data.
            if (format == 3) {
                uint32_t u;
                std::memcpy(&u, &v, 4);
                Put(data, u, 4);
            } else {
                // The cast through int16_t keeps the sign: -0.5 scales to -16383.5, rounds away
                // from zero to -16384, and is stored as 00 C0.
                Put(data, static_cast<uint32_t>(static_cast<int16_t>(std::lround(v * 32767.f))), 2);
            }
        }
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte prefix: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data chunk's header make 36, plus the samples.
    Put(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, static_cast<uint32_t>(format), 2);
    Put(out, static_cast<uint32_t>(channels), 2);
    Put(out, static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 gives 176400 and 4.
    Put(out, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    Put(out, static_cast<uint32_t>(channels * bits / 8), 2);
    Put(out, static_cast<uint32_t>(bits), 2);
    out += "data";
    Put(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

TEST(AudioFile, DecodesToTheMixersRateAndKeepsMonoOrStereo) {
    struct Case {
        const char* name;
        int format, bits, rate;
        std::vector<float> values;  // per channel, in the file
        int channels;               // in the clip
        std::vector<float> expect;  // per clip channel
    };
    // The four-channel row has sound only in its first two channels, so the stereo result should
    // match that pair.
    const Case cases[] = {
        {"16-bit mono at 22,050 Hz", 1, 16, 22050, {0.5f}, 1, {0.5f}},
        {"float stereo at 48,000 Hz", 3, 32, 48000, {0.25f, -0.25f}, 2, {0.25f, -0.25f}},
        {"16-bit stereo at 44,100 Hz", 1, 16, 44100, {-0.5f, 0.75f}, 2, {-0.5f, 0.75f}},
        {"four channels mixed down to stereo", 1, 16, 44100, {0.2f, 0.2f, 0.f, 0.f}, 2, {0.2f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Half as many frames as the rate makes each clip half a second long, whatever its rate.
        engine::AudioClipPtr clip = engine::DecodeAudioClip(Wav(c.format, c.bits, c.rate, c.values, c.rate / 2), c.name, &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_NEAR(clip->Length(), 0.5f, 0.01f);
        EXPECT_EQ(clip->Name(), c.name);
        const std::vector<float> s = clip->ToFloat();
        // Samples are interleaved, so the frame index is multiplied by the channel count to land
        // on channel 0. The middle frame keeps clear of the ends, where rate conversion can
        // disturb a constant signal.
        const size_t middle = (clip->Frames() / 2) * static_cast<size_t>(c.channels);
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_NEAR(s[middle + static_cast<size_t>(ch)], c.expect[static_cast<size_t>(ch)], 0.02f) << "channel " << ch;
    }
}

// An OGG Vorbis stream of a 440 Hz sine, made with the encoder the FFmpeg libraries carry; empty
// when they carry none.
std::string OggSine(int rate, float amplitude, float seconds) {
    const AVCodec* encoder = avcodec_find_encoder_by_name("libvorbis");
    if (!encoder) return {};
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "ogg", nullptr) < 0) return {};
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    av_channel_layout_default(&codec->ch_layout, 1);
    codec->sample_rate = rate;
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->bit_rate = 96000;
    codec->time_base = {1, rate};
    std::string out;
    // Order matters here: opening the codec fills in the setup data that the stream parameters
    // copy, and the header is written from those parameters. A failure at any step leaves `out`
    // empty.
    if (avcodec_open2(codec, encoder, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, codec) >= 0 &&
        avio_open_dyn_buf(&format->pb) >= 0 && avformat_write_header(format, nullptr) >= 0) {
        stream->time_base = {1, rate};
        AVFrame* frame = av_frame_alloc();
        AVPacket* packet = av_packet_alloc();
        const int total = static_cast<int>(seconds * static_cast<float>(rate));
        // Takes every packet the encoder has ready, stopping when it wants more input or has
        // ended. Writing hands the packet's data to the muxer and leaves `packet` blank for reuse.
        auto flush = [&] {
            while (avcodec_receive_packet(codec, packet) >= 0) {
                av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
                packet->stream_index = stream->index;
                av_interleaved_write_frame(format, packet);
            }
        };
        // A frame size of 0 means the encoder sets no fixed size, so 1024 is used. The last frame
        // carries what remains: 32000 samples in steps of 1024 end with one of 256.
        for (int at = 0; at < total; at += codec->frame_size > 0 ? codec->frame_size : 1024) {
            frame->nb_samples = std::min(codec->frame_size > 0 ? codec->frame_size : 1024, total - at);
            frame->format = codec->sample_fmt;
            av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
            frame->sample_rate = rate;
            frame->pts = at;
            // The buffer is sized from the sample count, format and layout set above. They are set
            // again on each pass because the unref below clears them.
            av_frame_get_buffer(frame, 0);
            auto* samples = reinterpret_cast<float*>(frame->data[0]);
            // The phase is taken from `at + i`, not `i`, so the sine runs on unbroken from one
            // frame to the next.
            for (int i = 0; i < frame->nb_samples; ++i)
                samples[i] = amplitude * std::sin(2.f * 3.14159265f * 440.f * static_cast<float>(at + i) / static_cast<float>(rate));
            avcodec_send_frame(codec, frame);
            av_frame_unref(frame);
            flush();
        }
        // A null frame tells the encoder that input is over; without it and the second flush, the
        // samples it still holds would be missing from the end.
        avcodec_send_frame(codec, nullptr);
        flush();
        av_write_trailer(format);
        uint8_t* bytes = nullptr;
        // Closing the dynamic buffer frees the I/O context and passes the bytes to the caller,
        // hence the cleared `pb` and the `av_free`.
        const int size = avio_close_dyn_buf(format->pb, &bytes);
        format->pb = nullptr;
        out.assign(reinterpret_cast<char*>(bytes), static_cast<size_t>(std::max(size, 0)));
        av_free(bytes);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }
    avcodec_free_context(&codec);
    avformat_free_context(format);
    return out;
}

TEST(AudioFile, DecodesOggVorbis) {
    const std::string ogg = OggSine(32000, 0.5f, 1.f);
    if (ogg.empty()) GTEST_SKIP() << "the FFmpeg libraries here have no Vorbis encoder to make a file with";
    std::string error;
    engine::AudioClipPtr clip = engine::DecodeAudioClip(ogg, "sine", &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_NEAR(clip->Length(), 1.f, 0.03f);
    double energy = 0.0;
    const std::vector<float> s = clip->ToFloat();
    // Only the middle half is measured, away from the codec's edges. A sine of amplitude 0.5 has
    // an RMS of 0.5 / √2, about 0.354.
    const size_t from = s.size() / 4, to = 3 * s.size() / 4;
    for (size_t i = from; i < to; ++i) energy += static_cast<double>(s[i]) * s[i];
    EXPECT_NEAR(std::sqrt(energy / static_cast<double>(to - from)), 0.5 / std::sqrt(2.0), 0.03) << "a sine's loudness";
}

TEST(AudioFile, AFileThatIsNotSoundIsRefusedWithAReason) {
    engine::LogCapture log;
    testsupport::TempDir dir;
    const std::string wav = Wav(1, 16, 44100, {0.5f}, 4410);
    {
        std::ofstream(dir.Path() / "tone.wav", std::ios::binary) << wav;
        std::ofstream(dir.Path() / "noise.ogg", std::ios::binary) << std::string(4096, '\x5a');
        // The first 44 bytes are the whole header and nothing more, so this file declares samples
        // it does not hold.
        std::ofstream(dir.Path() / "header.wav", std::ios::binary) << wav.substr(0, 44);
    }
    // An ordinary blocking open of a FIFO waits for a writer, and none comes here, so a loader
    // that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo.wav").c_str(), 0600), 0);
    std::string error;
    // The intact file must load first, which shows that `header.wav` is refused for its missing
    // samples and not for its header.
    engine::AudioClipPtr tone = engine::LoadAudioClip(dir.Path() / "tone.wav", &error);
    ASSERT_NE(tone, nullptr) << error;
    EXPECT_EQ(tone->Name(), "tone");

    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case& c : {Case{"noise.ogg", "not a sound file"}, Case{"header.wav", "no samples"},
                          Case{"fifo.wav", "not a regular file"}, Case{"missing.wav", "No such file"}}) {
        SCOPED_TRACE(c.file);
        // Cleared so that a message left by the previous file cannot satisfy the checks.
        error.clear();
        EXPECT_EQ(engine::LoadAudioClip(dir.Path() / c.file, &error), nullptr);
        EXPECT_NE(error.find((dir.Path() / c.file).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.file));
    }
    EXPECT_EQ(engine::DecodeAudioClip("", "nothing", &error), nullptr);
    // `error` still held the last file's message, so the exact match also shows that it is
    // replaced, not appended to.
    EXPECT_EQ(error, "nothing: empty");
}

}  // namespace
