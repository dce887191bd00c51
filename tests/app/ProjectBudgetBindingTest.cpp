// The status bar's budget label at start-up: nothing is filled in (and nothing warned about)
// before the text table holds its text; then it shows the project's use.
#include "app/ui/ProjectBudgetBinding.h"
#include "base/core/TextTable.h"
#include "project/core/MainState.h"
#include "project/core/ProjectBudget.h"

#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {
QStringList warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) warnings << text;
}
} // namespace

TEST(ProjectBudgetBinding, TheLabelWaitsForTheTextTable) {
    TTranslator::clear(); // as before the start-up fills it
    warnings.clear();
    const QtMessageHandler was = qInstallMessageHandler(keepWarnings);
    MainState st;
    QStatusBar bar;
    auto* budget = new ProjectBudgetBinding(bar, st); // owned by the bar
    budget->refresh();
    qInstallMessageHandler(was);
    EXPECT_TRUE(budget->label()->text().isEmpty());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();

    TTranslator::InitializeLanguage(Polski);
    budget->refresh();
    EXPECT_EQ(budget->label()->text(), budgetUseText(0, projectBudget()));
    EXPECT_FALSE(budget->label()->text().isEmpty());
}
