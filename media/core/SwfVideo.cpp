/*
 * Decodes a movie's embedded video stream with FFmpeg, one frame at a time on request. addFrame
 * stores each frame's packet by number and marks whether it stands alone, judged from the codec's
 * picture header. frame(n) walks back to the nearest such packet and feeds packets forward from
 * there through the private Decoder, which owns the FFmpeg context, packet, frames and scaler. The
 * decoder restarts only when the requested frame lies behind its place or beyond a later
 * standalone packet. The last picture is cached by frame number.
 */
#include "media/core/SwfVideo.h"

#include "media/core/SwfBits.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace swf {
namespace {

// Codec ids outside 2 to 6 map to none, which leaves the stream undecodable.
AVCodecID codecIdOf(int codec) {
    switch (codec) {
    case 2: return AV_CODEC_ID_FLV1;
    case 3: return AV_CODEC_ID_FLASHSV;
    case 4: return AV_CODEC_ID_VP6F;
    case 5: return AV_CODEC_ID_VP6A;
    case 6: return AV_CODEC_ID_FLASHSV2;
    default: return AV_CODEC_ID_NONE;
    }
}

// Sorenson H.263: the picture type after the start code, version, reference and size.
bool h263Intra(QByteArrayView d) {
    BitReader r(d);
    // Reads a 17-bit start code that must be 1, then a 5-bit version and an 8-bit reference. Size
    // code 0 carries two 8-bit dimensions (16 bits) and code 1 two 16-bit ones (32 bits); other
    // codes add nothing. Only picture type 0 counts as standing alone.
    if (r.ub(17) != 1) return false;
    r.ub(5);
    r.ub(8);
    const std::uint32_t size = r.ub(3);
    if (size == 0) r.ub(16);
    if (size == 1) r.ub(32);
    return r.ok() && r.ub(2) == 0 && r.ok();
}

// Screen video: a picture stands alone when every block carries data.
bool screenVideoWhole(QByteArrayView d) {
    BitReader r(d);
    // Block sides are stored as (n + 1) * 16; for example, 1 gives 32. A 100 x 40 picture with 32
    // x 32 blocks then has 4 * 2 = 8 blocks.
    const int blockW = (int(r.ub(4)) + 1) * 16;
    const int w = int(r.ub(12));
    const int blockH = (int(r.ub(4)) + 1) * 16;
    const int h = int(r.ub(12));
    if (!r.ok() || w == 0 || h == 0) return false;
    const int blocks = ((w + blockW - 1) / blockW) * ((h + blockH - 1) / blockH);
    for (int i = 0; i < blocks; ++i) {
        const QByteArrayView s = r.bytes(2);
        if (!r.ok()) return false;
        const int n = std::uint8_t(s[0]) << 8 | std::uint8_t(s[1]);
        // A block of size 0 carries no data, so the picture depends on the one before.
        if (n == 0) return false;
        r.skip(std::size_t(n));
    }
    return r.ok();
}

} // namespace

struct VideoStream::Decoder {
    const AVCodec* codec = nullptr;
    AVCodecContext* ctx = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* last = av_frame_alloc();
    SwsContext* sws = nullptr;
    bool haveLast = false;

    ~Decoder() {
        avcodec_free_context(&ctx);
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_frame_free(&last);
        sws_freeContext(sws);
    }

    bool restart(int w, int h) {
        avcodec_free_context(&ctx);
        av_frame_unref(last);
        haveLast = false;
        // The packet and frames are allocated with the Decoder; if any allocation failed, it never
        // opens.
        if (!codec || !packet || !frame || !last) return false;
        ctx = avcodec_alloc_context3(codec);
        if (!ctx) return false;
        ctx->width = w;
        ctx->height = h;
        ctx->thread_count = 1; // a picture for every packet, none held back
        if (avcodec_open2(ctx, codec, nullptr) < 0) {
            avcodec_free_context(&ctx);
            return false;
        }
        return true;
    }

    void feed(QByteArrayView d) {
        // The bytes are copied into a packet the decoder owns. An empty packet feeds nothing, so
        // the previous picture stays.
        if (!ctx || d.isEmpty() || av_new_packet(packet, int(d.size())) < 0) return;
        std::memcpy(packet->data, d.data(), std::size_t(d.size()));
        if (avcodec_send_packet(ctx, packet) == 0)
            while (avcodec_receive_frame(ctx, frame) == 0) {
                // Only the newest decoded picture is kept.
                av_frame_unref(last);
                av_frame_move_ref(last, frame);
                haveLast = true;
            }
        av_packet_unref(packet);
    }

    QImage picture(int w, int h) {
        if (!haveLast || last->width <= 0 || last->height <= 0) return {};
        const int fw = last->width, fh = last->height;
        // Converts to BGRA at the coded size with point sampling. The cached context is reused
        // while the size and format stay the same.
        sws = sws_getCachedContext(sws, fw, fh, AVPixelFormat(last->format), fw, fh, AV_PIX_FMT_BGRA, SWS_POINT,
                                   nullptr, nullptr, nullptr);
        if (!sws) return {};
        QImage img(fw, fh, QImage::Format_ARGB32);
        if (img.isNull()) return {};
        std::uint8_t* dst[4] = {img.bits(), nullptr, nullptr, nullptr};
        int dstStride[4] = {int(img.bytesPerLine()), 0, 0, 0};
        sws_scale(sws, last->data, last->linesize, 0, fh, dst, dstStride);
        // Coded pictures may be larger than the stream's size (VP6 codes whole macroblocks).
        if (fw >= w && fh >= h)
            img = img.copy(0, 0, w, h);
        else
            img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
};

VideoStream::VideoStream(int codec, int width, int height, int declaredFrames)
    : codec_(codec), width_(width), height_(height), dec_(std::make_unique<Decoder>()) {
    const AVCodecID id = codecIdOf(codec);
    if (id != AV_CODEC_ID_NONE) dec_->codec = avcodec_find_decoder(id);
    // The reservation is clamped so a bogus declared count cannot ask for a huge vector.
    packets_.reserve(std::size_t(std::clamp(declaredFrames, 0, 65536)));
}

VideoStream::~VideoStream() = default;

bool VideoStream::decodable() const {
    return dec_->codec != nullptr && width_ > 0 && height_ > 0;
}

void VideoStream::addFrame(int n, QByteArrayView data) {
    // Frame numbers above 65535 are dropped. Growing keeps packets_ and key_ the same length, with
    // new entries empty and not key.
    if (n < 0 || n > 65535) return;
    if (std::size_t(n) >= packets_.size()) {
        packets_.resize(std::size_t(n) + 1);
        key_.resize(std::size_t(n) + 1, 0);
    }
    if (!packets_[std::size_t(n)].isEmpty()) return;
    packets_[std::size_t(n)] = data;
    bool key = false;
    switch (codec_) {
    case 2: key = h263Intra(data); break;
    case 3: key = screenVideoWhole(data); break;
    // VP6 tests the high bit of the first byte, and VP6 with alpha the high bit of the byte at
    // offset 3.
    case 4: key = !data.isEmpty() && !(std::uint8_t(data[0]) & 0x80); break;
    case 5: key = data.size() > 3 && !(std::uint8_t(data[3]) & 0x80); break;
    default: break;
    }
    key_[std::size_t(n)] = key;
}

bool VideoStream::standsAlone(int n) const {
    // Frame 0 always counts as standing alone. Callers pass n within packets_.
    return n == 0 || key_[std::size_t(n)];
}

bool VideoStream::decodeUpTo(int n) {
    // Example: with a standalone packet at 10 and a request for 13, from is 10. If decoded_ is 11,
    // feeding simply continues. If it is 15 or 5, the decoder restarts and feeds 10 to 13.
    int from = n;
    while (from > 0 && !standsAlone(from)) --from;
    if (decoded_ < from || decoded_ > n) {
        if (!dec_->restart(width_, height_)) return false;
        decoded_ = from - 1;
    }
    while (decoded_ < n) dec_->feed(packets_[std::size_t(++decoded_)]);
    return true;
}

QImage VideoStream::frame(int n) {
    // Returns null when there are no packets or the stream is not decodable.
    if (packets_.empty() || !decodable()) return {};
    n = std::clamp(n, 0, int(packets_.size()) - 1);
    // The same frame asked again returns the cached picture without touching the decoder.
    if (n == pictureOf_) return picture_;
    if (!decodeUpTo(n)) return {};
    picture_ = dec_->picture(width_, height_);
    pictureOf_ = n;
    return picture_;
}

} // namespace swf
