/*
 * Tests of the text frame editor's controller, with no page on screen: each test calls the
 * handlers the page's widgets would call and checks the text definition (DefText), the controls'
 * view state, the schedule rows and the rendered frame streams. The fixture sets up a 128 x 32 RGB
 * display, scripted questions, a status recorder, a manually driven preview timer and a fake
 * rasteriser, so every width and height is whole cells of a known size. The colour and font
 * dialogs return whatever nextColour and nextFont hold, and an empty value counts as cancelled.
 * addSpot appends schedule rows with numbered frames, so the thumbnails and renders can be traced
 * back to a frame.
 */
#include "FakeTextRasteriser.h"
#include "RecordingStatus.h"
#include "TextTestSupport.h"
#include "tests/support/ScriptedQuestions.h"

#include "base/core/TextTable.h"
#include "editors/core/RenderLimits.h"
#include "editors/core/TextFrameController.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/PreviewTimer.h"
#include "project/core/Schedule.h"

#include <gtest/gtest.h>

#include <optional>

using namespace texttest;

namespace {

// Cells as wide as half the font's pixel size and as high as it: 10 points give 6 x 13.
std::shared_ptr<const TextRasteriser> fakeFont(const TextFont& f) {
    // Worked case: 16 points give 21 pixels, so cells are 10 x 21. std::max keeps the width at
    // least 1 when the pixel size is 0 or 1.
    const int px = pixelSizeForPoints(f.pointSize);
    return std::make_shared<FakeTextRasteriser>(std::max(1, px / 2), px);
}

// Each test gets a new MainState and controller. SetUp runs the same calls as the page: create,
// apply the language, size the panel, then open the page.
class TextFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        // The expected numbers in the tests come from these values: the middle of the display is
        // (64, 16), and the display's width and height are 128 and 32.
        st.LedX = 128;
        st.LedY = 32;
        st.LedType = ltRGB4096;
        questions.answerAllMessages(ask::Ok);
        TextFrameController::Ports p;
        p.questions = &questions;
        p.preview = &preview;
        p.status = &status;
        // Records the colour the dialog was opened with, so tests can check what the controller
        // offered. An empty nextColour leaves the colour as it was, as a cancel would.
        p.chooseColour = [this](TColor start) {
            colourAskedWith = start;
            return nextColour;
        };
        // The starting font is ignored. An empty nextFont leaves the font unchanged, as a
        // cancelled dialog would.
        p.chooseFont = [this](const TextFontChoice&) { return nextFont; };
        // A fake cell size makes text widths exact: at 10 points, "Hello!" is 6 cells x 6 pixels =
        // 36.
        p.makeRasteriser = fakeFont;
        editor = std::make_unique<TextFrameController>(st, p);
        editor->TextFrameCreate();
        editor->languageChanged();
        // The 128 x 32 image is centred in the panel: at 400 x 200 it starts at (136, 84). The
        // resize test checks the same rule at 600 x 240.
        editor->ImageTextPanelResize(400, 200);
        editor->openPage();
    }
    // Some tests overlay translations or switch the language, so the next test starts again from
    // Polish.
    void TearDown() override { TTranslator::InitializeLanguage(Polski); }

    // Adds a spot as "+" does; `frames` numbered frames of the display's size.
    int addSpot(int type, const QString& name, int frames) {
        // The new row's index is taken as the last one, so TabPRG_AddNew has to append.
        EXPECT_TRUE(TabPRG_AddNew(st, type, name));
        const int row = st.Schedule.TabPRG_Count - 1;
        tTabPRG& r = st.Schedule.TabPRG[std::size_t(row)];
        if (type == stParam) r.Param = true;
        if (frames > 0) {
            // Numbered frames give each frame a red level equal to its number, so a pixel shows
            // which frame was read.
            r.anim = FrameStream{st.LedX, st.LedY, st.LedType, numberedFrames(frames, st.LedX, st.LedY)};
            r.size_anim = std::int32_t(r.anim.bytes.size());
        }
        // Rebuilds the target list. Parameter spots are left out of it, so list indices and row
        // indices differ once one exists.
        CreateTreeViewList(st);
        return row;
    }
    const tTabPRG& row(int i) const { return st.Schedule.TabPRG[std::size_t(i)]; }
    const TextEffectControls& ui() const { return editor->controls(); }
    const TextBoxState& box() const { return editor->controls().TextLabel; }
    // Reads one colour plane's level at (x, y) in frame f of a stream, at the fixture's display
    // size.
    int lv(const QByteArray& s, std::int64_t f, int plane, int x, int y) const {
        return level(s, st.LedX, st.LedY, f, plane, x, y);
    }

    MainState st;
    ScriptedQuestions questions;
    RecordingStatus status;
    ManualPreviewTimer timer;
    PreviewController preview{st, timer};
    // Empty means the next colour dialog is cancelled.
    std::optional<TColor> nextColour;
    std::optional<TColor> colourAskedWith;
    // Empty means the next font dialog is cancelled.
    std::optional<TextFontChoice> nextFont;
    std::unique_ptr<TextFrameController> editor;
};

} // namespace

// --- Reset and page opening ---

TEST_F(TextFrameTest, ResetTakesTheBoxFontSizeFromTheDisplayHeight) {
    // Each case gives the display height and the point size the reset derives from it: 32 to 21, 8
    // to 5, 16 to 10.
    const struct { int ledY, points; } cases[] = {{32, 21}, {8, 5}, {16, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ledY);
        st.LedY = c.ledY;
        // A non-zero opening is chosen first, so the reset has to bring the list back to index 0.
        editor->cbINChange(3);
        editor->TextDemoCreate();
        EXPECT_EQ(editor->DefText.FontSize, c.points);
        EXPECT_EQ(box().height, pixelSizeForPoints(c.points));
        EXPECT_EQ(editor->BMP().size(), QSize(128, c.ledY));
        EXPECT_EQ(ui().cbIN.itemIndex, 0);
        EXPECT_EQ(ui().cbOUT.itemIndex, 0);
        EXPECT_EQ(editor->DefText.OpenEffect, 0);
        EXPECT_EQ(editor->textEdit(), TTranslator::Get(913));
        EXPECT_TRUE(editor->createOn());
        EXPECT_EQ(editor->parameterPanelWidth(), kParameterPanelReset);
    }
}

// A reset keeps the background flag and the start frame, but it clears the background colour to 0.
TEST_F(TextFrameTest, ResetLeavesTheBackgroundModeAndTheStartFrame) {
    editor->DefText.UseBackColor = true;
    editor->DefText.BackColor = makeColor(32, 32, 32);
    editor->edOdRamkiChange(7);
    editor->TextDemoCreate();
    EXPECT_TRUE(editor->DefText.UseBackColor);
    EXPECT_EQ(editor->DefText.BackColor, 0u);
    EXPECT_EQ(editor->odRamki(), 7);
}

TEST_F(TextFrameTest, OpeningThePageAfterAResetShowsTheDialogFontInTheDepthsColour) {
    editor->TextDemoCreate();
    editor->imageColorTextUpdate(makeColor(255, 255, 255)); // the colour depth's default
    editor->openPage();
    const tDefText& d = editor->DefText;
    // The dialog font is the family installed for "Verdana", at 10 points and bold, which is 13
    // pixels in the fake font.
    EXPECT_EQ(d.FontName, installedFamily(QStringLiteral("Verdana")));
    EXPECT_EQ(d.FontSize, 10);
    EXPECT_EQ(pixelSizeForPoints(d.FontSize), 13);
    EXPECT_EQ(d.FontStyle, fsBold);
    EXPECT_EQ(d.FontColor, makeColor(255, 255, 255));
    EXPECT_EQ(editor->swatchColour(), makeColor(255, 255, 255));
    // The preset of "W lewo" measured with the dialog's font, not the reset's.
    EXPECT_EQ(box().height, 13);
    // The sample text fills 17 cells, each 6 pixels wide at 13 pixels high.
    EXPECT_EQ(box().width, 17 * 6);
    // The text starts just past the right edge: 128 + 6 = 134. The same value is kept while
    // typing, which shows it does not depend on the text's width.
    EXPECT_EQ(ui().eSX.value, 128 + 6);
    // Centred vertically: 16 - 13 / 2 = 16 - 6 = 10, using integer division.
    EXPECT_EQ(ui().eSY.value, 16 - 13 / 2);
    EXPECT_EQ(d.sY[0], ui().eSY.value);
    EXPECT_EQ(d.TextHeight, 13);
}

TEST_F(TextFrameTest, OpeningThePageKeepsTheOperatorsEffectsAndPositions) {
    editor->cbINChange(4);  // "Pokaż od razu"
    editor->cbOUTChange(6); // "Do pozycji końca"
    editor->cbTimeOutChange(2);
    editor->eSXChange(-3);
    editor->eEYChange(9);
    editor->openPage();
    EXPECT_EQ(editor->DefText.OpenEffect, 4);
    EXPECT_EQ(editor->DefText.CloseEffect, 6);
    // With these effects, timeout index 2 gives ceParam 3.
    EXPECT_EQ(editor->DefText.ceParam, 3);
    EXPECT_EQ(ui().eSX.value, -3);
    EXPECT_EQ(ui().eEY.value, 9);
}

// --- Text entry ---

TEST_F(TextFrameTest, TypingKeepsTheOperatorsPositionsAndParameters) {
    // oeParam is the list index plus one: index 4 gives 5, and index 3 gives 4 in a later test.
    editor->cbTimeInChange(4); // step 5
    editor->cbTimAllChange(3);
    editor->cbOUTChange(6); // "Do pozycji końca"
    editor->eEXChange(5);
    editor->eEYChange(7);
    editor->eSYChange(3);
    editor->TextEditChange(QStringLiteral("Hello!"));

    const tDefText& d = editor->DefText;
    EXPECT_EQ(d.Text, QStringLiteral("Hello!"));
    // "Hello!" is 6 characters x 6 pixels = 36.
    EXPECT_EQ(box().width, 36);
    EXPECT_EQ(d.TextWidth, 36);
    EXPECT_EQ(ui().eSY.value, 3);
    EXPECT_EQ(d.sY[0], 3);
    // 134 is the "W lewo" preset, which was not moved by typing. The typed Y of 3 is kept as well.
    EXPECT_EQ(ui().eSX.value, 134);
    EXPECT_EQ(d.oeParam, 5);
    EXPECT_EQ(ui().cbTimeIn.itemIndex, 4);
    EXPECT_EQ(d.Interval, 3);
    EXPECT_EQ(ui().cbOUT.itemIndex, 6);
    EXPECT_EQ(d.CloseEffect, ceToEnd);
    EXPECT_EQ(ui().eEX.value, 5);
    EXPECT_EQ(d.eY[0], 7);
    EXPECT_EQ(QPoint(box().left, box().top), QPoint(134, 3));
}

TEST_F(TextFrameTest, TypingMovesOnlyThePresetCoordinates) {
    editor->cbINChange(4); // centred: both coordinates depend on the box's size
    editor->eSYChange(2);
    editor->TextEditChange(QStringLiteral("Hi"));
    // Centred: 64 - 12 / 2 = 58 for the 2-cell "Hi". The Y typed by the operator stays at 2.
    EXPECT_EQ(ui().eSX.value, 64 - 12 / 2);
    EXPECT_EQ(editor->DefText.sX[0], 58);
    EXPECT_EQ(ui().eSY.value, 2);

    // Choosing an opening places the text at its preset again; typing then follows it.
    editor->cbINChange(2); // "W górę": from below the window
    // Y becomes the display height plus the 2 typed earlier, placing the text below the window.
    EXPECT_EQ(ui().eSY.value, 32 + 2);
    editor->TextEditChange(QStringLiteral("Hello"));
    // "Hello" is 30 pixels wide, so X follows the new width to 64 - 15 = 49.
    EXPECT_EQ(ui().eSX.value, 64 - 30 / 2);
}

TEST_F(TextFrameTest, ResizingThePageMovesNothingButTheWindow) {
    editor->eSYChange(-4);
    const tDefText before = editor->DefText;
    editor->FrameResize();
    editor->ImageTextPanelResize(600, 240);
    // The panel is 600 x 240, so the image's corner is (300 - 64, 120 - 16) = (236, 104).
    EXPECT_EQ(editor->textImage(), QRect(300 - 64, 120 - 16, 128, 32));
    // The box sits in the panel at the image corner plus the start fields: (236 + 134, 104 - 4).
    EXPECT_EQ(editor->textBoxInPanel().topLeft(), QPoint(236 + 134, 104 - 4));
    EXPECT_EQ(editor->DefText.sY[0], before.sY[0]);
    EXPECT_EQ(editor->DefText.oeParam, before.oeParam);
}

TEST_F(TextFrameTest, EmptyTextHasNoLinesAndAnEmptyCreditsBox) {
    // The three 12-letter words wrap onto separate lines, giving 3 lines of 13 pixels = 39.
    editor->TextEditChange(QStringLiteral("aaaaaaaaaaaa bbbbbbbbbbbb cccccccccccc"));
    EXPECT_EQ(editor->GetTextLines(), 3);
    EXPECT_EQ(editor->GetTextHeight(), 39);
    editor->cbINChange(oeCredits);
    // The credits box spans the display's full width and wraps words, so its height is the line
    // count times 13.
    EXPECT_EQ(box().width, 128);
    EXPECT_EQ(box().height, 39);
    EXPECT_TRUE(box().wordWrap);
    // This button writes the current line count into the rotate label.
    editor->AdvGlowButton3Click();
    EXPECT_EQ(editor->labelRotate(), QStringLiteral("3"));

    // Empty text gives 0 lines and a box 0 high. The label is refreshed only when the button is
    // pressed again.
    editor->TextEditChange(QString());
    EXPECT_EQ(editor->GetTextLines(), 0);
    EXPECT_EQ(box().height, 0);
    editor->AdvGlowButton3Click();
    EXPECT_EQ(editor->labelRotate(), QStringLiteral("0"));
}

// --- Font, colour ---

TEST_F(TextFrameTest, ChosenFontSizesTheBoxAndTheFieldTakesItAtTenPoints) {
    const tDefText before = editor->DefText;
    editor->btnGetFontClick(); // cancelled
    EXPECT_EQ(editor->DefText.FontName, before.FontName);
    EXPECT_EQ(editor->DefText.FontSize, before.FontSize);
    // Still 13 pixels after the cancel: the 10-point dialog font.
    EXPECT_EQ(box().height, 13);

    nextFont =
        TextFontChoice{TextFont{QStringLiteral("DejaVu Serif"), 16, fsItalic, true}, makeColor(0, 0, 255)};
    editor->btnGetFontClick();
    const tDefText& d = editor->DefText;
    EXPECT_EQ(d.FontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(d.FontSize, 16);
    EXPECT_EQ(d.FontStyle, fsItalic);
    EXPECT_EQ(d.FontColor, makeColor(0, 0, 255));
    EXPECT_EQ(editor->swatchColour(), makeColor(0, 0, 255));
    EXPECT_EQ(editor->textEditFont().family, QStringLiteral("DejaVu Serif"));
    // The edit field shows the chosen family but stays at 10 points, whatever size was chosen.
    EXPECT_EQ(editor->textEditFont().pointSize, 10);
    // 16 points give 21 pixels, so Y re-centres to 16 - 21 / 2 = 6.
    EXPECT_EQ(box().height, 21);
    EXPECT_EQ(ui().eSY.value, 16 - 21 / 2);
    // The page opens again on the chosen font.
    editor->openPage();
    EXPECT_EQ(editor->DefText.FontSize, 16);
}

TEST_F(TextFrameTest, CancelledColourDialogChangesNothing) {
    const TColor before = editor->DefText.FontColor;
    editor->imageColorTextClick();
    ASSERT_TRUE(colourAskedWith);
    // The colour dialog opens on the current font colour.
    EXPECT_EQ(*colourAskedWith, before);
    EXPECT_EQ(editor->DefText.FontColor, before);

    nextColour = makeColor(224, 0, 0);
    editor->imageColorTextClick();
    EXPECT_EQ(editor->DefText.FontColor, makeColor(224, 0, 0));
    EXPECT_EQ(editor->swatchColour(), makeColor(224, 0, 0));
    // A chosen colour reaches the font, the swatch and the font dialog's own colour.
    EXPECT_EQ(editor->fontDialog().colour, makeColor(224, 0, 0));
}

// --- Effect lists ---

TEST_F(TextFrameTest, TypedCharacterInAParameterListTakesItsFirstItem) {
    editor->cbTimeInChange(3);
    EXPECT_EQ(editor->DefText.oeParam, 4);
    // A key pressed in the list sets it back to its first item, which gives oeParam 1.
    editor->cbTimeInKeyPress();
    EXPECT_EQ(ui().cbTimeIn.itemIndex, 0);
    EXPECT_EQ(editor->DefText.oeParam, 1);

    editor->cbINChange(oeFadeIn);
    // After a fade-in, timeout index 0 maps to ceParam 75.
    editor->cbTimeOutChange(0); // "3 s"
    EXPECT_EQ(editor->DefText.ceParam, 75);
    editor->cbTimeOutChange(4);
    // The key press returns this list to index 0 as well, so ceParam goes back to 75.
    editor->cbTimeOutKeyPress();
    EXPECT_EQ(ui().cbTimeOut.itemIndex, 0);
    EXPECT_EQ(editor->DefText.ceParam, 75);
}

TEST_F(TextFrameTest, LanguageChangeKeepsTheOperatorsTextAndEffects) {
    editor->TextEditChange(QStringLiteral("abc"));
    editor->cbINChange(3);
    editor->cbOUTChange(2);
    const int opening = editor->DefText.OpenEffect, closing = editor->DefText.CloseEffect;
    // overlay returns the number of entries it loaded: two here, ids 501 and 913.
    ASSERT_EQ(TTranslator::overlay("501\tTo the left\n913\tSample text\n"), 2);
    editor->languageChanged();
    // Typed text is not the sample text, so a language change keeps it.
    EXPECT_EQ(editor->textEdit(), QStringLiteral("abc"));
    EXPECT_EQ(editor->DefText.Text, QStringLiteral("abc"));
    // Item 0 of the openings list is re-read from id 501 in the new language, while the chosen
    // indices stay the same.
    EXPECT_EQ(ui().cbIN.items.value(0), QStringLiteral("To the left"));
    EXPECT_EQ(ui().cbIN.itemIndex, 3);
    EXPECT_EQ(ui().cbOUT.itemIndex, 2);
    EXPECT_EQ(editor->DefText.OpenEffect, opening);
    EXPECT_EQ(editor->DefText.CloseEffect, closing);
}

TEST_F(TextFrameTest, LanguageChangeReplacesOnlyTheSampleOrNothing) {
    ASSERT_EQ(editor->textEdit(), TTranslator::Get(913));
    ASSERT_EQ(TTranslator::overlay("913\tSample text\n"), 1);
    editor->languageChanged();
    // The field still held the sample, so it takes the sample in the new language.
    EXPECT_EQ(editor->textEdit(), QStringLiteral("Sample text"));
    EXPECT_EQ(editor->DefText.Text, QStringLiteral("Sample text"));
    editor->TextEditChange(QString());
    TTranslator::InitializeLanguage(Polski);
    // An empty field also receives the sample after a language change.
    editor->languageChanged();
    EXPECT_EQ(editor->textEdit(), TTranslator::Get(913));
}

// --- Positions ---

TEST_F(TextFrameTest, DraggingMovesOnlyWithTheLeftButtonAlone) {
    // Only the left button pressed alone, with no modifier, drags the box. Each case checks the
    // fields, DefText and the box together.
    const struct {
        const char* name;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers mods;
        bool moves;
    } cases[] = {
        {"left", Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, true},
        {"right", Qt::RightButton, Qt::RightButton, Qt::NoModifier, false},
        {"left+shift", Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier, false},
        {"left+ctrl", Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier, false},
        {"left+right", Qt::LeftButton, Qt::LeftButton | Qt::RightButton, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening 4 shows both start fields, so a drag can change X and Y.
        editor->cbINChange(4); // all four fields shown
        const QPoint at(ui().eSX.value, ui().eSY.value);
        editor->TextLabelMouseDown(c.button, c.buttons, c.mods, QPoint(2, 2));
        // The move returns whether anything moved. Going from (2, 2) to (7, 5) shifts the box by
        // (5, 3).
        EXPECT_EQ(editor->TextLabelMouseMove(c.buttons, c.mods, QPoint(7, 5)), c.moves);
        editor->TextLabelMouseUp();
        const QPoint expected = c.moves ? at + QPoint(5, 3) : at;
        EXPECT_EQ(QPoint(ui().eSX.value, ui().eSY.value), expected);
        EXPECT_EQ(QPoint(editor->DefText.sX[0], editor->DefText.sY[0]), expected);
        EXPECT_EQ(QPoint(box().left, box().top), expected);
    }
}

TEST_F(TextFrameTest, DraggingFollowsTheShownFields) {
    // "W lewo" shows only the Y field: the box moves vertically only.
    editor->cbINChange(oeLeft);
    const QPoint at(ui().eSX.value, ui().eSY.value);
    editor->TextLabelMouseDown(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    // The pointer moves by (10, 3), but only Y is shown, so only the 3 is applied.
    editor->TextLabelMouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(11, 4));
    EXPECT_EQ(QPoint(ui().eSX.value, ui().eSY.value), at + QPoint(0, 3));

    // The end position, once "Do pozycji końca" shows it, drags on its own.
    editor->cbINChange(oeShowNow);
    editor->cbOUTChange(6);
    ASSERT_TRUE(ui().eEX.visible);
    editor->eEXChange(10);
    editor->eEYChange(20);
    // Editing the end fields unticks the start option, so the next drag moves the end position.
    EXPECT_FALSE(ui().rbTextStartChecked);
    const QPoint start(ui().eSX.value, ui().eSY.value);
    editor->TextLabelMouseDown(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    editor->TextLabelMouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(1, 0));
    // The drag is (-2, -3), which takes the end from (10, 20) to (8, 17). The start does not move.
    EXPECT_EQ(QPoint(ui().eEX.value, ui().eEY.value), QPoint(8, 17));
    EXPECT_EQ(QPoint(editor->DefText.eX[0], editor->DefText.eY[0]), QPoint(8, 17));
    EXPECT_EQ(QPoint(ui().eSX.value, ui().eSY.value), start);
    // A start field takes the box back to the start.
    editor->eSXChange(start.x());
    // Editing a start field ticks the start option again and moves the box back to the start.
    EXPECT_TRUE(ui().rbTextStartChecked);
    EXPECT_EQ(QPoint(box().left, box().top), start);
}

TEST_F(TextFrameTest, ExtraOptionsWidenThePanelAndReturnTheBoxToTheStart) {
    editor->cbINChange(oeFromStart);
    editor->eEXChange(3);
    // Entering an end position shows the end shader, until the extra options are ticked.
    EXPECT_TRUE(ui().ShaderEVisible);
    editor->cbExtendTextClick(true);
    EXPECT_EQ(editor->parameterPanelWidth(), kParameterPanelWide);
    EXPECT_TRUE(ui().rbTextStartChecked);
    EXPECT_TRUE(ui().ShaderSVisible);
    EXPECT_FALSE(ui().ShaderEVisible);
    EXPECT_EQ(QPoint(box().left, box().top), QPoint(ui().eSX.value, ui().eSY.value));
    // A reset (a new or opened project) keeps the box ticked and the panel wide enough for it.
    editor->TextDemoCreate();
    EXPECT_TRUE(editor->extendTextChecked());
    EXPECT_EQ(editor->parameterPanelWidth(), kParameterPanelWide);
    editor->lExtendTextClick();
    EXPECT_FALSE(editor->extendTextChecked());
    // Unticking gives the narrow width. A reset with the option unticked then gives the reset
    // width.
    EXPECT_EQ(editor->parameterPanelWidth(), kParameterPanelNarrow);
    editor->TextDemoCreate();
    EXPECT_EQ(editor->parameterPanelWidth(), kParameterPanelReset);
}

TEST_F(TextFrameTest, PositionsAndStartFrameStayWithinTheirBounds) {
    editor->cbINChange(4);
    // An extreme value is clamped to minus the position limit.
    editor->eSXChange(std::numeric_limits<int>::min());
    EXPECT_EQ(ui().eSX.value, -kTextPositionLimit);
    editor->TextLabelMouseDown(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    // Dragging further left while already at the limit keeps X at the limit.
    editor->TextLabelMouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(-5, 0));
    EXPECT_EQ(editor->DefText.sX[0], -kTextPositionLimit);
    editor->edOdRamkiChange(-4);
    // The start frame is clamped to 0 at the bottom and to kMaxStartFrame at the top.
    EXPECT_EQ(editor->odRamki(), 0);
    editor->edOdRamkiChange(std::numeric_limits<int>::max());
    EXPECT_EQ(editor->DefText.OdRamki, kMaxStartFrame);
}

// --- Target list and thumbnail ---

TEST_F(TextFrameTest, GridSelectionMarksItsTargetItem) {
    addSpot(stText, QStringLiteral("t"), 2);
    // A parameter spot is left out of the target list, so it holds only "t" and "pic".
    addSpot(stParam, QStringLiteral("p"), 0);
    addSpot(stObrazek, QStringLiteral("pic"), 3);
    ASSERT_EQ(st.Schedule.cbWybranySpot, (QStringList{QStringLiteral("t"), QStringLiteral("pic")}));
    st.Schedule.cbWybranySpot_ItemIndex = -1;
    // Row 2 ("pic") is at list index 1, because the parameter row is skipped.
    st.Schedule.TabPRG_Select = 2;
    editor->WybranySpotSetActive();
    EXPECT_EQ(st.Schedule.cbWybranySpot_ItemIndex, 1);
    st.Schedule.TabPRG_Select = 1; // a parameter spot: the selection stays
    editor->WybranySpotSetActive();
    EXPECT_EQ(st.Schedule.cbWybranySpot_ItemIndex, 1);
    st.Schedule.TabPRG_Select = 0;
    editor->WybranySpotSetActive();
    EXPECT_EQ(st.Schedule.cbWybranySpot_ItemIndex, 0);
}

TEST_F(TextFrameTest, ThumbnailShowsTheTargetsMiddleFrame) {
    // The middle frame is frames / 2: 10 gives 5, 1 gives 0, 3 gives 1.
    const struct { int frames, shown; } cases[] = {{10, 5}, {1, 0}, {3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        addSpot(stObrazek, QStringLiteral("pic"), c.frames);
        editor->cbWybranySpotChange(int(st.Schedule.cbWybranySpot.size()) - 1);
        // numbered frames: red level = frame number; thumbnails show a level as level * 16 + 15
        EXPECT_EQ(qRed(editor->imageSpot().pixel(3, 3)), c.shown * 16 + 15);
    }
}

TEST_F(TextFrameTest, ThumbnailOfAnEmptyTargetIsThePlaceholderOfTheDepth) {
    const struct {
        TLedType type;
        QRgb colour;
    } cases[] = {{ltRGB4096, qRgb(0, 255, 0)}, {ltRG64, qRgb(160, 160, 0)}, {ltR8, qRgb(160, 0, 0)}};
    addSpot(stText, QStringLiteral("new"), 0);
    editor->cbWybranySpotChange(0);
    for (const auto& c : cases) {
        st.LedType = c.type;
        editor->ShowImageSpot();
        const QImage& pic = editor->imageSpot();
        ASSERT_EQ(pic.size(), QSize(128, 32));
        EXPECT_EQ(pic.pixel(127, 31), c.colour);
        int black = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x)
                black += pic.pixel(x, y) == qRgb(0, 0, 0);
        EXPECT_GT(black, 20) << "\"Pusty spot\" is written over it";
    }
}

TEST_F(TextFrameTest, ThumbnailTextSizeIsBounded) {
    const QString family = QStringLiteral("DejaVu Sans");
    const struct {
        int ledX, ledY;
        QString text;
    } cases[] = {{128, 32, TTranslator::Get(2)},
                 {0, 0, QString()},
                 {1000000, 100000, QStringLiteral("x")},
                 {32, 8, TTranslator::Get(2)}};
    for (const auto& c : cases) {
        // The size stays between 1 and 198 even for a 0 x 0 display with empty text, or for a very
        // large display.
        const int size = GetFontSize(family, c.text, c.ledX, c.ledY);
        EXPECT_GE(size, 1);
        EXPECT_LE(size, 198);
    }
    // The size found fits the display.
    const int s = GetFontSize(family, TTranslator::Get(2), 128, 32);
    // The width found is strictly less than the display's width.
    EXPECT_LT(Get_TextWidth(family, s, TTranslator::Get(2)), 128);
}

// --- Background colour ---

TEST_F(TextFrameTest, NoToTheBackgroundQuestionChoosesTheFirstTarget) {
    addSpot(stText, QStringLiteral("t"), 0);
    addSpot(stObrazek, QStringLiteral("pic"), 3);
    // With unsaved edits, the controller asks (text 211, caption 132) before choosing a background
    // colour.
    st.Edycja = true;
    editor->DefText.UseBackColor = true;
    questions.answerMessage(ask::No);
    editor->ImageSpotClick();
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(211));
    EXPECT_EQ(questions.asked()[0].caption, TTranslator::Get(132));
    EXPECT_FALSE(colourAskedWith);
    // No skips the colour dialog, turns background mode off and selects the first target.
    EXPECT_FALSE(editor->DefText.UseBackColor);
    EXPECT_EQ(st.Schedule.cbWybranySpot_ItemIndex, 0);
}

TEST_F(TextFrameTest, CancelledBackgroundColourKeepsModeColourAndTarget) {
    addSpot(stText, QStringLiteral("t"), 0);
    addSpot(stObrazek, QStringLiteral("pic"), 3);
    editor->cbWybranySpotChange(1);
    editor->DefText.BackColor = makeColor(16, 16, 16);
    // Without unsaved edits, no question is asked and the dialog opens on the stored background
    // colour.
    editor->ImageSpotClick(); // nothing unsaved: no question, straight to the colour
    EXPECT_TRUE(questions.asked().empty());
    EXPECT_EQ(colourAskedWith, makeColor(16, 16, 16));
    // The dialog was cancelled: background mode stays off and both the colour and the target are
    // unchanged.
    EXPECT_FALSE(editor->DefText.UseBackColor);
    EXPECT_EQ(editor->DefText.BackColor, makeColor(16, 16, 16));
    EXPECT_EQ(st.Schedule.cbWybranySpot_ItemIndex, 1);
}

TEST_F(TextFrameTest, BackgroundColourSpotGoesIntoTheSelectedRow) {
    const int text = addSpot(stText, QStringLiteral("t"), 0);
    addSpot(stObrazek, QStringLiteral("pic"), 3);
    st.Schedule.TabPRG_Select = text;
    st.Edycja = true;
    questions.answerMessage(ask::Yes);
    nextColour = makeColor(0x3F, 0x50, 0x70);
    editor->ImageSpotClick();
    EXPECT_TRUE(editor->DefText.UseBackColor);
    // In background mode the target list has no selection and shows text 212 instead.
    EXPECT_EQ(st.Schedule.cbWybranySpot_ItemIndex, -1);
    EXPECT_EQ(editor->targetListText(), TTranslator::Get(212));
    // At 4096 colours each component keeps its high nibble: 0x3F is shown as 0x30, and the stream
    // holds levels 3, 5 and 7.
    EXPECT_EQ(editor->imageSpot().pixel(0, 0), qRgb(0x30, 0x50, 0x70));

    editor->cbINChange(oeShowNow);
    editor->cbTimAllChange(1);
    questions.answerMessage(ask::Yes);
    // Applying in background mode writes into the grid's selected text row, not into a target from
    // the list.
    editor->btnSaveToStreamTextClick();
    ASSERT_TRUE(editor->lastRender().ok);
    const QByteArray& s = row(text).anim.bytes;
    ASSERT_GT(frameCount(s, 128, 32), 0);
    EXPECT_EQ(s, editor->lastRender().stream.bytes);
    EXPECT_EQ(lv(s, 0, Red, 0, 0), 3);
    EXPECT_EQ(lv(s, 0, Green, 0, 0), 5);
    EXPECT_EQ(lv(s, 0, Blue, 0, 0), 7);
    EXPECT_EQ(row(1).anim.bytes, numberedFrames(3, 128, 32)); // the picture spot untouched
    // Once the result is written, background mode is turned off.
    EXPECT_FALSE(editor->DefText.UseBackColor);
}

TEST_F(TextFrameTest, ChoosingATargetLeavesBackgroundModeOnlyForATargetWithFrames) {
    addSpot(stText, QStringLiteral("t"), 0);
    addSpot(stObrazek, QStringLiteral("pic"), 3);
    nextColour = makeColor(0, 0, 0x80);
    // Nothing is unsaved, so the colour dialog opens directly and background mode is turned on.
    editor->ImageSpotClick();
    ASSERT_TRUE(editor->DefText.UseBackColor);

    editor->cbWybranySpotChange(0); // an empty spot: the colour stays its background
    EXPECT_TRUE(editor->DefText.UseBackColor);
    EXPECT_EQ(editor->imageSpot().pixel(5, 5), qRgb(0, 0, 0x80));

    editor->cbWybranySpotChange(1);
    EXPECT_FALSE(editor->DefText.UseBackColor);
    // A target with frames ends background mode. Its middle frame is 1, so red is 1 * 16 + 15 =
    // 31.
    EXPECT_EQ(qRed(editor->imageSpot().pixel(5, 5)), 1 * 16 + 15);
}

// --- Preview ---

TEST_F(TextFrameTest, PlayRendersOverTheTargetAndStartsThePreview) {
    addSpot(stObrazek, QStringLiteral("pic"), 3);
    editor->cbWybranySpotChange(0);
    editor->cbINChange(oeShowNow);
    editor->cbTimAllChange(1);
    // The start frame is 2, so frames 0 and 1 are copied from the target before the text appears.
    editor->edOdRamkiChange(2);
    editor->btnPlayTextClick();
    ASSERT_TRUE(editor->lastRender().ok);
    EXPECT_TRUE(preview.isRunning());
    const QByteArray& s = editor->lastRender().stream.bytes;
    const QByteArray target = numberedFrames(3, 128, 32);
    ASSERT_GT(frameCount(s, 128, 32), 3);
    // The start frame: the target's own frames first, then the text in its colour (yellow).
    EXPECT_EQ(frameBytes(s, 128, 32, 0), frameBytes(target, 128, 32, 0));
    EXPECT_EQ(frameBytes(s, 128, 32, 1), frameBytes(target, 128, 32, 1));
    // One pixel inside the box's corner, which lies on the text's first cell.
    const int x = ui().eSX.value + 1, y = ui().eSY.value + 1;
    // The text colour is yellow at 4096 colours: red and green at level 15, blue at 0.
    EXPECT_EQ(lv(s, 2, Red, x, y), 15);
    EXPECT_EQ(lv(s, 2, Green, x, y), 15);
    EXPECT_EQ(lv(s, 2, Blue, x, y), 0);
    EXPECT_EQ(status.activities.value(0), TTranslator::Get(205));
    EXPECT_EQ(row(0).anim.bytes, target); // playing writes nothing
}

TEST_F(TextFrameTest, BlinkWithoutAPauseShowsTheRaisedPause) {
    editor->cbINChange(oeBlink);
    // A pause of 0 for blink leads to a task question. The Ok answer accepts a pause raised to 1,
    // and the list moves to match.
    editor->cbTimAllChange(0);
    questions.answerTask(ask::Ok);
    editor->btnPlayTextClick();
    ASSERT_TRUE(editor->lastRender().ok);
    EXPECT_EQ(editor->DefText.Interval, 1);
    EXPECT_EQ(ui().cbTimAll.itemIndex, 1);
}

// --- Apply ---

TEST_F(TextFrameTest, ApplyWritesTheChosenTargetRow) {
    addSpot(stText, QStringLiteral("t"), 2);
    addSpot(stParam, QStringLiteral("p"), 0);
    const int pic = addSpot(stObrazek, QStringLiteral("pic"), 4);
    // Two targets, because the parameter spot is left out, so list index 1 is "pic".
    ASSERT_EQ(st.Schedule.cbWybranySpot.size(), 2);
    editor->cbWybranySpotChange(1);
    editor->cbINChange(oeShowNow);
    editor->cbTimAllChange(2);

    // Unsaved edits: No keeps the row as it was.
    st.Edycja = true;
    questions.answerMessage(ask::No);
    editor->btnSaveToStreamTextClick();
    // No leaves the row's frames unchanged.
    EXPECT_EQ(row(pic).anim.bytes, numberedFrames(4, 128, 32));

    questions.answerMessage(ask::Yes);
    editor->btnSaveToStreamTextClick();
    // The second question asked is the apply confirmation, text 209 with caption 132.
    ASSERT_EQ(questions.asked().size(), 2u);
    EXPECT_EQ(questions.asked()[1].text, TTranslator::Get(209));
    EXPECT_EQ(questions.asked()[1].caption, TTranslator::Get(132));
    ASSERT_TRUE(editor->lastRender().ok);
    const FrameStream& out = editor->lastRender().stream;
    const tTabPRG& r = row(pic);
    EXPECT_EQ(r.anim.bytes, out.bytes);
    EXPECT_EQ(r.size_anim, out.bytes.size());
    EXPECT_TRUE(r.PlayAnim);
    EXPECT_EQ(r.pLEDXY, (tLEDXY{true, 128, 32}));
    EXPECT_EQ(r.pSize, (tSIZES{true, std::int32_t(out.bytes.size())}));
    // The row's descriptor lines record the play flag, the name, the stream's byte size and the
    // display size.
    EXPECT_EQ(r.list, (QStringList{QStringLiteral("PLAY"), QStringLiteral("NAME=pic"),
                                   QStringLiteral("SIZE=%1").arg(out.bytes.size()),
                                   QStringLiteral("LEDX=128"), QStringLiteral("LEDY=32")}));
    // The editing flag stays set after applying.
    EXPECT_TRUE(st.Edycja);
    // The text spot that was not chosen keeps its frames.
    EXPECT_EQ(row(0).anim.bytes, numberedFrames(2, 128, 32));
    EXPECT_EQ(st.Schedule.cbWybranySpot_ItemIndex, 1);
    // 50 frames of text over 4 target frames: the stream is the text's length.
    EXPECT_EQ(frameCount(out.bytes, 128, 32), 50);
}

TEST_F(TextFrameTest, ApplyRefusesWithoutAUsableTarget) {
    const struct {
        const char* name;
        int select; // TabPRG_Select
        int odRamki;
        QString message;
    } cases[] = {
        {"parameter spot", 1, 0, TTranslator::Get(210)},
        {"no target", -1, 0, TTranslator::Get(406)},
        {"too long", 0, 100000, QString()}, // the budget's refusal
    };
    addSpot(stText, QStringLiteral("t"), 2);
    addSpot(stParam, QStringLiteral("p"), 0);
    const auto before = st.Schedule.TabPRG;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no questions recorded, no unsaved edits and no selected target.
        questions.clear();
        st.Edycja = false;
        st.Schedule.cbWybranySpot_ItemIndex = -1;
        st.Schedule.TabPRG_Select = c.select;
        editor->edOdRamkiChange(c.odRamki);
        editor->btnSaveToStreamTextClick();
        ASSERT_FALSE(questions.asked().empty());
        // The budget refusal has no fixed id, so only the start of its message is checked.
        if (c.message.isEmpty())
            EXPECT_TRUE(questions.asked().back().text.startsWith(QString::fromUtf8("Spot byłby za długi: ")));
        else
            EXPECT_EQ(questions.asked().back().text, c.message);
        EXPECT_FALSE(st.Edycja);
        // A refused apply leaves every schedule row exactly as it was.
        EXPECT_TRUE(st.Schedule.TabPRG == before);
    }
}

TEST_F(TextFrameTest, AppliedNameLineCarriesTheWholeName) {
    const int r = addSpot(stText, QString(247, QLatin1Char('n')), 0);
    editor->cbINChange(oeShowNow);
    editor->btnSaveToStreamTextClick();
    ASSERT_EQ(row(r).list.size(), 5);
    // 247 letters plus the 5 characters of "NAME=" give 252, so the name is written in full.
    EXPECT_EQ(row(r).list[1].size(), 252);
    EXPECT_EQ(row(r).list[1], QStringLiteral("NAME=") + QString(247, QLatin1Char('n')));
}

TEST_F(TextFrameTest, FrameButtonSaysWhereFramesAreAdded) {
    // The button only shows a message (text 213) explaining where frames are added.
    editor->btnSrodekClick();
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(213));
}
