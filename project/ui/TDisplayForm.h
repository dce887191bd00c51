// A small stay-on-top window the size of the display. The editor pages place it over
// themselves; it is never shown, and it refuses to be closed.
#pragma once

#include <QDialog>

class TDisplayForm : public QDialog {
    Q_OBJECT
public:
    explicit TDisplayForm(QWidget* parent = nullptr);

    // Client area ledX x ledY at (left, top) in normal state; it stays hidden.
    void placeAt(int left, int top, int ledX, int ledY);
    void retranslate();

    QWidget* DisplayPanel;

    // Escape does not close it either.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
};
