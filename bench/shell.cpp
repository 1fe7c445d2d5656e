// Start-up cost of the application shell: building the menu bar (paid before
// the first window shows) and one menu refresh (paid before every menu
// opens and every Ctrl key press reaches a shortcut).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "prefs/bprefs.h"
#include "shell/app.h"
#include "shell/mainmenu.h"

namespace {

void BM_BuildMenuBar(benchmark::State& state)
{
    for (auto _ : state) {
        MainMenu::release();
        benchmark::DoNotOptimize(MainMenu::instance());
    }
    Platform::MenuBar::setApplication(MainMenu::instance());
}
BENCHMARK(BM_BuildMenuBar)->Unit(benchmark::kMicrosecond);

void BM_RefreshMenus(benchmark::State& state)
{
    Platform::MenuBar::setApplication(MainMenu::instance());
    for (auto _ : state)
        MainMenu::instance()->refresh();
}
BENCHMARK(BM_RefreshMenus)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never the user's settings.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    BPrefs::SetPrefsFileForTesting(QDir(config.path()).filePath(QStringLiteral("Glyvora Prefs")));
    App app(argc, argv);
    app.AddMenuHandlers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
