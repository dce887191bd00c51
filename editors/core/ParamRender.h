// The preview of a parameter spot: its frames as the editor imagines the display will show
// them (the display draws the spot itself from the script, in its own fonts). Each frame is
// the background colour, the text at the frame's point of the path and, while it is on, the
// moving frame round the border.
//
// The text is drawn once and laid into every frame as levels, so a frame costs about what
// filling it does, whatever the font.
#pragma once

#include "editors/core/ParamSettings.h"
#include "frames/core/FrameStream.h"

#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

class StatusPort;
class TextRasteriser;

namespace param {

struct RenderInput {
    const tDefText* record = nullptr;
    QString caption;                // the label's caption at the moment of rendering
    const TextRasteriser* font = nullptr;
    std::vector<QPoint> track;      // one point per frame
    int ledX = 0, ledY = 0;
    TLedType type = ltRGB4096;
};

// The frames (CreateAnimParameter), one per point of the track; status panel 0 shows text 304
// and the progress while it works. Nothing (nullopt) when the frames would exceed the
// render bound (RenderLimits.h).
std::optional<FrameStream> CreateAnimParameter(const RenderInput& in, StatusPort* status);

} // namespace param
