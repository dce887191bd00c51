/*
 * Builds and runs the program's main window: menus, a row of page buttons, a left column that
 * hosts the schedule, a preview area, a stacked bottom panel and a three-part status bar. The
 * bottom panel's first page shows the display's size, host name and address. Editors for the Text,
 * Obrazek, Animacja and Parametry pages, the project-file actions and the schedule actions are
 * plugged in from outside through setEditor, setProjectFileHooks and setScheduleHooks; a hook left
 * empty is skipped or makes its action do nothing. FormCreate loads settings into the shared state
 * and installs preview hooks in its schedule, which the destructor removes. The settings are
 * written back once, in FormClose, which closeEvent reaches only after the exit questions have
 * been answered.
 */
#include "app/ui/T_MainForm.h"

#include "base/ui/NamedWidgets.h"

#include "app/core/Shell.h"
#include "app/core/TextDump.h"
#include "app/ui/TFormInfo.h"
#include "app/ui/TFormNewProject.h"
#include "app/ui/WindowPlace.h"
#include "Languages/ui/LanguageMenu.h"
#include "base/core/Hook.h"
#include "base/core/IniFile.h"
#include "base/core/TextTable.h"
#include "calendar/core/Cities.h"
#include "displaylink/core/DisplayLinkModule.h"
#include "displaylink/core/ProjectUpload.h"
#include "frames/core/LedTypeDefaults.h"
#include "frames/ui/TFormColorDialog.h"
#include "project/core/MainDialogs.h"
#include "project/core/PlaySpot.h"
#include "project/core/PreviewController.h"
#include "project/core/ProjectFile.h"
#include "project/core/Settings.h"
#include "project/ui/TDisplayForm.h"
#include "project/ui/T_InForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

using ui::button;
using ui::group;
using ui::label;

// Zero-pads to three digits: 5 gives "005" and 42 gives "042". A value of 1000 or more keeps all
// its digits.
QString threeDigits(int v) { return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0')); }

} // namespace

T_MainForm::T_MainForm(MainState& state, SecretStore& secrets, ask::QuestionPort& questions, Options options,
                       QWidget* parent)
    : QMainWindow(parent), s_(state), secrets_(secrets), ask_(questions), options_(std::move(options)) {
    setObjectName(QStringLiteral("_MainForm"));
    // statusActivity_ does not exist until FormCreate builds the status bar. The lambda reads it
    // only when it is called.
    longWork_ = std::make_unique<LongWorkDialog>(this, [this](const QString& t) { statusActivity_->setText(t); });
    // Runs after every member initializer, because it reads options_ and the shared state.
    FormCreate();
}

T_MainForm::~T_MainForm() {
    // The schedule outlives the window: none of its preview hooks may stay behind.
    s_.Schedule.hooks.stopPlayedAnimation = nullptr;
    s_.Schedule.hooks.resetPlayer = nullptr;
    s_.Schedule.hooks.resizePreview = nullptr;
    // The preview window draws from the controller: it goes first.
    delete _InForm;
    _InForm = nullptr;
    // preview_ may belong to the caller through options_.preview, so it is reset here, not
    // deleted. A controller the window made itself is destroyed with ownPreview_ after this body.
    preview_->ResetPlayView();
    // The global controller is cleared only if it is still this window's, so a controller set
    // elsewhere later is left in place.
    if (&previewController() == preview_)
        setPreviewController(nullptr);
}

void T_MainForm::FormCreate() {
    // A fresh window starts with nothing edited, so closing it asks no save question.
    s_.Edycja = false;

    QString error;
    // A failed load gives no value, and LoadIni then gets an empty IniFile, so the state takes its
    // defaults.
    const auto ini = IniFile::load(options_.settingsPath, &error);
    LoadIni(s_, ini.value_or(IniFile()), secrets_, options_.documentsFolder);
    // It counts as a first start when there is no file, or when the file lacks either the width or
    // the height under Main.
    firstStart_ = !ini || !ini->hasKey(QStringLiteral("Main"), QStringLiteral("width")) ||
                  !ini->hasKey(QStringLiteral("Main"), QStringLiteral("height"));

    // Reads the first producer link, so the loaded state must hold at least one.
    setWindowTitle(QStringLiteral("Pelorit - ") + s_.ProducerLinks[0].address);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    buildMenus();
    buildTopBar();
    // The top bar is found by its object name rather than kept in a member, so this name must
    // match the one buildTopBar sets.
    rows->addWidget(findChild<QWidget*>(QStringLiteral("pGornyPanel")));

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    buildLeftColumn();
    middle->addWidget(AdvPanel4);
    previewHost_ = new QWidget(central);
    previewHost_->setObjectName(QStringLiteral("previewHost"));
    previewHost_->setAutoFillBackground(true);
    QPalette pal = previewHost_->palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    previewHost_->setPalette(pal);
    middle->addWidget(previewHost_, 1);
    // An injected controller is used as it is and not owned. Otherwise the window creates and owns
    // both a timer and a controller.
    if (options_.preview) {
        preview_ = options_.preview;
    } else {
        // The timer comes first because the controller is built on it by reference.
        Timer1PlayView = std::make_unique<QtPreviewTimer>();
        ownPreview_ = std::make_unique<PreviewController>(s_, *Timer1PlayView);
        preview_ = ownPreview_.get();
    }
    setPreviewController(preview_);
    auto* previewLayout = new QVBoxLayout(previewHost_);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    // _InForm draws from preview_, so it can only be built after the controller is chosen.
    _InForm = new T_InForm(*preview_, previewHost_);
    previewLayout->addWidget(_InForm);
    rows->addLayout(middle, 1);

    buildBottom();
    rows->addWidget(bottom_);
    buildStatusBar();

    // No display is known yet, so the ten display commands start disabled.
    setDisplayMenuConnected(false);

    // The built-in address until a display is chosen; requests use three-digit groups.
    s_.LEDIP = {192, 168, 1, 100};
    // Each of the four parts is padded to three digits and the parts are joined with dots; a part
    // of 1 becomes "001".
    s_.LEDIPStr = threeDigits(s_.LEDIP[0]) + u'.' + threeDigits(s_.LEDIP[1]) + u'.' + threeDigits(s_.LEDIP[2]) +
                  u'.' + threeDigits(s_.LEDIP[3]);
    s_.FindedLED.clear();

    // Until a project exists, the bottom panel shows the no-work text and hides the work panel.
    PanelNoPraca->setVisible(true);
    PanelPraca->setVisible(false);
    projectExists_ = false;
    // With the Program page and no project, applyPageButtons styles and enables each page button
    // as pageButtons decides.
    page_ = Page::Program;
    applyPageButtons();
    // Zapisz stays off until a project is opened.
    Zapisz1->setEnabled(false);
    PanelHarmonogram->setVisible(false);

    ImportCities();

    // These dialogs are created once and reused for every opening. Each is parented to the window,
    // so it is deleted with the window.
    FormNewProject = new TFormNewProject(s_, this);
    FormInfo = new TFormInfo(s_, this);
    FormColorDialog = new TFormColorDialog(s_.LedType, this);
    DisplayForm = new TDisplayForm(this);
    connect(harmPlayAnimView, &QPushButton::clicked, this, &T_MainForm::harmPlayAnimViewClick);
    // These hooks capture this, which is why the destructor clears them.
    s_.Schedule.hooks.stopPlayedAnimation = [this] { StopPlayedAnimation(); };
    s_.Schedule.hooks.resetPlayer = [this] { preview_->ResetPlayView(); };
    s_.Schedule.hooks.resizePreview = [this] { _InForm->SetNewSize(); };

    place_ = new WindowPlace(*this);
    // restore runs last, on the fully built window.
    place_->restore(s_.MainWindowGeometry);
}

void T_MainForm::buildMenus() {
    // Menus and actions start with empty titles. The language binding fills them in, finding each
    // one by the object name set below.
    Plik1 = menuBar()->addMenu(QString());
    Nowyekran1 = Plik1->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_N), this, &T_MainForm::Nowyekran1Click);
    Otwrz1 = Plik1->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_O), this, &T_MainForm::Otwrz1Click);
    Zapisz1 = Plik1->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_S), this, [this] { Zapisz1Click(); });
    Zapiszjako1 =
        Plik1->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_T), this, [this] { Zapiszjako1Click(); });
    // The export action has no handler and is hidden.
    EksportnakatrSD1 = Plik1->addAction(QString());
    EksportnakatrSD1->setVisible(false);
    Plik1->addSeparator();
    Wyjcie1 = Plik1->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_F4), this, &T_MainForm::Wyjcie1Click);

    mnEkranLED = menuBar()->addMenu(QString());
    mnWybierzEkran = mnEkranLED->addAction(QString());
    mnEkranLED->addSeparator();
    mnLED1 = mnEkranLED->addAction(QString());
    mnLED6 = mnEkranLED->addAction(QString());
    mnEkranLED->addSeparator();
    mnLED2 = mnEkranLED->addAction(QString());
    mnEkranLED->addSeparator();
    mnLED3 = mnEkranLED->addAction(QString());
    mnLED4 = mnEkranLED->addAction(QString());
    mnLED5 = mnEkranLED->addAction(QString());
    mnLED7 = mnEkranLED->addAction(QString());
    mnLED9 = mnEkranLED->addAction(QString());
    mnLED8 = mnEkranLED->addAction(QString());
    mnLED10 = mnEkranLED->addAction(QString());

    Language1 = menuBar()->addMenu(QStringLiteral("Language"));
    Language1->setObjectName(QStringLiteral("Language1"));
    // LanguageMenu gets two callbacks: one that retranslates this window after a change, and one
    // that reports whether the display link is busy.
    languages_ = new LanguageMenu(*Language1, s_, ask_,
                                  {[this] { retranslate(); }, [] { return displayLinkModule().busy; }});
    const std::pair<int, void (T_MainForm::*)()> handlers[] = {{Polski, &T_MainForm::Polski1Click},
                                                                {Angielski, &T_MainForm::English1Click},
                                                                {Niemiecki, &T_MainForm::Deutsch1Click},
                                                                {Francuski, &T_MainForm::Franais1Click},
                                                                {Wloski, &T_MainForm::Italiano1Click}};
    // Each language action's trigger also runs this window's handler for that language.
    for (const auto& [language, handler] : handlers)
        connect(languages_->action(language), &QAction::triggered, this, handler);

    Informacja1 = menuBar()->addMenu(QString());
    Informacjaoglna1 =
        Informacja1->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_I), this, &T_MainForm::Informacja1Click);
    Producent = Informacja1->addMenu(QString());
    // The names the language binding finds the menus by.
    const std::pair<QObject*, const char*> names[] = {
        {Plik1, "Plik1"},           {Nowyekran1, "Nowyekran1"},   {Otwrz1, "Otwrz1"},
        {Zapisz1, "Zapisz1"},       {Zapiszjako1, "Zapiszjako1"}, {EksportnakatrSD1, "EksportnakatrSD1"},
        {Wyjcie1, "Wyjcie1"},       {mnEkranLED, "mnEkranLED"},   {mnWybierzEkran, "mnWybierzEkran"},
        {mnLED1, "mnLED1"},         {mnLED2, "mnLED2"},           {mnLED3, "mnLED3"},
        {mnLED4, "mnLED4"},         {mnLED5, "mnLED5"},           {mnLED6, "mnLED6"},
        {mnLED7, "mnLED7"},         {mnLED8, "mnLED8"},           {mnLED9, "mnLED9"},
        {mnLED10, "mnLED10"},       {Informacja1, "Informacja1"}, {Informacjaoglna1, "Informacjaoglna1"},
        {Producent, "Producent"}};
    for (const auto& [object, name] : names)
        object->setObjectName(QString::fromLatin1(name));
    // The size of the producerLinks_ array sets the entry count, and the state must hold at least
    // that many ProducerLinks. Each action captures its address by value, so later changes to the
    // state do not alter it.
    for (std::size_t i = 0; i < producerLinks_.size(); ++i) {
        const auto& link = s_.ProducerLinks[i];
        producerLinks_[i] = Producent->addAction(link.caption, this, [address = link.address] { RunProgram(address); });
    }
}

void T_MainForm::buildTopBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pGornyPanel"));
    bar->setFixedHeight(39);
    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(2, 1, 2, 1);
    l->setSpacing(2);
    // This order must match the order of the states returned by pageButtons, because
    // applyPageButtons pairs states with buttons by index.
    const std::pair<const char*, void (T_MainForm::*)()> pages[] = {{"btnProgram", &T_MainForm::btnProgramClick},
                                                                     {"btnText", &T_MainForm::btnTextClick},
                                                                     {"btnObrazek", &T_MainForm::btnObrazekClick},
                                                                     {"btnAnimacja", &T_MainForm::btnAnimacjaClick},
                                                                     {"btnParametry", &T_MainForm::btnParametryClick}};
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        auto* b = button(bar, pages[i].first);
        b->setFixedSize(146, 36);
        connect(b, &QPushButton::clicked, this, pages[i].second);
        pageButtons_[i] = b;
        l->addWidget(b);
    }
    l->addStretch(1);
    btnHardwareManager = button(bar, "btnHardwareManager", QStringLiteral("LED hardware manager"));
    btnWyslij = button(bar, "btnWyslij");
    btnTime = button(bar, "btnTime");
    btnPodglad = button(bar, "btnPodglad");
    // All four tool buttons start hidden. The next line shows btnHardwareManager again, but only
    // in service mode.
    for (QPushButton* b : {btnHardwareManager, btnWyslij, btnTime, btnPodglad}) {
        b->setVisible(false);
        l->addWidget(b);
    }
    btnHardwareManager->setVisible(s_.ServiceMode);
    connect(btnTime, &QPushButton::clicked, this, &T_MainForm::btnTimeClick);
    connect(btnPodglad, &QPushButton::clicked, this, &T_MainForm::btnPodgladClick);
    connect(btnWyslij, &QPushButton::clicked, this, &T_MainForm::btnWyslijClick);
}

void T_MainForm::buildLeftColumn() {
    AdvPanel4 = group(this, "AdvPanel4");
    AdvPanel4->setFixedWidth(317);
    auto* l = new QVBoxLayout(AdvPanel4);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(2); // every pixel of height goes to the schedule on a small screen
    scheduleHost_ = new QWidget(AdvPanel4);
    scheduleHost_->setObjectName(QStringLiteral("scheduleHost"));
    auto* hostLayout = new QVBoxLayout(scheduleHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the schedule host the column's spare height; the button row below keeps its
    // fixed 28-pixel height.
    l->addWidget(scheduleHost_, 1);

    PanelHarmonogram = new QWidget(AdvPanel4);
    PanelHarmonogram->setObjectName(QStringLiteral("PanelHarmonogram"));
    auto* b = new QHBoxLayout(PanelHarmonogram);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(2);
    harmUp = button(PanelHarmonogram, "harmUp", QStringLiteral("\u25B2"));
    harmDown = button(PanelHarmonogram, "harmDown", QStringLiteral("\u25BC"));
    harmDodaj = button(PanelHarmonogram, "harmDodaj", QStringLiteral("+"));
    hamUsun = button(PanelHarmonogram, "hamUsun", QStringLiteral("X"));
    hamNazwa = button(PanelHarmonogram, "hamNazwa", QStringLiteral("....."));
    harmPlayAnimView = button(PanelHarmonogram, "harmPlayAnimView", QStringLiteral("\u25B6"));
    btnSaveGIF = button(PanelHarmonogram, "btnSaveGIF", QStringLiteral("GIF"));
    Button1 = button(PanelHarmonogram, "Button1", QStringLiteral("Test RIP"));
    for (QPushButton* x : {harmUp, harmDown, harmDodaj, hamUsun, hamNazwa, harmPlayAnimView, btnSaveGIF, Button1}) {
        x->setFixedHeight(28);
        x->setMinimumWidth(28);
        b->addWidget(x);
    }
    // Button1 sits in the row but stays hidden.
    Button1->setVisible(false);
    l->addWidget(PanelHarmonogram);
}

void T_MainForm::buildBottom() {
    bottom_ = new QStackedWidget(this);
    bottom_->setObjectName(QStringLiteral("bottom"));
    // The stack has a fixed height, and editor frames added later by setEditor share it.
    bottom_->setFixedHeight(253);
    spEkranLED = new QWidget(bottom_);
    spEkranLED->setObjectName(QStringLiteral("spEkranLED"));
    auto* l = new QHBoxLayout(spEkranLED);
    l->setContentsMargins(2, 2, 2, 2);

    pWymiaryLED = group(spEkranLED, "pWymiaryLED");
    auto* g = new QGridLayout(pWymiaryLED);
    lResolution = label(pWymiaryLED, "lResolution");
    lPozioma = label(pWymiaryLED, "lPozioma");
    lPionowa = label(pWymiaryLED, "lPionowa");
    labelNazwaHosta = label(pWymiaryLED, "labelNazwaHosta");
    labelNumerIP = label(pWymiaryLED, "labelNumerIP");
    // The starting values come from the loaded settings; showProjectDisplay overwrites them.
    labelLEDX = label(pWymiaryLED, "labelLEDX", QString::number(s_.LedX));
    labelLEDY = label(pWymiaryLED, "labelLEDY", QString::number(s_.LedY));
    lNazwaHosta = label(pWymiaryLED, "lNazwaHosta", QStringLiteral("---"));
    lNumerIP = label(pWymiaryLED, "lNumerIP", QStringLiteral("---"));
    g->addWidget(lResolution, 0, 0, 1, 2);
    g->addWidget(lPozioma, 1, 0);
    g->addWidget(labelLEDX, 1, 1);
    g->addWidget(lPionowa, 2, 0);
    g->addWidget(labelLEDY, 2, 1);
    g->addWidget(labelNazwaHosta, 3, 0, 1, 2);
    g->addWidget(lNazwaHosta, 4, 0, 1, 2);
    g->addWidget(labelNumerIP, 5, 0, 1, 2);
    g->addWidget(lNumerIP, 6, 0, 1, 2);
    g->setRowStretch(7, 1);
    l->addWidget(pWymiaryLED);

    pParamLED = group(spEkranLED, "pParamLED");
    auto* p = new QVBoxLayout(pParamLED);
    PanelNoPraca = new QWidget(pParamLED);
    PanelNoPraca->setObjectName(QStringLiteral("PanelNoPraca"));
    auto* np = new QVBoxLayout(PanelNoPraca);
    noPracaText_ = label(PanelNoPraca, "PanelNoPracaCaption");
    noPracaText_->setWordWrap(true);
    noPracaText_->setAlignment(Qt::AlignCenter);
    np->addWidget(noPracaText_);
    PanelPraca = new QWidget(pParamLED);
    PanelPraca->setObjectName(QStringLiteral("PanelPraca"));
    // A layout created on a widget is owned by that widget, so these unbound new expressions leave
    // nothing to free.
    new QVBoxLayout(PanelPraca);
    p->addWidget(PanelNoPraca);
    p->addWidget(PanelPraca);
    l->addWidget(pParamLED, 1);

    AdvPanel1 = group(spEkranLED, "AdvPanel1");
    new QVBoxLayout(AdvPanel1);
    l->addWidget(AdvPanel1);

    pParamPracy = group(spEkranLED, "pParamPracy");
    new QVBoxLayout(pParamPracy);
    l->addWidget(pParamPracy, 1);

    bottom_->addWidget(spEkranLED);
}

void T_MainForm::buildStatusBar() {
    statusActivity_ = label(this, "StatusPanel0", QStringLiteral("-"));
    statusActivity_->setFixedWidth(224);
    statusProgress_ = new QProgressBar(this);
    statusProgress_->setObjectName(QStringLiteral("StatusPanel1"));
    statusProgress_->setFixedWidth(150);
    // setProgress clamps its input to this 0 to 100 range.
    statusProgress_->setRange(0, 100);
    statusProgress_->setValue(0);
    statusItem_ = label(this, "StatusPanel2", QStringLiteral("-"));
    statusBar()->setFixedHeight(26);
    statusBar()->addWidget(statusActivity_);
    statusBar()->addWidget(statusProgress_);
    // Stretch 1 lets the item label take the rest of the status bar's width.
    statusBar()->addWidget(statusItem_, 1);
}


void T_MainForm::setEditor(Page page, std::unique_ptr<EditorPage> editor) {
    // Page values index editors_ directly, so every Page must be below the array's size.
    auto& slot = editors_[std::size_t(page)];
    // The old editor's frame leaves the stack before the move assignment destroys that editor.
    if (slot)
        bottom_->removeWidget(slot->frame());
    slot = std::move(editor);
    // Passing null only removes the page's editor; showPage then falls back to the display panel.
    if (slot)
        bottom_->addWidget(slot->frame());
}

EditorPage* T_MainForm::editor(Page page) const { return editors_[std::size_t(page)].get(); }

void T_MainForm::setProjectFileHooks(ProjectFileHooks hooks) {
    fileHooks_ = std::move(hooks);
    Otwrz1->setEnabled(bool(fileHooks_.open));
    Zapiszjako1->setEnabled(bool(fileHooks_.saveTo));
    // Zapisz needs both an open project and a save hook. All three menu states are refreshed each
    // time hooks are set.
    Zapisz1->setEnabled(projectExists_ && bool(fileHooks_.saveTo));
}

void T_MainForm::setScheduleHooks(ScheduleHooks hooks) { scheduleHooks_ = std::move(hooks); }

void T_MainForm::btnActivate(QPushButton* b) {
    // The active page button is yellow, with a larger bold font and round corners.
    b->setStyleSheet(QStringLiteral("QPushButton { background: yellow; color: black; font: bold 10pt; "
                                    "border: 1px solid black; border-radius: 16px; }"));
}

void T_MainForm::btnDeactivate(QPushButton* b) {
    // Inactive page buttons are black, with grey text when disabled.
    b->setStyleSheet(QStringLiteral("QPushButton { background: black; color: white; font: bold 8pt; "
                                    "border: 1px solid silver; border-radius: 4px; }"
                                    "QPushButton:disabled { color: gray; }"));
}

void T_MainForm::applyPageButtons() {
    const PageButtons states = pageButtons(page_, projectExists_);
    for (std::size_t i = 0; i < states.size(); ++i) {
        QPushButton* b = pageButtons_[i];
        // Highlight and enabled state are set separately, so a button can be both highlighted and
        // disabled, as pageButtons decides.
        states[i].active ? btnActivate(b) : btnDeactivate(b);
        b->setEnabled(states[i].enabled);
    }
}

void T_MainForm::showPage(Page page) {
    page_ = page;
    applyPageButtons();
    EditorPage* e = editor(page);
    // The Program page, or any page without an editor, shows the display panel.
    bottom_->setCurrentWidget(page == Page::Program || !e ? spEkranLED : e->frame());
    if (page == Page::Program) {
        // The display form's window state is reset to normal before it is hidden.
        DisplayForm->setWindowState(Qt::WindowNoState);
        DisplayForm->hide();
    } else {
        // On other pages the display form is placed at the window's left edge and at the height of
        // the bottom panel's top, and is given the LED width and height.
        DisplayForm->placeAt(geometry().left(), geometry().top() + bottom_->mapTo(this, QPoint()).y(), s_.LedX,
                             s_.LedY);
    }
    // The preview is cleared on every page change.
    _InForm->ClearScreen();
}

void T_MainForm::btnProgramClick() { showPage(Page::Program); }

void T_MainForm::showEditorPage(Page page) {
    // beforeShow runs while the previous page is still current, and afterShow runs once this page
    // is current.
    if (EditorPage* e = editor(page))
        e->beforeShow();
    showPage(page);
    if (EditorPage* e = editor(page))
        e->afterShow();
}

void T_MainForm::btnTextClick() { showEditorPage(Page::Text); }
void T_MainForm::btnObrazekClick() { showEditorPage(Page::Obrazek); }
void T_MainForm::btnAnimacjaClick() { showEditorPage(Page::Animacja); }

void T_MainForm::btnParametryClick() {
    // Only a parameter row opens this page; otherwise nothing at all happens.
    if (!scheduleHooks_.selectedIsParam || !scheduleHooks_.selectedIsParam())
        return;
    showEditorPage(Page::Parametry);
}

void T_MainForm::projectOpened() {
    projectExists_ = true;
    PanelHarmonogram->setVisible(true);
    Zapisz1->setEnabled(bool(fileHooks_.saveTo));
    applyPageButtons();
}

void T_MainForm::showProjectDisplay(const FreshProjectView& v) {
    // A fixed view is wrapped as a function that returns a copy, so both overloads store the same
    // kind of source.
    showProjectDisplay([v] { return v; });
}

void T_MainForm::showProjectDisplay(std::function<FreshProjectView()> view) {
    // The source is kept in displayView_, and shownView_ records what was last put on screen.
    displayView_ = std::move(view);
    const FreshProjectView v = displayView_();
    shownView_ = v;
    labelLEDX->setText(QString::number(v.ledX));
    labelLEDY->setText(QString::number(v.ledY));
    lNazwaHosta->setText(v.hostName);
    lNumerIP->setText(v.address);
    setWindowTitle(v.caption);
}

void T_MainForm::setDisplayMenuConnected(bool connected) {
    // Only the ten display commands follow the connection state; choosing a display stays enabled
    // either way.
    for (QAction* a : {mnLED1, mnLED6, mnLED2, mnLED3, mnLED4, mnLED5, mnLED7, mnLED9, mnLED8, mnLED10})
        a->setEnabled(connected);
    mnWybierzEkran->setEnabled(true);
}

void T_MainForm::UpdateAllForms() {
    // demoCreate runs on each installed editor, in this order; pages with no editor are skipped.
    for (Page p : {Page::Obrazek, Page::Text, Page::Animacja, Page::Parametry})
        if (EditorPage* e = editor(p))
            e->demoCreate();
}

void T_MainForm::SetDefaultLedType() {
    // When the LED type has no defaults, the editors keep their settings, but the colour dialog is
    // still rebuilt and defaultsApplied is still emitted.
    if (const auto d = ledTypeDefaults(s_.LedType))
        for (auto& e : editors_)
            if (e)
                e->applyDefaults(s_.LedType, *d);
    FormColorDialog->FormCreate(s_.LedType);
    emit defaultsApplied();
}

void T_MainForm::ProcPlayViewStream(const FrameStream& stream) { preview_->ProcPlayViewStream(stream); }

void T_MainForm::StopPlayedAnimation() { preview_->StopPlayedAnimation(); }

void T_MainForm::harmPlayAnimViewClick() {
    selectShownSpot(s_.Schedule);
    // The display menu's "download all frames" command; it is enabled while a display is connected.
    ::harmPlayAnimViewClick(s_, *preview_, ask_, [this] { mnLED6->trigger(); });
}

void T_MainForm::Nowyekran1Click() {
    // If the check hook returns false, the new project stops here before anything changes. With no
    // hook, there is no check.
    if (scheduleHooks_.checkIfEdited && !scheduleHooks_.checkIfEdited())
        return;
    StopPlayedAnimation();
    // The dialog reopens on the sizes chosen last time, which are stored as combo indices.
    FormNewProject->cbX->setCurrentIndex(s_.NewProjectX);
    FormNewProject->cbY->setCurrentIndex(s_.NewProjectY);
    // This opening's own answer: only OK goes on.
    const bool confirmed = FormNewProject->exec() == QDialog::Accepted;
    // The result is copied even on cancel, so newProject_ always holds the latest opening. Only a
    // confirmed result with NewStatus set goes on.
    newProject_ = FormNewProject->result();
    if (!confirmed || !newProject_.NewStatus)
        return;
    s_.NewProjectX = FormNewProject->cbX->currentIndex();
    s_.NewProjectY = FormNewProject->cbY->currentIndex();

    // The Program page is shown before the schedule is cleared.
    btnProgramClick();
    if (scheduleHooks_.allClear)
        scheduleHooks_.allClear(newProject_.localNazwa, newProject_.localTyp);
    projectOpened();
    s_.Edycja = false;
    if (s_.Schedule.hooks.setTextLabelFontSize)
        s_.Schedule.hooks.setTextLabelFontSize(s_.LedY * 20 / 30);
    _InForm->SetNewSize();
    // A new project has no file yet: the first "Zapisz" asks for a name.
    s_.SaveFile.clear();

    // This must come before the page switch below, because btnParametryClick only goes on when the
    // selected row is a parameter.
    if (scheduleHooks_.setSelectedParam)
        scheduleHooks_.setSelectedParam(newProject_.localTyp == kFirstParam);
    // The first spot's kind decides which editor page opens. An unknown kind stays on the Program
    // page.
    switch (newProject_.localTyp) {
    case kFirstText: btnTextClick(); break;
    case kFirstObrazek: btnObrazekClick(); break;
    case kFirstAnim: btnAnimacjaClick(); break;
    case kFirstParam: btnParametryClick(); break;
    default: break;
    }

    // Passing a lambda means later reads of the view use the LED size at that time, not the size
    // now.
    showProjectDisplay([this] { return freshProjectView(s_.LedX, s_.LedY); });
    setDisplayMenuConnected(false);

    UpdateAllForms();
    for (auto& e : editors_)
        if (e)
            e->projectCreated();
    s_.LEDOnline = false;
    s_.LedHDD = false;
    // Nothing of a display stays on show: no refresh running, the "not detected" text.
    call(s_.Schedule.hooks.uncheckAutoRefresh);
    call(s_.Schedule.hooks.showNoDisplay);
    mnLED2->setEnabled(true); // sending first searches for a display
    // The header's LED type is set before SetDefaultLedType applies that type's defaults to the
    // editors.
    s_.InfoHeader.LedType = s_.LedType;
    SetDefaultLedType();
}

void T_MainForm::Informacja1Click() { FormInfo->exec(); }

void T_MainForm::GetMousePos() { s_.MousePos = QCursor::pos(); }

void T_MainForm::PolaczeniaSieciowe() {
    // When the network panel command fails, an error box is shown.
    if (!::PolaczeniaSieciowe(s_.NetworkPanelCommand))
        ask::inform(ask_, TTranslator::Get(629), ask::Icon::Error);
}

void T_MainForm::ChoiceLanguage(int language) { languages_->choose(language); }
void T_MainForm::Polski1Click() { ChoiceLanguage(Polski); }
void T_MainForm::English1Click() { ChoiceLanguage(Angielski); }
void T_MainForm::Deutsch1Click() { ChoiceLanguage(Niemiecki); }
void T_MainForm::Franais1Click() { ChoiceLanguage(Francuski); }
void T_MainForm::Italiano1Click() { ChoiceLanguage(Wloski); }
void T_MainForm::Portugues1Click() { languages_->rebindOnly(); }
void T_MainForm::Espanol1Click() { ChoiceLanguage(Czeski); }

void T_MainForm::Otwrz1Click() {
    if (fileHooks_.open)
        fileHooks_.open();
}

// Returns whether the project ended up saved. confirmClose passes this on as the answer to
// closing.
bool T_MainForm::Zapisz1Click() {
    if (!fileHooks_.saveTo)
        return false;
    // With no file yet, saving becomes Save As.
    if (s_.SaveFile.isEmpty())
        return Zapiszjako1Click();
    // The file already holds the project as it is.
    if (!s_.Edycja)
        return true;
    return fileHooks_.saveTo(s_.SaveFile);
}

bool T_MainForm::Zapiszjako1Click() {
    if (!fileHooks_.saveTo)
        return false;
    ask::FileDialog q;
    q.kind = ask::FileDialog::Save;
    q.caption = TTranslator::Get(982);
    // With no file yet, the dialog proposes a default name and starts in the folder of the last
    // loaded file.
    q.fileName = s_.SaveFile.isEmpty() ? TTranslator::Get(612) : s_.SaveFile;
    q.directory = QFileInfo(s_.SaveFile.isEmpty() ? s_.LoadFile : s_.SaveFile).absolutePath();
    q.filter = TTranslator::Get(672) + QStringLiteral(" (*.led);;") + TTranslator::Get(673) + QStringLiteral(" (*)");
    q.defaultSuffix = QStringLiteral("led");
    const auto chosen = ask_.file(q);
    if (!chosen)
        return false;
    // A project file always ends in ".led", whatever the operator typed.
    const QFileInfo info(*chosen);
    // completeBaseName drops only the last suffix, so "show.v2.txt" becomes "show.v2.led" in the
    // same folder.
    const QString path = info.dir().filePath(info.completeBaseName() + QStringLiteral(".led"));
    // The overwrite question is asked only when the name was changed and the changed file exists.
    // Answering no cancels the save.
    if (path != *chosen && QFileInfo::exists(path) &&
        !ask::yesNo(ask_, TTranslator::Get(1246).arg(QDir::toNativeSeparators(path)), TTranslator::Get(132)))
        return false;
    Zapisz1->setEnabled(true);
    if (!fileHooks_.saveTo(path))
        return false;
    // SaveFile changes only after a successful save.
    s_.SaveFile = path;
    // The project is that file now; a connected display keeps its own caption.
    if (!s_.LEDOnline) setWindowTitle(projectFileCaption(path));
    return true;
}

void T_MainForm::btnTimeClick() {
    // The developer's way to see the exception box; a real division by zero would be undefined.
    throw std::domain_error("Division by zero");
}

void T_MainForm::btnPodgladClick() {
    QString error;
    if (!writeTextDump(s_.MainPath, &error))
        ask::inform(ask_, error, ask::Icon::Error);
}

void T_MainForm::btnWyslijClick() {
    // Reads the dump file that btnPodgladClick writes into MainPath. If the file is missing, the
    // open error is shown.
    QFile f(QDir(s_.MainPath).filePath(QString::fromLatin1(kTextDumpFileName)));
    if (!f.open(QIODevice::ReadOnly)) {
        ask::inform(ask_, f.errorString(), ask::Icon::Error);
        return;
    }
    const UploadResult r =
        HTTP_put(f.readAll(), s_.LEDIPStr, QString::fromLatin1(kTextDumpFileName), s_.UserName, s_.Password);
    // A failed upload shows its reason, or the HTTP status when no reason is given.
    if (r.ok)
        ask::inform(ask_, QStringLiteral("File Uploaded "));
    else
        ask::inform(ask_, r.why.isEmpty() ? QStringLiteral("HTTP %1").arg(r.status) : r.why,
                    ask::Icon::Error);
}

void T_MainForm::setActivity(const QString& text) {
    statusActivity_->setText(text);
    longWork_->setActivity(text);
}
void T_MainForm::setProgress(int percent) {
    // The status bar gets the clamped value, and the long-work helper gets the raw one.
    statusProgress_->setValue(std::clamp(percent, 0, 100));
    longWork_->setProgress(percent);
}
void T_MainForm::setItem(const QString& text) { statusItem_->setText(text); }
void T_MainForm::processEvents() { longWork_->processEvents(); }
void T_MainForm::beginCancellable() { longWork_->begin(); }
void T_MainForm::endCancellable() { longWork_->end(); }
bool T_MainForm::cancelled() { return longWork_->cancelled(); }

bool T_MainForm::confirmClose() {
    // Any answer other than button 100 to the exit question keeps the program open.
    if (ask_.task(mainDialogs().dialogEXIT).button != 100)
        return false;
    // With nothing edited, no save question follows.
    if (!s_.Edycja)
        return true;
    ask::TaskDialog save;
    save.name = QStringLiteral("dialogEXITSave");
    save.title = TTranslator::Get(777);
    save.instruction = TTranslator::Get(1200);
    save.icon = ask::Icon::Warning;
    save.buttons = {{100, TTranslator::Get(984)}, {101, TTranslator::Get(1201)}, {102, TTranslator::Get(779)}};
    switch (ask_.task(save).button) {
    // Saving closes the program only if the save works; a cancelled Save As keeps the window open.
    case 100: return Zapisz1Click();
    case 101: return true;
    // Any other answer, including closing the box, cancels the close.
    default: return false;
    }
}

void T_MainForm::FormClose() {
    // closed_ makes the shutdown work run at most once.
    if (closed_)
        return;
    closed_ = true;
    preview_->StopPlayedAnimation();
    s_.MainWindowGeometry = place_->saved();
    QString error;
    // The settings are written onto the file as loaded, or onto an empty IniFile if it cannot be
    // read.
    IniFile ini = IniFile::load(options_.settingsPath, &error).value_or(IniFile());
    SaveIni(s_, ini, secrets_);
    // The settings folder is created first so that saving into it can succeed.
    QDir().mkpath(QFileInfo(options_.settingsPath).absolutePath());
    if (!ini.save(options_.settingsPath, &error))
        ask::inform(ask_, TTranslator::Get(1202) + QStringLiteral(":\r\n") + error, ask::Icon::Error);
    // The editors are closed after the settings are written, in the same page order that
    // UpdateAllForms uses.
    for (Page p : {Page::Obrazek, Page::Text, Page::Animacja, Page::Parametry})
        if (EditorPage* e = editor(p))
            e->editorClose();
    s_.FindedLED.clear();
}

void T_MainForm::closeEvent(QCloseEvent* e) {
    // Once FormClose has run, any further close event passes without asking again.
    if (closed_) {
        e->accept();
        return;
    }
    // The close is refused while closing_ is set or when the operator does not confirm.
    if (closing_ || !confirmClose()) {
        e->ignore();
        return;
    }
    // closing_ is set before FormClose, so a close request that arrives while shutdown runs is
    // ignored.
    closing_ = true;
    FormClose();
    e->accept();
}
