// libFuzzer target: any bytes as a spot script (Windows-1250 lines, as a display or a project
// file hands them over), decoded into a row and reported.
#include "base/core/Cp1250.h"
#include "project/core/DecodeCommand.h"
#include "project/core/SpotRow.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = cp1250::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    tTabPRG row;
    row.list = text.split(u'\n');
    TDecodeCommand decoder;
    decoder.DecodeListCommand(row);
    TDecodeCommand::GoMakeRaportCommand(row, 128, 32);
    return 0;
}
