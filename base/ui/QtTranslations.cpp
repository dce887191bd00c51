/*
 * Replaces Qt's own translator with the one for a language, keeping at most one installed at a
 * time.
 */
#include "base/ui/QtTranslations.h"

#include "base/core/TextTable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

bool installQtTranslations(int language) {
    // One translator for the run, owned here; the application only holds it while installed.
    static std::unique_ptr<QTranslator> current;
    // The old translator is removed first, so a failed load below leaves none installed and Qt's
    // English shows.
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    const QString code = TTranslator::languageCode(language);
    if (code.isEmpty()) return false;
    auto next = std::make_unique<QTranslator>();
    if (!next->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(next.get());
    current = std::move(next);
    return true;
}
