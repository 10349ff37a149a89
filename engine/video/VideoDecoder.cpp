#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Containers that hold their pictures themselves. Playlists and concatenations (which open further
// files or addresses) and image sequences by file pattern are not among them.
constexpr const char* FORMATS =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,nut,ogg,ivf,flv,mpeg,mpegts,gif,apng,png_pipe,jpeg_pipe,webp_pipe";
// No protocol is named "none": a demuxer that tries to open another resource fails.
constexpr const char* PROTOCOLS = "none";
constexpr int IO_BUFFER = 64 * 1024;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::string SizeText(int64_t w, int64_t h) { return std::to_string(w) + "x" + std::to_string(h); }

// The clip's bytes, read by FFmpeg through these callbacks instead of from the file.
struct MemoryInput {
    std::string bytes;
    int64_t pos = 0;
};

int ReadMemory(void* opaque, uint8_t* buf, int size) {
    auto* in = static_cast<MemoryInput*>(opaque);
    const int64_t left = static_cast<int64_t>(in->bytes.size()) - in->pos;
    if (left <= 0 || size <= 0) return AVERROR_EOF;
    const int n = static_cast<int>(std::min<int64_t>(left, size));
    std::memcpy(buf, in->bytes.data() + in->pos, static_cast<size_t>(n));
    in->pos += n;
    return n;
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
    auto* in = static_cast<MemoryInput*>(opaque);
    const auto size = static_cast<int64_t>(in->bytes.size());
    if (whence & AVSEEK_SIZE) return size;
    // Offsets come from the file: bounded before they are added, so nothing overflows.
    if (offset < -size || offset > size) return AVERROR(EINVAL);
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: break;
        case SEEK_CUR: offset += in->pos; break;
        case SEEK_END: offset += size; break;
        default: return AVERROR(EINVAL);
    }
    if (offset < 0 || offset > size) return AVERROR(EINVAL);
    in->pos = offset;
    return offset;
}

}  // namespace

struct VideoDecoder::State {
    MemoryInput input;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scale = nullptr;  // made again whenever a picture's size or pixel format changes
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* rgba = nullptr;      // the converter's output: FFmpeg's own padded buffer, see Next
    int stream = -1;
    double timeBase = 0.0;
    int64_t startPts = 0;   // the stream's first time stamp: frame times count from it
    double frameDuration = 0.0;
    double duration = 0.0;
    bool flushing = false;  // the file is read out; the codec gives back what it still holds
    int64_t decoded = 0;    // frames handed out since the start, for streams without timestamps
    int refusedInARow = 0;  // packets the codec refused since the last picture
    bool warnedRefused = false;

    ~State() {
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_frame_free(&rgba);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);  // leaves a caller's input alone
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::SizeAllowed(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_PIXELS;
}

bool VideoDecoder::IsOpen() const { return m_state != nullptr; }
int VideoDecoder::Width() const { return m_state ? m_state->codec->width : 0; }
int VideoDecoder::Height() const { return m_state ? m_state->codec->height : 0; }
double VideoDecoder::FrameDuration() const { return m_state ? m_state->frameDuration : 0.0; }
double VideoDecoder::Duration() const { return m_state ? m_state->duration : 0.0; }

bool VideoDecoder::Fail(const std::string& why) {
    Log::Error("video '" + m_name + "': " + why);
    m_state.reset();
    m_failed = true;
    return false;
}

bool VideoDecoder::Open(const std::filesystem::path& path) {
    m_state.reset();
    m_failed = false;
    m_name = path.string();
    FileReadResult file = ReadRegularFile(path, file_caps::CLIP);
    if (!file.ok) {
        Log::Error("video " + file.error);
        return false;
    }
    return OpenBytes(std::move(file.bytes), path.string());
}

bool VideoDecoder::OpenBytes(std::string bytes, const std::string& name) {
    m_state.reset();
    m_failed = false;
    m_name = name;
    auto fail = [&](const std::string& why) {
        Log::Error("video '" + name + "': " + why);
        return false;
    };
    auto s = std::make_unique<State>();
    s->input.bytes = std::move(bytes);
    auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER));
    if (!buffer) return fail("out of memory");
    s->io = avio_alloc_context(buffer, IO_BUFFER, 0, &s->input, ReadMemory, nullptr, SeekMemory);
    if (!s->io) {
        av_free(buffer);
        return fail("out of memory");
    }
    s->format = avformat_alloc_context();
    if (!s->format) return fail("out of memory");
    s->format->pb = s->io;
    s->format->format_whitelist = av_strdup(FORMATS);
    s->format->protocol_whitelist = av_strdup(PROTOCOLS);
    if (int rc = avformat_open_input(&s->format, name.c_str(), nullptr, nullptr); rc < 0) {
        // A format off the list reads as an invalid argument; say what it is.
        return fail(rc == AVERROR(EINVAL) ? "not a video format that is played" : AvError(rc));
    }
    // A header may state the picture size (a GIF's screen does): refuse a huge one before decoding.
    for (unsigned i = 0; i < s->format->nb_streams; ++i) {
        const AVCodecParameters* par = s->format->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && (par->width > 0 || par->height > 0) && !SizeAllowed(par->width, par->height))
            return fail("a picture of " + SizeText(par->width, par->height) + " is larger than the " + std::to_string(MAX_SIDE) +
                        " a side and " + std::to_string(MAX_PIXELS) + " pixels allowed");
    }
    // Probing decodes a few pictures: they are bounded too.
    std::vector<AVDictionary*> probeOptions(s->format->nb_streams, nullptr);
    for (AVDictionary*& d : probeOptions) av_dict_set_int(&d, "max_pixels", MAX_PIXELS, 0);
    const int probed = avformat_find_stream_info(s->format, probeOptions.empty() ? nullptr : probeOptions.data());
    for (AVDictionary*& d : probeOptions) av_dict_free(&d);
    if (probed < 0) return fail(AvError(probed));
    const AVCodec* decoder = nullptr;
    s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s->stream < 0 || !decoder) return fail("no video stream it can decode");
    AVStream* stream = s->format->streams[s->stream];
    s->codec = avcodec_alloc_context3(decoder);
    if (!s->codec) return fail("out of memory");
    if (int rc = avcodec_parameters_to_context(s->codec, stream->codecpar); rc < 0) return fail(AvError(rc));
    s->codec->max_pixels = MAX_PIXELS;
    if (int rc = avcodec_open2(s->codec, decoder, nullptr); rc < 0) return fail(AvError(rc));
    if (s->codec->width < 1 || s->codec->height < 1) return fail("no picture size");
    if (!SizeAllowed(s->codec->width, s->codec->height))
        return fail("a picture of " + SizeText(s->codec->width, s->codec->height) + " is larger than allowed");
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    s->rgba = av_frame_alloc();
    if (!s->packet || !s->frame || !s->rgba) return fail("out of memory");
    s->timeBase = av_q2d(stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE) s->startPts = stream->start_time;
    AVRational rate = av_guess_frame_rate(s->format, stream, nullptr);
    s->frameDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
    if (stream->duration != AV_NOPTS_VALUE) s->duration = static_cast<double>(stream->duration) * s->timeBase;
    else if (s->format->duration != AV_NOPTS_VALUE) s->duration = static_cast<double>(s->format->duration) / AV_TIME_BASE;
    m_state = std::move(s);
    return true;
}

bool VideoDecoder::Next(VideoFrame& out) {
    if (!m_state) return false;
    State& s = *m_state;
    for (;;) {
        int rc = avcodec_receive_frame(s.codec, s.frame);
        if (rc == 0) break;
        if (rc == AVERROR_EOF) return false;
        if (rc != AVERROR(EAGAIN)) return Fail("decoding failed: " + AvError(rc));
        if (s.flushing) return false;
        // Feed the codec the next packet of our stream, or the end of the file.
        for (;;) {
            rc = av_read_frame(s.format, s.packet);
            if (rc < 0) {
                s.flushing = true;
                avcodec_send_packet(s.codec, nullptr);
                break;
            }
            const bool ours = s.packet->stream_index == s.stream;
            if (ours) rc = avcodec_send_packet(s.codec, s.packet);
            av_packet_unref(s.packet);
            if (!ours) continue;
            if (rc < 0 && rc != AVERROR(EAGAIN)) {
                // A damaged packet may be followed by good ones; a clip of nothing else is undecodable.
                if (++s.refusedInARow >= MAX_REFUSED_PACKETS)
                    return Fail(std::to_string(MAX_REFUSED_PACKETS) + " packets in a row refused: " + AvError(rc));
                if (!s.warnedRefused) Log::Warning("video '" + m_name + "': a packet refused: " + AvError(rc));
                s.warnedRefused = true;
            }
            break;
        }
    }
    s.refusedInARow = 0;
    const int w = s.frame->width, h = s.frame->height;
    const auto format = static_cast<AVPixelFormat>(s.frame->format);
    if (!SizeAllowed(w, h)) {
        av_frame_unref(s.frame);
        return Fail("a picture of " + SizeText(w, h) + " is larger than allowed");
    }
    // The converter follows the picture: size and pixel format may change mid-stream.
    s.scale = sws_getCachedContext(s.scale, w, h, format, w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scale) {
        const char* formatName = av_get_pix_fmt_name(format);
        av_frame_unref(s.frame);
        return Fail(std::string("cannot convert pictures in pixel format ") + (formatName ? formatName : "unknown"));
    }
    // The converter's vector code may write past the end of a row, so it writes into a buffer of
    // FFmpeg's own with padded rows; the rows are then copied out bottom row first.
    if (s.rgba->width != w || s.rgba->height != h) {
        av_frame_unref(s.rgba);
        s.rgba->format = AV_PIX_FMT_RGBA;
        s.rgba->width = w;
        s.rgba->height = h;
        if (av_frame_get_buffer(s.rgba, 0) < 0) {
            av_frame_unref(s.frame);
            return Fail("out of memory for a picture of " + SizeText(w, h));
        }
    }
    const int rows = sws_scale(s.scale, s.frame->data, s.frame->linesize, 0, h, s.rgba->data, s.rgba->linesize);
    out.width = w;
    out.height = h;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    out.rgba.resize(rowBytes * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(h - 1 - y) * rowBytes, s.rgba->data[0] + static_cast<ptrdiff_t>(y) * s.rgba->linesize[0],
                    rowBytes);
    const int64_t pts = s.frame->best_effort_timestamp;
    av_frame_unref(s.frame);
    if (rows != h) return Fail("a picture could not be converted");
    // In doubles: stamps from a file may be anywhere in 64 bits, and their difference overflow.
    out.seconds = pts != AV_NOPTS_VALUE ? (static_cast<double>(pts) - static_cast<double>(s.startPts)) * s.timeBase : static_cast<double>(s.decoded) * s.frameDuration;
    ++s.decoded;
    return true;
}

bool VideoDecoder::Rewind() {
    if (!m_state) return false;
    State& s = *m_state;
    if (int rc = av_seek_frame(s.format, s.stream, s.startPts, AVSEEK_FLAG_BACKWARD); rc < 0) {
        Log::Error("video '" + m_name + "': rewind failed: " + AvError(rc));
        return false;
    }
    avcodec_flush_buffers(s.codec);
    s.flushing = false;
    s.decoded = 0;
    s.refusedInARow = 0;
    return true;
}

}  // namespace engine
