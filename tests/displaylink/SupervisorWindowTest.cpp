// The hardware manager window: it opens filled with what it read, not at all when a read
// failed, and closes when a command restarts the display.
#include "tests/displaylink/DisplayFixture.h"

#include "displaylink/ui/TFormSupervisor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Window fixture built over the emulator-bound link, with a fixed timing factory whose callback
// does nothing.
class SupervisorWindow : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        if (HasFatalFailure()) return;
        state.LEDOnline = true;
        link.LedSkan.IPs = QString::fromLatin1(emu.addressText());
        link.LedSkan.User = QString::fromLatin1(kUser);
        link.LedSkan.Pass = QString::fromLatin1(kPassword);
        link.LedSkan.IP = {10, 1, 2, 3};
        form = std::make_unique<TFormSupervisor>(
            state, link, q, [] { return CommandTimings{HttpTimeouts{2000, 5000}, 100, 1, 0, [](int) {}}; });
    }
    // Runs act once the window stands (it is closed afterwards unless act closed it).
    void show(std::function<void()> act) {
        // ShowModals blocks in the window's modal loop, so the act is queued to run inside that
        // loop. If a read fails, the window never becomes visible and the act is skipped.
        QTimer::singleShot(0, form.get(), [this, act] {
            shown = form->isVisible();
            if (shown) act();
            // Rejecting a window that is still open makes ShowModals return, so the test cannot
            // hang.
            if (form->isVisible()) form->reject();
        });
        form->ShowModals();
    }

    DisplayLinkModule link;
    std::unique_ptr<TFormSupervisor> form;
    bool shown = false;
};

TEST_F(SupervisorWindow, OpensWithWhatItRead) {
    show([this] {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Supervisor section"));
        EXPECT_EQ(form->labelUnique->text(), QStringLiteral("Unique number: 0123456789ABCDEF "));
        EXPECT_EQ(form->eMAC->text(), QStringLiteral("00-1A-2B-3C-4D-5E"));
        EXPECT_EQ(form->cbX->currentText(), QStringLiteral("128"));
        EXPECT_EQ(form->cbY->currentText(), QStringLiteral("32"));
        // The width box holds 15 choices and the height box ends at 64.
        EXPECT_EQ(form->cbX->count(), 15);
        EXPECT_EQ(form->cbY->itemText(form->cbY->count() - 1), QStringLiteral("64"));
        EXPECT_EQ(form->cbTyp->itemText(1), QStringLiteral("Double RG  64"));
        EXPECT_EQ(form->sIP->text(), QStringLiteral("IP: 10.1.2.3"));
        EXPECT_EQ(form->sMask->text(), QStringLiteral("Mask: 255.0.0.0"));
        EXPECT_EQ(form->sDNS->text(), QStringLiteral("DNS: 127.0.0.53"));
        // Every button named "unavailable" must be disabled.
        for (QPushButton* b : form->findChildren<QPushButton*>(QStringLiteral("unavailable")))
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    });
    EXPECT_TRUE(shown);
}

TEST_F(SupervisorWindow, DoesNotOpenWhenAReadFails) {
    emu.injectFault("getunique", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::No);
    q.answerMessage(ask::Ok);
    bool ran = false;
    // A failed read is answered No and then Ok, so the window never shows and the act never runs.
    show([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(q.asked().back().text, QStringLiteral("Connection with LED is unstable. I must close this section."));
}

TEST_F(SupervisorWindow, ARestartClosesItAndAFailureKeepsItOpen) {
    show([this] {
        // An invalid width only shows a message and keeps the window open. A confirmed restart
        // closes it and leaves the state offline.
        form->cbX->setCurrentText(QStringLiteral("12x"));
        q.answerMessage(ask::Ok);
        form->btnUstawResolution->click();
        EXPECT_TRUE(form->isVisible());
        q.answerMessage(ask::Ok);
        q.answerMessage(ask::Ok);
        form->btnRestartLED->click();
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_FALSE(state.LEDOnline);
}

} // namespace
