// The editors' "Wybrany spot" thumbnail: a picture of the display's size showing the middle
// frame of a schedule row, or a placeholder (a fill with a short text such as "Pusty spot" in
// a narrow face) for a row without frames.
#pragma once

#include "project/core/SpotRow.h"

#include <QColor>
#include <QImage>
#include <QString>

// The size (points) of a placeholder's text: the largest that fits the display, less two;
// always within 1..200.
int GetFontSize(const QString& family, const QString& text, int ledX, int ledY);
// The text's width at a size on a family.
int Get_TextWidth(const QString& family, int points, const QString& text);
// The narrow face the thumbnails write in, as installed.
QString narrowFamily();

// ledX x ledY filled with `fill`, the text centred at the top in black. A display of no size
// gives a null picture.
QImage spotPlaceholder(int ledX, int ledY, const QColor& fill, const QString& text);

// The row's middle frame (frames of ledX x ledY) into `into`; false, with `into` untouched,
// when the row has no frame.
bool drawMiddleFrame(const tTabPRG& row, int ledX, int ledY, QImage& into);

struct MainState;

// ShowImageSpot of the picture and animation editors: green with text 2 "Pusty spot", the
// middle frame of row over it when the row (0..255) has frames.
QImage spotThumbnail(const MainState& s, int row);
// ShowImageSpotError: magenta with text 1 "błędny spot".
QImage spotThumbnailError(const MainState& s);
