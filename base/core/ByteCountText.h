// A byte count as a short text in b, kb, Mb or Gb (StopniowanieBajtow), for the schedule
// grid, the transfer window and the download progress.
//
// Always with a point and two decimals, whatever the locale: the text never depends on, or
// changes, a program-wide decimal separator.
#pragma once

#include <QString>

#include <cstdint>

QString StopniowanieBajtow(std::int64_t n);
