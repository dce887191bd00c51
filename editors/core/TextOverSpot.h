// Rendering a text spot: the text with its opening, pause and closing, drawn over the
// target's frames (or a background colour) into an LED frame stream at the display's size
// and colour depth.
//
// The motion openings (0-9) draw the text at every point of its track over the target's
// frames; the fade and line openings (10-14) and the closings that continue them (7-11) work
// on the pixels (TextFades.h). A rendering that would pass the size bounds of RenderLimits.h
// or the project's budget (ProjectBudget.h) is refused with a message and gives no stream;
// so do a cancel through the status port and a failed allocation (one message, no half-made
// stream). Over one background colour the text is drawn once (TextStamp.h).
#pragma once

#include "editors/core/TextRenderContext.h"
#include "editors/core/TextSettings.h"
#include "editors/core/TextTrack.h"
#include "frames/core/FrameStream.h"
#include "project/core/PreviewController.h"
#include "project/core/Schedule.h"

#include <QImage>

struct TextRenderResult {
    bool ok = false;        // false: refused (the operator was told) or cancelled; stream is empty
    bool cancelled = false; // the operator stopped it
    FrameStream stream;
    bool intervalRaised = false; // the blink raised a missing pause to one second
};

// Renders the current settings over ctx.target. The generators may change def (see
// TextTrack.h).
TextRenderResult CreateAnimationAllTypes(tDefText& def, const TextRenderContext& ctx);

// The same over the frames of the schedule's target row (TargetRow.h), within what the
// schedule's other spots leave of the budget.
TextRenderResult CreateAnimationAllTypes(tDefText& def, TextRenderContext ctx,
                                         const ScheduleModule& schedule);

// The renderer of the motion openings; track receives the track it drew.
TextRenderResult CreateAnimationText(tDefText& def, const TextRenderContext& ctx, TextTrack& track);

// The play button ("Odtwórz spot"): stops any preview, renders over the schedule's target
// and plays the result.
TextRenderResult btnPlayTextClick(tDefText& def, const TextRenderContext& ctx, const ScheduleModule& schedule,
                                  PreviewController& preview);

// The motion generators' view of a rendering.
MotionContext motionContextOf(const tDefText& def, const TextRenderContext& ctx);
