/*
 * Keeps the effect controls, the catalogue tables and the settings record in step. Choosing an
 * opening shows its fields and parameter list, rebuilds the closing list from the closings that
 * opening allows, applies the opening's preset box and writes the effect numbers and parameters
 * into the record; choosing a closing does the same for its side. The presets measure the text
 * with the rasteriser and place the box against the size given by setDisplay, writing the start
 * into the box, the position fields and sX[0]/sY[0]. The handlers read the tables InitComboBox
 * fills.
 */
#include "editors/core/TextEffectChooser.h"

#include "base/core/TextTable.h"
#include "editors/core/TextRasteriser.h"

namespace {

constexpr int tPositionX = 201, tPositionY = 202;

void showField(PositionField& f, bool shown, int captionId) {
    f.visible = shown;
    f.caption = shown ? TTranslator::Get(captionId) : QStringLiteral(" ");
}

// An effect's parameter list under its caption, at its default item; without parameters both
// are hidden and the old items stay.
void showParameters(const TListaNode* effect, ChoiceList& list, Caption& caption) {
    if (!effect || !effect->ParamBool) {
        caption.visible = list.visible = false;
        return;
    }
    // clear() also drops the selection, so only the select below leaves an item chosen; a default
    // outside the items leaves none.
    list.clear();
    for (int i = 0; i < effect->ParamCount && i < kListItems; ++i)
        list.items.append(effect->sParam[std::size_t(i)]);
    caption.text = effect->ParamName;
    caption.visible = list.visible = true;
    list.select(effect->ParamDefault);
}

// The same list in the current language, its choice and visibility as they were.
void relabelParameters(const TListaNode* effect, ChoiceList& list, Caption& caption, int chosen) {
    if (!effect || !effect->ParamBool)
        return;
    list.items.clear();
    for (int i = 0; i < effect->ParamCount && i < kListItems; ++i)
        list.items.append(effect->sParam[std::size_t(i)]);
    // Selecting by the old index keeps the choice because the item counts do not depend on the
    // language.
    list.select(chosen);
    caption.text = effect->ParamName;
}

} // namespace

void TextEffectChooser::fillPauseList() {
    ui_.cbTimAll.items.clear();
    for (int i = 0; i < kPauseItems; ++i)
        ui_.cbTimAll.items.append(pauseItemText(i));
}

void TextEffectChooser::languageChanged() {
    // Only the words change: every list keeps its choice, so the record (which already holds
    // the chosen effects and their parameters) and the lists keep agreeing, and nothing is
    // applied anew.
    const int in = ui_.cbIN.itemIndex, out = ui_.cbOUT.itemIndex;
    const int timeIn = ui_.cbTimeIn.itemIndex, timeOut = ui_.cbTimeOut.itemIndex;
    fillPauseList();
    ui_.cbTimAll.select(def_.Interval >= 0 && def_.Interval < kPauseItems ? def_.Interval : 0);
    fillEffectTables(tables_);
    ui_.cbIN.clear();
    for (int i = 0; i < kOpeningCount; ++i)
        ui_.cbIN.items.append(tables_.ListaOpen[std::size_t(i)].Nazwa);
    ui_.cbIN.select(in);
    // Rebuilt for the reselected opening, so UsableListaClose lines up with the out index saved
    // above.
    fillUsableClosings(tables_, selectedOpening());
    ui_.cbOUT.clear();
    for (int j = 0; j < tables_.UsableCount; ++j)
        ui_.cbOUT.items.append(tables_.UsableListaClose[std::size_t(j)].Nazwa);
    ui_.cbOUT.select(out);
    relabelParameters(&opening(), ui_.cbTimeIn, ui_.LTimeIn, timeIn);
    // An out index outside the new usable list passes null and leaves the closing's parameter list
    // as it was.
    relabelParameters(out >= 0 && out < tables_.UsableCount ? &tables_.UsableListaClose[std::size_t(out)] : nullptr,
                      ui_.cbTimeOut, ui_.LTimeOut, timeOut);
    // Only fields the current effects show get a caption; hidden ones keep their single space.
    for (auto [field, id] : {std::pair{&ui_.eSX, tPositionX}, {&ui_.eSY, tPositionY}, {&ui_.eEX, tPositionX},
                             {&ui_.eEY, tPositionY}})
        if (field->visible)
            field->caption = TTranslator::Get(id);
}

void TextEffectChooser::InitComboBox() {
    fillEffectTables(tables_);
    ui_.cbIN.clear();
    for (int i = 0; i < kOpeningCount; ++i)
        ui_.cbIN.items.append(tables_.ListaOpen[std::size_t(i)].Nazwa);
    InitComboBoxOut();
}

void TextEffectChooser::InitComboBoxOut() {
    ui_.cbOUT.clear();
    // Without a chosen opening the first is taken, so the closing list is always built for some
    // opening.
    if (!ui_.cbIN.hasSelection()) ui_.cbIN.select(0);
    fillUsableClosings(tables_, selectedOpening());
    for (int j = 0; j < tables_.UsableCount; ++j)
        ui_.cbOUT.items.append(tables_.UsableListaClose[std::size_t(j)].Nazwa);
    // CloseDefault indexes the usable list, which keeps the node's item order; e.g. opening 0
    // selects index 0, closing left.
    ui_.cbOUT.select(opening().CloseDefault);
    // Runs the closing handler so the record and the end controls follow the new default without a
    // user action.
    cbOUTChange();
}

void TextEffectChooser::showEndControls(bool shown) {
    ui_.LKoniec.visible = shown;
    ui_.MouseRight = shown;
    ui_.rbTextStartVisible = shown;
    ui_.rbTextEndVisible = shown;
    ui_.rbTextStartChecked = true;
}

void TextEffectChooser::ComboBoxInChange() {
    const TListaNode& o = opening();
    const std::uint8_t f = o.Flags;
    showParameters(&o, ui_.cbTimeIn, ui_.LTimeIn);
    showField(ui_.eSX, f & cSX, tPositionX);
    showField(ui_.eSY, f & cSY, tPositionY);
    showField(ui_.eEX, f & cEX, tPositionX);
    showField(ui_.eEY, f & cEY, tPositionY);
    // showEndControls below rewrites the radio buttons' visibility, so what the else branch sets
    // holds only for an opening without an end field.
    if (f & (cSX | cSY)) {
        ui_.LStart.visible = true;
    } else {
        ui_.LStart.visible = false;
        ui_.rbTextStartVisible = ui_.rbTextEndVisible = false;
        ui_.rbTextStartChecked = true;
    }
    showEndControls(f & (cEX | cEY));
    ui_.lEfZam.visible = ui_.cbOUT.visible = f & ccbOut;
    ui_.LabTimAll.visible = ui_.cbTimAll.visible = f & ccbTim;
    // Openings 5 and 6 thus show the closing list without its caption.
    ui_.cbOUT.visible = ui_.LTimeOut.visible = ui_.cbTimeOut.visible = o.ListaClose;
}

void TextEffectChooser::ComboBoxOutChange() {
    const int j = ui_.cbOUT.itemIndex;
    // Guards both tables: an empty closing list, as after the credits, hides the parameter list
    // and all end controls.
    const bool hasRow = j >= 0 && j < tables_.UsableCount;
    showParameters(hasRow ? &tables_.UsableListaClose[std::size_t(j)] : nullptr, ui_.cbTimeOut, ui_.LTimeOut);
    // The full table at the same position; for every opening it gives the usable row's view.
    const std::uint8_t g = hasRow ? tables_.ListaClose[std::size_t(j)].Flags : 0;
    showField(ui_.eEX, g & cEX, tPositionX);
    showField(ui_.eEY, g & cEY, tPositionY);
    showEndControls(g & (cEX | cEY));
}

void TextEffectChooser::cbOUTChange() {
    if (!ui_.cbOUT.hasSelection()) ui_.cbOUT.select(0);
    ComboBoxOutChange();
    const int j = ui_.cbOUT.itemIndex;
    // No closing may follow (the credits): no closing, without reading a row.
    def_.CloseEffect = j >= 0 && j < tables_.UsableCount ? tables_.UsableListaClose[std::size_t(j)].Val : 0;
    // The closing and so its parameter list may have changed, so ceParam is stored again.
    cbTimeOutChange();
}

void TextEffectChooser::cbTimeInChange() {
    def_.oeParam = opening().paramValue(ui_.cbTimeIn.itemIndex);
}

void TextEffectChooser::cbTimeOutChange() {
    const int j = ui_.cbOUT.itemIndex;
    if (j >= 0 && j < tables_.UsableCount)
        def_.ceParam = tables_.UsableListaClose[std::size_t(j)].paramValue(ui_.cbTimeOut.itemIndex);
}

void TextEffectChooser::cbTimAllChange() {
    const int i = ui_.cbTimAll.itemIndex;
    def_.Interval = i >= 0 && i < kPauseItems ? i : 0;
}

void TextEffectChooser::cbINChange() {
    if (!ui_.cbIN.hasSelection()) ui_.cbIN.select(0);
    ComboBoxInChange();
    InitComboBoxOut();
    // Both shaders are hidden before the preset; only the from-start opening shows the start
    // shader again.
    ui_.ShaderSVisible = ui_.ShaderEVisible = false;
    const int o = selectedOpening();
    applyPreset();
    if (o == oeFromStart) ui_.ShaderSVisible = true;
    // The preset has stored the box and its start in the record.
    def_.OpenEffect = o;
    cbTimeInChange();
    // Openings 0-7 store their closing again; 8 and 9, the credits, do neither; 10-14 repeat their
    // SetAll preset, their closing already stored by InitComboBoxOut.
    if (o <= oeFromStart)
        cbOUTChange();
    else if (o >= oeFadeIn)
        SetAll();
}

void TextEffectChooser::applyPreset() {
    // Each opening that moves in places the box just outside the side it enters from; e.g. the
    // leftward opening starts past the right edge.
    switch (selectedOpening()) {
    case oeLeft:
    case oeFromStart:
        SetOnlyRight();
        break;
    case oeRight:
        SetOnlyLeft();
        break;
    case oeUp:
        SetOnlyBottom();
        break;
    case oeDown:
        SetOnlyTop();
        break;
    case oeCredits:
        SetOnlyStart();
        break;
    case oeCreditsJump:
        SetOnlyStartInterval();
        break;
    default:
        SetAll();
        break;
    }
}

void TextEffectChooser::autoSizeBox() {
    TextBoxState& b = ui_.TextLabel;
    b.autoSize = true;
    b.alignment = taLeftJustify;
    b.wordWrap = false;
    // Without a rasteriser the box is 0 x 0, so the presets place a bare corner at the middle or
    // past an edge.
    const QSize s = rasteriser_ ? rasteriser_->lineSize(def_.Text) : QSize(0, 0);
    b.width = s.width();
    b.height = s.height();
}

void TextEffectChooser::placeBox(int x, int y) {
    TextBoxState& b = ui_.TextLabel;
    // The record gets the box's size and style here and its start below; every preset goes through
    // this.
    storeBox(b, def_);
    b.left = x;
    b.top = y;
    ui_.eSX.value = x;
    ui_.eSY.value = y;
    ui_.TextPosx = x;
    ui_.TextPosY = y;
    def_.sX[0] = x;
    def_.sY[0] = y;
}

void TextEffectChooser::SetOnlyRight() {
    autoSizeBox();
    // Six pixels past the right edge, vertically centred; e.g. a 40 x 16 box on 128 x 32 starts at
    // (134, 8).
    placeBox(ledX_ + 6, ledY_ / 2 - ui_.TextLabel.height / 2);
}

void TextEffectChooser::SetOnlyLeft() {
    autoSizeBox();
    // e.g. a 40-wide box starts at x = -46, wholly off the left edge.
    placeBox(-ui_.TextLabel.width - 6, ledY_ / 2 - ui_.TextLabel.height / 2);
}

void TextEffectChooser::SetOnlyTop() {
    autoSizeBox();
    placeBox(ledX_ / 2 - ui_.TextLabel.width / 2, -ui_.TextLabel.height - 4);
}

void TextEffectChooser::SetOnlyBottom() {
    autoSizeBox();
    placeBox(ledX_ / 2 - ui_.TextLabel.width / 2, ledY_ + 2);
}

void TextEffectChooser::SetAll() {
    autoSizeBox();
    placeBox(ledX_ / 2 - ui_.TextLabel.width / 2, ledY_ / 2 - ui_.TextLabel.height / 2);
}

void TextEffectChooser::SetOnlyStart() {
    TextBoxState& b = ui_.TextLabel;
    b.autoSize = false;
    b.alignment = taCenter;
    b.wordWrap = true;
    // With the box as wide as the display, x is 0 for an even or odd width alike; the box starts
    // two pixels below the bottom.
    b.width = ledX_;
    b.height = rasteriser_ ? rasteriser_->wrappedHeight(def_.Text, ledX_) : 0;
    placeBox(ledX_ / 2 - b.width / 2, ledY_ + 2);
}
