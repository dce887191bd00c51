// The parameter editor as a page of the main window: it owns the editor's controller and its
// window, answers the main window's page calls (the page loads the selected row when it is
// shown) and keeps the schedule's parameter-editor hook while it lives.
#pragma once

#include "editors/core/ParamEditorController.h"
#include "editors/ui/TParamFrame.h"
#include "project/ui/EditorPage.h"

#include <QPointer>

#include <memory>

struct MainState;

class ParamEditorPage final : public EditorPage {
public:
    // Makes the editor (ParamFormCreate). Ports without a colour picker get the program's
    // colour dialog.
    ParamEditorPage(MainState& state, param::ParamEditorController::Ports ports);
    ~ParamEditorPage() override;

    QWidget* frame() override { return frame_; }
    // Shown for the selected row: the row goes into the editor.
    void afterShow() override;
    // The reset of a new project or display. A hidden page's live clock stays off until a
    // kind needs it; an open one shows the selected row again.
    void demoCreate() override;
    void applyDefaults(TLedType type, const LedTypeDefaults&) override;
    void retranslate() override;
    void editorClose() override;

    param::ParamEditorController& controller() { return *controller_; }
    TParamFrame* paramFrame() const { return frame_; }

private:
    MainState& s_;
    std::unique_ptr<param::ParamEditorController> controller_;
    QPointer<TParamFrame> frame_;
};
