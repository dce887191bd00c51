// An emulated controller on loopback and the commands pointed at it, with scripted answers.
#pragma once

#include "displaylink/core/DisplayCommands.h"
#include "project/core/MainState.h"
#include "project/core/TextTable.h"
#include "tests/support/ScriptedQuestions.h"
#include "tools/emulator/ControllerEmulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class DisplayFixture : public ::testing::Test {
protected:
    static constexpr char kUser[] = "admin";
    static constexpr char kPassword[] = "secret";

    static void SetUpTestSuite() { TTranslator::InitializeLanguage(Polski); }

    void SetUp() override {
        ASSERT_TRUE(emu.start());
        state.LEDIPStr = QString::fromLatin1(emu.addressText());
        state.UserName = QString::fromLatin1(kUser);
        state.Password = QString::fromLatin1(kPassword);
        commands = make(5000);
    }

    void TearDown() override {
        // Whatever was asked or shown, no password is in it.
        for (const auto& a : q.asked())
            EXPECT_FALSE(a.text.contains(QString::fromLatin1(kPassword))) << a.text.toStdString();
    }

    std::unique_ptr<DisplayCommands> make(int readMs) {
        CommandTimings t;
        t.request = HttpTimeouts{2000, readMs};
        t.pause = [this](int ms) { pauses.push_back(ms); };
        auto c = std::make_unique<DisplayCommands>(state, q, t);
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

    QString text(int id) const { return TTranslator::Get(id); }

    // Asserts exactly one retry question with the given text was asked.
    void expectOneRetryQuestion(const QString& expected) const {
        ASSERT_EQ(q.asked().size(), 1u);
        const auto& m = q.asked()[0].message;
        EXPECT_EQ(m.text, expected);
        EXPECT_EQ(m.caption, TTranslator::Get(132));
        EXPECT_EQ(m.buttons, ask::Buttons::YesNo);
        EXPECT_EQ(m.icon, ask::Icon::Information);
    }

    emu::ControllerEmulator emu{kUser, kPassword};
    MainState state;
    ScriptedQuestions q;
    std::vector<int> pauses;
    QStringList log;
    std::unique_ptr<DisplayCommands> commands;
};

inline QByteArray withNul(const char* s) {
    return QByteArray(s) + '\0';
}
