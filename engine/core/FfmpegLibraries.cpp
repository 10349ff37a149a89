// The FFmpeg functions the video decoder and the sound-file loader call, opened on first use instead of linked: loading FFmpeg with
// every codec cost each start-up tens of milliseconds, and most runs never play a video. Each
// definition looks its function up once and forwards to it; without the libraries, opening a file
// fails with an error the decoder logs and the clean-ups do nothing.
#include <cerrno>
#include <cstdio>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/core/LazyLibrary.h"

namespace {

// Builds the Linux file name of a shared library with its major version: "avcodec" and 60 give
// "libavcodec.so.60". The major has to be part of the name because FFmpeg raises it when the
// binary interface changes, and a library with another major could lay out its structs differently
// from the headers used here.
std::string Soname(const char* name, int major) { return std::string("lib") + name + ".so." + std::to_string(major); }

// One accessor per FFmpeg library. The object is a function-local static, so it is built on the
// first call, once even if several threads arrive together, and the forwards that name this
// accessor share it.
engine::LazyLibrary& Format() {
    // The major comes from the included header, so the library asked for at run time follows the
    // headers this code is compiled against.
    static engine::LazyLibrary lib(Soname("avformat", LIBAVFORMAT_VERSION_MAJOR));
    return lib;
}
// Among the codec forwards, avcodec_receive_frame falls back to AVERROR_EOF, which reads as a
// finished stream, so a loop that drains frames ends instead of waiting for more. The allocators
// fall back to nullptr, the same result as a failed allocation.
engine::LazyLibrary& Codec() {
    static engine::LazyLibrary lib(Soname("avcodec", LIBAVCODEC_VERSION_MAJOR));
    return lib;
}
// Besides the forwards, av_strerror at the end of the file uses this accessor directly. Without
// the library av_malloc and av_strdup give nullptr, so the matching frees have nothing to release
// and can do nothing.
engine::LazyLibrary& Util() {
    static engine::LazyLibrary lib(Soname("avutil", LIBAVUTIL_VERSION_MAJOR));
    return lib;
}
// The resampler's int functions report failure as a negative number. swr_convert and
// swr_get_out_samples return sample counts on success, so a caller must check the sign before
// using the result as a count.
engine::LazyLibrary& Resample() {
    static engine::LazyLibrary lib(Soname("swresample", LIBSWRESAMPLE_VERSION_MAJOR));
    return lib;
}
// A missing scaler shows up as a null context from sws_getContext or sws_getCachedContext.
// sws_scale normally returns the height of the output slice, so its negative fallback cannot be
// mistaken for rows written.
engine::LazyLibrary& Scale() {
    static engine::LazyLibrary lib(Soname("swscale", LIBSWSCALE_VERSION_MAJOR));
    return lib;
}

}  // namespace

// Each forward names the library accessor, the return type, the function, its parameters, the
// arguments passed on and, unless it returns void, the result to give without the library. The
// parameters and arguments must keep the header's order. The fallback follows the function's own
// way of failing: a negative error code, a null pointer, or end of file for av_read_frame so that
// reading stops. The 0/1 frame rate means unknown and keeps a nonzero denominator; its extra
// parentheses are needed because the preprocessor would otherwise split the braces at the comma
// into two macro arguments.
EMBERBLADE_LAZY_FORWARD(Format, int, avformat_open_input,
                        (AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options),
                        (ps, url, fmt, options), AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD(Format, int, avformat_find_stream_info, (AVFormatContext* ic, AVDictionary** options), (ic, options),
                        AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD(Format, int, av_find_best_stream,
                        (AVFormatContext* ic, enum AVMediaType type, int wanted, int related, const AVCodec** decoder, int flags),
                        (ic, type, wanted, related, decoder, flags), AVERROR_STREAM_NOT_FOUND)
EMBERBLADE_LAZY_FORWARD(Format, AVRational, av_guess_frame_rate, (AVFormatContext* ctx, AVStream* stream, AVFrame* frame),
                        (ctx, stream, frame), (AVRational{0, 1}))
EMBERBLADE_LAZY_FORWARD(Format, int, av_read_frame, (AVFormatContext* s, AVPacket* pkt), (s, pkt), AVERROR_EOF)
EMBERBLADE_LAZY_FORWARD(Format, int, av_seek_frame, (AVFormatContext* s, int stream, int64_t timestamp, int flags),
                        (s, stream, timestamp, flags), AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD_VOID(Format, avformat_close_input, (AVFormatContext** s), (s))
EMBERBLADE_LAZY_FORWARD(Format, AVFormatContext*, avformat_alloc_context, (void), (), nullptr)
EMBERBLADE_LAZY_FORWARD(Format, AVIOContext*, avio_alloc_context,
                        (unsigned char* buffer, int bufferSize, int writeFlag, void* opaque,
                         int (*readPacket)(void* opaque, uint8_t* buf, int bufSize),
                         int (*writePacket)(void* opaque, uint8_t* buf, int bufSize),
                         int64_t (*seek)(void* opaque, int64_t offset, int whence)),
                        (buffer, bufferSize, writeFlag, opaque, readPacket, writePacket, seek), nullptr)
EMBERBLADE_LAZY_FORWARD_VOID(Format, avio_context_free, (AVIOContext * *s), (s))

EMBERBLADE_LAZY_FORWARD(Codec, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec), nullptr)
EMBERBLADE_LAZY_FORWARD(Codec, int, avcodec_parameters_to_context, (AVCodecContext* codec, const AVCodecParameters* par),
                        (codec, par), AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD(Codec, int, avcodec_open2, (AVCodecContext* ctx, const AVCodec* codec, AVDictionary** options),
                        (ctx, codec, options), AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD(Codec, int, avcodec_receive_frame, (AVCodecContext* ctx, AVFrame* frame), (ctx, frame), AVERROR_EOF)
EMBERBLADE_LAZY_FORWARD(Codec, int, avcodec_send_packet, (AVCodecContext* ctx, const AVPacket* pkt), (ctx, pkt),
                        AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD(Codec, AVPacket*, av_packet_alloc, (void), (), nullptr)
EMBERBLADE_LAZY_FORWARD_VOID(Codec, av_packet_unref, (AVPacket * pkt), (pkt))
EMBERBLADE_LAZY_FORWARD_VOID(Codec, av_packet_free, (AVPacket * *pkt), (pkt))
EMBERBLADE_LAZY_FORWARD_VOID(Codec, avcodec_flush_buffers, (AVCodecContext * ctx), (ctx))
EMBERBLADE_LAZY_FORWARD_VOID(Codec, avcodec_free_context, (AVCodecContext * *ctx), (ctx))

EMBERBLADE_LAZY_FORWARD(Util, AVFrame*, av_frame_alloc, (void), (), nullptr)
EMBERBLADE_LAZY_FORWARD_VOID(Util, av_frame_unref, (AVFrame * frame), (frame))
EMBERBLADE_LAZY_FORWARD_VOID(Util, av_frame_free, (AVFrame * *frame), (frame))
EMBERBLADE_LAZY_FORWARD(Util, int, av_frame_get_buffer, (AVFrame * frame, int align), (frame, align), AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD(Util, void*, av_malloc, (size_t size), (size), nullptr)
EMBERBLADE_LAZY_FORWARD_VOID(Util, av_free, (void* ptr), (ptr))
EMBERBLADE_LAZY_FORWARD_VOID(Util, av_freep, (void* ptr), (ptr))
EMBERBLADE_LAZY_FORWARD(Util, char*, av_strdup, (const char* s), (s), nullptr)
EMBERBLADE_LAZY_FORWARD_VOID(Util, av_dict_free, (AVDictionary * *m), (m))
EMBERBLADE_LAZY_FORWARD(Util, int, av_dict_set_int, (AVDictionary * *pm, const char* key, int64_t value, int flags),
                        (pm, key, value, flags), AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD(Util, const char*, av_get_pix_fmt_name, (enum AVPixelFormat format), (format), nullptr)
EMBERBLADE_LAZY_FORWARD(Util, int, av_channel_layout_copy, (AVChannelLayout * dst, const AVChannelLayout* src), (dst, src),
                        AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD_VOID(Util, av_channel_layout_default, (AVChannelLayout * layout, int channels), (layout, channels))
EMBERBLADE_LAZY_FORWARD_VOID(Util, av_channel_layout_uninit, (AVChannelLayout * layout), (layout))

EMBERBLADE_LAZY_FORWARD(Resample, int, swr_alloc_set_opts2,
                        (SwrContext * *ps, AVChannelLayout* outLayout, enum AVSampleFormat outFormat, int outRate,
                         AVChannelLayout* inLayout, enum AVSampleFormat inFormat, int inRate, int logOffset, void* logCtx),
                        (ps, outLayout, outFormat, outRate, inLayout, inFormat, inRate, logOffset, logCtx), AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD(Resample, int, swr_init, (SwrContext * s), (s), AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD(Resample, int, swr_convert, (SwrContext * s, uint8_t** out, int outCount, const uint8_t** in, int inCount),
                        (s, out, outCount, in, inCount), AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD(Resample, int, swr_get_out_samples, (SwrContext * s, int inSamples), (s, inSamples), AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD_VOID(Resample, swr_free, (SwrContext * *s), (s))

EMBERBLADE_LAZY_FORWARD(Scale, SwsContext*, sws_getContext,
                        (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat,
                         int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param),
                        (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param), nullptr)
EMBERBLADE_LAZY_FORWARD(Scale, int, sws_scale,
                        (SwsContext * c, const uint8_t* const src[], const int srcStride[], int y, int h, uint8_t* const dst[],
                         const int dstStride[]),
                        (c, src, srcStride, y, h, dst, dstStride), AVERROR(ENOSYS))
EMBERBLADE_LAZY_FORWARD_VOID(Scale, sws_freeContext, (SwsContext * c), (c))
EMBERBLADE_LAZY_FORWARD(Scale, SwsContext*, sws_getCachedContext,
                        (SwsContext * context, int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
                         enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param),
                        (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param), nullptr)

// The one the error messages go through: without the library it still says what went wrong.
extern "C" int(av_strerror)(int errnum, char* errbuf, size_t size) {
    // The lookup runs on the first call and its result is kept, a null one included, so later
    // calls do not search again. Taking the type from the header's declaration keeps the pointer's
    // signature in step with it.
    static const auto fn = Util().Function<decltype(&::av_strerror)>("av_strerror");
    if (fn) return fn(errnum, errbuf, size);
    // The error number is ignored here, as nothing can translate it. snprintf cuts the text to the
    // buffer and ends it with a zero byte: a size of 10 leaves "the video". With size 0 nothing is
    // written.
    std::snprintf(errbuf, size, "%s", "the video libraries could not be loaded");
    // Zero is FFmpeg's success value, so a caller that checks the result still uses the text in
    // the buffer.
    return 0;
}
