/*
 * Plays a text motion track in the preview. toggle builds the track with TextMotion from the
 * opening effect. Each tick draws the current point's text over that point's background and
 * advances one step until the track ends. The session copies the settings and context, points the
 * rasteriser at the font it owns, and clears target, status and questions.
 */
#include "editors/core/TextTestPlayer.h"

#include "base/core/Cp1250.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextFrameIO.h"
#include "editors/core/TextOverSpot.h"
#include "editors/core/TextRasteriser.h"
#include "frames/core/BoxResample.h"

bool TextTestPlayer::toggle(tDefText& def, const TextRenderContext& ctx) {
    if (running_) {
        running_ = false;
        return false;
    }
    // Clearing the colours before the build makes every point default to the settings' font and
    // background; the flash and fade generators then set single points.
    track_.resetColors(def.FontColor, def.BackColor);
    track_.Step = 0;
    TextMotion motion(def, track_, motionContextOf(def, ctx));
    // The player runs only when the opening has a generator, the build did not overflow and the
    // track has at least one point.
    running_ = motion.build(def.OpenEffect) && !motion.overflow() && track_.Track_count() > 0;
    return running_;
}

bool TextTestPlayer::tick(const tDefText& def, const TextRenderContext& ctx, QImage& bmp) {
    if (!running_ || !ctx.rasteriser) return false;
    const std::int64_t k = track_.Step;
    bmp = solidImage(ctx.LedX, ctx.LedY, track_.backColor(k));
    const QPoint at = track_.at(k);
    if (def.TextWrap) {
        // The wrapped form draws the text as its 8-bit characters.
        const QString narrow = cp1250::decode(cp1250::encode(def.Text));
        ctx.rasteriser->drawWrapped(bmp, at, ctx.LedX, def.TextHeight, narrow, track_.fontColor(k));
    } else {
        ctx.rasteriser->drawLine(bmp, at, def.Text, track_.fontColor(k));
    }
    // After the last point the step wraps to 0 and the player stops, but this tick still returns
    // true, so its picture is shown.
    if (++track_.Step >= track_.Track_count()) {
        track_.Step = 0;
        running_ = false;
    }
    return true;
}

TextTestPlayerSession::TextTestPlayerSession(const tDefText& def, const TextRenderContext& ctx,
                                             TextTestPlayer player,
                                             std::shared_ptr<const TextRasteriser> font)
    : def_(def), ctx_(ctx), player_(std::move(player)), font_(std::move(font)) {
    ctx_.rasteriser = font_.get();
    ctx_.target.clear();
    ctx_.status = nullptr;
    ctx_.questions = nullptr;
}

bool TextTestPlayerSession::tick(PreviewTick& t) {
    QImage bmp;
    if (!player_.tick(def_, ctx_, bmp)) return false;
    // The LED picture: every channel floored to a level's multiple of 16.
    QImage led(ctx_.LedX, ctx_.LedY, QImage::Format_RGB888);
    RGB2PICX(bmp, led, 16, 100);
    t.picture = led.convertToFormat(QImage::Format_RGB32);
    // Returns false once the player has stopped, so the caller learns that this picture was the
    // track's last.
    return player_.running();
}

void AdvGlowButton4Click(tDefText& def, const TextRenderContext& ctx,
                         std::shared_ptr<const TextRasteriser> font, PreviewController& preview) {
    // A click while the test session runs stops it instead of starting another.
    if (preview.current<TextTestPlayerSession>()) {
        preview.StopPlayedAnimation();
        return;
    }
    TextRenderContext c = ctx;
    c.rasteriser = font.get();
    TextTestPlayer player;
    // Nothing starts when the track could not be built.
    if (!player.toggle(def, c)) return;
    preview.start(std::make_unique<TextTestPlayerSession>(def, c, std::move(player), std::move(font)));
}
