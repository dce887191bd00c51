// Records what a rendering reports to the status bar.
#pragma once

#include "base/core/StatusPort.h"

#include <QStringList>

#include <vector>

// Keeps every StatusPort call in order, with activities, items and percents in their own lists, so
// a test can compare the whole sequence a rendering reported.
class RecordingStatus final : public StatusPort {
public:
    void setActivity(const QString& text) override { activities << text; }
    void setProgress(int percent) override { progress.push_back(percent); }
    void setItem(const QString& text) override { items << text; }
    void processEvents() override { ++pumped; }

    QStringList activities;
    QStringList items;
    std::vector<int> progress;
    // Only counts processEvents calls; no events are run.
    int pumped = 0;
};
