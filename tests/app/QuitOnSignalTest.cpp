#include "app/ui/QuitOnSignal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

// SIGTERM and SIGINT reach the event loop, which ends the program there (so what it made is
// cleaned up) instead of the process dying on the spot.
TEST(QuitOnSignal, TermAndIntEndTheRunThroughTheEventLoop) {
    int quits = 0;
    QuitOnSignal q([&] { ++quits; });
    for (int sig : {SIGTERM, SIGINT}) {
        const int before = quits;
        ASSERT_EQ(std::raise(sig), 0);
        QElapsedTimer t;
        t.start();
        while (quits == before && t.elapsed() < 5000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        EXPECT_EQ(quits, before + 1) << sig;
    }
    EXPECT_EQ(q.signalsSeen(), 2);
}
