// A project sent to an emulated display on loopback: the schedule, the transfer window
// recorded instead of shown, the status bar recorded, scripted answers.
#pragma once

#include "base/core/StatusPort.h"
#include "base/core/TextTable.h"
#include "displaylink/core/ProjectUpload.h"
#include "displaylink/core/TransferView.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"
#include "tests/displaylink/EmulatedDisplayTest.h"
#include "tests/support/ScriptedQuestions.h"
#include "tools/emulator/ControllerEmulator.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// What the transfer window was told, with hooks to act at given moments of the send.
class RecordingView final : public TransferView {
public:
    void setLabel(LabelId l, const QString& t) override {
        labels[l] = t;
        if (l == Label1) {
            label1History.push_back(t);
            if (onLabel1) onLabel1(t);
        }
    }
    void setBarRange(BarId b, std::int64_t m) override { ranges[b] = m; }
    void setBarValue(BarId b, std::int64_t v) override { values[b] = v; }
    void setButtonCaption(const QString& t) override { button = t; }
    void clearLogs() override {
        logA.clear();
        logB.clear();
    }
    void addLogLine(const QString& a, const QString& b) override {
        logA << a;
        logB << b;
    }
    void Next() override {
        ++nexts;
        if (onNext) onNext(nexts);
    }
    void showWindow() override {
        shown = true;
        ++shows;
    }
    void hideWindow() override { shown = false; }
    void showResult(const QString& t) override {
        result = t;
        shown = true;
    }
    bool fdAnuluj() const override { return cancel; }
    void setFdAnuluj(bool v) override { cancel = v; }

    std::map<int, QString> labels;
    std::vector<QString> label1History;
    std::map<int, std::int64_t> ranges, values;
    QString button;
    QString result; // what the window said at the end
    QStringList logA, logB;
    int nexts = 0;
    bool shown = false;
    int shows = 0;
    bool cancel = false;
    std::function<void(const QString&)> onLabel1;
    std::function<void(int)> onNext;
};

class RecordingStatus final : public StatusPort {
public:
    void setActivity(const QString& t) override { activity = t; }
    void setProgress(int p) override { progress.push_back(p); }
    void setItem(const QString& t) override { item = t; }
    void processEvents() override {
        QCoreApplication::processEvents();
        if (onEvents) onEvents();
    }
    QString activity, item;
    std::vector<int> progress;
    std::function<void()> onEvents;
};

class TransferFixture : public EmulatedDisplayTest {
protected:
    void SetUp() override {
        EmulatedDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        connectTo(emu);
        st.UserName = QString::fromLatin1(kUser);
        st.LedX = 64;
        st.LedY = 64;
        timings.request = HttpTimeouts{2000, 5000};
        timings.pause = [](int) {};
    }

    // The program counts the emulator as the connected display.
    void connectTo(const emu::ControllerEmulator& e) {
        const QString address = QString::fromLatin1(e.addressText());
        st.LEDOnline = true;
        st.LEDIP = {127, 0, 0, 1};
        st.LEDIPPORT = e.port();
        st.LEDIPStr = address;
        st.Password = QString::fromLatin1(kPassword);
    }

    // A spot with frames: its script names it, and every frame byte is level (a level per LED
    // colour byte, 0..15).
    void addFramesSpot(const QString& name, int frames, char level = 5, int type = stText) {
        ASSERT_TRUE(TabPRG_AddNew(st, type, name));
        tTabPRG& r = st.Schedule.TabPRG[st.Schedule.TabPRG_Count - 1];
        r.anim = FrameStream{st.LedX, st.LedY, st.LedType,
                             QByteArray(qsizetype(st.LedX) * st.LedY * 3 * frames, level)};
        r.size_anim = r.anim.bytes.size();
        r.list[2] = QStringLiteral("SIZE=%1").arg(r.size_anim);
        DecodeListCommand(st, st.Schedule.TabPRG_Count - 1);
    }

    // A parameter spot: a script the display renders itself, no frames.
    void addParamSpot(const QString& name) {
        ASSERT_TRUE(TabPRG_AddNew(st, stParam, name));
        tTabPRG& r = st.Schedule.TabPRG[st.Schedule.TabPRG_Count - 1];
        r.Param = true;
        r.list = QStringList{QStringLiteral("NAME=") + name, QStringLiteral("TIME=100"),
                             QStringLiteral("POSITION=0,0"), QStringLiteral("COLOR=15,15,15,0,0,0"),
                             QStringLiteral("MOVES=0,0"),    QStringLiteral("SIZE=0")};
        DecodeListCommand(st, st.Schedule.TabPRG_Count - 1);
    }

    TransferContext context() {
        TransferContext c{st, link, q, status, view, timings, {}};
        c.findDisplay = findDisplay;
        return c;
    }

    SendReport send() {
        TransferContext c = context();
        return UploadHTTPAll(c);
    }

    // "Chcesz wysłać projekt do wyświetlacza?" answered Yes.
    void confirmSend() { q.answerMessage(ask::Yes); }

    // The "/ask.cgi?" commands the emulator read, in order ("ledoff" ...).
    std::vector<QByteArray> commands(const emu::ControllerEmulator& e) const {
        std::vector<QByteArray> out;
        for (const auto& r : e.requests())
            if (r.target.startsWith("/ask.cgi?")) out.push_back(r.command);
        return out;
    }
    std::vector<QByteArray> commands() const { return commands(emu); }

    // Names stored by the emulator, in the order they came.
    static std::vector<QByteArray> uploads(const emu::ControllerEmulator& e) {
        const auto log = e.state().uploadLog;
        return {log.begin(), log.end()};
    }

    static QByteArray file(const emu::ControllerEmulator& e, const char* name) {
        for (const auto& [n, data] : e.state().files)
            if (n == name) return data;
        ADD_FAILURE() << "no file " << name;
        return {};
    }

    // The texts of the messages and questions asked, in order.
    std::vector<QString> askedTexts() const {
        std::vector<QString> out;
        for (const auto& a : q.asked())
            out.push_back(a.text);
        return out;
    }

    MainState st;
    DisplayLinkModule link;
    RecordingView view;
    RecordingStatus status;
    CommandTimings timings;
    std::function<bool(QString& failure)> findDisplay;
};
