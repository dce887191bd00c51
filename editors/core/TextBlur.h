// The blur with edge darkening that the hidden test buttons of the text editor, the picture
// editor and the main window try on their work pictures: every inner pixel becomes three
// quarters of the mean of the three pixels below it, so the picture rises one row and smears
// sideways; then the edges are darkened.
#pragma once

#include <QImage>

// Blurs bmp in place (made RGB32 first when it is another format) and returns it, with its
// edges darkened by FallFrame.
QImage& xBlur(QImage& bmp);

// Darkens the edges in place: the top row loses 16 per channel (not below 0), the bottom row
// and the first and last pixel of every other row are halved.
void FallFrame(QImage& bmp);
