// One display-link exchange at a time. The search, the send and the fetches let events
// through while they wait, so the menus stay usable; a second exchange started from them
// would share the transfer window, the progress state and the display's switched-off state
// with the first. Each command holds a LinkBusy for its run and does nothing when it cannot.
#pragma once

class LinkBusy {
public:
    explicit LinkBusy(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~LinkBusy() {
        if (entered_) flag_ = false;
    }
    LinkBusy(const LinkBusy&) = delete;
    LinkBusy& operator=(const LinkBusy&) = delete;

    // False when another exchange was already running: the command must not start.
    bool entered() const { return entered_; }

private:
    bool& flag_;
    bool entered_;
};
