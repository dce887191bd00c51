// The spot panel ("Parametry spotu") and its film strip for the spot open in an editor
// (CreateInfoSpot), as data the window shows.
#pragma once

#include "frames/core/FilmStrip.h"
#include "project/core/MainState.h"

#include <QString>

#include <array>

struct SpotInfo {
    int row = -1;                    // the spot shown (TabPRG_Select)
    bool visible = false;            // the panel is shown
    bool offerFrameDownload = false; // frames missing while a display is connected
    std::array<QString, 8> lSpot;    // lSpot1 .. lSpot8
    FilmStripLayout strip;           // columns 0: the strip is hidden
};

SpotInfo CreateInfoSpot(const MainState& st);

// Paints film strip cell c of the spot: frame 10 x c (the last when beyond), stretched into
// the cell less one pixel on each side. Nothing for a spot without frames.
class QPainter;
class QRect;
void dgDrawCell(QPainter& p, const MainState& st, int row, int c, const QRect& rect);
