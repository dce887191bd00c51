// What the text editor's effect controls show and how choosing an effect changes them and
// the settings record: the opening, closing and pause lists with their parameter lists, the
// position fields that an effect needs, and the preset start position of each opening.
//
// The editor's window binds its widgets to TextEffectControls and calls the handlers below
// from user actions only; programmatic changes never re-enter them, and every cascade of
// handlers is an explicit call here.
#pragma once

#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextSettings.h"

#include <QStringList>

class TextRasteriser;

struct ChoiceList {
    QStringList items;
    int itemIndex = -1; // -1: nothing selected
    bool visible = true;

    void clear() {
        items.clear();
        itemIndex = -1;
    }
    // Selects item i, or nothing when i is not an item.
    void select(int i) { itemIndex = i >= 0 && i < items.size() ? i : -1; }
    bool hasSelection() const { return itemIndex >= 0 && itemIndex < items.size(); }
};

struct Caption {
    QString text;
    bool visible = true;
};

struct PositionField {
    QString caption;
    bool visible = true;
    int value = 0;
};

// The text box over the LED window; positions relative to the window's top-left corner.
struct TextBoxState {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool autoSize = true;
    bool wordWrap = false;
    std::uint8_t alignment = taLeftJustify;
};

// The box's size and style as the settings record keeps them.
inline void storeBox(const TextBoxState& b, tDefText& def) {
    def.TextHeight = b.height;
    def.TextWidth = b.width;
    def.TextWrap = b.wordWrap;
    def.TextAutoSize = b.autoSize;
    def.TextAlignment = b.alignment;
}

struct TextEffectControls {
    ChoiceList cbIN, cbTimeIn, cbOUT, cbTimeOut, cbTimAll;
    Caption LTimeIn, LTimeOut, lEfZam, LabTimAll, LStart, LKoniec;
    PositionField eSX, eSY, eEX, eEY;
    bool rbTextStartVisible = true;
    bool rbTextEndVisible = true;
    bool rbTextStartChecked = true; // otherwise rbTextEnd is the checked one
    bool MouseRight = false;        // the end position may be dragged
    bool ShaderSVisible = false;
    bool ShaderEVisible = false;
    TextBoxState TextLabel;
    int TextPosx = 0;
    int TextPosY = 0;
};

class TextEffectChooser {
public:
    TextEffectChooser(tDefText& def, TextEffectControls& ui) : def_(def), ui_(ui) {}

    void setDisplay(int ledX, int ledY) {
        ledX_ = ledX;
        ledY_ = ledY;
    }
    // The text box's font; the presets measure the text with it.
    void setRasteriser(const TextRasteriser* r) { rasteriser_ = r; }

    TextEffectTables& tables() { return tables_; }
    const TextEffectTables& tables() const { return tables_; }

    void InitComboBox();
    void InitComboBoxOut();
    void ComboBoxInChange();
    void cbINChange();
    void ComboBoxOutChange();
    void cbOUTChange();
    void cbTimeInChange();
    void cbTimeOutChange();
    void cbTimAllChange();
    void InitializeTextDisplay() {}

    // Fills the pause list (texts 1000-1010).
    void fillPauseList();
    // A language change: every list in the new language, each keeping its choice; the record
    // is not touched.
    void languageChanged();

    void SetOnlyRight();
    void SetOnlyLeft();
    void SetOnlyTop();
    void SetOnlyBottom();
    void SetAll();
    void SetOnlyStart();
    void SetOnlyStartInterval() { SetOnlyStart(); }
    // The selected opening's preset: the box's style and size for the current text and its
    // start position, as choosing the opening sets them; the lists are left alone.
    void applyPreset();

    int selectedOpening() const { return ui_.cbIN.hasSelection() ? ui_.cbIN.itemIndex : 0; }

private:
    void autoSizeBox();
    void placeBox(int x, int y);
    void showEndControls(bool shown);
    const TListaNode& opening() const { return tables_.ListaOpen[std::size_t(selectedOpening())]; }

    tDefText& def_;
    TextEffectControls& ui_;
    TextEffectTables tables_;
    const TextRasteriser* rasteriser_ = nullptr;
    int ledX_ = 128;
    int ledY_ = 32;
};
