#include "base/ui/QtTranslations.h"
#include "base/core/TextTable.h"

#include <QCoreApplication>
#include <QDate>

#include <gtest/gtest.h>

namespace {
// The text Qt gives its standard "Cancel" button.
QString cancelText() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}
} // namespace

// Qt's own buttons follow the program's language, and a switch replaces the translation.
TEST(QtTranslations, StandardButtonsSpeakTheChosenLanguage) {
    ASSERT_TRUE(installQtTranslations(Polski)) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(cancelText(), QStringLiteral("Anuluj"));
    ASSERT_TRUE(installQtTranslations(Niemiecki));
    EXPECT_EQ(cancelText(), QStringLiteral("Abbrechen"));
    // A language with no table of ours shows the Polish texts: Qt's too, not its English.
    constexpr int kNoTable = 99;
    ASSERT_TRUE(installQtTranslations(kNoTable));
    EXPECT_EQ(cancelText(), QStringLiteral("Anuluj"));
    installQtTranslations(Polski);
}

TEST(LanguageLocale, DatesInTheProgramsLanguage) {
    const QDate d(2024, 5, 17);
    EXPECT_EQ(languageLocale(Polski).toString(d, QLocale::ShortFormat), QStringLiteral("17.05.2024"));
    EXPECT_EQ(languageLocale(Polski).toString(d, QStringLiteral("MMMM")), QStringLiteral("maja"));
    EXPECT_EQ(languageLocale(Niemiecki).toString(d, QStringLiteral("MMMM")), QStringLiteral("Mai"));
    EXPECT_EQ(languageLocale(Rosyjski).language(), QLocale::Polish);
}
