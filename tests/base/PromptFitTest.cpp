// The question port's own dialogs in every language: the file dialog shows its column heads,
// places and filters whole, and a prompt's title bar its title.
#include "base/core/TextTable.h"
#include "base/ui/QtQuestionPort.h"
#include "base/ui/QtTranslations.h"
#include "base/ui/TaskDialogWindow.h"
#include "tests/support/CaptionCuts.h"
#include "tests/support/TempDir.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QListView>

#include <gtest/gtest.h>

namespace {

// Every language the prompts are checked in.
const int kLanguages[] = {Polski, Angielski, Niemiecki, Wloski, Francuski, Czeski};

// Adds one failure for each cut-off text, naming the language, the place, the text and the pixels
// it needs against the pixels it has.
void report(int language, const std::vector<cuts::Cut>& found) {
    for (const cuts::Cut& c : found)
        ADD_FAILURE() << "language " << language << ": " << c.where << " \"" << c.text << "\" needs "
                      << c.need << " px, has " << c.have;
}

class PromptFitTest : public ::testing::Test {
protected:
    // Puts the Polish Qt translations back so later tests do not see the last language tried.
    void TearDown() override { installQtTranslations(Polski); }
    TempDir dir;
};

} // namespace

TEST_F(PromptFitTest, FileDialogShowsItsColumnsAndPlaces) {
    for (int language : kLanguages) {
        // installQtTranslations fails when the translation files are missing, and the message
        // names the package that supplies them.
        ASSERT_TRUE(installQtTranslations(language)) << "qt6-translations-l10n is not installed";
        for (auto kind : {ask::FileDialog::Open, ask::FileDialog::Save}) {
            ask::FileDialog q;
            q.kind = kind;
            q.caption = QStringLiteral("Zapisz spot jako animowany GIF");
            q.directory = dir.path();
            q.filter = QStringLiteral("Plik projektu (*.led);;Wszystkie pliki (*.*)");
            QFileDialog d(nullptr, q.caption, q.directory, q.filter);
            // The dialog is built from the question's caption, directory and filter, then
            // setUpFileDialog applies the question port's own settings to it.
            setUpFileDialog(d, q);
            d.show();
            // Lets the shown dialog lay itself out before any width is measured.
            QCoreApplication::processEvents();
            std::vector<cuts::Cut> found;
            cuts::inTitle(&d, found);
            cuts::inControls(&d, &d, found);
            // The places list's entries ("Computer" and the home folder) whole in its width.
            auto* places = d.findChild<QListView*>(QStringLiteral("sidebar"));
            ASSERT_TRUE(places && places->model());
            // Each visible row of the places list must fit the viewport width; hidden rows are
            // skipped.
            for (int r = 0; r < places->model()->rowCount(); ++r) {
                const QModelIndex i = places->model()->index(r, 0);
                if (!places->isRowHidden(r))
                    cuts::note(found, "sidebar", i.data().toString(), places->sizeHintForIndex(i).width(),
                               places->viewport()->width());
            }
            // The folder list holds paths, not words.
            std::erase_if(
                found, [](const cuts::Cut& c) { return c.where.find("lookInCombo") != std::string::npos; });
            report(language, found);
        }
    }
}

// A title longer than the prompt's own room widens the prompt; a short one leaves its size.
TEST_F(PromptFitTest, PromptsShowTheirTitles) {
    // One short and one long caption: the long one must widen the prompt until its title fits.
    for (const QString& caption :
         {QStringLiteral("Question of the program"),
          QString::fromUtf8("Podaj własną nazwę spotu dla nowego harmonogramu wyświetlania")}) {
        QInputDialog d;
        setUpInputDialog(d, ask::InputLine{caption, QStringLiteral("Nazwa:"), QString(), false});
        d.show();
        QCoreApplication::processEvents();
        std::vector<cuts::Cut> found;
        cuts::inTitle(&d, found);
        report(Polski, found);

        ask::TaskDialog t;
        t.title = caption;
        t.instruction = QStringLiteral("?");
        // The task dialog window gets the same title check as the input dialog.
        TaskDialogWindow w(t);
        w.show();
        QCoreApplication::processEvents();
        found.clear();
        cuts::inTitle(&w, found);
        report(Polski, found);
    }
    QInputDialog plain;
    setUpInputDialog(plain,
                     ask::InputLine{QStringLiteral("Pelorit"), QStringLiteral("Nazwa:"), QString(), false});
    QInputDialog unfitted;
    unfitted.setWindowTitle(QStringLiteral("Pelorit"));
    unfitted.setLabelText(QStringLiteral("Nazwa:"));
    unfitted.adjustSize();
    // With a short title, setUpInputDialog must give the same width as a dialog that only ran
    // adjustSize.
    EXPECT_EQ(plain.width(), unfitted.width());
}
