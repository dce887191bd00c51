// The main window's two binding runs after each filling of the text table: the windows'
// texts and the task dialogs'. Both may run any number of times; two runs equal one.
#include "app/ui/T_MainForm.h"

#include "Languages/ui/TextBinding.h"
#include "app/ui/TFormNewProject.h"
#include "frames/ui/TFormColorDialog.h"
#include "project/core/MainDialogs.h"
#include "project/ui/TDisplayForm.h"
#include "project/ui/T_InForm.h"

#include <QDebug>
#include <QLabel>

void T_MainForm::retranslate() {
    InitializeComponents();
    InitializeDialogs();
}

void T_MainForm::InitializeComponents() {
    for (const binding::Miss& m : binding::bindTexts(*this))
        qWarning().noquote() << "text binding:" << m.window << m.control << m.why;

    // What the windows show of their own: titles, the editors' sample text and lists (their
    // choices kept), captions made from state.
    FormNewProject->retranslate();
    FormColorDialog->retranslate();
    DisplayForm->retranslate();
    _InForm->retranslate();
    for (auto& e : editors_)
        if (e)
            e->retranslate();
    // The display's captions as a new or opened project made them, unless a connection has
    // put its own there since.
    if (displayView_ && windowTitle() == shownView_.caption && lNazwaHosta->text() == shownView_.hostName)
        showProjectDisplay(displayView_);
    emit retranslated();
}

void T_MainForm::InitializeDialogs() { ::InitializeDialogs(mainDialogs()); }
