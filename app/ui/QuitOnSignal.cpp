/*
 * Turns SIGINT and SIGTERM into a call of quit_ on the event loop. The handler writes one byte
 * into a socket pair, and a socket notifier on the other end drains it and calls quit_.
 */
#include "app/ui/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write: the event loop reads the other end.
int wakeFds[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    // Only write runs in the handler. Its result is discarded, so a failed non-blocking write just
    // drops the byte.
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[0], &c, 1);
}

} // namespace

QuitOnSignal::QuitOnSignal(std::function<void()> quit, QObject* parent) : QObject(parent), quit_(std::move(quit)) {
    if (!quit_) quit_ = [] { QCoreApplication::exit(0); };
    // The pair is made once per process. If socketpair fails, neither the notifier nor the
    // handlers are installed.
    if (wakeFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0)
        return;
    notifier_ = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buf[16];
        // The loop reads until the non-blocking socket is empty. seen_ grows once per read, so
        // signals read together count once.
        while (::read(wakeFds[1], buf, sizeof buf) > 0)
            ++seen_;
        quit_();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

QuitOnSignal::~QuitOnSignal() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}
