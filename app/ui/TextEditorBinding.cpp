#include "app/ui/TextEditorBinding.h"

#include "app/ui/T_MainForm.h"
#include "editors/ui/TextEditorPage.h"
#include "project/core/PreviewController.h"
#include "project/ui/ScheduleGrid.h"

TextEditorBinding::TextEditorBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions,
                                     ScheduleGrid* grid)
    : QObject(&form), form_(form) {
    TextFrameController::Ports ports;
    ports.questions = &questions;
    ports.preview = &form.preview();
    ports.status = &form;
    auto page = std::make_unique<TextEditorPage>(state, std::move(ports));
    TextEditorPage* p = page.get();
    TTextFrame* frame = p->textFrame();
    form.setEditor(Page::Text, std::move(page));
    // After the grid opened the row's page (the schedule binding listens first); the frame
    // as context ends the connection with the page.
    if (grid) connect(grid, &ScheduleGrid::rowOpened, frame, [p] { p->rowOpened(); });
}

TextEditorPage* TextEditorBinding::page() const {
    return dynamic_cast<TextEditorPage*>(form_.editor(Page::Text));
}
