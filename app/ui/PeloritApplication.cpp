/*
 * Wraps every event dispatch so that a thrown exception is shown to the operator as an error
 * message and the event loop goes on.
 */
#include "app/ui/PeloritApplication.h"

#include "base/core/QuestionPort.h"

PeloritApplication::PeloritApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QString exceptionMessageText(const QString& message) {
    return QStringLiteral("Hmm... :O :/ !?!?!?!?....\r\n") + message;
}

void MyAppException(QObject*, const std::exception& e) {
    ask::inform(ask::port(), exceptionMessageText(QString::fromLocal8Bit(e.what())), ask::Icon::Error);
}

bool PeloritApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        MyAppException(receiver, e);
    } catch (...) {
        // Anything not derived from std::exception is reported with the fixed text "Unknown
        // error".
        const std::runtime_error unknown("Unknown error");
        MyAppException(receiver, unknown);
    }
    // This is reached only after a caught exception, and the event counts as not handled.
    return false;
}
