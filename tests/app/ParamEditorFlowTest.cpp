// The parameter editor in the main window: the page opened for a parameter row, the stored
// texts read from the demo display, and spots of every kind through save, open and send.
#include "tests/app/MainWindowFixture.h"

#include "app/ui/ParamEditorBinding.h"
#include "app/ui/ScheduleBinding.h"
#include "base/core/StatusPort.h"
#include "displaylink/core/ProjectUpload.h"
#include "displaylink/ui/TFormGetPAss.h"
#include "displaylink/ui/TransferBinding.h"
#include "editors/ui/ParamEditorPage.h"
#include "editors/ui/ParamFramePanel.h"
#include "project/core/ProjectFile.h"
#include "project/core/Schedule.h"
#include "project/core/ScheduleGrid.h"
#include "project/ui/ScheduleGrid.h"
#include "tools/emulator/ControllerEmulator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Returns the first file of that name on the emulated display. If there is none, it records a
// non-fatal failure and returns an empty array, so the caller's comparison fails as well.
QByteArray stored(const emu::ControllerEmulator& e, const QByteArray& name) {
    for (const auto& [n, data] : e.state().files)
        if (n == name) return data;
    ADD_FAILURE() << "no file " << name.toStdString();
    return {};
}

class ParamEditorFlow : public DemoWindowTest {
protected:
    // The order matters: the demo display starts before the window opens, and bindDemoDisplay sets
    // connection before the parameter binding gets a callable that dereferences it. The window is
    // shown so that the visibility checks in the tests can hold.
    void SetUp() override {
        DemoWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDemo());
        openWindow(true);
        schedule = new ScheduleBinding(*form, state, questions);
        ASSERT_NO_FATAL_FAILURE(bindDemoDisplay());
        binding = new ParamEditorBinding(*form, state, questions, [this] { return connection->commandTimings(); });
        form->retranslate();
        form->resize(1300, 800);
        form->show();
    }

    // A new 128 x 32 colour project whose first spot is a parameter spot.
    void newParamProject() {
        // Same size and colour as newTextProject128x32 (128 x 32, RGB 4096), but rbParam makes the
        // first spot a parameter spot.
        newProject([](TFormNewProject& d) {
            d.cbX->setCurrentIndex(6);
            d.cbY->setCurrentIndex(3);
            d.cbTyp->setCurrentIndex(0);
            d.rbParam->click();
            d.btnOKClick();
        });
    }

    // Two task answers pick the automatic search and then the single display it finds; the
    // password dialog is confirmed once it becomes visible.
    void answerSearch() {
        questions.answerTask(101, 200);
        questions.answerTask(101, 200);
        TFormGetPAss* f = connection->formGetPass();
        whenShown(f, [f] { f->btnOK->click(); });
    }

    // Both accessors reach into the binding, which SetUp creates, so they are valid only after
    // SetUp.
    TParamFrame& page() const { return *binding->page()->paramFrame(); }
    param::ParamEditorController& editor() const { return binding->page()->controller(); }

    ScheduleBinding* schedule = nullptr;
    ParamEditorBinding* binding = nullptr;
};

TEST_F(ParamEditorFlow, AParameterFirstSpotOpensItsPageInPolish) {
    newParamProject();
    EXPECT_EQ(form->currentPage(), Page::Parametry);
    for (Page p : {Page::Program, Page::Text, Page::Obrazek, Page::Animacja})
        EXPECT_FALSE(form->pageButton(p)->isEnabled());
    EXPECT_TRUE(page().isVisible());
    EXPECT_EQ(page().cbTypParametru->count(), 7);
    EXPECT_EQ(page().cbTypParametru->itemText(6), QString::fromUtf8("Tekst z pamięci"));
    EXPECT_EQ(page().RamkaPanel->cbpShowRamka->text(), QString::fromUtf8("Dodaj ramkę"));
    EXPECT_EQ(page().btnWLewo->text(), QStringLiteral("Z prawej na lewo"));

    // Centred and applied: the row gets its script and the grid its report.
    page().cbTypParametru->setCurrentIndex(param::ptTemp);
    // In Qt, setCurrentIndex does not emit activated, so the test emits it itself to run the
    // editor's handler for the new type.
    emit page().cbTypParametru->activated(param::ptTemp);
    page().btnSrodek->click();
    // A scripted answer must be queued before the call that asks for it; here Zastosuj asks for
    // one message. The pending() check at the end confirms it was consumed.
    questions.answerMessage(ask::Ok);
    page().btnZastosuj->click();
    const tTabPRG& r = state.Schedule.TabPRG[0];
    EXPECT_EQ(r.list.value(1), QStringLiteral("TEMP=4"));
    EXPECT_TRUE(r.pTemp.active);
    EXPECT_TRUE(state.Edycja);
    EXPECT_EQ(questions.pending(), 0u);
}

TEST_F(ParamEditorFlow, TheGridOpensParameterAndTextSpotsOnTheirPages) {
    newTextProject128x32();
    // harmDodaj asks for the new spot's type and then its name; the new parameter row becomes row
    // 1 and opens its page.
    questions.answerTask(101, stParam);
    questions.answerInput(QStringLiteral("Zegar"));
    form->harmDodaj->click();
    EXPECT_EQ(form->currentPage(), Page::Parametry);
    questions.answerMessage(ask::Ok);
    page().btnWLewo->click();
    page().btnZastosuj->click();
    ASSERT_TRUE(state.Schedule.TabPRG[1].pMoves.active);

    state.Schedule.ListViewDG_Select = 0;
    schedule->grid()->ListViewDGDblClick();
    EXPECT_EQ(form->currentPage(), Page::Text);
    // The edited spot comes back as it was applied.
    editor().ParamDemoCreate();
    state.Schedule.ListViewDG_Select = 1;
    schedule->grid()->ListViewDGDblClick();
    EXPECT_EQ(form->currentPage(), Page::Parametry);
    // After ParamDemoCreate, reopening row 1 must bring back its applied right-to-left move (stepX
    // -1, the Ruch button) from the row itself.
    EXPECT_EQ(editor().DefText.stepX, -1);
    EXPECT_TRUE(page().rbRuch->isChecked());
    EXPECT_FALSE(form->pageButton(Page::Program)->isEnabled());
}

// The display is connected first, so the stored texts (index 0 "Zapraszamy", index 1 "Promocja
// tygodnia") come from the demo display. They are shown as plain text, not interpreted as rich
// text.
TEST_F(ParamEditorFlow, TheDisplaysStoredTextsAreShownAsPlainText) {
    ASSERT_NO_FATAL_FAILURE(connectToDemo());
    questions.answerTask(101, stParam);
    questions.answerInput(QStringLiteral("Tekst"));
    form->harmDodaj->click();
    ASSERT_EQ(form->currentPage(), Page::Parametry);
    emit page().cbTypParametru->activated(param::ptText);
    EXPECT_TRUE(page().cbNumerTekstu->isVisible());
    EXPECT_EQ(page().sTekst->text(), QStringLiteral("Zapraszamy"));
    EXPECT_EQ(page().sTekst->textFormat(), Qt::PlainText);
    emit page().cbNumerTekstu->activated(1);
    EXPECT_EQ(page().sTekst->text(), QStringLiteral("Promocja tygodnia"));
    EXPECT_EQ(editor().labelCaption(), page().sTekst->text());
}

TEST_F(ParamEditorFlow, EveryKindSurvivesSaveOpenAndSend) {
    newParamProject();
    // One spot of each kind, the later ones with a frame.
    for (int kind = 0; kind < param::kParamKinds; ++kind) {
        if (kind > 0) {
            questions.answerTask(101, stParam);
            questions.answerInput(QStringLiteral("Parametr %1").arg(kind));
            form->harmDodaj->click();
        }
        ASSERT_EQ(state.Schedule.TabPRG_Select, kind);
        emit page().cbTypParametru->activated(kind);
        if (kind != param::ptText) page().btnWDol->click();
        if (kind >= param::ptTemp) {
            page().RamkaPanel->cbpShowRamka->click();
            if (kind % 2) page().RamkaPanel->rbpDual->click();
        }
        questions.answerMessage(ask::Ok);
        page().btnZastosuj->click();
    }
    ASSERT_EQ(state.Schedule.TabPRG_Count, param::kParamKinds);
    std::vector<QStringList> scripts;
    for (int i = 0; i < param::kParamKinds; ++i)
        scripts.push_back(state.Schedule.TabPRG[i].list);
    EXPECT_TRUE(scripts[param::ptSunDay].join(u' ').contains(QStringLiteral("FRAMEGRAY=")));
    EXPECT_TRUE(scripts[param::ptNameDay].join(u' ').contains(QStringLiteral("FRAME=")));

    // The project is saved, then loaded into a fresh MainState on the same folder; a result above
    // zero counts as success. Each row's script and its derived parameter kind must survive the
    // round trip.
    NullStatus quiet;
    const QString file = dir.file(QStringLiteral("param.led"));
    ASSERT_GT(SaveProject(state, file, questions, quiet), 0);
    MainState opened;
    opened.MainPath = dir.path();
    ASSERT_GT(LoadProject(opened, file, questions, quiet), 0);
    for (int i = 0; i < param::kParamKinds; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(opened.Schedule.TabPRG[i].list, scripts[std::size_t(i)]);
        EXPECT_EQ(parameterKind(opened.Schedule.TabPRG[i]), i);
    }

    // The answers follow the order in which sending asks them: send, connect first, the search and
    // password, then the "press OK" for the found display.
    questions.answerMessage(ask::Yes); // send the project
    questions.answerMessage(ask::Yes); // connect first
    answerSearch();
    questions.answerMessage(ask::Ok);
    form->mnLED2->trigger();
    auto* transfer = form->findChild<TransferBinding*>();
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->lastReport().result, SendResult::Sent);
    // Row i is stored as file i+1, padded to three digits (row 0 becomes "001.PRG"). Its bytes
    // must equal scriptFile of the script captured before saving.
    for (int i = 0; i < param::kParamKinds; ++i)
        EXPECT_EQ(stored(*demo.display(), QStringLiteral("%1.PRG").arg(i + 1, 3, 10, QLatin1Char('0')).toLatin1()),
                  scriptFile(scripts[std::size_t(i)]));
    EXPECT_EQ(questions.pending(), 0u);
}

} // namespace
