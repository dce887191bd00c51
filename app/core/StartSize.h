// Where the main window opens the first time, when the settings file holds no size of it yet.
//
// The window takes the free area of the screen it opens on, less the window manager's frame,
// up to the size it prefers (one that shows the schedule with room for several spots), and
// never less than its own minimum; it stands centred in that area. A size saved by an earlier
// run is not this routine's business: the settings restore it.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// The frame assumed around a window not yet shown: a title bar and thin borders.
inline constexpr QMargins kAssumedWindowFrame{4, 30, 4, 6};

// The window's inside (client) geometry on a screen whose free area is available.
QRect firstStartGeometry(QSize minimum, QSize preferred, const QRect& available, const QMargins& frame);
