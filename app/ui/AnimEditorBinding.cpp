/*
 * Builds the animation editor page with the main window's ports, gives it to the window and
 * forwards the grid's opened row to it.
 */
#include "app/ui/AnimEditorBinding.h"

#include "app/ui/T_MainForm.h"
#include "editors/ui/AnimEditorPage.h"
#include "project/ui/ScheduleGrid.h"

AnimEditorBinding::AnimEditorBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions,
                                     ScheduleGrid* grid)
    : QObject(&form), form_(form) {
    AnimFrameController::Ports ports;
    ports.questions = &questions;
    ports.preview = &form.preview();
    ports.status = &form;
    auto page = std::make_unique<AnimEditorPage>(state, std::move(ports));
    // The raw pointer is kept because ownership of the page moves to the form on the next lines.
    AnimEditorPage* p = page.get();
    TAnimFrame* frame = p->animFrame();
    form.setEditor(Page::Animacja, std::move(page));
    // After the grid opened the row's page (the schedule binding listens first).
    if (grid) connect(grid, &ScheduleGrid::rowOpened, frame, [p](int row) { p->rowOpened(row); });
}

AnimEditorPage* AnimEditorBinding::page() const {
    // Null also when the form holds a page of another type under this slot.
    return dynamic_cast<AnimEditorPage*>(form_.editor(Page::Animacja));
}
