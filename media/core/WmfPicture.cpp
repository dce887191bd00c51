#include "media/core/WmfPicture.h"

#include "media/core/WmfLayout.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/font.h>
#include <libwmf/gd.h>
#include <libwmf/gd/gd.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>
}

namespace {

constexpr int kDotsPerInch = 96;
constexpr double kPointsPerInch = 72;
constexpr int kPlainWidth = 320, kPlainHeight = 240;
// A pen is at most this share of the picture's shorter side.
constexpr int kPenShare = 32;
// What one drawing call may cost before its pen is made thinner: about a tenth of a second.
constexpr std::int64_t kCallWork = 20'000'000;
// The share of the progress bar the scan takes; drawing takes the rest.
constexpr int kScanPercent = 10;
// Map modes a file may set (the others are fixed scales libwmf applies the same way).
constexpr int kMapModeText = 1, kMapModeIsotropic = 7, kMapModeAnisotropic = 8;

struct ApiDeleter {
    void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};

// libwmf's error messages, kept in memory rather than printed.
class ErrorLog {
public:
    ErrorLog() : file_(open_memstream(&text_, &size_)) {}
    ~ErrorLog() {
        if (file_) std::fclose(file_);
        std::free(text_);
    }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    FILE* file() const { return file_; }
    QByteArray text() {
        if (!file_) return {};
        std::fflush(file_);
        return text_ ? QByteArray(text_, qsizetype(size_)) : QByteArray();
    }

private:
    char* text_ = nullptr;
    std::size_t size_ = 0;
    FILE* file_;
};

PictureLoad failed(PictureError e, const QString& detail = {}) {
    PictureLoad r;
    r.format = PictureFormat::Wmf;
    r.error = e;
    r.detail = detail;
    return r;
}

// The frame in libwmf's device units and the picture it becomes.
struct Frame {
    wmfD_Rect device{};
    int width = 0, height = 0;
};

// Where a logical point of the frame lands in libwmf's device units: (l - window origin) times
// the map mode's scale, negative along an axis whose window extent is.
double toDevice(double logical, double origin, double scale, int extent) {
    return (logical - origin) * (extent < 0 ? -scale : scale);
}

std::optional<Frame> frameOf(const WmfLayout& l) {
    const QPoint origin = l.windowOrigin.value_or(QPoint());
    const QSize extent = l.windowExtent.value_or(QSize(1, 1));
    Frame f;
    double x0, y0, x1, y1, pxPerUnitX, pxPerUnitY;
    if (l.placeable && l.box.left() != l.box.right() && l.box.top() != l.box.bottom()) {
        const int inch = l.unitsPerInch > 0 ? l.unitsPerInch : 1440;
        const double points = kPointsPerInch / inch;
        x0 = toDevice(l.box.left(), origin.x(), points, extent.width());
        x1 = toDevice(l.box.right(), origin.x(), points, extent.width());
        y0 = toDevice(l.box.top(), origin.y(), points, extent.height());
        y1 = toDevice(l.box.bottom(), origin.y(), points, extent.height());
        pxPerUnitX = pxPerUnitY = double(kDotsPerInch) / inch;
    } else if (!l.placeable && l.windowExtent && extent.width() != 0 && extent.height() != 0) {
        // The window in device units, one to a pixel unless the file scales it to a viewport.
        double sx = 1, sy = 1;
        const int mode = l.mapMode.value_or(kMapModeText);
        if ((mode == kMapModeIsotropic || mode == kMapModeAnisotropic) && l.viewportExtent &&
            l.viewportExtent->width() != 0 && l.viewportExtent->height() != 0) {
            sx = std::abs(double(l.viewportExtent->width()) / extent.width());
            sy = std::abs(double(l.viewportExtent->height()) / extent.height());
        } else if (mode != kMapModeText) {
            return std::nullopt; // the scale of a fixed map mode: left to what is drawn
        }
        x0 = 0;
        y0 = 0;
        x1 = std::abs(double(extent.width())) * sx;
        y1 = std::abs(double(extent.height())) * sy;
        pxPerUnitX = sx;
        pxPerUnitY = sy;
    } else {
        return std::nullopt;
    }
    f.device.TL.x = float(std::min(x0, x1));
    f.device.BR.x = float(std::max(x0, x1));
    f.device.TL.y = float(std::min(y0, y1));
    f.device.BR.y = float(std::max(y0, y1));
    const double w = std::abs(double(l.box.right() - l.box.left())) * pxPerUnitX;
    const double h = std::abs(double(l.box.bottom() - l.box.top())) * pxPerUnitY;
    f.width = int(std::lround(l.placeable ? w : x1));
    f.height = int(std::lround(l.placeable ? h : y1));
    if (f.device.BR.x <= f.device.TL.x || f.device.BR.y <= f.device.TL.y) return std::nullopt;
    return f;
}

// What a drawing call costs and the pen it may use: every libwmf drawing call passes here.
struct Guard {
    wmfFunctionReference original{};
    wmfMap originalMap = nullptr;
    double pxX = 1, pxY = 1; // device units to picture pixels
    double width = 0, height = 0;
    double maxPen = 1; // pixels
    wmfD_Rect frame{}; // the picture in device units
    std::int64_t work = 0, budget = 0;
    bool overBudget = false;
    bool broken = false;
    std::optional<QByteArray> missingFont;
    PictureProgress progress;
    bool cancelled = false;

    double area() const { return width * height; }
    // The pixels a fill of a rectangle in device units walks: gd's fills do not stop at the
    // picture's edges, they test each pixel.
    double areaOf(double x0, double y0, double x1, double y1) const {
        return (std::abs(x1 - x0) * pxX + 1) * (std::abs(y1 - y0) * pxY + 1);
    }
    double rowsOf(double y0, double y1) const { return std::abs(y1 - y0) * pxY + 1; }
    double lengthOf(const wmfD_Coord& a, const wmfD_Coord& b) const {
        return std::hypot((b.x - a.x) * pxX, (b.y - a.y) * pxY);
    }

    // The pen of dc no wider than the cap, and no wider than a call over `length` pixels
    // allows; the pixels a pen covers at each step.
    double pen(wmfDC* dc, double length) {
        wmfPen* p = dc ? dc->pen : nullptr;
        if (!p || (p->lopnStyle & PS_STYLE_MASK) == PS_NULL) return 0;
        double cap = maxPen;
        if (length > 0) cap = std::min(cap, std::max(1.0, std::sqrt(double(kCallWork) / length)));
        p->width = std::min(p->width, cap / pxX);
        p->height = std::min(p->height, cap / pxY);
        return std::max(1.0, p->width * pxX) * std::max(1.0, p->height * pxY);
    }

    // Charges a call; false: the budget is spent and the call is not made.
    bool charge(double cost) {
        if (overBudget || broken) return false;
        // Coordinates libwmf could not work out (a window of no size) draw nothing sensible.
        if (!std::isfinite(cost)) {
            broken = true;
            return false;
        }
        work += std::int64_t(std::min(cost, 1e15));
        if (work > budget) overBudget = true;
        return !overBudget;
    }
};

Guard& guard(wmfAPI* api) {
    return *static_cast<Guard*>(api->user_data);
}

bool fills(wmfDC* dc) {
    return dc && dc->brush && dc->brush->lbStyle != BS_NULL;
}

double perimeter(Guard& g, const wmfD_Coord& tl, const wmfD_Coord& br) {
    const double a = std::abs(br.x - tl.x) * g.pxX / 2, b = std::abs(br.y - tl.y) * g.pxY / 2;
    return 3.2 * (a + b) + 1;
}

double polyLength(Guard& g, const wmfD_Coord* pt, int count, bool closed) {
    double n = 0;
    for (int i = 1; i < count; ++i)
        n += g.lengthOf(pt[i - 1], pt[i]);
    if (closed && count > 1) n += g.lengthOf(pt[count - 1], pt[0]);
    return n + count;
}

void arcCall(wmfAPI* api, wmfDrawArc_t* d, void (*draw)(wmfAPI*, wmfDrawArc_t*)) {
    Guard& g = guard(api);
    const double length = perimeter(g, d->TL, d->BR);
    double cost = length * g.pen(d->dc, length);
    if (fills(d->dc)) cost += g.areaOf(d->TL.x, d->TL.y, d->BR.x, d->BR.y);
    if (g.charge(cost) && draw) draw(api, d);
}

void drawPie(wmfAPI* api, wmfDrawArc_t* d) {
    arcCall(api, d, guard(api).original.draw_pie);
}
void drawChord(wmfAPI* api, wmfDrawArc_t* d) {
    arcCall(api, d, guard(api).original.draw_chord);
}
void drawArc(wmfAPI* api, wmfDrawArc_t* d) {
    arcCall(api, d, guard(api).original.draw_arc);
}
void drawEllipse(wmfAPI* api, wmfDrawArc_t* d) {
    arcCall(api, d, guard(api).original.draw_ellipse);
}

void drawLine(wmfAPI* api, wmfDrawLine_t* d) {
    Guard& g = guard(api);
    const double length = g.lengthOf(d->from, d->to) + 1;
    if (g.charge(length * g.pen(d->dc, length)) && g.original.draw_line) g.original.draw_line(api, d);
}

void polyLine(wmfAPI* api, wmfPolyLine_t* d) {
    Guard& g = guard(api);
    const double length = polyLength(g, d->pt, d->count, false);
    if (g.charge(length * g.pen(d->dc, length)) && g.original.poly_line) g.original.poly_line(api, d);
}

// A polygon's box, in device units.
void boxOf(const wmfD_Coord* pt, int count, double& x0, double& y0, double& x1, double& y1) {
    for (int i = 0; i < count; ++i) {
        x0 = std::min(x0, double(pt[i].x));
        y0 = std::min(y0, double(pt[i].y));
        x1 = std::max(x1, double(pt[i].x));
        y1 = std::max(y1, double(pt[i].y));
    }
}

void drawPolygon(wmfAPI* api, wmfPolyLine_t* d) {
    Guard& g = guard(api);
    const double length = polyLength(g, d->pt, d->count, true);
    double cost = length * g.pen(d->dc, length);
    if (fills(d->dc) && d->count > 0) {
        double x0 = d->pt[0].x, y0 = d->pt[0].y, x1 = x0, y1 = y0;
        boxOf(d->pt, d->count, x0, y0, x1, y1);
        // A scanline fill looks at every edge on every row.
        cost += g.areaOf(x0, y0, x1, y1) + double(d->count) * g.rowsOf(y0, y1);
    }
    if (g.charge(cost) && g.original.draw_polygon) g.original.draw_polygon(api, d);
}

void drawPolyPolygon(wmfAPI* api, wmfPolyPoly_t* d) {
    Guard& g = guard(api);
    double length = 0, points = 0, x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (int i = 0; i < d->npoly; ++i) {
        length += polyLength(g, d->pt[i], d->count[i], true);
        points += d->count[i];
        boxOf(d->pt[i], d->count[i], x0, y0, x1, y1);
    }
    double cost = length * g.pen(d->dc, length);
    if (fills(d->dc) && points > 0) cost += g.areaOf(x0, y0, x1, y1) + points * g.rowsOf(y0, y1);
    if (g.charge(cost) && g.original.draw_polypolygon) g.original.draw_polypolygon(api, d);
}

void drawRectangle(wmfAPI* api, wmfDrawRectangle_t* d) {
    Guard& g = guard(api);
    const double length = perimeter(g, d->TL, d->BR);
    double cost = length * g.pen(d->dc, length);
    if (fills(d->dc)) cost += g.areaOf(d->TL.x, d->TL.y, d->BR.x, d->BR.y);
    if (g.charge(cost) && g.original.draw_rectangle) g.original.draw_rectangle(api, d);
}

void floodInterior(wmfAPI* api, wmfFlood_t* d) {
    Guard& g = guard(api);
    if (g.charge(g.area()) && g.original.flood_interior) g.original.flood_interior(api, d);
}

void floodExterior(wmfAPI* api, wmfFlood_t* d) {
    Guard& g = guard(api);
    if (g.charge(g.area()) && g.original.flood_exterior) g.original.flood_exterior(api, d);
}

void drawPixel(wmfAPI* api, wmfDrawPixel_t* d) {
    Guard& g = guard(api);
    if (g.charge(1) && g.original.draw_pixel) g.original.draw_pixel(api, d);
}

void ropDraw(wmfAPI* api, wmfROP_Draw_t* d) {
    Guard& g = guard(api);
    if (g.charge(g.areaOf(d->TL.x, d->TL.y, d->BR.x, d->BR.y) + 1) && g.original.rop_draw)
        g.original.rop_draw(api, d);
}

void bmpDraw(wmfAPI* api, wmfBMP_Draw_t* d) {
    Guard& g = guard(api);
    // Every source pixel is read, and every target pixel set, off the picture or not.
    const double target = (double(d->crop.w) * std::abs(d->pixel_width) * g.pxX + 1) *
                          (double(d->crop.h) * std::abs(d->pixel_height) * g.pxY + 1);
    const double cost = double(d->bmp.width) * d->bmp.height + target;
    if (g.charge(cost) && g.original.bmp_draw) g.original.bmp_draw(api, d);
}

// Whether FreeType renders every character of the text at the size and slant gd will ask for
// (a glyph of height pixels, width over height `ratio`): libwmf does not look at FreeType's
// answer and draws the bitmap it did not get, reading freed memory. This asks first.
bool glyphsRender(const wmfDrawText_t* d, double height, double ratio) {
    FT_Face face = d->dc && d->dc->font ? WMF_FONT_FTFACE(d->dc->font) : nullptr;
    if (!face || !d->str) return false;
    if (FT_Set_Char_Size(face, FT_F26Dot6(64 * height * ratio), FT_F26Dot6(64 * height), 0, 0) != 0)
        return false;
    const double theta = -WMF_TEXT_ANGLE(d->dc->font);
    const double phi = std::atan2(std::sin(theta), ratio * std::cos(theta));
    FT_Matrix m;
    m.xx = FT_Fixed(std::cos(phi) * 0x10000L);
    m.xy = FT_Fixed(std::sin(phi) * 0x10000L);
    m.yx = FT_Fixed(-std::sin(phi) * 0x10000L);
    m.yy = FT_Fixed(std::cos(phi) * 0x10000L);
    FT_Vector pen{0, 0};
    FT_Set_Transform(face, &m, &pen);
    for (const char* c = d->str; *c; ++c) {
        if (FT_Load_Char(face, FT_ULong(std::uint8_t(*c)), FT_LOAD_RENDER) != 0 || !face->glyph) return false;
        const FT_Bitmap& b = face->glyph->bitmap;
        if (b.rows > 0 && b.width > 0 && !b.buffer) return false;
    }
    return true;
}

void drawText(wmfAPI* api, wmfDrawText_t* d) {
    Guard& g = guard(api);
    // A position libwmf could not work out: FreeType is handed it, and libwmf then draws a
    // glyph bitmap it never got.
    if (!std::isfinite(d->pt.x) || !std::isfinite(d->pt.y) || !std::isfinite(d->font_height) ||
        !std::isfinite(d->font_ratio)) {
        g.broken = true;
        return;
    }
    // The box the text fills behind it (an opaque background) and where its glyphs go: text
    // that lies off the picture draws nothing there.
    const auto& b = d->bbox;
    double x0 = std::min({b.TL.x, b.TR.x, b.BL.x, b.BR.x}), x1 = std::max({b.TL.x, b.TR.x, b.BL.x, b.BR.x});
    double y0 = std::min({b.TL.y, b.TR.y, b.BL.y, b.BR.y}), y1 = std::max({b.TL.y, b.TR.y, b.BL.y, b.BR.y});
    x0 = std::min(x0, double(d->pt.x));
    x1 = std::max(x1, double(d->pt.x));
    y0 = std::min(y0, double(d->pt.y));
    y1 = std::max(y1, double(d->pt.y));
    const double left = g.frame.TL.x, top = g.frame.TL.y, right = g.frame.BR.x, bottom = g.frame.BR.y;
    if (x1 < left || x0 > right || y1 < top || y0 > bottom) return;
    // gd fills that box row by row without stopping at the picture, and draws each glyph
    // whole before cutting it: the box is held to the picture, and no glyph is taller than
    // twice the picture.
    const double mx = right - left, my = bottom - top;
    for (wmfD_Coord* c : {&d->bbox.TL, &d->bbox.TR, &d->bbox.BL, &d->bbox.BR}) {
        c->x = float(std::clamp(double(c->x), left - mx, right + mx));
        c->y = float(std::clamp(double(c->y), top - my, bottom + my));
    }
    const double tallest = 2 * std::max(g.width, g.height);
    if (std::abs(d->font_height) * g.pxY > tallest)
        d->font_height = std::copysign(tallest / g.pxY, d->font_height);
    // Glyphs smaller than a pixel: FreeType refuses the size, and libwmf draws the bitmap it
    // did not get (it reads freed memory). Nothing of them would show.
    const double glyphHeight = std::abs(d->font_height) * g.pxY;
    const double glyphWidth = std::abs(d->font_height * d->font_ratio) * g.pxX;
    if (!(glyphHeight >= 1) || !(glyphWidth >= 1 || d->font_ratio == 0)) return;
    if (!glyphsRender(d, glyphHeight, glyphWidth / glyphHeight)) return;
    const double height = std::abs(d->font_height) * g.pxY + 1;
    const double chars = d->str ? double(std::strlen(d->str)) : 0;
    const double background = 9 * g.area();
    if (g.charge(chars * height * height * std::max(1.0, double(d->font_ratio)) + background) &&
        g.original.draw_text)
        g.original.draw_text(api, d);
}

double rectsArea(Guard& g, const wmfPolyRectangle_t* d) {
    double a = 0;
    for (unsigned int i = 0; i < d->count; ++i)
        a += g.areaOf(d->TL[i].x, d->TL[i].y, d->BR[i].x, d->BR[i].y) + 1;
    return a;
}

void regionFrame(wmfAPI* api, wmfPolyRectangle_t* d) {
    Guard& g = guard(api);
    if (g.charge(rectsArea(g, d)) && g.original.region_frame) g.original.region_frame(api, d);
}

void regionPaint(wmfAPI* api, wmfPolyRectangle_t* d) {
    Guard& g = guard(api);
    if (g.charge(rectsArea(g, d)) && g.original.region_paint) g.original.region_paint(api, d);
}

void regionClip(wmfAPI* api, wmfPolyRectangle_t* d) {
    Guard& g = guard(api);
    if (g.charge(double(d->count) + 1) && g.original.region_clip) g.original.region_clip(api, d);
}

// Font mapping: when libwmf finds no font it sets its error and the file fails as if damaged.
void mapFont(wmfAPI* api, wmfFont* font) {
    Guard& g = guard(api);
    const wmf_error_t before = api->err;
    g.originalMap(api, font);
    if (before == wmf_E_None && api->err != wmf_E_None && !g.missingFont)
        g.missingFont = QByteArray(font && font->lfFaceName ? font->lfFaceName : "");
}

int status(void* context, float fraction) {
    Guard& g = *static_cast<Guard*>(context);
    if (g.overBudget || g.cancelled || g.broken) return 1;
    const int percent = kScanPercent + int(std::clamp(fraction, 0.0f, 1.0f) * (100 - kScanPercent));
    if (g.progress && !g.progress(percent)) g.cancelled = true;
    return g.cancelled ? 1 : 0;
}

void wrapDevice(wmfAPI* api, Guard& g) {
    auto* fr = static_cast<wmfFunctionReference*>(api->function_reference);
    g.original = *fr;
    fr->draw_pie = drawPie;
    fr->draw_chord = drawChord;
    fr->draw_arc = drawArc;
    fr->draw_ellipse = drawEllipse;
    fr->draw_line = drawLine;
    fr->poly_line = polyLine;
    fr->draw_polygon = drawPolygon;
    fr->draw_polypolygon = drawPolyPolygon;
    fr->draw_rectangle = drawRectangle;
    fr->flood_interior = floodInterior;
    fr->flood_exterior = floodExterior;
    fr->draw_pixel = drawPixel;
    fr->rop_draw = ropDraw;
    fr->bmp_draw = bmpDraw;
    fr->draw_text = drawText;
    fr->region_frame = regionFrame;
    fr->region_paint = regionPaint;
    fr->region_clip = regionClip;
    auto* fonts = static_cast<wmfFontData*>(api->font_data);
    if (fonts && fonts->map) {
        g.originalMap = fonts->map;
        fonts->map = mapFont;
    }
}

// The font file libwmf's errors name, if any: "unable to stat font file:" or "Failed to open
// font:", each followed by the file on an error line of its own.
QString missingFontFile(const QByteArray& log) {
    const QStringList lines = QString::fromLocal8Bit(log).split(QLatin1Char('\n'));
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].contains(QLatin1String("font file:")) &&
            !lines[i].contains(QLatin1String("open font:")))
            continue;
        const QString next = lines[i + 1];
        const int at = next.indexOf(QLatin1String("): "));
        if (at >= 0) return next.mid(at + 3).trimmed();
    }
    return {};
}

// libwmf hands its picture over (wmf_gd_image) but exports nothing that frees it: this is the
// bundled gd's own gdImageDestroy, over the blocks its installed header describes.
void destroyPicture(wmf_gd_t* device) {
    auto* img = static_cast<gdImage*>(device->gd_image);
    device->gd_image = nullptr;
    if (!img) return;
    if (img->pixels) {
        for (int y = 0; y < img->sy; ++y)
            std::free(img->pixels[y]);
        std::free(img->pixels);
    }
    if (img->tpixels) {
        std::free(img->_tpixels);
        std::free(img->tpixels);
    }
    std::free(img->polyInts);
    std::free(img->style);
    if (img->clip) {
        std::free(img->clip->list);
        std::free(img->clip);
    }
    std::free(img);
}

// The gd picture as opaque RGB32.
QImage pictureOf(const wmf_gd_t* device) {
    const auto* img = static_cast<const gdImage*>(device->gd_image);
    if (!img || img->sx <= 0 || img->sy <= 0) return {};
    QImage out(img->sx, img->sy, QImage::Format_RGB32);
    if (out.isNull()) return out;
    for (int y = 0; y < img->sy; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < img->sx; ++x) {
            if (img->trueColor) {
                const int c = img->tpixels[y][x];
                line[x] = qRgb(gdTrueColorGetRed(c), gdTrueColorGetGreen(c), gdTrueColorGetBlue(c));
            } else {
                const int c = img->pixels[y][x];
                line[x] = qRgb(img->red[c], img->green[c], img->blue[c]);
            }
        }
    }
    return out;
}

} // namespace

PictureLoad renderWmf(const QByteArray& bytes, const PictureLimits& limits, const WmfOptions& options) {
    if (bytes.size() > limits.maxMetafileBytes) return failed(PictureError::TooLarge);
    // The file's own account of itself first: libwmf trusts its size fields.
    const WmfLayout layout = readWmfLayout(bytes);
    if (layout.status != WmfLayout::Status::Ok) return failed(PictureError::Damaged);
    if (layout.records > limits.maxMetafileRecords || layout.textChars > limits.maxMetafileText)
        return failed(PictureError::TooComplex);
    if (options.progress && !options.progress(0)) return failed(PictureError::Cancelled);

    // libwmf's errors are kept, not printed: they name a missing font file.
    ErrorLog log;

    wmfAPI_Options o{};
    o.function = wmf_gd_function;
    unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_DEBUG;
    flags |= log.file() ? WMF_OPT_LOG_ERROR : WMF_OPT_NO_ERROR;
    o.error_out = log.file();
    std::vector<QByteArray> names;
    std::vector<wmfMapping> ps;
    for (const auto& [name, file] : options.fontFiles) {
        names.push_back(name);
        names.push_back(file);
    }
    for (std::size_t i = 0; i + 1 < names.size(); i += 2)
        ps.push_back(wmfMapping{names[i].data(), names[i + 1].data(), FT_Encoding{}});
    wmfFontMap noWmf[1] = {{nullptr, nullptr, nullptr, nullptr, nullptr}};
    wmfMapping noSub[1] = {{nullptr, nullptr, FT_Encoding{}}};
    if (!ps.empty()) {
        ps.push_back(wmfMapping{nullptr, nullptr, FT_Encoding{}});
        o.font.wmf = noWmf;
        o.font.sub = noSub;
        o.font.ps = ps.data();
        flags |= WMF_OPT_FONTMAP;
    }
    wmfAPI* raw = nullptr;
    const wmf_error_t created = wmf_api_create(&raw, flags, &o);
    std::unique_ptr<wmfAPI, ApiDeleter> api(raw);
    if (created != wmf_E_None || !api) {
        const QString why = QString::fromLocal8Bit(log.text()).trimmed();
        return failed(PictureError::LibraryFailed, why.isEmpty() ? QString::number(int(created)) : why);
    }
    wmf_gd_t* device = WMF_GD_GetData(api.get());

    Guard g;
    g.budget = limits.maxMetafileWork;
    g.progress = options.progress;
    api->user_data = &g;
    wrapDevice(api.get(), g);
    wmf_status_function(api.get(), &g, status);

    // libwmf reads from the buffer it is given and keeps it until it is destroyed.
    QByteArray data = bytes;
    if (wmf_mem_open(api.get(), reinterpret_cast<unsigned char*>(data.data()), long(data.size())) !=
        wmf_E_None)
        return failed(PictureError::Damaged);
    const auto fontFailure = [&]() -> std::optional<PictureLoad> {
        if (!g.missingFont) return std::nullopt;
        const QString file = missingFontFile(log.text());
        return failed(PictureError::MissingFonts,
                      file.isEmpty() ? QString::fromLatin1(*g.missingFont) : file);
    };
    wmfD_Rect drawn{};
    if (wmf_scan(api.get(), 0, &drawn) != wmf_E_None) {
        if (auto f = fontFailure()) return *f;
        return failed(PictureError::Damaged);
    }

    // The picture is the file's frame; without one, what it draws.
    Frame frame;
    if (const std::optional<Frame> own = frameOf(layout)) {
        frame = *own;
    } else if (drawn.BR.x > drawn.TL.x && drawn.BR.y > drawn.TL.y) {
        frame.device = drawn;
        unsigned int w = 0, h = 0;
        if (wmf_display_size(api.get(), &w, &h, kDotsPerInch, kDotsPerInch) != wmf_E_None)
            return failed(PictureError::Damaged);
        frame.width = int(w);
        frame.height = int(h);
    } else {
        return failed(PictureError::Damaged);
    }
    if (frame.width <= 0 || frame.height <= 0) {
        frame.width = kPlainWidth;
        frame.height = kPlainHeight;
    }
    const double side = std::max(frame.width, frame.height);
    if (side > limits.maxVectorSide) {
        const double k = limits.maxVectorSide / side;
        frame.width = std::max(1, int(std::lround(frame.width * k)));
        frame.height = std::max(1, int(std::lround(frame.height * k)));
    }
    if (frame.width > limits.maxSide || frame.height > limits.maxSide ||
        std::int64_t(frame.width) * frame.height > limits.maxPixels)
        return failed(PictureError::TooLarge);

    g.width = frame.width;
    g.height = frame.height;
    g.frame = frame.device;
    g.pxX = frame.width / double(frame.device.BR.x - frame.device.TL.x);
    g.pxY = frame.height / double(frame.device.BR.y - frame.device.TL.y);
    g.maxPen = std::max(1, std::min(frame.width, frame.height) / kPenShare);
    if (options.progress && !options.progress(kScanPercent)) return failed(PictureError::Cancelled);

    device->type = wmf_gd_image;
    device->bbox = frame.device;
    device->width = unsigned(frame.width);
    device->height = unsigned(frame.height);
    const wmf_error_t played = wmf_play(api.get(), 0, &drawn);
    struct Release {
        wmf_gd_t* device;
        ~Release() { destroyPicture(device); }
    } release{device};
    if (g.cancelled) return failed(PictureError::Cancelled);
    if (g.overBudget) return failed(PictureError::TooComplex);
    if (g.broken) return failed(PictureError::Damaged);
    if (auto f = fontFailure()) return *f;
    if (played != wmf_E_None) return failed(PictureError::Damaged);
    PictureLoad r;
    r.format = PictureFormat::Wmf;
    r.picture = pictureOf(device);
    if (r.picture.isNull()) return failed(PictureError::TooLarge);
    return r;
}
