/*
 * Checks QuitSignals. While an instance lives, each of SIGTERM, SIGINT and SIGHUP leads to exactly
 * one call of its callback, run later from the event loop and not inside the handler. Destroying
 * the instance restores the default SIGTERM action.
 */
#include "shell/quitsignals.h"

#include <csignal>

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(QuitSignals, EachTerminationSignalBecomesOneQuitOnTheEventLoop)
{
    int quits = 0;
    {
        const QuitSignals requests([&quits] { ++quits; });
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(signal);
            const int before = quits;
            std::raise(signal);
            // Nothing runs inside the signal handler itself.
            EXPECT_EQ(quits, before);
            EXPECT_TRUE(QTest::qWaitFor([&] { return quits == before + 1; }, 5000));
        }
    }
    // Gone: the default actions are back.
    struct sigaction current = {};
    ::sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

} // namespace
