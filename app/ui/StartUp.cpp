/*
 * Runs the whole program. It sets up the application and command line and makes sure one copy
 * runs. It then builds the main window and its bindings behind the splash screen and connects the
 * display link. Last it loads the language, places and shows the window, and runs the event loop.
 * The bindings are parented to the window or its status bar and go with it. Their order follows
 * what each one needs: the schedule's grid, the connection's timings. Demo mode swaps in an
 * emulated display, a session secret store and settings derived from a temporary folder.
 */
#include "app/ui/StartUp.h"

#include "app/ui/AnimEditorBinding.h"
#include "app/ui/DemoMode.h"
#include "app/ui/DisplayLinkSetup.h"
#include "app/ui/FrameToolBinding.h"
#include "app/ui/LanFinderSetup.h"
#include "app/ui/ParamEditorBinding.h"
#include "app/ui/PeloritApplication.h"
#include "app/ui/PictureEditorBinding.h"
#include "app/ui/ProjectBudgetBinding.h"
#include "app/ui/ProjectFileCommands.h"
#include "app/ui/QuitOnSignal.h"
#include "app/ui/ScheduleBinding.h"
#include "app/ui/TFScreen.h"
#include "app/ui/T_MainForm.h"
#include "app/ui/TextEditorBinding.h"
#include "Languages/core/LanguageTables.h"
#include "base/core/IniFile.h"
#include "base/core/SingleInstance.h"
#include "base/core/TextTable.h"
#include "base/ui/QtQuestionPort.h"
#include "base/ui/QtTranslations.h"
#include "displaylink/core/DisplayLinkModule.h"
#include "displaylink/core/RequestSettings.h"
#include "displaylink/ui/ConnectionBinding.h"
#include "project/core/MainState.h"
#include "project/core/Settings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace {

QString runtimeFolder() {
    // With no runtime location, the temp folder is used, so the lock always has a folder.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

} // namespace

int runProgram(int argc, char** argv) {
    PeloritApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelorit"));
    // Not the display name: Qt would append it to every window's caption.
    ask::setApplicationTitle(QStringLiteral("Pelorit RGB"));
    QApplication::setApplicationVersion(QStringLiteral("1.5"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("LED display boards: projects of spots, preview and transfer."));
    cli.addHelpOption();
    cli.addVersionOption();
    const QCommandLineOption settingsOption(QStringLiteral("settings"), QStringLiteral("Use this settings file."),
                                            QStringLiteral("file"));
    const QCommandLineOption quickOption(QStringLiteral("quick-start"), QStringLiteral("No pauses while starting."));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Try the program with a display emulated on this computer."));
    cli.addOption(settingsOption);
    cli.addOption(quickOption);
    cli.addOption(demoOption);
    cli.process(app);

    QtQuestionPort questions;
    // Set before anything is asked, so later ask:: calls through the default port use these
    // questions.
    ask::setPort(&questions);
    // Until the settings name the language, Qt's own buttons speak the program's first one.
    installQtTranslations(Polski);

    SingleInstance instance(QDir(runtimeFolder()).filePath(QStringLiteral("PeloritRGB_LED.lock")));
    // Only Acquired goes on; both other outcomes end the program with 1.
    switch (instance.acquire()) {
    case SingleInstance::Result::Acquired: break;
    case SingleInstance::Result::AlreadyRunning:
        ask::inform(questions, QStringLiteral("Pelorit is running!!!"), ask::Icon::Warning);
        return 1;
    case SingleInstance::Result::Failed:
        // The settings are not read yet, so the error text comes from the first language, loaded
        // here for it.
        TTranslator::InitializeLanguage(Polski);
        ask::inform(questions, TTranslator::Get(1203) + QStringLiteral(":\r\n") + instance.errorText(),
                    ask::Icon::Error);
        return 1;
    }

    // Each splash step pauses for Time; quick-start makes it 0.
    const int Time = cli.isSet(quickOption) ? 0 : 100;
    TFScreen FScreen;
    // The splash is shown transparent and its first step drawn, then made opaque and repainted, so
    // its first visible frame already shows step 0.
    FScreen.setWindowOpacity(0.0);
    FScreen.show();
    FScreen.step(0);
    FScreen.setWindowOpacity(1.0);
    FScreen.repaint();
    FScreen.step(Time);

    MainState& s = mainState();
    s.MainPath = QDir::currentPath();
    QString settingsPath =
        settingsFilePath(s.MainPath, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
                         cli.value(settingsOption));
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<DemoDisplay> demo;
    // Only the demo has a folder of its own; it goes with the run, also on SIGINT or SIGTERM.
    std::optional<QTemporaryDir> demoFolder;
    // Lives until runProgram returns, so a signal during exec ends the loop; its destructor
    // restores the default signal handling.
    const QuitOnSignal quitOnSignal;
    if (cli.isSet(demoOption)) {
        demo = std::make_unique<DemoDisplay>();
        demoFolder.emplace();
        QString why;
        if (!demo->start(&why) || !demoFolder->isValid()) {
            // The demo's own error text wins; the folder's error is shown only when the demo gave
            // none.
            ask::inform(questions, why.isEmpty() ? demoFolder->errorString() : why, ask::Icon::Error);
            return 1;
        }
        ask::setApplicationTitle(QStringLiteral("Pelorit RGB (demo)"));
        secrets = std::make_unique<SessionSecretStore>();
        // From here the settings path is derived from the demo folder, which is removed at return.
        settingsPath = demoSettingsFile(settingsPath, demoFolder->path());
    } else {
        secrets = makeKeychainStore();
    }
    T_MainForm::Options options{settingsPath,
                                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
    // Declared after secrets, demo, demoFolder and quitOnSignal, so the window is destroyed before
    // any of them.
    T_MainForm _MainForm(s, *secrets, questions, options);
    questions.setParentWindow(&_MainForm);
    // The schedule binding comes first because the editors and frame tool take its grid, and the
    // frame tool takes the binding itself.
    auto* schedule = new ScheduleBinding(_MainForm, s, questions); // owned by the window
    new ProjectFileCommands(_MainForm, s, questions); // owned by the window
    new TextEditorBinding(_MainForm, s, questions, schedule->grid());
    new AnimEditorBinding(_MainForm, s, questions, schedule->grid());
    new FrameToolBinding(_MainForm, s, questions, schedule);
    new ProjectBudgetBinding(_MainForm, s); // owned by the status bar

    DisplayLinkModule& link = displayLinkModule();
    // A settings file that cannot be loaded reads as empty, so the defaults apply.
    const IniFile settings = IniFile::load(settingsPath).value_or(IniFile());
    link.discovery = demo ? demo->searchSettings() : readDiscoverySettings(settings);
    link.updates = demo ? demo->updateSettings() : readUpdateSettings(settings);
    ConnectionBinding* connection = bindDisplayLink(_MainForm, s, link, questions, *secrets);
    // The callback asks the connection at each read, so the request time-outs set next apply to
    // the parameter editor too.
    new ParamEditorBinding(_MainForm, s, questions, [connection] { return connection->commandTimings(); });
    CommandTimings timings = connection->commandTimings();
    // Only the request time-outs come from the settings; the other timings keep the connection's
    // values.
    timings.request = readRequestTimeouts(settings);
    connection->setCommandTimings(timings);
    if (demo) {
        // The demo answers on the port the discovery listener is really bound to, not a configured
        // one.
        demo->answerSearches(connection->discovery().listenPort(), link.discovery);
        demo->rememberIn(s, *secrets);
        demo->offerItsSize(s);
    }
    FScreen.step(Time);

    // The dialogs and tool windows, each a start-up step.
    createLanFinder(_MainForm, link.discovery, connection->discovery().listenPort(), questions);
    // Ten more splash steps follow, each a pause of Time.
    for (int i = 0; i < 10; ++i)
        FScreen.step(Time);
    new PictureEditorBinding(_MainForm, s, questions, schedule->grid()); // owned by the window
    FScreen.step(Time); // the picture editor's start

    registerLanguageTables();
    // The texts are loaded only after every window and binding exists, and retranslate then binds
    // them to all of them.
    TTranslator::InitializeLanguage(s.Language);
    installQtTranslations(s.Language);
    FScreen.step(Time);
    _MainForm.retranslate();
    FScreen.step(Time);
    FScreen.step(Time); // the task dialogs take their texts when they are asked

    FScreen.hide();
    // Placed before show; placeForFirstStart does nothing once a first start is past.
    _MainForm.placeForFirstStart();
    _MainForm.show();
    const int rc = app.exec();
    // Ended by a signal: no exit question, but the settings are written as on a normal end.
    if (quitOnSignal.signalsSeen() > 0) _MainForm.FormClose();
    return rc;
}
