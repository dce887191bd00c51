// The five page buttons of the main window and which of them can be pressed.
//
// Exactly one page is open: the schedule ("Program") or one editor. The current page's button
// has the active look and cannot be pressed again; the parameter page is entered only for a
// parameter spot and, while it is open, no other page can be chosen.
#pragma once

#include <array>

enum class Page { Program = 0, Text = 1, Obrazek = 2, Animacja = 3, Parametry = 4 };

struct PageButton {
    bool active = false;
    bool enabled = false;
};

using PageButtons = std::array<PageButton, 5>;

// The buttons for an open page; before any project exists only "Program" is reachable.
PageButtons pageButtons(Page open, bool projectExists);
