// What the SWF source tests share: writing a fixture to a file, opening it at a display size,
// and checking a pixel as the animation editor reduces it at each colour depth.
#pragma once

#include "frames/core/LedType.h"
#include "media/core/AnimReduce.h"
#include "media/core/SwfSource.h"
#include "tests/support/SwfWriter.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace swftest {

inline QString writeFile(const TempDir& dir, const QByteArray& bytes, const QString& name = QStringLiteral("m.swf")) {
    const QString path = dir.file(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

inline FrameSourceResult open(const QByteArray& bytes, QSize display = QSize(128, 32),
                              const swf::Limits& limits = swf::Limits()) {
    TempDir dir;
    FrameSourceOptions o;
    o.display = display;
    return openSwfSource(writeFile(dir, bytes), o, limits);
}

// Opens a movie that must load; frame n of it.
inline QImage frameOf(const QByteArray& bytes, int n = 0, QSize display = QSize(128, 32)) {
    FrameSourceResult r = open(bytes, display);
    EXPECT_TRUE(r.source) << r.message.toStdString();
    if (!r.source) return {};
    EXPECT_LT(n, r.source->frameCount());
    const QImage img = r.source->frame(n);
    EXPECT_EQ(img.size(), display);
    return img;
}

// The LED levels a display pixel becomes on each depth (the editor's reduction of a picture
// already at the display's size: the channel itself, then the depth's rule).
inline std::array<int, 3> ledLevels(QRgb p, TLedType t) {
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    switch (t) {
    case ltRGB4096: return {r >> 4, g >> 4, b >> 4};
    case ltRG64: return {r >> 5, g >> 5, 0};
    default: {
        const int grey = int(std::nearbyint(0.299 * r + 0.587 * g + 0.114 * b));
        return {grey >> 5, 0, 0};
    }
    }
}

inline constexpr std::array<TLedType, 3> kDepths{ltRGB4096, ltRG64, ltR8};

// The pixel at (x, y) shows `want` on every colour depth, once the frame has gone through
// the editor's own reduction (anim::RGB2PICX) and LED frame writer.
inline ::testing::AssertionResult showsAt(const QImage& img, int x, int y, QColor want) {
    if (img.isNull() || !img.rect().contains(x, y)) return ::testing::AssertionFailure() << "no pixel " << x << "," << y;
    const QRgb got = img.pixel(x, y);
    for (TLedType t : kDepths) {
        QImage reduced(img.size(), QImage::Format_RGB888);
        anim::RGB2PICX(img, reduced, t);
        QByteArray frame(qsizetype(img.width()) * img.height() * 3, '\0');
        anim::writeLedFrame(reduced, t, reinterpret_cast<std::uint8_t*>(frame.data()));
        const qsizetype plane = qsizetype(img.width()) * img.height(), at = qsizetype(y) * img.width() + x;
        const std::array<int, 3> a{std::uint8_t(frame[at]), std::uint8_t(frame[plane + at]),
                                   std::uint8_t(frame[2 * plane + at])};
        const auto b = ledLevels(want.rgb(), t);
        if (a != b)
            return ::testing::AssertionFailure()
                   << "at " << x << "," << y << " depth " << int(t) << ": got #" << std::hex << (got & 0xffffff)
                   << " want #" << (want.rgb() & 0xffffff) << std::dec << " (levels " << a[0] << " " << a[1] << " "
                   << a[2] << " vs " << b[0] << " " << b[1] << " " << b[2] << ")";
    }
    return ::testing::AssertionSuccess();
}

// A movie of the display's size with a black background.
inline swfw::Movie movie(int w = 128, int h = 32) {
    swfw::Movie m(w, h);
    m.add(swfw::setBackground(Qt::black));
    return m;
}

} // namespace swftest
