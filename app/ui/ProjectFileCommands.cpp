#include "app/ui/ProjectFileCommands.h"

#include "app/ui/T_MainForm.h"
#include "base/core/Hook.h"
#include "base/core/QuestionPort.h"
#include "base/core/TextTable.h"
#include "project/core/MainState.h"
#include "project/core/ProjectFile.h"
#include "project/core/Schedule.h"
#include "project/ui/ScheduleGrid.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QScopedValueRollback>

ProjectFileCommands::ProjectFileCommands(T_MainForm& form, MainState& state, ask::QuestionPort& questions)
    : QObject(&form), form_(form), s_(state), ask_(questions) {
    form.setProjectFileHooks(
        {[this] { Otwrz1Click(); }, [this](const QString& path) { return saveTo(path); }});
    s_.Schedule.hooks.createInfoHeader = [this] { CreateInfoHeader(s_); };
}

ProjectFileCommands::~ProjectFileCommands() {
    // The schedule outlives the window.
    s_.Schedule.hooks.createInfoHeader = nullptr;
}

void ProjectFileCommands::Otwrz1Click() {
    if (busy_ || !CheckIfEdited(s_, ask_)) return;
    ask::FileDialog q;
    q.kind = ask::FileDialog::Open;
    q.caption = TTranslator::Get(874);
    q.directory = QFileInfo(s_.LoadFile).absolutePath();
    q.filter =
        TTranslator::Get(672) + QStringLiteral(" (*.led);;") + TTranslator::Get(673) + QStringLiteral(" (*)");
    const auto path = ask_.file(q);
    if (!path) return;
    openFile(*path, true);
}

bool ProjectFileCommands::closeForOpen(bool editsAsked) {
    if (!editsAsked && !CheckIfEdited(s_, ask_)) return false;
    // The player's copy of a spot would keep its frames alive past the close.
    call(s_.Schedule.hooks.resetPlayer);
    ProgramClearAll(s_);
    return true;
}

bool ProjectFileCommands::openFile(const QString& path, bool editsAsked) {
    if (busy_) return false;
    const QScopedValueRollback guard(busy_, true);
    ScheduleHooks& h = s_.Schedule.hooks;
    call(h.stopPlayedAnimation);
    if (!TestFileLoadProject(path, ask_)) return false;
    // Nothing of the program's state changes until the whole file has been read.
    ProjectFileOptions options;
    options.closeOpenProject = [this, editsAsked] { return closeForOpen(editsAsked); };
    if (LoadProject(s_, path, ask_, form_, options) == 0) return false;
    s_.Edycja = false;
    s_.LoadFile = path;
    s_.SaveFile = path;
    // Everything drawn from here on draws in the file's colour depth.
    s_.LedType = TLedType(s_.InfoHeader.LedType);
    form_.btnProgramClick();

    CreateTreeViewList(s_);
    // A file is no connection: the status panel gives way to its "not detected" text, and
    // the spot panel shows no spot of the project before.
    form_.PanelPraca->setVisible(false);
    call(h.showNoDisplay);
    call(h.clearSpotPanel);
    form_.projectOpened();
    call(h.setTextLabelFontSize, s_.LedY * 20 / 30);
    call(h.resizePreview);
    call(h.debugLine, QStringLiteral("TabPRG_Count=%1").arg(s_.Schedule.TabPRG_Count));
    form_.UpdateAllForms();

    // A file's display is not a connection: requests and credentials wait for the operator
    // to connect through discovery.
    s_.LEDOnline = false;
    s_.Password.clear();
    form_.setDisplayMenuConnected(false);
    s_.LedHDD = true;
    form_.showProjectDisplay([this, path] {
        return FreshProjectView{TTranslator::Get(607), projectFileCaption(path), QStringLiteral("---"), s_.LedX, s_.LedY};
    });

    ScheduleModule& sch = s_.Schedule;
    sch.TabPRG_Select = sch.isSpot(0) ? 0 : -1;
    call(h.uncheckAutoRefresh);
    sch.ListViewDG_Select = 0;
    call(h.selectGridRow, 0);
    call(h.resizeGrid);
    openSpot0();

    // The text editor's start frame begins again at the first frame, as for a new project.
    if (EditorPage* e = form_.editor(Page::Text)) e->projectCreated();
    form_.mnLED2->setEnabled(true);
    form_.Zapisz1->setEnabled(true);
    form_.SetDefaultLedType();
    if (EditorPage* e = form_.editor(Page::Obrazek)) e->demoCreate();
    return true;
}

// Spot 0 opens as a double click on its grid row opens it (its editor page, its panel).
void ProjectFileCommands::openSpot0() {
    if (ScheduleGrid* grid = form_.findChild<ScheduleGrid*>()) grid->ListViewDGDblClick();
}

bool ProjectFileCommands::saveTo(const QString& path) {
    if (busy_) return false;
    const QScopedValueRollback guard(busy_, true);
    if (SaveProject(s_, path, ask_, form_) == 0) return false;
    s_.Edycja = false;
    ask::inform(ask_,
                TTranslator::Get(675) + QLatin1Char(' ') + QFileInfo(path).fileName() + QLatin1Char(' ') +
                    TTranslator::Get(676),
                ask::Icon::Information);
    return true;
}
