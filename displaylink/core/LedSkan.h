// A display being connected or found, and the reply of one command sent to it.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

struct tLedSkan {
    QString Host; // host name
    QString IPs;  // address text: "a.b.c.d", or "a.b.c.d:port" when the port is not 80
    int X = 0;    // width in LEDs
    int Y = 0;    // height in LEDs
    std::array<std::uint8_t, 4> IP{};
    int Port = 80;
    float Version = 0; // firmware version times 100
    QString CPU;       // controller text
    QString User;      // the display's web user name
    QString Pass;      // password used with this display; never shown or logged
};

// What a display's web server asks for: a user name and its password.
struct DisplayCredentials {
    QString user;
    QString password;
};

// Reply lines 1 to 4 of a command.
struct tLedAnswer {
    QString str0;
    QString str1;
    QString str2;
    QString str3;
};
