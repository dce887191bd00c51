// Room for a window's words where Qt's layouts do not look: the title bar, which the window
// manager draws from the title alone and elides when the window is too narrow, and the file
// dialog, whose columns and places Qt sizes for English words.
#pragma once

class QFileDialog;
class QHeaderView;
class QString;
class QWidget;

namespace ui {

// The width a window needs for its title bar to show the title whole: the title in a bold
// face of the application's font (window managers draw titles bold) plus the bar's icon and
// buttons.
int titleBarWidth(const QString& title);

// Raises the window's minimum width (and its width) so the title bar shows its title, keeping
// the layout's own minimum. A window of fixed width is widened only when the title needs it.
// Call again after the title or the window's texts change.
void keepTitleWhole(QWidget& window);

// Makes the window's layouts ask every widget for its size again and lays the window out, so
// its minimum is the one of its widgets as they are now. A layout keeps the hints it asked
// for, and a widget filled while its window is hidden tells only layouts laid out since.
void measureAfresh(QWidget& window);

// The width a column head needs for its words (and its sort mark) in the header's style.
int headerSectionWidth(const QHeaderView& header, int section);

// Widens the file dialog's columns and its places list to their words in the language of
// the moment and gives the dialog a size that shows them all, within the screen it opens on.
void fitFileDialog(QFileDialog& dialog);

} // namespace ui
