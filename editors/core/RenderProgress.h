// Where a text rendering reports its progress: the main window's status bar (panel 0 the
// activity, panel 1 a progress bar, panel 2 the stage). A maximum is always a real frame
// count of at least 1, so a bar never turns into a busy indicator.
#pragma once

#include <QString>

#include <cstdint>

class RenderProgress {
public:
    virtual ~RenderProgress() = default;
    virtual void activity(const QString& text) = 0; // panel 0
    virtual void stage(const QString& text) = 0;    // panel 2
    virtual void range(std::int64_t maximum) = 0;   // panel 1: minimum 0, position 0
    virtual void position(std::int64_t value) = 0;  // panel 1
};

class NoProgress final : public RenderProgress {
public:
    void activity(const QString&) override {}
    void stage(const QString&) override {}
    void range(std::int64_t) override {}
    void position(std::int64_t) override {}
};
