#include "editors/core/TextTestPlayer.h"

#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextFrameIO.h"
#include "editors/core/TextOverSpot.h"
#include "editors/core/TextRasteriser.h"
#include "project/core/Cp1250.h"

bool TextTestPlayer::toggle(tDefText& def, const TextRenderContext& ctx) {
    if (running_) {
        running_ = false;
        return false;
    }
    track_.resetColors(def.FontColor, def.BackColor);
    track_.Step = 0;
    TextMotion motion(def, track_, motionContextOf(def, ctx));
    running_ = motion.build(def.OpenEffect) && !motion.overflow();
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
    if (++track_.Step >= track_.Track_count()) {
        track_.Step = 0;
        running_ = false;
    }
    return true;
}
