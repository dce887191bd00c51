/*
 * Tests ColorPicker and the TFormColorDialog built on it. FormCreate builds a 98 x 32 palette
 * picture and fields for a colour depth: ltRGB4096 has 16 levels a channel, ltRG64 and ltR8 have
 * 8. begin takes the colour to edit, pick and fieldChanged change myColor, and cancel gives back
 * exactly what begin received. paletteCellAt maps a point of a 980 x 320 control to a palette
 * cell. The dialog tests run in Polish and act on Execute and choose from inside the modal loop
 * through a zero timer.
 */
#include "frames/core/ColorPicker.h"
#include "Languages/ui/TextBinding.h"
#include "base/core/TextTable.h"
#include "frames/ui/TFormColorDialog.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace {

struct Rgb {
    int r, g, b;
    // The defaulted == lets EXPECT_EQ compare the three levels, and PrintTo below lets gtest print
    // them on failure.
    bool operator==(const Rgb&) const = default;
};

Rgb rgbAt(const ColorPicker& p, int x, int y) {
    const QColor c(p.picture().pixel(x, y));
    return {c.red(), c.green(), c.blue()};
}

Rgb rgbOf(const QColor& c) {
    return {c.red(), c.green(), c.blue()};
}

void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

ColorPicker pickerFor(TLedType t) {
    // FormCreate builds the palette picture and the fields for the depth before the picker is
    // handed out.
    ColorPicker p;
    p.FormCreate(t);
    return p;
}

// Gives ten control pixels for each of the picture's 98 x 32 cells.
const QSize kControl(980, 320);

} // namespace

TEST(ColorPalette, HueRampsRunThroughTheSixHues) {
    struct Hue {
        int column;
        Rgb levels;
    } hues[] = {{16, {15, 0, 0}}, {31, {15, 15, 0}}, {47, {0, 15, 0}},  {63, {0, 15, 15}},
                {79, {0, 0, 15}}, {95, {15, 0, 15}}, {111, {15, 0, 0}}, {0, {0, 0, 0}}};
    // The hue peaks fall about 16 columns apart, and the seventh, at 111, is back at pure red;
    // column 0 holds zeros.
    for (const auto& h : hues) {
        const auto j = std::size_t(h.column);
        EXPECT_EQ((Rgb{cR()[j], cG()[j], cB()[j]}), h.levels) << h.column;
    }
}

TEST(ColorPalette, Rgb4096Picture) {
    // Picture column x shows the hue listed at column x + 16 above: column 0 is red and column 47
    // is cyan. Columns 96 and 97 hold the grey ramp.
    const ColorPicker p = pickerFor(ltRGB4096);
    ASSERT_EQ(p.picture().size(), QSize(98, 32));
    EXPECT_EQ(rgbAt(p, 0, 15), (Rgb{240, 0, 0})); // the first hue at full strength
    for (int x = 0; x < 96; ++x)
        EXPECT_EQ(rgbAt(p, x, 0), (Rgb{240, 240, 240})) << x;
    // The grey ramp: two pixels a level, black on top, both columns alike.
    for (int y = 0; y < 32; ++y) {
        // Row y shows grey level y / 2, so rows 0 and 1 are 0 and rows 30 and 31 are 15 * 16 =
        // 240.
        const int g = 16 * (y / 2);
        EXPECT_EQ(rgbAt(p, 96, y), (Rgb{g, g, g})) << y;
        EXPECT_EQ(rgbAt(p, 97, y), (Rgb{g, g, g})) << y;
    }
    // Cyan column: red falls one level a row to the hue, green and blue stay full.
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(rgbAt(p, 63 - 16, y), (Rgb{16 * (15 - y), 240, 240})) << y;
    // Below the hue every column darkens to black.
    for (int x = 0; x < 96; ++x)
        EXPECT_EQ(rgbAt(p, x, 31), (Rgb{0, 0, 0})) << x;
    // Red column: row 15 steps by (15 - h) / 15 = 0, so row 16 is the hue again, then 1 a row.
    EXPECT_EQ(rgbAt(p, 0, 16), (Rgb{240, 0, 0}));
    // Row 23 is seven rows below the red at row 16, so the level is 15 - 7 = 8, and 8 * 16 = 128.
    EXPECT_EQ(rgbAt(p, 0, 23), (Rgb{128, 0, 0}));
}

TEST(ColorPalette, Rgb4096HalfHueColumnsRoundAsTheStepsFall) {
    // Column 24 (red 15, green 8): green falls by 7/15 a row from 15 to 8 and once more,
    // then by 8/15.
    const ColorPicker p = pickerFor(ltRGB4096);
    // cell reports levels from 0 to 15, not bytes.
    EXPECT_EQ(p.cell(24, 0).G, 15);
    EXPECT_EQ(p.cell(24, 1).G, 15); // 14.53
    EXPECT_EQ(p.cell(24, 2).G, 14); // 14.07
    EXPECT_EQ(p.cell(24, 15).G, 8);
    EXPECT_EQ(p.cell(24, 16).G, 8); // 7.53
    EXPECT_EQ(p.cell(24, 17).G, 7); // 7.00
}

TEST(ColorPalette, Rg64PictureHoldsOnlyItsLevels) {
    const ColorPicker p = pickerFor(ltRG64);
    std::set<int> bytes;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 98; ++x) {
            const Rgb c = rgbAt(p, x, y);
            EXPECT_EQ(c.b, 0);
            // RG 64 shows red and green in steps of 32 and never any blue.
            EXPECT_EQ(c.r % 32, 0);
            EXPECT_EQ(c.g % 32, 0);
            bytes.insert(c.r);
            bytes.insert(c.g);
        }
        // RG 64 has no grey ramp; its last two columns stay black.
        EXPECT_EQ(rgbAt(p, 96, y), (Rgb{0, 0, 0}));
        EXPECT_EQ(rgbAt(p, 97, y), (Rgb{0, 0, 0}));
    }
    EXPECT_EQ(bytes, (std::set<int>{0, 32, 64, 96, 128, 160, 192, 224}));
    // Row 0 is full red and green, and row 15 is the first hue at full red.
    EXPECT_EQ(rgbAt(p, 0, 0), (Rgb{224, 224, 0}));
    EXPECT_EQ(rgbAt(p, 0, 15), (Rgb{224, 0, 0}));
}

TEST(ColorPalette, R8PictureIsEightRedBands) {
    const ColorPicker p = pickerFor(ltR8);
    // Band i starts at 98 * i / 8 rounded, with halves going to even: 24.5 gives 24, 36.75 gives
    // 37 and 73.5 gives 74.
    const int starts[] = {0, 12, 24, 37, 49, 61, 74, 86, 98};
    for (int i = 0; i < 8; ++i)
        for (int x = starts[i]; x < starts[i + 1]; ++x)
            for (int y : {0, 31})
                EXPECT_EQ(rgbAt(p, x, y), (Rgb{32 * i, 0, 0})) << x;
    EXPECT_TRUE(p.fieldShown(ColorChannel::R));
    EXPECT_FALSE(p.fieldShown(ColorChannel::G));
    EXPECT_FALSE(p.fieldShown(ColorChannel::B));
}

TEST(ColorPalette, UnknownDepthKeepsThePalette) {
    ColorPicker p = pickerFor(ltR8);
    // Depth 7 matches no known depth, so ledType and the picture stay those of ltR8; column 90
    // lies in the brightest band.
    p.FormCreate(TLedType(7));
    EXPECT_EQ(p.ledType(), ltR8);
    EXPECT_EQ(rgbAt(p, 90, 0), (Rgb{224, 0, 0}));
}

TEST(ColorPick, TheCellUnderThePointer) {
    struct Case {
        QPoint pos, cell;
    } cases[] = {
        {{0, 0}, {0, 0}},        {{9, 9}, {0, 0}},       {{10, 10}, {1, 1}},     {{15, 25}, {1, 2}},
        {{974, 314}, {97, 31}},  {{979, 319}, {97, 31}}, {{970, 310}, {97, 31}}, {{969, 309}, {96, 30}},
        {{1200, 900}, {97, 31}}, {{-4, -1}, {0, 0}},
    };
    // Cells are 10 control pixels on a side, so 969 falls in cell 96 and 970 in cell 97. Points
    // past the control or left of it land on the edge cells.
    for (const auto& c : cases)
        EXPECT_EQ(paletteCellAt(c.pos, kControl, QSize(98, 32)), c.cell) << c.pos.x() << "," << c.pos.y();
    // A degenerate control or picture picks the first cell instead of dividing by zero.
    EXPECT_EQ(paletteCellAt({5, 5}, QSize(0, 0), QSize(98, 32)), QPoint(0, 0));
    EXPECT_EQ(paletteCellAt({5, 5}, kControl, QSize()), QPoint(0, 0));
}

TEST(ColorPick, PicksTheCellsColourAndShowsItsLevels) {
    ColorPicker p = pickerFor(ltRGB4096);
    p.begin(QColor(1, 2, 3));
    p.pick({979, 319}, kControl); // the grey ramp's bottom cell, in the control's last pixel
    EXPECT_EQ(rgbOf(p.myColor), (Rgb{240, 240, 240}));
    // TextColor gives the field's level: 240 / 16 = 15.
    EXPECT_EQ(p.TextColor(ColorChannel::G), 15);
    p.pick({5, 155}, kControl); // hue column 16 at row 15
    EXPECT_EQ(rgbOf(p.myColor), (Rgb{240, 0, 0}));

    ColorPicker rg = pickerFor(ltRG64);
    rg.begin(QColor(0, 0, 0));
    // The point 325, 35 is cell 32, 3. The chosen colour must equal the picture's pixel there and
    // sit on RG 64's grid.
    rg.pick({160 * 2 + 5, 35}, kControl);
    const Rgb c = rgbOf(rg.myColor);
    EXPECT_EQ(c.r % 32 + c.g % 32 + c.b, 0);
    EXPECT_EQ(rgbAt(rg, 32, 3), c);
}

TEST(ColorChoice, EntryQuantisesToTheDepth) {
    struct Case {
        TLedType type;
        QColor in;
        Rgb out;
        Rgb fields;
    } cases[] = {
        {ltRGB4096, QColor(255, 0, 0), {240, 0, 0}, {15, 0, 0}},
        {ltRGB4096, QColor(0x1f, 0x2f, 0xff), {16, 32, 240}, {1, 2, 15}},
        {ltRGB4096, QColor(15, 15, 15), {0, 0, 0}, {0, 0, 0}},
        {ltRG64, QColor(255, 255, 255), {224, 224, 0}, {7, 7, 0}},
        {ltRG64, QColor(0x3f, 0x40, 0x80), {32, 64, 0}, {1, 2, 0}},
        {ltR8, QColor(255, 255, 255), {224, 0, 0}, {7, 0, 0}},
        {ltR8, QColor(0x5f, 0, 0), {64, 0, 0}, {2, 0, 0}},
    };
    for (const auto& c : cases) {
        ColorPicker p = pickerFor(c.type);
        // Each byte becomes byte / step levels, where the step is 16 for ltRGB4096 and 32
        // otherwise, and myColor holds level * step. For example 0x2f = 47 gives level 2 and byte
        // 32, and 0x5f = 95 on R 8 gives 2 and 64. Channels the depth lacks come out as 0.
        p.begin(c.in);
        EXPECT_EQ(rgbOf(p.myColor), c.out) << int(c.type);
        EXPECT_EQ(
            (Rgb{p.TextColor(ColorChannel::R), p.TextColor(ColorChannel::G), p.TextColor(ColorChannel::B)}),
            c.fields)
            << int(c.type);
        // oldColor keeps the colour as it was passed in, not the quantised one.
        EXPECT_EQ(p.oldColor, c.in);
    }
}

TEST(ColorChoice, FieldsRebuildOneByte) {
    ColorPicker p = pickerFor(ltRGB4096);
    // 0x10, 0x20 and 0x30 lie on the 16-step grid, so the channels not edited keep their bytes.
    p.begin(QColor(0x10, 0x20, 0x30));
    p.fieldChanged(ColorChannel::G, 15);
    EXPECT_EQ(rgbOf(p.myColor), (Rgb{0x10, 240, 0x30}));
    // 99 is clamped to the top level, 15, which is byte 240.
    p.fieldChanged(ColorChannel::B, 99); // beyond the field's range
    EXPECT_EQ(rgbOf(p.myColor), (Rgb{0x10, 240, 240}));

    ColorPicker rg = pickerFor(ltRG64);
    rg.begin(QColor(0, 0, 0));
    rg.fieldChanged(ColorChannel::R, 7);
    rg.fieldChanged(ColorChannel::B, 5); // no blue field at this depth
    EXPECT_EQ(rgbOf(rg.myColor), (Rgb{224, 0, 0}));

    ColorPicker r = pickerFor(ltR8);
    r.begin(QColor(0, 0, 0));
    r.fieldChanged(ColorChannel::R, 3);
    // At R 8 only red has a field, so the green change is ignored.
    r.fieldChanged(ColorChannel::G, 3);
    EXPECT_EQ(rgbOf(r.myColor), (Rgb{96, 0, 0}));
}

TEST(ColorChoice, CancelReturnsTheColourPassedInExactly) {
    ColorPicker p = pickerFor(ltRGB4096);
    // These bytes are off the grid, so requantised levels could not reproduce them; only the
    // colour kept from begin can.
    const QColor in(0x13, 0x57, 0x9b);
    p.begin(in);
    p.pick({500, 100}, kControl);
    p.fieldChanged(ColorChannel::R, 3);
    p.cancel();
    EXPECT_EQ(p.myColor, in);
}

class ColorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        // bindTexts and then retranslate fill the dialog's texts from the Polish table that the
        // text checks below compare against.
        binding::bindTexts(dialog);
        dialog.retranslate();
    }

    // Runs Execute and acts on the dialog from inside its event loop.
    QColor run(const QColor& in, std::function<void()> act) {
        // The zero timer fires only once Execute's modal loop is running. act must close the
        // dialog, or Execute never returns.
        QTimer::singleShot(0, &dialog, [act] { act(); });
        return dialog.Execute(in);
    }

    TFormColorDialog dialog{ltRGB4096};
};

TEST_F(ColorDialogTest, ShowsTheLevelsOfTheColourAndItsTexts) {
    bool checked = false;
    run(QColor(255, 0, 0), [&] {
        // 255, 0, 0 shows as levels 15, 0 and 0.
        EXPECT_EQ(dialog.vR->value(), 15);
        EXPECT_EQ(dialog.vG->value(), 0);
        EXPECT_EQ(dialog.vB->value(), 0);
        EXPECT_EQ(dialog.windowTitle(), TTranslator::Get(965));
        EXPECT_EQ(dialog.AdvGlassButton1->text(), TTranslator::Get(809));
        EXPECT_EQ(dialog.ImageColor->size(), QSize(980, 320));
        checked = true;
        // When PELORIT_SHOT is set, a picture of the dialog is saved to the path it names.
        if (qEnvironmentVariableIsSet("PELORIT_SHOT"))
            dialog.grab().save(qEnvironmentVariable("PELORIT_SHOT"));
        // btnWyslij ends Execute, which returns the chosen colour.
        dialog.btnWyslij->click();
    });
    EXPECT_TRUE(checked);
    // After Execute, instance points at this dialog.
    EXPECT_EQ(TFormColorDialog::instance(), &dialog);
}

TEST_F(ColorDialogTest, OkWithoutAChangeDependsOnlyOnTheColourPassedIn) {
    // The fields hold levels from an earlier choice; some equal the new colour's, some not.
    const QColor first = run(QColor(0x3f, 0x7f, 0xff), [&] {
        // 0x3f, 0x7f and 0xff give levels 3, 7 and 15; setting green to 9 makes it 0x90.
        dialog.vG->setValue(9);
        dialog.btnWyslij->click();
    });
    EXPECT_EQ(rgbOf(first), (Rgb{0x30, 0x90, 0xf0}));
    // This colour's levels are 3, 9 and 0. After the first run the fields already hold 3 and 9,
    // but 15 for blue, and the result must still follow the new colour every time.
    const QColor in(0x3f, 0x9c, 0x0f);
    EXPECT_EQ(rgbOf(run(in, [&] { dialog.btnWyslij->click(); })), (Rgb{0x30, 0x90, 0x00}));
    EXPECT_EQ(rgbOf(run(in, [&] { dialog.btnWyslij->click(); })), (Rgb{0x30, 0x90, 0x00}));
}

TEST_F(ColorDialogTest, ClickAndDoubleClickOnThePalette) {
    const QColor picked = run(QColor(0, 0, 0), [&] {
        // A cell of the first row: white.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(15, 5),
                          dialog.ImageColor->mapToGlobal(QPointF(15, 5)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.ImageColor, &press);
        EXPECT_EQ(dialog.vR->value(), 15);
        // The double click accepts the dialog with the picked colour.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(15, 5),
                        dialog.ImageColor->mapToGlobal(QPointF(15, 5)), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.ImageColor, &dbl);
    });
    EXPECT_EQ(rgbOf(picked), (Rgb{240, 240, 240}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ColorDialogTest, CancelGivesBackTheColourAndChooseTellsIt) {
    const QColor in(0x13, 0x57, 0x9b);
    EXPECT_EQ(run(in,
                  [&] {
                      // A press on the palette changes the colour before the cancel button; cancel
                      // still returns the input unchanged.
                      dialog.ImageColorMouseDown({300, 200});
                      dialog.AdvGlassButton1->click();
                  }),
              in);
    QTimer::singleShot(0, &dialog, [&] { dialog.AdvGlassButton1->click(); });
    // choose is empty when the dialog is cancelled.
    EXPECT_FALSE(dialog.choose(in).has_value());
    QTimer::singleShot(0, &dialog, [&] { dialog.btnWyslij->click(); });
    // OK returns the quantised colour: 0x13, 0x57 = 87 and 0x9b = 155 become levels 1, 5 and 9.
    EXPECT_EQ(dialog.choose(in), QColor(0x10, 0x50, 0x90));
    // The close box keeps the colour made so far.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.vB->setValue(1);
        dialog.close();
    });
    // Blue level 1 is 0x10.
    EXPECT_EQ(dialog.choose(in), QColor(0x10, 0x50, 0x10));
}

TEST_F(ColorDialogTest, DepthChoosesTheFields) {
    struct Case {
        TLedType type;
        bool g, b;
        int max;
    } cases[] = {{ltRGB4096, true, true, 15}, {ltRG64, true, false, 7}, {ltR8, false, false, 7}};
    for (const auto& c : cases) {
        // FormCreate rebuilds the same dialog for each depth in turn.
        dialog.FormCreate(c.type);
        EXPECT_FALSE(dialog.vR->isHidden());
        EXPECT_EQ(!dialog.vG->isHidden(), c.g) << int(c.type);
        EXPECT_EQ(!dialog.vB->isHidden(), c.b) << int(c.type);
        // The red field tops out at the depth's highest level, 15 or 7.
        EXPECT_EQ(dialog.vR->maximum(), c.max);
    }
}
