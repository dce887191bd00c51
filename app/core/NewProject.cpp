/*
 * Turns the new-project dialog's choices into a checked NewProjectChoice, then copies it into the
 * dialog's variables and the display state, or on Cancel resets those variables. newProjectOk
 * validates first, and applyNewProjectOk runs only with its result. The display size and LED type
 * in MainState change only on OK.
 */
#include "app/core/NewProject.h"

#include "base/core/TextTable.h"
#include "project/core/Schedule.h"

QString firstSpotName(int spotType) { return defaultSpotName(1, spotType); }

// Three entries from the text table, in the order the colour-type list shows them.
QStringList colourTypeNames() {
    return {TTranslator::Get(1600), TTranslator::Get(1601), TTranslator::Get(1602)};
}

std::optional<NewProjectChoice> newProjectOk(const QString& name, int spotType, int widthItem, int heightItem,
                                             int colourItem) {
    // Negative indexes mean a size list has no selection; too-large ones are refused too, so the
    // indexing below stays within both arrays.
    if (widthItem < 0 || widthItem >= int(kOfferedWidths.size()) || heightItem < 0 ||
        heightItem >= int(kOfferedHeights.size()))
        return std::nullopt;
    NewProjectChoice c;
    c.localNazwa = name;
    // A spot type outside 200..203 falls back to the text spot: 150 gives 200, 202 is kept.
    c.localTyp = spotType >= kFirstText && spotType <= kFirstParam ? spotType : kFirstText;
    c.localX = kOfferedWidths[std::size_t(widthItem)];
    c.localY = kOfferedHeights[std::size_t(heightItem)];
    // A colour item that is no valid LED type falls back to ltRGB4096.
    c.localType = isValidLedType(colourItem) ? TLedType(colourItem) : ltRGB4096;
    return c;
}

void applyNewProjectOk(const NewProjectChoice& c, NewProjectDialogState& d, MainState& s) {
    d.localNazwa = c.localNazwa;
    d.localTyp = c.localTyp;
    d.localX = c.localX;
    d.localY = c.localY;
    d.localType = c.localType;
    d.NewStatus = true;
    s.LedX = c.localX;
    s.LedY = c.localY;
    s.LedType = c.localType;
}

void applyNewProjectCancel(NewProjectDialogState& d, const MainState& s) {
    // These match the struct's starting values for localType and localTyp; the size goes back to
    // what the display already had.
    d.localType = 255;
    d.localTyp = -1;
    d.localX = s.LedX;
    d.localY = s.LedY;
    d.localSpot = -1;
    d.NewStatus = false;
}
