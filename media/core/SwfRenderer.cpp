/*
 * Paints one PlayState into a display-sized image. The stage transform fits the movie's frame, in
 * twips, into the display at one uniform scale; drawRange walks each display list in depth order,
 * each instance composing its matrix and colour transform with its parent's. A clipping object has
 * the depths it covers drawn into a separate layer, masked by the clip's filled outline and
 * composited back. Shapes become solid, gradient or per-pixel sampled bitmap fills and strokes
 * drawn in display pixels; text, morphs and video have their own paths. A clock started in render
 * stops the drawing loops once limitMs_ has passed.
 */
#include "media/core/SwfRenderer.h"

#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace swf {
namespace {

// Deeper than any movie the player accepts; only guards the recursion.
constexpr int kDrawNesting = 256;
// The gradient square of the format: -16384 .. 16384 in gradient space.
constexpr double kGradientHalf = 16384;

QColor colorOf(const Rgba& c) {
    return QColor(c.r, c.g, c.b, c.a);
}

QColor colorOf(const Rgba& c, const Cxform& cx) {
    return colorOf(cx.apply(c));
}

// The standard sRGB transfer curve and its inverse, on channels from 0 to 1.
double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double toSrgb(double c) {
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Stops are sorted by ratio (stable, so equal ratios keep their order), as Qt wants ascending
// positions. For linear-RGB gradients seven stops go between each pair: halfway from black to
// white the linear mean 0.5 becomes sRGB 0.735, stored as 188 at position 0.5, where Qt's own
// blend would give 128; alpha stays a straight mix.
QGradientStops stopsOf(const Gradient& g, const Cxform& cx) {
    std::vector<Gradient::Stop> stops = g.stops;
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.ratio < b.ratio; });
    QGradientStops out;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const Rgba c = cx.apply(stops[i].color);
        if (g.linearRgb && i > 0) {
            // Qt blends in sRGB; steps between the stops follow the linear blend.
            const Rgba a = cx.apply(stops[i - 1].color);
            constexpr int kSteps = 8;
            for (int k = 1; k < kSteps; ++k) {
                const double t = double(k) / kSteps;
                const auto mix = [t](int x, int y) {
                    return int(std::lround(255 * toSrgb(toLinear(x / 255.0) * (1 - t) + toLinear(y / 255.0) * t)));
                };
                const double pos = (stops[i - 1].ratio + (stops[i].ratio - stops[i - 1].ratio) * t) / 255.0;
                out.append({pos, QColor(mix(a.r, c.r), mix(a.g, c.g), mix(a.b, c.b),
                                        int(std::lround(a.a + (c.a - a.a) * t)))});
            }
        }
        out.append({std::clamp(stops[i].ratio, 0, 255) / 255.0, colorOf(c)});
    }
    return out;
}

// Gradients are laid out in the format's square, x from -16384 to 16384, and the fill's matrix on
// the brush carries them into shape space; a focal gradient moves its focus along x by focal times
// the half-width, and any other spread pads.
QBrush gradientBrush(const FillStyle& f, const Cxform& cx) {
    QGradient grad;
    if (f.kind == FillStyle::Linear)
        grad = QLinearGradient(-kGradientHalf, 0, kGradientHalf, 0);
    else
        grad = QRadialGradient(QPointF(0, 0), kGradientHalf,
                               QPointF(f.kind == FillStyle::Focal ? f.gradient.focal * kGradientHalf : 0, 0));
    grad.setSpread(f.gradient.spread == Gradient::Reflect  ? QGradient::ReflectSpread
                   : f.gradient.spread == Gradient::Repeat ? QGradient::RepeatSpread
                                                           : QGradient::PadSpread);
    grad.setStops(stopsOf(f.gradient, cx));
    QBrush b(grad);
    b.setTransform(f.matrix);
    return b;
}

QRgb transformPixel(QRgb p, const Cxform& cx) {
    const int a = qAlpha(p);
    // A fully transparent pixel stays so unless the transform adds alpha.
    if (a == 0 && cx.add[3] <= 0) return 0;
    // Pixels are premultiplied; the transform works on straight colours.
    const auto straight = [a](int c) { return a ? std::min(255, c * 255 / a) : 0; };
    const Rgba c = cx.apply({std::uint8_t(straight(qRed(p))), std::uint8_t(straight(qGreen(p))),
                             std::uint8_t(straight(qBlue(p))), std::uint8_t(a)});
    return qPremultiply(qRgba(c.r, c.g, c.b, c.a));
}

QImage transformed(const QImage& img, const Cxform& cx) {
    // An identity transform returns the picture unchanged; otherwise every pixel is converted and
    // transformed.
    if (cx.isIdentity()) return img;
    QImage out = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) line[x] = transformPixel(line[x], cx);
    }
    return out;
}

// Bitmap coordinates to a pixel index: tiled, or held at the edge.
int wrap(int v, int n, bool repeat) {
    // Tiling wraps negatives too: -1 in a width of 4 gives 3; otherwise coordinates clamp to the
    // edge. n must be at least 1.
    if (repeat) {
        v %= n;
        return v < 0 ? v + n : v;
    }
    return std::clamp(v, 0, n - 1);
}

QRgb lerpPixel(QRgb a, QRgb b, double t) {
    const auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)), mix(qAlpha(a), qAlpha(b)));
}

// The geometric mean of the two axis scales: scaling by 2 and 8 gives 4. Used as one number for
// line widths and bitmap minification.
double deviceScale(const QTransform& t) {
    return std::sqrt(std::abs(t.determinant()));
}

} // namespace

QTransform Renderer::stageTransform(const Movie& movie, QSize display, double* scale) {
    const Rect& f = movie.header.frame;
    const double w = std::max(1, f.xmax - f.xmin), h = std::max(1, f.ymax - f.ymin);
    // The smaller ratio fits the whole frame with its aspect kept: 11000 by 8000 twips in a 1100
    // by 1000 display gives k = min(0.1, 0.125) = 0.1. Empty or inverted frames count as 1 twip.
    const double k = std::min(display.width() / w, display.height() / h);
    if (scale) *scale = k;
    return QTransform::fromTranslate(-f.xmin, -f.ymin) * QTransform::fromScale(k, k);
}

Renderer::Renderer(Movie& movie, QSize display) : movie_(movie), display_(display) {
    const Rect& f = movie.header.frame;
    const double w = std::max(1, f.xmax - f.xmin), h = std::max(1, f.ymax - f.ymin);
    stage_ = stageTransform(movie, display, &scale_);
    // The scaled frame, anchored top left and cut to the display: 1100 by 800 in the example
    // above; the rest of the image stays black.
    stageRect_ = QRect(0, 0, std::min(display.width(), int(std::lround(w * scale_))),
                       std::min(display.height(), int(std::lround(h * scale_))));
}

const QPainterPath& Renderer::pathOf(const QPainterPath& moviePath) {
    // Without ownPaths_ the movie's own path is drawn; otherwise each source path gets one copy,
    // cached by its address for the renderer's life.
    if (!ownPaths_) return moviePath;
    auto it = own_.find(&moviePath);
    if (it == own_.end()) {
        // addPath into an empty path copies the elements into data of its own.
        QPainterPath copy;
        copy.addPath(moviePath);
        copy.setFillRule(moviePath.fillRule());
        it = own_.emplace(&moviePath, std::move(copy)).first;
    }
    return it->second;
}

bool Renderer::late() {
    // Sticky within a render: once over, every loop that asks stops; a negative limit never
    // expires.
    if (!overTime_ && limitMs_ >= 0 && clock_.elapsed() > limitMs_) overTime_ = true;
    return overTime_;
}

QImage Renderer::render(const PlayState& s) {
    // The clock and flag restart with each render, so the limit holds per frame drawn.
    overTime_ = false;
    clock_.start();
    QImage img(display_, QImage::Format_RGB32);
    img.fill(Qt::black);
    if (img.isNull()) return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(stageRect_);
    p.fillRect(stageRect_, movie_.background ? colorOf(*movie_.background) : QColor(Qt::black));
    drawRange(p, s.root.children, 0, s.root.children.size(), stage_, Cxform(), 0);
    return img;
}

void Renderer::drawRange(QPainter& p, const std::vector<Instance>& list, std::size_t begin, std::size_t end,
                         const QTransform& world, const Cxform& cx, int nesting) {
    if (nesting > kDrawNesting) return;
    for (std::size_t i = begin; i < end;) {
        if (late()) return;
        const Instance& c = list[i];
        // Objects without a clip depth draw directly; a clip object is not drawn itself but masks
        // the siblings after it whose depth is at most clipDepth. Clip at depth 2 with clipDepth 5
        // and siblings at 3, 4, 5 and 7: 3 to 5 go into the layer and 7 continues the loop.
        if (c.clipDepth <= 0) {
            draw(p, c, world, cx, nesting);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < end && list[j].depth <= c.clipDepth) ++j;
        QImage layer(display_, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter lp(&layer);
            lp.setRenderHint(QPainter::Antialiasing);
            drawRange(lp, list, i + 1, j, world, cx, nesting);
            QImage mask(display_, QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            {
                QPainter mp(&mask);
                mp.setRenderHint(QPainter::Antialiasing);
                drawMask(mp, c, world, nesting);
            }
            // The nested drawing left its own transform on lp, and the mask is already in display
            // pixels. DestinationIn keeps the layer only where the mask has alpha.
            lp.resetTransform();
            lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            lp.drawImage(0, 0, mask);
        }
        p.save();
        p.resetTransform();
        p.drawImage(0, 0, layer);
        p.restore();
        i = j;
    }
}

void Renderer::draw(QPainter& p, const Instance& i, const QTransform& world, const Cxform& cx, int nesting) {
    if (!i.ch) return;
    // The instance's matrix applies before its parent's, as Qt composes left to right.
    const QTransform w = i.matrix * world;
    const Cxform c = cx.after(i.cxform);
    switch (i.ch->kind) {
    case Character::Kind::Shape: {
        const auto& s = static_cast<const ShapeChar&>(*i.ch);
        drawShape(p, s.paths, true, s.geometry.fills, s.geometry.lines, w, c);
        break;
    }
    case Character::Kind::Morph: {
        const auto& m = static_cast<const MorphChar&>(*i.ch);
        // ratio runs 0 to 65535: 32768 draws the morph about halfway. Its paths are built for this
        // drawing and are not movie paths.
        const MorphFrame f = morphAt(m.geometry, i.ratio / 65535.0);
        drawShape(p, buildPaths(m.topology, f.edges, false), false, f.fills, f.lines, w, c);
        break;
    }
    case Character::Kind::Sprite: drawRange(p, i.children, 0, i.children.size(), w, c, nesting + 1); break;
    case Character::Kind::Text: drawText(p, static_cast<const TextChar&>(*i.ch), w, &c); break;
    case Character::Kind::Video: drawVideo(p, i, w, c); break;
    default: break;
    }
}

void Renderer::drawMask(QPainter& p, const Instance& i, const QTransform& world, int nesting) {
    // A mask is coverage only: fills of shapes and morphs, text and a video's full rectangle, all
    // in white; lines, colour transforms and the clip depths of sprite children are ignored.
    if (!i.ch || nesting > kDrawNesting) return;
    const QTransform w = i.matrix * world;
    const auto fills = [&](const ShapePaths& paths, bool moviePaths) {
        p.setTransform(w);
        for (const ShapePaths::Layer& l : paths.layers)
            if (!l.line) p.fillPath(moviePaths ? pathOf(l.path) : l.path, Qt::white);
    };
    switch (i.ch->kind) {
    case Character::Kind::Shape:
        fills(static_cast<const ShapeChar&>(*i.ch).paths, true);
        break;
    case Character::Kind::Morph: {
        const auto& m = static_cast<const MorphChar&>(*i.ch);
        fills(buildPaths(m.topology, morphAt(m.geometry, i.ratio / 65535.0).edges, false), false);
        break;
    }
    case Character::Kind::Sprite:
        for (const Instance& c : i.children) drawMask(p, c, w, nesting + 1);
        break;
    case Character::Kind::Text: drawText(p, static_cast<const TextChar&>(*i.ch), w, nullptr); break;
    case Character::Kind::Video: {
        const auto& v = static_cast<const VideoChar&>(*i.ch);
        p.setTransform(w);
        // Video sizes are in pixels; 20 twips to a pixel gives its rectangle in shape space.
        p.fillRect(QRectF(0, 0, v.stream->width() * 20.0, v.stream->height() * 20.0), Qt::white);
        break;
    }
    default: break;
    }
}

void Renderer::drawShape(QPainter& p, const ShapePaths& paths, bool moviePaths,
                         const std::vector<FillStyle>& fills, const std::vector<LineStyle>& lines,
                         const QTransform& world, const Cxform& cx) {
    // Style indices start at 1; 0 or one past the list draws nothing for that layer. The transform
    // is set for each layer since solid and gradient fills draw in shape coordinates under it.
    for (const ShapePaths::Layer& l : paths.layers) {
        if (late()) return;
        p.setTransform(world);
        // A morph's paths are made for this drawing alone.
        const QPainterPath& path = moviePaths ? pathOf(l.path) : l.path;
        if (!l.line && l.style >= 1 && std::size_t(l.style) <= fills.size())
            fill(p, path, fills[std::size_t(l.style - 1)], world, cx);
        else if (l.line && l.style >= 1 && std::size_t(l.style) <= lines.size())
            stroke(p, path, lines[std::size_t(l.style - 1)], world, cx);
    }
}

void Renderer::fill(QPainter& p, const QPainterPath& path, const FillStyle& f, const QTransform& world,
                    const Cxform& cx) {
    switch (f.kind) {
    case FillStyle::Solid: p.fillPath(path, colorOf(f.color, cx)); break;
    // A bitmap fill gets the path in display pixels, where its texture is sampled.
    case FillStyle::Bitmap: fillBitmap(p, world.map(path), f, world, cx); break;
    default:
        if (!f.gradient.stops.empty()) p.fillPath(path, gradientBrush(f, cx));
        break;
    }
}

void Renderer::stroke(QPainter& p, const QPainterPath& path, const LineStyle& l, const QTransform& world,
                      const Cxform& cx) {
    // Stroked in display pixels: the player keeps a line's width even under uneven scaling,
    // and twips would overrun the widest pen Qt takes.
    double width = l.width * deviceScale(world);
    if (l.noHScale || l.noVScale) width = l.width * scale_;
    // Thinner than a pixel (or 0): the player's hairline.
    width = std::clamp(l.width == 0 ? 1.0 : width, 1.0, 4096.0);
    QPen pen(Qt::SolidLine);
    pen.setCapStyle(l.cap);
    pen.setJoinStyle(l.join);
    pen.setMiterLimit(l.miterLimit);
    pen.setWidthF(width);
    // The path goes to display pixels and is stroked with the transform reset, so the pen's width
    // is in pixels.
    const QPainterPath device = world.map(path);
    if (l.hasFill && l.fill.kind == FillStyle::Bitmap) {
        // A bitmap along the line: the stroke's outline filled like a shape.
        QPainterPath outline = QPainterPathStroker(pen).createStroke(device);
        outline.setFillRule(Qt::WindingFill);
        fillBitmap(p, outline, l.fill, world, cx);
        return;
    }
    if (!l.hasFill) {
        pen.setColor(colorOf(l.color, cx));
    } else if (l.fill.kind == FillStyle::Solid) {
        pen.setColor(colorOf(l.fill.color, cx));
    } else {
        QBrush b = gradientBrush(l.fill, cx);
        // Replaces the brush transform gradientBrush set, since the stroke is drawn in display
        // space.
        b.setTransform(l.fill.matrix * world);
        pen.setBrush(b);
    }
    p.save();
    p.resetTransform();
    p.strokePath(device, pen);
    p.restore();
}

void Renderer::fillBitmap(QPainter& p, const QPainterPath& device, const FillStyle& f, const QTransform& world,
                          const Cxform& cx) {
    const Character* ch = movie_.find(f.bitmapId);
    if (!ch || ch->kind != Character::Kind::Bitmap) return;
    const BitmapChar& bc = static_cast<const BitmapChar&>(*ch);
    bool invertible = false;
    // Maps display pixels back to bitmap pixels; a singular matrix or an empty bitmap draws
    // nothing.
    QTransform toBitmap = (f.matrix * world).inverted(&invertible);
    if (!invertible || bc.image.isNull()) return;
    // Bitmap pixels under one display pixel: from 2 on, a halved picture is sampled.
    int level = 0;
    if (f.smooth)
        for (double under = deviceScale(toBitmap); under >= 2 && level < 16; under /= 2) ++level;
    const QImage& bmp = bc.halved(level);
    if (level > 0)
        toBitmap *= QTransform::fromScale(double(bmp.width()) / bc.image.width(), double(bmp.height()) / bc.image.height());
    // Only the path's bounds inside the display are sampled; nothing is drawn if they miss it.
    const QRect r = device.boundingRect().toAlignedRect() & QRect(QPoint(0, 0), display_);
    if (r.isEmpty()) return;
    QImage tex(r.size(), QImage::Format_ARGB32_Premultiplied);
    if (tex.isNull()) return;
    const int bw = bmp.width(), bh = bmp.height();
    const auto px = [&](int x, int y) {
        return reinterpret_cast<const QRgb*>(bmp.constScanLine(wrap(y, bh, f.repeat)))[wrap(x, bw, f.repeat)];
    };
    // Bitmap coordinates of pixel centres: an origin and a step per column and per row.
    const QPointF o = toBitmap.map(QPointF(r.x() + 0.5, r.y() + 0.5));
    const QPointF ex = toBitmap.map(QPointF(r.x() + 1.5, r.y() + 0.5)) - o;
    const QPointF ey = toBitmap.map(QPointF(r.x() + 0.5, r.y() + 1.5)) - o;
    const bool identity = cx.isIdentity();
    for (int y = 0; y < r.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tex.scanLine(y));
        for (int x = 0; x < r.width(); ++x) {
            // Stepping from the origin matches mapping each centre for an affine transform.
            const QPointF u = o + ex * x + ey * y;
            QRgb v;
            if (f.smooth) {
                // Bilinear: shifting by half a pixel puts bitmap pixel centres on whole
                // coordinates; clamping to ±1e9 keeps the int conversion in range for far-off
                // coordinates.
                const double fx = u.x() - 0.5, fy = u.y() - 0.5;
                const double x0 = std::floor(fx), y0 = std::floor(fy);
                const int ix = int(std::clamp(x0, -1e9, 1e9)), iy = int(std::clamp(y0, -1e9, 1e9));
                const QRgb top = lerpPixel(px(ix, iy), px(ix + 1, iy), fx - x0);
                const QRgb bottom = lerpPixel(px(ix, iy + 1), px(ix + 1, iy + 1), fx - x0);
                v = lerpPixel(top, bottom, fy - y0);
            } else {
                v = px(int(std::clamp(std::floor(u.x()), -1e9, 1e9)), int(std::clamp(std::floor(u.y()), -1e9, 1e9)));
            }
            // The colour transform runs per sampled pixel, on its straight colour.
            line[x] = identity ? v : transformPixel(v, cx);
        }
    }
    p.save();
    p.resetTransform();
    QBrush brush(tex);
    // The texture starts at r's corner, so the brush is moved there; the display-space path is
    // filled with the transform reset.
    brush.setTransform(QTransform::fromTranslate(r.x(), r.y()));
    p.fillPath(device, brush);
    p.restore();
}

void Renderer::drawText(QPainter& p, const TextChar& t, const QTransform& world, const Cxform* cx) {
    // Each glyph is scaled from font units by its height over the font's emUnits, placed at its x
    // and y in text space, then carried by the text's matrix and the world. Glyphs with a missing
    // font or an index outside the font are skipped; without a colour transform, as for masks,
    // glyphs fill white.
    const QTransform tw = t.text.matrix * world;
    for (const TextGlyph& g : t.text.glyphs) {
        if (late()) return;
        const Character* c = movie_.find(g.font);
        if (!c || c->kind != Character::Kind::Font) continue;
        const Font& font = static_cast<const FontChar&>(*c).font;
        if (g.glyph < 0 || std::size_t(g.glyph) >= font.glyphs.size()) continue;
        const double k = g.height / font.emUnits;
        p.setTransform(QTransform(k, 0, 0, k, g.x, g.y) * tw);
        p.fillPath(pathOf(font.glyphs[std::size_t(g.glyph)]), cx ? colorOf(g.color, *cx) : QColor(Qt::white));
    }
}

void Renderer::drawVideo(QPainter& p, const Instance& i, const QTransform& world, const Cxform& cx) {
    const auto& v = static_cast<const VideoChar&>(*i.ch);
    // The frame is chosen by the instance's ratio; a null frame draws nothing, and a non-identity
    // colour transform is applied to a copy.
    const QImage img = v.stream->frame(i.ratio);
    if (img.isNull()) return;
    p.save();
    p.setTransform(world);
    p.setRenderHint(QPainter::SmoothPixmapTransform, v.smoothing);
    p.drawImage(QRectF(0, 0, v.stream->width() * 20.0, v.stream->height() * 20.0), transformed(img, cx));
    p.restore();
}

} // namespace swf
