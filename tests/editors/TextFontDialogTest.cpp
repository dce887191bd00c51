// The text editor's font dialog: opened on a font and confirmed without a touch, it gives that
// font back (family, style, size), for the fonts the program draws with and every style.
#include "tests/support/ScriptedQuestions.h"

#include "base/core/TextTable.h"
#include "editors/core/TextFrameController.h"
#include "editors/ui/TextEditorPage.h"
#include "project/core/MainState.h"
#include "project/core/PreviewController.h"
#include "project/core/PreviewTimer.h"

#include <QFontDialog>

#include <gtest/gtest.h>

#include <string>

namespace {

TextFontChoice choice(const char* family, int points, std::uint8_t style) {
    return TextFontChoice{TextFont{QString::fromLatin1(family), points, style, true}, makeColor(10, 20, 30)};
}

TextFontChoice okUntouched(const TextFontChoice& start) {
    QFontDialog d;
    startFontDialog(d, start);
    const QFont shown = d.currentFont();
    d.accept();
    return fromFontDialog(shown, d.selectedFont(), start);
}

} // namespace

TEST(TextFontDialog, OkWithoutATouchGivesTheFontBack) {
    // "Verdana" is the editor's own first font: drawn with the family installed for it. A
    // family without an italic of its own (Noto Sans Mono here, DejaVu Serif on a minimal
    // system) still gives its style back.
    for (const char* family :
         {"Verdana", "DejaVu Sans", "DejaVu Serif", "Liberation Sans", "Liberation Serif", "Noto Sans Mono"})
        for (int points : {8, 13, 21})
            for (int style = 0; style < 16; ++style) {
                const TextFontChoice start = choice(family, points, std::uint8_t(style));
                const TextFontChoice back = okUntouched(start);
                const std::string at = std::string(family) + " " + std::to_string(points) + " style " +
                                       std::to_string(style);
                EXPECT_EQ(back.font.family, installedFamily(start.font.family)) << at;
                EXPECT_EQ(back.font.pointSize, points) << at;
                EXPECT_EQ(back.font.style, style) << at;
                EXPECT_EQ(back.colour, start.colour) << at;
            }
}

// The editor's "A" through the dialog, confirmed as it opens: the text box keeps its font,
// the editor's first one (bold) and the ones chosen after it alike.
TEST(TextFontDialog, TheEditorsFontStaysWhenTheDialogIsConfirmedUntouched) {
    TTranslator::InitializeLanguage(Polski);
    MainState st;
    ScriptedQuestions questions;
    ManualPreviewTimer timer;
    PreviewController preview{st, timer};
    std::optional<TextFontChoice> picked; // what the operator picks in the next opening, if anything
    TextFrameController::Ports p;
    p.questions = &questions;
    p.preview = &preview;
    p.chooseFont = [&picked](const TextFontChoice& start) -> std::optional<TextFontChoice> {
        if (!picked) return okUntouched(start);
        const TextFontChoice c = *picked;
        picked.reset();
        return c;
    };
    TextFrameController editor(st, p);
    editor.TextFrameCreate();
    editor.openPage();
    ASSERT_EQ(editor.DefText.FontStyle, fsBold);
    for (const std::optional<TextFontChoice>& next :
         {std::optional<TextFontChoice>(), std::optional(choice("DejaVu Serif", 21, fsItalic)),
          std::optional(choice("Liberation Sans", 9, fsBold | fsItalic | fsUnderline))}) {
        if (next) {
            picked = next;
            editor.btnGetFontClick();
        }
        const tDefText before = editor.DefText;
        editor.btnGetFontClick();
        EXPECT_EQ(editor.DefText.FontName, before.FontName);
        EXPECT_EQ(editor.DefText.FontSize, before.FontSize);
        EXPECT_EQ(editor.DefText.FontStyle, before.FontStyle) << before.FontName.toStdString();
    }
    EXPECT_EQ(editor.DefText.FontStyle, fsBold | fsItalic | fsUnderline);
}
