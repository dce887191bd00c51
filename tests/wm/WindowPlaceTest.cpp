// The main window's place under a window manager that draws title bars (run on Xvfb with
// openbox by with-window-manager.sh): the window opens where it was when it closed, start
// after start, and a place the operator moved it to comes back the same.
#include "app/ui/T_MainForm.h"
#include "base/core/IniFile.h"
#include "base/core/SecretStore.h"
#include "base/core/TextTable.h"
#include "tests/support/ScriptedQuestions.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Places read as left, top, width x height in a failure.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.left() << ", " << r.top() << ", " << r.width() << " x " << r.height();
}

namespace {

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Until the window manager has framed the window and stopped moving it.
bool settled(QWidget& w) {
    if (!waitFor([&] { return w.isVisible() && w.frameGeometry() != w.geometry(); }, 10000)) return false;
    QRect last = w.frameGeometry();
    QElapsedTimer still;
    still.start();
    return waitFor(
        [&] {
            if (w.frameGeometry() != last) {
                last = w.frameGeometry();
                still.restart();
            }
            return still.elapsed() > 300;
        },
        10000);
}

class WindowManagerPlace : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
        TTranslator::InitializeLanguage(Polski);
    }

    void writeSettings(const QRect& place) {
        QFile ini(dir.file("pelorit_rgb.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[Main]\r\nleft=%1\r\ntop=%2\r\nwidth=%3\r\nheight=%4\r\n")
                      .arg(place.left())
                      .arg(place.top())
                      .arg(place.width())
                      .arg(place.height())
                      .toLatin1());
    }
    QRect savedPlace() const {
        const auto ini = IniFile::load(dir.file("pelorit_rgb.ini"));
        return QRect(ini->readInteger("Main", "left", -1), ini->readInteger("Main", "top", -1),
                     ini->readInteger("Main", "width", -1), ini->readInteger("Main", "height", -1));
    }

    // One start of the program's window: shown, framed by the window manager, `meanwhile`,
    // then closed with "Wyjdź". Returns its frame's top left and its client size on screen.
    QRect start(const std::function<void(T_MainForm&)>& meanwhile = {}) {
        MainState st;
        st.MainPath = dir.path();
        SessionSecretStore secrets;
        ScriptedQuestions q;
        T_MainForm form(st, secrets, q,
                        T_MainForm::Options{dir.file("pelorit_rgb.ini"), dir.file("Documents")});
        // As at start-up: the texts go in before the window is shown.
        form.retranslate();
        form.show();
        EXPECT_TRUE(settled(form)) << "no window manager framed the window";
        // A title bar: the frame's top is above the client's, which is what made the window creep.
        EXPECT_LT(form.frameGeometry().top(), form.geometry().top());
        if (meanwhile) {
            meanwhile(form);
            EXPECT_TRUE(settled(form));
        }
        const QRect shown(form.frameGeometry().topLeft(), form.geometry().size());
        q.answerTask(100);
        EXPECT_TRUE(form.close());
        return shown;
    }

    TempDir dir;
};

} // namespace

TEST_F(WindowManagerPlace, ThreeStartsInARowOpenAtTheSamePlace) {
    const QRect place(100, 100, 1100, 720);
    writeSettings(place);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(start(), place);
        EXPECT_EQ(savedPlace(), place);
    }
}

TEST_F(WindowManagerPlace, AWindowMovedByTheOperatorComesBackWhereItWas) {
    writeSettings(QRect(40, 60, 1100, 720));
    const QRect moved = start([](T_MainForm& f) { f.move(300, 200); });
    EXPECT_EQ(moved.topLeft(), QPoint(300, 200));
    EXPECT_EQ(savedPlace(), moved);
    EXPECT_EQ(start(), moved);
    EXPECT_EQ(savedPlace(), moved);
}

// Saved far below the screen and lower than the window can be: it opens whole on the screen,
// title bar and all, at its real minimum size, and comes back there.
TEST_F(WindowManagerPlace, APlaceOffTheScreenOpensWholeOnItAtTheRealMinimumSize) {
    writeSettings(QRect(300, 99999, 780, 30));
    QRect frame, screen;
    QSize minimum, client;
    const QRect shown = start([&](T_MainForm& f) {
        frame = f.frameGeometry();
        screen = f.screen()->availableGeometry();
        minimum = f.minimumSize();
        client = f.size();
    });
    EXPECT_TRUE(screen.contains(frame)) << frame.top() << " " << frame.bottom();
    EXPECT_GE(client.height(), minimum.height());
    EXPECT_GE(client.width(), minimum.width());
    EXPECT_EQ(savedPlace(), shown);
    EXPECT_EQ(start(), shown);
}

