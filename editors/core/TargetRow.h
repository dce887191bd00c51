// The schedule row a text spot is drawn over and written into. One rule for the rendering
// (motion and fades alike) and for the apply: the row of the item chosen in the target-spot
// list, else the selected schedule row, else no target: the text is drawn as over an empty
// spot and an apply has nowhere to write.
#pragma once

#include "project/core/Schedule.h"

#include <QByteArray>

// The target row, or -1.
int resolveTargetRow(const ScheduleModule& s);

// The frames under the text: the row's stream; empty for -1.
QByteArray targetFrames(const ScheduleModule& s, int row);
