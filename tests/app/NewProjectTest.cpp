/*
 * Checks the new-project logic without the dialog itself. It covers the first spot's Polish names,
 * the colour type list, newProjectOk turning the dialog's combo indices into a choice, and
 * applying that choice or a cancel to the dialog state and MainState. Per these tests, X index 14
 * and Y index 15 with type 2 give 256 x 128 on ltR8, and X 5 with Y 3 gives 112 x 32. An index of
 * -1 is no selection, and X index 15 is rejected even though 15 is a valid height index.
 */
#include "app/core/NewProject.h"

#include "base/core/TextTable.h"

#include <gtest/gtest.h>

TEST(NewProject, FirstSpotNames) {
    TTranslator::InitializeLanguage(Polski);
    EXPECT_EQ(firstSpotName(kFirstText), QString::fromUtf8("1 spot z tekstem"));
    EXPECT_EQ(firstSpotName(kFirstObrazek), QString::fromUtf8("1 spot z obrazkiem"));
    EXPECT_EQ(firstSpotName(kFirstAnim), QString::fromUtf8("1 spot z animacja")); // as the rename accepts it
    EXPECT_EQ(firstSpotName(kFirstParam), QString::fromUtf8("1 spot z parametrami"));
    EXPECT_EQ(colourTypeNames().at(0), QStringLiteral("Kolorowy RGB 4096"));
    EXPECT_EQ(colourTypeNames().size(), 3);
}

TEST(NewProject, OkSetsTheDisplayAndCancelKeepsIt) {
    MainState s;
    NewProjectDialogState d;
    const auto c = newProjectOk("Moje", kFirstParam, 14, 15, 2);
    ASSERT_TRUE(c);
    applyNewProjectOk(*c, d, s);
    EXPECT_TRUE(d.NewStatus);
    EXPECT_EQ(d.localTyp, kFirstParam);
    EXPECT_EQ(d.localNazwa, QStringLiteral("Moje"));
    EXPECT_EQ(s.LedX, 256);
    EXPECT_EQ(s.LedY, 128);
    EXPECT_EQ(s.LedType, ltR8);

    // Cancel resets the dialog's type, colour and spot to -1, 255 and -1, but localX keeps the 256
    // from the OK, and the display in MainState stays as applied.
    MainState before = s;
    applyNewProjectCancel(d, s);
    EXPECT_FALSE(d.NewStatus);
    EXPECT_EQ(d.localTyp, -1);
    EXPECT_EQ(d.localType, 255);
    EXPECT_EQ(d.localSpot, -1);
    EXPECT_EQ(d.localX, 256);
    EXPECT_EQ(s.LedX, before.LedX);
    EXPECT_EQ(s.LedType, before.LedType);
}

TEST(NewProject, MissingSizeSelectionKeepsTheDialogOpen) {
    EXPECT_FALSE(newProjectOk("x", kFirstText, -1, 3, 0));
    EXPECT_FALSE(newProjectOk("x", kFirstText, 5, -1, 0));
    EXPECT_FALSE(newProjectOk("x", kFirstText, 15, 3, 0));
    const auto c = newProjectOk("x", kFirstText, 5, 3, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->localX, 112);
    EXPECT_EQ(c->localY, 32);
}
