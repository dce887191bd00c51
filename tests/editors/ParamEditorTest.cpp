/*
 * Checks parameter spots from their script lines to their frames: scriptLines writes a record as
 * lines, the decoder parses them into a row, and recordFromRow turns the row back into a record,
 * clamped into range. CreatePath turns a start, a step and the text's size into the points a
 * moving or standing text takes over the display. ParamEditorController is driven through its
 * ports with a fixed clock, a random port that returns the largest value, a rasteriser of 4 x 16
 * cells and stored texts served by a lambda, so every width and position can be worked out by
 * hand. CreateAnimParameter draws the border and the text once per track point.
 */
#include "editors/core/ParamEditorController.h"
#include "editors/core/ParamPath.h"
#include "editors/core/ParamRender.h"
#include "editors/core/ParamScript.h"

#include "base/core/TextTable.h"
#include "calendar/core/DayTable.h"
#include "project/core/DecodeCommand.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/Schedule.h"
#include "tests/editors/FakeTextRasteriser.h"
#include "tests/editors/RecordingStatus.h"
#include "tests/editors/TextTestSupport.h"
#include "tests/support/ScriptedQuestions.h"

#include <gtest/gtest.h>

using param::ParamEditorController;

namespace {

// At 4096 colours each channel keeps its top four bits: 255 is written as 15 and 128 as 8, as in
// COLOR=15 15 15 0 0 8.
const TColor kWhite = makeColor(255, 255, 255), kBlue128 = makeColor(0, 0, 128);

// A row holding exactly these script lines, decoded.
tTabPRG decoded(const QStringList& lines) {
    // Decoding fills the row's parsed fields from its lines, so recordFromRow sees what a stored
    // row carries.
    tTabPRG row;
    row.Param = true;
    row.SpotType = stParam;
    row.list = lines;
    TDecodeCommand().DecodeListCommand(row);
    return row;
}

// Only the font fields are set; the tests hand this record to recordFromRow for the font.
param::tDefText fontOnly() {
    param::tDefText f;
    f.FontName = QStringLiteral("Verdana");
    f.FontSize = 10;
    f.FontStyle = fsBold;
    return f;
}

} // namespace

// 75 frames is three seconds at 25 frames a second, written as DATE=4: the stored number is frames
// / 25 + 1.
TEST(ParamScript, DateSpotStandingForThreeSeconds) {
    param::tDefText d = param::defaultRecord(ltRGB4096);
    d.Parametr = param::ptDate;
    d.sX = 10;
    d.sY = 2;
    d.FPS = 75;
    d.FontColor = kWhite;
    d.BackColor = kBlue128;
    EXPECT_EQ(param::scriptLines(d, QStringLiteral("Dzień")),
              (QStringList{QStringLiteral("NAME=Dzień"), QStringLiteral("DATE=4"), QStringLiteral("POSITION=10 2"),
                           QStringLiteral("COLOR=15 15 15 0 0 8"), QStringLiteral("MOVES=0 0"),
                           QStringLiteral("SIZE=0")}));
    // The whole name line stays within what the display takes.
    EXPECT_EQ(param::scriptLines(d, QString(300, u'x')).at(0).size(), param::kMaxNameLine);
}

TEST(ParamScript, EveryKindRoundTripsThroughTheDecoder) {
    struct Case {
        int kind;
        QStringList lines; // the parameter lines written
    };
    // The parameter lines follow the NAME line. Date and time writes both lines, and a stored text
    // writes its number rather than a length.
    const Case cases[] = {
        {param::ptDate, {QStringLiteral("DATE=7")}},
        {param::ptTime, {QStringLiteral("TIME=7")}},
        {param::ptDateTime, {QStringLiteral("DATE=7"), QStringLiteral("TIME=7")}},
        {param::ptTemp, {QStringLiteral("TEMP=7")}},
        {param::ptNameDay, {QStringLiteral("NAMEDAY=7")}},
        {param::ptSunDay, {QStringLiteral("SUNSDAY=7")}},
        {param::ptText, {QStringLiteral("TEXT=4")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        param::tDefText d = param::defaultRecord(ltRGB4096);
        d.Parametr = c.kind;
        // 150 frames is written as 7 and read back as (7 - 1) * 25 = 150.
        d.FPS = 150;
        d.TextNr = 4;
        d.sX = -20;
        d.sY = 5;
        d.stepX = -1;
        d.stepY = 1;
        // Multiples of 16 survive the four-bit levels exactly: 240, 16 and 160 become 15, 1 and 10
        // and read back as level * 16.
        d.FontColor = makeColor(240, 16, 160);
        d.BackColor = makeColor(0, 32, 48);
        d.RamkaTyp = param::RamkaGray;
        const QStringList lines = param::scriptLines(d, QStringLiteral("spot"));
        // lines.mid(1, n) skips the NAME line.
        EXPECT_EQ(lines.mid(1, c.lines.size()), c.lines);
        const param::tDefText back = param::recordFromRow(decoded(lines), ltRGB4096, fontOnly());
        EXPECT_EQ(back.Parametr, c.kind);
        // Writing the decoded record again gives the same lines, so nothing is lost on the way
        // through.
        EXPECT_EQ(param::scriptLines(back, QStringLiteral("spot")), lines);
    }
}

TEST(ParamScript, StoredValuesComeBackInRange) {
    const tTabPRG row = decoded({QStringLiteral("DATE=1000"), QStringLiteral("TEXT=42"),
                                 QStringLiteral("POSITION=9999 -9999"), QStringLiteral("MOVES=5 -7"),
                                 QStringLiteral("COLOR=99 16 -1 7 0 15")});
    const param::tDefText d = param::recordFromRow(row, ltRGB4096, fontOnly());
    // DATE=1000 would be far over a minute, so the frames are held at 60 seconds, which is 1500.
    EXPECT_EQ(d.FPS, 60 * 25);
    EXPECT_EQ(d.TextNr, 9);
    EXPECT_EQ(d.Parametr, param::ptText);
    // Positions are clamped to the range -2048 to 2048, and steps are cut down to their sign.
    EXPECT_EQ(d.sX, 2048);
    EXPECT_EQ(d.sY, -2048);
    EXPECT_EQ(d.stepX, 1);
    EXPECT_EQ(d.stepY, -1);
    EXPECT_EQ(d.FontColor, makeColor(240, 240, 240)); // 99 and 16 are above 15, -1 is byte 255
    // Back levels 7, 0 and 15 read back as 112, 0 and 240.
    EXPECT_EQ(d.BackColor, makeColor(112, 0, 240));
    // Later tests win: date and temperature open as temperature.
    EXPECT_EQ(param::recordFromRow(decoded({QStringLiteral("DATE=3"), QStringLiteral("TEMP=3")}), ltRGB4096,
                                   fontOnly())
                  .Parametr,
              param::ptTemp);
    // A length below one second gives none.
    EXPECT_EQ(param::recordFromRow(decoded({QStringLiteral("TIME=0")}), ltRGB4096, fontOnly()).FPS, 0);
}

TEST(ParamPath, MovingTextsCrossTheWholeDisplay) {
    struct Case {
        const char* what;
        param::PathInput in;
        std::size_t points; // 0: no path
        QPoint last;
    };
    // 128 x 32 display.
    const Case cases[] = {
        // From the right, 40 wide: x = 129, 128 outside, 127 .. -39 on, -40 the first point out.
        {"right to left", {129, 8, -1, 0, 40, 16, 0, true}, 170, QPoint(-40, 8)},
        // Wider than the display: still on while it covers it all.
        {"wide right to left", {129, 8, -1, 0, 300, 16, 0, true}, 430, QPoint(-300, 8)},
        {"wide left to right", {-301, 8, 1, 0, 300, 16, 0, true}, 430, QPoint(128, 8)},
        // A wide text moving up over the display.
        {"wide bottom to top", {-86, 33, 0, -1, 300, 16, 0, true}, 50, QPoint(-86, -16)},
        {"already on", {10, 10, 1, 0, 20, 10, 0, true}, 119, QPoint(128, 10)},
        {"moving away", {129, 8, 1, 0, 40, 16, 0, true}, 0, {}},
        {"beside it, moving down", {200, -30, 0, 1, 40, 16, 0, true}, 0, {}},
        {"standing", {3, 4, 0, 0, 40, 16, 75, false}, 76, QPoint(3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<QPoint> p = param::CreatePath(c.in, 128, 32);
        ASSERT_EQ(p.size(), c.points);
        if (c.points == 0) continue;
        EXPECT_EQ(p.back(), c.last);
        EXPECT_EQ(p.front(), QPoint(c.in.sX, c.in.sY));
    }
    // The bound holds for a way longer than it.
    EXPECT_TRUE(param::CreatePath({2048, 0, -1, 0, 9000, 16, 0, true}, 128, 32).empty());
}

class ParamEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        st.LedX = 128;
        st.LedY = 32;
        st.LedType = ltRGB4096;
        // SetNewSize runs after the display size is set, so the preview takes 128 x 32.
        preview.SetNewSize();
        ports.questions = &questions;
        ports.preview = &preview;
        ports.status = &status;
        // The clock reads the fixture's now, which a test may move.
        ports.now = [this] { return now; };
        // Random picks always return the largest allowed value.
        ports.random = [](int bound) { return bound - 1; };
        // Every font is drawn by the fake rasteriser with 4 x 16 cells, so a caption is 4 pixels
        // per character wide and 16 high.
        ports.makeRasteriser = [](const TextFont&) { return std::make_shared<FakeTextRasteriser>(4, 16); };
        // Every number asked for is recorded. Number 5 returns nothing, like a display that gives
        // no text.
        ports.storedText = [this](int n) -> std::optional<QString> {
            storedAsked.push_back(n);
            if (n == 5) return std::nullopt;
            return QStringLiteral("Tekst numer %1").arg(n);
        };
        ports.chooseColour = [this](TColor) { return chosen; };
    }

    // A schedule of one parameter spot, selected.
    tTabPRG& paramSpot(const QStringList& script = {}) {
        TabPRG_AllClear(st, stParam, QStringLiteral("Parametr"));
        tTabPRG& r = st.Schedule.TabPRG[0];
        r.Param = true;
        r.list = script;
        CreateTreeViewList(st);
        st.Schedule.TabPRG_Select = 0;
        return r;
    }

    std::unique_ptr<ParamEditorController> editor() {
        auto c = std::make_unique<ParamEditorController>(st, ports);
        c->ParamFormCreate();
        // A 400 x 100 panel, the size the arrow image later takes.
        c->ImageTextPanelResize(400, 100);
        return c;
    }

    MainState st;
    ScriptedQuestions questions;
    RecordingStatus status;
    ManualPreviewTimer timer;
    PreviewController preview{st, timer};
    ParamEditorController::Ports ports;
    QDateTime now{QDate(2026, 6, 21), QTime(14, 5, 9)};
    std::optional<TColor> chosen;
    std::vector<int> storedAsked;
};

TEST_F(ParamEditorTest, ResetStartsAStandingClockRightOfTheDisplay) {
    auto c = editor();
    const param::tDefText& d = c->DefText;
    EXPECT_EQ(d.Parametr, param::ptTime);
    EXPECT_TRUE(c->labelCaption().contains(QStringLiteral("14")));
    // 25 frames, one second.
    EXPECT_EQ(d.FPS, 25);
    // One pixel right of the 128-wide display, and vertically centred: (32 - 16) / 2 = 8 for the
    // 16-high cells.
    EXPECT_EQ(d.sX, 130);
    EXPECT_EQ(d.sY, (32 - 16) / 2);
    EXPECT_EQ(d.FontColor, kWhite);
    EXPECT_EQ(d.BackColor, kBlue128);
    EXPECT_EQ(d.RamkaTyp, param::RamkaOFF);
    EXPECT_FALSE(c->frame().cbpShowRamka());
    EXPECT_FALSE(c->rbRuch());
    EXPECT_TRUE(c->timerRefreshOn());
    // The live clock changes the label, not the record's text.
    const QString text = d.Text;
    now = now.addSecs(1);
    c->TimerRefreshTimer();
    // One second later, 14:05:09 reads 14:05:10.
    EXPECT_TRUE(c->labelCaption().contains(QStringLiteral("10")));
    EXPECT_EQ(c->DefText.Text, text);
}

TEST_F(ParamEditorTest, ColourDepthAndResetShareOneTable) {
    st.LedType = ltRG64;
    auto c = editor();
    const param::tDefText afterReset = c->DefText;
    c->DefText.FontColor = c->DefText.BackColor = 0;
    // Reset and applyDepth take their colours from one table, so the zeroed colours come back
    // equal to the reset's.
    c->applyDepth(ltRG64);
    EXPECT_EQ(c->DefText.FontColor, afterReset.FontColor);
    EXPECT_EQ(c->DefText.BackColor, afterReset.BackColor);
    EXPECT_EQ(c->DefText.FontColor, makeColor(0, 128, 0));
    EXPECT_EQ(c->DefText.BackColor, makeColor(32, 32, 0));
    EXPECT_FALSE(c->frame().stepBShown());
}

TEST_F(ParamEditorTest, EachKindShowsItsSample) {
    auto c = editor();
    struct Case {
        int kind;
        QString caption;
        bool clock;
    };
    const Case cases[] = {
        {param::ptTemp, QString::fromUtf8("22,4°C"), false},
        {param::ptNameDay, QStringLiteral("Dzisiaj imieniny Alicji Alojzego Rudolfa"), false},
        {param::ptSunDay, TNameDay::getFullDayInfo(6, 21), false},
        {param::ptDate, QLocale::system().toString(now.date(), QLocale::ShortFormat), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        c->cbTypParametruChange(k.kind);
        EXPECT_EQ(c->labelCaption(), k.caption);
        EXPECT_EQ(c->DefText.Text, k.caption);
        // 22,4°C is 6 characters, so 24 pixels wide.
        EXPECT_EQ(c->DefText.TextWidth, 4 * int(k.caption.size()));
        // Only the date and clock kinds keep the refresh timer running.
        EXPECT_EQ(c->timerRefreshOn(), k.clock);
        EXPECT_FALSE(c->cbNumerTekstuShown());
    }
    c->cbTypParametruChange(param::ptDateTime);
    // Date and time shows the date first, then a space.
    EXPECT_TRUE(c->labelCaption().startsWith(cases[3].caption + u' '));
}

TEST_F(ParamEditorTest, StoredTextOfflineAndOnline) {
    auto c = editor();
    c->DefText.TextNr = 2;
    c->cbTypParametruChange(param::ptText);
    // TextNr 2 is shown as 3, because the caption counts from one.
    const QString offline = TTranslator::Get(301) + QStringLiteral(" 3 .") + TTranslator::Get(302);
    EXPECT_EQ(c->sTekst(), offline);
    EXPECT_EQ(c->labelCaption(), offline);
    EXPECT_TRUE(c->cbNumerTekstuShown());
    EXPECT_TRUE(c->rbRuch());
    EXPECT_FALSE(c->rbCzasEnabled());
    EXPECT_EQ(c->DefText.stepX, -1);
    // Offline, nothing is asked of the display.
    EXPECT_TRUE(storedAsked.empty());

    st.LEDOnline = true;
    // Online, picking number 7 asks the display, and the answer becomes both the caption and the
    // record's text.
    c->cbNumerTekstuChange(7);
    EXPECT_EQ(c->sTekst(), QStringLiteral("Tekst numer 7"));
    EXPECT_EQ(c->DefText.TextNr, 7);
    EXPECT_EQ(c->DefText.Text, QStringLiteral("Tekst numer 7"));
    c->cbNumerTekstuChange(5); // the display gave nothing
    // Number 5 gets no answer, so the caption is message 1300 with 6, the number counted from one.
    EXPECT_EQ(c->sTekst(), TTranslator::Get(1300).arg(6));

    // The centre preset is not for a stored text.
    const int x = c->DefText.sX;
    questions.answerMessage(ask::Ok);
    c->btnSrodekClick();
    EXPECT_EQ(questions.asked().back().text, TTranslator::Get(308));
    EXPECT_EQ(c->DefText.sX, x);
}

TEST_F(ParamEditorTest, PresetsPlaceTheSampleAndMoveTheWayTheirCaptionsSay) {
    auto c = editor();
    c->cbTypParametruChange(param::ptTemp); // "22,4°C": 6 cells, 24 x 16
    c->btnSrodekClick();
    EXPECT_FALSE(c->rbRuch());
    // The 24 x 16 sample centred on 128 x 32: (64 - 12, 16 - 8) = (52, 8). The preset stands for
    // three seconds, 75 frames.
    EXPECT_EQ(QPoint(c->DefText.sX, c->DefText.sY), QPoint(64 - 12, 16 - 8));
    EXPECT_EQ(c->DefText.FPS, 75);
    // "Z prawej na lewo": starts right of the display and steps left.
    c->btnWLewoClick();
    EXPECT_TRUE(c->rbRuch());
    EXPECT_EQ(QPoint(c->DefText.stepX, c->DefText.stepY), QPoint(-1, 0));
    // One pixel right of the display: 128 + 1.
    EXPECT_EQ(c->DefText.sX, 129);
    // "Z lewej na prawo": starts left of it and steps right.
    c->btnWPrawoClick();
    EXPECT_EQ(QPoint(c->DefText.stepX, c->DefText.stepY), QPoint(1, 0));
    // One pixel left of the sample's 24-pixel width: -(24 + 1).
    EXPECT_EQ(c->DefText.sX, -25);
    c->btnWDolClick();
    // Down starts above the display at -(16 + 1); up starts below it at 32 + 1.
    EXPECT_EQ(QPoint(c->DefText.stepX, c->DefText.sY), QPoint(0, -17));
    EXPECT_EQ(c->DefText.stepY, 1);
    c->btnDoGoryClick();
    EXPECT_EQ(QPoint(c->DefText.stepY, c->DefText.sY), QPoint(-1, 33));
    // The script carries the steps the preview used.
    ASSERT_TRUE(c->CreatePath());
    // The second track point is one row above the first, the step the up preset set.
    EXPECT_EQ(c->Track()[1] - c->Track()[0], QPoint(0, -1));
}

TEST_F(ParamEditorTest, DraggingMovesTheSampleWithinTheFieldsRange) {
    auto c = editor();
    const QPoint start(c->DefText.sX, c->DefText.sY);
    // Only the left button starts a drag.
    EXPECT_FALSE(c->TextLabelMouseDown(Qt::RightButton, Qt::RightButton, Qt::NoModifier, QPoint(2, 2)));
    EXPECT_TRUE(c->TextLabelMouseDown(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)));
    EXPECT_TRUE(c->ImageArrow().isNull());
    EXPECT_TRUE(c->TextLabelMouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(-8, 5)));
    // The move from (2, 2) to (-8, 5) shifts the sample by (-10, 3).
    EXPECT_EQ(QPoint(c->DefText.sX, c->DefText.sY), start + QPoint(-10, 3));
    EXPECT_TRUE(c->TextLabelMouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(100000, 2)));
    // Dragging is held to the same 2048 bound the script fields take.
    EXPECT_EQ(c->DefText.sX, 2048);
    // Releasing the button draws the arrow over the whole 400 x 100 panel.
    c->TextLabelMouseUp();
    const QImage arrow = c->ImageArrow();
    ASSERT_FALSE(arrow.isNull());
    EXPECT_EQ(arrow.size(), QSize(400, 100));
}

TEST_F(ParamEditorTest, PreviewLevelsPerColourDepth) {
    struct Case {
        TLedType type;
        int text[3], back[3];
    };
    // RGB4096 keeps four bits per channel; RG64 keeps three bits of red and green and no blue.
    for (const Case k : {Case{ltRGB4096, {15, 15, 15}, {0, 0, 8}}, Case{ltRG64, {7, 7, 0}, {0, 0, 0}}}) {
        SCOPED_TRACE(int(k.type));
        st.LedType = k.type;
        auto c = editor();
        c->DefText.FontColor = kWhite;
        c->DefText.BackColor = kBlue128;
        c->cbTypParametruChange(param::ptTemp);
        c->btnSrodekClick(); // 3 s standing in the middle
        c->btnPodgladClick();
        ASSERT_TRUE(preview.isRunning());
        // One tick shows frame 0 of 75, counted 0 to 74.
        timer.tick();
        EXPECT_EQ(preview.frameText(), TTranslator::Get(844) + QStringLiteral(": 0/74"));
        // (52, 8) is the sample's first cell, (0, 0) the background.
        const QRgb t = preview.picture().pixel(53, 9), b = preview.picture().pixel(0, 0);
        EXPECT_EQ(qRed(t) >> (k.type == ltRGB4096 ? 4 : 5), k.text[0]);
        EXPECT_EQ(qGreen(t) >> (k.type == ltRGB4096 ? 4 : 5), k.text[1]);
        // Blue 128 is level 8 at 4096 colours; RG64 has no blue, so the background reads 0.
        EXPECT_EQ(qBlue(b) >> 4, k.back[2]);
        if (k.type == ltRG64) {
            EXPECT_EQ(qBlue(t), 0);
        }
        EXPECT_EQ(status.activities.value(0), TTranslator::Get(304));
        // Stopped and cleared so that the next depth starts with no preview running and no
        // recorded activity.
        preview.StopPlayedAnimation();
        status.activities.clear();
    }
}

TEST_F(ParamEditorTest, AStandingMinutePreviewsFifteenHundredFrames) {
    auto c = editor();
    // 60 seconds at 25 frames a second is 1500 frames, the most a record holds.
    c->eCzasChange(60);
    c->btnPodgladClick();
    EXPECT_EQ(preview.frameText(), TTranslator::Get(844) + QStringLiteral(": 0/0")); // before the first tick
    timer.tick();
    EXPECT_EQ(preview.frameText(), TTranslator::Get(844) + QStringLiteral(": 0/1499"));
    tTabPRG& r = paramSpot();
    questions.answerMessage(ask::Ok);
    c->btnZastosujClick();
    // 1500 / 25 + 1 = 61.
    EXPECT_TRUE(r.list.contains(QStringLiteral("TIME=61")));
    auto reopened = editor();
    reopened->openRow();
    // TIME=61 reads back as (61 - 1) * 25 frames, shown as 60 seconds.
    EXPECT_EQ(reopened->eCzas(), 60);
    EXPECT_FALSE(reopened->rbRuch());
}

TEST_F(ParamEditorTest, FramePreviewDrawsTheBorderAndMovesIt) {
    auto c = editor();
    c->frame().cbpShowRamkaClick(true); // yellow and blue 128, bands of 2
    c->frame().cbRuchDualChange(16 - 1);  // RamkaMove -1
    c->btnPodgladClick();
    timer.tick();
    // First frame from entry 0: (0, 0) (1, 0) yellow, (2, 0) blue.
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(255, 255, 15));
    EXPECT_EQ(preview.picture().pixel(2, 0), qRgb(15, 15, 143));
    timer.tick();
    // Second frame from entry 318 (318 mod 4 = 2): blue at (0, 0).
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(15, 15, 143));
}

TEST_F(ParamEditorTest, MotionRefusalsChangeNothing) {
    tTabPRG& r = paramSpot({QStringLiteral("NAME=Parametr"), QStringLiteral("TIME=2")});
    const tTabPRG before = r;
    auto c = editor();
    c->rbRuchClick();
    // Moving with both steps at zero is refused with message 305.
    c->eKXChange(0);
    c->eKYChange(0);
    questions.answerMessage(ask::Ok);
    c->btnZastosujClick();
    EXPECT_EQ(questions.asked().back().text, TTranslator::Get(305));
    c->eKXChange(1); // away from the display: it starts right of it
    questions.answerMessage(ask::Ok);
    c->btnZastosujClick();
    // A start right of the display with a rightward step never crosses it, like the "moving away"
    // path case. It is refused with 303.
    EXPECT_EQ(questions.asked().back().text, TTranslator::Get(303));
    questions.answerMessage(ask::Ok);
    c->btnPodgladClick();
    EXPECT_FALSE(preview.isRunning());
    // Neither refusal touches the row or marks the schedule as edited.
    EXPECT_EQ(r, before);
    EXPECT_FALSE(st.Edycja);
}

TEST_F(ParamEditorTest, ApplyRefusesRowsThatAreNoParameterSpot) {
    auto c = editor();
    questions.answerMessage(ask::Ok);
    c->btnZastosujClick();
    EXPECT_EQ(questions.asked().back().text, TTranslator::Get(406));

    // With a text row selected, applying is refused with 407 and the row is left as it was.
    TabPRG_AllClear(st, stText, QStringLiteral("Tekst"));
    st.Schedule.TabPRG_Select = 0;
    const tTabPRG before = st.Schedule.TabPRG[0];
    questions.answerMessage(ask::Ok);
    c->btnZastosujClick();
    EXPECT_EQ(questions.asked().back().text, TTranslator::Get(407));
    EXPECT_EQ(st.Schedule.TabPRG[0], before);
    EXPECT_FALSE(st.Edycja);
}

TEST_F(ParamEditorTest, ApplyReplacesTheWholeRow) {
    tTabPRG& r = paramSpot({QStringLiteral("NAME=Parametr"), QStringLiteral("TEMP=9"), QStringLiteral("SIZE=500"),
                            QStringLiteral("FRAMEGRAY=1 2 3"), QStringLiteral("LIGHT=40")});
    // Old frames on the row, to show that applying a parameter spot clears them.
    r.anim.bytes = QByteArray(100, '\1');
    r.size_anim = 100;
    auto c = editor();
    c->cbTypParametruChange(param::ptDate);
    c->btnSrodekClick();
    std::vector<QString> debug;
    // The debug hook is called once per written script line.
    st.Schedule.hooks.debugLine = [&](const QString& l) { debug.push_back(l); };
    int grid = 0;
    // resizeGrid is counted to show that the grid is rebuilt exactly once.
    st.Schedule.hooks.resizeGrid = [&] { ++grid; };
    questions.answerMessage(ask::Ok);
    c->btnZastosujClick();
    EXPECT_EQ(questions.asked().back().text,
              TTranslator::Get(306) + QStringLiteral(" Parametr ") + TTranslator::Get(307));
    EXPECT_EQ(r.list.value(1), QStringLiteral("DATE=4"));
    EXPECT_EQ(debug.size(), std::size_t(r.list.size()));
    EXPECT_TRUE(r.Param);
    EXPECT_EQ(r.SpotType, stParam);
    EXPECT_FALSE(r.PlayAnim);
    EXPECT_TRUE(r.anim.bytes.isEmpty());
    EXPECT_EQ(r.size_anim, 0);
    // The old script's SIZE, TEMP, FRAMEGRAY and LIGHT no longer show in the parsed fields; only
    // the new DATE is active.
    EXPECT_FALSE(r.pSize.active);
    EXPECT_FALSE(r.pTemp.active);
    EXPECT_FALSE(r.pFrameGray.active);
    EXPECT_FALSE(r.pLight.active);
    EXPECT_TRUE(r.pDate.active);
    EXPECT_EQ(r.view.value(0), QString::fromUtf8("Wyświetl datę"));
    EXPECT_EQ(st.Schedule.ListViewDG_Select, 0);
    EXPECT_EQ(grid, 1);
    EXPECT_TRUE(st.Edycja);
}

TEST_F(ParamEditorTest, ReopeningRestoresTheControls) {
    struct Case {
        const char* what;
        QStringList script;
        bool moving;
        int kind;
        QPoint steps;
    };
    // A stored text is reopened moving; with no MOVES line it takes the right-to-left default (-1,
    // 0).
    const Case cases[] = {
        {"date and time", {QStringLiteral("DATE=4"), QStringLiteral("TIME=4"), QStringLiteral("MOVES=0 0")}, false,
         param::ptDateTime, {0, 0}},
        {"moving name days", {QStringLiteral("NAMEDAY=3"), QStringLiteral("MOVES=1 -1")}, true, param::ptNameDay,
         {1, -1}},
        // A stored text keeps its own movement.
        {"stored text moving down", {QStringLiteral("TEXT=3"), QStringLiteral("MOVES=0 1")}, true, param::ptText,
         {0, 1}},
        {"stored text without movement", {QStringLiteral("TEXT=3")}, true, param::ptText, {-1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        paramSpot(QStringList{QStringLiteral("NAME=x")} + k.script);
        auto c = editor();
        c->openRow();
        EXPECT_EQ(c->cbTypParametru(), k.kind);
        EXPECT_EQ(c->rbRuch(), k.moving);
        EXPECT_EQ(QPoint(c->DefText.stepX, c->DefText.stepY), k.steps);
    }
    // The frame comes back on with its kind.
    paramSpot({QStringLiteral("NAME=x"), QStringLiteral("TIME=2"), QStringLiteral("FRAME=5 15 0 0 0 0 8"),
               QStringLiteral("FRAMEMOVE=-3")});
    auto c = editor();
    c->openRow();
    EXPECT_TRUE(c->frame().cbpShowRamka());
    EXPECT_TRUE(c->frame().gbRamkaDShown());
    // FRAME=5 15 0 0 0 0 8 reopens with width index 4, and the colour level 15 reads back as 240.
    EXPECT_EQ(c->frame().cbSzerokoscDual(), 4);
    // FRAMEMOVE=-3 maps to 16 - 3 = 13 in the movement box, just as -1 was set with 16 - 1.
    EXPECT_EQ(c->frame().cbRuch(), 13);
    EXPECT_EQ(c->DefText.RamkaColorA, makeColor(240, 0, 0));
}

TEST_F(ParamEditorTest, AStoredTextOfflineStillWritesItsNumber) {
    tTabPRG& r = paramSpot();
    auto c = editor();
    c->DefText.TextNr = 2;
    c->cbTypParametruChange(param::ptText);
    questions.answerMessage(ask::Ok);
    c->btnZastosujClick();
    // The script keeps TextNr itself, 2, while the caption showed 3. MOVES is the fifth line,
    // after NAME, TEXT, POSITION and COLOR.
    EXPECT_EQ(r.list.value(1), QStringLiteral("TEXT=2"));
    EXPECT_EQ(r.list.value(4), QStringLiteral("MOVES=-1 0"));
}

TEST_F(ParamEditorTest, MovingRightToLeftTakesTheWayAcross) {
    paramSpot();
    auto c = editor();
    c->cbTypParametruChange(param::ptTime); // "14:05:09": 8 cells, 32 wide
    c->btnWLewoClick();
    ASSERT_TRUE(c->CreatePath());
    // The path runs from x 129, one right of the display, to -32, the first x where the 32-wide
    // caption is fully off.
    EXPECT_EQ(c->Track().front(), QPoint(129, 8));
    EXPECT_EQ(c->Track().back(), QPoint(-32, 8));
    // The frame count is the width plus the display, 32 + 128 = 160, written as TIME=160 / 25 + 1
    // = 7.
    EXPECT_EQ(c->DefText.FPS, 32 + 128);
    questions.answerMessage(ask::Ok);
    c->btnZastosujClick();
    EXPECT_EQ(st.Schedule.TabPRG[0].list.value(1), QStringLiteral("TIME=%1").arg(160 / 25 + 1));
    // Back to standing, the time field counts again.
    c->rbCzasClick();
    // Standing again, the frame count comes from the time field at 25 frames a second.
    EXPECT_EQ(c->DefText.FPS, 25 * c->eCzas());
}

TEST(ParamRenderTest, TheFrameAndTheTextLandInEveryFrame) {
    TTranslator::InitializeLanguage(Polski);
    FakeTextRasteriser font(4, 6);
    param::tDefText d = param::defaultRecord(ltRGB4096);
    d.RamkaTyp = param::RamkaDual;
    d.FontColor = kWhite;
    param::RenderInput in;
    in.record = &d;
    in.caption = QStringLiteral("AB");
    in.font = &font;
    // Three track points give three frames; the last lies outside the 32 x 8 display.
    in.track = {QPoint(-2, 3), QPoint(30, 3), QPoint(100, 100)};
    in.ledX = 32;
    in.ledY = 8;
    in.type = ltRGB4096;
    RecordingStatus status;
    const auto out = param::CreateAnimParameter(in, &status);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->frameCount(), 3);
    using texttest::level;
    const QByteArray& b = out->bytes;
    // Frame 0: the text from x = -2 (cells at -2..1 and 2..5), the border from entry 0.
    EXPECT_EQ(level(b, 32, 8, 0, 0, 1, 3), 15);
    EXPECT_EQ(level(b, 32, 8, 0, 0, 6, 3), 0);
    EXPECT_EQ(level(b, 32, 8, 0, 2, 6, 3), 8);  // background blue 128
    EXPECT_EQ(level(b, 32, 8, 0, 0, 0, 0), 15); // yellow
    EXPECT_EQ(level(b, 32, 8, 0, 2, 2, 0), 8);  // blue 128
    // Frame 1 moved by 1: (0, 0) shows entry 1 (yellow), (1, 0) entry 2 (blue).
    EXPECT_EQ(level(b, 32, 8, 1, 2, 1, 0), 8);
    EXPECT_EQ(level(b, 32, 8, 1, 0, 30, 3), 15); // the text's first cell at 30..33 (31 is the border)
    // Frame 2: the text is outside, the inside is background.
    EXPECT_EQ(level(b, 32, 8, 2, 0, 10, 4), 0);
    // The render reports activity 304 and closes with "-".
    EXPECT_EQ(status.activities.value(0), TTranslator::Get(304));
    EXPECT_EQ(status.activities.value(1), QStringLiteral("-"));
}
