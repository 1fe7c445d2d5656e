#include "platform/cooperativethread.h"

#include <sys/mman.h>
#include <unistd.h>

#include <exception>
#include <new>
#include <vector>

#include <QPointer>
#include <QTimer>

#include <boost/context/fiber.hpp>

#include "platform/appglobals.h"

#if defined(__SANITIZE_ADDRESS__)
#define GLYVORA_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYVORA_FIBER_ASAN 1
#endif
#endif

#ifdef GLYVORA_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace ctx = boost::context;

namespace Platform {

namespace {

using Clock = std::chrono::steady_clock;

// Text drawing goes deep (shaping, rasterising); pages are only committed when
// touched, so a roomy stack costs little. The sanitizer's frames are larger.
#ifdef GLYVORA_FIBER_ASAN
constexpr std::size_t FiberStackSize = std::size_t(8) << 20;
#else
constexpr std::size_t FiberStackSize = std::size_t(2) << 20;
#endif

constexpr std::chrono::microseconds DefaultTimeSlice{4000};

std::chrono::microseconds g_slice = DefaultTimeSlice;
CooperativeThread* g_current = nullptr;
// When a body last gave the event loop its turn back.
Clock::time_point g_loopTurnStart;
std::vector<CooperativeThread*> g_running;
CooperativeThread::ErrorReporter g_reporter;

// Thrown at a yield point of a body that is being stopped; caught at the
// fiber's entry, so it never leaves the fiber.
struct StopUnwind {};

// Where a fiber's stack lies, for the sanitizer's switch annotations.
struct StackBounds {
    const void* bottom = nullptr;
    std::size_t size = 0;
};

// mmap'ed stacks with a guard page below them: an overflow faults instead of
// corrupting the heap, and the sanitizer sees plain mapped memory.
class GuardedStackAllocator
{
public:
    explicit GuardedStackAllocator(StackBounds* bounds)
        : m_bounds(bounds)
    {
    }

    ctx::stack_context allocate()
    {
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        const std::size_t total = FiberStackSize + page;
        void* base = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (base == MAP_FAILED)
            throw std::bad_alloc();
        ::mprotect(base, page, PROT_NONE);
        ctx::stack_context sctx;
        sctx.size = total;
        sctx.sp = static_cast<char*>(base) + total;
        m_bounds->bottom = static_cast<char*>(base) + page;
        m_bounds->size = FiberStackSize;
        return sctx;
    }

    void deallocate(ctx::stack_context& sctx) noexcept
    {
        char* base = static_cast<char*>(sctx.sp) - sctx.size;
#ifdef GLYVORA_FIBER_ASAN
        // Frames that were live when the fiber ended leave poisoned shadow
        // behind; clear it before the range can be mapped again.
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        ASAN_UNPOISON_MEMORY_REGION(base + page, sctx.size - page);
#endif
        ::munmap(base, sctx.size);
    }

private:
    StackBounds* m_bounds;
};

// The sanitizer must be told of every stack switch, or it mistakes the
// fiber's frames for an overflow of the thread's stack.
inline void beforeSwitch([[maybe_unused]] void** fakeStack, [[maybe_unused]] const StackBounds& target)
{
#ifdef GLYVORA_FIBER_ASAN
    __sanitizer_start_switch_fiber(fakeStack, target.bottom, target.size);
#endif
}

inline void afterSwitch([[maybe_unused]] void* fakeStack, [[maybe_unused]] StackBounds* from)
{
#ifdef GLYVORA_FIBER_ASAN
    __sanitizer_finish_switch_fiber(fakeStack, from ? &from->bottom : nullptr, from ? &from->size : nullptr);
#endif
}

} // namespace

struct CooperativeThread::Fiber {
    ctx::fiber body;    // suspended body, resumed from the event-loop side
    ctx::fiber caller;  // suspended event-loop side, resumed from the body
    StackBounds bodyStack;
    StackBounds callerStack;
    void* callerFakeStack = nullptr;
    void* bodyFakeStack = nullptr;
    Clock::time_point sliceStart;
    bool begun = false;
    bool done = false;
    QString error;
};

CooperativeThread::CooperativeThread(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &CooperativeThread::resumeSlice);
}

CooperativeThread::~CooperativeThread()
{
    stop();
    std::erase(g_running, this);
    if (m_fiber && !m_fiber->done) {
        // Only a body deleting its own thread gets here; its stack is in use.
        appLog(QStringLiteral("CooperativeThread destroyed from its own body"));
        std::terminate();
    }
}

void CooperativeThread::setRunHandler(std::function<void()> handler)
{
    m_handler = std::move(handler);
}

bool CooperativeThread::run()
{
    if (m_fiber)
        return false;
    m_stopRequested = false;
    m_fiber = std::make_unique<Fiber>();
    Fiber* fiber = m_fiber.get();
    fiber->body = ctx::fiber(std::allocator_arg, GuardedStackAllocator(&fiber->bodyStack),
                             [this, fiber](ctx::fiber&& caller) {
                                 fiber->caller = std::move(caller);
                                 afterSwitch(nullptr, &fiber->callerStack);
                                 enter();
                                 fiber->done = true;
                                 // A null fake stack tells the sanitizer this stack is dying.
                                 beforeSwitch(nullptr, fiber->callerStack);
                                 return std::move(fiber->caller);
                             });
    g_running.push_back(this);
    m_timer->start();
    return true;
}

int CooperativeThread::state() const
{
    return m_fiber ? StateRunning : StateNotRunning;
}

bool CooperativeThread::hasBegun() const
{
    return m_fiber && m_fiber->begun;
}

void CooperativeThread::enter()
{
    Fiber* fiber = m_fiber.get();
    try {
        if (!m_stopRequested && m_handler)
            m_handler();
    } catch (const StopUnwind&) {
    } catch (const ctx::detail::forced_unwind&) {
        throw; // the library's own unwinding must reach its entry frame
    } catch (const std::exception& e) {
        fiber->error = QString::fromUtf8(e.what());
    } catch (...) {
        fiber->error = QStringLiteral("unknown exception");
    }
}

void CooperativeThread::resumeSlice()
{
    if (!m_fiber || m_inBody)
        return;
    Fiber* fiber = m_fiber.get();
    CooperativeThread* const previous = g_current;
    g_current = this;
    m_inBody = true;
    fiber->begun = true;
    fiber->sliceStart = Clock::now();
    beforeSwitch(&fiber->callerFakeStack, fiber->bodyStack);
    fiber->body = std::move(fiber->body).resume();
    afterSwitch(fiber->callerFakeStack, nullptr);
    m_inBody = false;
    g_current = previous;
    if (!previous)
        g_loopTurnStart = Clock::now();
    if (fiber->done)
        finishRun();
}

void CooperativeThread::yieldUntilEnded()
{
    if (g_current)
        return;
    while (m_fiber)
        resumeRunning();
}

void CooperativeThread::switchOut()
{
    Fiber* fiber = m_fiber.get();
    beforeSwitch(&fiber->bodyFakeStack, fiber->callerStack);
    fiber->caller = std::move(fiber->caller).resume();
    afterSwitch(fiber->bodyFakeStack, &fiber->callerStack);
    if (m_stopRequested)
        throw StopUnwind{};
}

void CooperativeThread::finishRun()
{
    const QString error = m_fiber->error;
    m_fiber.reset();
    std::erase(g_running, this);
    m_timer->stop();
    if (!error.isEmpty()) {
        const QString message = QStringLiteral("Thread %1 ended by an exception: %2").arg(objectName(), error);
        if (g_reporter)
            g_reporter(message);
        else
            appLog(message);
    }
    emit finished();
}

void CooperativeThread::stop()
{
    if (!m_fiber)
        return;
    m_stopRequested = true;
    if (m_inBody)
        return; // the body's next yield point unwinds it
    while (m_fiber && !m_inBody)
        resumeSlice();
}

void CooperativeThread::setTimeSlice(std::chrono::microseconds slice)
{
    g_slice = slice < std::chrono::microseconds::zero() ? std::chrono::microseconds::zero() : slice;
}

std::chrono::microseconds CooperativeThread::timeSlice()
{
    return g_slice;
}

CooperativeThread* CooperativeThread::current()
{
    return g_current;
}

void CooperativeThread::yield()
{
    if (CooperativeThread* thread = g_current) {
        if (thread->m_stopRequested)
            throw StopUnwind{};
        if (g_slice.count() == 0 || Clock::now() - thread->m_fiber->sliceStart >= g_slice)
            thread->switchOut();
        return;
    }
    // Event-loop side. Like a body, the event loop gives way only once its
    // own slice is spent: a loop on this side that passes many yield points
    // in a moment (the menu enabling, a list scan) must not hand a rendering
    // a slice at each of them, or an answer to the user waits for the whole
    // rendering.
    if (g_slice.count() > 0 && Clock::now() - g_loopTurnStart < g_slice)
        return;
    resumeRunning();
}

void CooperativeThread::resumeRunning()
{
    // Every running thread gets one slice. A resumed body may end or start
    // other threads, so walk a guarded copy.
    std::vector<QPointer<CooperativeThread>> running(g_running.begin(), g_running.end());
    for (const QPointer<CooperativeThread>& thread : running) {
        if (thread)
            thread->resumeSlice();
    }
}

void CooperativeThread::setErrorReporter(ErrorReporter reporter)
{
    g_reporter = std::move(reporter);
}

} // namespace Platform
