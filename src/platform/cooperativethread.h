#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QObject>

class QTimer;

namespace Platform {

// A cooperative thread: its body runs as a fiber on the GUI thread, resumed
// from the event loop while it runs, and gives way only at yield points
// (Platform::yieldPoint) once its time slice is spent. Nothing runs on
// another OS thread, so the body may touch widgets and shared state between
// two yield points without locks.
class CooperativeThread final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CooperativeThread)

public:
    // The thread-state codes that callers read.
    static constexpr int StateRunning = 0;
    static constexpr int StateNotRunning = 4;

    explicit CooperativeThread(QObject* parent = nullptr);
    // Stops a body that is still suspended first (see stop()).
    ~CooperativeThread() override;

    // The body: what one run executes (the thread's Run event).
    void setRunHandler(std::function<void()> handler);

    // Starts a run: the body begins at the next resume, from the event loop or
    // from an event-loop-side yield point. False (and nothing changes) while a
    // run is still going.
    bool run();
    int state() const;
    bool isRunning() const { return state() == StateRunning; }
    // Whether the body of the current run has been entered: false from run()
    // until its first resume, and while not running.
    bool hasBegun() const;

    // Resumes the body until its slice is spent at a yield point or it ends.
    // Does nothing when not running, or when called from this thread's body.
    void resumeSlice();

    // On the event-loop side: gives the running threads their turns until
    // this thread's run has ended (at once when it is not running). Does
    // nothing inside a body, where it could wait for itself.
    void yieldUntilEnded();

    // Ends a run that is suspended at a yield point: the yield point throws
    // inside the body, so the body's destructors run, and the thread is not
    // running afterwards. Does nothing when not running.
    void stop();

    // The length of a time slice. Zero switches back at every yield point,
    // which lets tests step a body yield by yield.
    static void setTimeSlice(std::chrono::microseconds slice);
    static std::chrono::microseconds timeSlice();

    // The thread whose body is executing now, or null on the event-loop side.
    static CooperativeThread* current();

    // The yield point: in a body whose slice is spent, switches back to the
    // event loop; on the event-loop side, once the event loop has had a slice
    // of its own since a body last gave way, resumes every running thread for
    // one slice. Platform::yieldPoint() calls it.
    static void yield();

    // Runs on the event-loop side; the default writes the message with appLog.
    using ErrorReporter = std::function<void(const QString&)>;
    static void setErrorReporter(ErrorReporter reporter);

signals:
    // A run has ended (completed, failed or stopped).
    void finished();

private:
    struct Fiber;
    // Each running thread's turn, from the event-loop side.
    static void resumeRunning();
    void enter();
    void switchOut();
    void finishRun();

    std::function<void()> m_handler;
    std::unique_ptr<Fiber> m_fiber;
    // Resumes the body from the event loop while a run goes on.
    QTimer* m_timer = nullptr;
    bool m_inBody = false;
    bool m_stopRequested = false;
};

} // namespace Platform
