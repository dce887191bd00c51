/*
 * Tests ByteWriter and ByteReader over a QByteArray. Values go in little-endian, either in
 * sequence or at offsets. A write that would fall outside the record changes no byte and turns
 * ok() false. Text fields carry a length byte, a failed reader stays failed, and bytes::fieldsFit
 * checks a field list against a record size.
 */
#include "base/core/ByteIO.h"

#include <gtest/gtest.h>

using bytes::ByteReader;
using bytes::ByteWriter;

TEST(ByteIO, WritesLittleEndianInSequenceAndAtOffsets) {
    QByteArray out;
    ByteWriter w(out);
    w.u8(0x01);
    w.u16(0x0302);
    w.u32(0x07060504);
    w.i32(-2);
    EXPECT_EQ(out, QByteArray::fromHex("01"
                                       "0203"
                                       "04050607"
                                       "feffffff"));

    QByteArray rec(8, '\0');
    ByteWriter r(rec);
    // i32At(4) fills bytes 4 to 7, u16At(1) puts 0xEF 0xBE at 1 and 2, and boolAt(0) writes 0x01;
    // byte 3 is never written and stays zero.
    r.i32At(4, 0x11223344);
    r.u16At(1, 0xBEEF);
    r.boolAt(0, true);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(rec, QByteArray::fromHex("01efbe00"
                                       "44332211"));
}

TEST(ByteIO, WriteOutsideTheRecordChangesNothingAndIsReported) {
    QByteArray rec(6, 'x');
    ByteWriter w(rec);
    // Offset 3 plus four bytes ends at 7, past the 6-byte record, so nothing of the value is
    // written.
    w.i32At(3, 1);                             // one byte short
    w.rawAt(std::size_t(-1), QByteArray("a")); // offset overflow
    // A text field takes one length byte plus its width, so 2 + 1 + 4 = 7 bytes, one past the end.
    w.textAt(2, 4, "abc");                     // the field needs 5 bytes
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(rec, QByteArray("xxxxxx"));
}

TEST(ByteIO, TextFieldsCarryTheirLengthAndAreCutToTheField) {
    QByteArray rec(6, '\0');
    ByteWriter w(rec);
    // The length byte holds the field width 5, and only "abcde" of the eight characters is stored.
    w.textAt(0, 5, "abcdefgh");
    EXPECT_EQ(rec, QByteArray("\x05"
                              "abcde",
                              6));

    ByteReader r(rec);
    EXPECT_EQ(r.textAt(0, 5), QByteArray("abcde"));
    EXPECT_TRUE(r.ok());
    // The same bytes read as a field of four characters: the length does not fit.
    ByteReader shorter(rec);
    // The stored length 5 is larger than the 4-character field, so the read gives nothing and
    // fails.
    EXPECT_TRUE(shorter.textAt(0, 4).isEmpty());
    EXPECT_FALSE(shorter.ok());
}

TEST(ByteIO, ReaderStopsAtTheEndAndStaysFailed) {
    const QByteArray data = QByteArray::fromHex("0102030405");
    ByteReader r(data);
    EXPECT_EQ(r.u32(), 0x04030201u);
    // u16 needs two bytes but only one is left; the read fails and the position stays at 4.
    EXPECT_EQ(r.u16(), 0u); // only one byte left
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0u); // sticky: even a byte that is there reads 0
    EXPECT_EQ(r.pos(), 4u);

    ByteReader at(data);
    // i32At reads at an offset without moving a position: bytes 02 03 04 05 give 0x05040302.
    EXPECT_EQ(at.i32At(1), 0x05040302);
    // Offset 2 plus four bytes would end at 6, past the 5 bytes, so rawAt returns nothing.
    EXPECT_TRUE(at.rawAt(2, 4).isEmpty());
    EXPECT_FALSE(at.ok());
}

TEST(ByteIO, BooleansAreZeroOrOne) {
    const QByteArray data = QByteArray::fromHex("000102");
    ByteReader r(data);
    EXPECT_FALSE(r.boolAt(0));
    EXPECT_TRUE(r.boolAt(1));
    EXPECT_TRUE(r.ok());
    // A byte of 2 is neither false nor true, so the read counts as a failure.
    r.boolAt(2);
    EXPECT_FALSE(r.ok());
}

TEST(ByteIO, FieldListsAreCheckedForOrderOverlapAndSize) {
    // Fields may touch (0..4 and 4..6) or leave a gap (6..8), and the last may end exactly at the
    // record size.
    EXPECT_TRUE(bytes::fieldsFit({{0, 4}, {4, 2}, {8, 4}}, 12));
    EXPECT_FALSE(bytes::fieldsFit({{0, 4}, {3, 2}}, 12)); // overlap
    EXPECT_FALSE(bytes::fieldsFit({{4, 4}, {0, 2}}, 12)); // out of order
    EXPECT_FALSE(bytes::fieldsFit({{0, 4}, {8, 8}}, 12)); // past the end
}
