// Faults the emulator can put into its replies, one request at a time.
#pragma once

#include <QByteArray>

namespace emu {

struct Fault {
    enum class Kind {
        Status,        // the status line (line 4) reads data instead
        ThreeLines,    // only three lines, the third the status word
        FiveLines,     // a fifth line after the status (still a good reply)
        MixedLineEnds, // lines ended by CR LF, LF and CR (still a good reply)
        NulCut,        // a NUL before the third line, so the status does not count
        Unauthorized,  // 401 whatever the password
        NotFound,      // 404
        NoReply,       // reads the request and never answers
        Close,         // closes the connection without a reply
        Delay,         // answers after delayMs
        Garbage,       // bytes that are not HTTP
        Truncated,     // announces more body than it sends, then closes
        Body,          // 200 with data as the whole body
    };
    Kind kind = Kind::Status;
    QByteArray data;
    int delayMs = 0;

    static Fault status(QByteArray word) { return {Kind::Status, std::move(word), 0}; }
    static Fault body(QByteArray bytes) { return {Kind::Body, std::move(bytes), 0}; }
    static Fault delay(int ms) { return {Kind::Delay, {}, ms}; }
    static Fault of(Kind k) { return {k, {}, 0}; }
};

} // namespace emu
