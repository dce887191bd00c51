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

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSize>

#include <unordered_map>

namespace swf {

class Renderer {
public:
    Renderer(Movie& movie, QSize display);

    // Twips of the movie's stage to display pixels ("show all" at the top left); *scale: the
    // display pixels per twip.
    static QTransform stageTransform(const Movie& movie, QSize display, double* scale = nullptr);

    // The frame of state s as RGB32 at the display's size.
    QImage render(const PlayState& s);

    // Draws from copies of the movie's paths of its own, made as they are first drawn, so that
    // renderers on several threads share none: a painter path keeps caches it fills in when
    // drawn. A renderer that owns its paths may run beside others on the same movie (a movie
    // without video: its decoders keep their place).
    void setOwnPaths(bool own) { ownPaths_ = own; }

    // A frame that takes longer than this stops being drawn (checked between drawing calls);
    // overTime() then says the last frame is not whole. Negative: no limit.
    void setTimeLimit(int ms) { limitMs_ = ms; }
    bool overTime() const { return overTime_; }

private:
    void drawRange(QPainter& p, const std::vector<Instance>& list, std::size_t begin, std::size_t end,
                   const QTransform& world, const Cxform& cx, int nesting);
    void draw(QPainter& p, const Instance& i, const QTransform& world, const Cxform& cx, int nesting);
    void drawMask(QPainter& p, const Instance& i, const QTransform& world, int nesting);
    // moviePaths: the paths are the movie's (not made for this drawing).
    void drawShape(QPainter& p, const ShapePaths& paths, bool moviePaths, const std::vector<FillStyle>& fills,
                   const std::vector<LineStyle>& lines, const QTransform& world, const Cxform& cx);
    void drawText(QPainter& p, const TextChar& t, const QTransform& world, const Cxform* cx);
    void drawVideo(QPainter& p, const Instance& i, const QTransform& world, const Cxform& cx);
    void fill(QPainter& p, const QPainterPath& path, const FillStyle& f, const QTransform& world, const Cxform& cx);
    void stroke(QPainter& p, const QPainterPath& path, const LineStyle& l, const QTransform& world,
                const Cxform& cx);
    // device: the area in display pixels; world maps the fill's shape space to them.
    void fillBitmap(QPainter& p, const QPainterPath& device, const FillStyle& f, const QTransform& world,
                    const Cxform& cx);

    // The frame has run out of time: the drawing calls left are skipped.
    bool late();
    // The path to draw for a path of the movie: itself, or this renderer's copy.
    const QPainterPath& pathOf(const QPainterPath& moviePath);

    Movie& movie_;
    QSize display_;
    int limitMs_ = -1;
    bool ownPaths_ = false;
    std::unordered_map<const QPainterPath*, QPainterPath> own_;
    bool overTime_ = false;
    QElapsedTimer clock_;
    QTransform stage_; // twips of the stage to display pixels
    QRect stageRect_; // in display pixels
    double scale_ = 1; // display pixels per twip
};

} // namespace swf
