#include "media/core/SwfSource.h"

#include "base/core/TextTable.h"
#include "media/core/SwfAhead.h"
#include "media/core/SwfFileHeader.h"
#include "media/core/SwfPlayer.h"
#include "media/core/SwfRenderer.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <algorithm>

namespace {

using swf::Limits;
using swf::Movie;
using swf::PlayState;

// Texts of the SWF source.
enum : int {
    txtInflate = 1360,
    txtDamaged = 1361,
    txtTooLarge = 1362,
    txtTooManyCharacters = 1364,
    txtTooManyObjects = 1365,
    txtTooDeep = 1366,
    txtTooComplex = 1367,
    txtTooManyPixels = 1368,
    txtTimeLimit = 1369,
    txtScripts = 1370,
    txtDamagedParts = 1371,
    txtTruncated = 1372,
    txtVideo = 1373,
    txtFrameTooSlow = 1475,
};

// Copies of the play state kept for reaching any frame; together they hold at most this many
// objects, the interval between them doubling when they would hold more.
constexpr std::int64_t kMarkObjects = 500'000;
// Frames read one after another are drawn this many ahead per worker; movies whose paths hold
// more elements than this are drawn on the reading thread alone (each worker copies the paths
// it draws).
constexpr int kAheadPerWorker = 2;
constexpr std::int64_t kAheadElements = 500'000;

// Workers that draw ahead, or 0: one per core up to 8, leaving none for a movie with video.
int aheadWorkers(const Movie& m) {
    std::int64_t elements = 0;
    for (const auto& [id, ch] : m.characters) {
        if (ch->kind == swf::Character::Kind::Video) return 0;
        for (const swf::LayerCost& l : ch->drawn)
            elements += l.elements;
    }
    if (elements > kAheadElements) return 0;
    const int cores = std::min(QThread::idealThreadCount(), 8);
    return cores > 1 ? cores : 0;
}

class SwfFrameSource final : public FrameSource {
public:
    enum class Check { Ok, TooMany, TooDeep, TooComplex, TimeLimit, Cancelled };

    SwfFrameSource(std::unique_ptr<Movie> movie, QSize display, const Limits& limits)
        : movie_(std::move(movie)), limits_(limits), player_(*movie_, limits_), renderer_(*movie_, display),
          cost_(*movie_, display), display_(display) {
        renderer_.setTimeLimit(limits_.frameTimeMs);
        if (const int workers = aheadWorkers(*movie_)) {
            ahead_ = std::make_unique<swf::DrawAhead>(*movie_, display, limits_.frameTimeMs, workers);
            depth_ = workers * kAheadPerWorker;
        }
    }

    // Plays the whole movie once: every frame within the limits, and the marks to start from.
    Check playThrough(const swf::Deadline& inTime, const std::function<bool(int)>& progress) {
        PlayState s = player_.start();
        std::int64_t marked = 0;
        const int frames = movie_->frameCount;
        int lastPercent = -1;
        for (int f = 0; f < frames; ++f) {
            if (!inTime()) return Check::TimeLimit;
            const int percent = int(std::int64_t(f) * 100 / frames);
            if (percent != lastPercent) {
                lastPercent = percent;
                if (progress && !progress(percent)) return Check::Cancelled;
            }
            player_.advance(s);
            if (s.tooMany) return Check::TooMany;
            if (s.tooDeep) return Check::TooDeep;
            if (cost_(s) > limits_.maxFrameCost) return Check::TooComplex;
            if (f % every_) continue;
            if (marked + s.live > kMarkObjects && marks_.size() > 1) {
                std::vector<PlayState> kept;
                marked = 0;
                for (std::size_t i = 0; i < marks_.size(); i += 2) {
                    marked += marks_[i].live;
                    kept.push_back(std::move(marks_[i]));
                }
                marks_ = std::move(kept);
                every_ *= 2;
                if (f % every_) continue;
            }
            marked += s.live;
            marks_.push_back(s);
        }
        return Check::Ok;
    }

    int frameCount() const override { return movie_->frameCount; }
    QSize size() const override { return display_; }
    double frameRate() const override { return movie_->header.frameRate; }

    QImage frame(int n) override {
        if (marks_.empty()) {
            QImage blank(display_, QImage::Format_RGB32);
            blank.fill(Qt::black);
            return blank;
        }
        n = std::clamp(n, 0, movie_->frameCount - 1);
        failure_.clear();
        const bool next = n == served_ + 1;
        swf::DrawAhead::Drawn d;
        if (ahead_ && next && ahead_->queued(n)) {
            d = ahead_->take(n);
        } else {
            // Asked out of turn: what was drawn ahead is of no use.
            if (ahead_) ahead_->clear();
            aheadTo_ = -1;
            if (state_.frame < 0 || state_.frame > n || n - state_.frame > every_)
                state_ = marks_[std::min(std::size_t(n / every_), marks_.size() - 1)];
            while (state_.frame < n)
                player_.advance(state_);
            d.picture = renderer_.render(state_);
            d.overTime = renderer_.overTime();
            // The second frame in turn starts the drawing ahead.
            if (ahead_ && next) {
                aheadState_ = state_;
                aheadTo_ = n;
            }
        }
        served_ = n;
        if (aheadTo_ >= 0)
            while (aheadTo_ < std::min(n + depth_, movie_->frameCount - 1)) {
                player_.advance(aheadState_);
                ahead_->queue(++aheadTo_, aheadState_);
            }
        if (!d.overTime) return d.picture;
        failure_ = TTranslator::Get(txtFrameTooSlow)
                       .arg(n)
                       .arg(QString::number(limits_.frameTimeMs / 1000.0, 'f', 1));
        return QImage();
    }

    QString failure() const override { return failure_; }

    const Movie& movie() const { return *movie_; }

private:
    std::unique_ptr<Movie> movie_;
    Limits limits_;
    swf::Player player_;
    swf::Renderer renderer_;
    swf::FrameCost cost_;
    QSize display_;
    QString failure_;
    std::vector<PlayState> marks_; // marks_[i] is frame i x every_
    int every_ = 16;
    PlayState state_;
    int served_ = -2; // the frame asked for last
    // Drawing ahead (after the movie, which it reads: it stops first): the state of the last
    // frame queued and its number, -1 when nothing is queued.
    std::unique_ptr<swf::DrawAhead> ahead_;
    int depth_ = 0;
    PlayState aheadState_;
    int aheadTo_ = -1;
};

FrameSourceResult refused(int text, const QString& arg = QString()) {
    FrameSourceResult r;
    r.message = arg.isNull() ? TTranslator::Get(text) : TTranslator::Get(text).arg(arg);
    return r;
}

QString seconds(std::int64_t ms) {
    return QString::number(std::max<std::int64_t>(0, ms) / 1000);
}

} // namespace

FrameSourceResult openSwfSource(const QString& path, const FrameSourceOptions& options) {
    return openSwfSource(path, options, Limits());
}

FrameSourceResult openSwfSource(const QString& path, const FrameSourceOptions& options, const Limits& limits) {
    QElapsedTimer clock;
    clock.start();
    const swf::Deadline inTime = [&] { return clock.elapsed() <= limits.timeLimitMs; };

    // The editor's header reader decides whether the file is a movie at all; only then is the
    // body read.
    TSWFHeader header;
    QString inflateError;
    if (!GetSwfFileHeader(path, header, &inflateError))
        return inflateError.isEmpty() ? unreadable() : refused(txtInflate, inflateError);
    swf::Container c = swf::readContainer(path, limits.maxBodyBytes);
    switch (c.status) {
    case swf::Container::Status::NotSwf: return unreadable(); // changed since the header was read
    case swf::Container::Status::Inflate: return refused(txtInflate, c.detail);
    case swf::Container::Status::TooLarge: return refused(txtTooLarge, QString::number(limits.maxBodyBytes >> 20));
    case swf::Container::Status::Ok: break;
    }

    // Reading takes the first 40 percent of the bar, playing the timeline through the rest.
    const auto part = [&](int from, int span) {
        return std::function<bool(int)>([&options, from, span](int percent) {
            return !options.progress || options.progress(from + percent * span / 100);
        });
    };
    swf::MovieLoad load = swf::loadMovie(std::move(c), limits, inTime, part(0, 40));
    switch (load.status) {
    case swf::MovieLoad::Status::Ok: break;
    case swf::MovieLoad::Status::Cancelled: return {};
    case swf::MovieLoad::Status::Damaged: return refused(txtDamaged);
    case swf::MovieLoad::Status::TooManyCharacters: return refused(txtTooManyCharacters, QString::number(limits.maxCharacters));
    case swf::MovieLoad::Status::TooComplex: return refused(txtTooComplex);
    case swf::MovieLoad::Status::TooManyPixels: return refused(txtTooManyPixels);
    case swf::MovieLoad::Status::TimeLimit: return refused(txtTimeLimit, seconds(limits.timeLimitMs));
    }
    const Movie& m = *load.movie;
    const swf::Rect& stage = m.header.frame;
    if (stage.xmax <= stage.xmin || stage.ymax <= stage.ymin || options.display.isEmpty()) return refused(txtDamaged);
    // A movie that shows no frame at all has nothing to offer (one frame opens; the editor
    // then asks for two).
    if (m.frameCount < 1) return unreadable();
    // The frames become a spot of the display's size: the same bound as any animation's.
    if (auto stop = checkFrameCount(options, m.frameCount)) return std::move(*stop);

    auto source = std::make_unique<SwfFrameSource>(std::move(load.movie), options.display, limits);
    switch (source->playThrough(inTime, part(40, 60))) {
    case SwfFrameSource::Check::Ok: break;
    case SwfFrameSource::Check::Cancelled: return {};
    case SwfFrameSource::Check::TooMany: return refused(txtTooManyObjects, QString::number(limits.maxInstances));
    case SwfFrameSource::Check::TooDeep: return refused(txtTooDeep, QString::number(limits.maxNesting));
    case SwfFrameSource::Check::TooComplex: return refused(txtTooComplex);
    case SwfFrameSource::Check::TimeLimit: return refused(txtTimeLimit, seconds(limits.timeLimitMs));
    }

    QStringList notes;
    const Movie& movie = source->movie();
    if (movie.hasScripts) notes << TTranslator::Get(txtScripts);
    if (movie.truncated) notes << TTranslator::Get(txtTruncated).arg(movie.frameCount);
    if (movie.damaged > 0) notes << TTranslator::Get(txtDamagedParts);
    if (movie.undecodableVideo) notes << TTranslator::Get(txtVideo);
    FrameSourceResult r;
    r.source = std::move(source);
    r.message = notes.join(QLatin1Char('\n'));
    return r;
}
