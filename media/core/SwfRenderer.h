// Draws a SWF movie's display list with QPainter on a picture of the display's size.
//
// The stage is scaled to fit the display whole ("show all"), kept in proportion and put at
// the top left; it is filled with the movie's background colour and whatever lies outside it
// stays black, as the converter's transparent-black background left it. Masks (objects placed
// with a clip depth) draw the objects they cover into a layer of their own, cut by the mask's
// fills. Bitmap fills are sampled per display pixel, so a clipped fill repeats its edge pixels
// beyond the bitmap and a repeated one tiles, both without building a larger picture.
#pragma once

#include "media/core/SwfMovie.h"
#include "media/core/SwfPlayer.h"

#include <QImage>
#include <QPainter>
#include <QSize>

namespace swf {

class Renderer {
public:
    Renderer(Movie& movie, QSize display);

    // The frame of state s as RGB32 at the display's size.
    QImage render(const PlayState& s);

private:
    void drawRange(QPainter& p, const std::vector<Instance>& list, std::size_t begin, std::size_t end,
                   const QTransform& world, const Cxform& cx, int nesting);
    void draw(QPainter& p, const Instance& i, const QTransform& world, const Cxform& cx, int nesting);
    void drawMask(QPainter& p, const Instance& i, const QTransform& world, int nesting);
    void drawShape(QPainter& p, const ShapePaths& paths, const std::vector<FillStyle>& fills,
                   const std::vector<LineStyle>& lines, const QTransform& world, const Cxform& cx);
    void drawText(QPainter& p, const TextChar& t, const QTransform& world, const Cxform* cx);
    void drawVideo(QPainter& p, const Instance& i, const QTransform& world, const Cxform& cx);
    void fill(QPainter& p, const QPainterPath& path, const FillStyle& f, const QTransform& world, const Cxform& cx);
    void stroke(QPainter& p, const QPainterPath& path, const LineStyle& l, const QTransform& world,
                const Cxform& cx);
    // device: the area in display pixels; world maps the fill's shape space to them.
    void fillBitmap(QPainter& p, const QPainterPath& device, const FillStyle& f, const QTransform& world,
                    const Cxform& cx);

    Movie& movie_;
    QSize display_;
    QTransform stage_; // twips of the stage to display pixels
    QRect stageRect_; // in display pixels
    double scale_ = 1; // display pixels per twip
};

} // namespace swf
