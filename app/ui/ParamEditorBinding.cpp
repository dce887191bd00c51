/*
 * Builds the parameter page's ports from the main window and hands the page to the window, which
 * owns it. page() looks it up through the window each time instead of keeping a pointer.
 */
#include "app/ui/ParamEditorBinding.h"

#include "app/ui/T_MainForm.h"
#include "editors/ui/ParamEditorPage.h"
#include "project/core/PreviewController.h"

ParamEditorBinding::ParamEditorBinding(T_MainForm& form, MainState& state, ask::QuestionPort& questions,
                                       std::function<CommandTimings()> timings)
    : QObject(&form), form_(form) {
    param::ParamEditorController::Ports ports;
    ports.questions = &questions;
    ports.preview = &form.preview();
    ports.status = &form;
    // The stored text is read once when the operator picks it, without a retry question.
    ports.storedText = [&state, &questions, timings = std::move(timings)](int n) {
        // Each read makes a new command client. It uses the callback's timings of that moment when
        // a callback was given, otherwise the production defaults.
        DisplayCommands commands(state, questions, timings ? timings() : CommandTimings::production());
        return commands.GetEpromText(n);
    };
    form.setEditor(Page::Parametry, std::make_unique<ParamEditorPage>(state, std::move(ports)));
}

ParamEditorPage* ParamEditorBinding::page() const {
    return dynamic_cast<ParamEditorPage*>(form_.editor(Page::Parametry));
}
