/*
 * Pulls pictures out of a media file with FFmpeg and converts them to RGBA. Open builds a whole
 * State locally and installs it only once its steps have succeeded, so a non-null m_state is the
 * test the other methods use for an open file. Next alternates between asking the codec for a
 * frame and feeding it packets; Rewind seeks back and resets the codec for another pass. Both work
 * on the read position, drain flag and frame count kept in State.
 */
#include "engine/video/VideoDecoder.h"

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "engine/core/Log.h"

namespace engine {

struct VideoDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scale = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double timeBase = 0.0;
    int64_t startPts = 0;   // the stream's first time stamp: frame times count from it
    double frameDuration = 0.0;
    double duration = 0.0;
    bool flushing = false;  // the file is read out; the codec gives back what it still holds
    int64_t decoded = 0;    // frames handed out since the start, for streams without timestamps

    // FFmpeg's free functions accept handles that are still null, so a State dropped halfway
    // through Open releases just what it had acquired.
    ~State() {
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::IsOpen() const { return m_state != nullptr; }
int VideoDecoder::Width() const { return m_state ? m_state->codec->width : 0; }
int VideoDecoder::Height() const { return m_state ? m_state->codec->height : 0; }
double VideoDecoder::FrameDuration() const { return m_state ? m_state->frameDuration : 0.0; }
double VideoDecoder::Duration() const { return m_state ? m_state->duration : 0.0; }

bool VideoDecoder::Open(const std::filesystem::path& path) {
    // The previous file closes before the new one is tried, so a failed Open leaves the decoder
    // closed rather than on the old video.
    m_state.reset();
    auto s = std::make_unique<State>();
    const std::string name = path.string();
    auto fail = [&](const std::string& why) {
        Log::Error("video '" + name + "': " + why);
        return false;
    };
    if (int rc = avformat_open_input(&s->format, name.c_str(), nullptr, nullptr); rc < 0) return fail(AvError(rc));
    if (int rc = avformat_find_stream_info(s->format, nullptr); rc < 0) return fail(AvError(rc));
    const AVCodec* decoder = nullptr;
    s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s->stream < 0 || !decoder) return fail("no video stream it can decode");
    AVStream* stream = s->format->streams[s->stream];
    s->codec = avcodec_alloc_context3(decoder);
    if (!s->codec) return fail("out of memory");
    if (int rc = avcodec_parameters_to_context(s->codec, stream->codecpar); rc < 0) return fail(AvError(rc));
    if (int rc = avcodec_open2(s->codec, decoder, nullptr); rc < 0) return fail(AvError(rc));
    if (s->codec->width < 1 || s->codec->height < 1) return fail("no picture size");
    // Source and target sizes are equal, so only the pixel format changes.
    s->scale = sws_getContext(s->codec->width, s->codec->height, s->codec->pix_fmt, s->codec->width, s->codec->height,
                              AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    if (!s->scale || !s->packet || !s->frame) return fail("cannot convert its pictures");
    s->timeBase = av_q2d(stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE) s->startPts = stream->start_time;
    AVRational rate = av_guess_frame_rate(s->format, stream, nullptr);
    // The frame duration is the inverted rate: 30000/1001 frames per second gives 1001/30000,
    // about 0.0334 s. An unknown rate counts as 30 per second.
    s->frameDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
    // A stream's duration is in its own ticks, the container's in AV_TIME_BASE units. With a
    // 1/90000 time base, 900000 ticks make 10 s.
    if (stream->duration != AV_NOPTS_VALUE) s->duration = static_cast<double>(stream->duration) * s->timeBase;
    else if (s->format->duration != AV_NOPTS_VALUE) s->duration = static_cast<double>(s->format->duration) / AV_TIME_BASE;
    m_state = std::move(s);
    return true;
}

bool VideoDecoder::Next(std::vector<uint8_t>& rgba, double& seconds) {
    if (!m_state) return false;
    State& s = *m_state;
    // One packet need not yield one frame: the codec may want several before the first picture, so
    // EAGAIN leads to feeding and another try.
    for (;;) {
        int rc = avcodec_receive_frame(s.codec, s.frame);
        if (rc == 0) break;
        if (rc == AVERROR_EOF) return false;
        if (rc != AVERROR(EAGAIN)) {
            Log::Error("video decoding failed: " + AvError(rc));
            return false;
        }
        if (s.flushing) return false;
        // Feed the codec the next packet of our stream, or the end of the file.
        for (;;) {
            rc = av_read_frame(s.format, s.packet);
            if (rc < 0) {
                s.flushing = true;
                // A null packet starts draining, so frames the codec held back for reordering
                // still come out. A read error takes this path too.
                avcodec_send_packet(s.codec, nullptr);
                break;
            }
            const bool ours = s.packet->stream_index == s.stream;
            if (ours) rc = avcodec_send_packet(s.codec, s.packet);
            // Packets of other streams need releasing as well, before the next read reuses the
            // packet.
            av_packet_unref(s.packet);
            if (ours) {
                if (rc < 0 && rc != AVERROR(EAGAIN)) Log::Warning("video packet refused: " + AvError(rc));
                break;
            }
        }
    }
    const int w = s.codec->width, h = s.codec->height;
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Written bottom row first: start at the last row and step backwards.
    uint8_t* planes[4] = {rgba.data() + static_cast<size_t>(h - 1) * static_cast<size_t>(w) * 4, nullptr, nullptr, nullptr};
    // For a 4x3 picture the stride is -16 and writing starts at byte 32, so the rows land at 32,
    // 16 and 0.
    int strides[4] = {-w * 4, 0, 0, 0};
    sws_scale(s.scale, s.frame->data, s.frame->linesize, 0, h, planes, strides);
    const int64_t pts = s.frame->best_effort_timestamp;
    // With a 1/90000 time base and a start of 3000, a stamp of 6000 gives 3000/90000, about 0.033
    // s. Without a stamp, the frame after five others at 0.04 s each starts at 0.2 s.
    seconds = pts != AV_NOPTS_VALUE ? static_cast<double>(pts - s.startPts) * s.timeBase : static_cast<double>(s.decoded) * s.frameDuration;
    ++s.decoded;
    av_frame_unref(s.frame);
    return true;
}

bool VideoDecoder::Rewind() {
    if (!m_state) return false;
    State& s = *m_state;
    // Seeking backward lands on a key frame at or before the start, where decoding can begin.
    if (int rc = av_seek_frame(s.format, s.stream, s.startPts, AVSEEK_FLAG_BACKWARD); rc < 0) {
        Log::Error("video rewind failed: " + AvError(rc));
        return false;
    }
    // Drops frames left from the old position and ends draining; without it a codec that had
    // reached its end would keep reporting EOF.
    avcodec_flush_buffers(s.codec);
    s.flushing = false;
    s.decoded = 0;
    return true;
}

}  // namespace engine
