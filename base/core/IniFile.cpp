/*
 * Keeps an INI file as sections of raw lines so that it can be written back almost byte for byte.
 * parse() decodes Windows-1250 and stores every non-header line with its raw text and, for
 * "key=value" lines, the parsed key and value. Reads and writes look sections and keys up
 * case-insensitively. writeString() marks a line changed or inserts one, and serialize() rewrites
 * only changed lines, re-quoting values where needed, then encodes back to Windows-1250.
 */
#include "base/core/IniFile.h"

#include "base/core/AtomicFile.h"
#include "base/core/Cp1250.h"

#include <QFile>

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool quoted(QStringView v) { return v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'); }

// What the reader takes off (blanks at the ends, one pair of quotes) is put back.
QString storedForm(const QString& value) {
    // A value with blanks at its ends, or one already in quotes, gets quotes: " a" is stored as
    // "\" a\"".
    if (value != value.trimmed() || quoted(value))
        return u'"' + value + u'"';
    return value;
}

} // namespace

IniFile IniFile::parse(const QByteArray& bytes) {
    IniFile ini;
    // The unnamed first section holds the lines before any header and is never written with one.
    ini.sections_.push_back({});
    const QString text = cp1250::decode(bytes);
    QStringView rest(text);
    while (!rest.isEmpty()) {
        qsizetype end = rest.indexOf(u'\n');
        QStringView line = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? QStringView() : rest.mid(end + 1);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        // Header lines are not kept raw; serialize() rewrites them as "[name]" with CRLF.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && trimmed.size() >= 2) {
            ini.sections_.push_back({trimmed.mid(1, trimmed.size() - 2).trimmed().toString(), {}});
            continue;
        }
        Line l;
        l.raw = line.toString();
        const qsizetype eq = line.indexOf(u'=');
        // eq > 0 means a line starting with "=" has no key; comment and keyless lines keep only
        // raw.
        if (eq > 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')) {
            l.key = line.left(eq).trimmed().toString();
            l.value = line.mid(eq + 1).trimmed().toString();
            if (quoted(l.value))
                l.value = l.value.mid(1, l.value.size() - 2);
        }
        // Blank, comment and keyless lines are kept too, so serialize() can reproduce them.
        ini.sections_.back().lines.push_back(std::move(l));
    }
    return ini;
}

QByteArray IniFile::serialize() const {
    QString out;
    for (const Section& s : sections_) {
        // A later section whose header held an empty name is still written, as "[]".
        if (!s.name.isEmpty() || &s != &sections_.front())
            out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        for (const Line& l : s.lines)
            out += (l.changed ? l.key + QLatin1Char('=') + storedForm(l.value) : l.raw) + QLatin1String("\r\n");
    }
    return cp1250::encode(out);
}

std::optional<IniFile> IniFile::load(const QString& path, QString* error) {
    QFile f(path);
    // A missing file is an empty IniFile, not an error; only a file that exists but cannot be
    // opened fails.
    if (!f.exists())
        return IniFile::parse({});
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return IniFile::parse(f.readAll());
}

bool IniFile::save(const QString& path, QString* error) const {
    return writeFileAtomically(path, serialize(), error);
}

IniFile::Section* IniFile::findSection(const QString& name) {
    for (Section& s : sections_)
        if (!s.name.isEmpty() && sameName(s.name, name))
            return &s;
    return nullptr;
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    // Reuses the non-const lookup; nothing is changed through it.
    return const_cast<IniFile*>(this)->findSection(name);
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty() && sameName(l.key, key))
                return l.value;
    return std::nullopt;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    return value(section, key).value_or(def);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    const auto v = value(section, key);
    if (!v)
        return def;
    QStringView s(*v);
    bool ok = false;
    int n = 0;
    // "$1F" and "0x1F" both give 31; any text that does not parse whole, such as "12abc", gives
    // def.
    if (s.startsWith(u'$'))
        n = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(u"0x", Qt::CaseInsensitive))
        n = s.mid(2).toInt(&ok, 16);
    else
        n = s.toInt(&ok, 10);
    return ok ? n : def;
}

bool IniFile::canStore(const QString& value) {
    // Control characters and line or paragraph separators are refused because the value must stay
    // on one line.
    for (QChar c : value)
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    return cp1250::canEncode(value);
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (!canStore(value))
        return false;
    Section* s = findSection(section);
    if (!s) {
        // Keeps the unnamed leading section first, so the new named section never takes its place.
        if (sections_.empty())
            sections_.push_back({});
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    for (Line& l : s->lines)
        if (!l.key.isEmpty() && sameName(l.key, key)) {
            // A value that stays the same is not marked changed, so its raw line is written back
            // untouched.
            if (l.value == value)
                return true; // the line stays as it was read, byte for byte
            l.value = value;
            l.changed = true;
            return true;
        }
    // After the section's last entry, before trailing blank lines.
    auto pos = s->lines.end();
    // Steps back over trailing blank, keyless lines: with lines "a=1", "" the new key goes between
    // them.
    while (pos != s->lines.begin() && (pos - 1)->key.isEmpty() && (pos - 1)->raw.trimmed().isEmpty())
        --pos;
    // A new line has no raw text and is marked changed, so serialize() writes it as key=value.
    s->lines.insert(pos, Line{QString(), key, value, true});
    return true;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    if (Section* s = findSection(section))
        std::erase_if(s->lines, [&](const Line& l) { return !l.key.isEmpty() && sameName(l.key, key); });
}

QStringList IniFile::sections() const {
    QStringList names;
    // Unnamed sections are left out, the leading one and any "[]".
    for (const Section& s : sections_)
        if (!s.name.isEmpty())
            names << s.name;
    return names;
}
