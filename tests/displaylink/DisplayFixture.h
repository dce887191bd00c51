// An emulated controller on loopback and the commands pointed at it, with scripted answers.
#pragma once

#include "base/core/TextTable.h"
#include "displaylink/core/DisplayCommands.h"
#include "project/core/MainState.h"
#include "tests/displaylink/EmulatedDisplayTest.h"
#include "tests/support/ScriptedQuestions.h"
#include "tools/emulator/ControllerEmulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class DisplayFixture : public EmulatedDisplayTest {
protected:
    // Runs the base setup first, which asserts that the emulator started; after a fatal failure
    // there, the state is not pointed anywhere and no commands are built.
    void SetUp() override {
        EmulatedDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        // The state points at the emulator's loopback address with the same user and password the
        // emulator was built with, so the commands' requests are authorized.
        state.LEDIPStr = QString::fromLatin1(emu.addressText());
        state.UserName = QString::fromLatin1(kUser);
        state.Password = QString::fromLatin1(kPassword);
        // The default commands wait up to 5000 ms for a reply; a test that needs a shorter read
        // can call make itself.
        commands = make(5000);
    }

    // Builds commands over this fixture's state and scripted answers, with the first timeout fixed
    // at 2000 ms and the read time given.
    std::unique_ptr<DisplayCommands> make(int readMs) {
        CommandTimings t;
        t.request = HttpTimeouts{2000, readMs};
        // Pauses are recorded, not slept, so retry delays cost no test time and their lengths can
        // be checked in order.
        t.pause = [this](int ms) { pauses.push_back(ms); };
        auto c = std::make_unique<DisplayCommands>(state, q, t);
        // Each call of the sink replaces the kept log with the latest lines rather than appending
        // to it.
        c->setLogSink([this](const QStringList& lines) { log = lines; });
        return c;
    }

    // The targets of the requests the emulator read, in order.
    std::vector<QByteArray> targets() const {
        std::vector<QByteArray> out;
        for (const auto& r : emu.requests())
            out.push_back(r.target);
        return out;
    }

    // Asserts exactly one retry question with the given text was asked.
    void expectOneRetryQuestion(const QString& expected) const {
        ASSERT_EQ(q.asked().size(), 1u);
        const auto& m = q.asked()[0].message;
        EXPECT_EQ(m.text, expected);
        EXPECT_EQ(m.caption, TTranslator::Get(132));
        EXPECT_EQ(m.buttons, ask::Buttons::YesNo);
        EXPECT_EQ(m.icon, ask::Icon::Information);
    }

    MainState state;
    std::vector<int> pauses;
    QStringList log;
    std::unique_ptr<DisplayCommands> commands;
};

// QByteArray(s) stops at the first NUL, so the NUL that some targets end with is appended
// explicitly.
inline QByteArray withNul(const char* s) {
    return QByteArray(s) + '\0';
}
