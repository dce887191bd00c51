// The animation editor as a page of the main window: it owns the editor's controller and its
// window and answers the main window's page calls.
#pragma once

#include "editors/core/AnimFrameController.h"
#include "editors/ui/TAnimFrame.h"
#include "project/ui/EditorPage.h"

#include <QPointer>

#include <memory>

class AnimEditorPage final : public EditorPage {
public:
    // Makes the editor (AnimFormCreate).
    AnimEditorPage(MainState& state, AnimFrameController::Ports ports);
    ~AnimEditorPage() override;

    QWidget* frame() override { return frame_; }
    void beforeShow() override;
    void afterShow() override;
    void demoCreate() override;
    void retranslate() override;
    void editorClose() override;

    AnimFrameController& controller() { return *controller_; }
    TAnimFrame* animFrame() const { return frame_; }

    // The schedule grid opened a row.
    void rowOpened(int row);

private:
    std::unique_ptr<AnimFrameController> controller_;
    QPointer<TAnimFrame> frame_;
};
