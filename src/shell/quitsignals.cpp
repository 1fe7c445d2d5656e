/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call of the quit handler from the event loop. The signal
 * handler writes a byte into a socket pair, a QSocketNotifier on the other end wakes the loop, and
 * readSignal drains the socket and calls the handler.
 */
#include "shell/quitsignals.h"

#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// Write end and read end; the handler may only make async-signal-safe calls.
int g_fds[2] = {-1, -1};

extern "C" void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_fds[0], &byte, 1);
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit, QObject* parent)
    : QObject(parent)
    , m_onQuit(std::move(onQuit))
{
    // A second instance, or a failed socketpair, returns without a notifier, so its destructor
    // leaves the handlers and the sockets alone.
    if (g_fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by one of these signals resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
    delete m_notifier;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void QuitSignals::readSignal()
{
    char buffer[16];
    // The nonblocking socket is read until it is empty, so signals that arrive together give one
    // handler call.
    while (::read(g_fds[1], buffer, sizeof buffer) > 0) {
    }
    if (m_onQuit)
        m_onQuit();
}
