// The main window: menus, the page buttons, the schedule column, the preview area, the
// display and spot panels, the status bar; the new-project command and shut-down.
//
// All program state lives in MainState (and the subsystems' own state structs); the window
// only holds its controls and binds them to that state.
#pragma once

#include "app/core/NewProject.h"
#include "app/core/Pages.h"
#include "base/core/QuestionPort.h"
#include "base/core/SecretStore.h"
#include "base/core/StatusPort.h"
#include "base/ui/LongWorkDialog.h"
#include "frames/core/FrameStream.h"
#include "project/core/MainState.h"
#include "project/ui/EditorPage.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;
class LanguageMenu;
class PreviewController;
class QtPreviewTimer;
class TDisplayForm;
class TFormColorDialog;
class TFormInfo;
class TFormNewProject;
class T_InForm;
class WindowPlace;

class T_MainForm : public QMainWindow, public StatusPort {
    Q_OBJECT
public:
    struct Options {
        QString settingsPath; // the settings file read now and written at close
        QString documentsFolder;
        PreviewController* preview = nullptr; // nullptr: the window makes its own on a real timer
    };

    T_MainForm(MainState& state, SecretStore& secrets, ask::QuestionPort& questions, Options options,
               QWidget* parent = nullptr);
    ~T_MainForm() override;

    // Pages.
    void btnProgramClick();
    void btnTextClick();
    void btnObrazekClick();
    void btnAnimacjaClick();
    void btnParametryClick();
    Page currentPage() const { return page_; }
    void setEditor(Page page, std::unique_ptr<EditorPage> editor);
    EditorPage* editor(Page page) const;

    // Commands.
    void Nowyekran1Click();
    void Informacja1Click();
    void Wyjcie1Click() { close(); }
    void UpdateAllForms();
    void SetDefaultLedType();
    void GetMousePos();
    void PolaczeniaSieciowe();
    // The language menu's entries, and two handlers no entry invokes: Portugues1Click binds the
    // texts again without loading a table, Espanol1Click switches to Czech.
    void ChoiceLanguage(int language);
    void Polski1Click();
    void English1Click();
    void Deutsch1Click();
    void Franais1Click();
    void Italiano1Click();
    void Portugues1Click();
    void Espanol1Click();

    // Project file commands; the file routines are installed by the project-file code.
    void Otwrz1Click();
    bool Zapisz1Click();
    bool Zapiszjako1Click();
    struct ProjectFileHooks {
        std::function<void()> open;                       // asks for a file and opens it
        std::function<bool(const QString& path)> saveTo;  // writes the project; false on failure
    };
    void setProjectFileHooks(ProjectFileHooks hooks);

    // The schedule's own operations, installed by the schedule code.
    struct ScheduleHooks {
        std::function<void(const QString& name, int spotType)> allClear; // one fresh spot
        std::function<bool()> selectedIsParam;
        std::function<void(bool)> setSelectedParam;
        std::function<bool()> checkIfEdited; // true: nothing unsaved, or the operator lets it go
    };
    void setScheduleHooks(ScheduleHooks hooks);

    // The preview and its player.
    void ProcPlayViewStream(const FrameStream& stream);
    void StopPlayedAnimation();
    void harmPlayAnimViewClick();
    PreviewController& preview() const { return *preview_; }
    T_InForm* inForm() const { return _InForm; }
    TDisplayForm* displayForm() const { return DisplayForm; }
    TFormColorDialog* colorDialog() const { return FormColorDialog; }

    // Hidden developer buttons.
    void btnTimeClick();
    void btnPodgladClick();
    void btnWyslijClick();

    // After every filling of the text table: the texts into every window (InitializeComponents)
    // and into the task dialogs and file filters (InitializeDialogs). The language switch and
    // start-up call retranslate(), which runs both.
    void retranslate();
    void InitializeComponents();
    void InitializeDialogs();

    // A project exists (new, opened, connected or fetched): pages and commands open up.
    void projectOpened();
    // The display a new or opened project is for: its size, host name, address and caption.
    void showProjectDisplay(const FreshProjectView& v);
    // The same, made again from state after a language switch (its texts follow the language).
    void showProjectDisplay(std::function<FreshProjectView()> view);

    // StatusPort: the status bar's three panels.
    void setActivity(const QString& text) override;
    void setProgress(int percent) override;
    void setItem(const QString& text) override;
    void processEvents() override;
    void beginCancellable() override;
    void endCancellable() override;
    bool cancelled() override;

    // Controls other parts of the program place their widgets in.
    QWidget* scheduleHost() const { return scheduleHost_; }
    QWidget* scheduleButtons() const { return PanelHarmonogram; }
    QWidget* previewHost() const { return previewHost_; }
    QGroupBox* displayPanel() const { return pWymiaryLED; }
    QGroupBox* statusPanel() const { return pParamLED; }
    QGroupBox* framePanel() const { return AdvPanel1; }
    QGroupBox* spotPanel() const { return pParamPracy; }
    QMenu* displayMenu() const { return mnEkranLED; }

    // The display menu: every item but "Wybierz wyświetlacz" follows a connection.
    QAction* mnWybierzEkran = nullptr;
    QAction* mnLED1 = nullptr;  // "Pobierz projekt"
    QAction* mnLED6 = nullptr;  // "Pobierz wszystkie animacje"
    QAction* mnLED2 = nullptr;  // "Wyślij projekt"
    QAction* mnLED3 = nullptr;  // "Ustaw godziny pracy"
    QAction* mnLED4 = nullptr;  // "Ustaw zegar"
    QAction* mnLED5 = nullptr;  // "Ustaw jasność"
    QAction* mnLED7 = nullptr;  // "Ustaw komunikację"
    QAction* mnLED9 = nullptr;  // "Ustaw hasło"
    QAction* mnLED8 = nullptr;  // "Edytuj teksty"
    QAction* mnLED10 = nullptr; // "Sprawdż aktualizacje"
    void setDisplayMenuConnected(bool connected);

    // Schedule buttons (bound by the schedule code).
    QPushButton* harmUp = nullptr;
    QPushButton* harmDown = nullptr;
    QPushButton* harmDodaj = nullptr;
    QPushButton* hamUsun = nullptr;
    QPushButton* hamNazwa = nullptr;
    QPushButton* harmPlayAnimView = nullptr;
    QPushButton* btnSaveGIF = nullptr;
    QPushButton* Button1 = nullptr; // "Test RIP"

    // Display data labels.
    QLabel* labelLEDX = nullptr;
    QLabel* labelLEDY = nullptr;
    QLabel* lNazwaHosta = nullptr;
    QLabel* lNumerIP = nullptr;
    QWidget* PanelNoPraca = nullptr;
    QWidget* PanelPraca = nullptr;

    QPushButton* pageButton(Page p) const { return pageButtons_[std::size_t(p)]; }
    QPushButton* btnHardwareManager = nullptr;
    QPushButton* btnWyslij = nullptr;
    QPushButton* btnTime = nullptr;
    QPushButton* btnPodglad = nullptr;
    QAction* Zapisz1 = nullptr;

    // The exit question and the writing of the settings, as closing runs them.
    bool confirmClose();
    void FormClose();

    // The window's place on a screen with that free area when no size of it was saved (the
    // first start): what the first showing applies.
    QRect startGeometry(const QRect& available, const QMargins& frame);
    static constexpr int kStartScheduleRows = 6; // below the expanded spot
    static constexpr int kStartWidth = 1280;
    // Before the first showing, once every page is in place (their widths decide the
    // window's minimum): the start geometry on the screen the window stands on, when no
    // size was saved.
    void placeForFirstStart();
    bool isFirstStart() const { return firstStart_; }
    static constexpr int kFrameWaitMs = 100, kFrameTries = 20;

    TFormNewProject* newProjectForm() const { return FormNewProject; }
    TFormInfo* infoForm() const { return FormInfo; }

signals:
    void retranslated(); // the window's texts were set again: windows bound to it follow
    void defaultsApplied(); // SetDefaultLedType ran: tools bound to it take the depth's colours

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void buildMenus();
    void buildTopBar();
    void buildLeftColumn();
    void buildBottom();
    void buildStatusBar();
    void showPage(Page page);
    // An editor's page, with the editor told before and after it shows.
    void showEditorPage(Page page);
    void applyPageButtons();
    void fitToFrame(const QRect& available, int tries);
    static void btnActivate(QPushButton* b);
    static void btnDeactivate(QPushButton* b);

    MainState& s_;
    SecretStore& secrets_;
    ask::QuestionPort& ask_;
    Options options_;
    Page page_ = Page::Program;
    bool projectExists_ = false;
    bool closing_ = false;
    bool closed_ = false;
    WindowPlace* place_ = nullptr; // the window's place as saved and restored
    bool firstStart_ = false; // the settings file held no window size
    ProjectFileHooks fileHooks_;
    ScheduleHooks scheduleHooks_;
    NewProjectDialogState newProject_;
    std::function<FreshProjectView()> displayView_; // makes the display captions again
    FreshProjectView shownView_;                     // what it made last

    std::array<QPushButton*, 5> pageButtons_{};
    std::array<std::unique_ptr<EditorPage>, 5> editors_;
    QStackedWidget* bottom_ = nullptr;
    QWidget* spEkranLED = nullptr;
    QWidget* scheduleHost_ = nullptr;
    QWidget* PanelHarmonogram = nullptr;
    QWidget* previewHost_ = nullptr;
    QGroupBox* AdvPanel4 = nullptr;
    QGroupBox* pWymiaryLED = nullptr;
    QGroupBox* pParamLED = nullptr;
    QGroupBox* AdvPanel1 = nullptr;
    QGroupBox* pParamPracy = nullptr;
    QLabel* lResolution = nullptr;
    QLabel* lPozioma = nullptr;
    QLabel* lPionowa = nullptr;
    QLabel* labelNazwaHosta = nullptr;
    QLabel* labelNumerIP = nullptr;
    QLabel* noPracaText_ = nullptr;

    QMenu* Plik1 = nullptr;
    QMenu* mnEkranLED = nullptr;
    QMenu* Language1 = nullptr;
    LanguageMenu* languages_ = nullptr;
    QMenu* Informacja1 = nullptr;
    QMenu* Producent = nullptr;
    QAction* Nowyekran1 = nullptr;
    QAction* Otwrz1 = nullptr;
    QAction* Zapiszjako1 = nullptr;
    QAction* EksportnakatrSD1 = nullptr;
    QAction* Wyjcie1 = nullptr;
    QAction* Informacjaoglna1 = nullptr;
    std::array<QAction*, 3> producerLinks_{};

    QLabel* statusActivity_ = nullptr;
    QProgressBar* statusProgress_ = nullptr;
    QLabel* statusItem_ = nullptr;

    TFormNewProject* FormNewProject = nullptr;
    TFormInfo* FormInfo = nullptr;

    std::unique_ptr<QtPreviewTimer> Timer1PlayView;
    std::unique_ptr<PreviewController> ownPreview_;
    std::unique_ptr<LongWorkDialog> longWork_; // the progress window of cancellable work
    PreviewController* preview_ = nullptr;
    T_InForm* _InForm = nullptr;
    TDisplayForm* DisplayForm = nullptr;
    TFormColorDialog* FormColorDialog = nullptr;
};
