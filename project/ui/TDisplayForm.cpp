/*
 * A dialog with a title bar and no requested close button, kept on top, showing a wait cursor, and
 * sized and placed by placeAt. Closing it through the window or with Escape only shows an
 * information message, and the window stays open.
 */
#include "project/ui/TDisplayForm.h"

#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"

#include <QCloseEvent>
#include <QVBoxLayout>

TDisplayForm::TDisplayForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("DisplayForm"));
    setCursor(Qt::WaitCursor);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    DisplayPanel = new QWidget(this);
    DisplayPanel->setObjectName(QStringLiteral("DisplayPanel"));
    l->addWidget(DisplayPanel);
    retranslate();
}

void TDisplayForm::retranslate() {
    setWindowTitle(TTranslator::Get(893));
}

void TDisplayForm::placeAt(int left, int top, int ledX, int ledY) {
    // The window is put in normal state first so the size and position take effect even if it was
    // maximised or minimised; both sizes are at least 1.
    setWindowState(Qt::WindowNoState);
    resize(std::max(ledX, 1), std::max(ledY, 1));
    move(left, top);
}

void TDisplayForm::closeEvent(QCloseEvent* e) {
    e->ignore();
    ask::inform(ask::port(), TTranslator::Get(414));
}

void TDisplayForm::reject() {
    ask::inform(ask::port(), TTranslator::Get(414));
}
