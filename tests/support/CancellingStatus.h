// A status port that takes the cancel once the work has let events through `after` times
// (never for -1), and counts the cancellable spans still open.
#pragma once

#include "base/core/StatusPort.h"

class CancellingStatus final : public StatusPort {
public:
    explicit CancellingStatus(int after = -1) : after(after) {}
    void setActivity(const QString&) override {}
    void setProgress(int) override {}
    void setItem(const QString&) override {}
    void processEvents() override { ++pumped; }
    void beginCancellable() override { ++spans; }
    void endCancellable() override { --spans; }
    bool cancelled() override { return after >= 0 && pumped > after; }

    int after;
    int pumped = 0;
    int spans = 0;
};
