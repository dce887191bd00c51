// A project read back from an emulated display: the fetch and the download with the window's
// side recorded, and the display holding a project as a send leaves it.
#pragma once

#include "displaylink/core/FrameDownload.h"
#include "displaylink/core/ProjectFetch.h"
#include "tests/displaylink/TransferFixture.h"

#include <vector>

class FetchFixture : public TransferFixture {
protected:
    // The display reports the project's size, so the fetch keeps it.
    void SetUp() override {
        TransferFixture::SetUp();
        if (HasFatalFailure()) return;
        emu.update([this](emu::ControllerState& s) {
            s.width = st.LedX;
            s.height = st.LedY;
        });
    }

    FetchContext fetchContext() {
        FetchContext c{st, link, q, status, timings, {}};
        c.view.holdAutoRefresh = [this](bool hold) { holds.push_back(hold); };
        c.view.enableDownload = [this] { ++downloadEnabled; };
        c.view.startDownloadTimer = [this] { ++downloadTimers; };
        return c;
    }
    FetchReport fetchFromMenu() {
        FetchContext c = fetchContext();
        return mnLED1Click(c);
    }
    FetchReport fetchAfterConnection() {
        FetchContext c = fetchContext();
        return ShowLedStatus(c);
    }
    DownloadReport download() {
        TransferContext c = context();
        return DownloadAllBodyAnims(c);
    }

    // The display holds project as a complete send of it leaves it.
    static void storeOnDisplay(emu::ControllerEmulator& e, const MainState& project) {
        const auto files = sentProjectFiles(project);
        e.update([&](emu::ControllerState& s) {
            s.files.clear();
            for (const auto& [name, data] : files)
                s.files.append({name.toLatin1(), data});
        });
    }
    void storeOnDisplay(const MainState& project) { storeOnDisplay(emu, project); }

    // A fetch that reaches its end: the status dialog confirmed, the download offer answered.
    void answerFetch(bool download = false) {
        q.answerTask(100);
        q.answerMessage(download ? ask::Yes : ask::No);
    }

    // Every row's script, in order.
    std::vector<QStringList> scripts(const MainState& s) const {
        std::vector<QStringList> out;
        for (int i = 0; i < s.Schedule.TabPRG_Count; ++i)
            out.push_back(s.Schedule.TabPRG[std::size_t(i)].list);
        return out;
    }

    // The targets of the requests the emulator read, from the index given on.
    std::vector<QByteArray> targets(std::size_t from = 0) const {
        std::vector<QByteArray> out;
        const auto r = emu.requests();
        for (std::size_t i = from; i < r.size(); ++i)
            out.push_back(r[i].target);
        return out;
    }

    std::vector<bool> holds;
    int downloadEnabled = 0;
    int downloadTimers = 0;
};
