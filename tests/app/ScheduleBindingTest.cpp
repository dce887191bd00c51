/*
 * Drives the schedule from the main window's buttons and checks that the grid, the spot panel and
 * the schedule's state move together. Each test starts from a window with the schedule bound and a
 * project made through the new-project dialog as it is proposed. Answers to the program's
 * questions are queued before the click that asks them, so each click runs to its end with no
 * dialog waiting. The window owns the binding, so resetting the window must also take the hooks it
 * put on the schedule.
 */
#include "tests/app/MainWindowFixture.h"

#include "app/ui/ScheduleBinding.h"
#include "project/core/Schedule.h"
#include "project/ui/ScheduleGrid.h"
#include "project/ui/SpotPanel.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The window is opened and retranslated before the binding is made, and the project is created
// last, so the binding sees the project being made.
class ScheduleBindingTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow();
        form->retranslate();
        binding = new ScheduleBinding(*form, state, questions);
        newProject([](TFormNewProject& d) { d.btnOKClick(); });
    }

    // Names are read from the schedule's state for as many rows as the grid has, so a grid that is
    // longer or shorter than the schedule shows up in the result.
    QStringList shown() const {
        QStringList items;
        for (int i = 0; i < binding->grid()->rowCount(); ++i)
            items << state.Schedule.TabPRG[i].pname;
        return items;
    }

    ScheduleBinding* binding = nullptr; // owned by the window
};

TEST_F(ScheduleBindingTest, TheButtonsRunTheScheduleAndTheListFollows) {
    const QString first = QString::fromUtf8("1 spot z tekstem");
    ASSERT_EQ(shown(), QStringList{first});
    EXPECT_TRUE(form->scheduleButtons()->isVisibleTo(form.get()));

    // Button 101 confirms the add dialog and stObrazek is the kind chosen by its radio button; the
    // input answer becomes the new spot's name.
    questions.answerTask(101, stObrazek);
    questions.answerInput(QStringLiteral("Obraz"));
    form->harmDodaj->click();
    EXPECT_EQ(shown(), (QStringList{first, QStringLiteral("Obraz")}));
    EXPECT_EQ(binding->grid()->currentRow(), 1);
    EXPECT_EQ(form->currentPage(), Page::Obrazek);
    // Adding a spot leaves the project edited and opens the new spot's page, yet the plain save
    // stays disabled.
    EXPECT_FALSE(form->Zapisz1->isEnabled());
    EXPECT_TRUE(state.Edycja);

    form->harmUp->click();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Obraz"), first}));
    EXPECT_EQ(binding->grid()->currentRow(), 0);

    // A double-click opens the selected row, which is what moves TabPRG_Select; renaming then
    // applies to that spot.
    binding->grid()->selectRow(1);
    binding->grid()->ListViewDGDblClick();
    EXPECT_EQ(state.Schedule.TabPRG_Select, 1);
    questions.answerInput(QStringLiteral("Napis"));
    form->hamNazwa->click();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Obraz"), QStringLiteral("Napis")}));

    // The Yes answers the delete confirmation; with no answer queued, pending() would not reach
    // zero.
    questions.answerMessage(ask::Yes);
    form->hamUsun->click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Obraz")});
    EXPECT_EQ(state.Schedule.TabPRG_Count, 1);
    EXPECT_EQ(questions.pending(), 0u);
}

// The panel describes the spot it was opened for: a move that swaps that spot's row takes it
// away (its film strip would paint the other spot), a move elsewhere leaves it.
TEST_F(ScheduleBindingTest, AMoveOfTheDescribedSpotTakesThePanelAway) {
    for (const QString& name : {QStringLiteral("Drugi"), QStringLiteral("Trzeci")}) {
        questions.answerTask(101, stText);
        questions.answerInput(name);
        form->harmDodaj->click();
    }
    ASSERT_EQ(state.Schedule.TabPRG_Count, 3);
    tTabPRG& r = state.Schedule.TabPRG[0];
    // Twelve frames of LedX by LedY pixels at three bytes each, which the panel then reports as
    // "Ramek: 12".
    r.anim.bytes = QByteArray(12 * state.LedX * state.LedY * 3, '\x02');
    r.size_anim = r.anim.bytes.size();
    binding->grid()->selectRow(0);
    binding->grid()->ListViewDGDblClick();
    SpotPanel* panel = binding->spotPanel();
    ASSERT_FALSE(panel->PanelSpotInfo->isHidden());

    binding->grid()->selectRow(2);
    // The first click swaps rows 2 and 1, which leaves the described spot at row 0 and keeps the
    // panel shown.
    form->harmUp->click(); // rows 2 and 1
    EXPECT_FALSE(panel->PanelSpotInfo->isHidden());
    form->harmUp->click(); // rows 1 and 0: the described spot moves down
    // The frame data travels with the spot to row 1, which shows that the rows were swapped and
    // not only relabelled.
    EXPECT_EQ(state.Schedule.TabPRG[1].size_anim, 12 * state.LedX * state.LedY * 3);
    EXPECT_TRUE(panel->PanelSpotInfo->isHidden());
    EXPECT_TRUE(panel->dg->isHidden());
}

// Destroying the window must clear both schedule hooks; TabPRG_AllClear is then called with no
// window and must still leave exactly one spot.
TEST_F(ScheduleBindingTest, ClosingTheWindowLeavesNoHookBehind) {
    form.reset();
    EXPECT_FALSE(state.Schedule.hooks.resizeGrid);
    EXPECT_FALSE(state.Schedule.hooks.showPage);
    TabPRG_AllClear(state, stText, QStringLiteral("x")); // runs without a window
    EXPECT_EQ(state.Schedule.TabPRG_Count, 1);
}

TEST_F(ScheduleBindingTest, OpeningASpotFillsThePanelAndTheGifButtonExportsIt) {
    tTabPRG& r = state.Schedule.TabPRG[0];
    r.anim.bytes = QByteArray(12 * state.LedX * state.LedY * 3, '\x02');
    r.size_anim = r.anim.bytes.size();
    binding->grid()->ListViewDGDblClick();
    EXPECT_EQ(form->currentPage(), Page::Text);
    EXPECT_EQ(binding->spotPanel()->lSpot[1]->text(), QStringLiteral("Ramek:  12 25/[s]"));

    const QString gif = dir.file(QStringLiteral("spot.gif"));
    questions.answerFile(gif);
    // The first question is the save dialog, which proposes the spot's name; the second is the
    // message that names the written path.
    questions.answerMessage(ask::Ok); // which file was written
    form->btnSaveGIF->click();
    EXPECT_TRUE(QFile::exists(gif));
    EXPECT_EQ(state.GifSaveFile, gif);
    ASSERT_EQ(questions.asked().size(), 2u);
    EXPECT_EQ(questions.asked()[0].file.fileName, QString::fromUtf8("1 spot z tekstem"));
    EXPECT_TRUE(questions.asked()[1].text.contains(gif));
}
