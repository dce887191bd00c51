// The base of the tests that talk to an emulated display on loopback: the display with its
// credentials, scripted answers, and the check that no question or message shows the password.
#pragma once

#include "base/core/TextTable.h"
#include "tests/support/ScriptedQuestions.h"
#include "tools/emulator/ControllerEmulator.h"

#include <gtest/gtest.h>

class EmulatedDisplayTest : public ::testing::Test {
protected:
    static constexpr char kUser[] = "admin";
    static constexpr char kPassword[] = "secret";

    static void SetUpTestSuite() { TTranslator::InitializeLanguage(Polski); }

    void SetUp() override { ASSERT_TRUE(emu.start()); }

    void TearDown() override {
        for (const auto& a : q.asked())
            EXPECT_FALSE(a.text.contains(QString::fromLatin1(kPassword))) << a.text.toStdString();
    }

    QString text(int id) const { return TTranslator::Get(id); }

    emu::ControllerEmulator emu{kUser, kPassword};
    ScriptedQuestions q;
};
