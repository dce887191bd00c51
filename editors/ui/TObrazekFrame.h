// The "Obrazek" page: the picture spot editor's controls. It shows what ObrazekFrameController
// holds and calls its handlers on the operator's actions only; refresh() writes the state back
// into the controls with their signals blocked, so nothing re-enters a handler.
//
// Left, the motion settings (pUstawObrazek); in the middle the picture panel with the display
// window fixed in its middle and the picture dragged under it (pRegionObrazek); right, the
// picture's file and scale, the start and end positions, the thumbnail of the selected spot
// and the play and record buttons (pParamObrazek).
#pragma once

#include "editors/core/ObrazekFrameController.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;

class TObrazekFrame : public QWidget {
    Q_OBJECT
public:
    explicit TObrazekFrame(ObrazekFrameController& controller, QWidget* parent = nullptr);

    ObrazekFrameController& controller() const { return c_; }

    // The controls from the controller's state; no handler runs.
    void refresh();
    // Captions, hints and list entries from the text table.
    void retranslate();

    QGroupBox* pUstawObrazek;
    QLabel* Label2; // opening
    QComboBox* cbIN;
    QLabel* Label4; // pause
    QComboBox* cbTimAll;
    QLabel* Label3; // closing
    QComboBox* cbOUT;
    QLabel* lCzasEfektu;
    QPushButton* btnSrodek;

    QGroupBox* pRegionObrazek;
    QWidget* ObrazekPanel;

    QGroupBox* pParamObrazek;
    QPushButton* btnWczytajObrazek;
    QLabel* lObrazekZoom;
    QScrollBar* sbZoom;
    QLabel* lObrazekSzer;
    QLabel* lObrazekWys;
    QLabel* lObrazek; // never shown
    QWidget* ShaderS;
    QRadioButton* rbObrazekStart;
    QLabel* Start;
    QSpinBox* eSX;
    QSpinBox* eSY;
    QWidget* ShaderE;
    QRadioButton* rbObrazekEnd;
    QLabel* Label1; // "Koniec"
    QSpinBox* eEX;
    QSpinBox* eEY;
    QWidget* ImageSpot;
    QLabel* LabelWybranySpot;
    QPushButton* btnPodglad;
    QPushButton* btnZastosuj;

    // Never shown.
    QComboBox* cbTimeIn;
    QComboBox* cbTimeOut;
    QLabel* Label5;
    QLabel* Label6;
    QPushButton* Button1;
    QLabel* labelt;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMotion();
    void buildRegion();
    void buildParameters();
    void buildHidden();
    void bind();
    template <class F> void act(F&& f) {
        f();
        refresh();
    }

    ObrazekFrameController& c_;
};
