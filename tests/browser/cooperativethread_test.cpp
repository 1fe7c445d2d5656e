/*
 * Tests Platform::CooperativeThread, whose body runs in slices that end at Platform::yieldPoint
 * calls made on the event-loop side. They check how run, resumeSlice, yieldUntilEnded and
 * yieldPoint pass control to the body and back, and how the time slice decides whether a yield
 * point gives way. They also check that an exception ends a run and reaches the error reporter,
 * and that stop and destruction unwind a suspended body.
 */
#include "platform/cooperativethread.h"

#include <stdexcept>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "platform/yield.h"

using Platform::CooperativeThread;

namespace {

// Every test steps its bodies yield by yield unless it says otherwise.
class CooperativeThreadTest : public ::testing::Test
{
protected:
    // With a zero slice every yield point gives way at once, so a test can step the body one yield
    // at a time.
    void SetUp() override { CooperativeThread::setTimeSlice(std::chrono::microseconds::zero()); }
    void TearDown() override
    {
        // Restores a 4000-microsecond slice and removes any error reporter a test installed, so no
        // test's settings carry into the next.
        CooperativeThread::setTimeSlice(std::chrono::microseconds(4000));
        CooperativeThread::setErrorReporter({});
    }
};

// Writes -1 to the log when destroyed, which shows that the body's locals were unwound.
struct Guard {
    std::vector<int>* log;
    ~Guard() { log->push_back(-1); }
};

} // namespace

TEST_F(CooperativeThreadTest, EventLoopSideYieldRunsOneSlicePerCall)
{
    std::vector<int> log;
    CooperativeThread thread;
    QSignalSpy finished(&thread, &CooperativeThread::finished);
    thread.setRunHandler([&] {
        EXPECT_EQ(CooperativeThread::current(), &thread);
        log.push_back(1);
        Platform::yieldPoint();
        log.push_back(2);
        Platform::yieldPoint();
        log.push_back(3);
    });

    EXPECT_EQ(thread.state(), CooperativeThread::StateNotRunning);
    // run only makes the body ready; it returns true here and false while a run is still under
    // way.
    ASSERT_TRUE(thread.run());
    EXPECT_EQ(thread.state(), CooperativeThread::StateRunning);
    EXPECT_FALSE(thread.run()) << "a second run while running must be refused";
    EXPECT_TRUE(log.empty()) << "the body starts only when resumed";
    EXPECT_FALSE(thread.hasBegun());

    // Each event-loop yield point runs the body to its next yield point: the first step gives {1},
    // and the third runs the body to its end.
    const std::vector<std::vector<int>> expected{{1}, {1, 2}, {1, 2, 3}};
    for (const auto& step : expected) {
        Platform::yieldPoint();
        EXPECT_EQ(log, step);
        // hasBegun stays true while the body is suspended in the middle of a run, and goes false
        // together with isRunning once the body returns.
        EXPECT_EQ(thread.hasBegun(), thread.isRunning());
    }
    EXPECT_EQ(thread.state(), CooperativeThread::StateNotRunning);
    EXPECT_FALSE(thread.hasBegun());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(CooperativeThread::current(), nullptr);

    // A finished thread runs again from the start.
    log.clear();
    // A second run starts the body again from the top and emits finished again, so the count
    // becomes 2.
    ASSERT_TRUE(thread.run());
    for (int i = 0; i < 3; ++i)
        Platform::yieldPoint();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(finished.count(), 2);
}

TEST_F(CooperativeThreadTest, LongSliceRunsPastYieldPoints)
{
    // With an hour-long slice the body does not give way at any yield point inside its slice.
    CooperativeThread::setTimeSlice(std::chrono::hours(1));
    int steps = 0;
    CooperativeThread thread;
    thread.setRunHandler([&] {
        for (int i = 0; i < 100; ++i) {
            ++steps;
            Platform::yieldPoint();
        }
    });
    thread.run();
    // One resumeSlice runs all 100 iterations and returns only when the body has finished.
    thread.resumeSlice();
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(thread.state(), CooperativeThread::StateNotRunning);
}

// The event loop gives way at a yield point only once it has had a slice of
// its own, so that a loop passing many yield points in a moment does not run
// a body at each; a wait for a thread's end gives it every turn.
TEST_F(CooperativeThreadTest, EventLoopSideGivesWayOnlyOnceItsSliceIsSpent)
{
    int steps = 0;
    CooperativeThread thread;
    thread.setRunHandler([&] {
        for (int i = 0; i < 5; ++i) {
            ++steps;
            Platform::yieldPoint();
        }
    });
    thread.run();
    // With a zero slice, resumeSlice runs the body only to its first yield point, so steps is 1.
    thread.resumeSlice();
    ASSERT_EQ(steps, 1);

    // Setting an hour-long slice here starts the event loop's own slice, so the next yield points
    // on this side do not give way.
    CooperativeThread::setTimeSlice(std::chrono::hours(1));
    for (int i = 0; i < 10; ++i)
        Platform::yieldPoint();
    EXPECT_EQ(steps, 1) << "the event loop's slice has only begun";

    // yieldUntilEnded resumes the body at every turn whatever the slice, taking steps from 1 to 5.
    thread.yieldUntilEnded();
    EXPECT_EQ(steps, 5);
    EXPECT_FALSE(thread.isRunning());
}

TEST_F(CooperativeThreadTest, EventLoopResumesBodyThatPaints)
{
    // The painter lives on the body's stack across 16 yield points, so the image stays in use
    // between slices.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    CooperativeThread thread;
    thread.setRunHandler([&] {
        QPainter painter(&image);
        for (int cell = 0; cell < 16; ++cell) {
            painter.drawText(QRect((cell % 4) * 16, (cell / 4) * 16, 16, 16), Qt::AlignCenter, QStringLiteral("W"));
            Platform::yieldPoint();
        }
        // This runs only after the last yield, so a black corner pixel shows that the body ran to
        // its end.
        painter.fillRect(0, 0, 2, 2, Qt::black);
    });
    thread.run();
    // Processing events is the only thing driving the body here; the limit of 1000 rounds ends the
    // loop if the body never finishes.
    for (int i = 0; i < 1000 && thread.isRunning(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(thread.state(), CooperativeThread::StateNotRunning);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
}

TEST_F(CooperativeThreadTest, ExceptionsEndTheRunWithoutLeavingTheFiber)
{
    struct Case {
        const char* name;
        bool yieldFirst;
        bool standard;
    };
    // Each case throws either before any yield or after one, and throws either a std::exception or
    // an int.
    const Case cases[] = {
        {"std::exception at once", false, true},
        {"std::exception after a yield", true, true},
        {"other exception after a yield", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList reports;
        CooperativeThread::setErrorReporter([&](const QString& message) { reports << message; });
        CooperativeThread thread;
        thread.setRunHandler([&] {
            if (c.yieldFirst)
                Platform::yieldPoint();
            if (c.standard)
                throw std::runtime_error("broken glyph");
            throw 42;
        });
        thread.run();
        // Three yield points are enough, because each body yields at most once before it throws.
        for (int i = 0; i < 3; ++i)
            Platform::yieldPoint();
        EXPECT_EQ(thread.state(), CooperativeThread::StateNotRunning);
        // Each run gives exactly one report; only a std::exception's report is checked for the
        // message text.
        ASSERT_EQ(reports.size(), 1);
        if (c.standard) {
            EXPECT_TRUE(reports.front().contains(QStringLiteral("broken glyph")));
        }
    }
}

TEST_F(CooperativeThreadTest, StopUnwindsASuspendedBody)
{
    std::vector<int> log;
    CooperativeThread thread;
    thread.setRunHandler([&] {
        Guard guard{&log};
        log.push_back(1);
        Platform::yieldPoint();
        log.push_back(2);
    });

    thread.run();
    // Runs the body to its first yield, where the Guard is alive and the log holds 1.
    Platform::yieldPoint();
    ASSERT_EQ(log, std::vector<int>{1});
    // stop returns only after the suspended body has been unwound and the thread is back in
    // StateNotRunning.
    thread.stop();
    EXPECT_EQ(log, (std::vector<int>{1, -1})) << "destructors run, the rest of the body does not";
    EXPECT_EQ(thread.state(), CooperativeThread::StateNotRunning);

    // Stopped before its first slice, the body never starts.
    log.clear();
    // No yield point runs between run and stop, so the Guard is never built and the log stays
    // empty.
    thread.run();
    thread.stop();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(thread.state(), CooperativeThread::StateNotRunning);
}

TEST_F(CooperativeThreadTest, DestroyingTheThreadStopsItsBody)
{
    std::vector<int> log;
    {
        CooperativeThread thread;
        thread.setRunHandler([&] {
            Guard guard{&log};
            Platform::yieldPoint();
            log.push_back(2);
        });
        thread.run();
        // Leaves the body suspended inside the Guard's scope when the thread goes out of scope
        // just below.
        Platform::yieldPoint();
    }
    // Only the Guard's -1 appears: destroying the thread unwound the body, and the push of 2 never
    // ran.
    EXPECT_EQ(log, std::vector<int>{-1});
}
