// What the main window needs of a spot editor page (text, picture, animation, parameter).
//
// The main window creates the four editors once, keeps them hidden and shows one at a time in
// place of its bottom panel. These hooks are the calls it makes around that.
#pragma once

#include "frames/core/LedType.h"

class QWidget;
struct LedTypeDefaults; // frames/core/LedTypeDefaults.h

class EditorPage {
public:
    virtual ~EditorPage() = default;
    virtual QWidget* frame() = 0;
    // Called before and after the page is shown by its page button.
    virtual void beforeShow() {}
    virtual void afterShow() {}
    // The demo content rebuilt for a new project or display.
    virtual void demoCreate() {}
    // A new project was made (after its demo content).
    virtual void projectCreated() {}
    // New default colours for the colour depth.
    virtual void applyDefaults(TLedType, const LedTypeDefaults&) {}
    // Texts from the text table again (start and language change).
    virtual void retranslate() {}
    // The main window closes.
    virtual void editorClose() {}
};
