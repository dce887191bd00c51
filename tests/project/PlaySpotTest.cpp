/*
 * Drives harmPlayAnimViewClick, the handler that plays the selected schedule row. The setup is a 4
 * x 2 display with one row, a PreviewController on a manual timer, and scripted questions. play()
 * records events in order: a call of the download callback, then each message asked, then whether
 * the preview ended up running. It then stops the preview so no case carries playback into the
 * next. The cases cover selection, connection, parameter rows and frame data, and check that
 * frames are cut at the row's size.
 */
#include "project/core/PlaySpot.h"

#include "base/core/TextTable.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "tests/support/ScriptedQuestions.h"

#include <gtest/gtest.h>

namespace {

class PlaySpotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Polish texts, so frameText can be compared with "Klatka: 1/1".
        TTranslator::InitializeLanguage(Polski);
        st.LedX = 4;
        st.LedY = 2;
        st.Schedule.TabPRG_Count = 1;
        st.Schedule.TabPRG_Select = 0;
        row().PlayAnim = true;
        preview.SetNewSize();
        // Every message is answered Ok, so no question blocks a case.
        q.answerAllMessages(ask::Ok);
    }

    tTabPRG& row() { return st.Schedule.TabPRG[0]; }

    // Plays the selected spot; what happened, in order.
    std::vector<std::string> play() {
        std::vector<std::string> events;
        // q keeps every earlier question, so only those asked from here on belong to this play.
        const std::size_t before = q.asked().size();
        harmPlayAnimViewClick(st, preview, q, [&] {
            events.push_back("download");
            EXPECT_EQ(q.asked().size(), before); // offered before anything is said
        });
        for (std::size_t i = before; i < q.asked().size(); ++i)
            events.push_back(q.asked()[i].text == TTranslator::Get(671) ? "nothing to play" : "?");
        if (preview.isRunning()) events.push_back("plays");
        preview.StopPlayedAnimation();
        return events;
    }

    MainState st;
    ManualPreviewTimer timer;
    PreviewController preview{st, timer};
    ScriptedQuestions q;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(PlaySpotTest, WhatTheButtonDoes) {
    // A 4 x 2 frame is 4 * 2 * 3 = 24 bytes, so 48 bytes are two frames and 23 are not one.
    const QByteArray twoFrames(48, 1);
    struct Case {
        const char* what;
        int select;
        bool online, playAnim;
        QByteArray frames;
        Events events;
    } cases[] = {
        {"frames", 0, false, true, twoFrames, {"plays"}},
        {"no selection", -1, false, true, twoFrames, {}},
        {"a row past the spots", 3, true, true, {}, {}},
        {"no frames", 0, false, true, {}, {"nothing to play"}},
        {"less than a frame", 0, false, true, QByteArray(23, 1), {"nothing to play"}},
        {"connected, frames never fetched", 0, true, true, {}, {"download", "nothing to play"}},
        {"connected, a parameter spot", 0, true, false, {}, {"nothing to play"}},
        {"connected, frames at hand", 0, true, true, twoFrames, {"plays"}},
    };
    for (const auto& c : cases) {
        st.Schedule.TabPRG_Select = c.select;
        st.LEDOnline = c.online;
        row().PlayAnim = c.playAnim;
        // Resets the whole stream, so a size or type from the previous case cannot stay.
        row().anim = FrameStream{};
        row().anim.bytes = c.frames;
        EXPECT_EQ(play(), c.events) << c.what;
    }
}

// With a 6 x 3 row, the second tick shows frame 1. Its first red byte 9 gives 9 * 16 + 15 = 159,
// and the zero green and blue levels give 15.
TEST_F(PlaySpotTest, FramesAreCutWithTheSpotsSize) {
    // The script says 6 x 3; the stream does not carry a size. Frame 1 starts at byte 54.
    row().pLEDXY = {true, 6, 3};
    row().anim.bytes = QByteArray(2 * 54, 0);
    row().anim.bytes[54] = 9;
    harmPlayAnimViewClick(st, preview, q, {});
    timer.tick();
    timer.tick();
    EXPECT_EQ(preview.frameText(), QStringLiteral("Klatka: 1/1"));
    EXPECT_EQ(preview.picture().pixel(0, 0), qRgb(9 * 16 + 15, 15, 15));
    EXPECT_TRUE(q.asked().empty());
}
