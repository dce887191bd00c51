// The about box.
#pragma once

#include <QDialog>

struct MainState;
class QLabel;
class QPushButton;

class TFormInfo : public QDialog {
    Q_OBJECT
public:
    // The text follows state's language when the box shows.
    explicit TFormInfo(const MainState& state, QWidget* parent = nullptr);
    // The text for a language: Polish for 0, English otherwise.
    static QString infoText(int language);

protected:
    void showEvent(QShowEvent* e) override;

private:
    const MainState& state_;
    QLabel* sLabelFX3;
    QLabel* text_;
    QPushButton* btnWyslij;
};
