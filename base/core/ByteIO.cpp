/*
 * Implements the bounds checks behind both classes: every access first asks fits() whether offset
 * and length lie inside the buffer. Sequential calls reuse the offset forms at pos_ and move on
 * only when they succeeded, so the two styles share one set of checks.
 */
#include "base/core/ByteIO.h"

#include <algorithm>

namespace bytes {

namespace {
// Stores the low n bytes of v, least significant first: 0x1234 with n = 2 gives 0x34, then 0x12.
void putLe(char* p, std::uint32_t v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}
} // namespace

void ByteWriter::u8(std::uint8_t v) {
    out_.append(char(v));
}

void ByteWriter::u16(std::uint16_t v) {
    char b[2];
    putLe(b, v, 2);
    out_.append(b, 2);
}

void ByteWriter::u32(std::uint32_t v) {
    char b[4];
    putLe(b, v, 4);
    out_.append(b, 4);
}

void ByteWriter::raw(QByteArrayView data) {
    out_.append(data);
}

// Testing n against size - offset, after offset <= size, avoids the overflow offset + n could hit.
// The writer does not check ok_ here, so a later in-range write still lands while the flag stays
// false.
bool ByteWriter::fits(std::size_t offset, std::size_t n) {
    const std::size_t size = std::size_t(out_.size());
    if (offset > size || n > size - offset) {
        ok_ = false;
        return false;
    }
    return true;
}

void ByteWriter::u8At(std::size_t offset, std::uint8_t v) {
    if (fits(offset, 1)) out_.data()[offset] = char(v);
}

void ByteWriter::u16At(std::size_t offset, std::uint16_t v) {
    if (fits(offset, 2)) putLe(out_.data() + offset, v, 2);
}

void ByteWriter::u32At(std::size_t offset, std::uint32_t v) {
    if (fits(offset, 4)) putLe(out_.data() + offset, v, 4);
}

void ByteWriter::rawAt(std::size_t offset, QByteArrayView data) {
    // An offset past the end fails even when data is empty; the copy is skipped for empty data.
    if (fits(offset, std::size_t(data.size())) && !data.isEmpty())
        std::copy(data.begin(), data.end(), out_.data() + offset);
}

void ByteWriter::textAt(std::size_t offset, std::size_t capacity, QByteArrayView encoded) {
    // A capacity above 255 cannot be held in the length byte and returns without writing or
    // setting the flag; the whole field, length byte included, must already be in out_.
    if (capacity > 255 || !fits(offset, capacity + 1)) return;
    // A longer text is cut: capacity 3 and "abcde" give length byte 3 and "abc".
    const std::size_t n = std::min(capacity, std::size_t(encoded.size()));
    out_.data()[offset] = char(n);
    rawAt(offset + 1, encoded.first(qsizetype(n)));
}

bool ByteReader::fits(std::size_t offset, std::size_t n) {
    const std::size_t size = std::size_t(data_.size());
    // The check on ok_ makes a failure sticky: after one, every later read returns 0 or an empty
    // view.
    if (!ok_ || offset > size || n > size - offset) {
        ok_ = false;
        return false;
    }
    return true;
}

// No bounds check here; every caller calls fits() first.
std::uint32_t ByteReader::le(std::size_t offset, std::size_t n) const {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v |= std::uint32_t(std::uint8_t(data_[qsizetype(offset + i)])) << (8 * i);
    return v;
}

std::uint8_t ByteReader::u8() {
    const std::uint8_t v = u8At(pos_);
    // pos_ advances only on success, so after a failure pos() stays at the failed field.
    if (ok_) pos_ += 1;
    return v;
}

std::uint16_t ByteReader::u16() {
    const std::uint16_t v = u16At(pos_);
    if (ok_) pos_ += 2;
    return v;
}

std::uint32_t ByteReader::u32() {
    const std::uint32_t v = u32At(pos_);
    if (ok_) pos_ += 4;
    return v;
}

QByteArrayView ByteReader::raw(std::size_t n) {
    const QByteArrayView v = rawAt(pos_, n);
    if (ok_) pos_ += n;
    return v;
}

void ByteReader::skip(std::size_t n) {
    if (fits(pos_, n)) pos_ += n;
}

std::uint8_t ByteReader::u8At(std::size_t offset) {
    return fits(offset, 1) ? std::uint8_t(le(offset, 1)) : 0;
}

std::uint16_t ByteReader::u16At(std::size_t offset) {
    return fits(offset, 2) ? std::uint16_t(le(offset, 2)) : 0;
}

std::uint32_t ByteReader::u32At(std::size_t offset) {
    return fits(offset, 4) ? le(offset, 4) : 0;
}

bool ByteReader::boolAt(std::size_t offset) {
    const std::uint8_t v = u8At(offset);
    if (v > 1) ok_ = false;
    // After any earlier failure this returns false, even for a 1 byte.
    return ok_ && v == 1;
}

QByteArrayView ByteReader::rawAt(std::size_t offset, std::size_t n) {
    return fits(offset, n) ? data_.sliced(qsizetype(offset), qsizetype(n)) : QByteArrayView();
}

QByteArray ByteReader::textAt(std::size_t offset, std::size_t capacity) {
    // The full field, capacity + 1 bytes, must be inside the data even when the stored text is
    // shorter.
    if (!fits(offset, capacity + 1)) return {};
    const std::size_t n = u8At(offset);
    // Capacity 10 with a length byte of 12 is a failure, not a cut.
    if (n > capacity) {
        ok_ = false;
        return {};
    }
    return rawAt(offset + 1, n).toByteArray();
}

} // namespace bytes
