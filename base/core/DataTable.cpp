/*
 * Splits the text at "\n", drops a trailing "\r", skips comment lines, and keeps the count of
 * every line, skipped ones included.
 */
#include "base/core/DataTable.h"

QList<DataRow> dataRows(const QString& text) {
    QList<DataRow> rows;
    int lineNo = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++lineNo;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        rows.push_back({lineNo, line.split(u'\t')});
    }
    return rows;
}
