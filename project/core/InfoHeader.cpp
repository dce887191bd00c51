/*
 * Converts the project header to and from its fixed byte layout and checks a decoded header before
 * anything else in a file is read. encodeInfoHeader writes each field at its layout offset into a
 * zero-filled buffer. decodeInfoHeader first refuses short input and oversized text length bytes,
 * then reads every field. Only once the reader reports success does it apply the size,
 * colour-depth, row-count and address checks. The two predicates are also usable on their own for
 * a display size or address text.
 */
#include "project/core/InfoHeader.h"

#include "base/core/Cp1250.h"

#include <QRegularExpression>

namespace h = layout::header;

bool isLoadableDisplaySize(int x, int y) {
    // Both sides are capped at 1024, so the int product stays small. The LED count must also split
    // evenly into packing groups.
    if (x <= 0 || y <= 0 || x > kMaxLoadableLedX || y > kMaxLoadableLedY) return false;
    return (x * y) % kPackGroup == 0;
}

bool isDisplayAddressText(const QString& text) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})(?::([0-9]{1,5}))?")));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return false;
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255) return false;
    return !m.hasCaptured(5) || m.captured(5).toInt() <= 65535;
}

QString noDisplayAddressText() {
    return QStringLiteral("000.000.000.000:65535");
}

QByteArray encodeInfoHeader(const tInfoHeader& hd) {
    // Zero-filled, so gaps between fields and the unused tail of each text field are stored as
    // zeros.
    QByteArray out(qsizetype(layout::kHeaderSize), '\0');
    bytes::ByteWriter w(out);
    w.i32At(h::Version, hd.Version);
    w.i32At(h::LedX, hd.LedX);
    w.i32At(h::LedY, hd.LedY);
    w.i32At(h::VersionLed, hd.VersionLed);
    w.u8At(h::LedType, hd.LedType);
    w.textAt(h::Empty, h::EmptyLength, hd.Empty);
    w.textAt(h::CPU_LED, h::CPU_LEDLength, cp1250::encode(hd.CPU_LED));
    w.rawAt(h::HOSTIP, QByteArrayView(reinterpret_cast<const char*>(hd.HOSTIP.data()), 4));
    w.rawAt(h::LEDIP, QByteArrayView(reinterpret_cast<const char*>(hd.LEDIP.data()), 4));
    w.i32At(h::Port, hd.Port);
    w.textAt(h::LEDIPStr, h::LEDIPStrLength, cp1250::encode(hd.LEDIPStr));
    w.textAt(h::UserName, h::UserNameLength, cp1250::encode(hd.UserName));
    // The password field always gets an empty text, whatever hd.Password holds.
    w.textAt(h::Password, h::PasswordLength, QByteArray());
    w.textAt(h::MainPath, h::MainPathLength, cp1250::encode(hd.MainPath));
    w.u8At(h::Source, hd.Source);
    w.i32At(h::SpotCount, hd.SpotCount);
    w.i32At(h::TabDirCount, hd.TabDirCount);
    // Debug builds stop here if the writer reports a failed write.
    Q_ASSERT(w.ok());
    return out;
}

InfoHeaderResult decodeInfoHeader(QByteArrayView data) {
    InfoHeaderResult result;
    // Starts as the generic refusal. Every early return below, including short input and a failed
    // read, then reports 610 with no field named unless refuse() sets one.
    result.refusal = 610;
    bytes::ByteReader r(data);
    if (data.size() < qsizetype(layout::kHeaderSize)) return result;
    // Records the field and value, then returns a copy of the result that still carries 610.
    const auto refuse = [&](const char* field, const QString& value) {
        result.fault = {QString::fromLatin1(field), value};
        return result;
    };
    // A text's length byte beyond its field.
    struct Text {
        const char* name;
        std::size_t at, length;
    };
    // The byte at each text field's start is compared with that field's length before any value is
    // decoded. For example, a UserName byte larger than UserNameLength gives the fault
    // {"UserName", that byte}.
    for (const Text& t :
         {Text{"Empty", h::Empty, h::EmptyLength}, Text{"CPU_LED", h::CPU_LED, h::CPU_LEDLength},
          Text{"LEDIPStr", h::LEDIPStr, h::LEDIPStrLength}, Text{"UserName", h::UserName, h::UserNameLength},
          Text{"Password", h::Password, h::PasswordLength}, Text{"MainPath", h::MainPath, h::MainPathLength}})
        if (const std::uint8_t n = r.u8At(t.at); n > t.length) return refuse(t.name, QString::number(n));

    tInfoHeader hd;
    hd.Version = r.i32At(h::Version);
    // Checked before the other fields, so a newer file gets its own refusal 611 even if later
    // checks would fail.
    if (hd.Version > layout::kProjectVersion) {
        result.refusal = 611;
        return result;
    }
    hd.LedX = r.i32At(h::LedX);
    hd.LedY = r.i32At(h::LedY);
    hd.VersionLed = r.i32At(h::VersionLed);
    hd.LedType = r.u8At(h::LedType);
    hd.Empty = r.textAt(h::Empty, h::EmptyLength);
    hd.CPU_LED = cp1250::decode(r.textAt(h::CPU_LED, h::CPU_LEDLength));
    const QByteArrayView host = r.rawAt(h::HOSTIP, 4);
    const QByteArrayView led = r.rawAt(h::LEDIP, 4);
    // The copy stops once the reader reports a failure, so views from failed reads are not
    // indexed.
    for (std::size_t i = 0; i < 4 && r.ok(); ++i) {
        hd.HOSTIP[i] = std::uint8_t(host[qsizetype(i)]);
        hd.LEDIP[i] = std::uint8_t(led[qsizetype(i)]);
    }
    hd.Port = r.i32At(h::Port);
    hd.LEDIPStr = cp1250::decode(r.textAt(h::LEDIPStr, h::LEDIPStrLength));
    hd.UserName = cp1250::decode(r.textAt(h::UserName, h::UserNameLength));
    // The password is never taken from a file, whatever a file holds there.
    r.textAt(h::Password, h::PasswordLength);
    hd.MainPath = cp1250::decode(r.textAt(h::MainPath, h::MainPathLength));
    hd.Source = r.u8At(h::Source);
    hd.SpotCount = r.i32At(h::SpotCount);
    hd.TabDirCount = r.i32At(h::TabDirCount);

    // An out-of-range read leaves refusal 610 with no field named.
    if (!r.ok()) return result;
    if (!isLoadableDisplaySize(hd.LedX, hd.LedY))
        return refuse("LedX, LedY", QStringLiteral("%1, %2").arg(hd.LedX).arg(hd.LedY));
    if (!isValidLedType(hd.LedType)) return refuse("LedType", QString::number(hd.LedType));
    // The row count may run from 0 up to kStoredRows inclusive.
    if (hd.TabDirCount < 0 || hd.TabDirCount > layout::kStoredRows)
        return refuse("TabDirCount", QString::number(hd.TabDirCount));
    // A malformed address does not refuse the file; it is replaced by the no-display text.
    if (!isDisplayAddressText(hd.LEDIPStr)) hd.LEDIPStr = noDisplayAddressText();
    result.header = std::move(hd);
    // Only a header that passed every check clears the refusal.
    result.refusal = 0;
    return result;
}
