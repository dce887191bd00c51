// The second LAN finder at the program's start and end: its two windows made hidden beside the
// main window, its listener refused the port discovery holds, both freed with the window.
#include "tests/app/MainWindowFixture.h"

#include "app/ui/LanFinderSetup.h"
#include "displaylink/ui/TChooseForm.h"
#include "displaylink/ui/TFormChangeIP.h"

#include <QPointer>
#include <QPushButton>

namespace {

class LanFinderStart : public DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDemo());
        openWindow();
        ASSERT_NO_FATAL_FAILURE(bindDemoDisplay());
    }
};

TEST_F(LanFinderStart, WindowsStayHiddenAndTheListenerNeverRuns) {
    ASSERT_NE(connection->discovery().listenPort(), 0);
    const LanFinderWindows w =
        createLanFinder(*form, link.discovery, connection->discovery().listenPort(), questions);
    ASSERT_TRUE(w.ChooseForm && w.FormChangeIP);
    EXPECT_EQ(w.ChooseForm->parent(), form.get());
    EXPECT_EQ(w.FormChangeIP->parent(), form.get());
    form->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.ChooseForm->isVisible());
    EXPECT_FALSE(w.FormChangeIP->isVisible());

    THxUdp* listener = w.ChooseForm->finder().listener();
    ASSERT_TRUE(listener);
    EXPECT_EQ(listener->ListeningPort(), QString::number(connection->discovery().listenPort()));
    EXPECT_FALSE(listener->Listening());
    EXPECT_TRUE(listener->Suspended());
    EXPECT_EQ(listener->LastMessage(), QStringLiteral("Address already in use"));
    // It would send where discovery's search goes.
    EXPECT_EQ(w.ChooseForm->finder().settings().destinationAddress, QStringLiteral("127.255.255.255"));
    EXPECT_EQ(w.ChooseForm->finder().settings().destinationPort, QString::number(link.discovery.searchPort));
    // Discovery is untouched.
    EXPECT_TRUE(connection->discovery().isListening(nullptr));

    // A language change reaches them.
    TTranslator::InitializeLanguage(Angielski);
    form->retranslate();
    EXPECT_EQ(w.ChooseForm->btnSkanuj->text(), TTranslator::Get(920));
    EXPECT_EQ(w.FormChangeIP->btnPolacz->text(), TTranslator::Get(948));
    TTranslator::InitializeLanguage(Polski);

    QPointer<TChooseForm> finder = w.ChooseForm;
    form.reset();
    EXPECT_TRUE(finder.isNull());
}

} // namespace
