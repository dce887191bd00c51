/*
 * Tests the fixed 440-byte encoding of tInfoHeader. encodeInfoHeader writes each field at a fixed
 * offset, with each text stored as a length byte followed by Windows-1250 characters in a
 * fixed-width slot. decodeInfoHeader reads the bytes back, or gives a refusal code in place of a
 * header. The tests pin the offsets, the cutting of long texts, the refusals for values the
 * program cannot hold, the password slot that is neither written nor read, and the strict form of
 * the display address text.
 */
#include "project/core/InfoHeader.h"
#include "base/core/ByteIO.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// CPU_LED holds non-ASCII letters to exercise the Windows-1250 conversion, and 256 x 128 = 32768
// LEDs is a multiple of 8, as a loadable size needs.
tInfoHeader sampleHeader() {
    tInfoHeader h;
    h.LedX = 256;
    h.LedY = 128;
    h.VersionLed = 213;
    h.LedType = ltRG64;
    h.Empty = "carried";
    h.CPU_LED = QString::fromUtf8("ARM żółw");
    h.HOSTIP = {10, 0, 0, 1};
    h.LEDIP = {192, 168, 1, 100};
    h.Port = 8080;
    h.LEDIPStr = QStringLiteral("192.168.001.100:80");
    h.UserName = QStringLiteral("admin");
    h.MainPath = QStringLiteral("/home/op/pelorit");
    h.Source = 7;
    h.SpotCount = 3;
    h.TabDirCount = 3;
    return h;
}

} // namespace

TEST(InfoHeader, FieldsStandAtTheirOffsets) {
    tInfoHeader h = sampleHeader();
    h.Password = QStringLiteral("secret");
    const QByteArray b = encodeInfoHeader(h);
    ASSERT_EQ(b.size(), 440);
    bytes::ByteReader r(b);
    // Offset 0 holds the format version, 104 for the headers this program writes.
    EXPECT_EQ(r.i32At(0), 104);
    EXPECT_EQ(r.i32At(4), 256);
    EXPECT_EQ(r.i32At(8), 128);
    EXPECT_EQ(r.i32At(12), 213);
    EXPECT_EQ(r.u8At(16), 1);
    EXPECT_EQ(b.mid(17, 8), QByteArray("\x07"
                                       "carried"));
    EXPECT_EQ(b.mid(45, 9), QByteArray("\x08"
                                       "ARM \xBF\xF3\xB3w")); // Windows-1250
    EXPECT_EQ(b.mid(78, 8), QByteArray::fromHex("0a000001c0a80164"));
    EXPECT_EQ(r.i32At(88), 8080);
    EXPECT_EQ(b.mid(92, 19), QByteArray("\x12"
                                        "192.168.001.100:80"));
    EXPECT_EQ(b.mid(115, 6), QByteArray("\x05"
                                        "admin"));
    EXPECT_EQ(r.u8At(148), 0); // the password never reaches the file
    EXPECT_EQ(b.mid(149, 32), QByteArray(32, '\0'));
    // Slot widths follow from the offsets: MainPath's length byte at 181 plus 249 characters ends
    // at 430, just before Source at 431.
    EXPECT_EQ(r.u8At(181), 16);
    EXPECT_EQ(r.u8At(431), 7);
    EXPECT_EQ(r.i32At(432), 3);
    EXPECT_EQ(r.i32At(436), 3);
    // Alignment bytes are written as zeros, so the same header gives the same bytes.
    EXPECT_EQ(b.mid(86, 2), QByteArray(2, '\0'));
    EXPECT_EQ(encodeInfoHeader(h), b);
}

TEST(InfoHeader, RoundTripsAndCutsLongTexts) {
    tInfoHeader h = sampleHeader();
    // decodeInfoHeader fills header on success; otherwise refusal holds the code.
    const auto back = decodeInfoHeader(encodeInfoHeader(h));
    ASSERT_TRUE(back.header);
    EXPECT_EQ(*back.header, h);

    h.CPU_LED = QString(40, QChar('c'));
    h.MainPath = QString(300, QChar('p'));
    const auto cut = decodeInfoHeader(encodeInfoHeader(h));
    ASSERT_TRUE(cut.header);
    // CPU_LED's slot holds 32 characters and MainPath's 249, so 40 and 300 characters are cut to
    // those lengths.
    EXPECT_EQ(cut.header->CPU_LED, QString(32, QChar('c')));
    EXPECT_EQ(cut.header->MainPath, QString(249, QChar('p')));
}

TEST(InfoHeader, RefusesWhatThisProgramCannotHold) {
    struct Case {
        const char* what;
        std::function<void(bytes::ByteWriter&)> damage;
        int refusal;
    };
    // Each case damages one field of a good encoding: 611 marks a version newer than 104, and 610
    // every other refusal. A length byte one past its slot is refused: 28 for the 27-byte slot at
    // 17, 33 for the 32-byte slots, 23 for the address slot and 250 for the folder. 7 x 3 = 21
    // LEDs is not a multiple of 8.
    const Case cases[] = {
        {"newer version", [](auto& w) { w.i32At(0, 105); }, 611},
        {"width 0", [](auto& w) { w.i32At(4, 0); }, 610},
        {"negative height", [](auto& w) { w.i32At(8, -32); }, 610},
        {"huge width", [](auto& w) { w.i32At(4, 1 << 20); }, 610},
        {"LED count not a multiple of 8", [](auto& w) { w.i32At(4, 7), w.i32At(8, 3); }, 610},
        {"colour depth 3", [](auto& w) { w.u8At(16, 3); }, 610},
        {"spot count 257", [](auto& w) { w.i32At(436, 257); }, 610},
        {"spot count -1", [](auto& w) { w.i32At(436, -1); }, 610},
        {"Empty too long", [](auto& w) { w.u8At(17, 28); }, 610},
        {"CPU_LED too long", [](auto& w) { w.u8At(45, 33); }, 610},
        {"address text too long", [](auto& w) { w.u8At(92, 23); }, 610},
        {"user name too long", [](auto& w) { w.u8At(115, 33); }, 610},
        {"password too long", [](auto& w) { w.u8At(148, 33); }, 610},
        {"folder too long", [](auto& w) { w.u8At(181, 250); }, 610},
    };
    for (const Case& c : cases) {
        QByteArray b = encodeInfoHeader(sampleHeader());
        bytes::ByteWriter w(b);
        c.damage(w);
        const auto got = decodeInfoHeader(b);
        EXPECT_FALSE(got.header) << c.what;
        EXPECT_EQ(got.refusal, c.refusal) << c.what;
    }
    // A buffer one byte short of 440 is refused too.
    EXPECT_EQ(decodeInfoHeader(encodeInfoHeader(sampleHeader()).left(439)).refusal, 610);

    // What the program offers, and older versions, are taken.
    QByteArray old = encodeInfoHeader(sampleHeader());
    // Version 100 is older and is still read.
    bytes::ByteWriter(old).i32At(0, 100);
    EXPECT_TRUE(decodeInfoHeader(old).header);
    for (int x : kOfferedWidths)
        for (int y : kOfferedHeights)
            EXPECT_TRUE(isLoadableDisplaySize(x, y)) << x << "x" << y;
}

TEST(InfoHeader, PasswordInAFileIsNotTaken) {
    QByteArray b = encodeInfoHeader(sampleHeader());
    // A text written into the password slot is dropped on decoding.
    bytes::ByteWriter(b).textAt(148, 32, "hunter2");
    const auto got = decodeInfoHeader(b);
    ASSERT_TRUE(got.header);
    EXPECT_TRUE(got.header->Password.isEmpty());
}

TEST(InfoHeader, AddressTextIsParsedStrictly) {
    // An address is four dotted numbers from 0 to 255, leading zeros allowed, with an optional
    // port from 0 to 65535 after a colon. Trailing spaces, newlines, host names and paths all
    // fail.
    const std::pair<const char*, bool> cases[] = {
        {"000.000.000.000:65535", true},
        {"192.168.001.100", true},
        {"10.0.0.7:8080", true},
        {"256.1.1.1", false},
        {"1.2.3", false},
        {"1.2.3.4:65536", false},
        {"1.2.3.4:", false},
        {"1.2.3.4 ", false},
        {"1.2.3.4\n", false},
        {"evil.example:80", false},
        {"1.2.3.4/x?a=", false},
        {"", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(isDisplayAddressText(QString::fromLatin1(text)), ok) << text;

    tInfoHeader h = sampleHeader();
    h.LEDIPStr = QStringLiteral("evil.example/x");
    const auto got = decodeInfoHeader(encodeInfoHeader(h));
    ASSERT_TRUE(got.header);
    // An address text that fails the check does not refuse the header; it is replaced by
    // noDisplayAddressText().
    EXPECT_EQ(got.header->LEDIPStr, noDisplayAddressText());
}
