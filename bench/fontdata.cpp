// Costs of the font and character data: building the catalogue, building each
// encoding's character table, and looking up character names.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

#include "fontdata/encodingwrapper.h"
#include "fontdata/fontdata.h"
#include "fontdata/texttables.h"
#include "platform/installedfonts.h"

namespace {

// 10,000 plausible names: families of several faces, multiple-master
// instances, vendor prefixes, one-face families and names that are not
// letter-initial.
QStringList syntheticFontNames()
{
    // Ten style suffixes: each pass through the default branch below adds one name per suffix, so
    // ten names.
    static const char* const styles[] = {"", " Bold", " Italic", " Bold Italic", " Light", " Black", " Condensed",
                                         " Medium", " SemiBold", " Narrow"};
    static const char* const prefixes[] = {"", "ITC ", "MS ", "MT ", "", ""};
    QStringList names;
    names.reserve(10000);
    // The branch follows i % 7, so seven passes add 1 + 2 + 1 + 4 × 10 = 44 names. A last pass of
    // ten can overshoot 10,000, and the resize below trims it.
    for (int i = 0; names.size() < 10000; ++i) {
        // The prefix follows i % 6 while the branch follows i % 7, so prefixes fall on every kind
        // of family; three of the six prefixes are empty.
        const QString family = QStringLiteral("%1Family%2 Sans").arg(QLatin1StringView(prefixes[i % 6])).arg(i);
        switch (i % 7) {
        case 0:
            names.append(QStringLiteral(".Hidden %1").arg(i));
            break;
        case 1:
            names.append(QStringLiteral("Serif%1MM_%2 RG 585 NO 11 OP").arg(i).arg(300 + i % 100));
            names.append(QStringLiteral("Serif%1MM_%2 BD 585 NO 11 OP").arg(i).arg(300 + i % 100));
            break;
        case 2:
            names.append(QStringLiteral("Display%1-ExtraBlack").arg(i));
            break;
        default:
            for (int s = 0; s < 10; ++s)
                names.append(family + QLatin1StringView(styles[s]));
        }
    }
    names.resize(10000);
    return names;
}

void BM_BuildCatalogue(benchmark::State& state)
{
    // The name list is built once, outside the timed loop, so only the catalogue build is
    // measured.
    const auto names = std::make_shared<Platform::FontNameList>(syntheticFontNames());
    for (auto _ : state) {
        // A fresh FontData on each iteration, so every build starts empty.
        FontData data(names, [] { return 0.5; });
        data.BuildFontFamilies();
        benchmark::DoNotOptimize(data.Count());
    }
    state.counters["fonts"] = double(names->FontCount());
}
BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMillisecond);

void BM_BuildInstalledCatalogue(benchmark::State& state)
{
    for (auto _ : state) {
        // Default-constructed, so the catalogue is built over the installed fonts, as the counter
        // below reports.
        FontData data;
        data.BuildFontFamilies();
        benchmark::DoNotOptimize(data.Count());
    }
    state.counters["fonts"] = double(Platform::InstalledFonts::instance().FontCount());
}
BENCHMARK(BM_BuildInstalledCatalogue)->Unit(benchmark::kMillisecond);

// The fontconfig query behind the installed catalogue, paid once per run.
void BM_ReadFontconfig(benchmark::State& state)
{
    // The size is passed to DoNotOptimize so the query's result is kept and the call is not
    // dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(Platform::InstalledFonts::readFontconfig().size());
}
BENCHMARK(BM_ReadFontconfig)->Unit(benchmark::kMillisecond);

// 10,000 font records of 7,500 faces: every third face also installed as
// Type 1, OpenType copies named first by their PostScript names, as
// fontconfig lists the URW fonts.
std::vector<Platform::FontRecord> syntheticFontRecords()
{
    // Six styles with family index i / 6, so each family gets six consecutive faces.
    static const char* const styles[] = {"Regular", "Bold", "Italic", "Bold Italic", "Light", "Black"};
    std::vector<Platform::FontRecord> records;
    records.reserve(10000);
    // When i % 3 is 0 the pass adds two records, otherwise one. Passes 0 to 7,499 add 7,500
    // OpenType and 2,500 Type 1 records, exactly 10,000.
    for (int i = 0; records.size() < 10000; ++i) {
        const QString family = QStringLiteral("Family%1 Sans").arg(i / 6);
        const QString style = QLatin1StringView(styles[i % 6]);
        // Spaces are removed from the style: for i = 3 the name is "Family0Sans-BoldItalic".
        const QString ps = QStringLiteral("Family%1Sans-%2").arg(i / 6).arg(QString(style).remove(u' '));
        Platform::FontRecord otf;
        otf.families = {family};
        otf.styles = {style};
        otf.fullNames = {ps, family + u' ' + style};
        otf.fullNameLangs = {QStringLiteral("en"), QStringLiteral("en")};
        otf.postscriptName = ps;
        otf.file = QStringLiteral("/usr/share/fonts/opentype/%1.otf").arg(ps);
        otf.format = QStringLiteral("CFF");
        otf.foundry = QStringLiteral("UKWN");
        if (i % 3 == 0) {
            // The Type 1 copy has only the family-and-style full name and its own file, format and
            // foundry. It is pushed before its OpenType twin.
            Platform::FontRecord t1 = otf;
            t1.fullNames = {family + u' ' + style};
            t1.fullNameLangs = {QStringLiteral("en")};
            t1.file = QStringLiteral("/usr/share/fonts/type1/%1.t1").arg(ps);
            t1.format = QStringLiteral("Type 1");
            t1.foundry = QStringLiteral("urw");
            records.push_back(std::move(t1));
        }
        records.push_back(std::move(otf));
    }
    records.resize(10000);
    return records;
}

// Choosing each face's file and name, the step between fontconfig's records
// and the catalogue.
void BM_SelectFaces(benchmark::State& state)
{
    const auto records = syntheticFontRecords();
    size_t faces = 0;
    for (auto _ : state) {
        // The counter reports the face count from the last iteration.
        faces = Platform::InstalledFonts::selectFaces(records).size();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["records"] = double(records.size());
    state.counters["faces"] = double(faces);
}
BENCHMARK(BM_SelectFaces)->Unit(benchmark::kMillisecond);

void BM_EncodingTable(benchmark::State& state)
{
    // DenseRange(0, 25) runs indices 0 to 25, so KnownEncodings must have at least 26 entries.
    const auto te = EncodingWrapper::KnownEncodings()[size_t(state.range(0))];
    int count = 0;
    for (auto _ : state) {
        const EncodingWrapper table(te);
        count = table.Count();
        benchmark::DoNotOptimize(count);
    }
    // The label is built with a separate wrapper after the timed loop, so naming is not measured.
    state.SetLabel(EncodingWrapper(te).Name().toStdString());
    state.counters["entries"] = count;
}
BENCHMARK(BM_EncodingTable)->DenseRange(0, 25)->Unit(benchmark::kMillisecond);

// The info bar's name lookup for every character of the Unicode map.
void BM_UnicodeNameOfEveryCharacter(benchmark::State& state)
{
    const QByteArray& names = UnicodeLC();
    // Built from nullopt; this wrapper is used here as the Unicode map.
    const EncodingWrapper unicode(std::nullopt);
    std::vector<QByteArray> keys;
    // Keys are uppercase hex of at least four digits, for example 0x41 becomes "0041". They are
    // built before timing, so only the lookups are measured.
    for (int i = 0; i < unicode.Count(); ++i)
        keys.push_back(QByteArray::number(unicode.CodeValue(i), 16).toUpper().rightJustified(4, '0'));
    for (auto _ : state) {
        int found = 0;
        // Each lookup that returns a value adds one to found.
        for (const QByteArray& key : keys)
            found += TextTables::entryValue(names, key).has_value();
        benchmark::DoNotOptimize(found);
    }
    state.counters["lookups"] = double(keys.size());
    state.counters["tableBytes"] = double(names.size());
    // With both flags, this counter is lookups times iterations over elapsed time, inverted,
    // giving the seconds per lookup.
    state.counters["perLookup"] =
        benchmark::Counter(double(keys.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnicodeNameOfEveryCharacter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Points GLYVORA_RESOURCES at the source tree's Resources folder unless a value is already
    // set.
    if (qEnvironmentVariableIsEmpty("GLYVORA_RESOURCES"))
        qputenv("GLYVORA_RESOURCES", GLYVORA_SOURCE_DIR "/Resources");
    // A QCoreApplication, because nothing here creates widgets.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
