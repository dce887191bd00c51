// An INI file as Windows programs write it: "[Section]" lines, then "key=value" lines, in
// Windows-1250, CR LF line ends.
//
// Qt's QSettings rewrites values and drops what it does not know, so the settings file is
// kept here line by line: sections, keys, comments and lines that are not understood stay
// where they were, and only the values written change. Section and key names compare
// without regard to case, as the platform's INI functions do.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class IniFile {
public:
    IniFile() = default;

    static IniFile parse(const QByteArray& bytes);
    QByteArray serialize() const;

    // A missing file is an empty INI and no error; an unreadable one is an error.
    static std::optional<IniFile> load(const QString& path, QString* error = nullptr);
    // Atomic (AtomicFile): the previous file stays whole until the new one is complete on disk.
    bool save(const QString& path, QString* error = nullptr) const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A value that is not an integer gives def (decimal, or hex written "$1F" / "0x1F").
    int readInteger(const QString& section, const QString& key, int def) const;
    bool hasKey(const QString& section, const QString& key) const { return value(section, key).has_value(); }

    // A value reads back exactly as written: one with blanks at either end, or in quotes, is
    // stored in a pair of quotes (which the reader takes off, as Windows' own reader does). A
    // value holding a line break or another control character (a tab aside) would start lines
    // of its own in the file, and one with a letter Windows-1250 has no byte for (Cyrillic,
    // CJK, emoji) would come back as question marks, another value: either is refused (false,
    // and the key keeps its old value).
    bool writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);

    // Whether writeString takes the value.
    static bool canStore(const QString& value);
    void deleteKey(const QString& section, const QString& key);

    QStringList sections() const;

private:
    struct Line {
        QString raw; // written back as read unless the value was changed
        QString key; // empty for lines that are not entries
        QString value;
        bool changed = false;
    };
    struct Section {
        QString name; // empty for the lines before the first section
        std::vector<Line> lines;
    };

    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;

    std::vector<Section> sections_;
};
