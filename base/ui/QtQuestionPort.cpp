/*
 * Answers the program's questions with modal Qt dialogs. Each call builds its dialog on the stack
 * over owner(), runs it with exec() and turns the outcome into the port's reply. Message boxes map
 * the port's icon and button sets onto QMessageBox. Task dialogs go to TaskDialogWindow. Input and
 * file dialogs are prepared by the two free set-up functions, which tests can also call, and are
 * then sized so their titles show whole.
 */
#include "base/ui/QtQuestionPort.h"

#include "base/ui/TaskDialogWindow.h"
#include "base/ui/WindowFit.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

QWidget* QtQuestionPort::owner() const {
    // A modal window (the settings dialog, the transfer window) may stand where the main
    // window is hidden: questions asked from it come over it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
    // parent_ is a QPointer, so once the window given to setParentWindow is destroyed this yields
    // null and the dialog opens with no owner.
    return parent_;
}

int QtQuestionPort::message(const ask::Message& m) {
    QMessageBox box(owner());
    box.setWindowTitle(m.caption.isEmpty() ? ask::applicationTitle() : m.caption);
    // Message text is shown as plain text, so any markup in it appears literally.
    box.setTextFormat(Qt::PlainText);
    box.setText(m.text);
    switch (m.icon) {
    case ask::Icon::Information: box.setIcon(QMessageBox::Information); break;
    case ask::Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case ask::Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case ask::Icon::Question: box.setIcon(QMessageBox::Question); break;
    case ask::Icon::None: break;
    }
    using B = QMessageBox;
    switch (m.buttons) {
    case ask::Buttons::Ok: box.setStandardButtons(B::Ok); break;
    case ask::Buttons::OkCancel: box.setStandardButtons(B::Ok | B::Cancel); break;
    case ask::Buttons::YesNo: box.setStandardButtons(B::Yes | B::No); break;
    case ask::Buttons::YesNoCancel: box.setStandardButtons(B::Yes | B::No | B::Cancel); break;
    case ask::Buttons::RetryCancel: box.setStandardButtons(B::Retry | B::Cancel); break;
    case ask::Buttons::AbortRetryIgnore: box.setStandardButtons(B::Abort | B::Retry | B::Ignore); break;
    }
    // B::Cancel has no case of its own. It and any other result reach default, which answers Ok
    // for an Ok-only box and Cancel for every other button set.
    switch (box.exec()) {
    case B::Ok: return ask::Ok;
    case B::Yes: return ask::Yes;
    case B::No: return ask::No;
    case B::Retry: return ask::Retry;
    case B::Abort: return ask::Abort;
    case B::Ignore: return ask::Ignore;
    default: return m.buttons == ask::Buttons::Ok ? ask::Ok : ask::Cancel;
    }
}

// If the window is closed without a button, result() still holds the Cancel it was built with.
ask::TaskResult QtQuestionPort::task(const ask::TaskDialog& d) {
    TaskDialogWindow w(d, owner());
    w.exec();
    return w.result();
}

void setUpInputDialog(QInputDialog& dlg, const ask::InputLine& q) {
    dlg.setWindowTitle(q.caption);
    dlg.setLabelText(q.prompt);
    dlg.setTextEchoMode(q.password ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setTextValue(q.text);
    // Prompts may carry text from the network: never read it as markup.
    for (QLabel* l : dlg.findChildren<QLabel*>())
        l->setTextFormat(Qt::PlainText);
    // Sizes the dialog to its new texts before keepTitleWhole reads the layout's minimum and the
    // width.
    dlg.adjustSize();
    ui::keepTitleWhole(dlg);
}

void setUpFileDialog(QFileDialog& dlg, const ask::FileDialog& q) {
    // A save dialog accepts a name that does not exist yet, while an open dialog accepts only an
    // existing file.
    dlg.setAcceptMode(q.kind == ask::FileDialog::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(q.kind == ask::FileDialog::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!q.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(q.defaultSuffix);
    if (!q.fileName.isEmpty())
        dlg.selectFile(q.fileName);
    // The columns are fitted first, so keepTitleWhole widens the dialog only beyond the size
    // fitFileDialog chose.
    ui::fitFileDialog(dlg);
    ui::keepTitleWhole(dlg);
}

std::optional<QString> QtQuestionPort::input(const ask::InputLine& q) {
    QInputDialog dlg(owner());
    setUpInputDialog(dlg, q);
    // A rejected dialog gives nullopt, but accepted empty text gives an empty string.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

std::optional<QString> QtQuestionPort::file(const ask::FileDialog& q) {
    QFileDialog dlg(owner(), q.caption, q.directory, q.filter);
    setUpFileDialog(dlg, q);
    // Accepted with no selection counts as no answer; otherwise the first selected file is
    // returned.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().front();
}
