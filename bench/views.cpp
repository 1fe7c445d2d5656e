// Costs of rendering the three views into a 480 by 480 canvas: the character
// map with its glyph grid rebuilt and with it cached, the telescope, and the
// snapshot of a family of 20 faces.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QTemporaryDir>

#include "browser/views.h"
#include "fontdata/encodingwrapper.h"
#include "fontdata/fontdata.h"
#include "fontdata/fontfamily.h"
#include "platform/installedfonts.h"
#include "platform/textencoding.h"
#include "prefs/bprefs.h"

namespace {

// Reports a fixed 480 by 480 canvas and discards every picture and text, so only the drawing
// inside GPort_Run is timed.
class NullHost final : public Views::ViewHost
{
public:
    QSize canvasSize() const override { return {480, 480}; }
    void showPicture(const QImage&, int) override {}
    void setTitle(const QString&) override {}
    void setNameText(const QString&) override {}
    void setInfoText(const QString&) override {}
    void setScrollBar(int, int) override {}
};

// The installed DejaVu faces, repeated up to `count` names.
QStringList dejaVuFaces(int count)
{
    QStringList installed;
    // Collects the full names of installed faces whose family starts with "DejaVu". If there are
    // none, it falls back to the single name "DejaVu Sans".
    for (const auto& face : Platform::InstalledFonts::instance().faces())
        if (face.family.startsWith(QStringLiteral("DejaVu")))
            installed << face.fullName;
    if (installed.isEmpty())
        installed << QStringLiteral("DejaVu Sans");
    QStringList names;
    // Cycles through the collected names: with 6 installed and count 20, they repeat three times
    // and then give two more.
    while (names.size() < count)
        names << installed.at(names.size() % installed.size());
    return names;
}

struct Setup
{
    // Declared first, so the folder exists before the constructor body places the prefs file in
    // it.
    QTemporaryDir dir;
    std::unique_ptr<FontData> fonts;
    EncodingWrapper table{Platform::EncodingCode::MacRoman};
    Views::ViewState st;
    NullHost host;

    Setup()
    {
        BPrefs::SetPrefsFileForTesting(dir.filePath(QStringLiteral("prefs")));
        // The catalogue is built over 20 DejaVu names, not over every installed font.
        fonts = std::make_unique<FontData>(std::make_shared<Platform::FontNameList>(dejaVuFaces(20)), [] { return 0.0; });
        fonts->BuildFontFamilies();
        // One family of 20 faces for the snapshot.
        auto family = std::make_shared<FontFamily>(QStringLiteral("Bench"));
        for (const QString& name : dejaVuFaces(20))
            family->AddFont(name);
        // The Bench family is pushed last, so ActiveFamily(size − 1) below selects it for the
        // snapshot.
        fonts->FFamilies.push_back(family);
        fonts->ActiveFont(QStringLiteral("DejaVu Sans"));
        fonts->ActiveFamily(int(fonts->FFamilies.size()) - 1);
        st.mInitialized = true;
        st.Fonts = fonts.get();
        st.EncW = &table;
        st.CellX = 1;
        st.CellY = 4;
    }
};

void BM_MapRebuild(benchmark::State& state)
{
    Setup s;
    s.st.DrawMode = Views::DrawModeMap;
    for (auto _ : state) {
        // Set on every iteration so each run rebuilds the glyph grid instead of reusing it.
        s.st.RefreshCMap = true;
        Views::GPort_Run(s.st, s.host);
        benchmark::DoNotOptimize(s.st.buffer);
    }
}
BENCHMARK(BM_MapRebuild)->Unit(benchmark::kMillisecond);

void BM_MapSelectionChange(benchmark::State& state)
{
    Setup s;
    s.st.DrawMode = Views::DrawModeMap;
    // One untimed run builds the grid first, so the timed runs change only the selection.
    Views::GPort_Run(s.st, s.host);
    int i = 0;
    for (auto _ : state) {
        // The selection cycles through columns 1 to 15, then 0.
        s.st.CellX = ++i % 16;
        Views::GPort_Run(s.st, s.host);
        benchmark::DoNotOptimize(s.st.buffer);
    }
}
BENCHMARK(BM_MapSelectionChange)->Unit(benchmark::kMillisecond);

void BM_Telescope(benchmark::State& state)
{
    Setup s;
    s.st.DrawMode = Views::DrawModeTelescope;
    int i = 0;
    // No warm-up run here, so the first iteration includes any first-run work.
    for (auto _ : state) {
        s.st.CellX = ++i % 16;
        Views::GPort_Run(s.st, s.host);
        benchmark::DoNotOptimize(s.st.buffer);
    }
}
BENCHMARK(BM_Telescope)->Unit(benchmark::kMillisecond);

void BM_Snapshot20Faces(benchmark::State& state)
{
    Setup s;
    s.st.DrawMode = Views::DrawModeSnapshot;
    for (auto _ : state) {
        Views::GPort_Run(s.st, s.host);
        benchmark::DoNotOptimize(s.st.buffer);
    }
}
BENCHMARK(BM_Snapshot20Faces)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
