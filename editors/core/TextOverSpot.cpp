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
#include "editors/core/TextStamp.h"
#include "frames/core/FrameBuffer.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int tConverting = 205;

constexpr int tTextAdvice = 1391;

// Whether `frames` frames fit the project's budget; tells the operator why not. Over a target
// that is itself longer than the room, only a shorter target (or none) helps.
bool fitsBudget(const TextRenderContext& ctx, std::int64_t frames, bool overTarget) {
    BudgetVerdict v = checkBudget(ctx.projectBytes, BudgetRequest{ctx.frameBytes(), frames, 0});
    // On a small display the track's own bound comes first.
    v.maxFrames = std::min(v.maxFrames, kMaxTrackPoints);
    if (frames <= v.maxFrames) return true;
    if (ctx.questions) {
        const bool targetTooLong = overTarget && ctx.targetFrames() > v.maxFrames;
        ask::inform(*ctx.questions,
                    budgetRefusalText(v, frames, ctx.LedX, ctx.LedY,
                                      targetTooLong ? targetTooLongAdvice() : TTranslator::Get(tTextAdvice)),
                    ask::Icon::Warning);
    }
    return false;
}

// The stamps of one rendering: one per colour the text takes over its background (a blink
// alternates two); past a few colours the text is drawn per frame.
class Stamps {
public:
    Stamps(const tDefText& def, const TextRenderContext& ctx) : def_(def), ctx_(ctx) {}

    const TextStamp* get(TColor colour, TColor background) {
        for (const Entry& e : entries_)
            if (e.colour == colour && e.background == background) return e.stamp.valid() ? &e.stamp : nullptr;
        if (entries_.size() >= 4) return nullptr;
        const TextRasteriser& r = *ctx_.rasteriser;
        entries_.push_back({colour, background,
                            def_.TextWrap
                                ? TextStamp::wrapped(r, def_.Text, ctx_.LedX, std::max(def_.TextHeight, 0),
                                                     colour, background, ctx_.LedType)
                                : TextStamp::line(r, def_.Text, colour, background, ctx_.LedType)});
        return entries_.back().stamp.valid() ? &entries_.back().stamp : nullptr;
    }

    // The same over a target's frames; lines only (a wrapped text over a target is drawn).
    const TextBlendStamp* over(TColor colour) {
        if (def_.TextWrap) return nullptr;
        for (const BlendEntry& e : blends_)
            if (e.colour == colour) return e.stamp.valid() ? &e.stamp : nullptr;
        if (blends_.size() >= 4) return nullptr;
        blends_.push_back({colour, TextBlendStamp::line(*ctx_.rasteriser, def_.Text, colour, ctx_.LedType,
                                                        LevelRule::Thumbnail)});
        return blends_.back().stamp.valid() ? &blends_.back().stamp : nullptr;
    }

private:
    struct BlendEntry {
        TColor colour;
        TextBlendStamp stamp;
    };
    std::vector<BlendEntry> blends_;
    struct Entry {
        TColor colour;
        TColor background;
        TextStamp stamp;
    };
    const tDefText& def_;
    const TextRenderContext& ctx_;
    std::vector<Entry> entries_;
};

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
        // Two frames with the text wholly right of the window, at the last point's height
        // (the start's when the track is empty).
        const int y = track.Track.empty() ? def.sY[0] : track.Track.back().y();
        motion.MakePointTrack(ctx.LedX, y);
        motion.MakePointTrack(ctx.LedX, y);
    }
    const std::int64_t fb = ctx.frameBytes();
    const std::int64_t odRamki = std::max<std::int32_t>(def.OdRamki, 0);
    std::int64_t af = ctx.targetFrames();
    const std::int64_t tf = track.Track_count() + odRamki;
    const bool caseA = af == 0 && tf > 0;
    const std::int64_t total = caseA || def.UseBackColor ? tf : std::max(af, tf);
    // A track past its bound is longer than any budget: it is refused as that long.
    if (!fitsBudget(ctx, motion.overflow() ? std::max(total, kMaxTrackPoints + 1) : total,
                    !caseA && !def.UseBackColor)) {
        if (ctx.status) ctx.status->idle();
        return result;
    }

    QByteArray out = newFrameBytes(total * fb);
    char* dst = out.data();
    const char* target = ctx.target.constData();
    const std::int64_t targetFrames = af;
    const QRect display(0, 0, ctx.LedX, ctx.LedY);
    // Only the pixels the text changes go through a picture and back; the rest of a frame
    // is its background's levels, which is what the round trip would give them.
    const TextRasteriser::LineBox ink =
        def.TextWrap ? TextRasteriser::LineBox{} : ctx.rasteriser->inkBox(def.Text);
    auto textArea = [&](QPoint at) {
        if (def.TextWrap) // the wrapped text is clipped to its box
            return clippedArea(at.x(), at.y(), ctx.LedX, std::max(def.TextHeight, 0), display);
        return TextRasteriser::boxArea(ink, at, display);
    };
    QImage tb = solidImage(ctx.LedX, ctx.LedY, 0);
    Stamps stamps(def, ctx);
    // Over a target the text is drawn in every frame, but wrapped only once.
    const TextRasteriser::WrappedLines wrapped =
        def.TextWrap ? ctx.rasteriser->layoutWrapped(def.Text, ctx.LedX) : TextRasteriser::WrappedLines{};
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
            const TColor colour = track.fontColor(k);
            const TextStamp* stamp = under == Under::Target || !ctx.stampText
                                         ? nullptr
                                         : stamps.get(colour, under == Under::Colour ? def.BackColor : 0);
            const TextBlendStamp* blend =
                under == Under::Target && ctx.stampText ? stamps.over(colour) : nullptr;
            const QRect area = stamp || blend ? QRect() : textArea(at);
            if (stamp) {
                stamp->put(f, ctx.LedX, ctx.LedY, at);
            } else if (blend) {
                blend->put(f, ctx.LedX, ctx.LedY, at);
            } else if (!area.isEmpty()) {
                if (under == Under::Target)
                    frameToImage(f, ctx.LedType, LevelRule::Thumbnail, tb, area);
                else
                    fillArea(tb, area, under == Under::Colour ? def.BackColor : 0);
                if (def.TextWrap)
                    ctx.rasteriser->drawWrapped(tb, at, ctx.LedX, def.TextHeight, wrapped, colour);
                else
                    ctx.rasteriser->drawRun(tb, at, def.Text, colour, area);
                imageToFrame(tb, ctx.LedType, f, area);
            }
            ++k;
        }
        checkCancel(ctx.status, int((i + 1) * 100 / total));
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
        if (af > tf && n < af) copyLettingThrough(dst + n * fb, target + n * fb, (af - n) * fb, ctx.status);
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

namespace {

TextRenderResult renderAllTypes(tDefText& def, const TextRenderContext& ctx) {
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
        if (!fitsBudget(ctx, total, !def.UseBackColor)) {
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

} // namespace

TextRenderResult CreateAnimationAllTypes(tDefText& def, const TextRenderContext& ctx) {
    // Whatever stops the rendering midway, nothing it made is handed on.
    CancellableWork work(ctx.status);
    try {
        return renderAllTypes(def, ctx);
    } catch (const OperationCancelled&) {
        finish(ctx);
        TextRenderResult r;
        r.cancelled = true;
        return r;
    } catch (const std::bad_alloc&) {
        finish(ctx);
        if (ctx.questions) ask::inform(*ctx.questions, outOfMemoryText(), ask::Icon::Warning);
        return {};
    }
}

TextRenderResult CreateAnimationAllTypes(tDefText& def, TextRenderContext ctx,
                                         const ScheduleModule& schedule) {
    ctx.target = targetFrames(schedule, resolveTargetRow(schedule));
    ctx.projectBytes = projectStreamBytes(schedule);
    return CreateAnimationAllTypes(def, ctx);
}

TextRenderResult btnPlayTextClick(tDefText& def, const TextRenderContext& ctx, const ScheduleModule& schedule,
                                  PreviewController& preview) {
    preview.StopPlayedAnimation();
    TextRenderResult r = CreateAnimationAllTypes(def, ctx, schedule);
    if (r.ok) preview.ProcPlayViewStream(r.stream);
    return r;
}
