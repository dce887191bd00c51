// The transfer window of the send and of the frame download: what is being transferred, the
// progress of the current file and of the whole, and the queue still to come in two
// scrolling logs (names, sizes), with a cancel button. It only shows; the loops are the
// core's (ProjectUpload.h), which drive it through TransferView.
//
// Not modal and always on top: the loops let events through, so the cancel button works
// while the window stays above the main window.
#pragma once

#include "displaylink/core/TransferView.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

// One queue log: lines of text over a tiled background, scrolled by whole lines from code
// only (no scroll bar).
class TransferLog final : public QWidget {
    Q_OBJECT
public:
    explicit TransferLog(QWidget* parent = nullptr);

    void clear();
    void addLine(const QString& line);
    // One line further down, unless the last line is already in view.
    void scrollLine();

    const QStringList& lines() const { return lines_; }
    int offset() const { return offset_; }
    int lineHeight() const { return fontSize_; }
    // The first line fully or partly in view.
    int firstShownLine() const { return fontSize_ > 0 ? offset_ / fontSize_ : 0; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QStringList lines_;
    int offset_ = 0;
    int fontSize_ = 0; // the height of "QWjy" in the log's text style: one line's scroll distance
};

class TFormDownload final : public QDialog, public TransferView {
    Q_OBJECT
public:
    explicit TFormDownload(QWidget* parent = nullptr);

    // Cancels the transfer; once its result is shown, closes the window.
    void btAnulujClick();

    // TransferView
    void setLabel(LabelId label, const QString& text) override;
    void setBarRange(BarId bar, std::int64_t maximum) override;
    void setBarValue(BarId bar, std::int64_t value) override;
    void setButtonCaption(const QString& text) override;
    void clearLogs() override;
    void addLogLine(const QString& name, const QString& size) override;
    void Next() override;
    void showWindow() override;
    void hideWindow() override;
    void showResult(const QString& text) override;
    void repaintProgress() override;
    bool fdAnuluj() const override { return fdAnuluj_; }
    void setFdAnuluj(bool value) override { fdAnuluj_ = value; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QLabel* Label4 = nullptr;
    TransferLog* rvMemoA = nullptr;
    TransferLog* rvMemoB = nullptr;
    QPushButton* btAnuluj = nullptr;

protected:
    // Only the loop hides the window: Escape does not close it.
    void reject() override {}

private:
    QLabel* label(LabelId id) const;
    QProgressBar* bar(BarId id) const;

    bool fdAnuluj_ = false;
    bool resultShown_ = false;
    // Progress bars count in int: byte counts beyond that are shown shifted right.
    int shift_[2] = {0, 0};
};
