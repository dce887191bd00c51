// The "Animacja" page: the animation spot editor's controls. It shows what
// AnimFrameController holds and calls its handlers on the operator's actions only; refresh()
// writes the state back with the controls' signals blocked, so nothing re-enters a handler.
//
// Left, the information on the loaded animation and on the spot it makes, under the open
// button; then the range to import (first and last frame, their spin fields, the two-thumb
// slider); then the frame window with its frame bar; right, the edited row's thumbnail and
// the play, apply and frame-hint buttons.
#pragma once

#include "editors/core/AnimFrameController.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class RangeSlider;

class TAnimFrame : public QWidget {
    Q_OBJECT
public:
    explicit TAnimFrame(AnimFrameController& controller, QWidget* parent = nullptr);

    AnimFrameController& controller() const { return c_; }

    // The controls from the controller's state; no handler runs.
    void refresh();
    // Captions and hints from the text table.
    void retranslate();

    QGroupBox* pRegionText;
    QPushButton* btnLoadAnim;
    QLabel* lHeadAnim;
    QLabel* lHeadSpot;
    QLabel* InfoX;
    QLabel* InfoY;
    QLabel* infoKlatki;
    QLabel* infoCzas;
    QLabel* infoX2;
    QLabel* infoT2;
    QLabel* infoKlatki2;
    QLabel* infoCzas2;
    QLabel* lInfoX;
    QLabel* lInfoY;
    QLabel* lInfoKlatki;
    QLabel* lInfoCzas;
    QLabel* lInfoX2;
    QLabel* lInfoY2;
    QLabel* lInfoKlatki2;
    QLabel* lInfoCzas2;

    QGroupBox* pUstawText;
    QWidget* ImageS;
    QWidget* ImageE;
    QLabel* Label1;
    QSpinBox* edStart;
    QLabel* Label2;
    QSpinBox* edEnd;
    RangeSlider* rangeSlider;

    QGroupBox* pParamText;
    QWidget* AnimImagePanel;
    QWidget* AnimImage;
    QLabel* sLabel5;
    QLabel* RamkaLabel;
    QSlider* RamkaBar;

    QLabel* LabelWybranySpot;
    QWidget* ImageSpot;
    QPushButton* btnPodglad;
    QPushButton* btnZastosuj;
    QPushButton* btnSrodek;

private:
    void buildInfo();
    void buildRange();
    void buildPreview();
    QWidget* buildSpot();
    void bind();
    template <class F> void act(F&& f) {
        f();
        refresh();
    }

    AnimFrameController& c_;
};
