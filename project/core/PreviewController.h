// The preview: the picture of the LED screen the operator sees, its frame and time labels,
// and the one preview session that may run at a time (the spot player, the moving-frame
// preview, an editor's test play). The window (project/ui/T_InForm) only draws what this
// holds.
//
// A session is a small object with its own index and bound, ticked every 40 ms by the
// controller's timer. Starting a session ends the one running; stopping ends it at once:
// the timer is off before StopPlayedAnimation returns, so no further picture of it is shown
// and two sessions never share an index.
//
// Use from other parts of the program:
//   - play a frame stream:        controller.ProcPlayViewStream(stream)
//   - run a preview of your own:  controller.start(std::make_unique<MySession>(...))
//                                 and, to adjust it while it runs, controller.current<MySession>()
//   - stop whatever runs:         controller.StopPlayedAnimation()
//   - show one picture directly:  controller.ImportBitmap(picture)
#pragma once

#include "frames/core/FrameStream.h"
#include "project/core/MainState.h"
#include "project/core/PreviewTimer.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

// What one tick of a session shows.
struct PreviewTick {
    // In: black, LedX x LedY, RGB32 (null for a display of no size). Out: the picture to show.
    QImage picture;
    // The frame and time labels show (frame, last) when set; otherwise they keep their text.
    bool labels = false;
    int frame = 0;
    int last = 0;
};

class PreviewSession {
public:
    virtual ~PreviewSession() = default;
    // Draws the next picture and advances. Returning false ends the session after this
    // picture (a still picture shows once).
    virtual bool tick(PreviewTick& t) = 0;
};

// Text of a frame count as play time, "m:ss.t" at 25 frames a second.
QString CalculateTime(std::int64_t frames);

class PreviewController : public QObject {
    Q_OBJECT
public:
    // The display's size and colour depth are read from state when they are needed.
    PreviewController(const MainState& state, PreviewTimer& timer, QObject* parent = nullptr);
    ~PreviewController() override;

    // --- The surface ---
    // A black picture of the display's size; labels to 0 of 0.
    void SetNewSize();
    // Labels to frame 0 of 0 and time 0 of 0, picture black.
    void ClearScreen();
    // Shows one LED picture (one pixel per LED). Only the part both pictures cover is copied;
    // a picture of no width changes nothing.
    void ImportBitmap(const QImage& bmp);
    void LabelKlatka(int frame, int last);
    void LabelCzas(int frame, int last);

    // What the window draws: the picture (RGB32) in the view shown and the label texts,
    // formatted in the current language when asked.
    const QImage& picture() const { return ledViewShown() ? led_ : plain_; }
    QString frameText() const;
    QString timeText() const;

    // The LED view draws every LED as a 2 x 2 block of its red, green and blue parts (the
    // monitor view, the default, one pixel per LED). Switching shows the same picture in the
    // other view. The dots need at least one screen pixel each: where the window has no room
    // for them it says so, and the monitor view is shown until it has.
    bool ledView() const { return ledView_; } // the view chosen
    void setLedView(bool on);
    void setLedViewRoom(bool fits);
    bool ledViewShown() const { return ledView_ && ledRoom_; }
    bool ledViewFallback() const { return ledView_ && !ledRoom_; }
    // The LED view's picture size: twice the display's each way.
    QSize ledViewSize() const { return QSize(2 * s_.LedX, 2 * s_.LedY); }

    // --- Sessions ---
    // Ends the running session (without a stop request) and starts s; StopPressed is cleared.
    // The first picture follows after one period.
    void start(std::unique_ptr<PreviewSession> s);
    // Sets StopPressed and ends the running session at once; the picture shown stays.
    void StopPlayedAnimation();
    // The stop button of the preview window: the same.
    void btnStopClick() { StopPlayedAnimation(); }
    // The schedule was cleared: whatever plays belongs to the old project and ends.
    void ResetPlayView();

    bool isRunning() const { return bool(session_); }
    // The running session if it is an S, else nullptr.
    template <class S> S* current() const { return dynamic_cast<S*>(session_.get()); }

    // Set by a stop request, cleared by every start; renderers that run long read it.
    bool StopPressed() const { return stopPressed_; }
    void setStopPressed(bool on) { stopPressed_ = on; }

    // One tick of the running session (the timer's handler).
    void Timer1PlayViewTimer();

    // --- The player ---
    // Plays a frame stream in a loop from its first frame, on a copy of its own. Frames are
    // cut with the stream's own size and colour depth when it carries them, else with the
    // display's. A stream without one whole frame changes nothing (a running preview goes on)
    // and gives false.
    bool ProcPlayViewStream(const FrameStream& stream);

signals:
    // The picture or a label changed.
    void surfaceChanged();
    // The picture's size changed (the window places it again).
    void pictureResized();
    // A session started or ended.
    void sessionChanged();

private:
    void endSession();
    // The monitor view's picture becomes plain; the LED view follows it.
    void setPlain(QImage plain);
    void refreshLedView();
    QImage blankPicture() const;

    const MainState& s_;
    PreviewTimer& timer_;
    std::shared_ptr<PreviewSession> session_;
    bool stopPressed_ = false;
    bool ledView_ = false;
    bool ledRoom_ = true;
    QImage plain_; // one pixel per LED, whatever the view
    QImage led_;   // the LED view of plain_, while it is shown
    int frame_ = 0, frameLast_ = 0;
    int time_ = 0, timeLast_ = 0;
};

// The program's preview (installed by the main window); without one, a controller that never
// ticks, over mainState().
PreviewController& previewController();
void setPreviewController(PreviewController* c);
