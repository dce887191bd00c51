#include "Languages/core/LanguageTables.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must stand outside any namespace.
static void initLanguageResources() {
    Q_INIT_RESOURCE(languages);
}

void registerLanguageTables() {
    static const bool registered = (initLanguageResources(), true);
    (void)registered;
}
