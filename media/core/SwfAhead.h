// Frames of a movie drawn ahead on threads of their own, while the frames before them are
// taken: a movie's frames are read one after another (a spot is made of a range), and each
// depends only on its play state, so several can be drawn at once.
//
// Each worker keeps a renderer that owns its copies of the movie's paths (SwfRenderer.h), so
// workers share nothing but the movie they read; a movie with video is not drawn this way
// (its decoders keep their place). Drawing on our own threads also spares the wait that
// Qt's raster engine makes on every larger fill from the thread that paints, which hands
// the fill's spans to its own thread pool (Qt 6.4 has no switch for that): many frames
// waiting at once keep the cores busy where one waiting frame leaves them idle.
//
// Workers are started on the first frame queued and stopped with the object, which first lets
// the frames being drawn finish.
#pragma once

#include "media/core/SwfPlayer.h"

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace swf {

struct Movie;

class DrawAhead {
public:
    struct Drawn {
        QImage picture;
        bool overTime = false; // the frame ran out of time and is not whole
    };

    DrawAhead(Movie& movie, QSize display, int frameTimeMs, int workers);
    ~DrawAhead();
    DrawAhead(const DrawAhead&) = delete;
    DrawAhead& operator=(const DrawAhead&) = delete;

    // Frame n of state s, to be drawn.
    void queue(int n, PlayState s);
    bool queued(int n) const;
    // Frame n once drawn (it must have been queued).
    Drawn take(int n);
    // Forgets every frame queued; those being drawn are dropped when done.
    void clear();

private:
    struct Job {
        int frame;
        PlayState state;
        unsigned round;
    };
    void work();

    Movie& movie_;
    QSize display_;
    int frameTimeMs_;
    int count_;
    std::vector<std::thread> workers_;
    mutable std::mutex lock_;
    std::condition_variable jobs_, results_;
    std::deque<Job> waiting_;
    std::map<int, Drawn> done_;
    std::map<int, int> busy_; // frames being drawn, by number (a count: a frame may be asked again)
    unsigned round_ = 0;      // advanced by clear(): older results are dropped
    bool stop_ = false;
};

} // namespace swf
