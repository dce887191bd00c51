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
        if (form_.mnLED6 && form_.mnLED6->isEnabled()) form_.mnLED6->trigger();
    };

    connect(form.btnSaveGIF, &QPushButton::clicked, this, &ScheduleBinding::btnSaveGIFClick);
    connect(form.Button1, &QPushButton::clicked, this, &ScheduleBinding::Button1Click);

    connect(form.harmUp, &QPushButton::clicked, this, [this] { harmUpClick(s_); });
    connect(form.harmDown, &QPushButton::clicked, this, [this] { harmDownClick(s_); });
    connect(form.harmDodaj, &QPushButton::clicked, this, [this] { harmDodajClick(s_, ask_); });
    connect(form.hamUsun, &QPushButton::clicked, this, [this] { hamUsunClick(s_, ask_); });
    connect(form.hamNazwa, &QPushButton::clicked, this, [this] { hamNazwaClick(s_, ask_); });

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
    h.enableEditorButtons = [this](bool) { form_.projectOpened(); };
    h.enableSave = [this](bool on) { form_.Zapisz1->setEnabled(on); };
    h.newProject = [this] { form_.Nowyekran1Click(); };
    h.showFreshProject = [this](const FreshProjectView& v) {
        form_.showProjectDisplay([v] { return freshProjectView(v.ledX, v.ledY); });
        form_.projectOpened();
    };
    h.disableDisplayMenu = [this] { form_.setDisplayMenuConnected(false); };
    h.updateAllForms = [this] { form_.UpdateAllForms(); };
    refill();
}

ScheduleBinding::~ScheduleBinding() {
    // The schedule outlives the window: leave none of this window's hooks behind.
    ScheduleHooks& h = s_.Schedule.hooks;
    for (auto* hook : {&h.resizeGrid, &h.disableDisplayMenu, &h.updateAllForms, &h.newProject})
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
    CreateInfoSpot();
    const tTabPRG& spot = s_.Schedule.TabPRG[std::size_t(row)];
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
    default:
        break;
    }
}

void ScheduleBinding::btnSaveGIFClick() {
    const tTabPRG* spot = s_.Schedule.selected();
    if (!spot) return;
    if (const auto file = exportSpotGif(ask_, spotFrames(*spot, s_), spot->pname, s_.GifSaveFile))
        s_.GifSaveFile = *file;
}

// Hidden test button: the spot's frames through the R 8 form and back.
void ScheduleBinding::Button1Click() {
    tTabPRG* spot = s_.Schedule.selected();
    if (!spot) return;
    const FrameStream f = spotFrames(*spot, s_);
    spot->anim.bytes =
        ConvertR8_2_RGB4096(ConvertRGB4096_2_R8(f.bytes, f.width, f.height), f.width, f.height);
    spot->size_anim = std::int32_t(spot->anim.bytes.size());
    refill();
}
