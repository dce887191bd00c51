#include "app/ui/ProjectBudgetBinding.h"

#include "project/core/MainState.h"
#include "project/core/ProjectBudget.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {
// Summing 256 sizes costs nothing; a timer follows every way the schedule changes.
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

void ProjectBudgetBinding::refresh() {
    const qint64 used = projectStreamBytes(s_.Schedule);
    if (used == shown_) return;
    shown_ = used;
    label_->setText(budgetUseText(used, projectBudget()));
}
