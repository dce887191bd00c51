// The progress window of cancellable work: it stays away for short work, appears for long
// work with the activity and "Przerwij", takes the cancel and says so once the work ended.
#include "base/ui/LongWorkDialog.h"
#include "base/core/TextTable.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QThread>
#include <QWidget>

namespace {

TEST(LongWorkDialog, AppearsForLongWorkAndTakesTheCancel) {
    TTranslator::InitializeLanguage(Polski);
    QWidget window;
    window.show();
    QString note;
    LongWorkDialog work(&window, [&](const QString& t) { note = t; });

    // Outside a span nothing is shown and nothing is cancelled.
    work.processEvents();
    EXPECT_FALSE(window.findChild<QProgressDialog*>());
    EXPECT_FALSE(work.cancelled());

    work.setActivity(QStringLiteral("Renderowanie"));
    work.begin();
    work.processEvents();
    EXPECT_FALSE(window.findChild<QProgressDialog*>()); // short work: no window
    QThread::msleep(LongWorkDialog::kShowAfterMs + 50);
    work.setProgress(40);
    work.processEvents();
    auto* dialog = window.findChild<QProgressDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal() || dialog->windowModality() == Qt::WindowModal);
    EXPECT_EQ(dialog->value(), 40);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Renderowanie"));
    auto* cancel = dialog->findChild<QAbstractButton*>();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), TTranslator::Get(1395));

    cancel->click();
    EXPECT_TRUE(work.cancelled());
    work.end();
    EXPECT_FALSE(dialog->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(note, TTranslator::Get(1396));

    // A cancel clicked after the work's last look stopped nothing: no note.
    note.clear();
    work.begin();
    QThread::msleep(LongWorkDialog::kShowAfterMs + 50);
    work.processEvents();
    ASSERT_TRUE(dialog->isVisible());
    cancel->click();
    work.end();
    QApplication::processEvents();
    EXPECT_TRUE(note.isEmpty());

    // The next work starts afresh.
    note.clear();
    work.begin();
    EXPECT_FALSE(work.cancelled());
    work.end();
    QApplication::processEvents();
    EXPECT_TRUE(note.isEmpty());
}

TEST(LongWorkDialog, WorkThatNamesNoActivityShowsNoneOfTheLast) {
    TTranslator::InitializeLanguage(Polski);
    QWidget window;
    window.show();
    LongWorkDialog work(&window, {});
    const auto showFor = [&](const QString& activity) {
        if (!activity.isEmpty()) work.setActivity(activity);
        work.begin();
        QThread::msleep(LongWorkDialog::kShowAfterMs + 50);
        work.processEvents();
        auto* dialog = window.findChild<QProgressDialog*>();
        const QString label = dialog && dialog->isVisible() ? dialog->labelText() : QStringLiteral("<none>");
        work.setActivity(QStringLiteral("-")); // the work's own idle() at its end
        work.end();
        return label;
    };
    EXPECT_EQ(showFor(QStringLiteral("Pobieranie")), QStringLiteral("Pobieranie"));
    EXPECT_EQ(showFor({}), QString());
    EXPECT_EQ(showFor(QStringLiteral("Zapisywanie")), QStringLiteral("Zapisywanie"));
}

} // namespace
