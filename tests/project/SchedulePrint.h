// Readable failure output for schedule rows and texts in the tests.
#pragma once

#include "project/core/SpotRow.h"

#include <ostream>

// Googletest calls PrintTo for a failing value, so a QString is printed quoted as its UTF-8 text
// instead of as raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// A row is printed field by field, with the frames given as a byte count and the lists joined with
// " | ", so a failed row comparison shows which field differs.
inline void PrintTo(const tTabPRG& r, std::ostream* os) {
    *os << "{pname \"" << r.pname.toStdString() << "\" SpotType " << int(r.SpotType) << " ParamType "
        << int(r.ParamType) << " Param " << r.Param << " PlayAnim " << r.PlayAnim << " EndProgram "
        << r.EndProgram << " numer " << r.numer << " size_anim " << r.size_anim << " anim "
        << r.anim.bytes.size() << " bytes"
        << " list [" << r.list.join(QStringLiteral(" | ")).toStdString() << "] view ["
        << r.view.join(QStringLiteral(" | ")).toStdString() << "] pSize " << r.pSize.active << "/"
        << r.pSize.AnimSize << " pLEDXY " << r.pLEDXY.active << "/" << r.pLEDXY.X << "x" << r.pLEDXY.Y << "}";
}
