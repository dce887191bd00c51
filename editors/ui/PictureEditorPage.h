// The picture editor as a page of the main window: it owns the editor's controller and its
// window and answers the main window's page calls.
#pragma once

#include "editors/core/ObrazekFrameController.h"
#include "editors/ui/TObrazekFrame.h"
#include "project/ui/EditorPage.h"

#include <QPointer>

#include <memory>

struct MainState;

class PictureEditorPage final : public EditorPage {
public:
    // Makes the editor (ObrazekFormCreate).
    PictureEditorPage(MainState& state, ObrazekFrameController::Ports ports);
    ~PictureEditorPage() override;

    QWidget* frame() override { return frame_; }
    // Shown: the thumbnail of the selected spot.
    void afterShow() override;
    void demoCreate() override;
    // The demo picture is the palette of the colour depth: it is made again for a new one.
    void applyDefaults(TLedType, const LedTypeDefaults&) override;
    void retranslate() override;
    void editorClose() override;

    ObrazekFrameController& controller() { return *controller_; }
    TObrazekFrame* obrazekFrame() const { return frame_; }

    // The schedule grid opened a row: its thumbnail, or the error thumbnail for a row without
    // frames of its own (a parameter spot).
    void rowOpened(int row);

private:
    MainState& s_;
    std::unique_ptr<ObrazekFrameController> controller_;
    QPointer<TObrazekFrame> frame_;
};
