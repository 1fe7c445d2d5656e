// Launch to the first painted character map, in process: the application
// object, its Open event, the main window over the installed fonts and the
// first rendering, painted. Run once per process (there is one App), so
// each repetition of this benchmark is a fresh launch only when the program
// is started again; `make bench` starts it once. The process's peak memory
// (offscreen, so no display server's share) is reported beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "browser/main.h"
#include "platform/cooperativethread.h"
#include "prefs/bprefs.h"
#include "shell/app.h"

namespace {

int g_argc = 1;
char g_name[] = "bench_startup";
char* g_argv[] = {g_name, nullptr};

void BM_LaunchToFirstPaintedMap(benchmark::State& state)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Kept to the end of the process, which leaves through _Exit.
        auto* app = new App(g_argc, g_argv);
        // No network from a benchmark: the first launch's automatic check is not sent.
        app->SetUpdateCheckFactory([](bool) {});
        app->Event_Open();
        Main* window = Main::instance();
        while (window->renderCount() == 0 || window->GPort()->isRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window->repaint();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    }
}
BENCHMARK(BM_LaunchToFirstPaintedMap)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Leave without tearing down the application's windows and fibers.
    std::_Exit(0);
}
