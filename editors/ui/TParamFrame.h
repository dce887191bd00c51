// The "Parametry" page: the parameter spot editor's controls. It shows what
// ParamEditorController holds and calls its handlers on the operator's actions only;
// refresh() writes the state back with the signals blocked, so nothing re-enters a handler.
//
// Left, the parameter's kind and stored text, its colours and the play and apply buttons; in
// the middle the LED window with the draggable sample and the direction arrow; right, the
// mode, steps and position with the placement presets, and the frame panel.
#pragma once

#include "editors/core/ParamEditorController.h"

#include <QWidget>

class ParamFramePanel;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
namespace ui {
class ColourSwatch;
}

class TParamFrame : public QWidget {
    Q_OBJECT
public:
    explicit TParamFrame(param::ParamEditorController& controller, QWidget* parent = nullptr);

    param::ParamEditorController& controller() const { return c_; }

    void refresh();
    void retranslate();

    QGroupBox* pUstawObrazek;
    QLabel* lTypParametru;
    QComboBox* cbTypParametru;
    QLabel* lNumerTekstu;
    QComboBox* cbNumerTekstu;
    QLabel* sTekst;
    ui::ColourSwatch* imageColorFont; // with its letter "A" (lNaColor)
    ui::ColourSwatch* imageColorBack;
    QPushButton* btnPodglad;
    QPushButton* btnZastosuj;

    QGroupBox* pUstawieniaParam;
    QWidget* ImageTextPanel; // paints TextImage and ImageArrow
    QWidget* TextLabel;

    QGroupBox* pRegionObrazek;
    QLabel* Label1;
    QRadioButton* rbCzas;
    QRadioButton* rbRuch;
    QLabel* lCzas;
    QSpinBox* eCzas;
    QLabel* lKX;
    QSpinBox* eKX;
    QLabel* lKY;
    QSpinBox* eKY;
    QLabel* lSX;
    QSpinBox* eSX;
    QLabel* lSY;
    QSpinBox* eSY;
    QPushButton* btnSrodek;
    QPushButton* btnWLewo;
    QPushButton* btnWPrawo;
    QPushButton* btnWDol;
    QPushButton* btnDoGory;

    ParamFramePanel* RamkaPanel;
    QTimer* TimerRefresh;

private:
    void buildKind();
    void buildDisplay();
    void buildPlacing();
    void bind();
    template <class F> void act(F&& f) {
        f();
        refresh();
    }
    void placeLabel();

    param::ParamEditorController& c_;
};
