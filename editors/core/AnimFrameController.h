// The animation spot editor without its window: the editor's module state, what every control
// of the "Animacja" page shows, and every handler of the page. The window
// (editors/ui/TAnimFrame) shows this state and calls the handlers on the operator's actions;
// tests drive the same handlers headless.
//
// The operator opens an animated GIF, an FLV video or a SWF movie (media/core/FrameSource.h:
// decoded once at the display's size), chooses the first and last frame of the part to use
// with the range slider or the two spin fields, looks at any frame of that part on the frame
// bar, previews it and applies it: every frame of the range, reduced to the display's colour
// depth, becomes one LED frame of the selected schedule row, with its five script lines.
#pragma once

#include "frames/core/FrameStream.h"
#include "media/core/FrameSource.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

struct MainState;
class PreviewController;
class StatusPort;
namespace ask {
class QuestionPort;
}

// The editor's module state, by its original names.
struct TAnimModule {
    bool SWFLoaded = false; // a SWF or an FLV
    bool GIFLoaded = false;
    int AnimFrames = 0;
    int AnimStart = 0, AnimEnd = 0; // the chosen range, both included
    int AnimWidth = 0, AnimHeight = 0;
    QImage vImage; // the last grabbed frame, LedX x LedY
};

struct SpinField {
    int minimum = 0, maximum = 0, value = 0;
};
struct RangeSliderState {
    int minimum = 0, maximum = 1, left = 0, right = 1, tick = 1;
};
struct TrackBarState {
    int minimum = 0, maximum = 0, position = 0, tick = 1;
};

// What the controls show.
struct AnimControls {
    // The loaded animation (lInfoX ...) and the output (lInfoX2 ...).
    QString lInfoX, lInfoY, lInfoKlatki, lInfoCzas;
    QString lInfoX2, lInfoY2, lInfoKlatki2, lInfoCzas2;
    SpinField edStart, edEnd;
    RangeSliderState RangeSlider;
    TrackBarState RamkaBar;
    QString RamkaLabel;
    QImage ImageS, ImageE; // first and last frame of the range
    QImage AnimImage;      // the frame under RamkaBar
    QRect AnimImageRect;   // AnimImage in its panel
    QImage ImageSpot;      // the edited row's thumbnail
};

class AnimFrameController {
public:
    using Opener = std::function<FrameSourceResult(const QString& path, const FrameSourceOptions& options)>;
    struct Ports {
        ask::QuestionPort* questions = nullptr; // required
        PreviewController* preview = nullptr;   // required
        StatusPort* status = nullptr;           // none: progress is not shown
        Opener open;                            // unset: openFrameSource
    };

    AnimFrameController(MainState& state, Ports ports);
    ~AnimFrameController();

    // --- Lifecycle ---
    void AnimFormCreate();
    // The reset: nothing loaded (a new project, another display).
    void AnimDemoCreate();
    void AnimFormClose();
    // vImage at the display's size and AnimImage laid out in its panel.
    void AnimFormRefresh();
    void AnimImagePanelResize(int width, int height);
    // The page opens: the thumbnail and the layout.
    void openPage();

    // --- Thumbnail of the edited row ---
    void ShowImageSpot();
    void ShowImageSpotError();
    // The schedule grid opened row: its thumbnail, or the error one for a row without frames.
    void rowOpened(int row);
    // The thumbnail shown drawn again in the new language.
    void languageChanged();

    // --- Opening a file ---
    // Asks for a file and opens it.
    void btnLoadAnimClick();
    void loadFile(const QString& path);

    // --- The range ---
    void edStartChange(int v);
    void edEndChange(int v);
    // The operator released a thumb of the range slider.
    void RangeSliderMouseUp(int left, int right);
    void RamkaBarChange(int position);

    // --- Preview and apply ---
    void btnPodgladClick();
    void btnZastosujClick();
    void btnSrodekClick();
    // The frames of the range as an LED frame stream (empty when nothing is loaded).
    FrameStream CreateAnimtoStream();

    // --- What the window shows ---
    const TAnimModule& module() const { return m_; }
    const AnimControls& controls() const { return ui_; }
    bool loaded() const { return m_.SWFLoaded || m_.GIFLoaded; }

    static QString openDialogFilter();

private:
    void nothingLoaded();
    // The first or last frame of the range, in every control that shows it.
    void setStart(int v);
    void setEnd(int v);
    // Frame n into vImage; false when the source could not draw it (failure() says why).
    bool grab(int n);
    QImage frameImage(int n);
    // Frame n of source reduced to the display; null when it could not be drawn.
    QImage reducedFrame(FrameSource& source, int n);
    // The frame bar over the chosen range, at its middle, and the output labels; the middle
    // frame already drawn, if given.
    void rangeChanged(const QImage* shown = nullptr);
    void showMain();
    void outputLabels();
    FrameSourceOptions loadOptions();
    bool refuseWhenEmpty();

    MainState& s_;
    Ports ports_;
    TAnimModule m_;
    AnimControls ui_;
    std::unique_ptr<FrameSource> source_;
    QSize panel_;
    bool busy_ = false;
    bool spotError_ = false;   // ui_.ImageSpot is the error placeholder
    bool failureTold_ = false; // a frame the source could not draw has been reported
};
