// The text editor within the project's memory budget: a rendering over the budget is refused
// before anything is allocated, a failed allocation and a cancel leave the project as it was.
#include "FakeTextRasteriser.h"
#include "TextTestSupport.h"
#include "tests/support/CancellingStatus.h"
#include "tests/support/ScriptedQuestions.h"

#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "editors/core/TextEffectCatalogue.h"
#include "editors/core/TextFrameController.h"
#include "frames/core/FrameBuffer.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/PreviewTimer.h"
#include "project/core/ProjectBudget.h"
#include "project/core/Schedule.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace {

// The requested font is ignored: every rasteriser drawn from here is a fake with 4 x 6 cells, so
// text sizes in these tests follow from the character count alone.
std::shared_ptr<const TextRasteriser> fakeFont(const TextFont&) {
    return std::make_shared<FakeTextRasteriser>(4, 6);
}

// Bytes of one frame on the 32 x 16 display at three bytes per pixel: 32 * 16 * 3 = 1536. Budgets
// and allocation limits below are counted in these frames.
constexpr std::int64_t kFrame = 32 * 16 * 3;

// Builds a 32 x 16 project with two text spots of 10 and 30 frames and opens the editor on the
// first as its target. It sets 2 s of show-now text and snapshots the table, so each test starts
// one apply away from a known state.
class RenderBudget : public ::testing::Test {
protected:
    void SetUp() override {
        // The refusal texts are compared word for word, so they need the Polish wording.
        TTranslator::InitializeLanguage(Polski);
        st.LedX = 32;
        st.LedY = 16;
        // Every message is answered Ok so none blocks the apply; each is still recorded in asked()
        // for the checks.
        questions.answerAllMessages(ask::Ok);
        TextFrameController::Ports p;
        p.questions = &questions;
        p.preview = &preview;
        p.status = &status;
        p.makeRasteriser = fakeFont;
        editor = std::make_unique<TextFrameController>(st, p);
        editor->TextFrameCreate();
        editor->languageChanged();
        editor->ImageTextPanelResize(400, 200);
        // A target of 10 frames and another spot of 30.
        for (const int frames : {10, 30}) {
            ASSERT_TRUE(TabPRG_AddNew(st, stText, QStringLiteral("s%1").arg(frames)));
            // The row just added is always the last one, at TabPRG_Count - 1.
            tTabPRG& r = st.Schedule.TabPRG[std::size_t(st.Schedule.TabPRG_Count - 1)];
            r.anim = FrameStream{st.LedX, st.LedY, st.LedType, numberedFrames(frames, st.LedX, st.LedY)};
            r.size_anim = std::int32_t(r.anim.bytes.size());
        }
        CreateTreeViewList(st);
        // Selecting row 0 before openPage makes the 10-frame spot the rendering's target.
        st.Schedule.TabPRG_Select = 0;
        editor->openPage();
        editor->cbINChange(oeShowNow); // 2 s of text: 50 frames
        editor->cbTimAllChange(2);
        // The snapshot is taken after all set-up, so a refused or failed apply must leave exactly
        // this table.
        before = st.Schedule.TabPRG;
    }
    // Test overrides live outside the fixture, so they are reset here: the budget override goes
    // back to 0 and the allocation limit to -1, which the cases below use for no limit.
    void TearDown() override {
        setProjectBudgetForTest(0);
        setFrameAllocationLimitForTest(-1);
    }
    // An apply that must fail: the table equals the snapshot, st.Edycja stays false, and
    // lastRender is not ok and holds no stream bytes.
    void applyAndExpectNoChange() {
        editor->btnSaveToStreamTextClick();
        EXPECT_TRUE(st.Schedule.TabPRG == before);
        EXPECT_FALSE(st.Edycja);
        EXPECT_FALSE(editor->lastRender().ok);
        EXPECT_TRUE(editor->lastRender().stream.bytes.isEmpty());
    }

    MainState st;
    ScriptedQuestions questions;
    CancellingStatus status;
    ManualPreviewTimer timer;
    PreviewController preview{st, timer};
    std::unique_ptr<TextFrameController> editor;
    std::array<tTabPRG, kTableRows> before;
};

// The budget is half the machine's memory, capped at the file limit: 2 GiB gives 1 GiB, 16 GiB
// would give 8 GiB and is capped, and 0 gives the cap.
TEST_F(RenderBudget, TheRuleIsTheFileLimitOrHalfTheMachine) {
    const std::int64_t fileLimit = 0x7FFFFFFF - kProjectFrontReserve;
    EXPECT_EQ(projectBudgetFor(std::int64_t(2) << 30), std::int64_t(1) << 30);
    EXPECT_EQ(projectBudgetFor(std::int64_t(16) << 30), fileLimit);
    EXPECT_EQ(projectBudgetFor(0), fileLimit);
    EXPECT_GT(projectBudget(), 0);
    EXPECT_LE(projectBudget(), fileLimit);
}

// 1 GiB / (1024 * 512 * 3 = 1572864) = 682.67, so 682 frames, which is 27.28 s at 25 frames a
// second and shows as 27 s. The 700 asked for are 28 s.
TEST_F(RenderBudget, RefusalNamesTheRealLimitInSeconds) {
    // At 1024 x 512 a stream of 1 GiB holds 682 frames: 27 s.
    const BudgetVerdict v = checkBudget(0, BudgetRequest{1024 * 512 * 3, 700});
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.maxFrames, 682);
    const QString text = budgetRefusalText(v, 700, 1024, 512, QString());
    EXPECT_TRUE(text.contains(QString::fromUtf8("za długi: 28 s")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("1024 x 512 zmieści się teraz najwyżej 27 s")));
    // What is held beside the project counts too.
    EXPECT_EQ(checkBudget(0, BudgetRequest{1024 * 512 * 3, 1, std::int64_t(1) << 30}).maxFrames,
              std::min<std::int64_t>(682, (projectBudget() - (std::int64_t(1) << 30)) / (1024 * 512 * 3)));
    // 10 frames are 0.4 s, shown with a decimal comma; 250 frames are exactly 10 s, shown without
    // decimals.
    EXPECT_EQ(secondsText(10), QStringLiteral("0,4"));
    EXPECT_EQ(secondsText(250), QStringLiteral("10"));
}

// Used bytes are the two spots' 10 + 30 frames plus their lines. The budget leaves room for 20
// frames, which is 0.8 s, against the 50 asked. An allocation limit of 0 makes any frame block
// fail, so the refusal can only come from the budget check that runs first.
TEST_F(RenderBudget, OverTheBudgetIsRefusedBeforeAnythingIsAllocated) {
    // 40 frames and the spot's lines.
    const std::int64_t used = projectStreamBytes(st.Schedule);
    ASSERT_GE(used, 40 * kFrame);
    ASSERT_LT(used, 41 * kFrame);
    // Room for 20 more frames; 50 are asked for. No frame block may be allocated at all.
    setProjectBudgetForTest(used + 20 * kFrame);
    setFrameAllocationLimitForTest(0);
    applyAndExpectNoChange();
    ASSERT_EQ(questions.asked().size(), 1u);
    const QString text = questions.asked()[0].text;
    EXPECT_TRUE(
        text.startsWith(QString::fromUtf8("Spot byłby za długi: 2 s. Przy wyświetlaczu 32 x 16 zmieści się "
                                          "teraz najwyżej 0,8 s")))
        << text.toStdString();
    // This case ends on advice text 1391; the next test expects 1392 instead.
    EXPECT_TRUE(text.endsWith(TTranslator::Get(1391)));
    // Enough room: the same apply goes through.
    setProjectBudgetForTest(used + 50 * kFrame);
    setFrameAllocationLimitForTest(-1);
    editor->btnSaveToStreamTextClick();
    EXPECT_EQ(frameCount(st.Schedule.TabPRG[0].anim.bytes, 32, 16), 50);
}

// With a budget of 48 frames against about 40 used, only advice 1392 is given and never 1391.
TEST_F(RenderBudget, OverATargetLongerThanTheRoomOnlyATargetChangeIsAdvised) {
    // The 10-frame target alone does not fit beside the rest: no text length would help.
    setProjectBudgetForTest(40 * kFrame + 8 * kFrame);
    applyAndExpectNoChange();
    ASSERT_EQ(questions.asked().size(), 1u);
    EXPECT_TRUE(questions.asked()[0].text.endsWith(TTranslator::Get(1392)));
    EXPECT_FALSE(questions.asked()[0].text.contains(TTranslator::Get(1391)));
}

TEST_F(RenderBudget, FailedAllocationCancelAndRefusalLeaveTheProjectAsItWas) {
    const struct {
        const char* name;
        int effect;
        std::int64_t allocationLimit; // < 0: none
        int cancelAfter;              // < 0: never
        QString message;              // empty: nothing said
    } cases[] = {
        {"out of memory, motion", oeShowNow, 10 * kFrame, -1, outOfMemoryText()},
        {"out of memory, fade", oeFadeIn, 10 * kFrame, -1, outOfMemoryText()},
        {"cancel, motion", oeShowNow, -1, 5, QString()},
        {"cancel, fade", oeFadeIn, -1, 5, QString()},
    };
    // One fixture runs every case, so the questions and the status pump count are reset before
    // each. The 10-frame allocation limit is below the 50 frames the apply needs, so it fails part
    // way through.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        // Switching between show-now and fade-in runs both the motion and the fade rendering paths
        // under the same failure.
        editor->cbINChange(c.effect);
        setFrameAllocationLimitForTest(c.allocationLimit);
        // Following the case's rule, a negative value never cancels.
        status.after = c.cancelAfter;
        status.pumped = 0;
        applyAndExpectNoChange();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(questions.asked().empty());
            EXPECT_TRUE(editor->lastRender().cancelled);
        } else {
            ASSERT_EQ(questions.asked().size(), 1u);
            EXPECT_EQ(questions.asked()[0].text, c.message);
        }
        EXPECT_EQ(status.spans, 0); // every span that began ended
    }
}

} // namespace
