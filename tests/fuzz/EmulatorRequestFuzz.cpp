// libFuzzer target: any bytes as a request to the emulated controller, fed to its request
// reader in the pieces a connection might deliver them in (the first byte sets the piece
// size), and an upload's body to its form reader.
#include "tools/emulator/RequestReader.h"
#include "tools/emulator/UploadForm.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const qsizetype piece = 1 + data[0];
    const QByteArrayView all(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    emu::RequestRead read;
    for (qsizetype got = 0; read.state == emu::RequestRead::State::NeedMore && got < all.size();) {
        got = std::min(all.size(), got + piece);
        read = emu::readRequest(all.first(got));
    }
    if (read.state != emu::RequestRead::State::Complete) return 0;
    const emu::RecordedRequest& req = read.request;
    if (req.raw.size() > all.size() || req.body.size() > emu::kMaxRequestBody) __builtin_trap();
    const emu::UploadParse up = emu::parseUpload(emu::headerValue(req.headers, "Content-Type"), req.body);
    if (up.file && !emu::acceptableUploadName(up.file->name)) __builtin_trap();
    return 0;
}
