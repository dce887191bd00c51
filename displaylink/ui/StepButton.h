// A small arrow button of the settings dialog: a click steps a value by one, a double-click
// by a larger step where the value has one (the double-click then does not count as a second
// click); elsewhere a double-click is two clicks.
#pragma once

#include <QMetaMethod>
#include <QToolButton>

class StepButton final : public QToolButton {
    Q_OBJECT
public:
    StepButton(Qt::ArrowType arrow, const char* name, QWidget* parent) : QToolButton(parent) {
        setObjectName(QString::fromLatin1(name));
        setArrowType(arrow);
        setAutoRaise(false);
        setFixedSize(28, 22);
    }

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (isSignalConnected(QMetaMethod::fromSignal(&StepButton::doubleClicked)))
            emit doubleClicked();
        else
            QToolButton::mouseDoubleClickEvent(e);
    }
};
