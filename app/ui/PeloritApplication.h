// The application object: every exception that reaches the event loop is shown to the
// operator (`MyAppException`) and the program goes on.
#pragma once

#include <QApplication>

#include <exception>

class PeloritApplication : public QApplication {
    Q_OBJECT
public:
    PeloritApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The operator's view of an exception: "Hmm... :O :/ !?!?!?!?...." and the message.
QString exceptionMessageText(const QString& message);
void MyAppException(QObject* sender, const std::exception& e);
