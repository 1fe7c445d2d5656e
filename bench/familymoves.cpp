// Family moves in the Snapshot view of a large family, as a user holding
// Next and Previous Family: what one move costs the event loop while the
// family on screen is still being drawn, and how long a quick burst of moves
// takes to settle. The window's content is 780 by 600, over the installed
// fonts, on "Noto Sans" (else the family with the most faces), with the
// default time slice; the menu enabling runs before each move as it does
// before a shortcut.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "browser/main.h"
#include "browser/tabcanvas.h"
#include "fontdata/fontdata.h"
#include "platform/appglobals.h"
#include "platform/cooperativethread.h"
#include "platform/menubar.h"
#include "platform/menurouter.h"
#include "prefs/bprefs.h"
#include "shell/mainmenu.h"

namespace {

constexpr int PressInterval = 20; // milliseconds between two presses
constexpr int Presses = 60;
// Within the test platform's screen (800 by 800), which bounds the window.
constexpr QSize ContentSize(780, 600);

// "Noto Sans" (72 faces in fonts-noto-core), else the family with the most
// faces.
int largeFamily(const FontData& fonts)
{
    int best = -1;
    for (int i = 0; i < fonts.Count(); ++i) {
        const FontFamily& family = *fonts.FFamilies[std::size_t(i)];
        if (family.Name() == QStringLiteral("Noto Sans"))
            return i;
        if (best < 0 || family.Count() > fonts.FFamilies[std::size_t(best)]->Count())
            best = i;
    }
    return best;
}

// A built window in the Snapshot view of the largest family, the list
// clicked once (so that selecting a row changes the font) and nothing
// rendering.
class SnapshotWindow
{
public:
    SnapshotWindow()
    {
        BPrefs::SetPrefsFileForTesting(m_dir.filePath(QStringLiteral("prefs")));
        BPrefs::ResetForTesting();
        Platform::MenuBar::setApplication(MainMenu::instance());
        window = std::make_unique<Main>(std::make_unique<FontData>());
        window->show();
        window->resize(window->width() - window->contentWidth() + ContentSize.width(),
                       window->height() - window->contentHeight() + ContentSize.height());
        QCoreApplication::processEvents();
        // The front window: the menu enabling before a move is its own.
        Platform::setActiveWnd(window.get());
        window->TabsCV()->Value(Main::DrawModeSnapshot);
        FontData& fonts = *window->Fonts();
        family = largeFamily(fonts);
        fonts.ActiveFont(fonts.FFamilies[std::size_t(family)]->FontNames().value(0));
        window->FontLB_CellClick(0);
        window->RefreshContent(true);
        settle();
    }

    ~SnapshotWindow()
    {
        Platform::setActiveWnd(nullptr);
        window.reset();
        Platform::MenuBar::setApplication(nullptr);
        BPrefs::SetPrefsFileForTesting(QString());
    }

    // One press of the item, as a shortcut: the enabling, then the command.
    // Returns how long the event loop was held, in seconds.
    double press(const char* item)
    {
        QElapsedTimer timer;
        timer.start();
        Platform::MenuBar::application()->refresh();
        Platform::MenuRouter::dispatch(QString::fromLatin1(item));
        return double(timer.nsecsElapsed()) * 1e-9;
    }

    // The event loop's time between two presses: the rendering runs in it.
    // Returns the longest pass of the loop, in seconds: how long an event
    // arriving then would have waited.
    static double idle(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        double longest = 0;
        while (timer.elapsed() < milliseconds) {
            QElapsedTimer pass;
            pass.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, double(pass.nsecsElapsed()) * 1e-9);
        }
        return longest;
    }

    void settle() const
    {
        window->GPort()->yieldUntilEnded();
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Main> window;
    int family = -1;
};

// One move onto the large family while its neighbour is being drawn, and one
// back: the time each press holds the event loop.
void BM_SnapshotFamilyMoveHold(benchmark::State& state)
{
    SnapshotWindow w;
    bool onto = false;
    double longest = 0;
    for (auto _ : state) {
        const double held = w.press(onto ? "ViewNextFamily" : "ViewPreviousFamily");
        state.SetIterationTime(held);
        longest = std::max(longest, held);
        onto = !onto;
        SnapshotWindow::idle(PressInterval);
    }
    w.settle();
    state.counters["longest_ms"] = longest * 1e3;
    state.counters["faces"] = double(w.window->Fonts()->FFamilies[std::size_t(w.family)]->Count());
}
BENCHMARK(BM_SnapshotFamilyMoveHold)->Iterations(Presses)->UseManualTime()->Unit(benchmark::kMillisecond);

// Sixty alternating presses 20 ms apart, until the last family is on screen:
// with every press answered at once this is little more than 60 x 20 ms and
// one rendering. longest_wait_ms is the longest the event loop was held.
void BM_SnapshotFamilyMoveBurst(benchmark::State& state)
{
    SnapshotWindow w;
    int renders = 0;
    double longest = 0;
    for (auto _ : state) {
        const int before = w.window->renderCount();
        for (int i = 0; i < Presses; ++i) {
            longest = std::max(longest, w.press(i % 2 == 0 ? "ViewPreviousFamily" : "ViewNextFamily"));
            longest = std::max(longest, SnapshotWindow::idle(PressInterval));
        }
        w.settle();
        renders = w.window->renderCount() - before;
    }
    state.counters["runs_per_press"] = double(renders) / Presses;
    state.counters["longest_wait_ms"] = longest * 1e3;
}
BENCHMARK(BM_SnapshotFamilyMoveBurst)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MainMenu::release();
    return 0;
}
