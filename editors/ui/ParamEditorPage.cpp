/*
 * Builds the parameter editor's controller and window and connects the editor to the schedule
 * through its loadParameterEditor hook, which the destructor clears again. Page calls go to the
 * controller, and the window is then redrawn.
 */
#include "editors/ui/ParamEditorPage.h"

#include "frames/ui/TFormColorDialog.h"
#include "project/core/MainState.h"

ParamEditorPage::ParamEditorPage(MainState& state, param::ParamEditorController::Ports ports) : s_(state) {
    if (!ports.chooseColour)
        ports.chooseColour = [](TColor start) -> std::optional<TColor> {
            // No dialog instance, or a cancelled choice, yields no colour.
            TFormColorDialog* d = TFormColorDialog::instance();
            if (!d) return std::nullopt;
            const auto c = d->choose(param::toQColor(start));
            if (!c) return std::nullopt;
            return param::toColor(*c);
        };
    controller_ = std::make_unique<param::ParamEditorController>(s_, std::move(ports));
    controller_->ParamFormCreate();
    frame_ = new TParamFrame(*controller_);
    // A row loaded from the schedule is decoded into the editor's text and then written into the
    // window; the window is redrawn only while it still exists.
    s_.Schedule.hooks.loadParameterEditor = [this](int row) {
        controller_->DecodeTabPRG2DefText(row);
        controller_->InsertDefText2Window();
        if (frame_) frame_->refresh();
    };
}

ParamEditorPage::~ParamEditorPage() {
    // The schedule outlives the page: its hook may not point here.
    s_.Schedule.hooks.loadParameterEditor = nullptr;
    delete frame_.data();
}

void ParamEditorPage::afterShow() {
    controller_->openRow();
    frame_->refresh();
}

void ParamEditorPage::demoCreate() {
    controller_->ParamDemoCreate();
    // An open page keeps showing the spot it edits, its clock running; a hidden one rests.
    if (frame_->isVisible())
        controller_->openRow();
    else
        controller_->ParamFormClose();
    frame_->refresh();
}

void ParamEditorPage::applyDefaults(TLedType type, const LedTypeDefaults&) {
    // Only the LED type's depth is passed on; the defaults argument is not used.
    controller_->applyDepth(type);
    frame_->refresh();
}

void ParamEditorPage::retranslate() {
    frame_->retranslate();
}

void ParamEditorPage::editorClose() {
    controller_->ParamFormClose();
    frame_->refresh();
}
