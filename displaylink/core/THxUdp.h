// A UDP listener: a thread that waits for datagrams on one port and hands each, as its own
// copy of the bytes with the sender's address and port, to the thread that made it.
//
// It is made suspended and runs only once its socket is bound (SetListeningPort); a port
// another socket holds is reported through OnNotify with the bind's error text, and the
// thread then stays suspended. Freeing it stops the thread without waiting out a read.
#pragma once

#include "displaylink/core/HxSockets.h"
#include "displaylink/core/TBaseThread.h"

#include <QByteArray>
#include <QString>

#include <memory>

using TOnUdpDataAvailable =
    std::function<void(const QByteArray& bytes, int count, const QString& address, const QString& port)>;

class THxUdp final : public TBaseThread {
public:
    // Throws ESocketError when the system gives no datagram socket.
    THxUdp();
    ~THxUdp() override;

    // Parks a running listener, binds a fresh socket to port (text, as SetPort takes it) and
    // lets the listener run when the bind succeeded. Throws ESocketError for a port that is
    // no number nor service, or when no socket is available.
    void SetListeningPort(const QString& port);
    void SetDestinationAddress(const QString& address) { udpSock->SetRemoteAddress(address); }
    void SetDestinationPort(const QString& port) { udpSock->SetRemotePort(port); }

    QString DestinationAddress() const { return udpSock->RemoteAddress(); }
    QString DestinationPort() const { return udpSock->RemotePort(); }
    QString ListeningPort() const { return sListeningPort; }
    QString LastSendersAddress() const;
    QString LastSendersPort() const;
    bool Listening() const { return udpSock->Listening(); }
    // The port bound (0 when none): SetListeningPort("0") takes a free one.
    std::uint16_t BoundPort() const { return udpSock->LocalPort(); }

    // How long one read waits, in seconds (1 unless set).
    void setReadWait(int seconds) { readWait_ = seconds; }

    TOnUdpDataAvailable OnDataAvailable;

protected:
    void ExecProc() override;

private:
    void Listen();

    std::unique_ptr<THxUdpSocket> udpSock;
    THxSocketInterface* ifSock = nullptr; // udpSock, through its interface
    QString sListeningPort;
    // Written by the listener, read by the owner: under csLock.
    QByteArray ptrMess;
    int iMessSize = 0;
    QString lastAddress_;
    QString lastPort_;
    int readWait_ = 1;
};
