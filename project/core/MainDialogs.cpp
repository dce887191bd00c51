/*
 * Builds the main window's task dialogs in two stages. designed() fixes each dialog's name, icon
 * and default choices, and InitializeDialogs sets the buttons, radios, texts and the two save
 * filters from the text table. mainDialogs() keeps one shared instance and fills it on the first
 * call unless something has already set filled. qtFileFilter turns pipe-separated filters into
 * Qt's form.
 */
#include "project/core/MainDialogs.h"

#include "base/core/TextTable.h"

#include <QStringList>

namespace {

QString T(int id) { return TTranslator::Get(id); }

// Numbers the choices consecutively in list order; first 100 with three ids gives results 100, 101
// and 102.
std::vector<ask::Choice> choices(int first, std::initializer_list<int> ids) {
    std::vector<ask::Choice> out;
    for (int id : ids)
        out.push_back({first++, T(id)});
    return out;
}

// Buttons start at 100 and radios at 200, the numbers the callers compare results against.
void buttons(ask::TaskDialog& d, std::initializer_list<int> ids) { d.buttons = choices(100, ids); }
void radios(ask::TaskDialog& d, std::initializer_list<int> ids) { d.radios = choices(200, ids); }

// A negative content id leaves the dialog's existing content untouched.
void texts(ask::TaskDialog& d, int title, int instruction, int content) {
    d.title = T(title);
    d.instruction = T(instruction);
    if (content >= 0)
        d.content = T(content);
}

// What the dialogs are before any text: their names, icons and default choices.
MainDialogs designed() {
    MainDialogs d;
    // The defaults are result numbers: 101 selects the second button and 200 the first radio.
    const auto name = [](ask::TaskDialog& t, const char* n, ask::Icon icon, int button, int radio) {
        t.name = QString::fromLatin1(n);
        t.icon = icon;
        t.defaultButton = button;
        t.defaultRadio = radio;
    };
    name(d.dialogNoFindLED, "dialogNoFindLED", ask::Icon::Information, 101, 0);
    name(d.dialogEditUser, "dialogEditUser", ask::Icon::None, 101, 0);
    name(d.StatusDialog, "StatusDialog", ask::Icon::Information, 100, 0);
    name(d.TaskDialog, "TaskDialog", ask::Icon::None, 101, 200);
    name(d.TaskDialogDelete, "TaskDialogDelete", ask::Icon::Question, 101, 0);
    name(d.dialogEXIT, "dialogEXIT", ask::Icon::Question, 0, 0);
    name(d.DialogSzukajLED, "DialogSzukajLED", ask::Icon::Information, 101, 200);
    name(d.dialogFindedLED, "dialogFindedLED", ask::Icon::Information, 101, 200);
    return d;
}

} // namespace

MainDialogs& mainDialogs() {
    // Designed once; the text fill runs here only while no earlier call or binding has filled it.
    static MainDialogs d = designed();
    if (!d.filled)
        InitializeDialogs(d);
    return d;
}

void InitializeDialogs(MainDialogs& d) {
    buttons(d.dialogNoFindLED, {750, 751, 752});
    texts(d.dialogNoFindLED, 753, 754, 755);

    buttons(d.dialogEditUser, {756, 757});

    buttons(d.StatusDialog, {758});
    texts(d.StatusDialog, 759, 760, 761);

    buttons(d.TaskDialog, {762, 763});
    radios(d.TaskDialog, {764, 765, 766, 767});
    texts(d.TaskDialog, 768, 769, 770);

    buttons(d.TaskDialogDelete, {771, 772});
    texts(d.TaskDialogDelete, 773, 774, -1);

    buttons(d.dialogEXIT, {775, 776});
    texts(d.dialogEXIT, 777, 778, -1);

    buttons(d.DialogSzukajLED, {779, 780});
    radios(d.DialogSzukajLED, {781, 782});
    texts(d.DialogSzukajLED, 783, 784, 785);

    // The discovery code gives this one its real texts before showing it.
    buttons(d.dialogFindedLED, {772, 786});
    texts(d.dialogFindedLED, 787, 787, 787);

    d.sSaveDialogGifFilter = qtFileFilter(T(788) + QStringLiteral(" (*.gif)|*.gif|") + T(673) +
                                          QStringLiteral(" (*.*)|*.*"));
    d.SaveDialogFilter =
        qtFileFilter(T(672) + QStringLiteral(" (*.led)|*.led|") + T(708) + QStringLiteral(" (*.anm)|*.anm|") +
                     T(673) + QStringLiteral(" (*.*)|*.*"));
    // Set last, so later mainDialogs() calls do not fill the dialogs again.
    d.filled = true;
}

QString qtFileFilter(const QString& pipeFilter) {
    // Pairs of caption and pattern; Qt reads the patterns from the caption's brackets.
    const QStringList parts = pipeFilter.split(u'|');
    QStringList out;
    // Walks caption/pattern pairs; an odd trailing caption gets an empty pattern.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString caption = parts[i];
        const QString pattern = i + 1 < parts.size() ? parts[i + 1] : QString();
        // A caption that already holds a bracket, or has no pattern, is kept as it is. Otherwise
        // "Images|*.png;*.jpg" becomes "Images (*.png *.jpg)".
        if (caption.contains(u'(') || pattern.isEmpty())
            out << caption;
        else
            out << caption + QStringLiteral(" (") + QString(pattern).replace(u';', u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}
