// The software group against both emulators: the version check (newer, same and older
// versions, files not read), the program's update page, and the firmware upgrade from the
// download to "GoUpgrade", with each refusal and failure.
#include "tests/displaylink/DisplayFixture.h"

#include "base/core/StatusPort.h"
#include "displaylink/core/SoftwareUpdate.h"
#include "displaylink/core/UpdateServer.h"
#include "project/core/Schedule.h"
#include "tools/updateserver/UpdateServerEmulator.h"

namespace {

using K = upd::Fault::Kind;

// The progress window as the work sees it: events let through are counted, and the operator
// cancels once cancelAfter of them went by.
class CancellingStatus final : public StatusPort {
public:
    // A negative cancelAfter never cancels. Otherwise cancelled() turns true once processEvents
    // has run that many times; for example, 5 means from the fifth event on.
    explicit CancellingStatus(int cancelAfter) : cancelAfter_(cancelAfter) {}
    void setActivity(const QString& t) override { activities << t; }
    void setProgress(int) override {}
    void setItem(const QString&) override {}
    void processEvents() override { ++events; }
    // depth is the number of open cancellable spans and must return to 0 even after a cancel;
    // spans counts how many were opened.
    void beginCancellable() override { ++depth, ++spans; }
    void endCancellable() override { --depth; }
    bool cancelled() override { return cancelAfter_ >= 0 && events >= cancelAfter_; }

    int events = 0, depth = 0, spans = 0;
    QStringList activities;

private:
    int cancelAfter_;
};

class SoftwareUpdateTest : public DisplayFixture {
protected:
    // A fatal base failure skips the rest. Otherwise the update server starts and serves versions
    // equal to the display's 104 and the program's own, so by default nothing is newer.
    void SetUp() override {
        DisplayFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server.start());
        link.updates.host = server.address();
        link.updates.port = server.port();
        state.LEDOnline = true;
        state.VersionLed = 104;
        server.setVersions(104, kSoftwareVersion);
        server.setImages(image);
        server.setPages();
        // Two schedule entries let a test see what an upgrade does to the schedule: a full one
        // leaves one entry, and a failed one keeps both.
        TabPRG_AllClear(state, 200, QStringLiteral("1 spot"));
        TabPRG_AddNew(state, 201, QStringLiteral("2 spot"));
    }
    // The step callback records each reported step. The browser callback records each opened
    // address and returns browser, so a test can make opening fail.
    UpdateContext context() {
        return UpdateContext{state, link, *commands, q, HttpTimeouts{2000, 5000},
                             [this](int s) { steps.push_back(s); },
                             [this](const QString& a) {
                                 opened << a;
                                 return browser;
                             }};
    }
    VersionCheck check(StatusPort* status = nullptr) {
        UpdateContext c = context();
        c.status = status;
        return btnTestNewSoftwareClick(c);
    }
    bool upgrade(StatusPort* status = nullptr) {
        UpdateContext c = context();
        c.status = status;
        return btnPobierzFirmwareDeviceClick(c);
    }
    QString lastText() const { return q.asked().empty() ? QString() : q.asked().back().text; }
    // True when the display received any upload.cgi request, that is, when the image reached it.
    bool displayGotAnUpload() const {
        for (const auto& r : emu.requests())
            if (r.command == "upload.cgi") return true;
        return false;
    }

    upd::UpdateServerEmulator server;
    DisplayLinkModule link;
    // Its 140000-byte size reappears in the upgrade question beside its SHA-256.
    QByteArray image = upd::madeUpImage(140000, 7);
    std::vector<int> steps;
    QStringList opened;
    bool browser = true;
};

// Equal versions are not newer. Display 105 against firmware 105 shows nothing, 106 shows the
// firmware button, and a 105 file under a 106 display is ignored.
TEST_F(SoftwareUpdateTest, NewerVersionsShowTheirButtons) {
    struct {
        int displayVersion, firmwareFile, softwareFile;
        bool newFirmware, newSoftware;
    } cases[] = {
        {105, 105, 104, false, false}, {105, 106, 104, true, false}, {105, 104, 105, false, true},
        {103, 110, 120, true, true},   {106, 105, 103, false, false},
    };
    for (const auto& c : cases) {
        state.VersionLed = c.displayVersion;
        server.setVersions(c.firmwareFile, c.softwareFile);
        q.clear();
        q.answerAllMessages(ask::Ok);
        const VersionCheck v = check();
        EXPECT_TRUE(v.firmwareRead && v.softwareRead);
        EXPECT_EQ(v.newFirmware, c.newFirmware) << c.displayVersion << " " << c.firmwareFile;
        EXPECT_EQ(v.newSoftware, c.newSoftware) << c.softwareFile;
        const bool upToDate = !c.newFirmware && !c.newSoftware;
        // Only a check that finds nothing newer shows a message; otherwise no message is shown.
        EXPECT_EQ(q.asked().size(), upToDate ? 1u : 0u);
        if (upToDate) {
            EXPECT_EQ(lastText(), text(1114));
        }
    }
}

TEST_F(SoftwareUpdateTest, AFileNotReadIsNotCheckedAndShowsNoButton) {
    server.setVersions(110, 120);
    // The firmware version file is missing. Declining the retry leaves firmware unread and not
    // new, while the program's version is still checked and found newer.
    server.injectFault(kFirmwareVersionFile, upd::Fault::of(K::NotFound));
    q.answerMessage(ask::No); // the version question
    q.answerMessage(ask::Ok);
    const VersionCheck v = check();
    EXPECT_EQ(q.asked()[0].text,
              QString::fromUtf8("Nie potrafię pobrać wersji oprogramowania z serwera Morvanta. Czy mam ponowić próbę ? "));
    EXPECT_EQ(q.asked()[0].caption, text(132));
    EXPECT_FALSE(v.firmwareRead);
    EXPECT_FALSE(v.newFirmware);
    EXPECT_TRUE(v.newSoftware);
    EXPECT_EQ(lastText(), text(1271));

    // Both unread: never "up to date".
    server.injectFault("*", upd::Fault::of(K::Close), 2);
    q.clear();
    q.answerMessage(ask::No);
    q.answerMessage(ask::No);
    q.answerMessage(ask::Ok);
    const VersionCheck none = check();
    EXPECT_FALSE(none.newFirmware || none.newSoftware);
    EXPECT_EQ(lastText(), text(1271) + QStringLiteral("\r\n") + text(1272));
}

TEST_F(SoftwareUpdateTest, AVersionThatIsNoNumberIsNotCheckedWithoutAsking) {
    // The body ends in OK on its fourth line, so it passes the status rule, but its version is no
    // whole number. It counts as unread, with no retry question.
    server.setFile(kSoftwareVersionFile, "Pelorit\r\nnowa\r\n-\r\nOK\r\n");
    q.answerMessage(ask::Ok);
    const VersionCheck v = check();
    EXPECT_TRUE(v.firmwareRead);
    EXPECT_FALSE(v.softwareRead);
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(lastText(), text(1272));
}

TEST_F(SoftwareUpdateTest, RetryReadsAgain) {
    server.setVersions(107, 104);
    // The first firmware read gets a malformed body. After a Yes the retry reads it, so the server
    // sees three requests: firmware twice and the program's file once.
    server.injectFault(kFirmwareVersionFile, upd::Fault::body("not a version file"));
    q.answerMessage(ask::Yes);
    const VersionCheck v = check();
    EXPECT_TRUE(v.newFirmware);
    EXPECT_EQ(server.requests().size(), 3u);
}

// With no host, neither file is read.
TEST_F(SoftwareUpdateTest, NoServerConfigured) {
    link.updates.host.clear();
    q.answerMessage(ask::Ok);
    const VersionCheck v = check();
    EXPECT_FALSE(v.firmwareRead || v.softwareRead);
    EXPECT_EQ(lastText(), text(1270));
}

TEST_F(SoftwareUpdateTest, AHostThatCannotBeUsedIsNamed) {
    link.updates.host.clear();
    link.updates.unusableHost = QStringLiteral("https://updates.example.com");
    q.answerMessage(ask::Ok);
    check();
    EXPECT_EQ(lastText(), text(1460).arg(QStringLiteral("https://updates.example.com")));
    // The unusable host is only named in the message; no request goes out.
    EXPECT_TRUE(server.requests().empty());
}

// A display whose version could not be read is never offered firmware as new.
TEST_F(SoftwareUpdateTest, AnUnknownDisplayVersionIsNotChecked) {
    // Version 0 skips the firmware compare entirely. Only the program's file is requested, and the
    // expected target ends with a NUL byte after the path.
    state.VersionLed = 0;
    server.setVersions(110, kSoftwareVersion);
    q.answerMessage(ask::Ok);
    const VersionCheck v = check();
    EXPECT_FALSE(v.newFirmware);
    EXPECT_FALSE(v.firmwareRead);
    EXPECT_TRUE(v.softwareRead);
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(lastText(), text(1459));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, QByteArray(kSoftwareVersionFile) + '\0');
}

// An update server that sends a byte now and then: the window keeps taking events and its
// "Przerwij" ends the wait at once, without a retry question and with nothing changed.
TEST_F(SoftwareUpdateTest, ATricklingServerIsCancelledFromTheProgressWindow) {
    server.injectFault(kFirmwareVersionFile, upd::Fault::trickle(400));
    // The operator cancels after five events. events stops at exactly 5, so the wait ends at the
    // first check after it, and the span is closed again.
    CancellingStatus status(5);
    q.answerMessage(ask::Ok); // cancelled: nothing was changed
    const VersionCheck v = check(&status);
    EXPECT_TRUE(v.cancelled);
    EXPECT_FALSE(v.newFirmware || v.newSoftware);
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(lastText(), text(1396));
    EXPECT_EQ(status.events, 5);
    EXPECT_EQ(status.depth, 0);
    EXPECT_TRUE(status.activities.contains(text(1461)));
    EXPECT_EQ(server.requests().size(), 1u); // the program's version file is not asked for then

    // The image's download the same way: nothing reaches the display.
    server.injectFault(firmwareImagePath(0), upd::Fault::trickle(400));
    CancellingStatus imageStatus(3);
    q.clear();
    q.answerMessage(ask::Ok);
    EXPECT_FALSE(upgrade(&imageStatus));
    ASSERT_EQ(q.asked().size(), 1u);
    EXPECT_EQ(lastText(), text(1396));
    EXPECT_TRUE(imageStatus.activities.contains(text(1462)));
    EXPECT_FALSE(displayGotAnUpload());
    EXPECT_TRUE(state.LEDOnline);
}

// Reasons are the text table's and name the update server, not the display.
TEST_F(SoftwareUpdateTest, AReasonNamesTheUpdateServer) {
    // The closed image download puts the reason, built from the update server's texts, before the
    // retry question on a new line.
    server.injectFault(firmwareImagePath(0), upd::Fault::of(K::Close));
    q.answerMessage(ask::No); // 1108
    q.answerMessage(ask::Ok); // 1113
    EXPECT_FALSE(upgrade());
    EXPECT_EQ(q.asked()[0].text,
              text(1273).arg(text(1420).arg(text(1411))) + QStringLiteral("\r\n") + text(1108));

    // Now the download works and the display closes the upload. The failure line is followed by
    // the reason as a sentence naming the display.
    emu.injectFault("upload.cgi", emu::Fault::of(emu::Fault::Kind::Close));
    q.clear();
    q.answerMessage(ask::Yes); // 1109
    q.answerMessage(ask::Ok);  // 1112
    EXPECT_FALSE(upgrade());
    EXPECT_EQ(lastText(), text(1112) + QStringLiteral("\r\n") + sentence(text(1420).arg(text(1410))));
    EXPECT_TRUE(lastText().contains(QString::fromUtf8("Wyświetlacz zamknął")));
}

// The first call opens the update_pl page, and with Language 2 the plain update page. When the
// browser cannot open, a message is shown instead.
TEST_F(SoftwareUpdateTest, UpdatePageOfTheLanguage) {
    UpdateContext c = context();
    btnPobierzSoftwarePeloritClick(c);
    state.Language = 2;
    btnPobierzSoftwarePeloritClick(c);
    const QString base = QStringLiteral("http://%1:%2").arg(QString::fromLatin1(server.address())).arg(server.port());
    EXPECT_EQ(opened, (QStringList{base + "/pelorit/update_pl.html", base + "/pelorit/update.html"}));
    browser = false;
    q.answerMessage(ask::Ok);
    btnPobierzSoftwarePeloritClick(c);
    EXPECT_EQ(lastText(), text(127));
}

// Unsaved edits are asked about first. Once the upgrade is confirmed and uploaded, the image is
// stored unchanged, one upgrade runs and GoUpgrade is the last request. Steps run 1, 2, 3 and end
// at 0, and the display is marked offline, with edits cleared and the schedule cut to one entry.
TEST_F(SoftwareUpdateTest, AFullUpgrade) {
    state.Edycja = true;
    q.answerMessage(ask::Yes); // 620
    q.answerMessage(ask::Yes); // 1109 with the size and the hash
    q.answerMessage(ask::Ok);  // 1110
    EXPECT_TRUE(upgrade());
    EXPECT_EQ(q.asked()[0].text, text(620));
    EXPECT_EQ(q.asked()[1].text, text(1109) + QStringLiteral("\r\n\r\n") +
                                     text(1277).arg(140000).arg(sha256Hex(image)));
    EXPECT_EQ(lastText(), text(1110));

    const auto s = emu.state();
    ASSERT_EQ(s.uploadLog, (QList<QByteArray>{"rivudare.bin"}));
    EXPECT_EQ(s.files[0].second, image);
    EXPECT_EQ(s.upgrades, 1);
    EXPECT_EQ(targets().back(), withNul("/ask.cgi?GoUpgrade=0"));
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_FALSE(state.LEDOnline);
    EXPECT_EQ(state.Schedule.TabPRG_Count, 1);
    EXPECT_FALSE(state.Edycja);
}

// After a check the upgrade question says which version replaces which.
TEST_F(SoftwareUpdateTest, TheUpgradeQuestionNamesBothVersions) {
    // After a check found firmware 106 newer than the display's 104, the question shows both as
    // 1.04 and 1.06, the version divided by 100 with two decimals.
    server.setVersions(106, kSoftwareVersion);
    EXPECT_TRUE(check().newFirmware);
    q.answerMessage(ask::No); // 1109
    EXPECT_FALSE(upgrade());
    EXPECT_EQ(lastText(), text(1109) + QStringLiteral("\r\n\r\n") +
                              text(1464).arg(QStringLiteral("1.04"), QStringLiteral("1.06")) +
                              QStringLiteral("\r\n") + text(1277).arg(140000).arg(sha256Hex(image)));
    // A check that finds nothing newer leaves no version to offer.
    server.setVersions(104, kSoftwareVersion);
    q.answerMessage(ask::Ok);
    // A later check that finds nothing newer resets firmwareOffered to 0.
    EXPECT_FALSE(check().newFirmware);
    EXPECT_EQ(link.firmwareOffered, 0);
}

// A different image placed at the .pl path is not used here; the uploaded bytes are the image set
// in SetUp.
TEST_F(SoftwareUpdateTest, TheEnglishImageForOtherLanguages) {
    state.Language = 1;
    server.setFile("/pelorit/rivudare.pl.bin", upd::madeUpImage(120000, 3));
    q.answerMessage(ask::Yes);
    q.answerMessage(ask::Ok);
    EXPECT_TRUE(upgrade());
    EXPECT_EQ(emu.state().files[0].second, image);
}

TEST_F(SoftwareUpdateTest, ARefusedImageIsNeverUploaded) {
    // HTML content, a short, long or missing length, and a body of 102399 bytes are each refused
    // before upload. The retry question ends with text 1108 but never starts with it, so a reason
    // comes first.
    const upd::Fault faults[] = {upd::Fault::of(K::AsHtml), upd::Fault::of(K::LengthShort),
                                 upd::Fault::of(K::LengthLong), upd::Fault::of(K::NoLength),
                                 upd::Fault::body(upd::madeUpImage(102399))};
    for (const auto& f : faults) {
        server.injectFault(firmwareImagePath(0), f);
        q.clear();
        q.answerMessage(ask::No); // 1108: do not retry
        q.answerMessage(ask::Ok); // 1113
        EXPECT_FALSE(upgrade()) << int(f.kind);
        ASSERT_EQ(q.asked().size(), 2u);
        EXPECT_TRUE(q.asked()[0].text.endsWith(text(1108))) << q.asked()[0].text.toStdString();
        EXPECT_FALSE(q.asked()[0].text.startsWith(text(1108)));
        EXPECT_EQ(lastText(), text(1113));
    }
    EXPECT_FALSE(displayGotAnUpload());
    EXPECT_EQ(emu.state().upgrades, 0);
    EXPECT_TRUE(state.LEDOnline);
    // Each refusal leaves the display untouched and online, and the last reported step is 0.
    EXPECT_EQ(steps.back(), 0);

    // A retry that gets the whole image goes on.
    server.injectFault(firmwareImagePath(0), upd::Fault::of(K::AsHtml));
    q.clear();
    q.answerMessage(ask::Yes); // 1108: retry
    q.answerMessage(ask::No);  // 1109: not now
    EXPECT_FALSE(upgrade());
    EXPECT_TRUE(q.asked()[1].text.startsWith(text(1109)));
    EXPECT_FALSE(displayGotAnUpload());
}

TEST_F(SoftwareUpdateTest, UploadAndCommandFailures) {
    // The display answers the upload with 404, reported as "HTTP 404" after the failure line; no
    // upgrade runs.
    emu.injectFault("upload.cgi", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::Yes);
    q.answerMessage(ask::Ok);
    EXPECT_FALSE(upgrade());
    EXPECT_EQ(lastText(), text(1112) + QStringLiteral("\r\n") + text(1278).arg(QStringLiteral("HTTP 404")));
    EXPECT_EQ(emu.state().upgrades, 0);

    // The upgrade command gets an ERROR status. Declining its retry leaves the display online and
    // keeps both schedule entries.
    emu.injectFault("GoUpgrade", emu::Fault::status("ERROR"));
    q.clear();
    q.answerMessage(ask::Yes); // 1109
    q.answerMessage(ask::No);  // the upgrade command's question
    q.answerMessage(ask::Ok);  // 1111
    EXPECT_FALSE(upgrade());
    EXPECT_EQ(q.asked()[1].text,
              QString::fromUtf8("Nie potrafię przesłać komendy uaktualnienia urządzenia. Czy mam ponowić próbę ? "));
    EXPECT_EQ(lastText(), text(1111));
    EXPECT_TRUE(state.LEDOnline);
    EXPECT_EQ(state.Schedule.TabPRG_Count, 2);

    // Keeping unsaved edits stops it before anything is fetched.
    server.clearRequests();
    state.Edycja = true;
    q.clear();
    q.answerMessage(ask::No);
    EXPECT_FALSE(upgrade());
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
