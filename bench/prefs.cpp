/*
 * Times saving and reloading the preferences store at 100, 1,000 and 10,000 entries, and fits both
 * to linear complexity. PrefsFile points BPrefs at a file in its own temporary folder, resets the
 * store and fills it. Its destructor resets the store and clears the path, so each benchmark's
 * store lives only as long as its PrefsFile. The load benchmark saves once before timing. Each
 * iteration then drops the store with timing paused and times InitPrefs alone.
 */
#include <QByteArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/dictionary.h"
#include "prefs/bdictionary.h"
#include "prefs/bprefs.h"

using namespace Platform;

namespace {

// A store of n entries mixing the kinds the program keeps: integer keys with
// Integer, Double and String values, string keys, and small dictionaries.
void fillStore(qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const int key = int(i);
        // The kinds cycle with i % 5, so n = 100 gives 20 entries of each kind. Indices with i % 5
        // == 3 get a string key and no integer key.
        switch (i % 5) {
        case 0:
            BPrefs::SetValue(key, int(i * 7));
            break;
        case 1:
            BPrefs::SetValue(key, double(i) / 3.0);
            break;
        case 2:
            BPrefs::SetValue(key, QStringLiteral("Font name %1").arg(i));
            break;
        case 3:
            BPrefs::SetValue(QStringLiteral("UMargins(%1)").arg(i), 36.0);
            break;
        default: {
            Dictionary frame;
            frame.SetValue("title", "Glyvora");
            frame.SetValue("x", int(i));
            frame.SetValue("y", 40);
            BPrefs::SetValue(key, frame);
            break;
        }
        }
    }
}

class PrefsFile {
public:
    explicit PrefsFile(qsizetype entries)
    {
        BPrefs::SetPrefsFileForTesting(m_dir.filePath(QStringLiteral("Bench Prefs")));
        BPrefs::ResetForTesting();
        fillStore(entries);
    }
    ~PrefsFile()
    {
        BPrefs::ResetForTesting();
        BPrefs::SetPrefsFileForTesting(QString());
    }

private:
    QTemporaryDir m_dir;
};

void BM_PrefsSave(benchmark::State& state)
{
    PrefsFile file(state.range(0));
    for (auto _ : state) {
        // A failed save ends the benchmark with an error instead of reporting a time.
        if (!BPrefs::Save())
            state.SkipWithError("save failed");
    }
    state.SetComplexityN(state.range(0));
}

void BM_PrefsLoad(benchmark::State& state)
{
    PrefsFile file(state.range(0));
    BPrefs::Save();
    for (auto _ : state) {
        state.PauseTiming();
        BPrefs::ResetForTesting(); // dropping the last store is not part of a load
        state.ResumeTiming();
        BPrefs::InitPrefs();
        // Key 0 is written by case 0 of fillStore, so it is present after a load that read the
        // saved file.
        benchmark::DoNotOptimize(BPrefs::HasKey(0));
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_PrefsSave)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_PrefsLoad)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
