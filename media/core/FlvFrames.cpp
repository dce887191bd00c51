/*
 * Reads an FLV video through FFmpeg into StoredFrames at the display's size. openFlvSource opens
 * the file twice: the first pass checks the stream's size and counts video packets up to one past
 * the frame cap, and the second pass decodes. Each decoded frame goes to Placer, which scales it
 * with swscale area averaging into the slot StoredFrames::next hands out and blacks any part left
 * uncovered. commit keeps the frame, and a progress report may cancel the read. The unique_ptr
 * deleters free each FFmpeg object when it leaves scope, including on early returns.
 */
#include "media/core/FlvFrames.h"

#include "media/core/StoredFrames.h"

#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstring>
#include <mutex>

namespace {

struct InputCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ScalerFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;

// The file through the FLV demuxer and the file protocol only; its video stream.
struct Opened {
    Input input;
    int stream = -1;
    const AVCodec* codec = nullptr;
};

Opened openVideo(const QString& path) {
    // The once_flag sets the library log level only once per process, even with calls from several
    // threads.
    static std::once_flag quiet;
    // Damaged input is reported to the operator; FFmpeg's own warnings would only fill stderr.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
    Opened o;
    const AVInputFormat* flv = av_find_input_format("flv");
    if (!flv) return o;
    AVDictionary* opts = nullptr;
    // The whitelist limits the open to the file protocol.
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    // "file:" with an absolute path: a colon in the name cannot name another protocol.
    const QByteArray url = "file:" + QFileInfo(path).absoluteFilePath().toUtf8();
    AVFormatContext* raw = nullptr;
    const int rc = avformat_open_input(&raw, url.constData(), flv, &opts);
    av_dict_free(&opts);
    if (rc < 0) return o;
    o.input.reset(raw);
    // Returning a fresh Opened destroys o, which closes the input already opened.
    if (avformat_find_stream_info(raw, nullptr) < 0) return Opened{};
    // Fills o.codec with the decoder for the chosen video stream.
    o.stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &o.codec, 0);
    if (o.stream < 0 || !o.codec) return Opened{};
    return o;
}

// Video packets, counted up to stop.
std::int64_t countVideoPackets(AVFormatContext* in, int stream, std::int64_t stop) {
    Packet pkt(av_packet_alloc());
    std::int64_t n = 0;
    while (n < stop && av_read_frame(in, pkt.get()) >= 0) {
        // Empty packets carry no picture and are not counted.
        if (pkt->stream_index == stream && pkt->size > 0) ++n;
        av_packet_unref(pkt.get());
    }
    return n;
}

// Prefers the average rate, then r_frame_rate, and falls back to 25 when neither is positive.
double rateOf(const AVStream* s) {
    for (const AVRational r : {s->avg_frame_rate, s->r_frame_rate})
        if (r.num > 0 && r.den > 0) return av_q2d(r);
    return 25.0;
}

// Puts decoded frames on the display.
class Placer {
public:
    explicit Placer(QSize display) : display_(display) {}

    // Frame f into out, RGB888 rows stride bytes apart.
    bool place(const AVFrame* f, std::uint8_t* out, std::ptrdiff_t stride) {
        if (!sizeAccepted(f->width, f->height)) return false;
        const QRect full(QPoint(), display_);
        const QRect placement = flvPlacement(f->width, f->height, display_);
        const QRect at = placement.intersected(full);
        // When the placement does not cover the display, the whole display is cleared first so the
        // uncovered part is black.
        if (at != full)
            for (int y = 0; y < display_.height(); ++y)
                std::memset(out + y * stride, 0, std::size_t(display_.width()) * 3);
        if (at.isEmpty()) return true;
        // The cached context is reused while the sizes and pixel format stay the same. release
        // hands ownership to the call, and reset takes back what it returns.
        scaler_.reset(sws_getCachedContext(scaler_.release(), f->width, f->height, AVPixelFormat(f->format),
                                           placement.width(), placement.height(), AV_PIX_FMT_RGB24, SWS_AREA,
                                           nullptr, nullptr, nullptr));
        if (!scaler_) return false;
        if (placement == full) {
            std::uint8_t* dst[4] = {out, nullptr, nullptr, nullptr};
            const int lines[4] = {int(stride), 0, 0, 0};
            sws_scale(scaler_.get(), f->data, f->linesize, 0, f->height, dst, lines);
            return true;
        }
        // A placement that does not fill the display exactly (rounding): scaled aside, then
        // the visible part copied.
        QImage whole(placement.size(), QImage::Format_RGB888);
        std::uint8_t* dst[4] = {whole.bits(), nullptr, nullptr, nullptr};
        const int lines[4] = {int(whole.bytesPerLine()), 0, 0, 0};
        sws_scale(scaler_.get(), f->data, f->linesize, 0, f->height, dst, lines);
        // The placement starts at the origin, so the visible part is the top-left of the scaled
        // picture.
        for (int y = 0; y < at.height(); ++y)
            std::memcpy(out + y * stride, whole.constScanLine(y), std::size_t(at.width()) * 3);
        return true;
    }

private:
    QSize display_;
    std::unique_ptr<SwsContext, ScalerFree> scaler_;
};

} // namespace

QRect flvPlacement(int width, int height, QSize display) {
    if (width <= 0 || height <= 0 || display.isEmpty()) return QRect();
    // The sizes reduce to width * fx and height * fy, which is the display size. Example: 320x240
    // on 128x32 gives hs = 3, fit = 0.1333, and a 128x32 placement. Floating rounding can still be
    // a pixel off.
    const double fx = double(display.width()) / width;
    const double fy = double(display.height()) / height;
    const double hs = fx >= fy ? fx / fy : 1.0;
    const double vs = fx >= fy ? 1.0 : fy / fx;
    const double fit = std::min(fx, fy);
    return QRect(0, 0, int(std::nearbyint(width * hs * fit)), int(std::nearbyint(height * vs * fit)));
}

FrameSourceResult openFlvSource(const QString& path, const FrameSourceOptions& options) {
    const QSize display = options.display;
    if (display.isEmpty()) return unreadable();
    const int cap = frameCap(options);
    std::int64_t packets = 0;
    {
        Opened o = openVideo(path);
        if (!o.input) return unreadable();
        const AVCodecParameters* par = o.input->streams[o.stream]->codecpar;
        if (!sizeAccepted(par->width, par->height)) return tooLarge(par->width, par->height);
        // A stream smaller than the display in either direction is refused.
        if (par->width < display.width() || par->height < display.height()) return unreadable();
        // Counting to cap + 1 lets checkFrameCount see that the cap is exceeded without reading
        // further.
        packets = countVideoPackets(o.input.get(), o.stream, std::int64_t(cap) + 1);
    }
    // Fewer than two video packets are treated as unreadable.
    if (packets < 2) return unreadable();
    if (auto stop = checkFrameCount(options, packets)) return std::move(*stop);

    // The file is opened again for decoding because counting left the first input at the end of
    // what it read.
    Opened o = openVideo(path);
    if (!o.input) return unreadable();
    AVStream* st = o.input->streams[o.stream];
    Codec dec(avcodec_alloc_context3(o.codec));
    if (!dec || avcodec_parameters_to_context(dec.get(), st->codecpar) < 0) return unreadable();
    // A thread count of 0 lets FFmpeg choose the number of decoding threads.
    dec->thread_count = 0;
    if (avcodec_open2(dec.get(), o.codec, nullptr) < 0) return unreadable();

    // Room is reserved for one frame per counted packet.
    auto frames = std::make_unique<StoredFrames>(display, display, int(packets), rateOf(st));
    Placer placer(display);
    Packet pkt(av_packet_alloc());
    Frame f(av_frame_alloc());
    bool cancelled = false;
    // Frames beyond the packets counted (none in a sound file) find no room and are dropped.
    const auto drain = [&] {
        while (!cancelled && avcodec_receive_frame(dec.get(), f.get()) == 0) {
            std::uint8_t* out = frames->next();
            // next gives null once every slot is taken, and the frame is then dropped.
            const bool placed = out && placer.place(f.get(), out, frames->bytesPerLine());
            av_frame_unref(f.get());
            if (!placed) continue;
            frames->commit();
            // A false return from reportProgress stops both loops.
            cancelled = !reportProgress(options, frames->frameCount(), packets);
        }
    };
    // A read error is the end of what the file holds: a cut-off video keeps the frames before
    // the cut; a damaged packet is skipped as players skip it.
    while (!cancelled && frames->frameCount() < packets && av_read_frame(o.input.get(), pkt.get()) >= 0) {
        if (pkt->stream_index == o.stream) {
            // The send's result is not checked: a packet the decoder refuses yields no frame, and
            // reading goes on.
            avcodec_send_packet(dec.get(), pkt.get());
            drain();
        }
        av_packet_unref(pkt.get());
    }
    if (!cancelled) {
        // A null packet flushes the decoder so frames it still holds come out.
        avcodec_send_packet(dec.get(), nullptr);
        drain();
    }
    // A cancel gives an empty result with no error text.
    if (cancelled) return FrameSourceResult{};
    // Fewer than two decoded frames are treated as unreadable, even when enough packets were
    // counted.
    if (frames->frameCount() < 2) return unreadable();
    return FrameSourceResult{std::move(frames), QString()};
}
