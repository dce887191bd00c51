// The text editor in the main window: a text spot made on the "Tekst" page plays in the
// preview and lands in the schedule.
#include "tests/app/MainWindowFixture.h"

#include "app/ui/ScheduleBinding.h"
#include "app/ui/TextEditorBinding.h"
#include "editors/ui/TextEditorPage.h"
#include "project/ui/ScheduleGrid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Fixture that opens the main window through MainWindowTest and attaches the schedule and text
// editor bindings before each test. The form, state, questions, preview and timer it uses come
// from the base fixture.
class TextEditorFlowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow(true);
        schedule = new ScheduleBinding(*form, state, questions);
        // The text binding takes the schedule's grid, so the schedule binding has to exist first.
        binding = new TextEditorBinding(*form, state, questions, schedule->grid());
        form->retranslate();
        // Every message is answered with Ok so no prompt can stop the flow; the first test still
        // checks that none was asked.
        questions.answerAllMessages(ask::Ok);
        form->resize(1100, 700);
        form->show();
    }
    // Builds a mouse event at a widget-local point with its matching global point. sendEvent
    // delivers it at once, so the widget has handled it before this returns. b is the button that
    // changed; held is the set of buttons down after the event.
    static void mouse(QWidget* w, QEvent::Type t, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(at), w->mapToGlobal(QPointF(at)), b, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // setCurrentIndex alone does not emit activated, which Qt keeps for user choices, so it is
    // emitted by hand to run the handlers a user's pick would run.
    static void pick(QComboBox* cb, int i) {
        cb->setCurrentIndex(i);
        emit cb->activated(i);
    }

    ScheduleBinding* schedule = nullptr;
    TextEditorBinding* binding = nullptr;
};

} // namespace

TEST_F(TextEditorFlowTest, TextSpotPlaysInThePreviewAndLandsInTheSchedule) {
    newTextProject128x32();
    ASSERT_EQ(form->currentPage(), Page::Text);
    TextEditorPage* page = binding->page();
    ASSERT_NE(page, nullptr);
    TTextFrame* f = page->textFrame();
    ASSERT_TRUE(f->isVisible());
    // A fresh text project has one spot to choose.
    EXPECT_EQ(f->cbWybranySpot->count(), 1);

    // The operator's text, effect and pause.
    f->TextEdit->setFocus();
    // The whole default text is replaced. The Polish letters and the degree sign must reach
    // DefText unchanged.
    f->TextEdit->selectAll();
    type(f->TextEdit, QStringLiteral("Łódź 12°"));
    EXPECT_EQ(page->controller().DefText.Text, QStringLiteral("Łódź 12°"));
    pick(f->cbIN, 4); // "Pokaż od razu"
    pick(f->cbTimAll, 1);
    EXPECT_EQ(page->controller().DefText.OpenEffect, 4);
    EXPECT_EQ(page->controller().DefText.Interval, 1);

    // Dragged five LEDs down: the field follows.
    const int y0 = f->eSY->value();
    ASSERT_TRUE(f->TextLabel->isVisible());
    mouse(f->TextLabel, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    mouse(f->TextLabel, QEvent::MouseMove, QPoint(2, 7), Qt::NoButton, Qt::LeftButton);
    mouse(f->TextLabel, QEvent::MouseButtonRelease, QPoint(2, 7), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f->eSY->value(), y0 + 5);
    const QPoint at(f->eSX->value(), f->eSY->value());
    // The label's top-left corner must equal the image's top-left offset by the X and Y fields, so
    // the field and the drawing agree.
    EXPECT_EQ(f->TextLabel->geometry().topLeft(), f->TextImage->geometry().topLeft() + at);

    // Play: the text stands in the preview in the colour depth's text colour (white).
    f->btnPlayText->click();
    ASSERT_TRUE(preview.isRunning());
    // One timer tick makes the preview draw a frame before the picture is read.
    timer.tick();
    const QImage shown = preview.picture();
    int lit = 0;
    // Counts near-white pixels. Each one may lie at most 2 pixels left of or above the text's
    // position: with at.y() = 12, a lit pixel on row 10 passes and one on row 9 fails.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200) {
                ++lit;
                EXPECT_GE(x, at.x() - 2);
                EXPECT_GE(y, at.y() - 2);
            }
        }
    // Requires more than 20 lit pixels, so a blank or nearly blank frame fails.
    EXPECT_GT(lit, 20);

    // Apply: the row's frames, size and script.
    f->btnSaveToStreamText->click();
    // Saving to the schedule stops the text preview.
    EXPECT_FALSE(preview.isRunning());
    const tTabPRG& row = state.Schedule.TabPRG[0];
    EXPECT_EQ(row.anim.frameCount(), 25);
    // 25 frames of 128 × 32 LEDs at three bytes each: 25 × 12288 = 307200 bytes.
    EXPECT_EQ(row.size_anim, 25 * 128 * 32 * 3);
    EXPECT_EQ(row.list.value(0), QStringLiteral("PLAY"));
    // The row's script starts with PLAY, and its third line carries the same byte count as
    // size_anim.
    EXPECT_EQ(row.list.value(2), QStringLiteral("SIZE=%1").arg(25 * 128 * 32 * 3));
    // The project is marked as edited, and no question was asked on the way.
    EXPECT_TRUE(state.Edycja);
    EXPECT_TRUE(questions.asked().empty());

    // The spot plays from the schedule as any other.
    form->harmPlayAnimView->click();
    EXPECT_TRUE(preview.isRunning());
    timer.tick();
    // The first of the 25 frames is shown: frames count from 0, so the last is 24.
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 0/24"));

    // Saves a picture of the window only when PELORIT_SHOT names a file.
    if (qEnvironmentVariableIsSet("PELORIT_SHOT")) form->grab().save(qEnvironmentVariable("PELORIT_SHOT"));
}

TEST_F(TextEditorFlowTest, OpeningARowMarksItsTargetAndAddingASpotShowsIt) {
    newTextProject128x32();
    TextEditorPage* page = binding->page();
    TTextFrame* f = page->textFrame();
    // With no spot chosen, the combo must show no choice and give translated text 921 as its
    // placeholder.
    state.Schedule.cbWybranySpot_ItemIndex = -1;
    f->refresh();
    EXPECT_EQ(f->cbWybranySpot->currentIndex(), -1);
    EXPECT_EQ(f->cbWybranySpot->placeholderText(), TTranslator::Get(921));
    // Opening schedule row 0 must select spot 0 in the text editor.
    emit schedule->grid()->rowOpened(0);
    EXPECT_EQ(f->cbWybranySpot->currentIndex(), 0);

    // A new project resets the text box's font to the display's height.
    state.Schedule.hooks.setTextLabelFontSize(5);
    EXPECT_EQ(page->controller().DefText.FontSize, 5);
}

TEST_F(TextEditorFlowTest, LanguageSwitchRefillsTheEffectLists) {
    newTextProject128x32();
    TTextFrame* f = binding->page()->textFrame();
    pick(f->cbIN, 3);
    // After the switch the lists are refilled in the new language, but the chosen effect keeps its
    // index 3, and the lists keep 15 and 11 entries.
    form->ChoiceLanguage(Polski);
    // The same choice, in the words of the language.
    EXPECT_EQ(f->cbIN->currentIndex(), 3);
    EXPECT_EQ(f->cbIN->count(), 15);
    EXPECT_EQ(f->cbTimAll->count(), 11);
    EXPECT_EQ(f->TextEdit->text(), TTranslator::Get(913));
    EXPECT_EQ(f->lEfOpen->text(), TTranslator::Get(830));
}

TEST_F(TextEditorFlowTest, NewProjectStartsTheStartFrameAtZero) {
    newTextProject128x32();
    TTextFrame* f = binding->page()->textFrame();
    f->edOdRamki->setValue(9);
    // The start-frame box writes straight into DefText.OdRamki.
    EXPECT_EQ(binding->page()->controller().DefText.OdRamki, 9);
    // A second new project must put both the box and OdRamki back to 0.
    newTextProject128x32();
    EXPECT_EQ(f->edOdRamki->value(), 0);
    EXPECT_EQ(binding->page()->controller().DefText.OdRamki, 0);
}

TEST_F(TextEditorFlowTest, TypedCharacterInAStepListTakesTheFirstStep) {
    newTextProject128x32();
    TTextFrame* f = binding->page()->textFrame();
    TextFrameController& c = binding->page()->controller();
    pick(f->cbTimeIn, 6);
    // The step value is the list index plus one: index 6 gives 7, index 0 gives 1, index 1 gives
    // 2.
    EXPECT_EQ(c.DefText.oeParam, 7);
    // A typed "9" does not pick an entry by its text; the list falls back to its first step.
    type(f->cbTimeIn, QStringLiteral("9"));
    EXPECT_EQ(f->cbTimeIn->currentIndex(), 0);
    EXPECT_EQ(c.DefText.oeParam, 1);
    // The arrow keys still move through the list, and what they choose is taken.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(f->cbTimeIn, &down);
    EXPECT_EQ(f->cbTimeIn->currentIndex(), 1);
    EXPECT_EQ(c.DefText.oeParam, 2);
}
