// The transfer window: its queue scrolls one line per item, its bars take byte counts past
// 2 GB, and only its cancel button ends a transfer.
#include "displaylink/ui/TFormDownload.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(TransferWindow, TheQueueScrollsOneLinePerItemUntilItsLastLineIsInView) {
    TFormDownload w;
    w.clearLogs();
    for (int i = 1; i <= 5; ++i)
        w.addLogLine(QStringLiteral("Spot %1").arg(i), QStringLiteral("%1.00kb").arg(i));
    for (int i = 0; i < kQueueTrailingLines; ++i)
        w.addLogLine(QStringLiteral(" "), QStringLiteral(" "));
    const int h = w.rvMemoA->lineHeight();
    ASSERT_GT(h, 0);

    w.Next(); // the first item is being sent: it has just scrolled out at the top
    EXPECT_EQ(w.rvMemoA->offset(), h);
    EXPECT_EQ(w.rvMemoA->firstShownLine(), 1);
    EXPECT_EQ(w.rvMemoB->firstShownLine(), 1);

    // Far more steps than lines: the view stops with the last line in it, on a line boundary.
    for (int i = 0; i < 100; ++i)
        w.Next();
    const int lines = 5 + kQueueTrailingLines;
    const int end = lines * h - w.rvMemoA->height();
    EXPECT_GE(w.rvMemoA->offset(), end);
    EXPECT_LT(w.rvMemoA->offset(), end + h);
    EXPECT_EQ(w.rvMemoA->offset() % h, 0);
    EXPECT_EQ(w.rvMemoB->offset(), w.rvMemoA->offset());

    w.clearLogs();
    EXPECT_EQ(w.rvMemoA->offset(), 0);
    EXPECT_TRUE(w.rvMemoB->lines().isEmpty());
}

TEST(TransferWindow, BarsTakeByteCountsBeyondTwoGigabytes) {
    TFormDownload w;
    const std::int64_t total = std::int64_t(5) << 30;
    w.setBarRange(TransferView::ProgressBar2, total);
    w.setBarValue(TransferView::ProgressBar2, total / 2);
    EXPECT_GT(w.ProgressBar2->maximum(), 0);
    EXPECT_NEAR(double(w.ProgressBar2->value()) / w.ProgressBar2->maximum(), 0.5, 1e-6);
    w.setBarRange(TransferView::ProgressBar1, 3072);
    w.setBarValue(TransferView::ProgressBar1, 3072);
    EXPECT_EQ(w.ProgressBar1->maximum(), 3072);
    EXPECT_EQ(w.ProgressBar1->value(), 3072);
    w.setBarRange(TransferView::ProgressBar1, 0); // a spot without frames: an empty bar, not a busy one
    EXPECT_GT(w.ProgressBar1->maximum(), 0);
}

TEST(TransferWindow, OnlyTheCancelButtonAsksToStopAndTheWindowStaysOnTop) {
    TFormDownload w;
    w.setButtonCaption(QStringLiteral("Anuluj"));
    w.setLabel(TransferView::Label1, QStringLiteral("Wysyłam A"));
    w.showWindow();
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w.isModal());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.fdAnuluj());

    w.btAnuluj->click();
    EXPECT_TRUE(w.fdAnuluj());
    EXPECT_TRUE(w.isVisible()); // the loop ends and hides it
    w.setFdAnuluj(false);
    EXPECT_FALSE(w.fdAnuluj());
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Wysyłam A"));
    EXPECT_EQ(w.btAnuluj->text(), QStringLiteral("Anuluj"));

    if (qEnvironmentVariableIsSet("PELORIT_SHOT")) {
        for (int i = 1; i <= 8; ++i)
            w.addLogLine(QStringLiteral("Spot %1").arg(i), QStringLiteral("%1.00kb").arg(i));
        w.Next();
        w.grab().save(qEnvironmentVariable("PELORIT_SHOT"));
    }
    w.hideWindow();
    EXPECT_FALSE(w.isVisible());
}

} // namespace
