#include "project/core/PreviewPlacement.h"

#include <algorithm>

PreviewPlacement ResizeScreen(QSize picture, QSize panel) {
    PreviewPlacement p;
    const int w = picture.width(), h = picture.height();
    if (w > 0 && h > 0) p.zoom = std::max(0, std::min((panel.width() - 30) / w, (panel.height() - 30) / h));
    const int width = w * p.zoom, height = h * p.zoom;
    p.rect = QRect(panel.width() / 2 - width / 2, panel.height() / 2 - height / 2, width, height);
    return p;
}
