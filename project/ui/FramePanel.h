// The "Ramka" panel of the main window: the frame tool's controls. It shows what FrameTool
// holds and calls its handlers on the operator's actions only; refresh() writes the state
// back into the controls with their signals blocked. It also refreshes whenever it is shown,
// since the spot open in an editor decides whether the check box is offered.
#pragma once

#include "project/core/FrameTool.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
namespace ui {
class ColourSwatch;
}

class FramePanel : public QWidget {
    Q_OBJECT
public:
    explicit FramePanel(FrameTool& tool, QWidget* parent = nullptr);

    FrameTool& tool() const { return t_; }
    void refresh();
    void retranslate();

    QCheckBox* cbShowRamka;
    QWidget* gbRamka;
    QRadioButton* rbDOT;
    QRadioButton* rbGray;
    QLabel* cbRuchLabel;
    QComboBox* cbRuch;
    QLabel* imageSRamkaLabel;
    ui::ColourSwatch* imageSRamka;
    QLabel* imageDRamkaLabel;
    ui::ColourSwatch* imageDRamka;
    QLabel* cbSzerokoscLabel;
    QComboBox* cbSzerokosc;
    QLabel* cbRamkaLabel;
    QComboBox* cbRamka;
    QLabel* ImageRamka;
    QPushButton* btnPlayRamka;
    QPushButton* btnSaveRamka;

protected:
    void showEvent(QShowEvent* e) override;

private:
    template <class F> void act(F&& f) {
        f();
        refresh();
    }

    FrameTool& t_;
};
