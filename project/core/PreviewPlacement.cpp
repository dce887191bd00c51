#include "project/core/PreviewPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kMargin = 30;

// The largest size of the picture's proportions inside room, at least 1 x 1. Whole numbers
// only, so the rectangle never spills out of the room by a rounding.
QSize fitted(int w, int h, QSize room) {
    const std::int64_t byWidth = std::int64_t(room.width()) * h, byHeight = std::int64_t(room.height()) * w;
    if (byWidth <= byHeight) // the width binds
        return {std::max(1, room.width()), std::max<int>(1, int(byWidth / w))};
    return {std::max<int>(1, int(byHeight / h)), std::max(1, room.height())};
}

} // namespace

PreviewPlacement ResizeScreen(QSize picture, QSize panel) {
    PreviewPlacement p;
    const int w = picture.width(), h = picture.height();
    const int W = panel.width(), H = panel.height();
    QSize size(0, 0);
    if (w > 0 && h > 0 && W > 0 && H > 0) {
        p.zoom = std::max(0, std::min((W - kMargin) / w, (H - kMargin) / h));
        if (p.zoom >= 1) {
            size = QSize(w * p.zoom, h * p.zoom);
        } else {
            const QSize inside(W - kMargin, H - kMargin);
            size = fitted(w, h, inside.width() >= 1 && inside.height() >= 1 ? inside : panel);
        }
    }
    p.rect = QRect(W / 2 - size.width() / 2, H / 2 - size.height() / 2, size.width(), size.height());
    return p;
}
