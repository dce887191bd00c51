// The picture spot editor without its window: the loaded picture, its scale, the window's
// start and end positions on it, the motion path lists, and every handler of the "Obrazek"
// page. The window (editors/ui/TObrazekFrame) only shows this state and calls the handlers;
// tests drive the same handlers headless.
//
// The display is a window of LedX x LedY onto the scaled picture. A position is the window's
// top-left corner in the scaled picture's pixels, and it means the same wherever it comes
// from: typed into a field, set by a load or a reset, or dragged; the frame the panel draws
// around the window shows exactly the pixels the spot will show there. Positions stay within
// the range where the window still touches the picture (positionRange()).
//
// Rendering builds the animation's rectangles (PictureTrack.h) and cuts them out of the
// scaled picture (PictureFrames.h); an animation above the render limits is refused with a
// message. The play button plays the frames through the one preview; the record button writes
// them, their size and five script lines into the selected schedule row, which becomes a
// picture spot.
#pragma once

#include "editors/core/PictureTrack.h"
#include "frames/core/FrameStream.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

struct MainState;
class PreviewController;
class StatusPort;
namespace ask {
class QuestionPort;
}

inline constexpr int kMinZoom = 5;
inline constexpr int kMaxZoom = 100;

class ObrazekFrameController {
public:
    struct Ports {
        ask::QuestionPort* questions = nullptr; // required
        PreviewController* preview = nullptr;   // required
        StatusPort* status = nullptr;           // none: progress is not shown
    };

    ObrazekFrameController(MainState& state, Ports ports);

    // --- Lifecycle ---
    // Made once at start-up: the work pictures, then the reset.
    void ObrazekFormCreate();
    // Back to the demo picture (the colour dialog's palette at the display's depth) at 100 %,
    // the window in its middle; after a new project, an opened one and a new display.
    void ObrazekDemoCreate();
    void ObrazekFormClose();
    // The lists' texts from the text table (start and language change); selections stay, and
    // a thumbnail shown is drawn again in the new language.
    void languageChanged();

    // --- Picture and scale ---
    // Asks for a file and loads it.
    void btnWczytajObrazekClick();
    // Loads a picture file behind the progress window (a metafile's drawing can be stopped
    // there). One that cannot be read is reported and changes nothing; a stopped load changes
    // nothing either, without a word.
    bool loadPicture(const QString& path);
    // A load is running (its progress lets the window through): the other handlers wait.
    bool busy() const { return busy_; }
    // The picture at `position` percent (5..100) of its size, never below one pixel; both
    // positions stay over the same part of the picture.
    void sbZoomScroll(int position);

    // --- Positions ---
    void eSXChange(int v);
    void eSYChange(int v);
    void eEXChange(int v);
    void eEYChange(int v);
    // A click into a field shows that position.
    void eSXClick() { checkStart(); }
    void eSYClick() { checkStart(); }
    void eEXClick() { checkEnd(); }
    void eEYClick() { checkEnd(); }
    void rbObrazekStartClick();
    void rbObrazekEndClick();
    // Dragging the picture: pos is the mouse in the scaled picture's pixels (under the
    // picture as it is shown now). Only exactly the left button without modifiers drags;
    // the return value says whether the position changed.
    void ObrazekImageMouseDown(Qt::MouseButton button, QPoint pos);
    bool ObrazekImageMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos);
    bool ObrazekImageMouseUp(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods,
                             QPoint pos);

    // --- Motion ---
    void cbINChange(int item);
    void cbTimAllChange(int item);
    void cbOUTChange(int item);

    // --- Preview, apply, thumbnails ---
    void btnPodgladClick();
    void btnZastosujClick();
    void btnSrodekClick();
    void ShowImageSpot();
    void ShowImageSpotError();
    // Hidden test button: a blurred white picture through the LED resampler into the preview.
    void Button1Click();

    // The spot's frames as they would be rendered now; nullopt when refused (the message has
    // been shown).
    std::optional<FrameStream> CreateAnimObrazekToStream();
    // The rectangles of that animation.
    PictureAnimation animation() const;
    PictureAnimationSettings animationSettings() const;

    // --- What the window shows ---
    const QImage& BMP() const { return bmp_; }
    const QImage& BMP_go() const { return bmpGo_; }
    int Zoom() const { return zoom_; }
    QPoint startPosition() const { return start_; }
    QPoint endPosition() const { return end_; }
    bool startChecked() const { return startChecked_; }
    bool ShaderSVisible() const { return startChecked_; }
    bool ShaderEVisible() const { return !startChecked_; }
    // The position being edited: where the window stands on the picture.
    QPoint shownPosition() const { return startChecked_ ? start_ : end_; }
    // The window frame (mRect): one pixel outside the window, in picture pixels.
    QRect mRect() const;
    // The positions the window can take on the scaled picture.
    QRect positionRange() const;
    // The picture's place in a panel: the panel keeps the window in its middle.
    static QPoint windowInPanel(QSize panel, int ledX, int ledY);
    QPoint pictureInPanel(QSize panel) const;

    const QStringList& openingItems() const { return openingItems_; }
    const QStringList& pauseItems() const { return pauseItems_; }
    const QStringList& closingItems() const { return closingItems_; }
    int cbIN() const { return cbIN_; }
    int cbTimAll() const { return cbTimAll_; }
    int cbOUT() const { return cbOUT_; }

    QString lObrazekZoom() const;
    QString lObrazekSzer() const;
    QString lObrazekWys() const;
    QString lObrazek() const;
    // The spot's play time as the lists and positions make it.
    QString lCzasEfektu() const;
    const QString& fileName() const { return fileName_; }
    const QImage& imageSpot() const { return imageSpot_; }

    // How many rectangles an animation may hold at this display.
    std::int64_t maxRects() const;

private:
    void checkStart();
    void checkEnd();
    // Both positions with the window over the picture's middle.
    void placeInMiddle();
    QPoint clampPosition(QPoint p) const;
    void Zooming();
    void moveShown(QPoint delta);

    MainState& s_;
    Ports ports_;
    QImage bmp_, bmpGo_;
    int zoom_ = kMaxZoom;
    QPoint start_, end_;
    bool startChecked_ = true;
    bool dragging_ = false;
    QPoint anchor_; // mObrX, mObrY
    int cbIN_ = ppLine, cbTimAll_ = 0, cbOUT_ = ppLineBack;
    QStringList openingItems_, pauseItems_, closingItems_;
    QString fileName_;
    QImage imageSpot_;
    bool spotError_ = false; // imageSpot_ is the error placeholder
    bool busy_ = false;
};
