// The picture spot editor headless: loading, scale, positions, preview and apply.
#include "RecordingStatus.h"
#include "tests/support/CancellingStatus.h"
#include "tests/support/ScriptedQuestions.h"
#include "tests/support/TempDir.h"
#include "tests/support/WmfWriter.h"

#include "base/core/TextTable.h"
#include "editors/core/ObrazekFrameController.h"
#include "editors/core/RenderLimits.h"
#include "editors/core/SpotThumbnail.h"
#include "media/core/PictureFile.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/PreviewTimer.h"
#include "project/core/Schedule.h"

#include <gtest/gtest.h>

namespace {

// Every pixel its own colour, so a frame tells where it was cut: red = x, green = y.
QImage coordinates(int w, int h) {
    // Red holds the source x and green the source y, so a cut frame can be traced back to the
    // place it was cut by reading those two levels.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x & 0xff, y & 0xff, 96));
    return img;
}

// Each test starts from a 16 x 8 display at 4096 colours, with an editor already reset by
// ObrazekFormCreate. Its questions are answered by a script, its status is recorded, and its
// preview runs on a timer the test advances by hand.
class ObrazekFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        st.LedX = 16;
        st.LedY = 8;
        st.LedType = ltRGB4096;
        // The ports are handed over in the order questions, preview, status, and all three are
        // fixture members.
        ObrazekFrameController::Ports p{&questions, &preview, &status};
        editor = std::make_unique<ObrazekFrameController>(st, p);
        editor->ObrazekFormCreate();
    }

    // Qt picks the file format from the name's suffix. A failed save is recorded, but the path is
    // still returned.
    QString save(const QImage& img, const QString& name) {
        const QString path = dir.file(name);
        EXPECT_TRUE(img.save(path));
        return path;
    }
    // Writes raw bytes, for files an image writer would not produce: damaged headers, plain text
    // under a picture suffix, and metafiles. The file is closed when f goes out of scope.
    QString write(const QByteArray& bytes, const QString& name) {
        QFile f(dir.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // A still spot: the window stays at the start for 26 frames.
    void still() {
        // Setting the end to the start, after the effects and timing are chosen, keeps the window
        // at one place for every frame.
        editor->cbINChange(ppLine);
        editor->cbTimAllChange(0);
        editor->cbOUTChange(ppEnd);
        editor->eEXChange(editor->startPosition().x());
        editor->eEYChange(editor->startPosition().y());
    }
    // Appends a named row. For a positive count it fills the row with that many frames, every byte
    // at level 5: 3 frames on a 16 x 8 display take 3 * 16 * 8 * 3 = 1152 bytes. A parameter row
    // is marked as such and not played; any other kind gets its info lines from CreateInfoAnm.
    int addSpot(int type, int frames) {
        EXPECT_TRUE(TabPRG_AddNew(st, type, QStringLiteral("Spot %1").arg(st.Schedule.TabPRG_Count + 1)));
        const int r = st.Schedule.TabPRG_Count - 1;
        tTabPRG& row = st.Schedule.TabPRG[std::size_t(r)];
        if (type == stParam) {
            row.Param = true;
            row.PlayAnim = false;
        } else {
            CreateInfoAnm(st, row.pname, r);
        }
        if (frames > 0) {
            row.anim = FrameStream{st.LedX, st.LedY, st.LedType,
                                   QByteArray(qsizetype(frames) * st.LedX * st.LedY * 3, '\x05')};
            // size_anim follows the byte count, as it does for a row the editor writes.
            row.size_anim = std::int32_t(row.anim.bytes.size());
        }
        return r;
    }
    // Planes lie one after another inside each frame, and rows one after another inside each
    // plane. With 384-byte frames and 128-byte planes, frame 25, plane 1, pixel (0, 7) is byte 25
    // * 384 + 128 + 7 * 16 = 9840.
    std::uint8_t level(const FrameStream& f, std::int64_t frame, int plane, int x, int y) const {
        return std::uint8_t(f.bytes[qsizetype(frame * f.frameSize() + plane * f.planeSize() + y * f.width + x)]);
    }

    TempDir dir;
    MainState st;
    ScriptedQuestions questions;
    RecordingStatus status;
    ManualPreviewTimer timer;
    // Declared after st and timer, because members are built in declaration order and the braces
    // hand the preview both.
    PreviewController preview{st, timer};
    // Declared last, so it is destroyed before the fixture members it was given.
    std::unique_ptr<ObrazekFrameController> editor;
};

} // namespace

// The palette is twice the display, 32 x 16, and both positions centre the 16 x 8 window on it:
// ((32 - 16) / 2, (16 - 8) / 2) = (8, 4).
TEST_F(ObrazekFrameTest, TheResetShowsThePaletteWithTheWindowInItsMiddle) {
    EXPECT_EQ(editor->BMP().size(), QSize(32, 16));
    EXPECT_EQ(editor->BMP_go().size(), QSize(32, 16));
    EXPECT_EQ(editor->Zoom(), 100);
    EXPECT_EQ(editor->startPosition(), QPoint(8, 4));
    EXPECT_EQ(editor->endPosition(), QPoint(8, 4));
    // The end fields changed last: the end is the one being edited.
    EXPECT_FALSE(editor->startChecked());
    EXPECT_TRUE(editor->ShaderEVisible());
    EXPECT_EQ(editor->cbIN(), ppLine);
    EXPECT_EQ(editor->cbOUT(), ppLineBack);
    EXPECT_EQ(editor->openingItems().size(), 8);
    EXPECT_EQ(editor->closingItems().size(), 9);
    EXPECT_EQ(editor->closingItems().back(), QStringLiteral("Koniec"));
    EXPECT_EQ(editor->pauseItems().size(), 11);
    EXPECT_EQ(editor->pauseItems().at(10), QStringLiteral("10 sekund"));
    EXPECT_EQ(editor->lObrazekZoom(), QStringLiteral("Skala: 100 %"));
    EXPECT_EQ(editor->lObrazekSzer(), QStringLiteral("Szerokość: 32 pix"));
    EXPECT_EQ(editor->lObrazekWys(), QStringLiteral("Wysokość: 16 pix"));
}

TEST_F(ObrazekFrameTest, ScalingRoundsHalvesToEvenAndNeverReachesNothing) {
    struct Case {
        QSize picture;
        int zoom;
        QSize scaled;
    };
    // Scaled sizes round halves to even and never drop below one pixel. 10 x 30 at 25 % is 2.5 x
    // 7.5, giving 2 x 8. 30 x 70 at 5 % is 1.5 x 3.5, giving 2 x 4. 10 x 10 at 5 % is 0.5, which
    // would round to 0 and is kept at 1.
    const Case cases[] = {
        {{640, 480}, 50, {320, 240}}, {{640, 480}, 5, {32, 24}}, {{10, 30}, 25, {2, 8}},
        {{30, 70}, 5, {2, 4}},        {{10, 10}, 5, {1, 1}},     {{1, 1}, 5, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 at %3").arg(c.picture.width()).arg(c.picture.height()).arg(c.zoom).toStdString());
        // Each case saves over the same p.bmp and loads it again before scaling.
        ASSERT_TRUE(editor->loadPicture(save(coordinates(c.picture.width(), c.picture.height()), QStringLiteral("p.bmp"))));
        editor->sbZoomScroll(c.zoom);
        EXPECT_EQ(editor->Zoom(), c.zoom);
        EXPECT_EQ(editor->BMP_go().size(), c.scaled);
        // BMP keeps the file's size; only BMP_go is scaled.
        EXPECT_EQ(editor->BMP().size(), c.picture);
    }
    // Zooms outside the range are clamped to kMinZoom and kMaxZoom rather than refused.
    editor->sbZoomScroll(1);
    EXPECT_EQ(editor->Zoom(), kMinZoom);
    editor->sbZoomScroll(400);
    EXPECT_EQ(editor->Zoom(), kMaxZoom);
}

TEST_F(ObrazekFrameTest, TypedLoadedAndDraggedPositionsAllShowWhatTheSpotShows) {
    ASSERT_TRUE(editor->loadPicture(save(coordinates(100, 60), QStringLiteral("grid.bmp"))));
    // Loaded: the window over the picture's middle.
    EXPECT_EQ(editor->startPosition(), QPoint(50 - 8, 30 - 4));
    EXPECT_EQ(editor->Zoom(), 100);
    // Loading remembers the file in the shared state, and the open dialog later starts from it.
    EXPECT_EQ(st.ObrazLoadFile, dir.file(QStringLiteral("grid.bmp")));

    // Typed: the frame is drawn one pixel round the window at that position, the picture
    // placed so the panel's window lies over it, and the spot's frames are cut there.
    editor->eSXChange(5);
    editor->eSYChange(7);
    still();
    editor->rbObrazekStartClick();
    EXPECT_EQ(editor->shownPosition(), QPoint(5, 7));
    // The frame rectangle is the 16 x 8 window at (5, 7) grown by one pixel on every side: corner
    // (4, 6), size 18 x 10.
    EXPECT_EQ(editor->mRect(), QRect(4, 6, 18, 10));
    const QSize panel(300, 200);
    // For this 300 x 200 panel, the picture's place in the panel plus the window's place on the
    // picture gives the window's place in the panel.
    EXPECT_EQ(editor->pictureInPanel(panel) + editor->shownPosition(),
              ObrazekFrameController::windowInPanel(panel, 16, 8));
    auto f = editor->CreateAnimObrazekToStream();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->frameCount(), 26);
    // Column 0 of a window at x 5 reads red 5, and column 15 reads red 20. Four bits per channel
    // turn these into levels 0 and 1. Green in row 7 of the last frame is 7 + 7 = 14, which is
    // level 0.
    EXPECT_EQ(level(*f, 0, 0, 0, 0), 5 >> 4);
    EXPECT_EQ(level(*f, 0, 0, 15, 0), (5 + 15) >> 4);
    EXPECT_EQ(level(*f, 25, 1, 0, 7), (7 + 7) >> 4);

    // Dragged: the picture follows the mouse, 3 right and 2 down, so the window stands 3 left
    // and 2 higher on it.
    editor->ObrazekImageMouseDown(Qt::LeftButton, QPoint(40, 40));
    EXPECT_TRUE(editor->ObrazekImageMouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(43, 42)));
    EXPECT_EQ(editor->startPosition(), QPoint(2, 5));
    // Another button, a modifier: nothing moves.
    EXPECT_FALSE(editor->ObrazekImageMouseMove(Qt::LeftButton | Qt::RightButton, Qt::NoModifier, QPoint(50, 50)));
    EXPECT_FALSE(editor->ObrazekImageMouseMove(Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 50)));
    EXPECT_TRUE(editor->ObrazekImageMouseUp(Qt::LeftButton, Qt::NoButton, Qt::NoModifier, QPoint(41, 40)));
    EXPECT_EQ(editor->startPosition(), QPoint(1, 5));
    // Once the button is released, moves no longer drag.
    EXPECT_FALSE(editor->ObrazekImageMouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(0, 0)));

    // The end position is dragged only while it is the one being edited.
    editor->rbObrazekEndClick();
    editor->ObrazekImageMouseDown(Qt::LeftButton, QPoint(10, 10));
    editor->ObrazekImageMouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
    EXPECT_EQ(editor->endPosition(), QPoint(15, 7));
    EXPECT_EQ(editor->startPosition(), QPoint(1, 5));
}

TEST_F(ObrazekFrameTest, PositionsStopWhereTheWindowOnlyTouchesThePicture) {
    ASSERT_TRUE(editor->loadPicture(save(coordinates(40, 20), QStringLiteral("small.bmp"))));
    // The window may stand off the picture until only its edge meets the picture's edge. x runs
    // from -16 (the window's right edge at 0) to 40 (its left edge at the picture's right), and y
    // from -8 to 20.
    EXPECT_EQ(editor->positionRange(), QRect(QPoint(-16, -8), QPoint(40, 20)));
    // Typed values out of range are clamped, not refused: 500 becomes 40 and -500 becomes -8.
    editor->eSXChange(500);
    editor->eSYChange(-500);
    EXPECT_EQ(editor->startPosition(), QPoint(40, -8));
    editor->rbObrazekStartClick();
    editor->ObrazekImageMouseDown(Qt::LeftButton, QPoint(0, 0));
    // Moving the mouse 1000 up and left pushes the window 1000 down and right, and it is clamped
    // at the far corner (40, 20).
    editor->ObrazekImageMouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(-1000, -1000));
    EXPECT_EQ(editor->startPosition(), QPoint(40, 20));

    // At another scale the window stays over the same part of the picture: its middle
    // (48, 24) becomes (24, 12).
    editor->sbZoomScroll(50);
    // Half the middle, minus half the window: (24 - 8, 12 - 4) = (16, 8).
    EXPECT_EQ(editor->startPosition(), QPoint(16, 8));
}

TEST_F(ObrazekFrameTest, TheWindowKeepsItsPlaceOnThePictureAcrossScales) {
    ASSERT_TRUE(editor->loadPicture(save(coordinates(400, 200), QStringLiteral("big.bmp"))));
    editor->eSXChange(92);  // middle at x 100
    editor->eSYChange(46);  // middle at y 50
    editor->eEXChange(292); // middle at x 300
    editor->eEYChange(46);
    // A quarter: middles at (25, 12.5), the half rounding to even.
    editor->sbZoomScroll(25);
    EXPECT_EQ(editor->startPosition(), QPoint(25 - 8, 12 - 4));
    EXPECT_EQ(editor->endPosition(), QPoint(75 - 8, 12 - 4));
    editor->sbZoomScroll(100);
    // Back at full scale the start's middle is (25, 12) * 4 = (100, 48), so the start returns as
    // (92, 44). The rounded half costs two rows.
    EXPECT_EQ(editor->startPosition(), QPoint(92, 44));
}

TEST_F(ObrazekFrameTest, APictureThatCannotBeReadIsReportedAndChangesNothing) {
    ASSERT_TRUE(editor->loadPicture(save(coordinates(80, 40), QStringLiteral("good.bmp"))));
    editor->sbZoomScroll(50);
    editor->eSXChange(3);
    editor->eEXChange(9);
    // The state before the failures, compared after each one: the scaled picture, the zoom, both x
    // positions and the remembered file.
    const QImage before = editor->BMP_go();
    const QString remembered = st.ObrazLoadFile;
    // Every message is answered OK, so a failure report does not stall the load.
    questions.answerAllMessages(ask::Ok);

    struct Case {
        QString file;
        QString reason;
    };
    const Case cases[] = {
        {write(QByteArray("BM") + QByteArray(40, '\x11'), QStringLiteral("broken.bmp")), TTranslator::Get(1323)},
        {write(QByteArray("just text"), QStringLiteral("notes.jpg")), TTranslator::Get(1325)},
        {save(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("pic.png")), TTranslator::Get(1325)},
        {dir.file(QStringLiteral("missing.gif")), TTranslator::Get(1322).section(QLatin1Char(':'), 0, 0)},
    };
    for (const Case& c : cases) {
        // Cleared each round, so asked() holds only this file's report.
        questions.clear();
        EXPECT_FALSE(editor->loadPicture(c.file));
        ASSERT_EQ(questions.asked().size(), 1u);
        const QString text = questions.asked()[0].text;
        // Each report opens with message 1321 filled with the bare file name, without its folder.
        EXPECT_TRUE(text.startsWith(TTranslator::Get(1321).arg(QFileInfo(c.file).fileName()))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_EQ(editor->BMP_go(), before);
        EXPECT_EQ(editor->Zoom(), 50);
        EXPECT_EQ(editor->startPosition().x(), 3);
        EXPECT_EQ(editor->endPosition().x(), 9);
        EXPECT_EQ(st.ObrazLoadFile, remembered);
    }
}

TEST_F(ObrazekFrameTest, TheOpenDialogStartsAtTheLastPictureAndTakesMetafiles) {
    // A 48 x 24 metafile painted red, so a loaded copy can be checked by its size and a middle
    // pixel.
    WmfWriter w(48, 24);
    w.fillRect(QRect(0, 0, 48, 24), QColor(255, 0, 0));
    const QString wmf = write(w.bytes(), QStringLiteral("logo.wmf"));
    // The remembered file is never written. The dialog still opens with it selected, in its
    // folder.
    st.ObrazLoadFile = dir.file(QStringLiteral("Cake.jpg"));
    editor->ObrazekDemoCreate();
    questions.answerFile(wmf);
    editor->btnWczytajObrazekClick();
    ASSERT_EQ(questions.asked().size(), 1u);
    const ask::FileDialog& d = questions.asked()[0].file;
    EXPECT_EQ(d.kind, ask::FileDialog::Open);
    EXPECT_EQ(d.fileName, dir.file(QStringLiteral("Cake.jpg")));
    EXPECT_EQ(d.directory, dir.path());
    // The filter names *.wmf, so metafiles can be chosen.
    EXPECT_TRUE(d.filter.contains(QStringLiteral("*.wmf")));
    EXPECT_EQ(editor->BMP().size(), QSize(48, 24));
    EXPECT_EQ(editor->BMP().pixel(24, 12), qRgb(255, 0, 0));
    // A successful load replaces the remembered file.
    EXPECT_EQ(st.ObrazLoadFile, wmf);

    // Cancelled: nothing changes.
    questions.answerFile(std::nullopt);
    editor->btnWczytajObrazekClick();
    EXPECT_EQ(editor->BMP().size(), QSize(48, 24));
}

TEST_F(ObrazekFrameTest, AnR8DisplayGetsTheRedChannelOnly) {
    // The type is changed after the editor was reset, and the stream it builds still takes it.
    st.LedType = ltR8;
    ASSERT_TRUE(editor->loadPicture(save(coordinates(64, 32), QStringLiteral("c.bmp"))));
    still();
    // Cleared so that front() is the activity this render reports and back() its closing "-".
    status.activities.clear();
    const auto f = editor->CreateAnimObrazekToStream();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->type, ltR8);
    const QPoint p = editor->startPosition();
    // Shifting an 8-bit red channel right by 5 keeps three bits; column 3 of the window reads red
    // p.x() + 3.
    EXPECT_EQ(level(*f, 0, 0, 3, 0), (p.x() + 3) >> 5);
    // The green and blue planes are still present in the stream but stay zero.
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(level(*f, 0, 1, x, 2), 0);
        EXPECT_EQ(level(*f, 0, 2, x, 2), 0);
    }
    EXPECT_EQ(status.activities.front(), TTranslator::Get(408));
    EXPECT_EQ(status.activities.back(), QStringLiteral("-"));
}

TEST_F(ObrazekFrameTest, PlayingHandsTheFramesToThePreview) {
    still();
    editor->btnPodgladClick();
    EXPECT_TRUE(preview.isRunning());
    EXPECT_FALSE(preview.StopPressed());
    // Advancing the manual timer lets the preview show frames. The counter ends with /25, the last
    // index of 26 frames counted from 0.
    timer.advance(40);
    EXPECT_TRUE(preview.frameText().endsWith(QStringLiteral("/25"))) << preview.frameText().toStdString();
}

TEST_F(ObrazekFrameTest, ApplyingWritesAPictureSpotAndAsksBeforeReplacingAnotherKind) {
    // Answering every message OK keeps the refusals from waiting.
    questions.answerAllMessages(ask::Ok);
    // No row.
    editor->btnZastosujClick();
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(406));

    struct Case {
        const char* what;
        int type;
        int frames;
        bool asks;
        int answer;
        bool written;
    };
    const Case cases[] = {
        {"parameter spot", stParam, 0, false, 0, false},
        {"empty text spot", stText, 0, false, 0, true},
        {"picture spot", stObrazek, 3, false, 0, true},
        {"text spot with frames, kept", stText, 3, true, ask::No, false},
        {"text spot with frames, replaced", stText, 3, true, ask::Yes, true},
        {"animation spot, replaced", stAnim, 2, true, ask::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int r = addSpot(c.type, c.frames);
        st.Schedule.TabPRG_Select = r;
        // Cleared each round, so Edycja shows only whether this apply wrote.
        st.Edycja = false;
        questions.clear();
        if (c.asks) questions.answerMessage(c.answer);
        // A copy of the whole row, so a row that is kept can be compared with operator==.
        const tTabPRG before = st.Schedule.TabPRG[std::size_t(r)];
        editor->btnZastosujClick();
        const tTabPRG& row = st.Schedule.TabPRG[std::size_t(r)];
        if (c.type == stParam) {
            ASSERT_EQ(questions.asked().size(), 1u);
            EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(407));
        } else if (c.asks) {
            ASSERT_GE(questions.asked().size(), 1u);
            EXPECT_EQ(questions.asked()[0].text, TTranslator::Get(1326));
            EXPECT_EQ(questions.asked()[0].caption, TTranslator::Get(132));
        } else {
            EXPECT_TRUE(questions.asked().empty());
        }
        if (!c.written) {
            EXPECT_TRUE(row == before);
            EXPECT_FALSE(st.Edycja);
            continue;
        }
        EXPECT_TRUE(st.Edycja);
        EXPECT_EQ(row.SpotType, stObrazek);
        EXPECT_TRUE(row.PlayAnim);
        EXPECT_EQ(row.anim.frameCount(), 26);
        // 26 frames of 16 * 8 pixels in three planes: 26 * 384 = 9984 bytes, the number also
        // written as SIZE=9984.
        EXPECT_EQ(row.size_anim, 26 * 16 * 8 * 3);
        EXPECT_EQ(row.list, (QStringList{QStringLiteral("PLAY"), QStringLiteral("NAME=") + row.pname,
                                         QStringLiteral("SIZE=9984"), QStringLiteral("LEDX=16"),
                                         QStringLiteral("LEDY=8")}));
        EXPECT_EQ(row.pSize, (tSIZES{true, 9984}));
        EXPECT_EQ(row.pLEDXY, (tLEDXY{true, 16, 8}));
        // The thumbnail shows the new frames, not the placeholder.
        EXPECT_NE(editor->imageSpot().pixel(0, 0), qRgb(0, 255, 0));
    }
}

// On a 256 x 128 display one frame is 256 * 128 * 3 = 98304 bytes, and maxRects counts how many
// such frames fit in kMaxSpotBytes.
TEST_F(ObrazekFrameTest, AnAnimationAboveTheLimitsIsRefusedAndTheRowKeepsItsFrames) {
    st.LedX = 256;
    st.LedY = 128;
    // ObrazekDemoCreate runs again after the display size changes and before maxRects is read.
    editor->ObrazekDemoCreate();
    const std::int64_t budget = editor->maxRects();
    EXPECT_EQ(budget, kMaxSpotBytes / (256 * 128 * 3));
    // The window's way from x -256 to x budget + 600 spans more columns than the budget has
    // frames. The effect-time label then shows a ">".
    ASSERT_TRUE(editor->loadPicture(save(coordinates(int(budget) + 600, 130), QStringLiteral("wide.bmp"))));
    editor->eSXChange(-256);
    editor->eEXChange(int(budget) + 600);
    editor->cbINChange(ppLine);
    editor->cbOUTChange(ppEnd);
    EXPECT_TRUE(editor->lCzasEfektu().contains(QStringLiteral(">")));

    const int r = addSpot(stObrazek, 2);
    st.Schedule.TabPRG_Select = r;
    const tTabPRG before = st.Schedule.TabPRG[std::size_t(r)];
    questions.answerAllMessages(ask::Ok);
    editor->btnZastosujClick();
    ASSERT_EQ(questions.asked().size(), 1u);
    // The expected text is built from the schedule's budget, checked for one frame of 256 x 128 in
    // three planes.
    EXPECT_EQ(questions.asked()[0].text,
              budgetRefusalText(checkBudget(st.Schedule, BudgetRequest{256 * 128 * 3, 0}), 0, 256, 128,
                                TTranslator::Get(1399)));
    EXPECT_TRUE(st.Schedule.TabPRG[std::size_t(r)] == before);
    EXPECT_FALSE(st.Edycja);

    questions.clear();
    // Previewing is refused too: one message and no playback.
    editor->btnPodgladClick();
    EXPECT_EQ(questions.asked().size(), 1u);
    EXPECT_FALSE(preview.isRunning());
}

TEST_F(ObrazekFrameTest, ThumbnailsShowTheSelectedRowOrAPlaceholder) {
    // With no row selected, the thumbnail is the display-sized placeholder, green at its corner;
    // the error placeholder is magenta there.
    editor->ShowImageSpot();
    EXPECT_EQ(editor->imageSpot().size(), QSize(16, 8));
    EXPECT_EQ(editor->imageSpot().pixel(15, 7), qRgb(0, 255, 0));
    editor->ShowImageSpotError();
    EXPECT_EQ(editor->imageSpot().pixel(15, 7), qRgb(255, 0, 255));

    const int r = addSpot(stAnim, 4);
    st.Schedule.TabPRG_Select = r;
    editor->ShowImageSpot();
    // Level 5 of every plane, as the thumbnails show it.
    EXPECT_EQ(editor->imageSpot().pixel(15, 7), qRgb(95, 95, 95));
}

TEST_F(ObrazekFrameTest, AShownPlaceholderTakesTheNewLanguage) {
    // Large enough for the placeholder's words to show.
    st.LedX = 128;
    st.LedY = 32;
    // Calling languageChanged before any thumbnail has been shown draws nothing.
    editor->languageChanged();
    EXPECT_TRUE(editor->imageSpot().isNull()); // nothing shown before the page opens

    for (const bool error : {false, true}) {
        SCOPED_TRACE(error ? "error placeholder" : "empty-spot placeholder");
        TTranslator::InitializeLanguage(Polski);
        error ? editor->ShowImageSpotError() : editor->ShowImageSpot();
        const QImage polish = editor->imageSpot();
        // The table of another language: only the placeholders' words matter here.
        ASSERT_EQ(TTranslator::overlay(
                      QStringLiteral("%1\tWrong spot\n%2\tEmpty spot\n").arg(AF(1)).arg(AF(2)).toUtf8()),
                  2);
        // languageChanged redraws the placeholder shown last. The result matches a fresh build
        // under the new table and differs from the Polish one.
        editor->languageChanged();
        EXPECT_EQ(editor->imageSpot(),
                  error ? spotThumbnailError(st) : spotThumbnail(st, st.Schedule.TabPRG_Select));
        EXPECT_NE(editor->imageSpot(), polish);
    }
    // Polish is restored so that later tests read their usual table.
    TTranslator::InitializeLanguage(Polski);
}

TEST_F(ObrazekFrameTest, TheHiddenTestButtonShowsAPictureInThePreview) {
    // The hidden button puts a picture into the preview without any spot, so (0, 0) is no longer
    // black.
    editor->Button1Click();
    EXPECT_NE(preview.picture().pixel(0, 0), qRgb(0, 0, 0));
}

TEST(ObrazekFrameLoad, AMetafileLoadsBehindTheProgressWindowAndACancelChangesNothing) {
    TTranslator::InitializeLanguage(Polski);
    MainState st;
    st.LedX = 16;
    st.LedY = 8;
    ScriptedQuestions questions;
    ManualPreviewTimer timer;
    PreviewController preview(st, timer);
    TempDir dir;
    // Drawing a metafile of many wide-pen ellipses lets the window through after each record.
    WmfWriter w(600, 400);
    w.ellipse(QRect(10, 10, 580, 380), QColor(), 515, Qt::red);
    // Forty copies of the record make the drawing long enough to let the window through many
    // times.
    w.repeat(40);
    QFile f(dir.file(QStringLiteral("slow.wmf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(w.bytes());
    f.close();

    // With this status the load goes through six let-throughs and opens no span before it gives
    // up.
    CancellingStatus stop(5);
    ObrazekFrameController editor(st, {&questions, &preview, &stop});
    editor.ObrazekFormCreate();
    const QImage before = editor.BMP_go();
    EXPECT_FALSE(editor.loadPicture(f.fileName()));
    EXPECT_EQ(stop.pumped, 6);
    EXPECT_EQ(stop.spans, 0);
    EXPECT_TRUE(questions.asked().empty()); // a stop is not an error
    EXPECT_EQ(editor.BMP_go(), before);
    // After the stop, busy() is false again, so the editor accepts new work.
    EXPECT_FALSE(editor.busy());

    CancellingStatus go;
    // A second editor on the same state, with a status built without a count, loads the same file.
    // It lets the window through more times than there are copied records.
    ObrazekFrameController other(st, {&questions, &preview, &go});
    other.ObrazekFormCreate();
    EXPECT_TRUE(other.loadPicture(f.fileName()));
    EXPECT_EQ(other.BMP().size(), QSize(600, 400));
    EXPECT_GT(go.pumped, 40);
    EXPECT_EQ(go.spans, 0);
}

TEST(ObrazekFrameLoad, AMetafileRefusedForItsWorkSaysWhy) {
    TTranslator::InitializeLanguage(Polski);
    MainState st;
    st.LedX = 16;
    st.LedY = 8;
    ScriptedQuestions questions;
    ManualPreviewTimer timer;
    PreviewController preview(st, timer);
    TempDir dir;
    // More text than a picture of an LED sign holds.
    WmfWriter w(100, 100);
    // Each text record holds maxMetafileText / 2 + 1 characters and is written twice, so the total
    // passes the limit: with a limit of 1001 that is 2 * 501 = 1002.
    w.text(QPoint(0, 0), QByteArray(int(PictureLimits().maxMetafileText / 2 + 1), 'x'), 10, Qt::black);
    w.repeat(2);
    QFile f(dir.file(QStringLiteral("long.wmf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(w.bytes());
    f.close();
    ObrazekFrameController editor(st, {&questions, &preview, nullptr});
    editor.ObrazekFormCreate();
    questions.answerAllMessages(ask::Ok);
    EXPECT_FALSE(editor.loadPicture(f.fileName()));
    ASSERT_EQ(questions.asked().size(), 1u);
    // The report names both limits, records and text, filled into message 1471.
    EXPECT_TRUE(questions.asked()[0].text.contains(
        TTranslator::Get(1471).arg(PictureLimits().maxMetafileRecords).arg(PictureLimits().maxMetafileText)));
}
