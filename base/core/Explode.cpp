#include "base/core/Explode.h"

int Explode(TStrArray& out, const QString& separator, const QString& text) {
    out.clear();
    if (separator.isEmpty()) {
        out << text;
        return 1;
    }
    // The separator appended first makes the last part end like every other one.
    const QString s = text + separator;
    qsizetype from = 0;
    while (from < s.size()) {
        const qsizetype at = s.indexOf(separator, from);
        if (at < 0) {
            // A separator that overlaps itself ("::" after "a:") can swallow the appended one:
            // what is left is the last part.
            out << s.mid(from);
            break;
        }
        out << s.mid(from, at - from);
        from = at + separator.size();
    }
    return int(out.size());
}
