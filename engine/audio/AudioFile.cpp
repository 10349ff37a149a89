/*
 * Turns the bytes of a sound file into a clip at the mixer's rate. Both public functions hand
 * bytes to Decode, which lets FFmpeg read them through ReadPacket and Seek, then passes packets to
 * the decoder, decoded frames to the resampler and the result to AudioClip::FromFloat. Decode
 * reports a failure as a short reason, and Refused turns that into the log line and the caller's
 * error text. The FFmpeg objects belong to one Decoding per call, so calls share no state here.
 */
#include "engine/audio/AudioFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The file's bytes, read by FFmpeg through a custom I/O context: the file is opened only once, by
// ReadRegularFile.
struct Memory {
    // Borrowed from the caller's bytes, which have to stay alive until decoding ends.
    const uint8_t* data;
    size_t size;
    // Stays within 0..size: ReadPacket advances by no more than what is left and Seek refuses
    // targets outside. The subtraction in ReadPacket relies on this, as it would wrap otherwise.
    size_t pos = 0;
};

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
    auto* m = static_cast<Memory*>(opaque);
    const size_t n = std::min(m->size - m->pos, static_cast<size_t>(std::max(size, 0)));
    // FFmpeg expects an end-of-file code from a read callback, not 0. With 100 bytes left and
    // 32768 asked for, one call gives 100 and the next gives this.
    if (n == 0) return AVERROR_EOF;
    std::memcpy(buffer, m->data + m->pos, n);
    m->pos += n;
    return static_cast<int>(n);
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(opaque);
    // A query for the total size, which must not move the position.
    if (whence & AVSEEK_SIZE) return static_cast<int64_t>(m->size);
    // A flag that may be combined with the origin; left in, it would make the comparisons below
    // fail.
    whence &= ~AVSEEK_FORCE;
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(m->pos);
    else if (whence == SEEK_END)
        base = static_cast<int64_t>(m->size);
    else if (whence != SEEK_SET)
        return -1;
    const int64_t target = base + offset;
    // A target equal to the size is allowed: the next read then reports the end.
    if (target < 0 || target > static_cast<int64_t>(m->size)) return -1;
    m->pos = static_cast<size_t>(target);
    return target;
}

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Owns every FFmpeg object of one decode, so each early return in Decode frees what exists so far.
// Members not yet allocated are null, which the free functions accept.
struct Decoding {
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resample = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVChannelLayout inLayout{};
    AVChannelLayout outLayout{};

    ~Decoding() {
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        swr_free(&resample);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        // Has to precede freeing io, since the format context still points to it.
        avformat_close_input(&format);  // leaves a custom I/O context to its owner
        if (io) {
            // Freed through the context, not through the pointer first allocated, because FFmpeg
            // may have replaced the buffer. Freeing the context alone would leak it.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

constexpr int IO_BUFFER = 1 << 15;

}  // namespace

namespace {

// The clip, or null with why not in `why`.
AudioClipPtr Decode(std::string_view bytes, const std::string& name, std::string& why) {
    auto fail = [&](const std::string& reason) -> AudioClipPtr {
        why = reason;
        return nullptr;
    };
    if (bytes.empty()) return fail("empty");
    Memory memory{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    Decoding d;
    // Must come from av_malloc, as FFmpeg may free or reallocate it. Until the I/O context exists
    // nothing else owns it, hence the av_free on failure below.
    auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER));
    if (!buffer) return fail("out of memory");
    d.io = avio_alloc_context(buffer, IO_BUFFER, 0, &memory, &ReadPacket, nullptr, &Seek);
    if (!d.io) {
        av_free(buffer);
        return fail("out of memory");
    }
    d.format = avformat_alloc_context();
    if (!d.format) return fail("out of memory");
    d.format->pb = d.io;
    d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure this call frees the format context and nulls the pointer, so the destructor does
    // not free it twice.
    if (int rc = avformat_open_input(&d.format, nullptr, nullptr, nullptr); rc < 0) return fail("not a sound file (" + AvError(rc) + ")");
    if (int rc = avformat_find_stream_info(d.format, nullptr); rc < 0) return fail(AvError(rc));
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return fail("no sound stream it can decode");
    d.codec = avcodec_alloc_context3(decoder);
    if (!d.codec) return fail("out of memory");
    if (int rc = avcodec_parameters_to_context(d.codec, d.format->streams[stream]->codecpar); rc < 0) return fail(AvError(rc));
    if (int rc = avcodec_open2(d.codec, decoder, nullptr); rc < 0) return fail(AvError(rc));
    const int inChannels = d.codec->ch_layout.nb_channels;
    if (inChannels < 1 || d.codec->sample_rate < 1) return fail("no channels or sample rate");
    // Some streams give a channel count without saying which speaker each channel is; the usual
    // layout for that count gives the resampler something to mix from.
    if (d.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&d.inLayout, inChannels);
    else if (int rc = av_channel_layout_copy(&d.inLayout, &d.codec->ch_layout); rc < 0)
        return fail(AvError(rc));
    // Mono stays mono, stereo stays stereo, and six channels become two.
    const int outChannels = inChannels == 1 ? 1 : 2;
    av_channel_layout_default(&d.outLayout, outChannels);
    if (int rc = swr_alloc_set_opts2(&d.resample, &d.outLayout, AV_SAMPLE_FMT_FLT, AudioClip::FREQUENCY, &d.inLayout,
                                     d.codec->sample_fmt, d.codec->sample_rate, 0, nullptr);
        rc < 0)
        return fail(AvError(rc));
    if (int rc = swr_init(d.resample); rc < 0) return fail(AvError(rc));
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.packet || !d.frame) return fail("out of memory");

    // 900 seconds at 44,100 Hz: 39,690,000 frames, counted after resampling.
    const auto maxFrames = static_cast<uint64_t>(MAX_AUDIO_FILE_SECONDS * AudioClip::FREQUENCY);
    std::vector<float> samples;
    bool tooLong = false;
    // Resamples `frame` (or, with null, what the resampler still holds) onto the end of the samples.
    auto append = [&](const AVFrame* frame) -> int {
        const int in = frame ? frame->nb_samples : 0;
        // An upper bound that includes samples the resampler still holds. The vector grows by this
        // much and is cut back to what was really made.
        const int room = swr_get_out_samples(d.resample, in);
        if (room < 0) return room;
        const size_t at = samples.size();
        // Checked before growing, so the memory used stays bounded whatever length the file
        // claims.
        if ((at / static_cast<size_t>(outChannels)) + static_cast<size_t>(room) > maxFrames) {
            tooLong = true;
            return AVERROR(EINVAL);
        }
        samples.resize(at + static_cast<size_t>(room) * static_cast<size_t>(outChannels));
        auto* out = reinterpret_cast<uint8_t*>(samples.data() + at);
        const int made = swr_convert(d.resample, &out, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, in);
        samples.resize(at + static_cast<size_t>(std::max(made, 0)) * static_cast<size_t>(outChannels));
        return made;
    };
    // Every frame the decoder has ready.
    auto drain = [&]() -> int {
        for (;;) {
            int rc = avcodec_receive_frame(d.codec, d.frame);
            // Neither is a failure: the decoder wants another packet, or it has been emptied after
            // the final null packet.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
            if (rc < 0) return rc;
            rc = append(d.frame);
            av_frame_unref(d.frame);
            if (rc < 0) return rc;
        }
    };
    int rc = 0;
    // A read error ends the loop just as the end of the file does, so what was decoded up to there
    // is kept.
    while (rc >= 0 && av_read_frame(d.format, d.packet) >= 0) {
        if (d.packet->stream_index == stream) {
            rc = avcodec_send_packet(d.codec, d.packet);
            // A damaged packet is skipped, as a player would; the rest still plays.
            if (rc == AVERROR_INVALIDDATA) rc = 0;
            // Emptying the decoder after each packet leaves it room to accept the next one.
            if (rc >= 0) rc = drain();
        }
        av_packet_unref(d.packet);
    }
    // A null packet tells the decoder that no more input comes, so it gives up frames it held
    // back. The resampler is flushed last, because those frames still pass through it; in another
    // order the tail of the sound would be lost.
    if (rc >= 0) rc = avcodec_send_packet(d.codec, nullptr);
    if (rc >= 0) rc = drain();
    if (rc >= 0) rc = append(nullptr);
    // Tested before rc, which in this case holds only the generic code that append returned to
    // stop the loop.
    if (tooLong) return fail("longer than " + std::to_string(static_cast<int>(MAX_AUDIO_FILE_SECONDS)) + " seconds");
    if (rc < 0) return fail(AvError(rc));
    if (samples.empty()) return fail("no samples");
    // Lossy formats can decode slightly past full scale, while a clip promises [-1, 1]. The NaN
    // test is needed because clamp lets NaN through.
    for (float& s : samples) s = s == s ? std::clamp(s, -1.f, 1.f) : 0.f;  // NaN: silence
    // append adds whole frames only, so the sample count always divides by the channel count as
    // FromFloat demands.
    return AudioClip::FromFloat(name, outChannels, std::move(samples));
}

// Logs the line, copies it out if the caller asked, and returns null so that callers can return
// its result directly.
AudioClipPtr Refused(const std::string& line, std::string* error) {
    Log::Error("sound file " + line);
    if (error) *error = line;
    return nullptr;
}

}  // namespace

AudioClipPtr DecodeAudioClip(std::string_view bytes, const std::string& name, std::string* error) {
    std::string why;
    AudioClipPtr clip = Decode(bytes, name, why);
    return clip ? clip : Refused(name + ": " + why, error);
}

AudioClipPtr LoadAudioClip(const std::filesystem::path& path, std::string* error) {
    FileReadResult file = ReadRegularFile(path, file_caps::CLIP);
    // The reader's message is used as it is; only decoding failures get the path put in front.
    if (!file.ok) return Refused(file.error, error);
    std::string why;
    AudioClipPtr clip = Decode(file.bytes, path.stem().string(), why);
    return clip ? clip : Refused(path.string() + ": " + why, error);
}

}  // namespace engine
