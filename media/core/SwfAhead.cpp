/*
 * Worker threads draw queued frames, each thread with its own Renderer, and store each picture
 * under its frame number until take() collects it. One mutex guards the waiting queue, the busy
 * counts, the finished pictures, the round and the stop flag. jobs_ wakes workers when a job
 * arrives or on stop, and results_ wakes callers of take() whenever a frame finishes. clear()
 * advances the round, so a result started before it is thrown away when it arrives.
 */
#include "media/core/SwfAhead.h"

#include "media/core/SwfRenderer.h"

#include <algorithm>

namespace swf {

DrawAhead::DrawAhead(Movie& movie, QSize display, int frameTimeMs, int workers)
    : movie_(movie), display_(display), frameTimeMs_(frameTimeMs), count_(std::max(1, workers)) {}

DrawAhead::~DrawAhead() {
    {
        const std::lock_guard<std::mutex> l(lock_);
        stop_ = true;
    }
    jobs_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void DrawAhead::queue(int n, PlayState s) {
    {
        const std::lock_guard<std::mutex> l(lock_);
        waiting_.push_back(Job{n, std::move(s), round_});
        // Threads are started on the first queue() and under the lock, so two callers cannot both
        // start them; count_ is at least 1.
        if (workers_.empty())
            for (int i = 0; i < count_; ++i)
                workers_.emplace_back([this] { work(); });
    }
    jobs_.notify_one();
}

bool DrawAhead::queued(int n) const {
    const std::lock_guard<std::mutex> l(lock_);
    if (done_.count(n) || busy_.count(n)) return true;
    return std::any_of(waiting_.begin(), waiting_.end(), [n](const Job& j) { return j.frame == n; });
}

DrawAhead::Drawn DrawAhead::take(int n) {
    std::unique_lock<std::mutex> l(lock_);
    const auto waiting = [&] {
        return busy_.count(n) ||
               std::any_of(waiting_.begin(), waiting_.end(), [n](const Job& j) { return j.frame == n; });
    };
    // This returns once n is done, or once n is neither busy nor waiting (never queued, or
    // forgotten by clear()); in that case take() gives an empty Drawn.
    results_.wait(l, [&] { return done_.count(n) || !waiting(); });
    const auto it = done_.find(n);
    if (it == done_.end()) return {};
    Drawn d = std::move(it->second);
    done_.erase(it);
    return d;
}

void DrawAhead::clear() {
    const std::lock_guard<std::mutex> l(lock_);
    ++round_;
    waiting_.clear();
    done_.clear();
    busy_.clear();
}

void DrawAhead::work() {
    Renderer renderer(movie_, display_);
    renderer.setOwnPaths(true);
    renderer.setTimeLimit(frameTimeMs_);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> l(lock_);
            jobs_.wait(l, [&] { return stop_ || !waiting_.empty(); });
            // stop_ is tested before the queue, so jobs still waiting at destruction are left
            // undrawn; a frame already being drawn finishes first.
            if (stop_) return;
            job = std::move(waiting_.front());
            waiting_.pop_front();
            ++busy_[job.frame];
        }
        Drawn d;
        d.picture = renderer.render(job.state);
        d.overTime = renderer.overTime();
        {
            const std::lock_guard<std::mutex> l(lock_);
            // A job from an earlier round is dropped without touching busy_, which clear() has
            // already emptied.
            if (job.round == round_) {
                if (--busy_[job.frame] <= 0) busy_.erase(job.frame);
                done_[job.frame] = std::move(d);
            }
        }
        // This also fires for a dropped result, since each waiter tests its own predicate again.
        results_.notify_all();
    }
}

} // namespace swf
