/*
 * Copies text one character at a time, dropping control, format, line and paragraph separator
 * characters and every UTF-16 surrogate unit, so characters outside the Basic Multilingual Plane
 * are dropped whole. It stops once maxLength characters are kept. Dropped characters do not count
 * toward that length.
 */
#include "displaylink/core/NetworkText.h"

QString plainNetworkText(const QString& text, int maxLength) {
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), maxLength));
    for (const QChar c : text) {
        if (out.size() >= maxLength) break;
        const auto cat = c.category();
        // Control, format (bidirectional overrides) and separator characters other than space.
        if (cat == QChar::Other_Control || cat == QChar::Other_Format || cat == QChar::Separator_Line ||
            cat == QChar::Separator_Paragraph || c.isSurrogate())
            continue;
        out += c;
    }
    return out;
}
