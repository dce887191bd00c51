/*
 * Runs the schedule's user commands through a scripted question port: renaming, adding, deleting
 * and moving spots, and the question about unsaved edits. Each test queues the answers a user
 * would give, then checks the result and the exact dialogs that were asked. Answers are used in
 * the order they were queued. An input answer serves each name prompt, a message answer serves
 * each refusal or question, and a task answer serves the add dialog. After a command the tests
 * read the fixture's rows, the Edycja flag and the recorded hook calls.
 */
#include "Languages/core/LanguageTables.h"
#include "base/core/QuestionPort.h"
#include "tests/project/ScheduleFixture.h"
#include "tests/support/ScriptedQuestions.h"

#include <memory>

namespace {
// The source literals are UTF-8, so the Polish letters in expected texts only compare equal when
// they are read with fromUtf8.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}
// Dialog texts join their lines with CR LF, so expected messages are built with this separator.
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

// Tests that need a single script use this port. Loops make a fresh ScriptedQuestions for each
// case, so queued answers and the record of asked dialogs don't carry over between cases.
class ScheduleCommands : public ScheduleFixture {
protected:
    ScriptedQuestions q;
};

TEST_F(ScheduleCommands, AskForNameAppliesTheNameRules) {
    const QString allowed = allowedNameCharacters();
    // The size of the allowed set is pinned, so any change to the set fails here before the
    // message comparisons do.
    ASSERT_EQ(allowed.size(), 94);
    const QString tooShort = TTranslator::Get(701);
    // The refusal names the characters that are the trouble, each once.
    const auto badChars = [&](const char* refused) {
        // The expected refusal is Get(1560) filled with the refused characters, then Get(702) and
        // the whole allowed set on their own lines. Characters are listed in order of first
        // appearance and separated by a space. For example "łódka" gives "ł ó", and "ąbcą" gives
        // "ą" only once.
        return TTranslator::Get(1560).arg(u8(refused)) + kCrLf + TTranslator::Get(702) + kCrLf + allowed;
    };
    // typed holds the successive answers to the name prompt, where nullopt means cancel. result is
    // what AskForName returns when the old name is "stara". refusals holds the message texts, one
    // for each refused entry in order.
    struct Case {
        const char* what;
        std::vector<std::optional<QString>> typed;
        QString result;
        std::vector<QString> refusals;
    };
    // A refused entry brings the prompt back, so every case ends with an accepted name or with a
    // cancel, and a cancel returns the old name.
    const Case cases[] = {
        {"three characters are enough", {u8("abc")}, u8("abc"), {}},
        {"every allowed sign", {allowed}, allowed, {}},
        {"cancel keeps the name", {std::nullopt}, u8("stara"), {}},
        {"two are too few", {u8("ab"), u8("abcd")}, u8("abcd"), {tooShort}},
        {"empty", {u8(""), std::nullopt}, u8("stara"), {tooShort}},
        {"a Polish letter", {u8("łódka"), u8("lodka")}, u8("lodka"), {badChars("ł ó")}},
        {"a tab", {u8("a\tb c"), std::nullopt}, u8("stara"), {badChars("\t")}},
        {"a letter twice, the last one too", {u8("ąbcą"), std::nullopt}, u8("stara"), {badChars("ą")}},
        {"both faults in turn",
         {u8("x"), u8("Zażółć"), u8("Zazolc 1")},
         u8("Zazolc 1"),
         {tooShort, badChars("ż ó ł ć")}},
    };
    for (const auto& c : cases) {
        ScriptedQuestions s;
        for (std::size_t i = 0; i < c.typed.size(); ++i) {
            s.answerInput(c.typed[i]);
            // Each refused entry is followed by a message box that waits for Ok. An Ok is queued
            // after each of the first refusals.size() inputs, which is where the refusals fall in
            // these cases.
            if (i < c.refusals.size()) s.answerMessage(ask::Ok);
        }
        EXPECT_EQ(AskForName(st, s, u8("stara")), c.result) << c.what;
        std::vector<QString> refusals;
        // Only message dialogs count as refusals here; the name prompts are recorded as other
        // kinds and are skipped.
        for (const auto& a : s.asked())
            if (a.kind == ScriptedQuestions::Kind::Message) refusals.push_back(a.text);
        EXPECT_EQ(refusals, c.refusals) << c.what;
    }
}

TEST_F(ScheduleCommands, AskForNameShowsTheRulesAndTheDisplay) {
    // Cancelling the prompt leaves exactly one recorded dialog to inspect, with no rename taking
    // place.
    q.answerInput(std::nullopt);
    AskForName(st, q, u8("1 spot z tekstem"));
    ASSERT_EQ(q.asked().size(), 1u);
    // The input task dialog: its buttons, the rules behind the expand button, the footer.
    const ask::TaskDialog& d = q.asked()[0].task;
    EXPECT_EQ(q.asked()[0].kind, ScriptedQuestions::Kind::Task);
    EXPECT_EQ(d.name, u8("dialogEditUser"));
    EXPECT_EQ(d.title, u8("Nazwa spotu"));
    EXPECT_EQ(d.instruction, u8("Zmień nazwę spotu"));
    EXPECT_TRUE(d.content.isEmpty());
    EXPECT_TRUE(d.withInput);
    EXPECT_EQ(d.inputText, u8("1 spot z tekstem"));
    ASSERT_EQ(d.buttons.size(), 2u);
    EXPECT_EQ(d.buttons[0].id, 100);
    EXPECT_EQ(d.buttons[0].caption, u8("Anuluj"));
    EXPECT_EQ(d.buttons[1].id, 101);
    EXPECT_EQ(d.buttons[1].caption, u8("(#   OK   #)"));
    EXPECT_EQ(d.defaultButton, 101);
    // The expanded text is Get(700) followed by three lines of permitted characters, each ending
    // in CR LF.
    EXPECT_EQ(d.expandedText, TTranslator::Get(700) + u8("_ 0123456789-.:!@#$%^&*()_+}{[];<>,./?`~\r\n") +
                                  u8("QWERTYUIOPASDFGHJKLZXCVBNM\r\nqwertyuiopasdfghjklzxcvbnm\r\n"));
    EXPECT_EQ(d.footer, TTranslator::Get(704));

    // Only OK takes what was typed; the close box keeps the name.
    for (int button : {100, int(ask::Cancel), int(ask::Close)}) {
        ScriptedQuestions s;
        s.answerTask(ask::TaskResult{button, 0, false, u8("nowa nazwa")});
        EXPECT_EQ(AskForName(st, s, u8("stara")), u8("stara")) << button;
    }

    // VersionLed is shown as hundredths without trailing zeros: 123 gives "1.23", 120 gives "1.2",
    // 200 gives "2", and 5 gives ".05" with no leading zero.
    const std::pair<int, const char*> versions[] = {{123, "1.23"}, {120, "1.2"}, {200, "2"}, {5, ".05"}};
    for (const auto& [version, shown] : versions) {
        ScriptedQuestions s;
        s.answerInput(std::nullopt);
        // With LEDOnline set, the footer describes the connected display from LedX, LedY,
        // VersionLed and CPU_LED instead of showing Get(704).
        st.LEDOnline = true;
        st.LedX = 192;
        st.LedY = 48;
        st.VersionLed = version;
        st.CPU_LED = u8("ARM");
        AskForName(st, s, u8("x"));
        EXPECT_EQ(s.asked()[0].task.footer,
                  u8("Wyświetlacz VUR OZ20 2A1R1E\r\nRozdzielczość 192x48 pikseli\r\nWersja oprogramowania: ") +
                      QString::fromLatin1(shown) + u8("\r\nWersja jednostki centralnej: ARM\r\n"));
    }
}

// The program never proposes a name that its own rename refuses: every new spot's name, in
// every language, with a short and a long number, goes through the rename unchanged.
TEST_F(ScheduleCommands, DefaultNamesPassTheRenameInEveryLanguage) {
    // The language tables are registered before InitializeLanguage switches among the six
    // languages.
    registerLanguageTables();
    for (int language : {Polski, Angielski, Niemiecki, Wloski, Francuski, Czeski}) {
        TTranslator::InitializeLanguage(language);
        for (int type : {stText, stObrazek, stAnim, stParam})
            for (int number : {1, 3, 256}) {
                // Each name must start with its number and a space, followed by at least four more
                // characters. For 256 that means more than 7 characters in all.
                const QString name = defaultSpotName(number, type);
                const std::string at = std::to_string(language) + ": " + name.toStdString();
                EXPECT_TRUE(name.startsWith(QString::number(number) + u' ')) << at;
                EXPECT_GT(name.size(), QString::number(number).size() + 4) << at;
                // No character of the proposed name may be refused, and accepting it unchanged
                // must return it with only the single input prompt asked.
                EXPECT_TRUE(refusedNameCharacters(name).isEmpty()) << at;
                ScriptedQuestions s;
                s.answerInput(name); // OK on what is proposed
                EXPECT_EQ(AskForName(st, s, name), name) << at;
                EXPECT_EQ(s.asked().size(), 1u) << at; // no refusal
            }
    }
    // Polish is restored so that the expectations below and the tests that follow see Polish
    // texts.
    TTranslator::InitializeLanguage(Polski);
    EXPECT_EQ(defaultSpotName(3, stAnim), u8("3 spot z animacja"));
    EXPECT_EQ(defaultSpotName(1, stObrazek), u8("1 spot z obrazkiem"));
    // Plain forms of letters that carry a mark or have none of their own.
    EXPECT_EQ(acceptableSpotName(u8("Żółć łąka ß Ærø č")), u8("Zolc laka ss AEro c"));
    // A tab and € have no plain form, so they are dropped rather than replaced.
    EXPECT_EQ(acceptableSpotName(u8("a\tb€c")), u8("abc"));
}

TEST_F(ScheduleCommands, CheckIfEdited) {
    // Without unsaved edits the function returns true at once and asks nothing.
    EXPECT_TRUE(CheckIfEdited(st, q));
    EXPECT_TRUE(q.asked().empty());

    st.Edycja = true;
    // With Edycja set, only Yes lets the caller go on; No and Cancel both return false, and the
    // flag stays set in every case.
    const std::pair<int, bool> answers[] = {{ask::Yes, true}, {ask::No, false}, {ask::Cancel, false}};
    for (const auto& [reply, agreed] : answers) {
        ScriptedQuestions s;
        s.answerMessage(reply);
        EXPECT_EQ(CheckIfEdited(st, s), agreed) << reply;
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, TTranslator::Get(620));
        EXPECT_EQ(s.asked()[0].caption, u8("Pytanie programu"));
        EXPECT_EQ(s.asked()[0].message.buttons, ask::Buttons::YesNo);
        EXPECT_TRUE(st.Edycja);
    }
}

TEST_F(ScheduleCommands, AddingEachTypeOfSpot) {
    struct Case {
        int radio;
        const char* name;
        const char* page;
        bool plays;
    };
    // Parameter spots carry no frames: they don't play, they get Param set, and their script list
    // stays empty after adding.
    const Case cases[] = {
        {stText, "2 spot z tekstem", "page Text", true},
        {stObrazek, "2 spot z obrazkiem", "page Picture", true},
        {stAnim, "2 spot z animacja", "page Animation", true},
        {stParam, "2 spot z parametrami", "page Parameter", false},
    };
    for (const auto& c : cases) {
        // ProgramClearAll leaves one text spot, so the added spot lands at row 1 with the number 2
        // in its default name.
        ProgramClearAll(st);
        calls.clear();
        ScriptedQuestions s;
        // The add dialog is answered with button 101 and the case's spot type as the radio answer,
        // and the rename prompt is queued after it.
        s.answerTask(101, c.radio);
        s.answerInput(std::nullopt); // the rename is cancelled
        harmDodajClick(st, s);

        ASSERT_EQ(sch().TabPRG_Count, 2) << c.radio;
        EXPECT_EQ(sch().TabPRG_Select, 1);
        EXPECT_EQ(sch().ListViewDG_Select, 1);
        const tTabPRG& r = row(1);
        EXPECT_EQ(r.pname, u8(c.name));
        EXPECT_EQ(r.SpotType, c.radio);
        EXPECT_EQ(r.PlayAnim, c.plays);
        EXPECT_EQ(r.Param, !c.plays);
        EXPECT_EQ(r.list.isEmpty(), !c.plays);
        EXPECT_TRUE(st.Edycja);

        // Exactly two dialogs are asked: the add dialog and then the rename prompt for the new
        // spot.
        ASSERT_EQ(s.asked().size(), 2u);
        const ask::TaskDialog& d = s.asked()[0].task;
        EXPECT_EQ(d.title, TTranslator::Get(768));
        EXPECT_EQ(d.instruction, TTranslator::Get(769));
        EXPECT_EQ(d.content, TTranslator::Get(770));
        ASSERT_EQ(d.buttons.size(), 2u);
        EXPECT_EQ(d.buttons[0].id, 100);
        EXPECT_EQ(d.buttons[0].caption, u8("Anuluj"));
        EXPECT_EQ(d.buttons[1].id, 101);
        EXPECT_EQ(d.buttons[1].caption, u8("Dodaj"));
        ASSERT_EQ(d.radios.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            // The radios have ids 200 to 203 with captions Get(764) to Get(767), and the first one
            // is the default.
            EXPECT_EQ(d.radios[i].id, 200 + i);
            EXPECT_EQ(d.radios[i].caption, TTranslator::Get(764 + i));
        }
        EXPECT_EQ(d.defaultRadio, 200);
        EXPECT_EQ(s.asked()[1].task.inputText, u8(c.name)); // the rename offers the new name

        // The page for the spot's type is shown, the parameter editor is loaded for row 1 only for
        // parameter spots, and the last hook call turns saving off.
        EXPECT_TRUE(called(c.page));
        EXPECT_EQ(called("param editor 1"), !c.plays);
        EXPECT_TRUE(called("debug TaskDialog 101 RadioButtons: " + std::to_string(c.radio)));
        EXPECT_EQ(calls.back(), "save off");
        // The target list shows the spots with frames and picks its last one.
        EXPECT_EQ(sch().cbWybranySpot.size(), c.plays ? 2 : 1);
        EXPECT_EQ(sch().cbWybranySpot_ItemIndex, sch().cbWybranySpot.size() - 1);
    }
}

TEST_F(ScheduleCommands, AddingIsCancelledByAnulujOrTheCloseBox) {
    ProgramClearAll(st);
    // A full copy of the module is kept so every row can be compared after each cancelled attempt.
    const auto before = std::make_unique<ScheduleModule>(sch());
    // Anuluj (100), Cancel and Close each ask only the add dialog and leave the rows, the count
    // and Edycja untouched.
    for (int button : {100, int(ask::Cancel), int(ask::Close)}) {
        ScriptedQuestions s;
        s.answerTask(button, stAnim);
        harmDodajClick(st, s);
        EXPECT_EQ(s.asked().size(), 1u);
        expectSameRows(*before);
        EXPECT_EQ(sch().TabPRG_Count, 1);
        EXPECT_FALSE(st.Edycja);
    }
}

// Once kMaxSpots spots exist, the click shows the scheduleFullText message instead of the add
// dialog, and the count stays at 256.
TEST_F(ScheduleCommands, AddingToAFullTableIsRefused) {
    for (int i = 0; i < kMaxSpots; ++i)
        ASSERT_TRUE(TabPRG_AddNew(st, stText, QStringLiteral("s%1").arg(i)));
    q.answerMessage(ask::Ok);
    harmDodajClick(st, q);
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(q.asked()[0].kind, ScriptedQuestions::Kind::Message);
    EXPECT_EQ(q.asked()[0].text, scheduleFullText());
    EXPECT_EQ(sch().TabPRG_Count, 256);
    EXPECT_FALSE(st.Edycja);
}

// A parameter spot named at creation gets a script made only of its NAME line and no view. The
// target list still holds only the first spot, because the new one has no frames.
TEST_F(ScheduleCommands, NamingANewParameterSpotKeepsItWithoutFrames) {
    ProgramClearAll(st);
    q.answerTask(101, stParam);
    q.answerInput(u8("Zegar"));
    harmDodajClick(st, q);
    const tTabPRG& r = row(1);
    EXPECT_EQ(r.pname, u8("Zegar"));
    EXPECT_EQ(r.list, QStringList{u8("NAME=Zegar")});
    EXPECT_FALSE(r.PlayAnim);
    EXPECT_TRUE(r.Param);
    EXPECT_TRUE(r.view.isEmpty());
    EXPECT_EQ(sch().cbWybranySpot, QStringList{u8("1 spot z tekstem")});
}

// When only one spot exists, deleting asks whether to start a new project instead. Yes only
// triggers the newProject hook, which here just records the call, so the count stays 1 for both
// answers.
TEST_F(ScheduleCommands, DeletingTheOnlySpotOffersANewProject) {
    ProgramClearAll(st);
    const std::pair<int, bool> answers[] = {{ask::Yes, true}, {ask::No, false}};
    for (const auto& [reply, runs] : answers) {
        calls.clear();
        ScriptedQuestions s;
        s.answerMessage(reply);
        hamUsunClick(st, s);
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, u8("Czy chcesz określić nowy spot 1 spot z tekstem z harmonogramu ?"));
        EXPECT_EQ(s.asked()[0].caption, u8("Pytanie programu"));
        EXPECT_EQ(s.asked()[0].message.icon, ask::Icon::Information);
        EXPECT_EQ(called("new project"), runs);
        EXPECT_FALSE(st.Edycja); // the new-project command owns the flag
        EXPECT_EQ(sch().TabPRG_Count, 1);
    }
}

// No keeps all three spots. Yes removes row 1 and moves the later rows up, so "spot 2" ends up in
// row 1.
TEST_F(ScheduleCommands, DeletingOneOfSeveralSpots) {
    addSpots({stText, stObrazek, stAnim});
    sch().TabPRG_Select = 1;
    q.answerMessage(ask::No);
    hamUsunClick(st, q);
    EXPECT_EQ(sch().TabPRG_Count, 3);
    EXPECT_FALSE(st.Edycja);

    q.answerMessage(ask::Yes);
    hamUsunClick(st, q);
    ASSERT_EQ(q.asked().size(), 2u);
    // The question puts the spot's name after the word spot, so a spot named "spot 1" reads "spot
    // spot 1".
    EXPECT_EQ(q.asked()[1].text, u8("Czy chcesz usunąć spot spot 1 z harmonogramu ?"));
    EXPECT_EQ(sch().TabPRG_Count, 2);
    EXPECT_EQ(row(1).pname, u8("spot 2"));
    EXPECT_TRUE(st.Edycja);
}

// The spot being edited (row 0) is not the one the grid shows expanded (row 2): the buttons
// act on the one shown, which becomes the selected spot.
TEST_F(ScheduleCommands, TheButtonsActOnTheSpotTheGridShows) {
    // Here the grid row differs from the edited row. Up acts on grid row 2, swaps it with row 1
    // and then selects row 1.
    addSpots({stText, stObrazek, stAnim, stText});
    sch().TabPRG_Select = 0;
    sch().ListViewDG_Select = 2;
    harmUpClick(st);
    EXPECT_EQ(row(1).pname, u8("spot 2"));
    EXPECT_EQ(row(0).pname, u8("spot 0"));
    EXPECT_EQ(sch().TabPRG_Select, 1);

    // The order is now spot 0, spot 2, spot 1, spot 3. Deleting grid row 3 asks about "spot 3" and
    // leaves spot 1 in row 2.
    sch().TabPRG_Select = 0;
    sch().ListViewDG_Select = 3;
    q.answerMessage(ask::Yes);
    hamUsunClick(st, q);
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(q.asked()[0].text, u8("Czy chcesz usunąć spot spot 3 z harmonogramu ?"));
    ASSERT_EQ(sch().TabPRG_Count, 3);
    EXPECT_EQ(row(0).pname, u8("spot 0"));
    EXPECT_EQ(row(2).pname, u8("spot 1"));

    // The rename also follows the grid row, so row 2 (spot 1) is renamed and row 0 is left alone.
    sch().TabPRG_Select = 0;
    sch().ListViewDG_Select = 2;
    q.answerInput(u8("Nowa nazwa"));
    hamNazwaClick(st, q);
    EXPECT_EQ(row(2).pname, u8("Nowa nazwa"));
    EXPECT_EQ(row(0).pname, u8("spot 0"));
}

TEST_F(ScheduleCommands, DeletingWithoutASelectionAsksNothing) {
    addSpots({stText, stObrazek});
    // With a selection of -1, of 2 (one past the two spots) or of 256, neither delete nor rename
    // asks anything or changes the table.
    for (int select : {-1, 2, 256}) {
        sch().TabPRG_Select = select;
        hamUsunClick(st, q);
        hamNazwaClick(st, q);
    }
    EXPECT_TRUE(q.asked().empty());
    EXPECT_EQ(sch().TabPRG_Count, 2);
    EXPECT_FALSE(st.Edycja);
}

TEST_F(ScheduleCommands, MovingMarksTheProjectOnlyWhenSomethingMoved) {
    addSpots({stText, stObrazek});
    struct Step {
        void (*button)(MainState&);
        int select;
        bool edited;
        int selectAfter;
    };
    // Up on the first row, down on the last row, and either one with no selection all leave Edycja
    // false and the selection unchanged. Down from 0 and then up from 1 both move, mark the
    // project edited and keep the moved spot selected, which restores the order in the end.
    const Step steps[] = {
        {harmUpClick, 0, false, 0},     {harmDownClick, 1, false, 1}, {harmUpClick, -1, false, -1},
        {harmDownClick, -1, false, -1}, {harmDownClick, 0, true, 1},  {harmUpClick, 1, true, 0},
    };
    for (const auto& step : steps) {
        // The flag is cleared before each step, so each step's own effect is what gets measured.
        st.Edycja = false;
        sch().TabPRG_Select = step.select;
        step.button(st);
        EXPECT_EQ(st.Edycja, step.edited) << step.select;
        EXPECT_EQ(sch().TabPRG_Select, step.selectAfter) << step.select;
    }
    EXPECT_EQ(row(0).pname, u8("spot 0"));
}

TEST_F(ScheduleCommands, RenameKeepsEveryLineButTheName) {
    addSpots({stText, stParam});
    // In this parameter script NAME comes first, and only that line may change on rename.
    const QStringList param{u8("NAME=spot 1"),          u8("DATE=250"),  u8("POSITION=0 0"),
                            u8("COLOR=15 15 15 0 0 0"), u8("MOVES=0 0"), u8("FRAME=1 15 0 0 0 0 15"),
                            u8("FRAMEMOVE=1"),          u8("SIZE=0")};
    row(1).list = param;
    // Index 2 of a playing spot's script is its SIZE line. 12288 bytes is one frame of 128x32
    // pixels at 3 bytes each, and the view reports that frame as "Ramek: 0, czas: 0:00.0".
    row(0).list[2] = u8("SIZE=12288");
    // The views are rebuilt from the edited scripts here, so paramBefore captures the view that
    // the rename must not disturb.
    CreateTreeViewList(st);
    const tTabPRG paramBefore = row(1);

    sch().TabPRG_Select = 1;
    q.answerInput(u8("Data i czas"));
    hamNazwaClick(st, q);
    QStringList renamed = param;
    renamed[0] = u8("NAME=Data i czas");
    EXPECT_EQ(row(1).list, renamed);
    EXPECT_EQ(row(1).pname, u8("Data i czas"));
    EXPECT_FALSE(row(1).PlayAnim);
    EXPECT_TRUE(row(1).anim.bytes.isEmpty());
    EXPECT_EQ(row(1).view, paramBefore.view);
    EXPECT_TRUE(st.Edycja);
    // The rename ends by asking the grid to reselect row 1.
    EXPECT_EQ(calls.back(), "grid 1");

    sch().TabPRG_Select = 0;
    q.answerInput(u8("Reklama"));
    hamNazwaClick(st, q);
    // In a playing spot's script the NAME line comes second, after PLAY. The SIZE line and the LED
    // lines stay as they were.
    EXPECT_EQ(row(0).list,
              (QStringList{u8("PLAY"), u8("NAME=Reklama"), u8("SIZE=12288"), u8("LEDX=128"), u8("LEDY=32")}));
    EXPECT_EQ(row(0).view.value(1), u8("Ramek: 0, czas: 0:00.0"));
}

TEST_F(ScheduleCommands, RenameToTheSameNameChangesNothing) {
    addSpots({stText});
    const tTabPRG before = row(0);
    // Typing the same name and cancelling both leave the row equal to before, with Edycja still
    // false.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(u8("spot 0")), std::optional<QString>()}) {
        ScriptedQuestions s;
        s.answerInput(answer);
        hamNazwaClick(st, s);
        EXPECT_EQ(row(0), before);
        EXPECT_FALSE(st.Edycja);
    }
}

TEST_F(ScheduleCommands, RenamedScriptPlacesAMissingNameLine) {
    // An empty script gets just the NAME line. After a leading PLAY the line goes second, and
    // otherwise it goes first. Every existing NAME= line is replaced, including "NAME==b".
    // NAMEDAY=5 is not a NAME line, so a new one is put before it.
    const std::pair<QStringList, QStringList> cases[] = {
        {{}, {u8("NAME=n")}},
        {{u8("PLAY"), u8("SIZE=0")}, {u8("PLAY"), u8("NAME=n"), u8("SIZE=0")}},
        {{u8("TIME=25"), u8("SIZE=0")}, {u8("NAME=n"), u8("TIME=25"), u8("SIZE=0")}},
        {{u8("NAME=a"), u8("TIME=25"), u8("NAME==b")}, {u8("NAME=n"), u8("TIME=25"), u8("NAME=n")}},
        {{u8("NAMEDAY=5")}, {u8("NAME=n"), u8("NAMEDAY=5")}},
    };
    for (const auto& [script, renamed] : cases)
        EXPECT_EQ(renamedScript(script, u8("n")), renamed) << script.join(u'|').toStdString();
}
