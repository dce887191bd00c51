// The "Ramka" panel of the parameter editor (RamkaPanel, 198 pixels wide): the frame controls
// of param::FrameControls. It shows what they hold and calls their handlers on the
// operator's actions only; refresh() writes the state back with the signals blocked.
#pragma once

#include "editors/core/ParamFrameControls.h"

#include <QGroupBox>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
namespace ui {
class ColourSwatch;
}

class ParamFramePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit ParamFramePanel(param::FrameControls& controls, QWidget* parent = nullptr);

    void refresh();
    void retranslate();

    // Runs after every handler (the editor shows the outcome in its own controls).
    std::function<void()> changed;

    QCheckBox* cbpShowRamka;
    QPushButton* btnPokazRamke;
    QWidget* gbRamkaD;
    ui::ColourSwatch* imageSRamkaDual;
    ui::ColourSwatch* imageDRamkaDual;
    QLabel* cbpSzerokoscLabel;
    QComboBox* cbSzerokoscDual;
    QLabel* cbpRamkaLabel;
    QComboBox* cbRamkaDual;
    QLabel* cbRuchLabel;
    QComboBox* cbRuchDual;
    QPushButton* rbpDual;
    QWidget* gbRamkaG;
    QLabel* lSterpR;
    QComboBox* cbStepR;
    QLabel* lStepG;
    QComboBox* cbStepG;
    QLabel* lstepB;
    QComboBox* cbStepB;
    QLabel* sLabelFX3;
    QComboBox* cbRuchGray;
    QLabel* ImagepRamka;
    QPushButton* rbpGray;

private:
    template <class F> void act(F&& f) {
        f();
        refresh();
        if (changed) changed();
    }

    param::FrameControls& c_;
};
