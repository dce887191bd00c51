// libFuzzer target: any bytes as a display's answer to a request, read by the real request
// routine over a loopback connection. The first byte picks the reply cap (a command's or a
// page's); the rest is the reply.
#include "displaylink/core/HttpClient.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    auto& server = fuzz::ReplyServer::instance();
    server.setReply(QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1));
    HttpRequest r;
    r.address = {127, 0, 0, 1};
    r.port = server.port();
    r.target = QByteArray("/ask.cgi?ledon=0", 16) + '\0';
    r.user = QStringLiteral("admin");
    r.password = QStringLiteral("secret");
    r.timeouts = {1000, 1000, 2000};
    r.maxReplyBody = data[0] & 1 ? kMaxCommandReply : kMaxPageReply;
    const HttpResponse resp = sendRequest(r);
    if (resp.ok() && (resp.body.size() > r.maxReplyBody || resp.status < 100 || resp.status > 999))
        __builtin_trap();
    return 0;
}
