// A tiny Windows metafile writer for test fixtures, record by record: by default a placeable
// metafile of width x height units at 96 units an inch (so one unit is one pixel at 96 dots
// per inch) whose window is the same box. It draws filled rectangles without outline,
// ellipses with a pen of any width, polygons, and text; the header fields a reader must check can be
// set to anything.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

class WmfWriter {
public:
    WmfWriter(int width, int height) : box_(0, 0, width, height), window_(QRect(0, 0, width, height)) {}

    void fillRect(const QRect& r, const QColor& c) { shapes_.push_back({Shape::Rect, r, c, {}, 0, {}, 0}); }
    // An ellipse in r, outlined by a solid pen `penWidth` units wide; no fill when `fill` is
    // invalid.
    void ellipse(const QRect& r, const QColor& fill, int penWidth, const QColor& pen) {
        shapes_.push_back({Shape::Ellipse, r, fill, pen, penWidth, {}, 0});
    }
    // A filled polygon outlined by a pen of the given style (0 solid, 1 dashed, ...).
    void polygon(const std::vector<QPoint>& points, const QColor& fill, int penStyle, const QColor& pen) {
        Shape s{Shape::Polygon, QRect(), fill, pen, penStyle, {}, 0};
        s.points = points;
        shapes_.push_back(s);
    }
    // Text in Arial `height` units high (its characters `width` wide, 0: as the font has
    // them), its top-left corner at `at`.
    void text(QPoint at, const QByteArray& s, int height, const QColor& c, int width = 0) {
        shapes_.push_back({Shape::Text, QRect(at, QSize(1, 1)), c, {}, width, s, height});
    }

    // The placeable header: its box (logical units) and units per inch; or none.
    void setPlaceable(const QRect& box, int unitsPerInch) {
        box_ = box;
        inch_ = unitsPerInch;
    }
    void setPlain() { placeable_ = false; }
    // The window origin and extent the records set; nullopt: no window records.
    void setWindow(std::optional<QRect> window) { window_ = window; }
    // MaxRecord as the header gives it (words); unset: the largest record written.
    void setMaxRecord(std::uint32_t words) { maxRecord_ = words; }
    // The same shapes `times` times over (a long file from a short description).
    void repeat(int times) { repeat_ = times; }

    QByteArray bytes() const {
        std::vector<std::uint16_t> body;
        std::uint32_t largest = 0;
        const auto record = [&](std::uint16_t function, const std::vector<std::uint16_t>& params) {
            const std::uint32_t words = 3 + std::uint32_t(params.size());
            body.push_back(std::uint16_t(words & 0xFFFF));
            body.push_back(std::uint16_t(words >> 16));
            body.push_back(function);
            body.insert(body.end(), params.begin(), params.end());
            largest = std::max(largest, words);
        };
        const auto u = [](int v) { return std::uint16_t(std::int16_t(v)); };
        const auto colour = [](const QColor& c) {
            const std::uint32_t ref = std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 |
                                      std::uint32_t(c.blue()) << 16;
            return std::vector<std::uint16_t>{std::uint16_t(ref & 0xFFFF), std::uint16_t(ref >> 16)};
        };
        const auto join = [](std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        if (window_) {
            record(0x020B, {u(window_->top()), u(window_->left())});     // SetWindowOrg (y, x)
            record(0x020C, {u(window_->height()), u(window_->width())}); // SetWindowExt (y, x)
        }
        record(0x02FA, {5, 0, 0, 0, 0}); // CreatePenIndirect: PS_NULL -> object 0
        record(0x012D, {0});             // SelectObject 0
        for (int k = 0; k < repeat_; ++k) {
            for (const Shape& s : shapes_) {
                const QRect& r = s.rect;
                switch (s.kind) {
                case Shape::Rect:
                    record(0x02FC, join({0}, join(colour(s.fill), {0}))); // brush -> 1
                    record(0x012D, {1});
                    // Rectangle (bottom, right, top, left); the right and bottom edges are outside.
                    record(0x041B, {u(r.bottom() + 1), u(r.right() + 1), u(r.top()), u(r.left())});
                    record(0x01F0, {1}); // DeleteObject
                    break;
                case Shape::Ellipse:
                    record(0x02FA, join({0, u(s.penWidth), 0}, colour(s.pen))); // solid pen -> 1
                    record(0x02FC,
                           join({u(s.fill.isValid() ? 0 : 1)}, join(colour(s.fill), {0}))); // brush -> 2
                    record(0x012D, {1});
                    record(0x012D, {2});
                    record(0x0418, {u(r.bottom() + 1), u(r.right() + 1), u(r.top()), u(r.left())});
                    record(0x012D, {0});
                    record(0x01F0, {1});
                    record(0x01F0, {2});
                    break;
                case Shape::Polygon: {
                    record(0x02FA, join({u(s.penWidth), 1, 0}, colour(s.pen))); // pen of that style -> 1
                    record(0x02FC, join({0}, join(colour(s.fill), {0})));       // brush -> 2
                    record(0x012D, {1});
                    record(0x012D, {2});
                    std::vector<std::uint16_t> pts = {std::uint16_t(s.points.size())};
                    for (const QPoint& p : s.points) {
                        pts.push_back(u(p.x()));
                        pts.push_back(u(p.y()));
                    }
                    record(0x0324, pts); // Polygon
                    record(0x012D, {0});
                    record(0x01F0, {1});
                    record(0x01F0, {2});
                    break;
                }
                case Shape::Text: {
                    std::vector<std::uint16_t> font = {u(-s.height), u(s.penWidth), 0, 0, 400, 0, 0, 0};
                    QByteArray face("Arial");
                    face.resize(32, '\0');
                    for (int i = 0; i < 32; i += 2)
                        font.push_back(std::uint16_t(std::uint8_t(face[i]) | std::uint8_t(face[i + 1]) << 8));
                    record(0x02FB, font); // CreateFontIndirect -> 1
                    record(0x012D, {1});
                    record(0x0209, colour(s.fill)); // SetTextColor
                    std::vector<std::uint16_t> out = {std::uint16_t(s.text.size())};
                    QByteArray t = s.text;
                    if (t.size() % 2) t.append('\0');
                    for (int i = 0; i < t.size(); i += 2)
                        out.push_back(std::uint16_t(std::uint8_t(t[i]) | std::uint8_t(t[i + 1]) << 8));
                    out.push_back(u(r.top()));
                    out.push_back(u(r.left()));
                    record(0x0521, out); // TextOut
                    record(0x012D, {0});
                    record(0x01F0, {1});
                    break;
                }
                }
            }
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
        if (placeable_) {
            // Placeable header: key, handle, bounds, units per inch, reserved, checksum.
            const std::uint16_t head[10] = {0xCDD7,
                                            0x9AC6,
                                            0,
                                            u(box_.left()),
                                            u(box_.top()),
                                            u(box_.right() + 1),
                                            u(box_.bottom() + 1),
                                            std::uint16_t(inch_),
                                            0,
                                            0};
            std::uint16_t sum = 0;
            for (std::uint16_t w : head) {
                put16(w);
                sum ^= w;
            }
            put16(sum);
        }
        // Header: in memory, nine words, version 3, size in words, objects, largest record.
        const std::uint32_t size = 9 + std::uint32_t(body.size());
        put16(1);
        put16(9);
        put16(0x0300);
        put32(size);
        put16(3);
        put32(maxRecord_.value_or(largest));
        put16(0);
        for (std::uint16_t w : body)
            put16(w);
        return out;
    }

private:
    struct Shape {
        enum Kind { Rect, Ellipse, Polygon, Text } kind;
        QRect rect;
        QColor fill;
        QColor pen;
        int penWidth;
        QByteArray text;
        int height;
        std::vector<QPoint> points = {};
    };
    bool placeable_ = true;
    QRect box_;
    int inch_ = 96;
    std::optional<QRect> window_;
    std::optional<std::uint32_t> maxRecord_;
    int repeat_ = 1;
    std::vector<Shape> shapes_;
};
