// The texts that the windows' controls take from the text table: one row per control and
// property, and the routine that puts them in after every filling of the table.
//
// Controls are found by their object names inside their window, the window by its class.
// A window that is not built (or a panel of it that is not) is passed over; a control that
// its window lacks is reported, so a test catches a renamed control at once.
#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

class QObject;
class QWidget;

namespace binding {

enum class Prop {
    Caption,      // labels, buttons, check and radio boxes, group boxes, menu entries, tab pages
    CaptionText,  // a panel's caption
    Hint,         // the tooltip
    Text,         // an edit's text (kept when the operator has typed one), a list's empty-state text
    LabelCaption, // the label of a spin box
    FromState,    // made by its window from what it shows (a value, the editor's own text): the
                  // window sets it in the new language; the binding only checks it is there
};

enum Flag : unsigned { NoFlag = 0, DropColon = 1 };

struct BoundText {
    const char* window;  // class name of the window or editor
    const char* panel;   // class name of a panel inside it that must exist, or nullptr
    const char* control; // object name
    Prop prop;
    int id;
    unsigned flags = NoFlag;
};

std::span<const BoundText> boundTexts();

// What the row puts into its control in the current language.
QString textFor(const BoundText& b);

struct Miss {
    QString window;
    QString control;
    QString why;
};

// Puts every row's text into the windows found at root and below (root included); returns
// the rows whose control could not take them.
std::vector<Miss> bindTexts(QWidget& root);

// The built instance of a window class at root or below, or nullptr.
QWidget* findWindow(QWidget& root, const char* windowClass);
// A control of a window by its object name, not looking into the other windows inside it.
QObject* findControl(QWidget& window, const QString& name);
// What a control shows for the property; nullopt when it has no such property.
std::optional<QString> shownText(QObject& control, Prop p);

} // namespace binding
