// A tiny Windows metafile writer for test fixtures: a placeable metafile of width x height
// units at 96 units an inch (so one unit is one pixel at 96 dots per inch) holding filled
// rectangles without outline, written record by record.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

class WmfWriter {
public:
    WmfWriter(int width, int height) : width_(width), height_(height) {}

    void fillRect(const QRect& r, const QColor& c) { rects_.push_back({r, c}); }

    QByteArray bytes() const {
        std::vector<std::uint16_t> body;
        std::uint32_t maxRecord = 0;
        const auto record = [&](std::uint16_t function, std::initializer_list<std::uint16_t> params) {
            const std::uint32_t words = 3 + std::uint32_t(params.size());
            body.push_back(std::uint16_t(words & 0xFFFF));
            body.push_back(std::uint16_t(words >> 16));
            body.push_back(function);
            body.insert(body.end(), params);
            maxRecord = std::max(maxRecord, words);
        };
        const auto u = [](int v) { return std::uint16_t(std::int16_t(v)); };
        record(0x020B, {0, 0});                          // SetWindowOrg (y, x)
        record(0x020C, {u(height_), u(width_)});          // SetWindowExt (y, x)
        record(0x02FA, {5, 0, 0, 0, 0});                  // CreatePenIndirect: PS_NULL -> object 0
        record(0x012D, {0});                              // SelectObject 0
        for (const auto& [r, c] : rects_) {
            const std::uint32_t ref = std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 |
                                      std::uint32_t(c.blue()) << 16;
            record(0x02FC, {0, std::uint16_t(ref & 0xFFFF), std::uint16_t(ref >> 16), 0}); // brush -> 1
            record(0x012D, {1});
            // Rectangle (bottom, right, top, left); the right and bottom edges are outside.
            record(0x041B, {u(r.bottom() + 1), u(r.right() + 1), u(r.top()), u(r.left())});
            record(0x01F0, {1}); // DeleteObject
        }
        record(0x0000, {}); // end of file

        QByteArray out;
        const auto put16 = [&](std::uint16_t v) {
            out.append(char(v & 0xFF));
            out.append(char(v >> 8));
        };
        const auto put32 = [&](std::uint32_t v) {
            put16(std::uint16_t(v & 0xFFFF));
            put16(std::uint16_t(v >> 16));
        };
        // Placeable header: key, handle, bounds, units per inch, reserved, checksum.
        const std::uint16_t head[10] = {0xCDD7, 0x9AC6, 0, 0, 0, u(width_), u(height_), 96, 0, 0};
        std::uint16_t sum = 0;
        for (std::uint16_t w : head) {
            put16(w);
            sum ^= w;
        }
        put16(sum);
        // Header: in memory, nine words, version 3, size in words, objects, largest record.
        const std::uint32_t size = 9 + std::uint32_t(body.size());
        put16(1);
        put16(9);
        put16(0x0300);
        put32(size);
        put16(2);
        put32(maxRecord);
        put16(0);
        for (std::uint16_t w : body)
            put16(w);
        return out;
    }

private:
    struct Fill {
        QRect rect;
        QColor colour;
    };
    int width_, height_;
    std::vector<Fill> rects_;
};
