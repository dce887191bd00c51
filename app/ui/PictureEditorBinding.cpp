/*
 * Builds the picture editor page, gives it to the main window and then links the grid's opened row
 * and the preview window's view change to it. Both links end with the page's frame.
 */
#include "app/ui/PictureEditorBinding.h"

#include "app/ui/T_MainForm.h"
#include "editors/ui/PictureEditorPage.h"
#include "project/ui/ScheduleGrid.h"
#include "project/ui/T_InForm.h"

PictureEditorBinding::PictureEditorBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions,
                                           ScheduleGrid* grid)
    : QObject(&form), form_(form) {
    ObrazekFrameController::Ports ports;
    ports.questions = &questions;
    ports.preview = &form.preview();
    ports.status = &form;
    auto page = std::make_unique<PictureEditorPage>(state, ports);
    // The raw pointers are taken before the move, because the unique_ptr is empty after setEditor.
    PictureEditorPage* p = page.get();
    TObrazekFrame* frame = p->obrazekFrame();
    form.setEditor(Page::Obrazek, std::move(page));
    // After the grid opened the row's page (the schedule binding listens first); the frame as
    // context ends the connection with the page.
    if (grid) connect(grid, &ScheduleGrid::rowOpened, frame, [p](int row) { p->rowOpened(row); });
    if (T_InForm* in = form.inForm()) {
        in->onViewChanged = [p] { p->controller().btnPodgladClick(); };
        // When the frame is destroyed, the preview window's callback is cleared, so it no longer
        // calls into the page.
        connect(frame, &QObject::destroyed, in, [in] { in->onViewChanged = nullptr; });
    }
}

PictureEditorPage* PictureEditorBinding::page() const {
    return dynamic_cast<PictureEditorPage*>(form_.editor(Page::Obrazek));
}
