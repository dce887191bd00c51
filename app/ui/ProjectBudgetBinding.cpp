#include "app/ui/ProjectBudgetBinding.h"

#include "app/ui/T_MainForm.h"
#include "project/core/MainState.h"
#include "project/core/ProjectBudget.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {
// Summing 256 sizes costs nothing; a timer follows every way the schedule changes (and the
// language the text is in).
constexpr int kRefreshMs = 500;
} // namespace

ProjectBudgetBinding::ProjectBudgetBinding(QStatusBar& bar, const MainState& state)
    : QObject(&bar), s_(state), label_(new QLabel(&bar)) {
    label_->setObjectName(QStringLiteral("StatusBudget"));
    bar.addPermanentWidget(label_);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ProjectBudgetBinding::refresh);
    timer->start(kRefreshMs);
    refresh();
}

ProjectBudgetBinding::ProjectBudgetBinding(T_MainForm& form, const MainState& state)
    : ProjectBudgetBinding(*form.statusBar(), state) {
    connect(&form, &T_MainForm::retranslated, this, &ProjectBudgetBinding::refresh);
}

void ProjectBudgetBinding::refresh() {
    // The text as well as the figure: the language may change under it.
    const QString text = budgetUseText(projectStreamBytes(s_.Schedule), projectBudget());
    if (text != label_->text()) label_->setText(text);
}
