/*
 * Writes every non-empty text of the current table as one Windows-1250 line per id. The file is
 * written atomically, so a failed write leaves an earlier dump whole.
 */
#include "app/core/TextDump.h"

#include "base/core/AtomicFile.h"
#include "base/core/Cp1250.h"
#include "base/core/TextTable.h"

#include <QDir>

QByteArray textDump() {
    QString out;
    for (int id = 0; id <= 2048; ++id) {
        QString t = TTranslator::Get(id);
        if (t.isEmpty())
            continue;
        t.replace(u'\r', u'|').replace(u'\n', u'|');
        // The width 3 is a minimum: id 7 gives "Text007", id 1600 gives "Text1600".
        out += QStringLiteral("Text%1\t").arg(id, 3, 10, QLatin1Char('0')) + t + QLatin1String("\r\n");
    }
    return cp1250::encode(out);
}

bool writeTextDump(const QString& folder, QString* error) {
    return writeFileAtomically(QDir(folder).filePath(QString::fromLatin1(kTextDumpFileName)), textDump(), error);
}
