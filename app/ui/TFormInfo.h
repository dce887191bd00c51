// The about box.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TFormInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget* parent = nullptr);
    void retranslate();
    // The text for a language: Polish for 0, English otherwise.
    static QString infoText(int language);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* sLabelFX3;
    QLabel* text_;
    QPushButton* btnWyslij;
};
