#include "app/core/Pages.h"

PageButtons pageButtons(Page open, bool projectExists) {
    PageButtons b;
    const auto at = [&](Page p) -> PageButton& { return b[std::size_t(p)]; };
    for (Page p : {Page::Program, Page::Text, Page::Obrazek, Page::Animacja, Page::Parametry})
        at(p) = {p == open, p != open};
    // The parameter editor is only ever opened for a parameter row, never by its button.
    at(Page::Parametry).enabled = false;
    if (open == Page::Parametry)
        for (Page p : {Page::Program, Page::Text, Page::Obrazek, Page::Animacja})
            at(p).enabled = false;
    if (!projectExists)
        for (Page p : {Page::Text, Page::Obrazek, Page::Animacja})
            at(p).enabled = false;
    return b;
}
