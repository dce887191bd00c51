/*
 * Builds the UDP listener on TBaseThread. SetListeningPort, called on the owner's thread, parks
 * the worker, binds a fresh socket and resumes it. ExecProc, on the worker, waits up to readWait_
 * seconds for a datagram, stores a copy with its sender under csLock and queues it to the owner.
 */
#include "displaylink/core/THxUdp.h"

THxUdp::THxUdp() : udpSock(std::make_unique<THxUdpSocket>(this)) {
    ifSock = udpSock.get();
    ifSock->SetSocket(NewUdpSocket());
}

THxUdp::~THxUdp() {
    // The loop reads udpSock: it ends before the socket goes.
    stopThread();
}

void THxUdp::SetListeningPort(const QString& port) {
    // The worker is parked first, so it is not reading while its socket is replaced.
    if (!Suspended()) Suspend();
    udpSock->SetListening(false);
    ifSock->SetPort(port);
    ifSock->SetSocket(NewUdpSocket());
    sListeningPort = port;
    Listen();
}

void THxUdp::Listen() {
    if (!Suspended()) return;
    udpSock->SetListening(true);
    // If the bind failed, the thread stays suspended.
    if (udpSock->Listening()) Resume();
}

void THxUdp::ExecProc() {
    // Returns when nothing arrived in time, so the loop reaches parkPoint again and can be parked
    // or ended.
    if (!ifSock->CanRead(readWait_)) return;
    int count = 0;
    const char* bytes = ifSock->ReceiveData(count);
    if (!bytes || count <= 0) return;
    // The queued call and the stored fields get their own bytes, apart from the socket's buffer.
    QByteArray copy(bytes, count);
    const QString address = udpSock->ReceiveAddress();
    const QString port = udpSock->ReceivePort();
    {
        std::lock_guard lock(csLock);
        ptrMess = copy;
        iMessSize = count;
        lastAddress_ = address;
        lastPort_ = port;
    }
    toOwnerThread([this, copy, count, address, port] {
        if (OnDataAvailable) OnDataAvailable(copy, count, address, port);
    });
}

QString THxUdp::LastSendersAddress() const {
    std::lock_guard lock(csLock);
    return lastAddress_;
}

QString THxUdp::LastSendersPort() const {
    std::lock_guard lock(csLock);
    return lastPort_;
}
