// Opening and saving within the project's budget, and cancelling either: the project in
// memory and the file on disk stay as they were.
#include "tests/project/ProjectFileFixture.h"
#include "tests/support/CancellingStatus.h"

#include "project/core/ProjectBudget.h"

#include <QDir>

using namespace projecttest;

namespace {

class ProjectBudgetFile : public ProjectFileTest {
protected:
    void SetUp() override {
        ProjectFileTest::SetUp();
        fillProject(source, ltRGB4096);
        ASSERT_GT(save(source, path), 0);
        fillProject(open, ltRG64);
        open.Schedule.TabPRG[0].anim = framesFor(open, 7, 9);
    }
    void TearDown() override { setProjectBudgetForTest(0); }

    const QString path = dir.file("budget.led");
    MainState source, open;
};

TEST_F(ProjectBudgetFile, AProjectOverTheBudgetIsRefusedBeforeItsFramesAreRead) {
    // The frames and the lines beside them, as the reader counts them; row 10 lies past the
    // schedule's count, so the project's own weight leaves it out, but the file holds it.
    const tTabPRG& beyond = source.Schedule.TabPRG[10];
    const std::int64_t streams = projectStreamBytes(source.Schedule) + beyond.anim.bytes.size() +
                                 lineMemoryBytes(beyond.list.join(QString()).size(), int(beyond.list.size()));
    const Snapshot before(open);
    setProjectBudgetForTest(streams - 1);
    EXPECT_EQ(load(open, path), 0);
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(q.asked()[0].text, TTranslator::Get(1397).arg(streams >> 20).arg((streams - 1) >> 20));
    before.expectUnchanged(open, "over the budget");

    // At the budget it opens where no other project is held.
    setProjectBudgetForTest(streams);
    MainState empty;
    EXPECT_GT(load(empty, path), 0);
    EXPECT_EQ(empty.Schedule.TabPRG[0].anim.bytes, source.Schedule.TabPRG[0].anim.bytes);
}

// A file that fits the budget alone but not beside the open project: the operator is asked
// whether to close the open one first; anything but a close that happened leaves it whole.
TEST_F(ProjectBudgetFile, AnOpenThatFitsOnlyWithoutTheOpenProjectAsksToCloseIt) {
    const tTabPRG& beyond = source.Schedule.TabPRG[10];
    const std::int64_t streams = projectStreamBytes(source.Schedule) + beyond.anim.bytes.size() +
                                 lineMemoryBytes(beyond.list.join(QString()).size(), int(beyond.list.size()));
    const std::int64_t held = projectStreamBytes(open.Schedule);
    // Room for the file beside the fresh one-spot project a close leaves, not beside this one.
    MainState closed = open;
    TabPRG_AllClear(closed, stText, QStringLiteral("1"));
    setProjectBudgetForTest(streams + projectStreamBytes(closed.Schedule));
    ASSERT_EQ(openFit(held, streams), OpenFit::AfterClosing);
    const Snapshot before(open);

    const struct Case {
        const char* name;
        bool canClose; // the caller offers a close
        int answer;    // to the question; -1: none is asked
        bool letsGo;   // the close goes ahead (the unsaved edits are given up)
        bool opened;
    } cases[] = {
        {"no close offered: refused with the sizes", false, -1, false, false},
        {"the operator keeps the open project", true, ask::No, false, false},
        {"the operator keeps its unsaved edits", true, ask::Yes, false, false},
        {"closed, then opened", true, ask::Yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainState st = open;
        q.clear();
        int closes = 0;
        ProjectFileOptions o = options();
        if (c.canClose)
            o.closeOpenProject = [&] {
                ++closes;
                if (!c.letsGo) return false;
                TabPRG_AllClear(st, stText, QStringLiteral("1"));
                return true;
            };
        if (c.answer >= 0) q.answerMessage(c.answer);
        const qint64 read = LoadProject(st, path, q, status, o);
        ASSERT_EQ(q.asked().size(), 1u);
        if (c.canClose) {
            EXPECT_EQ(q.asked()[0].text, closeBeforeOpenQuestion(streams, held));
            EXPECT_EQ(q.asked()[0].message.buttons, ask::Buttons::YesNo);
        } else {
            EXPECT_EQ(q.asked()[0].text, openBesideRefusalText(streams, held));
        }
        EXPECT_EQ(closes, c.answer == ask::Yes ? 1 : 0);
        if (c.opened) {
            EXPECT_GT(read, 0);
            EXPECT_EQ(st.Schedule.TabPRG_Count, source.Schedule.TabPRG_Count);
            EXPECT_EQ(st.Schedule.TabPRG[0].anim.bytes, source.Schedule.TabPRG[0].anim.bytes);
            EXPECT_EQ(st.InfoHeader.LedType, source.InfoHeader.LedType);
        } else {
            EXPECT_EQ(read, 0);
            before.expectUnchanged(st, c.name);
        }
    }

    // With room for both, nothing is asked and nothing closed.
    setProjectBudgetForTest(2 * (streams + held));
    q.clear();
    MainState st = open;
    ProjectFileOptions o = options();
    o.closeOpenProject = [] {
        ADD_FAILURE() << "closed with room for both";
        return false;
    };
    EXPECT_GT(LoadProject(st, path, q, status, o), 0);
    EXPECT_TRUE(q.asked().empty());
}

// An opened project's streams share the block they were read into: a stream that changes gets
// memory of its own and leaves the others as they were, and until every stream of the block
// has gone the budget counts the whole block.
TEST_F(ProjectBudgetFile, AnOpenedProjectCountsTheBlockItsStreamsShare) {
    MainState back;
    ASSERT_GT(load(back, path), 0);
    ScheduleModule& s = back.Schedule;
    std::int64_t spots = 0;
    for (int i = 0; s.isSpot(i); ++i)
        spots += s.TabPRG[i].anim.bytes.size();
    const std::int64_t beyond = s.TabPRG[10].anim.bytes.size(); // a row past the count holds frames too
    const std::int64_t opened = projectStreamBytes(s);
    EXPECT_GE(opened, spots + beyond);
    EXPECT_LT(opened, spots + beyond + 4096);

    // Written in place, a stream is copied first: the one beside it keeps its bytes.
    const QByteArray second = s.TabPRG[2].anim.bytes;
    s.TabPRG[1].anim.bytes[0] = char(s.TabPRG[1].anim.bytes[0] ^ 0x0F);
    EXPECT_EQ(s.TabPRG[2].anim.bytes, second);
    EXPECT_EQ(s.TabPRG[2].anim.bytes, source.Schedule.TabPRG[2].anim.bytes);
    EXPECT_NE(s.TabPRG[1].anim.bytes, source.Schedule.TabPRG[1].anim.bytes);
    const std::int64_t copied = s.TabPRG[1].anim.bytes.size();
    EXPECT_EQ(projectStreamBytes(s), opened + copied);

    // A new stream for a spot: the block still holds the old one.
    const FrameStream fresh = framesFor(back, 4, 77);
    s.TabPRG[0].anim = fresh;
    EXPECT_EQ(projectStreamBytes(s), opened + copied + fresh.bytes.size());

    // Once no row holds a part of it, the block is gone from the count (the lines stay).
    std::int64_t lines = 0;
    for (int i = 0; s.isSpot(i); ++i)
        for (const QStringList* l : {&s.TabPRG[i].list, &s.TabPRG[i].view})
            lines += lineMemoryBytes(l->join(QString()).size(), int(l->size() - l->count(QString())));
    for (int i = 0; i < layout::kStoredRows; ++i)
        if (i != 0 && i != 1) s.TabPRG[i].anim = FrameStream{};
    EXPECT_EQ(projectStreamBytes(s), lines + copied + fresh.bytes.size());

    // What is left saves and opens as any project.
    ASSERT_GT(save(back, dir.file("again.led")), 0);
    MainState third;
    ASSERT_GT(load(third, dir.file("again.led")), 0);
    EXPECT_EQ(third.Schedule.TabPRG[0].anim.bytes, fresh.bytes);
    EXPECT_EQ(third.Schedule.TabPRG[1].anim.bytes, s.TabPRG[1].anim.bytes);
}

TEST_F(ProjectBudgetFile, CancelledOpenChangesNothingAndSaysNothing) {
    const Snapshot before(open);
    for (const int after : {0, 2, 100}) {
        SCOPED_TRACE(after);
        CancellingStatus cancel(after);
        EXPECT_EQ(LoadProject(open, path, q, cancel, options()), 0);
        EXPECT_TRUE(q.asked().empty());
        before.expectUnchanged(open, "cancelled open");
    }
}

TEST_F(ProjectBudgetFile, CancelledSaveKeepsTheFileThatWasThere) {
    const QByteArray file = readAll(path);
    // A save first brings the header up to the program's state, cancelled or not.
    CreateInfoHeader(open);
    const Snapshot before(open);
    for (const int after : {0, 3, 200}) {
        SCOPED_TRACE(after);
        CancellingStatus cancel(after);
        EXPECT_EQ(SaveProject(open, path, q, cancel, options()), 0);
        EXPECT_TRUE(q.asked().empty());
        EXPECT_EQ(readAll(path), file);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("budget.led")});
        before.expectUnchanged(open, "cancelled save");
    }
}

} // namespace
