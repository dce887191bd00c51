#include "base/ui/LongWorkDialog.h"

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
    cancelled_ = false;
    percent_ = 0;
    started_.start();
    lastPump_.start();
}

void LongWorkDialog::end() {
    if (depth_ == 0 || --depth_ > 0) return;
    if (dialog_) dialog_->hide();
    if (cancelled_) {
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
    if (!active()) return;
    percent_ = std::clamp(percent, 0, 100);
    if (dialog_ && dialog_->isVisible() && dialog_->value() != percent_) dialog_->setValue(percent_);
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
        dialog_->setWindowTitle(QApplication::applicationDisplayName());
        dialog_->setCancelButtonText(TTranslator::Get(tCancel));
        dialog_->setLabelText(activity_);
        dialog_->setValue(percent_);
        dialog_->show();
    }
    QApplication::processEvents();
}

bool LongWorkDialog::cancelled() const {
    return cancelled_;
}
