// Render-restart stress: seeded random user actions through the main window's
// real handlers, with a time slice of zero so that the rendering thread gives
// way at every yield point and each restart can land anywhere in a run.
//
// After every action the restart protocol must have held: no run started
// before the previous one ended, a stop request is honoured within a few
// yield points, nothing restarts the rendering from the rendering thread, and
// no run ends by an exception. Whenever the rendering is let run to its end,
// and at the end of each seed, the published picture, title, info bar and
// scroll bar must equal a fresh rendering of the state, made with empty caches.
//
// Replay: GLYVORA_STRESS_SEED=<seed> runs that seed alone;
// GLYVORA_STRESS_ACTIONS=<n> sets the actions per seed.

#include "browser/main.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "browser/canvascontrol.h"
#include "browser/fontlistbox.h"
#include "browser/views.h"
#include "fontdata/encodingwrapper.h"
#include "fontdata/fontdata.h"
#include "platform/appglobals.h"
#include "platform/cooperativethread.h"
#include "platform/installedfonts.h"
#include "platform/yield.h"
#include "prefs/bprefs.h"
#include "windowtestsupport.h"

using Platform::CooperativeThread;

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define GLYVORA_STRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYVORA_STRESS_SANITIZED 1
#endif
#endif

// Actions per seed. The sanitizer build runs the same seeds, cut down by a
// constant factor to stay within its time budget in CI.
constexpr int ActionsPerSeed = 1500;
#ifdef GLYVORA_STRESS_SANITIZED
constexpr int SanitizerDivisor = 4;
#else
constexpr int SanitizerDivisor = 1;
#endif

constexpr std::array<unsigned long long, 4> DefaultSeeds{20261214ULL, 1ULL, 424242ULL, 987654321ULL};

// A stop request must end a run within this many yield points: the map
// polls once per row (17 yields) after 15 column yields, the snapshot once
// per face after its header's few.
constexpr int StopLatencyLimit = 64;

// Yields that finish any run of this catalogue many times over.
constexpr int DrainLimit = 200000;

// No progress for this long means a wait without end.
constexpr std::chrono::seconds WatchdogLimit{60};

// A small fixed catalogue: three families of real installed faces.
const QStringList CatalogueFaces{
    QStringLiteral("DejaVu Sans"),      QStringLiteral("DejaVu Sans Bold"),  QStringLiteral("DejaVu Sans Oblique"),
    QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans Mono Bold"),
    QStringLiteral("DejaVu Serif"),     QStringLiteral("DejaVu Serif Bold"), QStringLiteral("DejaVu Serif Italic"),
};

const QStringList Phrases{
    QString(),
    QStringLiteral("Glyph"),
    QStringLiteral("The quick red fox jumped over the lazy brown dog."),
    QStringLiteral("Line one\nLine two\r\nLine three\rand a long fourth line that has to wrap at least once or twice"),
    QStringLiteral("\u00C5ngstr\u00F6m \u0416\u0443\u043A \u03A9\u03BC\u03AD\u03B3\u03B1 \u05E9\u05DC\u05D5\u05DD \U0001F600"),
};

const QStringList TypedKeys{
    QString(QChar(28)), QString(QChar(29)), QString(QChar(30)), QString(QChar(31)), QStringLiteral("A"),
    QStringLiteral("z"), QStringLiteral("\u00E9"), QStringLiteral("\u0416"), QStringLiteral("\u20AC"),
    QStringLiteral("\t"), QStringLiteral("\U0001F600"),
};

using Command = bool (Main::*)();

const Command EncodingCommands[] = {
    &Main::EncodingMacRoman_Action,   &Main::EncodingWindowsANSI_Action, &Main::EncodingLatin1_Action,
    &Main::EncodingLatin2_Action,     &Main::EncodingLatin3_Action,      &Main::EncodingLatin4_Action,
    &Main::EncodingLatin5_Action,     &Main::EncodingASCII_Action,       &Main::EncodingLatinUSDOS_Action,
    &Main::EncodingMacHebrew_Action,  &Main::EncodingMacCyrillic_Action, &Main::EncodingCryllicISO_Action,
    &Main::EncodingMacCentEuro_Action, &Main::EncodingMacGreek_Action,   &Main::EncodingMacTurkish_Action,
    &Main::EncodingMacArabic_Action,  &Main::EncodingHebrewISO_Action,   &Main::EncodingArabicISO_Action,
    &Main::EncodingUnicode_Action,    &Main::EncodingGreekISO_Action,
};

const Command FontMoves[] = {
    &Main::ViewNextFamily_Action,
    &Main::ViewPreviousFamily_Action,
    &Main::ViewNextFont_Action,
    &Main::ViewPreviousFont_Action,
};

const Command ViewCommands[] = {&Main::ViewCharacterMap_Action, &Main::ViewTelescope_Action, &Main::ViewAlphabet_Action};

const Command InfoCommands[] = {
    &Main::InfoBarKeyboard_Action,   &Main::InfoBarCurrent_Action,  &Main::InfoBarUTF8_Action,
    &Main::InfoBarUTF16_Action,      &Main::KeyboardUSEnglish_Action, &Main::KeyboardGerman_Action,
    &Main::KeyboardSpanish_Action,   &Main::KeyboardFrench_Action,  &Main::KeyboardDutch_Action,
    &Main::KeyboardBritish_Action,
};

enum class Kind {
    FontRow,
    FolderToggle,
    FontMove,
    Encoding,
    ViewMenu,
    ViewTab,
    CellClick,
    Wheel,
    ScrollBar,
    Resize,
    Phrase,
    PhraseMenu,
    Key,
    InfoBar,
    Count
};

constexpr std::array<const char*, std::size_t(Kind::Count)> KindNames{
    "font row",   "folder toggle", "font move", "encoding", "view menu",   "view tab", "cell click",
    "wheel",      "scroll bar",    "resize",    "phrase",   "phrase menu", "key",      "info bar",
};

// Relative frequency of each kind, in Kind's order.
constexpr std::array<int, std::size_t(Kind::Count)> KindWeights{6, 2, 6, 6, 5, 3, 10, 8, 8, 3, 3, 4, 6, 3};

QString describe(Kind kind, const QString& detail)
{
    return QString::fromLatin1(KindNames[std::size_t(kind)]) + (detail.isEmpty() ? QString() : QStringLiteral(" ") + detail);
}

// The fresh rendering's window: records what a run shows.
class CapturingHost final : public Views::ViewHost
{
public:
    CapturingHost(QSize size, qreal scale) : m_size(size), m_scale(scale) {}

    QSize canvasSize() const override { return m_size; }
    qreal pictureScale() const override { return m_scale; }
    void showPicture(const QImage& picture, int y) override
    {
        shown = picture;
        shownY = y;
    }
    void setTitle(const QString& text) override { title = text; }
    void setNameText(const QString& text) override { name = text; }
    void setInfoText(const QString& text) override { info = text; }
    void setScrollBar(int value, int maximum) override
    {
        barValue = value;
        barMaximum = maximum;
    }

    QImage shown;
    int shownY = 0;
    QString title;
    QString name;
    QString info;
    int barValue = -1;
    int barMaximum = -1;

private:
    QSize m_size;
    qreal m_scale = 1.0;
};

// Aborts the process, naming the seed and action, when a wait never ends:
// a hang cannot be reported by an assertion.
class Watchdog
{
public:
    Watchdog()
        : m_thread([this] { watch(); })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void beat() { m_beats.fetch_add(1, std::memory_order_relaxed); }
    void at(unsigned long long seed, int action, Kind kind)
    {
        m_seed.store(seed, std::memory_order_relaxed);
        m_action.store(action, std::memory_order_relaxed);
        m_kind.store(int(kind), std::memory_order_relaxed);
        beat();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        unsigned long long last = m_beats.load();
        auto since = std::chrono::steady_clock::now();
        while (!m_done) {
            m_wake.wait_for(lock, std::chrono::seconds(1));
            const unsigned long long now = m_beats.load();
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > WatchdogLimit) {
                const int kind = m_kind.load();
                std::fprintf(stderr,
                             "render stress: no progress for %lld s at seed %llu, action %d (%s): a wait without end\n"
                             "replay with GLYVORA_STRESS_SEED=%llu\n",
                             static_cast<long long>(WatchdogLimit.count()), m_seed.load(), m_action.load(),
                             kind >= 0 && kind < int(Kind::Count) ? KindNames[std::size_t(kind)] : "drain",
                             m_seed.load());
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    std::atomic<unsigned long long> m_beats{0};
    std::atomic<unsigned long long> m_seed{0};
    std::atomic<int> m_action{-1};
    std::atomic<int> m_kind{-1};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

// One seed's run against one window.
class StressRun
{
public:
    StressRun(unsigned long long seed, Watchdog& watchdog)
        : m_seed(seed)
        , m_rng(seed)
        , m_watchdog(watchdog)
    {
    }

    ~StressRun()
    {
        Views::setYieldHookForTest({});
        CooperativeThread::setErrorReporter({});
        Platform::setAppLogHandler({});
        delete m_window;
    }

    // Builds the window, replays `actions` actions and checks the end state.
    // Returns the number of actions replayed.
    int replay(int actions)
    {
        Platform::setAppLogHandler([this](const QString& message) {
            if (message.contains(QStringLiteral("rendering thread")))
                violation(QStringLiteral("log: ") + message);
        });
        CooperativeThread::setErrorReporter([this](const QString& message) { violation(QStringLiteral("thread: ") + message); });
        Views::setYieldHookForTest([this] { rendererYield(); });

        auto fonts = std::make_unique<FontData>(std::make_shared<Platform::FontNameList>(CatalogueFaces), [] { return 0.0; });
        m_window = new Main(std::move(fonts));
        Main* w = m_window;
        // Every run goes through this wrapper, which brackets it.
        w->GPort()->setRunHandler([this, w] { bracketedRun(w); });
        w->setPhraseMenuForTesting([this](const QStringList& items, QPoint) { return choosePhrase(items); });
        w->show();
        QApplication::processEvents();

        int done = 0;
        for (; done < actions && m_violations.empty(); ++done) {
            const Kind kind = pickKind();
            m_watchdog.at(m_seed, done, kind);
            const QString detail = perform(w, kind);
            remember(done, describe(kind, detail));
            checkAfterAction(w);
            if (!m_window)
                break;
            advance(w);
        }
        if (m_violations.empty() && m_window) {
            m_watchdog.at(m_seed, done, Kind::Count);
            checkPicture(w);
            ++m_restChecks;
        }
        return done;
    }

    const QStringList& violations() const { return m_violations; }
    // The last actions before the first violation, oldest first.
    QString recentActions() const { return QStringList(m_recent.begin(), m_recent.end()).join(QStringLiteral("\n  ")); }
    int runsStarted() const { return m_runsStarted; }
    int runsStopped() const { return m_runsStopped; }
    int restChecks() const { return m_restChecks; }
    int edgeTolerated() const { return m_edgeTolerated; }

private:
    void violation(const QString& what)
    {
        if (m_violations.size() < 8)
            m_violations.append(what);
    }

    void remember(int index, const QString& text)
    {
        m_recent.push_back(QString::number(index) + QStringLiteral(": ") + text);
        if (m_recent.size() > 12)
            m_recent.pop_front();
    }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    Kind pickKind()
    {
        std::discrete_distribution<int> pick(KindWeights.begin(), KindWeights.end());
        return Kind(pick(m_rng));
    }

    // ---- Instrumentation of the rendering thread

    void bracketedRun(Main* w)
    {
        if (m_inRun)
            violation(QStringLiteral("a run started while another was going"));
        if (CooperativeThread::current() != w->GPort())
            violation(QStringLiteral("a run executed outside the rendering thread"));
        m_inRun = true;
        ++m_runsStarted;
        m_yieldsSinceStop = 0;
        // Also when the run is unwound at a yield point.
        struct End
        {
            StressRun* run;
            ~End() { run->m_inRun = false; }
        } end{this};
        const QString rendered = signature(w);
        w->GPort_Run();
        if (w->stopThread())
            ++m_runsStopped;
        else
            m_publishedSignature = rendered;
    }

    // What a run's picture depends on. The snapshot's scroll state is left
    // out: the run itself sets it, and the picture's offset is checked apart.
    static QString signature(const Main* w)
    {
        const Views::ViewState& st = w->viewState();
        return QStringLiteral("view %1, index %2, cell %3,%4, map row %5, table %6, font %7, size %8x%9, phrase \"%10\"")
            .arg(st.DrawMode)
            .arg(st.CharIndex())
            .arg(st.CellX)
            .arg(st.CellY)
            .arg(st.ScrollYValue[0])
            .arg(st.EncW ? st.EncW->Name() : QString())
            .arg(w->Fonts()->ActiveFont())
            .arg(w->ContentCV()->width())
            .arg(w->ContentCV()->height())
            .arg(st.CurrentPhrase);
    }

    void rendererYield()
    {
        Main* w = m_window;
        if (w && CooperativeThread::current() == w->GPort() && w->stopThread()) {
            if (++m_yieldsSinceStop == StopLatencyLimit)
                violation(QStringLiteral("the rendering passed %1 yield points after a stop request").arg(StopLatencyLimit));
        }
        m_watchdog.beat();
        Platform::yieldPoint();
    }

    // ---- Actions

    std::optional<QString> choosePhrase(const QStringList& items)
    {
        // The last item opens the modal custom-phrase dialog: the phrase
        // action covers SetCurrentPhrase instead.
        const int choice = uniform(-1, int(items.size()) - 2);
        m_lastMenuChoice = choice < 0 ? QStringLiteral("dismissed") : QStringLiteral("item %1").arg(choice + 1);
        if (choice < 0)
            return std::nullopt;
        return items.at(choice);
    }

    QString perform(Main* w, Kind kind)
    {
        switch (kind) {
        case Kind::FontRow: {
            FontListBox* list = w->FontLB();
            const int row = uniform(0, std::max(0, list->ListCount() - 1));
            w->FontLB_CellClick(row);
            list->setListIndex(row);
            return QStringLiteral("row %1").arg(row);
        }
        case Kind::FolderToggle: {
            FontListBox* list = w->FontLB();
            const int row = uniform(0, std::max(0, list->ListCount() - 1));
            if (list->isFolder(row))
                list->setExpanded(row, !list->Expanded(row));
            return QStringLiteral("row %1").arg(row);
        }
        case Kind::FontMove: {
            const int i = uniform(0, int(std::size(FontMoves)) - 1);
            (w->*FontMoves[i])();
            return QString::number(i);
        }
        case Kind::Encoding: {
            const int i = uniform(0, int(std::size(EncodingCommands)) - 1);
            (w->*EncodingCommands[i])();
            return QString::number(i);
        }
        case Kind::ViewMenu: {
            const int i = uniform(0, 2);
            (w->*ViewCommands[i])();
            return QString::number(i);
        }
        case Kind::ViewTab: {
            const int i = uniform(0, 2);
            w->TabsCV_ValueChanged(i);
            return QString::number(i);
        }
        case Kind::CellClick: {
            const QSize size = w->ContentCV()->size();
            // The header rows of the snapshot often, to reach the phrase menu.
            const int x = uniform(0, std::max(0, size.width() - 1));
            const int y = uniform(0, 3) == 0 ? uniform(0, 25) : uniform(0, std::max(0, size.height() - 1));
            m_lastMenuChoice.clear();
            w->ContentCV_MouseDown(x, y);
            return QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(m_lastMenuChoice);
        }
        case Kind::Wheel: {
            const int delta = uniform(-360, 360);
            w->ContentCV_MouseWheel(0, 0, delta, 0);
            return QString::number(delta);
        }
        case Kind::ScrollBar: {
            QScrollBar* bar = w->ViewSB();
            const int how = uniform(0, 2);
            if (how == 0) {
                const int value = uniform(0, bar->maximum());
                bar->setValue(value);
                return QStringLiteral("to %1").arg(value);
            }
            // A drag as a run of live value changes.
            const int steps = uniform(1, 6);
            const int step = uniform(-20, 20);
            for (int i = 0; i < steps; ++i)
                bar->setValue(bar->value() + step);
            return QStringLiteral("drag %1 x %2").arg(steps).arg(step);
        }
        case Kind::Resize: {
            const int width = uniform(360, 900);
            const int height = uniform(260, 700);
            w->resize(width, height);
            // The resize reaches the controls, then their queued restart.
            QApplication::processEvents();
            QApplication::processEvents();
            return QStringLiteral("%1x%2").arg(width).arg(height);
        }
        case Kind::Phrase: {
            const int i = uniform(0, int(Phrases.size()) - 1);
            w->SetCurrentPhrase(Phrases.at(i));
            return QString::number(i);
        }
        case Kind::PhraseMenu: {
            // The header of the snapshot view, when it is on screen.
            w->ViewAlphabet_Action();
            if (uniform(0, 1) == 0)
                w->ViewSB()->setValue(0);
            const int y = uniform(0, 19);
            m_lastMenuChoice.clear();
            w->ContentCV_MouseDown(uniform(0, 100), y);
            return QStringLiteral("at %1 %2").arg(y).arg(m_lastMenuChoice);
        }
        case Kind::Key: {
            const int i = uniform(0, int(TypedKeys.size()) - 1);
            w->Event_KeyDown(TypedKeys.at(i));
            return QString::number(i);
        }
        case Kind::InfoBar: {
            const int i = uniform(0, int(std::size(InfoCommands)) - 1);
            (w->*InfoCommands[i])();
            return QString::number(i);
        }
        case Kind::Count:
            break;
        }
        return QString();
    }

    // Lets the rendering go on for a while, so that the next action lands at
    // a random point of a run: often not at all, sometimes to its end.
    void advance(Main* w)
    {
        const int how = uniform(0, 19);
        int yields = 0;
        if (how < 5)
            yields = 0;
        else if (how < 13)
            yields = uniform(1, 40);
        else if (how < 18)
            yields = uniform(40, 400);
        else
            yields = DrainLimit;
        if (yields == DrainLimit) {
            // At rest: what the window shows must be the current state.
            checkPicture(w);
            ++m_restChecks;
            return;
        }
        for (int i = 0; i < yields && w->GPort()->isRunning(); ++i)
            Platform::yieldPoint();
    }

    // ---- Checks

    void checkAfterAction(Main* w)
    {
        // Between actions the event loop is the one running: a run is either
        // not started yet, suspended at a yield point, or over.
        if (m_inRun && w->stopThread())
            violation(QStringLiteral("a stop request was left behind a suspended run"));
    }

    bool drain(Main* w)
    {
        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < DrainLimit && w->GPort()->isRunning(); ++i)
                Platform::yieldPoint();
            if (w->GPort()->isRunning())
                return false;
            // A queued restart (a resize) may start another run.
            QApplication::processEvents();
        }
        return !w->GPort()->isRunning();
    }

    // Lets every run end, then compares what the window shows with a fresh
    // rendering of its state, made with empty caches.
    void checkPicture(Main* w)
    {
        if (!drain(w)) {
            violation(QStringLiteral("the last run did not end"));
            return;
        }

        Views::ViewState fresh = w->viewState();
        fresh.ChrMap = QImage();
        fresh.buffer = QImage();
        fresh.RefreshCMap = true;
        fresh.StopThread = false;
        CapturingHost host(w->ContentCV()->size(), w->ContentCV()->picture().devicePixelRatio());
        Views::GPort_Run(fresh, host);

        const QImage& published = w->ContentCV()->picture();
        if (published.size() != host.shown.size()) {
            violation(QStringLiteral("published picture is %1x%2, a fresh rendering %3x%4")
                          .arg(published.width())
                          .arg(published.height())
                          .arg(host.shown.width())
                          .arg(host.shown.height()));
        } else if (published.convertToFormat(QImage::Format_RGB32) != host.shown.convertToFormat(QImage::Format_RGB32)) {
            // Qt draws large glyphs from outlines of a FreeType face shared
            // by every size, and the size it was last set to shifts their
            // anti-aliased edges a little. Such a picture still counts as
            // current when the last run rendered this very state and every
            // difference is an edge within a pixel of its match.
            const QString current = signature(w);
            if (current == m_publishedSignature && sameUpToEdges(published, host.shown)) {
                ++m_edgeTolerated;
            } else {
                violation(QStringLiteral("published picture differs from a fresh rendering in %1; shown: %2; now: %3")
                              .arg(differingPixels(published, host.shown), m_publishedSignature, current));
                dump(published, host.shown);
            }
        }
        if (w->ContentCV()->pictureY() != host.shownY)
            violation(QStringLiteral("picture shown at y %1, fresh at %2").arg(w->ContentCV()->pictureY()).arg(host.shownY));
        if (w->windowTitle() != host.title)
            violation(QStringLiteral("title \"%1\", fresh \"%2\"").arg(w->windowTitle(), host.title));
        if (w->NameST()->text() != host.name || w->InfoST()->text() != host.info)
            violation(QStringLiteral("info bar \"%1\" \"%2\", fresh \"%3\" \"%4\"")
                          .arg(w->NameST()->text(), w->InfoST()->text(), host.name, host.info));
        const int mode = w->drawMode();
        if (w->ViewSB()->value() != w->scrollYValue(mode) || w->ViewSB()->maximum() != std::max(0, w->scrollYMax(mode)))
            violation(QStringLiteral("scroll bar %1/%2, view %3 keeps %4/%5")
                          .arg(w->ViewSB()->value())
                          .arg(w->ViewSB()->maximum())
                          .arg(mode)
                          .arg(w->scrollYValue(mode))
                          .arg(w->scrollYMax(mode)));
    }

    // GLYVORA_STRESS_DUMP=<folder> keeps both pictures of a mismatch.
    void dump(const QImage& published, const QImage& fresh) const
    {
        const QString folder = qEnvironmentVariable("GLYVORA_STRESS_DUMP");
        if (folder.isEmpty())
            return;
        const QString stem = QStringLiteral("%1/seed%2-").arg(folder).arg(m_seed);
        published.save(stem + QStringLiteral("published.png"));
        fresh.save(stem + QStringLiteral("fresh.png"));
    }

    // Every pixel that differs finds a close colour within one pixel in the
    // other picture, both ways: anti-aliasing moved, nothing else did.
    static bool sameUpToEdges(const QImage& a, const QImage& b)
    {
        const QImage x = a.convertToFormat(QImage::Format_RGB32);
        const QImage y = b.convertToFormat(QImage::Format_RGB32);
        const auto near = [](QRgb p, QRgb q) {
            constexpr int Tolerance = 64;
            return std::abs(qRed(p) - qRed(q)) <= Tolerance && std::abs(qGreen(p) - qGreen(q)) <= Tolerance
                && std::abs(qBlue(p) - qBlue(q)) <= Tolerance;
        };
        const auto matchedNearby = [&](const QImage& from, const QImage& in, int col, int row) {
            const QRgb p = from.pixel(col, row);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int c = col + dx;
                    const int r = row + dy;
                    if (c >= 0 && r >= 0 && c < in.width() && r < in.height() && near(p, in.pixel(c, r)))
                        return true;
                }
            }
            return false;
        };
        for (int row = 0; row < x.height(); ++row) {
            for (int col = 0; col < x.width(); ++col) {
                if (x.pixel(col, row) == y.pixel(col, row))
                    continue;
                if (!matchedNearby(x, y, col, row) || !matchedNearby(y, x, col, row))
                    return false;
            }
        }
        return true;
    }

    // How many pixels differ, and where.
    static QString differingPixels(const QImage& a, const QImage& b)
    {
        const QImage x = a.convertToFormat(QImage::Format_RGB32);
        const QImage y = b.convertToFormat(QImage::Format_RGB32);
        int count = 0;
        QRect area;
        for (int row = 0; row < x.height(); ++row) {
            for (int col = 0; col < x.width(); ++col) {
                if (x.pixel(col, row) != y.pixel(col, row)) {
                    ++count;
                    area |= QRect(col, row, 1, 1);
                }
            }
        }
        return QStringLiteral("%1 pixels within %2,%3 %4x%5")
            .arg(count)
            .arg(area.x())
            .arg(area.y())
            .arg(area.width())
            .arg(area.height());
    }

    const unsigned long long m_seed;
    std::mt19937_64 m_rng;
    Watchdog& m_watchdog;
    QPointer<Main> m_window;

    // Run accounting, written on the rendering thread between its yields.
    bool m_inRun = false;
    int m_runsStarted = 0;
    int m_runsStopped = 0;
    int m_yieldsSinceStop = 0;
    int m_restChecks = 0;
    int m_edgeTolerated = 0;
    // What the last run that published had rendered.
    QString m_publishedSignature;

    QString m_lastMenuChoice;
    std::deque<QString> m_recent;
    QStringList m_violations;
};

std::optional<unsigned long long> envNumber(const char* name)
{
    const QByteArray text = qgetenv(name);
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const unsigned long long value = text.trimmed().toULongLong(&ok, 0);
    if (!ok)
        return std::nullopt;
    return value;
}

class RenderStress : public WindowTest
{
};

} // namespace

TEST_F(RenderStress, RandomActionsKeepTheRestartProtocolAndEndOnAFreshPicture)
{
    for (const QString& face : CatalogueFaces) {
        if (!Platform::InstalledFonts::instance().face(face))
            GTEST_SKIP() << "face not installed: " << face.toStdString();
    }

    std::vector<unsigned long long> seeds(DefaultSeeds.begin(), DefaultSeeds.end());
    if (const auto seed = envNumber("GLYVORA_STRESS_SEED"))
        seeds = {*seed};
    const int actions = int(envNumber("GLYVORA_STRESS_ACTIONS").value_or(ActionsPerSeed / SanitizerDivisor));

    Watchdog watchdog;
    int total = 0;
    for (const unsigned long long seed : seeds) {
        SCOPED_TRACE(testing::Message() << "replay with GLYVORA_STRESS_SEED=" << seed
                                        << " GLYVORA_STRESS_ACTIONS=" << actions);
        // Named up front, so that a sanitizer's abort mid-seed shows which one.
        std::printf("render stress: seed %llu, %d actions\n", seed, actions);
        std::fflush(stdout);
        const auto started = std::chrono::steady_clock::now();
        StressRun run(seed, watchdog);
        const int done = run.replay(actions);
        total += done;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        std::printf("render stress: seed %llu replayed %d actions, %d runs (%d stopped), %d pictures checked (%d within "
                    "glyph-edge tolerance), %lld ms\n",
                    seed, done, run.runsStarted(), run.runsStopped(), run.restChecks(), run.edgeTolerated(),
                    static_cast<long long>(ms.count()));
        EXPECT_TRUE(run.violations().isEmpty())
            << run.violations().join(QStringLiteral("\n")).toStdString() << "\nafter the actions:\n  "
            << run.recentActions().toStdString();
        // Enough restarts must have met a run under way, or nothing was
        // stressed; a short replay may meet none.
        if (run.violations().isEmpty() && done >= 200) {
            EXPECT_GT(run.runsStopped(), done / 50);
        }
    }
    std::printf("render stress: %d actions replayed in all\n", total);
}
