/*
 * Shared code for the GIF, FLV and SWF openers: frameSourceKind maps a file's upper-cased
 * extension to a kind, and openFrameSource hands the file to that kind's opener. The other
 * functions are the guards and refusals each opener calls before and while it decodes. frameCap
 * combines maxFrames with the memory budget, and checkFrameCount applies that cap before it asks
 * the long-animation question.
 */
#include "media/core/FrameSource.h"

#include "base/core/TextTable.h"
#include "media/core/FlvFrames.h"
#include "media/core/GifFrames.h"
#include "media/core/SwfSource.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int tUnreadable = AF(7);
constexpr int tTooManyFrames = 1342;
constexpr int tTooLarge = 1345;

} // namespace

FrameSourceKind frameSourceKind(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == QLatin1String("GIF")) return FrameSourceKind::Gif;
    if (ext == QLatin1String("FLV")) return FrameSourceKind::Flv;
    if (ext == QLatin1String("SWF")) return FrameSourceKind::Swf;
    return FrameSourceKind::None;
}

FrameSourceResult openFrameSource(const QString& path, const FrameSourceOptions& options) {
    switch (frameSourceKind(path)) {
    case FrameSourceKind::Gif: return openGifSource(path, options);
    case FrameSourceKind::Flv: return openFlvSource(path, options);
    case FrameSourceKind::Swf: return openSwfSource(path, options);
    case FrameSourceKind::None: break;
    }
    return unreadable();
}

int frameCap(const FrameSourceOptions& options) {
    // Worked example: a 128 x 32 display takes 12288 bytes a frame, so a budget of 100,000,000
    // bytes allows 8138 frames, below the clamped maxFrames.
    std::int64_t cap = std::clamp(options.maxFrames, 0, kMaxAnimFrames);
    const std::int64_t frameBytes = std::int64_t(std::max(options.display.width(), 0)) *
                                    std::max(options.display.height(), 0) * 3;
    // An empty display or a zero budget leaves only maxFrames as the bound. The product is 64-bit
    // so that width * height * 3 cannot overflow.
    if (options.memoryBudget > 0 && frameBytes > 0) cap = std::min(cap, options.memoryBudget / frameBytes);
    return int(cap);
}

std::optional<FrameSourceResult> checkFrameCount(const FrameSourceOptions& options, std::int64_t frames) {
    const int cap = frameCap(options);
    // The refusal comes before the question, so the operator is never asked about a file that
    // would be refused anyway.
    if (frames > cap) {
        FrameSourceResult r;
        r.message = options.tooLongText ? options.tooLongText(frames, cap)
                                        : TTranslator::Get(tTooManyFrames)
                                              .arg(options.display.width())
                                              .arg(options.display.height())
                                              .arg(cap);
        return r;
    }
    // A No answer gives a result with neither a source nor a message, which means a silent
    // "nothing loaded".
    if (frames > kLongAnimationFrames && options.confirmLong && !options.confirmLong(int(frames)))
        return FrameSourceResult{};
    return std::nullopt;
}

bool reportProgress(const FrameSourceOptions& options, std::int64_t done, std::int64_t total) {
    if (!options.progress) return true;
    // With a total of 0 this reports 0. The clamp holds the value at 100 if done passes total; for
    // example, 3 of 7 gives 42.
    const int percent = total > 0 ? int(std::clamp<std::int64_t>(done * 100 / total, 0, 100)) : 0;
    return options.progress(percent);
}

FrameSourceResult unreadable() {
    FrameSourceResult r;
    r.message = TTranslator::Get(tUnreadable);
    return r;
}

FrameSourceResult unreadable(const QString& why) {
    FrameSourceResult r = unreadable();
    r.message += QStringLiteral("\r\n") + why;
    return r;
}

bool sizeAccepted(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSourceSide && height <= kMaxSourceSide &&
           width * height <= kMaxSourcePixels;
}

FrameSourceResult tooLarge(int width, int height) {
    // With no positive size there is nothing to name, so the general unreadable text is given
    // instead.
    if (width <= 0 || height <= 0) return unreadable();
    FrameSourceResult r;
    // The integer division rounds down: 16,777,216 pixels appear as 16 million.
    r.message = TTranslator::Get(tTooLarge).arg(width).arg(height).arg(kMaxSourceSide).arg(kMaxSourcePixels / 1'000'000);
    return r;
}
