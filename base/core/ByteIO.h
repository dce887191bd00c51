// Little-endian bytes in and out, every access bounds-checked.
//
// Binary formats (the project file, its ZIP container) are written and read field by field
// through these two classes, never by copying a C++ struct. Both work either in sequence
// (append / read on) or at explicit offsets inside a record. An access that would leave the
// buffer writes or reads nothing and sets a sticky failure flag, so a reader can parse a
// whole record and test ok() once; values read after a failure are 0.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace bytes {

// A field of a fixed-size record: where it starts and how many bytes it takes.
struct Field {
    std::size_t offset;
    std::size_t size;
};

// True when the fields are in ascending order, do not overlap and end within recordSize.
constexpr bool fieldsFit(std::initializer_list<Field> fields, std::size_t recordSize) {
    std::size_t end = 0;
    for (const Field& f : fields) {
        if (f.offset < end || f.size == 0) return false;
        end = f.offset + f.size;
    }
    return end <= recordSize;
}

// A text field of n characters: a length byte and n bytes.
constexpr std::size_t textFieldSize(std::size_t characters) {
    return characters + 1;
}

class ByteWriter {
public:
    // Appends to out; the ...At forms write inside what out already holds.
    explicit ByteWriter(QByteArray& out) : out_(out) {}

    void u8(std::uint8_t v);
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(std::uint32_t(v)); }
    void raw(QByteArrayView data);

    void u8At(std::size_t offset, std::uint8_t v);
    void boolAt(std::size_t offset, bool v) { u8At(offset, v ? 1 : 0); }
    void u16At(std::size_t offset, std::uint16_t v);
    void u32At(std::size_t offset, std::uint32_t v);
    void i32At(std::size_t offset, std::int32_t v) { u32At(offset, std::uint32_t(v)); }
    void rawAt(std::size_t offset, QByteArrayView data);
    // A length byte and the text, cut to capacity bytes; the field's tail is left as it is.
    void textAt(std::size_t offset, std::size_t capacity, QByteArrayView encoded);

    bool ok() const { return ok_; }

private:
    bool fits(std::size_t offset, std::size_t n);

    QByteArray& out_;
    bool ok_ = true;
};

class ByteReader {
public:
    explicit ByteReader(QByteArrayView data) : data_(data) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32() { return std::int32_t(u32()); }
    QByteArrayView raw(std::size_t n); // empty after a failure
    void skip(std::size_t n);

    std::uint8_t u8At(std::size_t offset);
    std::uint16_t u16At(std::size_t offset);
    std::uint32_t u32At(std::size_t offset);
    std::int32_t i32At(std::size_t offset) { return std::int32_t(u32At(offset)); }
    // A Boolean byte; anything but 0 or 1 is a failure.
    bool boolAt(std::size_t offset);
    QByteArrayView rawAt(std::size_t offset, std::size_t n);
    // The text of a length-byte field; a length above capacity is a failure.
    QByteArray textAt(std::size_t offset, std::size_t capacity);

    std::size_t pos() const { return pos_; }
    std::size_t left() const { return std::size_t(data_.size()) - pos_; }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

private:
    bool fits(std::size_t offset, std::size_t n);
    std::uint32_t le(std::size_t offset, std::size_t n) const;

    QByteArrayView data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace bytes
