// What a text rendering works with besides the settings record: the display, the target's
// frames, the font, and where progress and questions go.
#pragma once

#include "frames/core/FrameStream.h"
#include "frames/core/LedType.h"

#include <QByteArray>

#include <cstdint>

class TextRasteriser;
class StatusPort;
namespace ask {
class QuestionPort;
}

struct TextRenderContext {
    int LedX = 128;
    int LedY = 32;
    TLedType LedType = ltRGB4096;
    // The target row's frame stream, read as frames of the display's size; empty when the
    // spot has no target or the target has no frames.
    QByteArray target;
    // The bytes of the project's streams (the target's among them): the rendering must fit
    // the budget beside them.
    std::int64_t projectBytes = 0;
    const TextRasteriser* rasteriser = nullptr; // the text's font; required
    // Over one colour the text is drawn once and placed as pixels (TextStamp.h); false draws
    // it in every frame, the reference the stamp is checked against.
    bool stampText = true;
    StatusPort* status = nullptr;               // the status bar; none: not reported
    ask::QuestionPort* questions = nullptr;     // none: nothing asked
    // The text box and the end position fields, as the motion generators read them.
    int boxWidth = 0;
    int boxHeight = 0;
    int endFieldX = 0;
    int endFieldY = 0;

    std::int64_t frameBytes() const { return std::int64_t(LedX > 0 ? LedX : 0) * (LedY > 0 ? LedY : 0) * 3; }
    std::int64_t targetFrames() const {
        return frameBytes() > 0 ? std::int64_t(target.size()) / frameBytes() : 0;
    }
};
