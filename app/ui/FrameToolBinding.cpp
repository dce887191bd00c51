/*
 * Creates the FrameTool with the main window's question, preview and colour-dialog ports and puts
 * its FramePanel into the window's frame panel. Window signals drive the panel: a change of
 * language retranslates it, applied defaults reset the frame colours from the LED type, and an
 * opened grid row refreshes it. The tool is owned here; the panel widget is owned by its parent.
 */
#include "app/ui/FrameToolBinding.h"

#include "app/ui/ScheduleBinding.h"
#include "app/ui/T_MainForm.h"
#include "base/core/Hook.h"
#include "frames/core/LedTypeDefaults.h"
#include "frames/ui/TFormColorDialog.h"
#include "project/core/FrameTool.h"
#include "project/core/MainState.h"
#include "project/ui/FramePanel.h"
#include "project/ui/ScheduleGrid.h"

#include <QGroupBox>
#include <QLayout>

FrameToolBinding::FrameToolBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions,
                                   ScheduleBinding* schedule)
    : QObject(&form), s_(state) {
    FrameTool::Ports ports;
    ports.questions = &questions;
    ports.preview = &form.preview();
    ports.chooseColour = [&form](const QColor& start) -> std::optional<QColor> {
        return form.colorDialog()->choose(start);
    };
    // After a spot changes, its info is rebuilt when a schedule binding exists, and the grid is
    // always resized through the hook.
    ports.spotChanged = [this, schedule] {
        if (schedule) schedule->CreateInfoSpot();
        call(s_.Schedule.hooks.resizeGrid);
    };
    tool_ = std::make_unique<FrameTool>(state, std::move(ports));
    // The panel keeps a reference to the tool, which tool_ owns for the binding's lifetime.
    panel_ = new FramePanel(*tool_, form.framePanel());
    form.framePanel()->layout()->addWidget(panel_);

    connect(&form, &T_MainForm::retranslated, panel_, &FramePanel::retranslate);
    connect(&form, &T_MainForm::defaultsApplied, panel_, [this] {
        // When the LED type has no defaults the colours stay as they were, but the panel is
        // refreshed all the same.
        if (const auto d = ledTypeDefaults(s_.LedType)) tool_->setColours(d->frameColor1, d->frameColor2);
        panel_->refresh();
    });
    if (schedule && schedule->grid())
        connect(schedule->grid(), &ScheduleGrid::rowOpened, panel_, &FramePanel::refresh);
    // Puts the current language's texts in now, ahead of any retranslated signal.
    panel_->retranslate();
}

// Defined here, where FrameTool's definition is included, so the unique_ptr can destroy the tool.
FrameToolBinding::~FrameToolBinding() = default;
