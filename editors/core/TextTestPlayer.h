// The text editor's hidden test player ("Animacja"): plays the current opening's track
// straight into the preview, one point per 40 ms tick, each point in its own text and
// background colour, through the preview's LED resampler.
#pragma once

#include "editors/core/TextRenderContext.h"
#include "editors/core/TextSettings.h"
#include "editors/core/TextTrack.h"
#include "project/core/PreviewController.h"

#include <QImage>

#include <memory>

class TextTestPlayer {
public:
    // The button: builds the track of the current opening (0-9 as rendered, without the two
    // extra frames of the directions; 10 a fade in and out of the text colour) and starts
    // the player, or stops it when it runs. Returns whether it runs now.
    bool toggle(tDefText& def, const TextRenderContext& ctx);

    // One tick: the picture of the current point (LedX x LedY, RGB32) into bmp; false, with
    // the player stopped and back at the first point, after the last point.
    bool tick(const tDefText& def, const TextRenderContext& ctx, QImage& bmp);

    bool running() const { return running_; }
    const TextTrack& track() const { return track_; }

private:
    TextTrack track_;
    bool running_ = false;
};

// The player as the preview's running session. It owns its font, so a font chosen while it
// plays does not pull the rasteriser from under it.
class TextTestPlayerSession final : public PreviewSession {
public:
    TextTestPlayerSession(const tDefText& def, const TextRenderContext& ctx, TextTestPlayer player,
                          std::shared_ptr<const TextRasteriser> font);
    bool tick(PreviewTick& t) override;

private:
    tDefText def_;
    TextRenderContext ctx_;
    TextTestPlayer player_;
    std::shared_ptr<const TextRasteriser> font_;
};

// The hidden button: stops the player when it plays, otherwise builds the track and starts
// it in the preview. font draws the text (the text box's font).
void AdvGlowButton4Click(tDefText& def, const TextRenderContext& ctx,
                         std::shared_ptr<const TextRasteriser> font, PreviewController& preview);
