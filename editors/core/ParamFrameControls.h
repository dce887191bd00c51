// The frame controls of the parameter editor without their window: the check box "Dodaj
// ramkę", the two-colour group (two swatches, width and picture lists, movement) and the
// multi-colour group (three step lists, movement, strip), the play button, and their handlers.
//
// Every control shows a field of the record (param::tDefText) and every handler writes the
// record: the check box is the frame being on, the current group its kind, the lists its
// width, steps and movement, the swatches its two colours. So what the controls show, what
// the pattern and the preview are made from and what the script carries never differ.
#pragma once

#include "editors/core/ParamFramePattern.h"

#include <QImage>

#include <functional>
#include <optional>
#include <vector>

struct MainState;
class PreviewController;

namespace param {

class FrameControls {
public:
    struct Ports {
        PreviewController* preview = nullptr; // required for the play button
        // The colour picker started on a colour; nullopt when cancelled.
        std::function<std::optional<TColor>(TColor)> chooseColour;
        // The editor repaints its picture and swatches (TextFrameUpdate).
        std::function<void()> textFrameUpdate;
    };

    FrameControls(const MainState& state, tDefText& record, Ports ports);

    // --- What the controls show ---
    bool cbpShowRamka() const { return d_.frameOn(); }
    bool btnPokazRamkeShown() const { return d_.frameOn(); }
    bool gbRamkaDShown() const { return d_.frameOn() && !grayCurrent(); }
    bool gbRamkaGShown() const { return d_.frameOn() && grayCurrent(); }
    int cbSzerokoscDual() const { return d_.RamkaStep - 1; } // also cbRamkaDual
    int cbRuch() const { return d_.RamkaMove + 16; }         // cbRuchDual and cbRuchGray
    int cbStepR() const { return d_.RamkaRStep; }
    int cbStepG() const { return d_.RamkaGStep; }
    int cbStepB() const { return d_.RamkaBStep; }
    bool stepGShown() const { return stepGShown_; }
    bool stepBShown() const { return stepBShown_; }
    TColor swatchA() const { return d_.RamkaColorA; }
    TColor swatchB() const { return d_.RamkaColorB; }
    // The swatches' captions in a grey that stands out from their colour.
    TColor captionA() const { return contrastGrey(d_.RamkaColorA); }
    TColor captionB() const { return contrastGrey(d_.RamkaColorB); }
    const std::vector<QImage>& ImageListpRamka() const { return samples_; }
    const QImage& ImagepRamka() const { return strip_; }
    bool ImagepRamkaShown() const { return gbRamkaGShown() && !strip_.isNull(); }
    const FramePattern& pFPix() const { return pattern_; }

    // --- Handlers ---
    void DrawRamkaImageList();
    void cbpShowRamkaClick(bool ticked);
    void rbpDualClick(); // "Przejdź do wielokolorowej"
    void rbpGrayClick(); // "Przejdź do dwukolorowej"
    void cbSzerokoscDualChange(int item);
    void cbRamkaDualChange(int item) { cbSzerokoscDualChange(item); }
    void imageSRamkaDualClick();
    void imageDRamkaDualClick();
    void cbStepRChange(int item);
    void cbStepGChange(int item);
    void cbStepBChange(int item);
    void cbRuchDualChange(int item);
    void cbRuchGrayChange(int item) { cbRuchDualChange(item); }
    // The frame alone round the preview window, at the record's speed and direction.
    void btnPokazRamkeClick();

    // The editor's reset: the frame off (so the box is clear and the play button hidden),
    // widths at the first item; the record's other frame fields are the reset's.
    void reset();
    // A change of colour depth: the frame colours and steps of the depth into the record,
    // the green and blue step lists offered as the depth shows those channels.
    void applyDepth(TLedType type);
    // The record was filled from elsewhere (a stored spot): the pictures follow it.
    void recordChanged() { DrawRamkaImageList(); }

    static TColor contrastGrey(TColor c);

private:
    bool grayCurrent() const { return (d_.RamkaTyp & 127) == RamkaGray; }
    void chooseInto(TColor& colour);

    const MainState& s_;
    tDefText& d_;
    Ports ports_;
    bool stepGShown_ = true;
    bool stepBShown_ = true;
    std::vector<QImage> samples_;
    QImage strip_;
    FramePattern pattern_;
};

// Texts of the step lists: item i is i / 2 with one decimal, "0,0" .. "15,5".
QString stepItemText(int item);

} // namespace param
