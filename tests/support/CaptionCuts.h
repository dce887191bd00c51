// What a window shows cut: each caption, list entry, column head and the title measured against
// the room its control (or the title bar) gives it, in the control's own font and style. Hidden
// controls and pictures are passed over. Also the words a window shows, for a test that looks
// for another language's words among them.
#pragma once

#include "base/ui/WindowFit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace cuts {

struct Cut {
    std::string where, text;
    int need, have;
};

inline std::string where(QWidget* top, QWidget* w) {
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return (top->objectName() + u'/' + name).toStdString();
}

// The text as drawn: a single "&" marks a shortcut and takes no room.
inline QString drawn(QString t) {
    return t.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
}

inline void note(std::vector<Cut>& out, const std::string& at, const QString& text, int need, int have) {
    if (need > have) out.push_back({at, text.toStdString(), need, have});
}

// Where a combo box draws the entry it shows: its edit field, a pixel in from each side.
inline int comboTextRoom(QComboBox* c) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.iconSize = c->iconSize();
    opt.subControls = QStyle::SC_All;
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width() - 2;
}

// The controls of root (and below) that top shows.
inline void inControls(QWidget* top, QWidget* root, std::vector<Cut>& out) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top)) continue;
        const std::string at = where(top, w);
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString t = l->text();
            if (t.isEmpty() || !l->pixmap().isNull() || Qt::mightBeRichText(t) ||
                l->textFormat() == Qt::RichText)
                continue;
            if (l->wordWrap())
                note(out, at, t, l->heightForWidth(l->width()), l->height());
            else
                note(out, at, t, l->minimumSizeHint().width(), l->width());
        } else if (auto* p = qobject_cast<QPushButton*>(w)) {
            // Not the size hint: the style's minimum button width would count against the
            // small symbol buttons.
            if (!p->text().isEmpty())
                note(out, at, p->text(), p->fontMetrics().horizontalAdvance(drawn(p->text())) + 8,
                     p->width());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!b->text().isEmpty()) note(out, at, b->text(), b->sizeHint().width(), b->width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (!g->title().isEmpty())
                note(out, at, g->title(), g->fontMetrics().horizontalAdvance(drawn(g->title())) + 8,
                     g->width());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // Any entry may be the one the box shows.
            const int room = comboTextRoom(c);
            for (int i = 0; i < c->count(); ++i)
                note(out, at + "[" + std::to_string(i) + "]", c->itemText(i),
                     c->fontMetrics().horizontalAdvance(c->itemText(i)), room);
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            if (h->orientation() != Qt::Horizontal || !h->model()) continue;
            // What of a column the header shows: a column past the view's right edge is cut too.
            for (int i = 0; i < h->count(); ++i)
                if (!h->isSectionHidden(i) && h->sectionSize(i) > 0)
                    note(out, at + "[" + std::to_string(i) + "]",
                         h->model()->headerData(i, Qt::Horizontal).toString(), ui::headerSectionWidth(*h, i),
                         std::clamp(h->width() - h->sectionViewportPosition(i), 0, h->sectionSize(i)));
        }
    }
}

// The title bar shows the title whole.
inline void inTitle(QWidget* window, std::vector<Cut>& out) {
    const QString t = window->windowTitle();
    if (!t.isEmpty())
        note(out, window->objectName().toStdString() + "/title", t, ui::titleBarWidth(t), window->width());
}

// The window as it is shown, then every page of its tab and stacked pages one after the other;
// settle (when given) runs once each page shows, before it is measured (a page may need more
// room than the one before), and shoot is told each page then.
inline std::vector<Cut> inWindow(QWidget* window, const std::function<void(int page)>& shoot = {},
                                 const std::function<void()>& settle = {}) {
    std::vector<Cut> found;
    QCoreApplication::processEvents();
    if (settle) settle();
    if (shoot) shoot(0);
    inTitle(window, found);
    inControls(window, window, found);
    // A tab page's stack is a QStackedWidget too.
    for (auto* pages : window->findChildren<QStackedWidget*>()) {
        if (!pages->isVisibleTo(window)) continue;
        const int was = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            if (i == was) continue;
            pages->setCurrentIndex(i);
            QCoreApplication::processEvents();
            if (settle) settle();
            if (shoot && qobject_cast<QTabWidget*>(pages->parentWidget())) shoot(i + 1);
            inControls(window, pages->widget(i), found);
        }
        pages->setCurrentIndex(was);
    }
    return found;
}

// The words of every control of root (and below) that top shows, its title too.
inline QStringList wordsIn(QWidget* top, QWidget* root) {
    QStringList words;
    if (root == top) words << top->windowTitle();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top)) continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            words << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            words << drawn(b->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            words << drawn(g->title());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                words << c->itemText(i);
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                words << drawn(t->tabText(i));
    }
    words.removeAll(QString());
    return words;
}

} // namespace cuts
