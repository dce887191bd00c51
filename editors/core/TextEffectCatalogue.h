// The catalogue of a text spot's effects: 15 openings and 12 closings, each with its name,
// parameter list, default item, the editor controls it needs and (openings) the closings
// that may follow it. Names and captions come from the text table when the tables are
// filled, so they follow the current language.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Controls an effect needs.
inline constexpr std::uint8_t cSX = 1;     // start X field
inline constexpr std::uint8_t cSY = 2;     // start Y field
inline constexpr std::uint8_t cEX = 4;     // end X field
inline constexpr std::uint8_t cEY = 8;     // end Y field
inline constexpr std::uint8_t ccbOut = 16; // closing caption and list
inline constexpr std::uint8_t ccbTim = 32; // pause caption and list

inline constexpr int kEffectRows = 20;
inline constexpr int kListItems = 21;
inline constexpr int kOpeningCount = 15;
inline constexpr int kClosingCount = 12;
inline constexpr int kPauseItems = 11; // 0..10 seconds

// Effect numbers.
enum TextOpening : int {
    oeLeft = 0,
    oeRight = 1,
    oeUp = 2,
    oeDown = 3,
    oeShowNow = 4,
    oeBlink = 5,
    oeFlash = 6,
    oeFromStart = 7,
    oeCredits = 8,
    oeCreditsJump = 9,
    oeFadeIn = 10,
    oeUncoverFromBottom = 11,
    oeUncoverFromTop = 12,
    oeLinesFromLeft = 13,
    oeLinesFromRight = 14,
};
enum TextClosing : int {
    ceLeft = 0,
    ceRight = 1,
    ceUp = 2,
    ceDown = 3,
    ceVanish = 4,
    ceFreeze = 5,
    ceToEnd = 6,
    ceFadeOut = 7,
    ceFadeOutFromBottom = 8,
    ceFadeOutFromTop = 9,
    ceLinesToLeft = 10,
    ceLinesToRight = 11,
};

struct TListaNode {
    QString Nazwa; // at most 50 characters
    std::int32_t Val = 0;
    QString ParamName; // at most 20 characters
    std::int32_t ParamDefault = 0;
    std::int32_t ParamCount = 0;
    std::array<QString, kListItems> sParam; // at most 10 characters each
    std::array<std::int32_t, kListItems> vParam{};
    std::uint8_t Flags = 0;
    bool ParamBool = false;
    bool ListaClose = false;
    std::int32_t ListaCloseCount = 0;
    std::array<std::int32_t, kListItems> ListaCloseItems{};
    std::int32_t CloseDefault = 0;

    // vParam at an item index; 0 for an index outside the table, as an unfilled entry is.
    std::int32_t paramValue(int item) const {
        return item >= 0 && item < kListItems ? vParam[std::size_t(item)] : 0;
    }
};

struct TextEffectTables {
    std::array<TListaNode, kEffectRows> ListaOpen;
    std::array<TListaNode, kEffectRows> ListaClose;
    // The closings allowed after the current opening, in its list order.
    std::array<TListaNode, kEffectRows> UsableListaClose;
    int UsableCount = 0;
};

// Fills ListaOpen rows 0-14 and ListaClose rows 0-11 in the current language; the other
// rows are emptied. UsableListaClose is left to the closing list.
void fillEffectTables(TextEffectTables& t);

// Copies the closings allowed after opening (a row of ListaOpen) into UsableListaClose.
void fillUsableClosings(TextEffectTables& t, int opening);

// Text of pause item i (0-10).
QString pauseItemText(int i);
