#include "app/core/Pages.h"

#include <gtest/gtest.h>

namespace {

// Button order: Program, Tekst, Obrazek, Animacja, Parametry. 'A' active, 'e' enabled, '-' neither.
std::string look(const PageButtons& b) {
    std::string s;
    for (const PageButton& x : b)
        s += x.active ? (x.enabled ? '?' : 'A') : (x.enabled ? 'e' : '-');
    return s;
}

} // namespace

TEST(Pages, WhichButtonsCanBePressed) {
    const struct {
        Page open;
        bool project;
        const char* want;
    } cases[] = {
        {Page::Program, false, "A----"},  // nothing can be edited before a project exists
        {Page::Program, true, "Aeee-"},
        {Page::Text, true, "eAee-"},
        {Page::Obrazek, true, "eeAe-"},
        {Page::Animacja, true, "eeeA-"},
        {Page::Parametry, true, "----A"}, // leave only through the schedule grid
    };
    for (const auto& c : cases)
        EXPECT_EQ(look(pageButtons(c.open, c.project)), c.want) << int(c.open) << c.project;
}
