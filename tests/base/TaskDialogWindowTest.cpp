/*
 * Builds TaskDialogWindow from an ask::TaskDialog description and checks it through its child
 * widgets, found by type or by object names such as "input" and "button" followed by the button
 * id. Each test sets the language to Polski first, so translated texts like the expand button's
 * are known. The tests cover the preset input line and its return along with the clicked button,
 * literal ampersands and plain-text labels, and the dialog growing while the expanded text is
 * shown.
 */
#include "base/ui/TaskDialogWindow.h"
#include "base/core/TextTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A rename prompt with an input line, buttons 100 and 101 with 101 as default, and a
// punctuation-heavy expanded text, so each test changes only the field it checks.
ask::TaskDialog renameDialog() {
    ask::TaskDialog d;
    d.name = QStringLiteral("dialogEditUser");
    d.title = QStringLiteral("Nazwa spotu");
    d.instruction = QStringLiteral("Zmień nazwę spotu");
    d.buttons = {{100, QStringLiteral("Anuluj")}, {101, QStringLiteral("(#   OK   #)")}};
    d.defaultButton = 101;
    d.withInput = true;
    d.inputText = QStringLiteral("1 spot z tekstem");
    d.expandedText = QStringLiteral("_ 0123456789-.:!@#$%^&*()_+}{[];<>,./?`~");
    return d;
}

} // namespace

TEST(TaskDialogWindow, AnInputLineIsPresetAndItsTextReturnedWithTheButton) {
    TTranslator::InitializeLanguage(Polski);
    TaskDialogWindow w(renameDialog());
    auto* input = w.findChild<QLineEdit*>(QStringLiteral("input"));
    ASSERT_TRUE(input);
    EXPECT_EQ(input->text(), QStringLiteral("1 spot z tekstem"));
    input->setText(QStringLiteral("Reklama"));
    auto* ok = w.findChild<QPushButton*>(QStringLiteral("button101"));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isDefault());
    ok->click();
    // result() gives the id of the clicked button and the line's text at the moment of the click,
    // not its preset.
    EXPECT_EQ(w.result().button, 101);
    EXPECT_EQ(w.result().input, QStringLiteral("Reklama"));
}

// Captions are the operator's data as much as the program's: an "&" in them is shown, not
// taken as a shortcut. The expand button speaks the program's language.
TEST(TaskDialogWindow, AmpersandsShowAndTheExpandButtonIsPolish) {
    TTranslator::InitializeLanguage(Polski);
    ask::TaskDialog d = renameDialog();
    d.radios = {{200, QStringLiteral("Sklep A&B")}};
    TaskDialogWindow w(d);
    auto* radio = w.findChild<QRadioButton*>();
    ASSERT_TRUE(radio);
    // A radio button would read a single & as a shortcut marker, so the window doubles it to show
    // one.
    EXPECT_EQ(radio->text(), QStringLiteral("Sklep A&&B"));
    auto* expand = w.findChild<QToolButton*>();
    ASSERT_TRUE(expand);
    // Compared through Get(1219) so the expectation follows whatever the loaded table holds.
    EXPECT_EQ(expand->text(), TTranslator::Get(1219));
    for (const QLabel* l : w.findChildren<QLabel*>())
        EXPECT_NE(l->textFormat(), Qt::RichText);
}

// The expanded text gets its room: the dialog grows instead of squeezing it over the buttons.
TEST(TaskDialogWindow, ExpandingTheTextGrowsTheDialog) {
    TTranslator::InitializeLanguage(Polski);
    ask::TaskDialog d = renameDialog();
    d.expandedText = QStringLiteral(
        "Podaj nazwę o minimalnej ilości pięciu znaków.\r\n_ 0123456789-.:!@#$%^&*()_+}{[];<>,./?`~\r\n"
        "QWERTYUIOPASDFGHJKLZXCVBNM\r\nqwertyuiopasdfghjklzxcvbnm\r\n");
    d.footer = QStringLiteral("Wyświetlacz nie jest podłączony.");
    TaskDialogWindow w(d);
    w.show();
    // Measured after show(), once the layout has sized the window with the text folded.
    const int closed = w.height();
    auto* expand = w.findChild<QToolButton*>();
    ASSERT_TRUE(expand);
    expand->click();
    EXPECT_GT(w.height(), closed);
    for (const QLabel* l : w.findChildren<QLabel*>()) {
        if (l->isVisible() && l->wordWrap()) {
            // Each shown wrapping label must get at least the height its text needs at its width,
            // so no line is cut off.
            EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
        }
    }
    expand->click();
    // Folding again brings back the first height, with one pixel allowed for rounding.
    EXPECT_LE(w.height(), closed + 1);
}
