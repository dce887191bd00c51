// The "Tekst" page: the text spot editor's controls. It shows what TextFrameController holds
// and calls its handlers on the operator's actions only; refresh() writes the state back into
// the controls with their signals blocked, so nothing re-enters a handler.
//
// Left, the effect panel (PanelTextParametry, widened by "Pokaż dodatkowe opcje"); in the
// middle the LED window with the draggable text box and, below it, the text field with the
// font and colour choices; right, the start and end positions, the target thumbnail and list,
// the start frame and the play and apply buttons.
#pragma once

#include "editors/core/TextFrameController.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;

class TTextFrame : public QWidget {
    Q_OBJECT
public:
    explicit TTextFrame(TextFrameController& controller, QWidget* parent = nullptr);

    TextFrameController& controller() const { return c_; }

    // The controls from the controller's state; no handler runs.
    void refresh();
    // Captions and hints from the text table, then the language change of the editor.
    void retranslate();

    QGroupBox* PanelTextParametry;
    QWidget* PanelExtended; // the part shown by cbExtendText
    QGroupBox* pRegionText;
    QGroupBox* pParamText;
    QLabel* lEfOpen;
    QComboBox* cbIN;
    QLabel* LTimeIn;
    QComboBox* cbTimeIn;
    QLabel* LabTimAll;
    QComboBox* cbTimAll;
    QLabel* lEfZam;
    QComboBox* cbOUT;
    QLabel* LTimeOut;
    QComboBox* cbTimeOut;
    QCheckBox* cbExtendText;
    QCheckBox* cbAntiAlias;
    QPushButton* btnSrodek;

    QWidget* ImageTextPanel;
    QWidget* TextImage;
    QWidget* TextLabel;
    QLineEdit* TextEdit;
    QPushButton* btnGetFont;
    QWidget* imageColorText;

    QWidget* ShaderS;
    QWidget* ShaderE;
    QRadioButton* rbTextStart;
    QLabel* LStart;
    QLabel* lSX;
    QSpinBox* eSX;
    QLabel* lSY;
    QSpinBox* eSY;
    QRadioButton* rbTextEnd;
    QLabel* LKoniec;
    QLabel* lEX;
    QSpinBox* eEX;
    QLabel* lEY;
    QSpinBox* eEY;

    QWidget* ImageSpot;
    QLabel* LabelWybranySpot;
    QComboBox* cbWybranySpot;
    QLabel* labelColorText;
    QSpinBox* edOdRamki;
    QPushButton* btnPlayText;
    QPushButton* btnSaveToStreamText;

    // Never shown.
    QComboBox* cbAktywnyTekst;
    QPushButton* btnWyslij;
    QLabel* Label1;
    QLabel* labelNumerIP;
    QPushButton* AdvGlowButton1;
    QPushButton* AdvGlowButton2;
    QPushButton* AdvGlowButton3;
    QPushButton* AdvGlowButton4;
    QScrollBar* ScrollBarRotate;
    QLabel* LabelRotate;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildEffectPanel();
    void buildRegion();
    void buildParameters();
    void buildHidden();
    void bind();
    // Runs a handler, then shows its outcome.
    template <class F> void act(F&& f) {
        f();
        refresh();
    }
    void placeLedWindow();
    // What the effect lists and their captions need in the language of the moment.
    int effectsWidth();

    TextFrameController& c_;
    QWidget* effectsColumn_ = nullptr;
};
