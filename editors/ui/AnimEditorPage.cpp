/*
 * Forwards the main window's page calls to the animation controller and redraws the window after
 * each call that changes the controller's state. The controller's form is made before the window,
 * which is built on it, and the controller outlives the window.
 */
#include "editors/ui/AnimEditorPage.h"

AnimEditorPage::AnimEditorPage(MainState& state, AnimFrameController::Ports ports)
    : controller_(std::make_unique<AnimFrameController>(state, std::move(ports))) {
    controller_->AnimFormCreate();
    frame_ = new TAnimFrame(*controller_);
}

AnimEditorPage::~AnimEditorPage() {
    // frame_ is a QPointer, so a window that is already gone leaves null here and the delete does
    // nothing.
    delete frame_.data();
}

void AnimEditorPage::beforeShow() {
    controller_->openPage();
    frame_->refresh();
}

void AnimEditorPage::afterShow() {
    frame_->refresh();
}

void AnimEditorPage::demoCreate() {
    controller_->AnimDemoCreate();
    frame_->refresh();
}

void AnimEditorPage::retranslate() {
    frame_->retranslate();
}

void AnimEditorPage::editorClose() {
    controller_->AnimFormClose();
}

void AnimEditorPage::rowOpened(int row) {
    controller_->rowOpened(row);
    frame_->refresh();
}
