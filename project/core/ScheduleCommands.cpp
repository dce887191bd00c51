// The schedule's questions and buttons: add, delete, move and rename a spot.
#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "project/core/DecodeCommand.h"
#include "project/core/MainDialogs.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"

#include "base/core/Hook.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Every multi-line text built here, from the footer to the refusal, joins its lines with CR LF.
const QString kCrLf = QStringLiteral("\r\n");

// A firmware version times 100 shown as "#.##": no trailing zeros, no leading zero.
QString versionText(int versionTimes100) {
    // The magnitude is held in long long so that negating the smallest int cannot overflow.
    // Example: 105 gives "1" and fraction "05", so "1.05"; 120 gives "1.2"; 50 gives ".5"; 100
    // gives "1"; 0 gives an empty text, which never gets a minus sign.
    const bool negative = versionTimes100 < 0;
    const long long v = negative ? -(long long)versionTimes100 : versionTimes100;
    QString text = v >= 100 ? QString::number(v / 100) : QString();
    QString fraction = QString::asprintf("%02lld", v % 100);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty()) text += u'.' + fraction;
    return negative && !text.isEmpty() ? u'-' + text : text;
}

// Offline, the footer is a single translated line. Online, it lists the display size as LedX by
// LedY, the version through versionText and CPU_LED, each line ending in CR LF.
QString nameFooter(const MainState& st) {
    if (!st.LEDOnline) return TTranslator::Get(704);
    return TTranslator::Get(651) + QStringLiteral(" VUR OZ20 2A1R1E") + kCrLf + TTranslator::Get(622) + u' ' +
           QStringLiteral("%1x%2").arg(st.LedX).arg(st.LedY) + u' ' + TTranslator::Get(623) + kCrLf +
           TTranslator::Get(624) + u' ' + versionText(st.VersionLed) + kCrLf + TTranslator::Get(625) + u' ' +
           st.CPU_LED + kCrLf;
}

// The refused characters as the refusal names them: each one, a blank between.
QString listedCharacters(const QString& chars) {
    // Example: the refused "é%" becomes "é %".
    QStringList each;
    for (const QChar c : chars)
        each << QString(c);
    return each.join(u' ');
}

QString nameHelp() {
    return TTranslator::Get(700) + QStringLiteral("_ 0123456789-.:!@#$%^&*()_+}{[];<>,./?`~") + kCrLf +
           QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNM") + kCrLf +
           QStringLiteral("qwertyuiopasdfghjklzxcvbnm") + kCrLf;
}

} // namespace

// Button 101 is the default and the only one AskForName accepts. The input field starts with name.
ask::TaskDialog dialogEditUser(const QString& title, const QString& name) {
    ask::TaskDialog d;
    d.name = QStringLiteral("dialogEditUser");
    d.title = title;
    d.buttons = {{100, TTranslator::Get(683)}, {101, TTranslator::Get(698)}};
    d.defaultButton = 101;
    d.withInput = true;
    d.inputText = name;
    return d;
}

namespace {

} // namespace

// The same set is used to check typed names, to filter proposed names, and it is shown to the
// operator in the refusal.
QString allowedNameCharacters() {
    return QStringLiteral(
        " _ 0123456789-QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm.:!@#$%^&*()_+}{[];<>,./?`~ ");
}

// Each refused character is listed once, in order of first appearance. Example: "Zażółć" gives
// "żółć". The result is empty when all characters are allowed.
QString refusedNameCharacters(const QString& name) {
    const QString allowed = allowedNameCharacters();
    QString refused;
    for (const QChar c : name)
        if (!allowed.contains(c) && !refused.contains(c)) refused += c;
    return refused;
}

// NFD splits an accented letter into its base letter and a combining mark. The base is kept and
// the mark, not being allowed, is dropped. Letters in the table are replaced, and anything else is
// dropped. Example: "Łódź" becomes "Lodz". The result can be empty.
QString acceptableSpotName(const QString& proposed) {
    // Letters that do not decompose into a plain letter and a mark.
    static const std::pair<char16_t, const char*> plain[] = {
        {u'ł', "l"}, {u'Ł', "L"}, {u'đ', "d"}, {u'Đ', "D"}, {u'ß', "ss"}, {u'ø', "o"},
        {u'Ø', "O"}, {u'æ', "ae"}, {u'Æ', "AE"}, {u'œ', "oe"}, {u'Œ', "OE"}};
    const QString allowed = allowedNameCharacters();
    QString out;
    for (const QChar c : proposed.normalized(QString::NormalizationForm_D)) {
        if (allowed.contains(c)) {
            out += c;
            continue;
        }
        for (const auto& [letter, replacement] : plain)
            if (c == QChar(letter)) out += QLatin1String(replacement);
    }
    return out;
}

// Types stText..stParam map to 0..3 and so to texts 602..605; any other type uses 602. Example:
// number 3 with stAnim gives "3 " plus text 604, then filtered.
QString defaultSpotName(int number, int spotType) {
    const int kind = spotType >= stText && spotType <= stParam ? spotType - stText : 0;
    return acceptableSpotName(QString::number(number) + u' ' + TTranslator::Get(602 + kind));
}

// Works on a copy. Every line whose command is NAME is replaced. When there is none, the line goes
// after the first "PLAY" line, or at the very start if there is no PLAY, since indexOf then gives
// -1.
QStringList renamedScript(const QStringList& script, const QString& name) {
    const QString line = QStringLiteral("NAME=") + name;
    QStringList out = script;
    bool replaced = false;
    for (QString& l : out)
        if (TDecodeCommand::getString(l) == QLatin1String("NAME")) {
            l = line;
            replaced = true;
        }
    if (!replaced) out.insert(out.indexOf(QStringLiteral("PLAY")) + 1, line);
    return out;
}

// Asks again until OK is pressed with a valid name, or the dialog is cancelled. On cancel it
// returns name unchanged, which is how hamNazwaClick tells that nothing happened.
QString AskForName(MainState& st, ask::QuestionPort& q, const QString& name) {
    const QString allowed = allowedNameCharacters();
    ask::TaskDialog d = dialogEditUser(TTranslator::Get(705), name);
    d.instruction = TTranslator::Get(706);
    d.footer = nameFooter(st);
    d.expandedText = nameHelp();
    for (;;) {
        const ask::TaskResult answer = q.task(d);
        // Only OK takes the name; "Anuluj" and the close box keep the old one.
        if (answer.button != 101) return name;
        const QString& typed = answer.input;
        // Three characters are enough, whatever the hint says.
        if (typed.size() <= 2) {
            ask::inform(q, TTranslator::Get(701), ask::Icon::Warning);
        } else if (const QString refused = refusedNameCharacters(typed); !refused.isEmpty()) {
            // The length is fine: the operator is told which characters are the trouble.
            ask::inform(q, TTranslator::Get(1560).arg(listedCharacters(refused)) + kCrLf + TTranslator::Get(702) +
                               kCrLf + allowed,
                        ask::Icon::Warning);
        } else {
            return typed;
        }
        d.inputText = typed; // the operator corrects what was typed
    }
}

// True when there are no edits to lose or the operator agrees to drop them.
bool CheckIfEdited(MainState& st, ask::QuestionPort& q) {
    if (!st.Edycja) return true;
    // Only a plain Yes gives the edits up; closing the box keeps them.
    return q.message({TTranslator::Get(620), TTranslator::Get(132), ask::Buttons::YesNo,
                      ask::Icon::Information}) == ask::Yes;
}

// Order matters. It checks capacity, asks for the type, adds and selects the row, opens the editor
// page for the type and marks the project edited. Only then does it ask for a name, because
// hamNazwaClick renames the spot that ListViewDG_Select points at.
void harmDodajClick(MainState& st, ask::QuestionPort& q) {
    ScheduleModule& s = st.Schedule;
    const ScheduleHooks& h = s.hooks;
    if (s.TabPRG_Count >= kMaxSpots) {
        ask::inform(q, scheduleFullText(), ask::Icon::Warning);
        return;
    }
    // Its radio buttons count from 200 in the order of the spot types.
    static_assert(stText == 200 && stObrazek == 201 && stAnim == 202 && stParam == 203);
    const ask::TaskResult answer = q.task(mainDialogs().TaskDialog);
    // Only "Dodaj" adds; the close box cancels like "Anuluj".
    if (answer.button != 101) return;
    // A radio value outside the spot types falls back to a text spot.
    const int typ = isSpotType(answer.radio) ? answer.radio : stText;
    call(h.debugLine, QStringLiteral("TaskDialog %1 RadioButtons: %2").arg(answer.button).arg(answer.radio));
    call(h.showPage, SchedulePage::Schedule);

    // The count is taken before adding, so the first spot is numbered 1.
    const QString name = defaultSpotName(s.TabPRG_Count + 1, typ);
    TabPRG_AddNew(st, typ, name);
    const int row = s.TabPRG_Select;
    // hamNazwaClick copies ListViewDG_Select into TabPRG_Select, so both must point at the new row
    // before the rename.
    s.ListViewDG_Select = row;
    call(h.selectGridRow, row);
    call(h.resizeGrid);

    call(h.enableEditorButtons, true);
    tTabPRG& r = s.TabPRG[row];
    r.PlayAnim = true;
    r.Param = false;
    switch (typ) {
    case stText:
        call(h.showPage, SchedulePage::Text);
        break;
    case stObrazek:
        call(h.showPage, SchedulePage::Picture);
        break;
    case stAnim:
        call(h.showPage, SchedulePage::Animation);
        break;
    // Only stParam reaches here, since typ is always a spot type.
    default:
        r.PlayAnim = false;
        r.Param = true;
        call(h.loadParameterEditor, row);
        call(h.showPage, SchedulePage::Parameter);
        break;
    }

    // Set before the rename, so keeping the default name still leaves the project marked edited.
    st.Edycja = true;
    hamNazwaClick(st, q);
    call(h.resizeGrid);

    // The target list's last entry is picked; when the list is empty the index is -1.
    s.cbWybranySpot_ItemIndex = int(s.cbWybranySpot.size()) - 1;
    call(h.targetSpotsChanged);
    call(h.showTargetSpotImage);
    call(h.enableSave, false);
}

// TabPRG_Select is left unchanged when the expanded row is not an existing spot.
void selectShownSpot(ScheduleModule& s) {
    if (s.isSpot(s.ListViewDG_Select)) s.TabPRG_Select = s.ListViewDG_Select;
}

// Deleting the last spot is replaced by starting a new project. Otherwise Edycja is set only when
// TabPrg_Delete reports a deletion.
void hamUsunClick(MainState& st, ask::QuestionPort& q) {
    ScheduleModule& s = st.Schedule;
    selectShownSpot(s);
    const tTabPRG* r = s.selected();
    if (!r) return;
    const QString caption = TTranslator::Get(132);
    if (s.TabPRG_Count == 1) {
        // The new project decides the edited flag itself; a cancelled one changed nothing.
        if (ask::yesNo(q, TTranslator::Get(665) + u' ' + r->pname + u' ' + TTranslator::Get(666), caption,
                       ask::Icon::Information))
            call(s.hooks.newProject);
        return;
    }
    if (ask::yesNo(q, TTranslator::Get(667) + u' ' + r->pname + u' ' + TTranslator::Get(666), caption,
                   ask::Icon::Information) &&
        TabPrg_Delete(st, s.TabPRG_Select))
        st.Edycja = true;
}

// Edycja is set only when the move happened, so a click on the top row leaves it as it was.
void harmUpClick(MainState& st) {
    selectShownSpot(st.Schedule);
    if (TabPRG_Up(st, st.Schedule.TabPRG_Select)) st.Edycja = true;
}

void harmDownClick(MainState& st) {
    selectShownSpot(st.Schedule);
    if (TabPRG_Down(st, st.Schedule.TabPRG_Select)) st.Edycja = true;
}

// Returns early on an unchanged answer. Otherwise it stores the cut name, rewrites the script's
// NAME line to match, rebuilds the tree and reselects the row.
void hamNazwaClick(MainState& st, ask::QuestionPort& q) {
    ScheduleModule& s = st.Schedule;
    selectShownSpot(s);
    tTabPRG* r = s.selected();
    if (!r) return;
    const QString old = r->pname;
    const QString answer = AskForName(st, q, old);
    if (answer == old) return;
    r->pname = cutSpotName(answer);
    r->list = renamedScript(r->list, r->pname);
    CreateTreeViewList(st);
    TreeViewSelect(st, s.TabPRG_Select);
    st.Edycja = true;
}
