#include "editors/core/TextOverSpot.h"

#include "base/core/QuestionPort.h"
#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "editors/core/RenderLimits.h"
#include "editors/core/TargetRow.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextFades.h"
#include "editors/core/TextFrameIO.h"
#include "editors/core/TextRasteriser.h"
#include "frames/core/FrameBuffer.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

constexpr int tConverting = 205;

void refuse(const TextRenderContext& ctx) {
    if (ctx.questions) ask::inform(*ctx.questions, renderTooLongMessage(), ask::Icon::Warning);
}

bool fitsBudget(std::int64_t frames, std::int64_t frameBytes) {
    return frameBytes <= 0 || frames <= kMaxSpotBytes / frameBytes;
}

FrameStream streamOf(const TextRenderContext& ctx, QByteArray bytes) {
    FrameStream s;
    s.width = ctx.LedX;
    s.height = ctx.LedY;
    s.type = ctx.LedType;
    s.bytes = std::move(bytes);
    return s;
}

void finish(const TextRenderContext& ctx) {
    if (ctx.status) ctx.status->idle();
}

} // namespace

MotionContext motionContextOf(const tDefText& def, const TextRenderContext& ctx) {
    MotionContext m;
    m.LedX = ctx.LedX;
    m.LedY = ctx.LedY;
    m.W = ctx.boxWidth;
    m.H = ctx.boxHeight;
    m.textLines = ctx.rasteriser ? ctx.rasteriser->wrappedLineCount(def.Text, ctx.LedX) : 0;
    m.endFieldX = ctx.endFieldX;
    m.endFieldY = ctx.endFieldY;
    m.questions = ctx.questions;
    return m;
}

TextRenderResult CreateAnimationText(tDefText& def, const TextRenderContext& ctx, TextTrack& track) {
    TextRenderResult result;
    if (ctx.status) {
        ctx.status->setActivity(TTranslator::Get(tConverting));
        ctx.status->setProgress(0);
    }
    track.resetColors(def.FontColor, def.BackColor);
    TextMotion motion(def, track, motionContextOf(def, ctx));
    motion.build(def.OpenEffect);
    result.intervalRaised = motion.intervalRaised();
    if (def.OpenEffect >= oeLeft && def.OpenEffect <= oeDown) {
        // Two frames with the text wholly right of the window.
        const int y = track.at(track.Track_count() - 1).y();
        motion.MakePointTrack(ctx.LedX, y);
        motion.MakePointTrack(ctx.LedX, y);
    }
    const std::int64_t fb = ctx.frameBytes();
    const std::int64_t odRamki = std::max<std::int32_t>(def.OdRamki, 0);
    std::int64_t af = ctx.targetFrames();
    const std::int64_t tf = track.Track_count() + odRamki;
    const bool caseA = af == 0 && tf > 0;
    const std::int64_t total = caseA || def.UseBackColor ? tf : std::max(af, tf);
    if (motion.overflow() || !fitsBudget(total, fb)) {
        refuse(ctx);
        if (ctx.status) ctx.status->idle();
        return result;
    }

    QByteArray out = newFrameBytes(total * fb);
    char* dst = out.data();
    const char* target = ctx.target.constData();
    const std::int64_t targetFrames = af;
    const QRect display(0, 0, ctx.LedX, ctx.LedY);
    // Only the pixels the text may touch go through a picture and back; the rest of a frame
    // is its background's levels, which is what the round trip would give them.
    auto textArea = [&](QPoint at) {
        if (def.TextWrap) // the wrapped text is clipped to its box
            return clippedArea(at.x(), at.y(), ctx.LedX, std::max(def.TextHeight, 0), display);
        return ctx.rasteriser->lineArea(at, def.Text, display);
    };
    QImage tb = solidImage(ctx.LedX, ctx.LedY, 0);
    std::int64_t k = 0;
    enum class Under { Black, Colour, Target };
    // Frame i of the output over frame `from` of the target, the background colour or black;
    // the text's point k on it from the start frame on.
    auto compose = [&](std::int64_t i, Under under, std::int64_t from) {
        char* f = dst + i * fb;
        switch (under) {
        case Under::Black:
            std::memset(f, 0, std::size_t(fb));
            break;
        case Under::Colour:
            fillLevels(f, ctx.LedX, ctx.LedY, ctx.LedType, def.BackColor);
            break;
        case Under::Target:
            copyLevels(target + std::min(from, targetFrames - 1) * fb, f, ctx.LedX, ctx.LedY, ctx.LedType);
            break;
        }
        if (i >= odRamki) {
            const QPoint at = track.at(k);
            const QRect area = textArea(at);
            if (!area.isEmpty()) {
                if (under == Under::Target)
                    frameToImage(f, ctx.LedType, LevelRule::Thumbnail, tb, area);
                else
                    fillArea(tb, area, under == Under::Colour ? def.BackColor : 0);
                const TColor colour = track.fontColor(k);
                if (def.TextWrap)
                    ctx.rasteriser->drawWrapped(tb, at, ctx.LedX, def.TextHeight, def.Text, colour);
                else
                    ctx.rasteriser->drawRun(tb, at, def.Text, colour, area);
                imageToFrame(tb, ctx.LedType, f, area);
            }
            ++k;
        }
        if (ctx.status) ctx.status->setProgress(int((i + 1) * 100 / total));
    };

    if (caseA) {
        // No frames under the text: black, or the background colour; before the start
        // frame the empty work picture (black).
        for (std::int64_t i = 0; i < tf; ++i)
            compose(i, i >= odRamki && def.UseBackColor ? Under::Colour : Under::Black, 0);
    } else {
        std::int64_t n = std::min(af, tf);
        if (def.UseBackColor) {
            af = 0;
            n = tf;
        }
        const auto under = [&](std::int64_t i) {
            if (def.UseBackColor && i >= odRamki) return Under::Colour;
            return targetFrames > 0 ? Under::Target : Under::Black;
        };
        for (std::int64_t i = 0; i < n; ++i)
            compose(i, under(i), i);
        // The target's remaining frames, as they are.
        if (af > tf && n < af) std::memcpy(dst + n * fb, target + n * fb, size_t((af - n) * fb));
        for (std::int64_t i = n; i < tf && tf > af; ++i)
            compose(i, under(i), targetFrames - 1);
    }
    result.stream = streamOf(ctx, std::move(out));
    result.ok = true;
    if (ctx.status) {
        ctx.status->setActivity(QStringLiteral("-"));
        ctx.status->setProgress(0);
    }
    return result;
}

TextRenderResult CreateAnimationAllTypes(tDefText& def, const TextRenderContext& ctx) {
    if (ctx.status) {
        ctx.status->setActivity(TTranslator::Get(tConverting));
        ctx.status->setProgress(0);
    }
    TextRenderResult result;
    if (!ctx.rasteriser || ctx.frameBytes() == 0) {
        // No font or no display: nothing can be drawn.
        finish(ctx);
        return result;
    }
    if (def.OpenEffect >= oeLeft && def.OpenEffect <= oeCreditsJump) {
        // Closings 7-11 continue a fade or line opening's buffers; after a motion opening
        // they add nothing.
        TextTrack track;
        result = CreateAnimationText(def, ctx, track);
    } else if (def.OpenEffect >= oeFadeIn && def.OpenEffect <= oeLinesFromRight) {
        TextFadeRenderer fade(def, ctx);
        fade.CreateAnim_Initialize();
        const bool closes = def.CloseEffect >= ceFadeOut && def.CloseEffect <= ceLinesToRight;
        const std::int64_t written = fade.Frame + fade.openingFrames(def.OpenEffect) + fade.holdFrames() +
                                     (closes ? fade.closingFrames(def.CloseEffect) : 0);
        const std::int64_t total = std::max(written, ctx.targetFrames());
        if (!fitsBudget(total, ctx.frameBytes())) {
            refuse(ctx);
            finish(ctx);
            return result;
        }
        fade.reserveFrames(total, written);
        fade.runOpening(def.OpenEffect);
        if (closes) fade.runClosing(def.CloseEffect);
        result.stream = streamOf(ctx, fade.takeOutput());
        result.ok = true;
    } else {
        result.stream = streamOf(ctx, QByteArray());
        result.ok = true;
    }
    finish(ctx);
    return result;
}

TextRenderResult CreateAnimationAllTypes(tDefText& def, TextRenderContext ctx,
                                         const ScheduleModule& schedule) {
    ctx.target = targetFrames(schedule, resolveTargetRow(schedule));
    return CreateAnimationAllTypes(def, ctx);
}

TextRenderResult btnPlayTextClick(tDefText& def, const TextRenderContext& ctx, const ScheduleModule& schedule,
                                  PreviewController& preview) {
    preview.StopPlayedAnimation();
    TextRenderResult r = CreateAnimationAllTypes(def, ctx, schedule);
    if (r.ok) preview.ProcPlayViewStream(r.stream);
    return r;
}
