// What the new-project dialog offers and what its OK and Cancel leave behind.
#pragma once

#include "frames/core/LedType.h"
#include "project/core/MainState.h"

#include <QString>

#include <optional>

// The first spot's type, as the schedule numbers spot types.
enum FirstSpot : int { kFirstText = 200, kFirstObrazek = 201, kFirstAnim = 202, kFirstParam = 203 };

struct NewProjectChoice {
    QString localNazwa; // name of the first spot
    int localTyp = kFirstText;
    int localX = 0, localY = 0;
    TLedType localType = ltRGB4096;
};

// The module variables of the dialog, as the command reads them after it closed.
struct NewProjectDialogState {
    QString localNazwa;
    int localTyp = -1;
    int localType = 255;
    int localX = 0, localY = 0;
    int localSpot = 0;
    bool NewStatus = false;
};

// "1 " + the spot kind's text ("1 spot z tekstem" ...), as the rename would accept it.
QString firstSpotName(int spotType);

// The colour-type list's entries in the current language (index = LedType).
QStringList colourTypeNames();

// OK: nullopt (the dialog stays open) when a size list has no selection.
std::optional<NewProjectChoice> newProjectOk(const QString& name, int spotType, int widthItem, int heightItem,
                                             int colourItem);

// Applies OK to the dialog's variables and the display state; Cancel leaves the display as it was.
void applyNewProjectOk(const NewProjectChoice& c, NewProjectDialogState& d, MainState& s);
void applyNewProjectCancel(NewProjectDialogState& d, const MainState& s);
