// Costs of the main window: building it over the installed fonts up to the
// end of its first rendering (the launch path), and one render restart of a
// built window. Settings come from an empty store in a temporary folder.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QTemporaryDir>

#include "browser/main.h"
#include "fontdata/fontdata.h"
#include "platform/installedfonts.h"
#include "platform/cooperativethread.h"
#include "prefs/bprefs.h"

namespace {

void finishRender(Main& window)
{
    window.GPort()->yieldUntilEnded();
}

void BM_BuildAndFirstRender(benchmark::State& state)
{
    QTemporaryDir dir;
    BPrefs::SetPrefsFileForTesting(dir.filePath(QStringLiteral("prefs")));
    for (auto _ : state) {
        BPrefs::ResetForTesting();
        Main window(std::make_unique<FontData>());
        finishRender(window);
        benchmark::DoNotOptimize(window.renderCount());
    }
}
BENCHMARK(BM_BuildAndFirstRender)->Unit(benchmark::kMillisecond);

// A large collection: 3000 families of two faces each, grouped and listed.
void BM_BuildWith3000Families(benchmark::State& state)
{
    QTemporaryDir dir;
    BPrefs::SetPrefsFileForTesting(dir.filePath(QStringLiteral("prefs")));
    QStringList names;
    for (int i = 0; i < 3000; ++i) {
        const QString family = QStringLiteral("Family%1").arg(i, 4, 10, QLatin1Char('0'));
        names << family << family + QStringLiteral(" Bold");
    }
    const auto source = std::make_shared<Platform::FontNameList>(names);
    for (auto _ : state) {
        BPrefs::ResetForTesting();
        Main window(std::make_unique<FontData>(source, [] { return 0.0; }));
        finishRender(window);
        benchmark::DoNotOptimize(window.renderCount());
    }
}
BENCHMARK(BM_BuildWith3000Families)->Unit(benchmark::kMillisecond);

void BM_RenderRestart(benchmark::State& state)
{
    QTemporaryDir dir;
    BPrefs::SetPrefsFileForTesting(dir.filePath(QStringLiteral("prefs")));
    BPrefs::ResetForTesting();
    Main window(std::make_unique<FontData>());
    finishRender(window);
    for (auto _ : state) {
        window.RefreshContent(true);
        finishRender(window);
    }
}
BENCHMARK(BM_RenderRestart)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Whole runs per resume, as on a machine that is not waiting for input.
    Platform::CooperativeThread::setTimeSlice(std::chrono::hours(1));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
