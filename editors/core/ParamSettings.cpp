/*
 * Supplies each colour depth's starting colours and frame steps, and builds the reset record from
 * them.
 */
#include "editors/core/ParamSettings.h"

namespace param {

ParamDefaults paramDefaults(TLedType type) {
    switch (type) {
    case ltRG64:
        return {makeColor(0, 128, 0), makeColor(32, 32, 0), makeColor(255, 255, 0), makeColor(32, 32, 0), 1, 2, 0,
                true, false};
    case ltR8:
        return {makeColor(255, 0, 0), makeColor(0, 0, 0), makeColor(255, 0, 0), makeColor(0, 0, 0), 1, 0, 0,
                false, false};
    case ltRGB4096:
    // Any depth other than RG 64 and R 8 gets the RGB 4096 values.
    default:
        return {makeColor(255, 255, 255), makeColor(0, 0, 128), makeColor(255, 255, 0), makeColor(0, 0, 128), 1, 2,
                3, true, true};
    }
}

tDefText defaultRecord(TLedType type) {
    const ParamDefaults d = paramDefaults(type);
    tDefText t;
    t.FontColor = d.FontColor;
    t.BackColor = d.BackColor;
    t.RamkaColorA = d.RamkaColorA;
    t.RamkaColorB = d.RamkaColorB;
    t.RamkaRStep = d.RamkaRStep;
    t.RamkaGStep = d.RamkaGStep;
    t.RamkaBStep = d.RamkaBStep;
    // Fields not set here keep the record's own initialisers, so a reset leaves the kind at time,
    // the length at 0 and the text empty.
    t.RamkaStep = 1;
    t.RamkaMove = 1;
    t.RamkaTyp = RamkaOFF;
    return t;
}

} // namespace param
