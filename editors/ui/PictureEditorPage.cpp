/*
 * Forwards the main window's page calls to the picture controller and redraws the window
 * afterwards. A new colour depth rebuilds the demo picture through demoCreate.
 */
#include "editors/ui/PictureEditorPage.h"

#include "project/core/MainState.h"

PictureEditorPage::PictureEditorPage(MainState& state, ObrazekFrameController::Ports ports) : s_(state) {
    controller_ = std::make_unique<ObrazekFrameController>(s_, ports);
    controller_->ObrazekFormCreate();
    frame_ = new TObrazekFrame(*controller_);
}

PictureEditorPage::~PictureEditorPage() {
    delete frame_.data();
}

void PictureEditorPage::afterShow() {
    controller_->ShowImageSpot();
    frame_->refresh();
}

void PictureEditorPage::demoCreate() {
    controller_->ObrazekDemoCreate();
    frame_->refresh();
}

void PictureEditorPage::applyDefaults(TLedType, const LedTypeDefaults&) {
    demoCreate();
}

void PictureEditorPage::retranslate() {
    frame_->retranslate();
}

void PictureEditorPage::editorClose() {
    controller_->ObrazekFormClose();
}

void PictureEditorPage::rowOpened(int row) {
    const ScheduleModule& s = s_.Schedule;
    // isSpot is tested before TabPRG is read at that row. Only a spot row marked PlayAnim gets its
    // own thumbnail; any other row gets the error thumbnail.
    if (s.isSpot(row) && s.TabPRG[std::size_t(row)].PlayAnim)
        controller_->ShowImageSpot();
    else
        controller_->ShowImageSpotError();
    frame_->refresh();
}
