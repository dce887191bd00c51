// The about box.
#pragma once

#include <QDialog>
#include <QImage>

struct MainState;
class QLabel;
class QPushButton;

// The about box's second picture: the three kinds of display as LED colour ramps, centred.
QImage ledTypesPicture(const QSize& size);

class TFormInfo : public QDialog {
    Q_OBJECT
public:
    // The text follows state's language when the box shows.
    explicit TFormInfo(const MainState& state, QWidget* parent = nullptr);
    // The text for a language: Polish for 0, English otherwise.
    static QString infoText(int language);
    // The caption in the current language.
    static QString caption();

protected:
    void showEvent(QShowEvent* e) override;

private:
    const MainState& state_;
    QLabel* sLabelFX3;
    QLabel* text_;
    QPushButton* btnWyslij;
};
