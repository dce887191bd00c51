/*
 * Builds the effect tables from constant item lists and text-table ids. makeNode turns one list
 * into a node's parallel text and value arrays, allowClosings records which closings may follow an
 * opening, and fillUsableClosings copies those closings out of the full closing table for one
 * opening. The tables must be filled before fillUsableClosings reads them; the values in each list
 * are the parameters the renderers receive.
 */
#include "editors/core/TextEffectCatalogue.h"

#include "base/core/Cp1250.h"
#include "base/core/TextTable.h"

#include <initializer_list>
#include <utility>

namespace {

using Items = std::initializer_list<std::pair<const char*, int>>;

const Items kSteps = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5},
                      {"6", 6}, {"7", 7}, {"8", 8}, {"9", 9}, {"10", 10}};
// Values are ten times the speed shown, so "1/3" is 3 and "1" is 10.
const Items kCreditSpeeds = {{"1/3", 3}, {"1/2", 5}, {"2/3", 7}, {"1", 10}, {"2", 20},
                             {"3", 30},  {"4", 40},  {"5", 50},  {"7", 70}, {"10", 100}};
// Values are frames at 25 a second: "3 s" is 75, "1/2 s" is 12.
const Items kFadeTimes = {{"3 s", 75}, {"2 s", 50}, {"1 s", 25}, {"1/2 s", 12}, {"1/4 s", 6}};
const Items kRowTimes = {{"1 s", 25},  {"2/3 s", 17}, {"1/2 s", 12}, {"1/3 s", 9},
                         {"1/6 s", 4}, {"1/12 s", 2}, {"1/25 s", 1}};
// Values are item ordinals, not the fractions shown: "1/2" is 6.
const Items kSlideDivisors = {{"1", 1},   {"9/10", 2}, {"4/5", 3},  {"7/10", 4}, {"6/10", 5},
                              {"1/2", 6}, {"2/5", 7},  {"3/10", 8}, {"1/5", 9},  {"1/10", 10}};
const Items kNoItems = {};

// Text-table ids of the captions.
constexpr int tKrok = 503, tBrak = 507, tCoIle = 509, tCzas = 515;

TListaNode makeNode(int number, int nameId, int captionId, const Items& items, int defaultItem,
                    std::uint8_t flags) {
    TListaNode n;
    // Cut to 50 and 20 by the cp1250 helper, the limits the node's fields carry.
    n.Nazwa = cp1250::truncated(TTranslator::Get(nameId), 50);
    n.Val = number;
    n.ParamName = cp1250::truncated(TTranslator::Get(captionId), 20);
    n.Flags = flags;
    n.ParamBool = items.size() > 0;
    if (!n.ParamBool) {
        // A row without a list still holds one item; its effect does not use it.
        n.sParam[0] = QStringLiteral("1");
        n.vParam[0] = 1;
        n.ParamCount = 1;
        n.ParamDefault = 0;
        return n;
    }
    int i = 0;
    // Every list here has at most ten items, within the 21 slots of sParam and vParam.
    for (const auto& [text, value] : items) {
        n.sParam[std::size_t(i)] = QString::fromLatin1(text);
        n.vParam[std::size_t(i)] = value;
        ++i;
    }
    n.ParamCount = i;
    n.ParamDefault = defaultItem;
    return n;
}

void allowClosings(TListaNode& n, int first, int last, int defaultClosing) {
    n.ListaClose = true;
    // ListaCloseItems holds closing numbers and CloseDefault an index into them; e.g. opening 10
    // with first 7 gets items 7..11 and default 10 - 3 - 7 = 0, the fade out.
    n.ListaCloseCount = last - first + 1;
    for (int c = first; c <= last; ++c)
        n.ListaCloseItems[std::size_t(c - first)] = c;
    n.CloseDefault = defaultClosing - first;
}

} // namespace

void fillEffectTables(TextEffectTables& t) {
    t.ListaOpen.fill(TListaNode{});
    t.ListaClose.fill(TListaNode{});
    auto& o = t.ListaOpen;
    o[0] = makeNode(0, 501, tKrok, kSteps, 0, cSY | ccbOut | ccbTim);
    o[1] = makeNode(1, 502, tKrok, kSteps, 0, cSY | ccbOut | ccbTim);
    o[2] = makeNode(2, 504, tKrok, kSteps, 0, cSX | ccbOut | ccbTim);
    o[3] = makeNode(3, 505, tKrok, kSteps, 0, cSX | ccbOut | ccbTim);
    // 0x3F sets all six control flags.
    o[4] = makeNode(4, 506, tBrak, kNoItems, 0, 0x3F);
    o[5] = makeNode(5, 508, tCoIle, kSteps, 0, cSX | cSY | ccbTim);
    o[6] = makeNode(6, 510, tCoIle, kSteps, 0, cSX | cSY | ccbTim);
    o[7] = makeNode(7, 511, tKrok, kSteps, 0, 0x3F);
    // Credits carry no flags and are given no closings below, so no closing list follows them;
    // their default speed is item 3, "1".
    o[8] = makeNode(8, 512, tKrok, kCreditSpeeds, 3, 0);
    o[9] = makeNode(9, 513, tKrok, kNoItems, 0, 0);
    o[10] = makeNode(10, 514, tCzas, kFadeTimes, 2, cSX | cSY | ccbOut | ccbTim);
    o[11] = makeNode(11, 516, tCzas, kRowTimes, 6, cSX | cSY | ccbOut | ccbTim);
    o[12] = makeNode(12, 517, tCzas, kRowTimes, 6, cSX | cSY | ccbOut | ccbTim);
    o[13] = makeNode(13, 518, tKrok, kSlideDivisors, 5, cSX | cSY | ccbOut | ccbTim);
    o[14] = makeNode(14, 519, tKrok, kSlideDivisors, 5, cSX | cSY | ccbOut | ccbTim);
    // The default closing number per opening; e.g. opening 5, blink, defaults to closing 4,
    // vanish, and opening 7 to closing 6.
    const int motionDefaults[8] = {0, 1, 2, 3, 4, 4, 4, 6};
    for (int i = 0; i < 8; ++i)
        allowClosings(o[std::size_t(i)], 0, 6, motionDefaults[i]);
    // Closings 7-11 reuse the buffers that only openings 10-14 fill.
    for (int i = 10; i <= 14; ++i)
        allowClosings(o[std::size_t(i)], 7, 11, i - 3);

    auto& c = t.ListaClose;
    c[0] = makeNode(0, 501, tKrok, kSteps, 0, cSY);
    c[1] = makeNode(1, 502, tKrok, kSteps, 0, cSY);
    c[2] = makeNode(2, 504, tKrok, kSteps, 0, cSX);
    c[3] = makeNode(3, 505, tKrok, kSteps, 0, cSX);
    c[4] = makeNode(4, 520, tBrak, kNoItems, 0, 0);
    c[5] = makeNode(5, 521, tBrak, kNoItems, 0, 0);
    // The only closing with end-position flags, which the chooser turns into the end controls.
    c[6] = makeNode(6, 522, tKrok, kSteps, 0, cSX | cSY | cEX | cEY);
    c[7] = makeNode(7, 523, tCzas, kFadeTimes, 2, ccbTim);
    c[8] = makeNode(8, 524, tCzas, kRowTimes, 6, ccbTim);
    c[9] = makeNode(9, 525, tCzas, kRowTimes, 6, ccbTim);
    c[10] = makeNode(10, 526, tKrok, kSlideDivisors, 5, ccbTim);
    c[11] = makeNode(11, 527, tKrok, kSlideDivisors, 5, ccbTim);
}

void fillUsableClosings(TextEffectTables& t, int opening) {
    // Emptied first, so an opening out of range leaves zero usable closings, not the previous
    // opening's.
    t.UsableListaClose.fill(TListaNode{});
    t.UsableCount = 0;
    if (opening < 0 || opening >= kEffectRows) return;
    const TListaNode& o = t.ListaOpen[std::size_t(opening)];
    const int count =
        o.ListaCloseCount < 0 ? 0 : (o.ListaCloseCount > kEffectRows ? kEffectRows : o.ListaCloseCount);
    for (int j = 0; j < count; ++j) {
        const int c = o.ListaCloseItems[std::size_t(j)];
        if (c >= 0 && c < kEffectRows)
            t.UsableListaClose[std::size_t(t.UsableCount++)] = t.ListaClose[std::size_t(c)];
    }
}

QString pauseItemText(int i) {
    // Item i is text 1000 + i; e.g. item 3 is text 1003.
    return TTranslator::Get(1000 + i);
}
