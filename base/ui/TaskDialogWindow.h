// A task dialog: title, main instruction, content, radio choices, custom and common buttons,
// an expandable text, a verification box and a footer. Qt has none of its own.
#pragma once

#include "base/core/QuestionPort.h"

#include <QDialog>

class QButtonGroup;

class TaskDialogWindow : public QDialog {
    Q_OBJECT
public:
    explicit TaskDialogWindow(const ask::TaskDialog& d, QWidget* parent = nullptr);
    ask::TaskResult result() const { return result_; }

private:
    void finish(int button);

    ask::TaskResult result_;
    QButtonGroup* radios_ = nullptr;
    class QCheckBox* verification_ = nullptr;
    class QLineEdit* input_ = nullptr;
};
