// The program's own thin socket layer (IPv4, blocking calls with short waits): a socket
// interface, a stream socket (THxBlockSocket) and a datagram socket (THxUdpSocket) over it.
// Texts are 8-bit; failures are thrown as ESocketError with the layer's English texts or
// reported through Notify. Every wait of a socket owned by a thread also watches that
// thread's wake handle, so the thread can be stopped while it waits.
//
// Each socket object owns its handle: replacing or closing it releases the old one.
#pragma once

#include "displaylink/core/TBaseThread.h"

#include <QString>

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

// True when text is not empty and every character is a digit 0-9.
bool IsNumber(const QString& text);

class ESocketError;
// A new IPv4 datagram socket; throws ESocketError when the system gives none.
int NewUdpSocket();

class ESocketError : public std::runtime_error {
public:
    explicit ESocketError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class THxSocketInterface {
public:
    virtual ~THxSocketInterface() = default;
    virtual void Disconnect() = 0;
    virtual int Connect() = 0;
    virtual bool SendData(const char* bytes, int count) = 0;
    // The received bytes (owned by the socket, valid until the next receive) or nullptr.
    virtual const char* ReceiveData(int& count) = 0;
    virtual bool CanRead(int seconds) = 0;
    virtual QString GetPort() = 0;
    virtual void SetServerAddress(const QString& address) = 0;
    virtual QString GetServerAddress() = 0;
    virtual QString GetSocketLastError() = 0;
    virtual int GetSocket() const = 0;
    virtual void SetSocket(int handle) = 0;
    virtual void SetPort(const QString& port) = 0;
    virtual void CloseSocket() = 0;
};

class THxBlockSocket;
using TOnDisconnect = std::function<void(THxBlockSocket& socket)>;

class THxBlockSocket : public THxSocketInterface {
public:
    explicit THxBlockSocket(TBaseThread* owner = nullptr);
    ~THxBlockSocket() override;
    THxBlockSocket(const THxBlockSocket&) = delete;
    THxBlockSocket& operator=(const THxBlockSocket&) = delete;

    virtual bool CanWrite();
    void Disconnect() override;
    int Connect() override;
    bool SendData(const char* bytes, int count) override;
    const char* ReceiveData(int& count) override;
    bool CanRead(int seconds) override;
    QString GetPort() override;
    void SetServerAddress(const QString& address) override;
    QString GetServerAddress() override;
    QString GetSocketLastError() override;
    int GetSocket() const override { return sktSocket; }
    void SetSocket(int handle) override;
    void SetPort(const QString& port) override;
    void CloseSocket() override;

    void Notify(const QString& text);
    bool Connected() const { return bConnected; }
    // The port the system bound the socket to (0 when none): a bind to port 0 takes a free one.
    std::uint16_t LocalPort() const;

    TOnNotify OnNotify;
    TOnDisconnect OnDisconnect;

protected:
    // Waits up to ms until the socket is readable; the owner thread's wake ends the wait.
    bool waitReadable(int ms);
    // How many bytes wait to be read; false (notified) when the system cannot say.
    bool pendingBytes(int& count);
    // The connected peer's address; throws ESocketError with the error's text.
    sockaddr_in peer();

    int sktSocket = -1;
    bool bConnected = false;
    sockaddr_in rServerAddress{};
    QString sPortNr;
    QString sServerAddress;
    std::vector<char> pRcvBuf;
    TBaseThread* thrdOwnerThread = nullptr;
};

class THxUdpSocket : public THxBlockSocket {
public:
    explicit THxUdpSocket(TBaseThread* owner = nullptr);

    void Disconnect() override {}
    int Connect() override { return 0; }
    bool SendData(const char* bytes, int count) override;
    const char* ReceiveData(int& count) override;
    QString GetPort() override;
    QString GetServerAddress() override;

    void SetRemoteAddress(const QString& address);
    void SetRemotePort(const QString& port);
    QString RemoteAddress() const { return sRemoteAddress; }
    QString RemotePort() const { return sRemotePort; }
    QString ReceiveAddress() const { return sRcvAddress; }
    QString ReceivePort() const { return sRcvPort; }

    // Binds to all local addresses at the set port; false (notified) when the bind fails.
    bool BindSocket();
    void SetListening(bool on);
    bool Listening() const { return bBound; }

    // Lets the socket send to a broadcast address.
    bool EnableBroadcast();

private:
    sockaddr_in rRemoteAddress{};
    QString sRemoteAddress;
    QString sRemotePort;
    sockaddr_in rRcvAddress{};
    QString sRcvAddress;
    QString sRcvPort;
    bool bBound = false;
};
