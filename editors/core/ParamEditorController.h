// The parameter spot editor without its window: the settings record DefText, what every
// control of the "Parametry" page shows, and every handler of the page. The window
// (editors/ui/TParamFrame) only shows this state and calls the handlers on the operator's
// actions; tests drive the same handlers headless.
//
// The operator picks a parameter (date, time, both, temperature, name days, sun times, or a
// text kept in the display), places its sample over the LED window (standing for a time, or
// moving across), chooses its colours and an optional moving frame, previews it and applies
// it: the spot script of the selected schedule row is replaced and decoded again. The display
// renders the spot itself; the editor's frames exist only for the preview.
#pragma once

#include "editors/core/ParamFrameControls.h"
#include "editors/core/ParamPath.h"
#include "editors/core/ParamSettings.h"
#include "editors/core/TextRasteriser.h"

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct MainState;
class PreviewController;
class StatusPort;
namespace ask {
class QuestionPort;
}

namespace param {

// The live clock's period.
inline constexpr int kRefreshMilliseconds = 1000;

// The label's font: Verdana bold, 13 pixels, never smoothed.
TextFont labelFont();

class ParamEditorController {
public:
    struct Ports {
        ask::QuestionPort* questions = nullptr; // required
        PreviewController* preview = nullptr;   // required
        StatusPort* status = nullptr;           // none: progress is not shown
        // The colour picker started on a colour; nullopt when cancelled.
        std::function<std::optional<TColor>(TColor)> chooseColour;
        // The text the connected display keeps under a number (0..9); nullopt when it gave none.
        std::function<std::optional<QString>(int)> storedText;
        // The computer's date and time; unset: the system clock.
        std::function<QDateTime()> now;
        // A whole number 0 .. bound - 1 for the sample temperature; unset: a random one.
        std::function<int(int bound)> random;
        // How the label's font becomes a rasteriser; unset: QtTextRasteriser.
        std::function<std::shared_ptr<const TextRasteriser>(const TextFont&)> makeRasteriser;
    };

    ParamEditorController(MainState& state, Ports ports);

    // --- Lifecycle ---
    void ParamFormCreate();
    // The reset (also for a new project or display); the live clock runs afterwards.
    void ParamDemoCreate();
    void ParamFormClose();
    // Loads schedule row `row` into the record (nothing for a row that is no spot), then the
    // record into the controls.
    void DecodeTabPRG2DefText(int row);
    void InsertDefText2Window();
    // The page opens for the selected row.
    void openRow();
    void SetDefText_BackColor(TColor c) { DefText.BackColor = c; }
    void TextFrameUpdate();
    // The colour depth's colours and step lists (SetDefaultLedType).
    void applyDepth(TLedType type);

    // --- Type and stored text ---
    void cbTypParametruChange(int item);
    void cbNumerTekstuChange(int item);
    void TimerRefreshTimer();

    // --- Placing ---
    void eSXChange(int v);
    void eSYChange(int v);
    void eKXChange(int v);
    void eKYChange(int v);
    void eCzasChange(int v);
    void rbCzasClick();
    void rbRuchClick();
    void ImageTextPanelResize(int panelWidth, int panelHeight);
    // Dragging the label: pos is the mouse inside the label. Only the left button without
    // modifiers drags; true when something moved or was caught.
    bool TextLabelMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods,
                            QPoint pos);
    bool TextLabelMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos);
    void TextLabelMouseUp();
    void btnSrodekClick();
    void btnWLewoClick();  // "Z prawej na lewo"
    void btnWPrawoClick(); // "Z lewej na prawo"
    void btnWDolClick();
    void btnDoGoryClick();

    // --- Colours ---
    void imageColorFontClick();
    void imageColorBackClick();

    // --- Preview and apply ---
    bool CreatePath();
    void btnPodgladClick();
    void btnZastosujClick();
    // The row's script from the record.
    void EncodeTaDefText2TabPRG(int row);

    // --- What the window shows ---
    tDefText DefText;
    FrameControls& frame() { return frame_; }
    const FrameControls& frame() const { return frame_; }
    int cbTypParametru() const { return DefText.Parametr; }
    int cbNumerTekstu() const { return DefText.TextNr; }
    bool cbNumerTekstuShown() const { return numberShown_; }
    const QString& sTekst() const { return sTekst_; }
    bool rbRuch() const { return moving_; }
    bool rbCzasEnabled() const { return czasEnabled_; }
    int eCzas() const { return eCzas_; }
    bool timerRefreshOn() const { return timerOn_; }
    // The label: its caption, and where it lies in the panel.
    const QString& labelCaption() const { return caption_; }
    QRect labelInPanel() const;
    // The label's picture: the caption in FontColor on a transparent ground.
    QImage labelPicture() const;
    // The LED window in its panel (LedX x LedY) and its picture in BackColor.
    QRect textImage() const { return textImage_; }
    const QImage& BMP() const { return bmp_; }
    // The direction arrow over the panel (transparent elsewhere); null while it is cleared.
    QImage ImageArrow() const;
    const std::vector<QPoint>& Track() const { return track_; }
    const TextRasteriser* rasteriser() const { return font_.get(); }

private:
    QDateTime now() const;
    QString GetSTekst(int n) const;
    void setCaption(const QString& caption);
    void takeCaption();
    void applyPlacement(bool moving, int stepX, int stepY, int sX, int sY);
    bool refuseMotion();
    int selectedParamRow(bool report);

    MainState& s_;
    Ports ports_;
    FrameControls frame_;
    std::shared_ptr<const TextRasteriser> font_;
    QString caption_;
    QString sTekst_;
    bool numberShown_ = false;
    bool moving_ = false;
    bool czasEnabled_ = true;
    int eCzas_ = 1;
    bool timerOn_ = false;
    bool arrowShown_ = false;
    bool dragging_ = false;
    QPoint catch_;
    QSize panelSize_;
    QRect textImage_;
    QImage bmp_;
    std::vector<QPoint> track_;
};

} // namespace param
