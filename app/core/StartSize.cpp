#include "app/core/StartSize.h"

#include <algorithm>

QRect firstStartGeometry(QSize minimum, QSize preferred, const QRect& available, const QMargins& frame) {
    const QRect room = available.marginsRemoved(frame);
    const int w = std::max(minimum.width(), std::min(preferred.width(), room.width()));
    const int h = std::max(minimum.height(), std::min(preferred.height(), room.height()));
    // Centred; a window larger than the room keeps its title bar on the screen.
    const int left = room.left() + std::max(0, (room.width() - w) / 2);
    const int top = room.top() + std::max(0, (room.height() - h) / 2);
    return QRect(left, top, w, h);
}
