/*
 * Fills and reads the process-wide table of operator texts. The Polish resource is laid first and
 * the chosen language over it, and each overlay is parsed from tab-separated rows and checked in
 * full before any entry changes.
 */
#include "base/core/TextTable.h"

#include "base/core/DataTable.h"

#include <QFile>

#include <utility>
#include <vector>

// Q_INIT_RESOURCE is called from a free function outside any namespace, as the macro needs.
static void initTextResources() { Q_INIT_RESOURCE(texts); }

TextModule& textModule() {
    static TextModule m;
    return m;
}

QString TTranslator::Get(int n) {
    if (n < 0 || n >= kEntries)
        return QString();
    return textModule().tPL[std::size_t(n)];
}

QString TTranslator::languageCode(int Lang) {
    switch (Lang) {
    case Polski: return QStringLiteral("pl");
    case Angielski: return QStringLiteral("en");
    case Niemiecki: return QStringLiteral("de");
    case Wloski: return QStringLiteral("it");
    case Francuski: return QStringLiteral("fr");
    case Czeski: return QStringLiteral("cs");
    default: return QString();
    }
}

namespace {

bool unescape(QStringView in, QString& out) {
    out.clear();
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        if (c != u'\\') {
            out.append(c);
            continue;
        }
        // A backslash at the very end has nothing to escape, so the row is malformed.
        if (++i >= in.size())
            return false;
        switch (in[i].unicode()) {
        case u'\\': out.append(u'\\'); break;
        case u't': out.append(u'\t'); break;
        case u'r': out.append(u'\r'); break;
        case u'n': out.append(u'\n'); break;
        // Any other escape, such as "\x", rejects the whole table.
        default: return false;
        }
    }
    return true;
}

void loadResource(int Lang) {
    const QString code = TTranslator::languageCode(Lang);
    if (code.isEmpty())
        return;
    QFile f(QStringLiteral(":/texts/texts_%1.tsv").arg(code));
    // A missing resource is skipped, and the -1 of a malformed table is ignored.
    if (f.open(QIODevice::ReadOnly))
        TTranslator::overlay(f.readAll());
}

} // namespace

int TTranslator::overlay(const QByteArray& utf8Table) {
    const QString all = QString::fromUtf8(utf8Table);
    std::vector<std::pair<int, QString>> rows;
    for (const DataRow& row : dataRows(all)) {
        if (row.fields.size() != 2)
            return -1;
        bool ok = false;
        const int id = row.fields[0].toInt(&ok);
        QString text;
        // For example, "12<TAB>a\tb" gives id 12 with the text a, tab, b. "4001<TAB>x" or a
        // non-numeric id makes the call return -1.
        if (!ok || id < 0 || id >= kEntries || !unescape(row.fields[1], text))
            return -1;
        rows.emplace_back(id, std::move(text));
    }
    auto& t = textModule().tPL;
    // A later row for the same id overwrites an earlier one.
    for (auto& [id, text] : rows)
        t[std::size_t(id)] = std::move(text);
    return int(rows.size());
}

void TTranslator::InitializeLanguage(int Lang) {
    initTextResources();
    // The table is not cleared first, so an id missing from both tables keeps whatever it held
    // before.
    loadResource(Polski);
    // These two ids have no text in any language.
    textModule().tPL[113].clear();
    textModule().tPL[129].clear();
    if (Lang != Polski)
        loadResource(Lang);
}

void TTranslator::clear() {
    for (auto& s : textModule().tPL)
        s.clear();
}

QLocale languageLocale(int language) {
    const QString code = TTranslator::languageCode(language);
    return QLocale(code.isEmpty() ? QStringLiteral("pl") : code);
}
