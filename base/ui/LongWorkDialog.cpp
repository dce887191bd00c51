#include "base/ui/LongWorkDialog.h"

#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int tCancel = 1395;
constexpr int tCancelled = 1396;
constexpr int kPumpEveryMs = 30;
} // namespace

LongWorkDialog::LongWorkDialog(QWidget* window, std::function<void(const QString&)> note)
    : window_(window), note_(std::move(note)) {}

LongWorkDialog::~LongWorkDialog() {
    delete dialog_.data();
}

void LongWorkDialog::begin() {
    if (depth_++ > 0) return;
    cancelled_ = honoured_ = false;
    percent_ = 0;
    started_.start();
    lastPump_.start();
}

void LongWorkDialog::end() {
    if (depth_ == 0 || --depth_ > 0) return;
    if (dialog_) dialog_->hide();
    // The next work may name no activity of its own: its window must not show this one's.
    activity_.clear();
    if (honoured_) {
        // After the work's own idle(): the status bar then says what became of it.
        QTimer::singleShot(0, window_, [note = note_] {
            if (note) note(TTranslator::Get(tCancelled));
        });
    }
}

void LongWorkDialog::setActivity(const QString& text) {
    if (text == QStringLiteral("-")) return;
    activity_ = text;
    if (dialog_) dialog_->setLabelText(activity_);
}

void LongWorkDialog::setProgress(int percent) {
    // Shown at the next let-through of events: a modal QProgressDialog runs the event loop in
    // setValue, which is the loop's job, not each step's.
    if (active()) percent_ = std::clamp(percent, 0, 100);
}

void LongWorkDialog::processEvents() {
    if (!active()) {
        QApplication::processEvents();
        return;
    }
    if (lastPump_.elapsed() < kPumpEveryMs) return;
    lastPump_.restart();
    if (!cancelled_ && started_.elapsed() >= kShowAfterMs && !(dialog_ && dialog_->isVisible())) {
        if (!dialog_) {
            dialog_ = new QProgressDialog(window_);
            dialog_->setObjectName(QStringLiteral("LongWorkDialog"));
            dialog_->setWindowModality(Qt::WindowModal);
            dialog_->setAutoReset(false);
            dialog_->setAutoClose(false);
            dialog_->setMinimumDuration(0);
            dialog_->setRange(0, 100);
            dialog_->setMinimumWidth(360);
            QObject::connect(dialog_.data(), &QProgressDialog::canceled, window_,
                             [this] { cancelled_ = true; });
        }
        dialog_->setWindowTitle(ask::applicationTitle());
        dialog_->setCancelButtonText(TTranslator::Get(tCancel));
        dialog_->setLabelText(activity_);
        dialog_->show();
    }
    if (dialog_ && dialog_->isVisible() && dialog_->value() != percent_)
        dialog_->setValue(percent_); // lets events through itself
    else
        QApplication::processEvents();
}

bool LongWorkDialog::cancelled() {
    // Only a cancel the work saw stopped it; one clicked after its last look did nothing.
    if (cancelled_) honoured_ = true;
    return cancelled_;
}
