#include "app/ui/ScheduleBinding.h"

#include "app/ui/T_MainForm.h"
#include "project/core/MainState.h"
#include "project/core/Schedule.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

ScheduleBinding::ScheduleBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions)
    : QObject(&form), form_(form), s_(state), ask_(questions) {
    list_ = new QListWidget(form.scheduleHost());
    list_->setObjectName(QStringLiteral("ListViewDG"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    form.scheduleHost()->layout()->addWidget(list_);

    // Choosing a spot in the list makes it the one the editors write into.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!s_.Schedule.isSpot(row)) return;
        s_.Schedule.TabPRG_Select = row;
        s_.Schedule.ListViewDG_Select = row;
    });

    connect(form.harmUp, &QPushButton::clicked, this, [this] { harmUpClick(s_); });
    connect(form.harmDown, &QPushButton::clicked, this, [this] { harmDownClick(s_); });
    connect(form.harmDodaj, &QPushButton::clicked, this, [this] { harmDodajClick(s_, ask_); });
    connect(form.hamUsun, &QPushButton::clicked, this, [this] { hamUsunClick(s_, ask_); });
    connect(form.hamNazwa, &QPushButton::clicked, this, [this] { hamNazwaClick(s_, ask_); });

    form.setScheduleHooks({
        [this](const QString& name, int spotType) { TabPRG_AllClear(s_, spotType, name); },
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
        form_.labelLEDX->setText(QString::number(v.ledX));
        form_.labelLEDY->setText(QString::number(v.ledY));
        form_.lNazwaHosta->setText(v.hostName);
        form_.lNumerIP->setText(v.address);
        form_.setWindowTitle(v.caption);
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
    const QSignalBlocker block(list_);
    list_->clear();
    const ScheduleModule& sch = s_.Schedule;
    for (int i = 0; sch.isSpot(i); ++i)
        list_->addItem(sch.TabPRG[i].pname);
    list_->setCurrentRow(sch.isSpot(sch.TabPRG_Select) ? sch.TabPRG_Select : -1);
}

void ScheduleBinding::showRow(int row) {
    const QSignalBlocker block(list_);
    list_->setCurrentRow(s_.Schedule.isSpot(row) ? row : -1);
}
