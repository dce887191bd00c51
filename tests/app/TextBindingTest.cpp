// The texts of every window after start-up and after a language switch: each bound control
// shows its text of the current language, the editors keep what the operator made, the task
// dialogs keep their results, and a second run changes nothing.
#include "tests/app/MainWindowFixture.h"

#include "Languages/ui/TextBinding.h"
#include "app/ui/AnimEditorBinding.h"
#include "app/ui/LanFinderSetup.h"
#include "app/ui/PictureEditorBinding.h"
#include "app/ui/ProjectFileCommands.h"
#include "app/ui/ScheduleBinding.h"
#include "app/ui/TextEditorBinding.h"
#include "editors/ui/PictureEditorPage.h"
#include "editors/ui/TObrazekFrame.h"
#include "editors/ui/TTextFrame.h"
#include "editors/ui/TextEditorPage.h"
#include "project/core/MainDialogs.h"
#include "project/ui/ScheduleGrid.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <set>

// Declared beside QString so that argument-dependent lookup finds it, which makes failed
// comparisons print the strings in quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using binding::BoundText;
using binding::Prop;

// Every text of the current table, marked, as a further language would give them.
void fillMarkedLanguage() {
    QByteArray table;
    for (int id = 0; id < TTranslator::kEntries; ++id) {
        QString t = TTranslator::Get(id);
        // Empty entries are skipped, so they stay empty in the overlay, which is why
        // expectEveryRowBound allows some ids to be empty.
        if (t.isEmpty())
            continue;
        t = QStringLiteral("«") + t + QStringLiteral("»");
        // Backslashes are doubled first, so the backslashes that the later replacements add are
        // not doubled again.
        t.replace(u'\\', QStringLiteral("\\\\")).replace(u'\t', QStringLiteral("\\t"));
        t.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
        table += QByteArray::number(id) + '\t' + t.toUtf8() + '\n';
    }
    // An overlay of 500 entries or fewer fails the set-up, since the comparisons that follow would
    // then prove little.
    ASSERT_GT(TTranslator::overlay(table), 500);
}

class TextBindingTest : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDemo());
        // The bindings are made in the same order as at start-up, and retranslate runs after them
        // so every bound control is filled.
        openWindow(true);
        // The windows as the program's start makes them.
        schedule = new ScheduleBinding(*form, state, questions);
        new ProjectFileCommands(*form, state, questions);
        text = new TextEditorBinding(*form, state, questions, schedule->grid());
        new AnimEditorBinding(*form, state, questions, schedule->grid());
        ASSERT_NO_FATAL_FAILURE(bindDemoDisplay());
        createLanFinder(*form, link.discovery, connection->discovery().listenPort(), questions);
        picture = new PictureEditorBinding(*form, state, questions, schedule->grid());
        form->retranslate();
        // Any message box raised during a test is answered with OK, so no test stops on an
        // unexpected question.
        questions.answerAllMessages(ask::Ok);
    }

    // The rows whose window (and panel) this build has.
    std::vector<const BoundText*> builtRows() {
        // A row counts only when its window exists and, if it names a panel, that panel is found
        // inside the window; rows of windows this build lacks are left out.
        std::vector<const BoundText*> rows;
        for (const BoundText& b : binding::boundTexts()) {
            QWidget* w = binding::findWindow(*form, b.window);
            if (w && (!b.panel || binding::findWindow(*w, b.panel)))
                rows.push_back(&b);
        }
        return rows;
    }

    QString shown(const BoundText& b) {
        QWidget* w = binding::findWindow(*form, b.window);
        QObject* c = w ? binding::findControl(*w, QString::fromLatin1(b.control)) : nullptr;
        // The placeholder strings make a missing control or property fail the equality check with
        // a readable value instead of crashing.
        if (!c)
            return QStringLiteral("<missing>");
        return binding::shownText(*c, b.prop).value_or(QStringLiteral("<no such property>"));
    }

    // Every built row shows its text of the current table; only the ids allowed to be empty are.
    void expectEveryRowBound(const char* language, const std::set<int>& mayBeEmpty = {}) {
        // bindTexts returns the controls it could not find, so an empty result means every row was
        // bound.
        EXPECT_TRUE(binding::bindTexts(*form).empty()) << language;
        for (const BoundText* b : builtRows()) {
            const QString want = binding::textFor(*b);
            // FromState rows have no fixed text to compare; the only check is that a visible one
            // shows something.
            if (b->prop == Prop::FromState) {
                // Its window's text of the moment; a label that is shown says something.
                QWidget* w = binding::findWindow(*form, b->window);
                auto* c = qobject_cast<QWidget*>(binding::findControl(*w, QString::fromLatin1(b->control)));
                ASSERT_TRUE(c) << b->control;
                if (c->isVisibleTo(w)) {
                    EXPECT_FALSE(shown(*b).isEmpty()) << language << ": " << b->window << "." << b->control;
                }
                continue;
            }
            EXPECT_EQ(shown(*b), want) << language << ": " << b->window << "." << b->control;
            // An empty expected text passes only for ids the caller lists, which catches entries
            // that the table leaves empty.
            if (!mayBeEmpty.count(b->id)) {
                EXPECT_FALSE(want.isEmpty()) << language << ": " << b->window << "." << b->control;
            }
        }
    }

    // Keys are window.control.property, so two properties of one control are compared separately;
    // FromState rows are left out because their text follows the state.
    std::map<std::string, std::string> snapshot() {
        std::map<std::string, std::string> out;
        for (const BoundText* b : builtRows())
            if (b->prop != Prop::FromState)
                out[std::string(b->window) + "." + b->control + "." + std::to_string(int(b->prop))] =
                    shown(*b).toStdString();
        return out;
    }

    TTextFrame* textFrame() { return text->page()->textFrame(); }
    // setCurrentIndex alone does not emit activated, and the editors react to activated, so it is
    // emitted here as a click would.
    static void pick(QComboBox* cb, int i) {
        cb->setCurrentIndex(i);
        emit cb->activated(i);
    }

    ScheduleBinding* schedule = nullptr;
    TextEditorBinding* text = nullptr;
    PictureEditorBinding* picture = nullptr;
};

} // namespace

TEST_F(TextBindingTest, EveryBoundControlShowsItsTextInEveryLanguage) {
    newTextProject128x32();
    // The windows of this build, the frame panel and the parameter editor when they are built.
    const auto rows = builtRows();
    EXPECT_GT(rows.size(), 200u);
    expectEveryRowBound("pl");
    const auto polish = snapshot();

    for (int language : {Angielski, Niemiecki, Wloski, Francuski, Czeski}) {
        const QString code = TTranslator::languageCode(language);
        // A language with no code or no text resource in this build is skipped, not failed.
        if (code.isEmpty() || !QFile::exists(QStringLiteral(":/texts/texts_%1.tsv").arg(code)))
            continue;
        TTranslator::InitializeLanguage(language);
        form->retranslate();
        expectEveryRowBound(code.toLatin1().constData());
    }

    // A further language: every control follows, none keeps its Polish text.
    TTranslator::InitializeLanguage(Polski);
    ASSERT_NO_FATAL_FAILURE(fillMarkedLanguage());
    form->retranslate();
    expectEveryRowBound("marked");
    // Every Polish text that was not empty must change under the marked table; a control left
    // unbound would still show its Polish text.
    for (const auto& [key, text] : snapshot())
        if (!polish.at(key).empty()) {
            EXPECT_NE(text, polish.at(key)) << key;
        }

    TTranslator::InitializeLanguage(Polski);
    form->retranslate();
    // Back in Polish, every control must show exactly what it showed before the first switch.
    for (const auto& [key, text] : snapshot())
        EXPECT_EQ(text, polish.at(key)) << key;
}

TEST_F(TextBindingTest, TwoRunsLeaveWhatOneLeaves) {
    newTextProject128x32();
    ASSERT_NO_FATAL_FAILURE(fillMarkedLanguage());
    form->retranslate();
    const auto once = snapshot();
    // Taken after the first run, so the second retranslate must change neither the controls, the
    // text record nor the title.
    const tDefText record = text->page()->controller().DefText;
    const QString title = form->windowTitle();
    form->retranslate();
    EXPECT_EQ(snapshot(), once);
    EXPECT_EQ(text->page()->controller().DefText.Text, record.Text);
    EXPECT_EQ(text->page()->controller().DefText.OpenEffect, record.OpenEffect);
    EXPECT_EQ(form->windowTitle(), title);
}

TEST_F(TextBindingTest, SwitchKeepsTheOperatorsTextAndChoices) {
    newTextProject128x32();
    TTextFrame* f = textFrame();
    TextFrameController& c = text->page()->controller();
    f->TextEdit->setFocus();
    f->TextEdit->selectAll();
    type(f->TextEdit, QStringLiteral("Promocja -20%"));
    pick(f->cbIN, 3);
    pick(f->cbTimAll, 4);
    // Taken before the switch so that the checks below prove that retranslate refilled the lists
    // without applying their choices anew.
    const int opening = c.DefText.OpenEffect, closing = c.DefText.CloseEffect, pause = c.DefText.Interval;
    const int outItem = f->cbOUT->currentIndex(), timeIn = f->cbTimeIn->currentIndex();
    const QString openingName = f->cbIN->currentText();

    ASSERT_NO_FATAL_FAILURE(fillMarkedLanguage());
    form->retranslate();

    EXPECT_EQ(f->TextEdit->text(), QStringLiteral("Promocja -20%"));
    EXPECT_EQ(c.DefText.Text, QStringLiteral("Promocja -20%"));
    EXPECT_EQ(f->cbIN->currentIndex(), 3);
    // Same index, but its text now comes from the marked table, which shows that the list was
    // refilled in the new language.
    EXPECT_EQ(f->cbIN->currentText(), QStringLiteral("«") + openingName + QStringLiteral("»"));
    EXPECT_EQ(f->cbOUT->currentIndex(), outItem);
    EXPECT_EQ(f->cbTimeIn->currentIndex(), timeIn);
    EXPECT_EQ(f->cbTimAll->currentIndex(), 4);
    EXPECT_EQ(f->cbTimAll->currentText(), TTranslator::Get(1004));
    // The record is what the lists say: nothing was applied anew.
    EXPECT_EQ(c.DefText.OpenEffect, opening);
    EXPECT_EQ(c.DefText.CloseEffect, closing);
    EXPECT_EQ(c.DefText.Interval, pause);
}

TEST_F(TextBindingTest, SampleTextFollowsTheLanguageUntilTheOperatorWrites) {
    newTextProject128x32();
    TTextFrame* f = textFrame();
    // The new text spot starts with the sample text of entry 913, which follows each switch while
    // the operator has not typed.
    ASSERT_EQ(f->TextEdit->text(), TTranslator::Get(913));
    ASSERT_NO_FATAL_FAILURE(fillMarkedLanguage());
    form->retranslate();
    EXPECT_EQ(f->TextEdit->text(), TTranslator::Get(913));
    EXPECT_EQ(text->page()->controller().DefText.Text, TTranslator::Get(913));

    // An emptied field takes the sample as well.
    f->TextEdit->setFocus();
    f->TextEdit->selectAll();
    // With everything selected, Delete empties the field; an empty field is treated like the
    // sample and takes the Polish sample after the switch.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(f->TextEdit, &del);
    ASSERT_TRUE(f->TextEdit->text().isEmpty());
    TTranslator::InitializeLanguage(Polski);
    form->retranslate();
    EXPECT_EQ(f->TextEdit->text(), QStringLiteral("Przykładowy tekst"));
}

TEST_F(TextBindingTest, TargetThumbnailTakesTheNewWords) {
    newTextProject128x32();
    form->btnTextClick();
    TextFrameController& c = text->page()->controller();
    // The new project's text spot has no frames: its thumbnail is the placeholder.
    const QImage polish = c.imageSpot();
    ASSERT_FALSE(polish.isNull());
    ASSERT_NO_FATAL_FAILURE(fillMarkedLanguage());
    form->retranslate();
    // If retranslate had not redrawn the placeholder, the fresh ShowImageSpot would differ from
    // what was shown; it must also differ from the Polish drawing.
    const QImage shown = c.imageSpot();
    c.ShowImageSpot(); // drawn afresh in the language of the moment
    EXPECT_EQ(shown, c.imageSpot());
    EXPECT_NE(shown, polish);
}

TEST_F(TextBindingTest, PictureEditorListsKeepTheirChoices) {
    newTextProject128x32();
    form->btnObrazekClick();
    TObrazekFrame* f = picture->page()->obrazekFrame();
    pick(f->cbIN, 2);
    pick(f->cbOUT, 8);
    pick(f->cbTimAll, 3);
    const ObrazekFrameController& c = picture->page()->controller();
    const int in = c.cbIN(), out = c.cbOUT(), pause = c.cbTimAll();
    ASSERT_NO_FATAL_FAILURE(fillMarkedLanguage());
    form->retranslate();
    EXPECT_EQ(f->cbIN->currentIndex(), 2);
    // Counts of 8 and 9 show that the lists were refilled and not appended to.
    EXPECT_EQ(f->cbIN->count(), 8);
    EXPECT_EQ(f->cbIN->currentText(), TTranslator::Get(1022));
    EXPECT_EQ(f->cbOUT->currentIndex(), 8);
    EXPECT_EQ(f->cbOUT->count(), 9);
    EXPECT_EQ(f->cbOUT->currentText(), TTranslator::Get(849));
    EXPECT_EQ(f->cbTimAll->currentIndex(), 3);
    EXPECT_EQ(c.cbIN(), in);
    EXPECT_EQ(c.cbOUT(), out);
    EXPECT_EQ(c.cbTimAll(), pause);
}

TEST_F(TextBindingTest, SpotListTakesNoInterfaceText) {
    newTextProject128x32();
    TTextFrame* f = textFrame();
    ASSERT_NO_FATAL_FAILURE(fillMarkedLanguage());
    form->retranslate();
    // The spot list holds spot names, so only its placeholder and tooltip follow the language.
    ASSERT_EQ(f->cbWybranySpot->count(), 1);
    EXPECT_EQ(f->cbWybranySpot->itemText(0), state.Schedule.TabPRG[0].pname);
    EXPECT_EQ(f->cbWybranySpot->placeholderText(), text->page()->controller().targetListText());
    EXPECT_EQ(f->cbWybranySpot->toolTip(), TTranslator::Get(922));
}

TEST_F(TextBindingTest, CaptionsMadeFromStateAreMadeAgain) {
    newTextProject128x32();
    ASSERT_NO_FATAL_FAILURE(fillMarkedLanguage());
    form->retranslate();
    // The title and host label are rebuilt from state with entry 606 of the current table, while
    // the width label keeps the project's 128.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelorit - ") + TTranslator::Get(606));
    EXPECT_EQ(form->lNazwaHosta->text(), TTranslator::Get(606));
    EXPECT_EQ(form->labelLEDX->text(), QStringLiteral("128"));
}

TEST_F(TextBindingTest, TaskDialogsKeepTheirResults) {
    ASSERT_NO_FATAL_FAILURE(fillMarkedLanguage());
    form->retranslate();
    const MainDialogs& d = mainDialogs();
    // A -1 title, instruction or content means it is not checked; button ids are expected to run
    // from 100 and radio ids from 200 in list order.
    struct Case {
        const ask::TaskDialog& dialog;
        std::vector<int> buttons, radios;
        int title, instruction, content;
    };
    const Case cases[] = {
        {d.dialogNoFindLED, {750, 751, 752}, {}, 753, 754, 755},
        {d.dialogEditUser, {756, 757}, {}, -1, -1, -1},
        {d.StatusDialog, {758}, {}, 759, 760, 761},
        {d.TaskDialog, {762, 763}, {764, 765, 766, 767}, 768, 769, 770},
        {d.TaskDialogDelete, {771, 772}, {}, 773, 774, -1},
        {d.dialogEXIT, {775, 776}, {}, 777, 778, -1},
        {d.DialogSzukajLED, {779, 780}, {781, 782}, 783, 784, 785},
        {d.dialogFindedLED, {772, 786}, {}, 787, 787, 787},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog.name.toStdString());
        ASSERT_EQ(c.dialog.buttons.size(), c.buttons.size());
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_EQ(c.dialog.buttons[i].id, 100 + int(i));
            EXPECT_EQ(c.dialog.buttons[i].caption, TTranslator::Get(c.buttons[i]));
        }
        ASSERT_EQ(c.dialog.radios.size(), c.radios.size());
        for (std::size_t i = 0; i < c.radios.size(); ++i) {
            EXPECT_EQ(c.dialog.radios[i].id, 200 + int(i));
            EXPECT_EQ(c.dialog.radios[i].caption, TTranslator::Get(c.radios[i]));
        }
        if (c.title >= 0) {
            EXPECT_EQ(c.dialog.title, TTranslator::Get(c.title));
        }
        if (c.instruction >= 0) {
            EXPECT_EQ(c.dialog.instruction, TTranslator::Get(c.instruction));
        }
        if (c.content >= 0) {
            EXPECT_EQ(c.dialog.content, TTranslator::Get(c.content));
        }
    }

    // The kind of a new spot still follows its radio button.
    newTextProject128x32();
    questions.clear();
    // Button 101 with radio 202 must still add a spot of kind 202 after the captions changed, and
    // the dialog must carry the current table's title.
    questions.answerTask(101, 202);
    questions.answerInput(QStringLiteral("Animacja 2"));
    form->harmDodaj->click();
    ASSERT_EQ(state.Schedule.TabPRG_Count, 2);
    EXPECT_EQ(state.Schedule.TabPRG[1].SpotType, 202);
    ASSERT_FALSE(questions.asked().empty());
    EXPECT_EQ(questions.asked().front().task.title, TTranslator::Get(768));

    TTranslator::InitializeLanguage(Polski);
    form->retranslate();
    // The file filters are rebuilt in Polish too, and the GIF filter is kept apart from the
    // project filter.
    EXPECT_EQ(d.SaveDialogFilter,
              QStringLiteral("Plik projektu (*.led);;Plik animacji (*.anm);;Wszystkie pliki (*.*)"));
    EXPECT_EQ(d.sSaveDialogGifFilter, QStringLiteral("Animacja GIF (*.gif);;Wszystkie pliki (*.*)"));
}

TEST_F(TextBindingTest, ControlMissingFromABuiltWindowIsReported) {
    // Renaming one control makes bindTexts report exactly that control, under its window's name
    // and the control name it looked for.
    form->harmUp->setObjectName(QStringLiteral("renamed"));
    const auto misses = binding::bindTexts(*form);
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses[0].window, QStringLiteral("T_MainForm"));
    EXPECT_EQ(misses[0].control, QStringLiteral("harmUp"));
}

TEST_F(TextBindingTest, ControlsOfTheSameNameStayInTheirWindows) {
    // The main window's hidden "btnWyslij" and the colour dialog's are two controls.
    QWidget* colour = binding::findWindow(*form, "TFormColorDialog");
    ASSERT_TRUE(colour);
    // findControl searches only inside the window it is given, so each window's button carries its
    // own text, 965 or 975.
    QObject* own = binding::findControl(*colour, QStringLiteral("btnWyslij"));
    QObject* main = binding::findControl(*form, QStringLiteral("btnWyslij"));
    ASSERT_TRUE(own && main);
    EXPECT_NE(own, main);
    EXPECT_EQ(static_cast<QPushButton*>(own)->text(), TTranslator::Get(965));
    EXPECT_EQ(static_cast<QPushButton*>(main)->text(), TTranslator::Get(975));
}
