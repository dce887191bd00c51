// The text spot editor without its window: the settings record DefText, what every control of
// the "Tekst" page shows, and every handler of the page. The window (editors/ui/TTextFrame)
// only shows this state and calls the handlers on the operator's actions; tests drive the
// same handlers headless.
//
// The operator composes a text in a font and colour, places it over the LED window (spin
// fields or dragging the text box), chooses its effects, a target spot (a schedule row with
// frames) or a background colour and a start frame, previews it and applies it: the rendered
// frames and five script lines replace the target row's frames.
//
// Positions are in LEDs relative to the LED window's top-left corner. A start coordinate is
// the opening's preset until the operator sets it; changing the text or its font moves only
// preset coordinates, so the operator's own start and end positions stay where they were put.
#pragma once

#include "editors/core/SpotThumbnail.h"
#include "editors/core/TextEffectChooser.h"
#include "editors/core/TextOverSpot.h"
#include "editors/core/TextRasteriser.h"
#include "editors/core/TextSettings.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct MainState;
struct ScheduleModule;
class PreviewController;
class StatusPort;
namespace ask {
class QuestionPort;
}

// The bounds of the position fields and of the start frame. Positions far outside the window
// only make a motion track longer; the render bounds (RenderLimits.h) refuse what is too long.
inline constexpr int kTextPositionLimit = 1'000'000;
inline constexpr int kMaxStartFrame = 500'000;

// The font dialog's font: what it shows and gives back.
struct TextFontChoice {
    TextFont font;
    TColor colour = makeColor(255, 255, 0);
};

// Widths of the parameter panel.
inline constexpr int kParameterPanelReset = 176;
inline constexpr int kParameterPanelNarrow = 174;
inline constexpr int kParameterPanelWide = 432;

class TextFrameController {
public:
    struct Ports {
        ask::QuestionPort* questions = nullptr; // required
        PreviewController* preview = nullptr;   // required
        StatusPort* status = nullptr;           // none: progress is not shown
        // The colour dialog started on a colour; nullopt when it was cancelled.
        std::function<std::optional<TColor>(TColor)> chooseColour;
        // The font dialog; nullopt when it was cancelled.
        std::function<std::optional<TextFontChoice>(const TextFontChoice&)> chooseFont;
        // How a font becomes a rasteriser; unset: QtTextRasteriser.
        std::function<std::shared_ptr<const TextRasteriser>(const TextFont&)> makeRasteriser;
    };

    TextFrameController(MainState& state, Ports ports);

    // --- Lifecycle ---
    // Made once at start-up: the work pictures, then the reset.
    void TextFrameCreate();
    // The reset, also after a new project or display size.
    void TextDemoCreate();
    // The page opens: the target list rebuilt, the editor brought in line with the display
    // and the font dialog, the LED window placed, the thumbnail redrawn. The operator's
    // effects and positions stay as they are.
    void openPage();
    void TextFrameUpdate();
    void TextFrameClose();
    // The program's language changed (also once at start-up): the effect lists in the new
    // language with their choices kept; the sample text anew unless the operator wrote his own.
    void languageChanged();

    // --- Text ---
    void TextEditChange(const QString& text);
    void TextEditClick() { TextEditChange(textEdit_); }
    void TextEditKeyPress() { TextEditChange(textEdit_); }

    // --- Font, colour, smoothing ---
    void btnGetFontClick();
    void imageColorTextClick();
    void imageColorTextUpdate(TColor colour);
    void MakeAliasedFont();
    void cbAntiAliasClick(bool checked);
    void lAntiAliasClick() { cbAntiAliasClick(!DefText.TextAlias); }
    // The size of the text box's font in points (the schedule sets it for a new project).
    void setTextLabelFontSize(int points);

    // --- Effect lists (the operator picked an item) ---
    void cbINChange(int item);
    void cbOUTChange(int item);
    void cbTimeInChange(int item);
    void cbTimeOutChange(int item);
    void cbTimAllChange(int item);
    // A typed character in a parameter list picks its first item.
    void cbTimeInKeyPress();
    void cbTimeOutKeyPress();

    // --- Positions ---
    void eSXChange(int v);
    void eSYChange(int v);
    void eEXChange(int v);
    void eEYChange(int v);
    void rbTextStartClick();
    void rbTextEndClick();
    // Dragging the text box: pos is the mouse inside the box. Only exactly the left button
    // without modifiers drags; the return value says whether anything moved or was caught.
    bool TextLabelMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods,
                            QPoint pos);
    bool TextLabelMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos);
    void TextLabelMouseUp() { dragging_ = false; }
    void cbExtendTextClick(bool checked);
    void lExtendTextClick() { cbExtendTextClick(!cbExtendText_); }
    // The LED window centred in a panel of this size.
    void ImageTextPanelResize(int panelWidth, int panelHeight);
    // Resizing the page re-applies nothing.
    void FrameResize() {}

    // --- Target spot, background colour, start frame ---
    void WybranySpotSetActive();
    void cbWybranySpotChange(int item);
    void ShowImageSpot();
    void ImageSpotClick();
    void edOdRamkiChange(int v);

    // --- Preview and apply ---
    void btnPlayTextClick();
    void btnSaveToStreamTextClick();
    void btnSrodekClick();

    // --- Hidden test controls ---
    void AdvGlowButton1Click(); // "Podgląd"
    void AdvGlowButton2Click(); // "Blur"
    void AdvGlowButton3Click(); // "Test liter"
    void AdvGlowButton4Click(); // "Animacja"
    void ScrollBarRotateChange(int position);

    // --- What the window shows ---
    const ScheduleModule& schedule() const;
    tDefText DefText;
    TextEffectControls& controls() { return ui_; }
    const TextEffectControls& controls() const { return ui_; }
    TextEffectChooser& chooser() { return chooser_; }
    const QString& textEdit() const { return textEdit_; }
    // The text field's font: the chosen family and style, 10 points, black.
    const TextFont& textEditFont() const { return textEditFont_; }
    const TextFontChoice& fontDialog() const { return fontDialog_; }
    TColor swatchColour() const { return swatch_; }
    bool antiAliasChecked() const { return DefText.TextAlias; }
    bool extendTextChecked() const { return cbExtendText_; }
    int parameterPanelWidth() const { return panelWidth_; }
    int odRamki() const { return edOdRamki_; }
    // The LED window in its panel, LedX x LedY.
    QRect textImage() const { return textImage_; }
    // The text box in the panel's coordinates.
    QRect textBoxInPanel() const;
    // The part `area` (in the box's coordinates) of the text box's picture: the text in its
    // font and colour on a transparent ground, drawn as the renderer draws it.
    QImage textBoxPicture(const QRect& area) const;
    const QImage& BMP() const { return bmp_; }
    // The thumbnail of the target or of the background colour, LedX x LedY.
    const QImage& imageSpot() const { return imageSpot_; }
    // What the target list shows when no item is selected.
    QString targetListText() const;
    const QString& labelRotate() const { return labelRotate_; }
    bool createOn() const { return createOn_; }
    const TextRasteriser* rasteriser() const { return font_.get(); }
    // The settings as the renderer takes them.
    TextRenderContext renderContext() const;
    // The result of the last play or apply rendering.
    const TextRenderResult& lastRender() const { return lastRender_; }

    // The editor's own measures on the current font.
    int GetTextHeight() const;
    int GetTextLines() const;

private:
    void setBoxFont(const TextFont& font, TColor colour);
    void rebuildRasteriser();
    void newWorkPictures();
    // The box measured for the text and font; preset start coordinates placed again.
    void textSizeChanged();
    void fitBox();
    void placeBoxAtChecked();
    // After a list handler: rbTextStart checked again runs its click handler.
    void afterEffectHandler(bool startWasChecked);
    void setStart(std::optional<int> x, std::optional<int> y);
    void showWorkPicture();
    TextRenderResult render(bool forPreview);
    int targetRow() const;
    // The row holds at least one frame of the display's size.
    bool hasFrames(int row) const;

    MainState& s_;
    Ports ports_;
    TextEffectControls ui_;
    TextEffectChooser chooser_;
    std::shared_ptr<const TextRasteriser> font_;
    TextFontChoice fontDialog_;
    TextFont textEditFont_;
    QString textEdit_;
    QString sample_; // the sample text last put into the field
    TColor swatch_ = makeColor(255, 255, 0);
    bool cbExtendText_ = false;
    int panelWidth_ = kParameterPanelReset;
    int edOdRamki_ = 0;
    QSize panelSize_;
    QRect textImage_;
    QImage bmp_, bmpLed_, imageSpot_;
    QString labelRotate_;
    bool createOn_ = false;
    bool dragging_ = false;
    QPoint catch_;
    // The start coordinates still at the opening's preset.
    bool presetX_ = true;
    bool presetY_ = true;
    TextRenderResult lastRender_;
};
