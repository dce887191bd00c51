// A schedule with its own state and hooks that write down what the windows were asked to do.
#pragma once

#include "base/core/TextTable.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"
#include "tests/project/SchedulePrint.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

// Each test gets a fresh MainState in Polish. Its schedule hooks append a text to calls instead of
// touching widgets, so tests can check which hooks ran and in what order.
class ScheduleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslator::InitializeLanguage(Polski);
        ScheduleHooks& h = st.Schedule.hooks;
        h.selectGridRow = [this](int row) { note("grid " + std::to_string(row)); };
        h.showPage = [this](SchedulePage p) {
            // This table is indexed by int(SchedulePage), so its order must follow the enum for
            // the page names the tests compare.
            static const char* names[] = {"Schedule", "Text", "Picture", "Animation", "Parameter"};
            note(std::string("page ") + names[int(p)]);
        };
        h.loadParameterEditor = [this](int row) { note("param editor " + std::to_string(row)); };
        h.enableSave = [this](bool on) { note(on ? "save on" : "save off"); };
        h.newProject = [this] { note("new project"); };
        h.setTextLabelFontSize = [this](int size) { note("font " + std::to_string(size)); };
        // This hook keeps the whole view in fresh rather than recording a call.
        h.showFreshProject = [this](const FreshProjectView& v) { fresh = v; };
        h.debugLine = [this](const QString& line) { note("debug " + line.toStdString()); };
        // The remaining hooks take no arguments, so each one records only its fixed name.
        for (auto [hook, name] : {std::pair{&h.createInfoHeader, "info header"},
                                  {&h.resetPlayer, "reset player"},
                                  {&h.resetTransfer, "reset transfer"},
                                  {&h.resetFinder, "reset finder"},
                                  {&h.stopPlayedAnimation, "stop preview"},
                                  {&h.clearDebugLines, "clear debug"},
                                  {&h.showTargetSpotImage, "target image"}})
            *hook = [this, n = std::string(name)] { note(n); };
    }

    void note(const std::string& s) { calls.push_back(s); }
    bool called(const std::string& s) const {
        return std::find(calls.begin(), calls.end(), s) != calls.end();
    }

    tTabPRG& row(int i) { return st.Schedule.TabPRG[i]; }
    ScheduleModule& sch() { return st.Schedule; }

    // Appends spots of the given types, each with a frame stream of its own so that moves show.
    void addSpots(std::initializer_list<int> types) {
        for (int typ : types) {
            const int n = sch().TabPRG_Count;
            ASSERT_TRUE(TabPRG_AddNew(st, typ, QStringLiteral("spot %1").arg(n)));
            if (typ != stParam) {
                // Each stream holds one frame of LedX*LedY*3 bytes filled with n+1, so rows differ
                // and any move or swap shows up in comparisons. Parameter spots get no frames.
                row(n).anim =
                    FrameStream{st.LedX, st.LedY, st.LedType, QByteArray(st.LedX * st.LedY * 3, char(n + 1))};
                row(n).size_anim = row(n).anim.bytes.size();
            }
        }
        // Clearing calls means later expectations see only the hook calls made by the command
        // under test.
        calls.clear();
    }

    void expectSameRows(const ScheduleModule& before) {
        // All kTableRows rows are compared, including those beyond the count such as the spare row
        // 256.
        for (int i = 0; i < kTableRows; ++i)
            ASSERT_EQ(sch().TabPRG[i], before.TabPRG[i]) << "row " << i;
    }

    MainState st;
    std::vector<std::string> calls;
    FreshProjectView fresh;
};
