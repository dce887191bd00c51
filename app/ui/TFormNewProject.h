// The new-project dialog: display width, height and colour type, and the first spot's kind
// and name. Its result stays in the dialog's module variables (NewProjectDialogState).
#pragma once

#include "app/core/NewProject.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TFormNewProject : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewProject(MainState& state, QWidget* parent = nullptr);

    void retranslate();
    NewProjectDialogState& result() { return d_; }

    QComboBox* cbX;
    QComboBox* cbY;
    QComboBox* cbTyp;
    QRadioButton* rbText;
    QRadioButton* rbGFX;
    QRadioButton* rbAnim;
    QRadioButton* rbParam;
    QLineEdit* eNazwaSpotu;

    void btnOKClick();
    void btnAnulujClick();
    // Every way out but OK is a cancel.
    void done(int r) override;

private:
    void choose(int spotType);
    int checkedType() const;

    MainState& state_;
    NewProjectDialogState d_;
    QString proposed_; // the name the dialog put in for the chosen kind, until one is typed
    QLabel* sLabelFX1;
    QLabel* sLabelFX2;
    QLabel* sLabelFX3;
    QLabel* sLabelFX4;
    QLabel* sLabelFX5;
    QLabel* lPodajNazweSpotu;
    QLabel* slText;
    QLabel* slGFX;
    QLabel* lbAnim;
    QLabel* slParam;
    class QPushButton* btnOK;
    class QPushButton* btnAnuluj;
};
