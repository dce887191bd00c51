/*
 * Puts the schedule grid and spot panel into the main window's hosts and wires the schedule
 * buttons. It installs the window's schedule hooks and the schedule module's hooks, through which
 * core code selects rows, refills the grid, switches pages and clears the panel. A grid double
 * click reaches openRow, which rebuilds the panel and switches to the row's page. Because the
 * schedule outlives the window, the destructor clears the module hooks.
 */
#include "app/ui/ScheduleBinding.h"

#include "app/ui/T_MainForm.h"
#include "frames/core/FramePacking.h"
#include "frames/core/GifExport.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"
#include "project/core/ScheduleGrid.h"
#include "project/ui/ScheduleGrid.h"
#include "project/ui/SpotPanel.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalBlocker>

ScheduleBinding::ScheduleBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions)
    : QObject(&form), form_(form), s_(state), ask_(questions) {
    grid_ = new ScheduleGrid(s_, form.scheduleHost());
    form.scheduleHost()->layout()->addWidget(grid_);
    connect(grid_, &ScheduleGrid::rowOpened, this, &ScheduleBinding::openRow);

    panel_ = new SpotPanel(s_, form.spotPanel());
    form.spotPanel()->layout()->addWidget(panel_);
    panel_->downloadFrames = [this] {
        // Triggers the fetch action only when it exists and is enabled; otherwise the request does
        // nothing.
        if (form_.mnLED6 && form_.mnLED6->isEnabled()) form_.mnLED6->trigger();
    };

    connect(form.btnSaveGIF, &QPushButton::clicked, this, &ScheduleBinding::btnSaveGIFClick);
    connect(form.Button1, &QPushButton::clicked, this, &ScheduleBinding::Button1Click);

    connect(form.harmUp, &QPushButton::clicked, this, [this] { moveShownSpot(harmUpClick); });
    connect(form.harmDown, &QPushButton::clicked, this, [this] { moveShownSpot(harmDownClick); });
    connect(form.harmDodaj, &QPushButton::clicked, this, [this] { harmDodajClick(s_, ask_); });
    connect(form.hamUsun, &QPushButton::clicked, this, [this] {
        const int count = s_.Schedule.TabPRG_Count;
        hamUsunClick(s_, ask_);
        // The removal may be declined. Only a drop in TabPRG_Count counts as a deletion: 5 then 4
        // calls spotDeleted, while 5 then 5 does not.
        if (s_.Schedule.TabPRG_Count < count) spotDeleted();
    });
    connect(form.hamNazwa, &QPushButton::clicked, this, [this] { hamNazwaClick(s_, ask_); });

    // The braces fill the window's hook struct in its members' declared order: new project,
    // parameter getter, parameter setter, edit check.
    form.setScheduleHooks({
        [this](const QString& name, int spotType) {
            TabPRG_AllClear(s_, spotType, name);
            // A new project ends the grid's waiting state with its one spot expanded.
            s_.Schedule.TabPRG_Select = 0;
            s_.Schedule.ListViewDG_Select = 0;
            showRow(0);
            refill();
        },
        [this] {
            const tTabPRG* r = s_.Schedule.selected();
            // With no selected spot, selected() is null, which reads as not a parameter spot.
            return r && r->Param;
        },
        [this](bool param) {
            if (tTabPRG* r = s_.Schedule.selected()) r->Param = param;
        },
        [this] { return CheckIfEdited(s_, ask_); },
    });

    ScheduleHooks& h = s_.Schedule.hooks;
    h.selectGridRow = [this](int row) { showRow(row); };
    h.resizeGrid = [this] { refill(); };
    h.showPage = [this](SchedulePage p) {
        switch (p) {
        case SchedulePage::Schedule:
            form_.btnProgramClick();
            break;
        case SchedulePage::Text:
            form_.btnTextClick();
            break;
        case SchedulePage::Picture:
            form_.btnObrazekClick();
            break;
        case SchedulePage::Animation:
            form_.btnAnimacjaClick();
            break;
        case SchedulePage::Parameter:
            form_.btnParametryClick();
            break;
        }
    };
    // The flag is not used; the hook always calls projectOpened.
    h.enableEditorButtons = [this](bool) { form_.projectOpened(); };
    h.enableSave = [this](bool on) { form_.Zapisz1->setEnabled(on); };
    h.newProject = [this] { form_.Nowyekran1Click(); };
    h.showFreshProject = [this](const FreshProjectView& v) {
        // The view is copied into the callback, so showProjectDisplay can call it again later, as
        // the retranslation does, after v is gone.
        form_.showProjectDisplay([v] { return freshProjectView(v.ledX, v.ledY); });
        form_.projectOpened();
    };
    h.disableDisplayMenu = [this] { form_.setDisplayMenuConnected(false); };
    h.updateAllForms = [this] { form_.UpdateAllForms(); };
    h.clearSpotPanel = [this] { panel_->clear(); };
    refill();
}

ScheduleBinding::~ScheduleBinding() {
    // The schedule outlives the window: leave none of this window's hooks behind.
    ScheduleHooks& h = s_.Schedule.hooks;
    // Together with the five lines below, this clears each of the ten module hooks the constructor
    // set.
    for (auto* hook :
         {&h.resizeGrid, &h.disableDisplayMenu, &h.updateAllForms, &h.newProject, &h.clearSpotPanel})
        *hook = nullptr;
    h.selectGridRow = nullptr;
    h.showPage = nullptr;
    h.enableEditorButtons = nullptr;
    h.enableSave = nullptr;
    h.showFreshProject = nullptr;
}

void ScheduleBinding::refill() {
    grid_->ListViewDG_Resize();
}

void ScheduleBinding::showRow(int row) {
    grid_->selectRow(row);
}

void ScheduleBinding::CreateInfoSpot() {
    panel_->CreateInfoSpot();
}

void ScheduleBinding::openRow(int row) {
    // The panel is rebuilt before the page switch, so the page opens with the panel already
    // describing this row.
    CreateInfoSpot();
    // row indexes TabPRG directly, so the grid must send a row that holds a spot.
    const tTabPRG& spot = s_.Schedule.TabPRG[std::size_t(row)];
    // A parameter row opens the parameter page whatever its SpotType.
    if (spot.Param) {
        form_.btnParametryClick();
        return;
    }
    switch (spot.SpotType) {
    case stNone:
        form_.btnProgramClick();
        break;
    case stText:
        form_.btnTextClick();
        break;
    case stObrazek:
        form_.btnObrazekClick();
        break;
    case stAnim:
        form_.btnAnimacjaClick();
        break;
    // Other spot types leave the current page as it is.
    default:
        break;
    }
}

// The panel showed the spot opened last, which may be gone; the parameter page cannot stay
// open for a spot that is not a parameter spot.
void ScheduleBinding::spotDeleted() {
    panel_->clear();
    const tTabPRG* r = s_.Schedule.selected();
    if (form_.currentPage() == Page::Parametry && !(r && r->Param)) form_.btnProgramClick();
}

// The panel describes the spot at the row it was opened for: when a move swaps that row with
// another, its labels and film strip would no longer show one spot, so it goes.
void ScheduleBinding::moveShownSpot(void (*move)(MainState&)) {
    const ScheduleModule& s = s_.Schedule;
    // from is the grid's row when it holds a spot, otherwise the schedule's selected spot. For
    // example, moving row 2 up gives from 2 and to 1, and a visible panel describing row 1 or 2 is
    // cleared.
    const int from = s.isSpot(s.ListViewDG_Select) ? s.ListViewDG_Select : s.TabPRG_Select;
    move(s_);
    const int to = s.TabPRG_Select;
    const int described = panel_->dg->row();
    if (to != from && !panel_->PanelSpotInfo->isHidden() && (described == from || described == to))
        panel_->clear();
}

void ScheduleBinding::btnSaveGIFClick() {
    // Selects the spot the grid shows, so the export acts on it; with no spot nothing happens.
    selectShownSpot(s_.Schedule);
    const tTabPRG* spot = s_.Schedule.selected();
    if (!spot) return;
    // Only a returned file, so not a cancel, becomes the next export's default name.
    if (const auto file = exportSpotGif(ask_, spotFrames(*spot, s_), spot->pname, s_.GifSaveFile, &form_))
        s_.GifSaveFile = *file;
}

// Hidden test button: the spot's frames through the R 8 form and back.
void ScheduleBinding::Button1Click() {
    selectShownSpot(s_.Schedule);
    tTabPRG* spot = s_.Schedule.selected();
    if (!spot) return;
    const FrameStream f = spotFrames(*spot, s_);
    // Replaces the spot's animation with its frames converted to R8 and back. size_anim follows
    // the new byte count, and the grid is refilled to show it.
    spot->anim.bytes =
        ConvertR8_2_RGB4096(ConvertRGB4096_2_R8(f.bytes, f.width, f.height), f.width, f.height);
    spot->size_anim = std::int32_t(spot->anim.bytes.size());
    refill();
}
