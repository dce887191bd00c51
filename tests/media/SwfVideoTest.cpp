// Embedded video: packets written by FFmpeg's own encoders (Sorenson H.263, screen video) into
// a movie, shown by the placement's ratio, in any order of asking.
#include "tests/media/SwfTestSupport.h"

#include "base/core/TextTable.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

using namespace swftest;

namespace {

// Video frames are 32 x 16 pixels; videoMovie scales them by 4 across and 2 down so they cover 128
// x 32.
constexpr int kW = 32, kH = 16;

// One packet per frame of plain colours; empty when this FFmpeg has no such encoder.
std::vector<QByteArray> encode(AVCodecID id, const std::vector<QColor>& colours, int gop) {
    std::vector<QByteArray> packets;
    const AVCodec* codec = avcodec_find_encoder(id);
    // With no encoder for this codec the empty result makes each caller skip its test.
    if (!codec) return packets;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = kW;
    ctx->height = kH;
    ctx->time_base = {1, 25};
    ctx->framerate = {25, 1};
    // The gop size sets how often a key frame is written, so the packets between key frames depend
    // on earlier ones, and asking for frames out of order has to respect that.
    ctx->gop_size = gop;
    // Without B-frames each sent frame yields its packet in order, one per frame, which the tests
    // check with packets.size() == colours.size().
    ctx->max_b_frames = 0;
    // The Sorenson H.263 encoder takes YUV 4:2:0 and the screen video encoder takes BGR24.
    ctx->pix_fmt = id == AV_CODEC_ID_FLV1 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGR24;
    // A fixed, low quantiser keeps H.263's colours within the 12 levels its tests allow.
    ctx->qmin = ctx->qmax = 2;
    ctx->bit_rate = 4'000'000;
    EXPECT_EQ(avcodec_open2(ctx, codec, nullptr), 0);
    AVFrame* f = av_frame_alloc();
    f->format = ctx->pix_fmt;
    f->width = kW;
    f->height = kH;
    av_frame_get_buffer(f, 0);
    // Sizes match, so this only changes format. A QImage in ARGB32 is laid out as BGRA bytes on
    // little-endian machines.
    SwsContext* sws = sws_getContext(kW, kH, AV_PIX_FMT_BGRA, kW, kH, ctx->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    AVPacket* p = av_packet_alloc();
    // Takes every packet the encoder has ready; it runs after each frame and again after the
    // flush.
    const auto drain = [&] {
        while (avcodec_receive_packet(ctx, p) == 0) {
            packets.emplace_back(reinterpret_cast<const char*>(p->data), p->size);
            av_packet_unref(p);
        }
    };
    int pts = 0;
    for (const QColor& c : colours) {
        QImage img(kW, kH, QImage::Format_ARGB32);
        img.fill(c);
        const std::uint8_t* src[4] = {img.constBits(), nullptr, nullptr, nullptr};
        const int srcStride[4] = {int(img.bytesPerLine()), 0, 0, 0};
        // The encoder may still hold the previous frame's buffer, so it is made writable before
        // being overwritten.
        av_frame_make_writable(f);
        sws_scale(sws, src, srcStride, 0, kH, f->data, f->linesize);
        f->pts = pts++;
        avcodec_send_frame(ctx, f);
        drain();
    }
    // A null frame flushes the encoder so that buffered packets come out too.
    avcodec_send_frame(ctx, nullptr);
    drain();
    av_packet_free(&p);
    sws_freeContext(sws);
    av_frame_free(&f);
    avcodec_free_context(&ctx);
    return packets;
}

// The video over the whole display, frame k showing video frame k (or `shown[k]`).
QByteArray videoMovie(int codec, const std::vector<QByteArray>& packets, const std::vector<int>& shown = {}) {
    swfw::Movie m = movie();
    m.add(swfw::defineVideoStream(1, int(packets.size()), kW, kH, codec));
    for (std::size_t k = 0; k < packets.size(); ++k) {
        m.add(swfw::videoFrame(1, int(k), packets[k]));
        swfw::Place p;
        p.depth = 1;
        // The ratio picks the video frame. For example, shown = {0, 0, 5} makes movie frames 0 and
        // 1 show video frame 0 and frame 2 show video frame 5.
        p.ratio = shown.empty() ? int(k) : shown[k];
        // Only the first frame places the stream with its matrix (4 = 128 / 32, 2 = 32 / 16);
        // later frames move the same depth and change only the ratio.
        if (k == 0) {
            p.character = 1;
            p.matrix = QTransform::fromScale(128.0 / kW, 32.0 / kH);
        } else {
            p.move = true;
        }
        m.add(swfw::placeObject2(p)).frame();
    }
    return m.fws();
}

::testing::AssertionResult near(QRgb got, QColor want, int tolerance) {
    // Takes the largest per-channel difference and ignores alpha.
    const int d = std::max({std::abs(qRed(got) - want.red()), std::abs(qGreen(got) - want.green()),
                            std::abs(qBlue(got) - want.blue())});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got #" << std::hex << (got & 0xffffff) << " want #" << (want.rgb() & 0xffffff);
}

// The ten colours use only 40 and 200 per channel, so each differs from its neighbour by 160 in
// some channel, far past either tolerance.
const std::vector<QColor> kColours = {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200),
                                      QColor(200, 200, 40), QColor(40, 200, 200), QColor(200, 40, 200),
                                      QColor(200, 200, 200), QColor(40, 40, 40), QColor(200, 40, 40),
                                      QColor(40, 200, 40)};

struct Codec {
    AVCodecID encoder;
    int swfCodec;
    // The largest per-channel difference allowed from the colour the frame was filled with.
    int tolerance; // H.263 is lossy, screen video is not
};

class SwfVideo : public ::testing::TestWithParam<Codec> {};

TEST_P(SwfVideo, FramesShowInAnyOrder) {
    const Codec c = GetParam();
    const std::vector<QByteArray> packets = encode(c.encoder, kColours, 4);
    if (packets.empty()) GTEST_SKIP() << "no encoder";
    ASSERT_EQ(packets.size(), kColours.size());
    FrameSourceResult r = open(videoMovie(c.swfCodec, packets));
    ASSERT_TRUE(r.source);
    EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
    ASSERT_EQ(r.source->frameCount(), int(kColours.size()));
    // Runs through every frame in turn, then jumps backwards, forwards and repeats frames.
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 7, 2, 9, 0, 5, 5, 1}) {
        SCOPED_TRACE(k);
        const QImage img = r.source->frame(k);
        // These pixels lie near opposite corners of the scaled video, so both ends of the scaling
        // are covered.
        EXPECT_TRUE(near(img.pixel(10, 10), kColours[std::size_t(k)], c.tolerance));
        EXPECT_TRUE(near(img.pixel(120, 30), kColours[std::size_t(k)], c.tolerance));
        // Only the lossless codec is held to an exact colour.
        if (c.tolerance == 0) {
            EXPECT_TRUE(showsAt(img, 64, 16, kColours[std::size_t(k)]));
        }
    }
}

// The ratio picks the video frame, so a movie may hold a frame or run backwards.
TEST_P(SwfVideo, TheRatioPicksTheVideoFrame) {
    const Codec c = GetParam();
    const std::vector<QByteArray> packets = encode(c.encoder, kColours, 3);
    if (packets.empty()) GTEST_SKIP() << "no encoder";
    // Holds frame 0, jumps ahead, runs 9, 8, 7 backwards and holds frame 1.
    const std::vector<int> shown = {0, 0, 5, 9, 8, 7, 1, 1, 4, 6};
    FrameSourceResult r = open(videoMovie(c.swfCodec, packets, shown));
    ASSERT_TRUE(r.source);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(near(r.source->frame(int(k)).pixel(64, 16), kColours[std::size_t(shown[k])], c.tolerance));
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, SwfVideo,
                         ::testing::Values(Codec{AV_CODEC_ID_FLV1, 2, 12}, Codec{AV_CODEC_ID_FLASHSV, 3, 0}),
                         [](const auto& info) { return info.param.swfCodec == 2 ? "H263" : "ScreenVideo"; });

TEST(SwfVideoStream, AnUnknownCodecIsMentionedAndTheRestDrawn) {
    // This test has no fixture, so it sets the language itself before comparing the message text.
    TTranslator::InitializeLanguage(Polski);
    swfw::Movie m = movie();
    // Codec number 9 is neither of the two tested here; its single packet is arbitrary bytes.
    m.add(swfw::defineVideoStream(1, 1, kW, kH, 9)).add(swfw::videoFrame(1, 0, QByteArray(20, 'x')));
    m.add(swfw::rectShape(2, QRect(0, 0, 8, 8), swfw::solid(Qt::red)));
    m.add(swfw::place(1, 1)).add(swfw::place(2, 2)).frame();
    FrameSourceResult r = open(m.fws());
    ASSERT_TRUE(r.source);
    EXPECT_EQ(r.message, TTranslator::Get(1373));
    EXPECT_TRUE(showsAt(r.source->frame(0), 4, 4, Qt::red));
    // The unknown stream at depth 1 draws nothing, so only the red square at depth 2 appears.
    EXPECT_TRUE(showsAt(r.source->frame(0), 40, 4, Qt::black));
}

// Garbage where a picture should be decodes to nothing and harms nothing.
TEST(SwfVideoStream, UndecodablePacketsDrawNothing) {
    // Three 64-byte packets of one repeated byte, given to codec 2 (H.263).
    std::vector<QByteArray> junk(3, QByteArray(64, char(0x5a)));
    FrameSourceResult r = open(videoMovie(2, junk));
    ASSERT_TRUE(r.source);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(showsAt(r.source->frame(k), 64, 16, Qt::black));
}

} // namespace
