// FLV fixtures made with FFmpeg's own encoder: Sorenson H.263 (flv1) in an FLV container.
// Each frame is drawn by a callback into an RGB888 picture of the video's size.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QFile>
#include <QImage>
#include <QString>

#include <functional>

namespace fixture {

// frames frames of width x height at fps; quality 2 (fine) to 31 (coarse). False on failure.
inline bool writeFlv(const QString& path, int width, int height, int frames, int fps,
                     const std::function<void(int frame, QImage& picture)>& draw, int quality = 2) {
    // Writes an FLV file in steps: make the flv muxer, the flv1 encoder and its stream, open the
    // file and write the header, then for each frame draw into a black RGB picture, convert it to
    // YUV 4:2:0 and send it to the encoder. One flag, ok, carries each step's result, so once a
    // step fails the later ones are skipped, while the cleanup at the end still frees whatever was
    // allocated. The drain lambda writes every packet the encoder has ready, after each frame and
    // after the final flush.
    AVFormatContext* oc = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&oc, nullptr, "flv", name.constData()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLV1);
    AVStream* st = codec ? avformat_new_stream(oc, nullptr) : nullptr;
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame* yuv = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    SwsContext* sws = nullptr;
    bool ok = st && c && yuv && pkt;
    if (ok) {
        c->width = width;
        c->height = height;
        // With pts set to the frame number, frame i plays at i/fps seconds: at 25 fps, frame 50
        // plays at 2 s.
        c->time_base = AVRational{1, fps};
        c->framerate = AVRational{fps, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = 12;
        // The qscale flag makes the encoder use global_quality, which is in lambda units, so a
        // quality of 2 becomes 2 * FF_QP2LAMBDA.
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * quality;
        if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(c, codec, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, c) >= 0;
    }
    if (ok) {
        // Writing the header may replace the stream's time base, which is why drain rescales each
        // packet from the codec's time base to the stream's.
        st->time_base = c->time_base;
        ok = avio_open(&oc->pb, name.constData(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(oc, nullptr) >= 0;
    }
    if (ok) {
        yuv->format = AV_PIX_FMT_YUV420P;
        yuv->width = width;
        yuv->height = height;
        ok = av_frame_get_buffer(yuv, 0) >= 0;
        sws = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, SWS_POINT,
                             nullptr, nullptr, nullptr);
        ok = ok && sws;
    }
    const auto drain = [&] {
        while (avcodec_receive_packet(c, pkt) == 0) {
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(oc, pkt) < 0) ok = false;
        }
    };
    QImage picture(width, height, QImage::Format_RGB888);
    for (int i = 0; ok && i < frames; ++i) {
        // Each frame starts black, so draw never sees the previous frame.
        picture.fill(Qt::black);
        draw(i, picture);
        ok = av_frame_make_writable(yuv) >= 0;
        const std::uint8_t* src[4] = {picture.constBits(), nullptr, nullptr, nullptr};
        // Row stride matters: QImage pads rows to 4 bytes, so a 3-pixel RGB888 row uses 12 bytes,
        // not 9.
        const int lines[4] = {int(picture.bytesPerLine()), 0, 0, 0};
        sws_scale(sws, src, lines, 0, height, yuv->data, yuv->linesize);
        yuv->pts = i;
        ok = ok && avcodec_send_frame(c, yuv) >= 0;
        drain();
    }
    if (ok) {
        // A null frame flushes the encoder, and drain then writes the packets it still held.
        avcodec_send_frame(c, nullptr);
        drain();
        ok = av_write_trailer(oc) >= 0;
    }
    if (oc && oc->pb) avio_closep(&oc->pb);
    sws_freeContext(sws);
    av_packet_free(&pkt);
    av_frame_free(&yuv);
    avcodec_free_context(&c);
    avformat_free_context(oc);
    return ok;
}

} // namespace fixture
