#include "editors/core/RenderLimits.h"

QString renderTooLongMessage() {
    // Not in the text table: the table holds only the texts the windows have always shown.
    return QString::fromUtf8("Spot z tekstem byłby zbyt długi (ponad %1 MB lub %2 ramek). "
                             "Zmień położenie tekstu, krok lub przerwę.")
        .arg(kMaxSpotBytes >> 20)
        .arg(kMaxTrackPoints);
}
