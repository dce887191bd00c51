// The text editor as a page of the main window: it owns the editor's controller and its
// window, answers the main window's page calls and keeps the schedule's text-editor hooks
// (target list rebuilt, thumbnail, text box font size) while it lives.
#pragma once

#include "editors/core/TextFrameController.h"
#include "editors/ui/TTextFrame.h"
#include "project/ui/EditorPage.h"

#include <QPointer>

class QFont;
class QFontDialog;

#include <memory>

struct MainState;

class TextEditorPage final : public EditorPage {
public:
    // Makes the editor (TextFrameCreate). Ports without a colour or font dialog get the
    // program's colour dialog and a font dialog over the page.
    TextEditorPage(MainState& state, TextFrameController::Ports ports);
    ~TextEditorPage() override;

    QWidget* frame() override { return frame_; }
    void beforeShow() override;
    void afterShow() override;
    void demoCreate() override;
    // The start frame back to 0.
    void projectCreated() override;
    void applyDefaults(TLedType, const LedTypeDefaults& d) override;
    void retranslate() override;
    void editorClose() override;

    TextFrameController& controller() { return *controller_; }
    TTextFrame* textFrame() const { return frame_; }

    // The schedule grid opened a row: the target list marks it.
    void rowOpened();

private:
    MainState& s_;
    std::unique_ptr<TextFrameController> controller_;
    QPointer<TTextFrame> frame_;
};

// The font dialog over parent: scalable fonts, with underline and strike-out; nullopt when
// cancelled. The colour stays as it was given.
std::optional<TextFontChoice> chooseTextFont(QWidget* parent, const TextFontChoice& start);

// The font dialog opened on a text font: its family as installed, the installed style of that
// family closest to its weight and slant (the dialog itself would pick the family's first
// style for a style name it does not list), its size, underline and strike-out. OK on the
// dialog as it opens gives start back.
void startFontDialog(QFontDialog& dialog, const TextFontChoice& start);
// What the dialog's font makes of start (its colour kept). shown is the font the dialog
// opened on: a font left as it was keeps start's size and style, also a style the family lacks
// here (the family is always the one installed).
TextFontChoice fromFontDialog(const QFont& shown, const QFont& chosen, const TextFontChoice& start);
