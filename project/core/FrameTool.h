// The main window's frame tool (the "Ramka" panel) without its window: what each control
// shows and every handler. It builds a moving-frame pattern from two swatch colours, either
// as alternating bands ("Dwukolorowa") or as a transition ("Przejściowa"), previews it round
// the display and burns it into every frame of the selected text, picture or animation spot.
// The window (project/ui/FramePanel) shows this state and calls the handlers.
//
// The pattern and its samples follow the controls and the display: every control's handler
// rebuilds them, and the preview and the burn-in build them again for the display of that
// moment. Nothing of the tool is stored in the project; only the burned-in frames and the
// spot's frame record (pFrame) keep anything.
#pragma once

#include "project/core/MovingFrame.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <optional>
#include <vector>

struct MainState;
class PreviewController;
namespace ask {
class QuestionPort;
}

// The movement list: items "-16" .. "16"; item 17 is "1".
inline constexpr int kMoveItems = 33;
inline constexpr int kMoveItemOfOne = 17;
inline constexpr int moveOfItem(int item) {
    return item - 16;
}

class FrameTool {
public:
    struct Ports {
        ask::QuestionPort* questions = nullptr; // required
        PreviewController* preview = nullptr;   // required
        // The colour picker started on a colour; nullopt when cancelled.
        std::function<std::optional<QColor>(const QColor&)> chooseColour;
        // The selected spot's frames were rewritten (the spot panel and the grid follow).
        std::function<void()> spotChanged;
    };

    FrameTool(MainState& state, Ports ports);

    // --- What the panel shows ---
    bool cbShowRamka = false; // "Dodaj ramkę"
    bool rbDOT = true;        // "Dwukolorowa"; otherwise "Przejściowa" (rbGray)
    int cbRuch = kMoveItemOfOne;
    int cbSzerokosc = 0;
    int cbRamka = 0;
    QColor imageSRamka{255, 0, 0}; // "Kolor 1"
    QColor imageDRamka{0, 255, 0}; // "Kolor 2"
    std::vector<QImage> ImageListRamka;
    QImage ImageRamka;
    FramePattern FPix;

    // The check box is offered while a text, picture or animation spot is open (or none).
    bool checkBoxShown() const;
    bool gbRamkaShown() const { return cbShowRamka; }
    // The width and picture lists with their labels; the strip takes their place otherwise.
    bool widthListsShown() const { return rbDOT; }
    bool ImageRamkaShown() const { return !rbDOT; }

    // --- Handlers ---
    void DrawColorImageSRamka(const QColor& c);
    void DrawColorImageDRamka(const QColor& c);
    void DrawRamkaImageList();
    void cbShowRamkaClick(bool checked);
    void rbDOTClick();
    void rbGrayClick();
    void cbRamkaChange(int item);
    void cbSzerokoscChange(int item);
    void cbRuchChange(int item);
    void imageSRamkaClick();
    void imageDRamkaClick();
    void btnPlayRamkaClick();
    void btnSaveRamkaClick();

    // The colour depth's start colours (SetDefaultLedType): both swatches, the pattern and
    // its samples again.
    void setColours(const QColor& colour1, const QColor& colour2);

    // --- The burn-in's state ---
    int PlayRamkaStep = 0;
    int PlayRamkaFrame = 0;
    int PlayRamkaCount = 0;
    void InitInsertRamka();

private:
    void Make_FPix();
    void Make_FGrayPix();
    // Why the selected spot cannot take a frame; empty when it can.
    QString burnInRefusal() const;
    void chooseSwatch(QColor& swatch);

    MainState& s_;
    Ports ports_;
};
