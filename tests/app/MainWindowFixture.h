// The main window as the window tests build it: its own state, secrets and scripted
// questions on a temporary folder, optionally a preview on a manual timer, and the demo
// display for the tests that search, connect or send; plus the input helpers they drive it with.
#pragma once

#include "app/ui/DemoMode.h"
#include "app/ui/DisplayLinkSetup.h"
#include "app/ui/TFormNewProject.h"
#include "app/ui/T_MainForm.h"
#include "base/core/TextTable.h"
#include "displaylink/ui/ConnectionBinding.h"
#include "displaylink/ui/TFormGetPAss.h"
#include "project/core/PreviewController.h"
#include "tests/support/ScriptedQuestions.h"
#include "tests/support/TempDir.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Typed key by key, as the operator types.
inline void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

// Runs act once dialog is open (the code that opens it may process events first).
inline void whenShown(QWidget* dialog, std::function<void()> act) {
    QTimer::singleShot(1, dialog, [dialog, act] {
        if (dialog->isVisible())
            act();
        else
            whenShown(dialog, act);
    });
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        state.MainPath = dir.path();
    }
    // The window goes before anything a fixture lent it (the preview, the demo display).
    void TearDown() override { form.reset(); }

    // The window on its own real-timer preview, or on `preview` driven by `timer`.
    void openWindow(bool manualPreview = false) {
        T_MainForm::Options o{dir.file("pelorit_rgb.ini"), dir.file("Documents")};
        if (manualPreview) o.preview = &preview;
        form = std::make_unique<T_MainForm>(state, secrets, questions, o);
    }

    // The window's own new-project dialog, filled by fill from inside its event loop.
    void newProject(std::function<void(TFormNewProject&)> fill) {
        QTimer::singleShot(0, form.get(), [this, fill] { fill(*form->newProjectForm()); });
        form->Nowyekran1Click();
    }
    // A new 128 x 32 colour project whose first spot is a text.
    void newTextProject128x32() {
        newProject([](TFormNewProject& d) {
            d.cbX->setCurrentIndex(6); // 128
            d.cbY->setCurrentIndex(3); // 32
            d.cbTyp->setCurrentIndex(0);
            d.btnOKClick();
        });
    }

    TempDir dir;
    MainState state;
    SessionSecretStore secrets;
    ScriptedQuestions questions;
    ScopedPort port{questions};
    ManualPreviewTimer timer;
    PreviewController preview{state, timer};
    std::unique_ptr<T_MainForm> form;
};

// The window with the display link bound to the demo display, which answers its searches.
class DemoWindowTest : public MainWindowTest {
protected:
    // Before the window opens.
    void startDemo() { ASSERT_TRUE(demo.start(nullptr)); }

    // After the window opens. Each search step runs onStep (when given) with the events
    // processed; the last step then waits for the demo display's answer.
    void bindDemoDisplay(std::function<void(int)> onStep = {}) {
        link.discovery = demo.searchSettings();
        connection = bindDisplayLink(*form, state, link, questions, secrets);
        ASSERT_TRUE(demo.answerSearches(connection->discovery().listenPort(), link.discovery));
        demo.rememberIn(state, secrets);
        ASSERT_EQ(link.discovery.broadcastAddress[0], 127);
        connection->setCommandTimings(CommandTimings{HttpTimeouts{2000, 5000}, 100, 1, 0, [](int) {}});
        connection->setSearchWait([this, onStep](int step) {
            QCoreApplication::processEvents();
            if (onStep) onStep(step);
            if (step < 100) return;
            QElapsedTimer t;
            t.start();
            while (connection->discovery().datagramsReceived() < 1 && t.elapsed() < 10000) {
                QThread::msleep(1);
                QCoreApplication::processEvents();
            }
            QCoreApplication::processEvents();
        });
    }

    // The answers that find the demo display by the automatic search and confirm its password.
    void answerSearch() {
        questions.answerTask(101, 200); // automatic search
        questions.answerTask(101, 200); // the one display found
        TFormGetPAss* f = connection->formGetPass();
        whenShown(f, [f] { f->btnOK->click(); });
    }

    // Connected through "Wybierz wyświetlacz".
    void connectToDemo() {
        answerSearch();
        questions.answerMessage(ask::Ok);  // the display found, "press OK"
        questions.answerTask(100);         // the display's project read: its summary
        questions.answerMessage(ask::No);  // its frames not now
        form->mnWybierzEkran->trigger();
        ASSERT_TRUE(state.LEDOnline);
    }

    DemoDisplay demo;
    DisplayLinkModule link;
    ConnectionBinding* connection = nullptr; // owned by the window
};
