// What the display's page shows of the schedule: one 312 x 140 JPEG picture per spot
// ("%0.3d.jpg") and the HTML list of those pictures ("spoty.inc").
#pragma once

#include <QByteArray>

inline constexpr int leftWidth = 32;
inline constexpr int mainWidth = 280;
inline constexpr int kSpotPictureWidth = leftWidth + mainWidth;
inline constexpr int kSpotPictureHeight = 140;

// "spoty.inc" for count spots: a comment line, then one line per picture, CR LF each.
QByteArray CreateListViewHTML(int count);

struct MainState;
class QImage;

// The JPEG picture of schedule row spot: its number in a dark column on the left, then the
// expanded grid cell. Empty when spot is not a row of the table.
QByteArray CreateListViewSpot(const MainState& st, int spot);

// The same picture before encoding.
QImage spotPicture(const MainState& st, int spot);
