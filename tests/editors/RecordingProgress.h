// Records what a rendering reports to the status bar.
#pragma once

#include "editors/core/RenderProgress.h"

#include <QStringList>

#include <vector>

// Keeps every RenderProgress report instead of showing it, so a test can check afterwards the
// texts, each range set and the last position, in call order.
class RecordingProgress final : public RenderProgress {
public:
    void activity(const QString& text) override { activities << text; }
    void stage(const QString& text) override { stages << text; }
    void range(std::int64_t maximum) override { maxima.push_back(maximum); }
    void position(std::int64_t value) override { last = value; }

    QStringList activities;
    QStringList stages;
    std::vector<std::int64_t> maxima;
    // Stays -1 until position() is first called, so a test can tell that no position was reported.
    std::int64_t last = -1;
};
