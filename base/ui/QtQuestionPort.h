// The application's answers to QuestionPort: Qt's message, input and file dialogs and the
// program's own task dialog.
#pragma once

#include "base/core/QuestionPort.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;
class QInputDialog;

// The dialogs as the port opens them, for a test to look at: texts, mode and size.
void setUpInputDialog(QInputDialog& dialog, const ask::InputLine& q);
void setUpFileDialog(QFileDialog& dialog, const ask::FileDialog& q);

class QtQuestionPort final : public ask::QuestionPort {
public:
    void setParentWindow(QWidget* w) { parent_ = w; }

    int message(const ask::Message& m) override;
    ask::TaskResult task(const ask::TaskDialog& d) override;
    std::optional<QString> input(const ask::InputLine& q) override;
    std::optional<QString> file(const ask::FileDialog& q) override;

private:
    QWidget* owner() const;
    QPointer<QWidget> parent_;
};
