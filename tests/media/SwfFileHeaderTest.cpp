/*
 * Builds movie headers byte by byte and checks what GetSwfFileHeader reads from them. An 8-byte
 * head holds the signature, the version and a little-endian length. After it come a bit-packed
 * rectangle, the frame rate as fraction then integer, and a 16-bit count; for CWS all of that is
 * deflated with zlib. Each file goes through the MediaTest fixture's folder. The tests check the
 * fields read back, the files refused, the inflater's message, and that openFrameSource opens what
 * the header reader takes and gives text 7 for what it refuses.
 */
#include "media/core/SwfFileHeader.h"

#include "tests/media/MediaTest.h"
#include "tests/support/SwfWriter.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// Bits written most significant first, padded to a byte.
class BitWriter {
public:
    // Goes from bit n - 1 down to bit 0 and appends a zero byte each time bit_ reaches a byte
    // boundary: put(5, 3) on an empty writer gives 0xA0.
    void put(std::uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            if (bit_ % 8 == 0) bytes_.append('\0');
            if ((v >> i) & 1) bytes_[bit_ / 8] = char(bytes_[bit_ / 8] | (0x80 >> (bit_ % 8)));
            ++bit_;
        }
    }
    QByteArray bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    // Bits written across all calls; bit_ / 8 is the byte being filled.
    int bit_ = 0;
};

// The rectangle, frame rate (8.8) and count as they follow the first eight bytes.
QByteArray body(int nbits, std::uint32_t xmax, std::uint32_t ymax, int rate, int fraction, int frames) {
    // Five bits of nbits, then xmin, xmax, ymin and ymax of nbits each: at 13 that is 5 + 52 = 57
    // bits, or 8 bytes, and 12 bytes with the four that follow.
    BitWriter w;
    w.put(std::uint32_t(nbits), 5);
    for (std::uint32_t v : {0u, xmax, 0u, ymax})
        w.put(v, nbits);
    QByteArray b = w.bytes();
    b.append(char(fraction));
    b.append(char(rate));
    b.append(char(frames & 0xff));
    b.append(char(frames >> 8));
    return b;
}

QByteArray head(const char* sig, int version, std::uint32_t length) {
    QByteArray h(sig, 3);
    h.append(char(version));
    for (int i = 0; i < 4; ++i)
        h.append(char((length >> (8 * i)) & 0xff));
    return h;
}

QByteArray deflated(const QByteArray& data) {
    // compressBound gives room for the worst case; compress sets n to the bytes it used, and the
    // output is cut to that.
    uLongf n = compressBound(uLong(data.size()));
    QByteArray out(int(n), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.constData()),
             uLong(data.size()));
    out.truncate(int(n));
    return out;
}

// Padding so the file is longer than 22 bytes whatever the body.
const QByteArray kTags(16, '\0');

} // namespace

using SwfFileHeaderTest = MediaTest;

TEST_F(SwfFileHeaderTest, FifteenBitRectangleMovesTheRateAndCount) {
    // 5 + 4 x 15 = 65 bits: the rate's fraction is byte 9, its integer byte 10, the count
    // bytes 11 and 12.
    const QByteArray b = body(15, 11000, 2400, 25, 128, 0x0102);
    // 65 bits round up to 9 bytes, plus 4.
    ASSERT_EQ(b.size(), 13);
    EXPECT_EQ(std::uint8_t(b[9]), 128);
    TSWFHeader h;
    // 1234 is only what the head claims as the length; it is read back as stored.
    ASSERT_TRUE(GetSwfFileHeader(write("a.swf", head("FWS", 8, 1234) + b + kTags), h));
    EXPECT_EQ(QByteArray(h.Signature.data(), 3), "FWS");
    EXPECT_EQ(h.Version, 8);
    EXPECT_EQ(h.FileLength, 1234u);
    EXPECT_EQ(h.FrameSize, (TSWFRect{0, 11000, 0, 2400}));
    EXPECT_EQ(h.FrameRate, 25);
    EXPECT_EQ(h.FrameRateRemainder, 128);
    EXPECT_EQ(h.FrameCount, 0x0102u);
}

TEST_F(SwfFileHeaderTest, CompressedFromVersionSix) {
    const QByteArray b = body(13, 2560, 640, 12, 0, 300) + kTags;
    TSWFHeader h;
    // The whole body after the 8-byte head is deflated, not just the rectangle.
    ASSERT_TRUE(GetSwfFileHeader(write("c6.swf", head("CWS", 6, 99) + deflated(b)), h));
    EXPECT_EQ(h.FrameSize, (TSWFRect{0, 2560, 0, 640}));
    EXPECT_EQ(h.FrameRate, 12);
    EXPECT_EQ(h.FrameCount, 300u);
}

TEST_F(SwfFileHeaderTest, RefusedFiles) {
    const QByteArray good = body(13, 2560, 640, 12, 0, 300);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"compressed below version 6", head("CWS", 5, 99) + deflated(good + kTags)},
        {"22 bytes", (head("FWS", 8, 22) + good + kTags).left(22)},
        {"other signature", head("ZWS", 13, 99) + good + kTags},
        {"damaged zlib stream", head("CWS", 7, 99) + QByteArray(40, '\x55')},
        // 31-bit fields need 17 + 4 bytes after the first eight; a 23-byte file has 15.
        {"shorter than its rectangle", head("FWS", 8, 23) + QByteArray(1, char(31 << 3)) + QByteArray(14, '\xff')},
        {"compressed body shorter than its rectangle", head("CWS", 6, 99) + deflated(QByteArray(1, char(31 << 3))) +
                                                        QByteArray(20, '\0')},
    };
    for (const Case& c : cases) {
        TSWFHeader h;
        EXPECT_FALSE(GetSwfFileHeader(write("x.swf", c.bytes), h)) << c.what;
    }
    TSWFHeader h;
    // This file is never written.
    EXPECT_FALSE(GetSwfFileHeader(dir.file("missing.swf"), h));
}

TEST_F(SwfFileHeaderTest, ADamagedStreamGivesTheInflatersMessage) {
    TSWFHeader h;
    QString error;
    EXPECT_FALSE(GetSwfFileHeader(write("z.swf", head("CWS", 7, 99) + QByteArray(40, '\x55')), h, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // A ZWS file is refused without filling in the error text.
    EXPECT_FALSE(GetSwfFileHeader(write("f.swf", head("ZWS", 7, 99) + QByteArray(40, '\x55')), h, &error));
    EXPECT_TRUE(error.isEmpty());
}

// A file the header reader takes is opened by the renderer; one it refuses is text 7.
TEST_F(SwfFileHeaderTest, TheEditorsOpenerDrawsWhatTheHeaderTakes) {
    swfw::Movie m(128, 32);
    m.add(swfw::setBackground(Qt::blue)).frame().frame();
    // The 128 x 32 movie is drawn at half size.
    const FrameSourceOptions o = at(64, 16);
    for (const QByteArray& file : {m.fws(), m.cws()}) {
        // The name ends in capitals.
        const FrameSourceResult r = openFrameSource(write("m.SWF", file), o);
        ASSERT_TRUE(r.source) << r.message.toStdString();
        EXPECT_EQ(r.source->frameCount(), 2);
        EXPECT_EQ(r.source->size(), QSize(64, 16));
        // The last display pixel is blue on the second frame.
        EXPECT_EQ(r.source->frame(1).pixel(63, 15) & 0xffffff, 0x0000ffu);
    }
    const FrameSourceResult bad = openFrameSource(write("bad.swf", QByteArray(40, 'x')), o);
    EXPECT_FALSE(bad.source);
    EXPECT_EQ(bad.message, TTranslator::Get(7));
    QByteArray cws5 = m.cws();
    cws5[3] = 5;
    // Compression under version 6 is refused with text 7.
    EXPECT_EQ(openFrameSource(write("v5.swf", cws5), o).message, TTranslator::Get(7));
}
