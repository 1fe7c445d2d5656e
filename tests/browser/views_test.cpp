/*
 * Drives the views end to end: GPort_Run, which rebuilds and publishes a view's image, runs
 * against a RecordingHost that counts shows and records the title, name, info text, shown image
 * and its y. RunFixture supplies a two-face DejaVu catalogue, a named Latin-1 table and a state
 * already initialized with RefreshCMap set, so the first run builds the character map. Further
 * tests stop a run through StopThread, from a scripted yield and from the cooperative thread,
 * check the info bar's texts and pixels, the telescope's text rows and layout, and measure ink in
 * images drawn with installed fonts.
 */
#include "browser/views.h"

#include <chrono>

#include <QPainter>

#include <gtest/gtest.h>

#include "browser/imageextends.h"
#include "browser/mapview.h"
#include "browser/telescopeview.h"
#include "platform/cooperativethread.h"
#include "prefs/prefkeys.h"
#include "viewtestsupport.h"

using namespace ViewTest;

namespace {

struct RunFixture
{
    ViewEnvironment env;
    std::unique_ptr<FontData> fonts = catalogue({QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Bold")});
    std::unique_ptr<TestTable> table = TestTable::latin1(QStringLiteral("Western (ISO Latin 1)"));
    Views::ViewState st;
    RecordingHost host;

    // Marks the window built and asks for a map rebuild so GPort_Run does real work; tests that
    // need the opposite undo these flags.
    RunFixture()
    {
        st.mInitialized = true;
        st.Fonts = fonts.get();
        st.EncW = table.get();
        st.RefreshCMap = true;
    }
};

} // namespace

// A run on an unbuilt window still clears StopThread, but shows nothing, keeps the host's name and
// stores no info-mode preference.
TEST(GPortRun, BeforeTheWindowIsBuiltNothingHappens)
{
    RunFixture f;
    f.st.mInitialized = false;
    f.st.StopThread = true;
    Views::GPort_Run(f.st, f.host);
    EXPECT_FALSE(f.st.StopThread);
    EXPECT_EQ(f.host.shows, 0);
    EXPECT_EQ(f.host.name, QStringLiteral("old name"));
    EXPECT_FALSE(BPrefs::HasKey(PrefInfoMode));
}

TEST(GPortRun, PublishesEachViewWithItsTitle)
{
    // Map and telescope are titled with the face, the snapshot with the family.
    struct Case { int mode; const char* title; int y; };
    const Case cases[] = {
        {Views::DrawModeMap, "DejaVu Sans", 0},
        {Views::DrawModeTelescope, "DejaVu Sans", 0},
        {Views::DrawModeSnapshot, "DejaVu Sans Family", -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RunFixture f;
        f.st.DrawMode = c.mode;
        // A snapshot range that the page keeps, scrolled by 40.
        f.host.size = {200, 100};
        Views::GPort_Run(f.st, f.host);
        // The second run, scrolled by 40, is shown at y -40 from the same buffer, so the snapshot
        // counts two shows.
        if (c.mode == Views::DrawModeSnapshot) {
            f.st.ScrollYValue[2] = 40;
            Views::GPort_Run(f.st, f.host);
        }
        EXPECT_EQ(f.host.shows, c.mode == Views::DrawModeSnapshot ? 2 : 1);
        EXPECT_EQ(f.host.title, QString::fromLatin1(c.title));
        EXPECT_EQ(f.host.shownY, c.y);
        // The host is given the state's buffer itself, sharing its cache key.
        EXPECT_EQ(f.host.shown.cacheKey(), f.st.buffer.cacheKey());
        EXPECT_EQ(f.host.shown.width(), 200);
        EXPECT_TRUE(BPrefs::HasKey(PrefInfoMode));
    }
}

TEST(GPortRun, StoppedMapRunPublishesNothingButUpdatesTheInfoBar)
{
    RunFixture f;
    Views::GPort_Run(f.st, f.host);
    // Cache key of the first published image, to prove the stopped run replaced nothing.
    const qint64 published = f.st.buffer.cacheKey();
    f.host.shows = 0;
    f.host.title = QStringLiteral("old title");

    f.st.CellX = 1;
    f.st.CellY = 4; // "A"
    f.st.RefreshCMap = true;
    // Sets StopThread once the script reaches its 40th call, part way through the rebuild.
    YieldScript script([&](int n) {
        if (n == 40)
            f.st.StopThread = true;
    });
    Views::GPort_Run(f.st, f.host);
    // The stopped run leaves StopThread set, keeps the old image and title, yet the info bar
    // already names the selected cell.
    EXPECT_TRUE(f.st.StopThread);
    EXPECT_EQ(f.host.shows, 0);
    EXPECT_EQ(f.host.title, QStringLiteral("old title"));
    EXPECT_EQ(f.st.buffer.cacheKey(), published);
    EXPECT_EQ(f.host.name, QStringLiteral("LATIN CAPITAL LETTER A"));
}

// The same restart on the real cooperative thread, stepped one yield at a
// time from the event-loop side as RefreshContent's wait does.
TEST(GPortRun, RestartOnTheCooperativeThread)
{
    using Platform::CooperativeThread;
    // Saves the slice for restoring at the end, then sets it to zero so every yield gives way and
    // the steps can be counted.
    const auto slice = CooperativeThread::timeSlice();
    CooperativeThread::setTimeSlice(std::chrono::microseconds::zero());
    RunFixture f;
    CooperativeThread thread;
    thread.setRunHandler([&] { Views::GPort_Run(f.st, f.host); });

    ASSERT_TRUE(thread.run());
    // Sixty yields are not enough for the rebuild to finish; the assert checks the run is still in
    // progress.
    for (int i = 0; i < 60 && thread.isRunning(); ++i)
        CooperativeThread::yield();
    ASSERT_TRUE(thread.isRunning()) << "the rebuild gives way within its rows";
    // Stops the run and asks for another rebuild while it is running.
    f.st.StopThread = true;
    f.st.RefreshCMap = true;
    int steps = 0;
    while (thread.isRunning()) {
        CooperativeThread::yield();
        ++steps;
    }
    // The stopped run must end within 17 more yields, show nothing, and leave RefreshCMap set with
    // no map built.
    EXPECT_LE(steps, 17) << "stopped at the next row";
    EXPECT_EQ(f.host.shows, 0);
    EXPECT_TRUE(f.st.RefreshCMap);
    EXPECT_TRUE(f.st.ChrMap.isNull());

    // The next run completes and publishes.
    ASSERT_TRUE(thread.run());
    while (thread.isRunning())
        CooperativeThread::yield();
    EXPECT_EQ(f.host.shows, 1);
    EXPECT_FALSE(f.st.RefreshCMap);
    CooperativeThread::setTimeSlice(slice);
}

// A zero-size canvas makes both map and telescope runs end as if stopped, with nothing shown.
TEST(GPortRun, CanvasWithoutPixelsCountsAsAStop)
{
    RunFixture f;
    f.host.size = {0, 0};
    for (int mode : {Views::DrawModeMap, Views::DrawModeTelescope}) {
        f.st.DrawMode = mode;
        Views::GPort_Run(f.st, f.host);
        EXPECT_TRUE(f.st.StopThread);
        EXPECT_EQ(f.host.shows, 0);
    }
}

// Info modes 0 to 3 give the keyboard input, the current encoding's code, the UTF-8 bytes and the
// UTF-16 code; any other mode keeps the previous text. Every call stores the info mode as a
// preference.
TEST(InfoBar, TextsPerModeAndEncoding)
{
    RunFixture f;
    QStringList wideEntries;
    for (int i = 0; i < 512; ++i)
        wideEntries << QString(QChar(i));
    TestTable utf16(Platform::EncodingCode::UTF16, 2, wideEntries);

    struct Case {
        const char* trace;
        EncodingWrapper* table;
        int infoMode, keyboardMode, cellX, cellY, top;
        const char* name;
        const char* info;
    };
    // The one-byte table ignores the scroll row: top 3 still gives "A". For UTF-16, cell 1,0 at
    // top 20 is index 20 * 16 + 1 = 321 = 0x141; at top 30, cell 0,15 is index 45 * 16 = 720, past
    // the 512 entries, which gives "0x" and "<undefined>".
    const Case cases[] = {
        {"keyboard", f.table.get(), 0, 0, 1, 4, 0, "LATIN CAPITAL LETTER A", "Shift-A"},
        {"keyboard, other layout", f.table.get(), 0, 9, 1, 4, 0, "LATIN CAPITAL LETTER A", "Alt+65"},
        {"keyboard, no entry", f.table.get(), 0, 0, 2, 4, 0, "<undefined>", ""},
        {"empty name", f.table.get(), 1, 0, 2, 4, 0, "<undefined>", "0x42 (66)"},
        {"current, one byte", f.table.get(), 1, 0, 1, 4, 0, "LATIN CAPITAL LETTER A", "0x41 (65)"},
        {"current, one byte, stale scroll", f.table.get(), 1, 0, 1, 4, 3, "LATIN CAPITAL LETTER A", "0x41 (65)"},
        {"current, UTF-16", &utf16, 1, 0, 9, 14, 0, "LATIN SMALL LETTER E WITH ACUTE", "0x00E9"},
        {"UTF-8 bytes", &utf16, 2, 0, 9, 14, 0, "LATIN SMALL LETTER E WITH ACUTE", "0xC3 A9"},
        {"UTF-16 code", f.table.get(), 3, 0, 9, 14, 0, "LATIN SMALL LETTER E WITH ACUTE", "0x00E9"},
        {"UTF-16 scrolled", &utf16, 3, 0, 1, 0, 20, "<undefined>", "0x0141"},
        {"past the table", &utf16, 2, 0, 0, 15, 30, "<undefined>", "0x"},
        {"other mode keeps the text", f.table.get(), 7, 0, 1, 4, 0, "LATIN CAPITAL LETTER A", "old info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        // Reset before each case so a mode that writes nothing shows as the old text.
        f.host.info = QStringLiteral("old info");
        f.st.EncW = c.table;
        f.st.InfoMode = c.infoMode;
        f.st.KeyboardMode = c.keyboardMode;
        f.st.CellX = c.cellX;
        f.st.CellY = c.cellY;
        f.st.ScrollYValue[0] = c.top;
        Views::UpdateInfoBar(f.st, f.host);
        EXPECT_EQ(f.host.name, QString::fromUtf8(c.name));
        EXPECT_EQ(f.host.info, QString::fromUtf8(c.info));
        EXPECT_EQ(BPrefs::Value(PrefInfoMode).toInt32(), c.infoMode);
    }

    // The snapshot clears both texts but still stores the mode.
    f.st.DrawMode = Views::DrawModeSnapshot;
    f.st.InfoMode = 2;
    Views::UpdateInfoBar(f.st, f.host);
    EXPECT_EQ(f.host.name, QString());
    EXPECT_EQ(f.host.info, QString());
    EXPECT_EQ(BPrefs::Value(PrefInfoMode).toInt32(), 2);
}

TEST(InfoBar, PaintsTwoLinesShortOfTheRightEnd)
{
    QImage bar(100, 16, QImage::Format_RGB32);
    bar.fill(Qt::white);
    QPainter g(&bar);
    const QColor fill(0xEC, 0xEC, 0xEC);
    // At width 100 the dark top line and the light second line stop before x 85, leaving the last
    // 15 pixels untouched; row 2 is not painted.
    Views::InfoCV_Paint(g, 100, fill, QColor(0xFA, 0xFA, 0xFA));
    g.end();
    EXPECT_EQ(bar.pixel(0, 0), ImageExtends::FillShade(144, fill).rgb());
    EXPECT_EQ(bar.pixel(84, 1), qRgb(0xFA, 0xFA, 0xFA));
    EXPECT_EQ(bar.pixel(85, 0), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(bar.pixel(10, 2), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(Telescope, RowTexts)
{
    RunFixture f;
    QStringList entries;
    for (int i = 0; i < 256; ++i)
        entries << (i < 128 ? QString(QChar(i)) : QStringLiteral("\uFFFD"));
    // Codes 128 and up hold U+FFFD in this table, so a cell there shows its own code instead of a
    // character's.
    TestTable ascii(Platform::EncodingCode::ASCII, 1, entries, QStringLiteral("ASCII (7-Bit)"));
    QStringList wideEntries;
    for (int i = 0; i < 512; ++i)
        wideEntries << QString(QChar(i));
    TestTable utf16(Platform::EncodingCode::UTF16, 2, wideEntries, QStringLiteral("Unicode"));
    EncodingWrapper shiftJis(Platform::EncodingCode::ShiftJIS);
    EncodingWrapper macJapanese(Platform::EncodingCode::MacJapanese);
    EncodingWrapper macKorean(Platform::EncodingCode::MacKorean);

    struct Case {
        EncodingWrapper* table;
        int cellX, cellY, top;
        const char *label, *current, *utf8, *utf16, *name;
    };
    // Current codes print hex bytes, then decimal: for UTF-16 at top 16, cell 1,4 is row 20, index
    // 321 = 0x0141; for Shift JIS at top 0x82A - 10, cell 0,10 lands on row 0x82A, code 0x82A0 =
    // 33440.
    const Case cases[] = {
        {f.table.get(), 1, 4, 0, "Western (ISO Latin 1):", "0x41 (65)", "0x41", "0x0041", "LATIN CAPITAL LETTER A"},
        {&utf16, 1, 4, 0, "Unicode:", "0x00 41 (65)", "0x41", "0x0041", "LATIN CAPITAL LETTER A"},
        {&utf16, 1, 4, 16, "Unicode:", "0x01 41 (321)", "0xC5 81", "0x0141", "<undefined>"},
        // A code without a character in the encoding shows its own code.
        {&ascii, 8, 12, 0, "ASCII (7-Bit):", "0xC8 (200)", "0xEF BF BD", "0xFFFD", "<undefined>"},
        {&utf16, 0, 15, 30, "Unicode:", "0x (0)", "0x", "0x0000", "<undefined>"},
        // Two-byte tables are indexed by code: the code is the cell's, one byte
        // below 256, and stays the cell's where another code has the same text.
        {&shiftJis, 0, 10, 0x82A - 10, "Japanese (Shift JIS):", "0x82 A0 (33440)", "0xE3 81 82", "0x3042", "<undefined>"},
        {&shiftJis, 1, 4, 0, "Japanese (Shift JIS):", "0x41 (65)", "0x41", "0x0041", "LATIN CAPITAL LETTER A"},
        {&macJapanese, 15, 15, 0, "Japanese (Mac OS):", "0xFF (255)", "0xE2 80 A6", "0x2026", "<undefined>"},
        {&macKorean, 6, 14, 0xA2E - 14, "Korean (Mac OS):", "0xA2 E6 (41702)", "0x31 E2 83 9E", "0x0031", "<undefined>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        f.st.EncW = c.table;
        f.st.CellX = c.cellX;
        f.st.CellY = c.cellY;
        f.st.ScrollYValue[0] = c.top;
        const Views::TelescopeTexts t = Views::telescopeTexts(f.st);
        EXPECT_EQ(t.encodingLabel, QString::fromLatin1(c.label));
        EXPECT_EQ(t.currentValue, QString::fromLatin1(c.current));
        EXPECT_EQ(t.utf8Value, QString::fromLatin1(c.utf8));
        EXPECT_EQ(t.utf16Value, QString::fromLatin1(c.utf16));
        EXPECT_EQ(t.name, QString::fromLatin1(c.name));
    }
}

// A long name wraps at mid - 12 and its block starts higher, above the
// three code rows.
TEST(Telescope, LongNameWrapsUpwards)
{
    RunFixture f;
    // Draws the telescope for one cell on a 240 by 480 picture and returns the first row from 320
    // down with ink darker than 250 in x 124 to 239, or 480 when there is none.
    const auto topOfNameBlock = [&](int cellX, int cellY) {
        f.st.CellX = cellX;
        f.st.CellY = cellY;
        QImage picture(240, 480, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter g(&picture);
        Views::DrawMode_Telescope(f.st, g);
        g.end();
        for (int y = 320; y < 480; ++y)
            if (inkIn(picture, QRect(124, y, 116, 1), 250) > 0)
                return y;
        return 480;
    };
    const int shortName = topOfNameBlock(0, 2);  // "SPACE"
    const int longName = topOfNameBlock(9, 14); // "LATIN SMALL LETTER E WITH ACUTE"
    // The short name's block must start at least 42 rows above the bottom edge.
    EXPECT_LT(shortName, 480 - 12 - 30);
    EXPECT_LE(longName, shortName - 10); // at least one more line
}

// A face drawn as itself: a character its map lacks is its missing-glyph box,
// even where the shaper could build it from a letter and accents the face has
// (DejaVu Sans Mono has A with ring and the acute, not the two together).
TEST(ViewsEndToEnd, ACharacterTheFaceLacksIsItsMissingGlyphBox)
{
    ViewEnvironment env;
    const auto fonts = catalogue({QStringLiteral("DejaVu Sans Mono")});
    const TestTable table(Platform::EncodingCode::UTF16, 2,
                          {QStringLiteral("\u01FA"), QStringLiteral("\u0915"), QStringLiteral("\u00C5")});
    Views::ViewState st;
    st.mInitialized = true;
    st.Fonts = fonts.get();
    st.EncW = &table;
    st.RefreshCMap = true;

    RecordingHost host;
    // Draws the map with 20 by 20 cells in one row, one cell per table entry.
    Views::DrawCharacterMap(st, host, 20, 20);
    const auto cell = [&](int column) { return st.ChrMap.copy(column * 20, 0, 20, 20); };
    EXPECT_GT(alphaIn(cell(0), cell(0).rect()), 0);
    EXPECT_EQ(cell(0), cell(1)); // A with ring and acute, as the box of a Devanagari letter
    EXPECT_NE(cell(0), cell(2));

    const auto telescope = [&](int column) {
        st.CellX = column;
        QImage picture(240, 360, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter g(&picture);
        Views::DrawMode_Telescope(st, g);
        // The bottom 96 rows, the label band with the per-character texts, are cut off so only the
        // large glyph is compared.
        return picture.copy(0, 0, 240, 360 - 96);
    };
    EXPECT_GT(inkIn(telescope(0), QRect(0, 0, 240, 264)), 0);
    EXPECT_EQ(telescope(0), telescope(1));
    EXPECT_NE(telescope(0), telescope(2));
}

// Real installed faces drawn off screen: glyph ink lands where each view puts it.
TEST(ViewsEndToEnd, RendersAnInstalledFontInEveryView)
{
    RunFixture f;
    f.host.size = {480, 480};
    f.st.CellX = 7;
    f.st.CellY = 5; // "W" (87)

    f.st.DrawMode = Views::DrawModeMap;
    Views::GPort_Run(f.st, f.host);
    ASSERT_FALSE(f.st.StopThread);
    const QImage map = f.host.shown;
    // Map geometry for 30 by 30 cells: columnLeft gives each column's left edge and baseline each
    // row's baseline.
    const Views::MapGeometry m = Views::mapGeometry(30, 30);
    const auto cell = [&](int c, int r) { return QRect(m.columnLeft[c] + 1, r * 30 + 1, 28, 28); };
    EXPECT_GT(inkIn(map, cell(7, 5)), 30);  // W
    EXPECT_GT(inkIn(map, cell(1, 4)), 30);  // A
    EXPECT_EQ(inkIn(map, cell(0, 0)), 0);   // a control
    EXPECT_EQ(inkIn(map, cell(0, 2)), 0);   // space
    // Glyphs sit on the cell's baseline: ink of "A" ends at row 4's baseline.
    EXPECT_GT(inkIn(map, QRect(m.columnLeft[1], m.baseline[4] - 3, 30, 3)), 0);
    // No ink from just below row 4's baseline to that row's bottom at 120 + 30 = 150, keeping one
    // border pixel clear on each side.
    EXPECT_EQ(inkIn(map, QRect(m.columnLeft[1] + 1, m.baseline[4] + 1, 28, 120 + 30 - m.baseline[4] - 2)), 0);

    f.st.DrawMode = Views::DrawModeTelescope;
    Views::GPort_Run(f.st, f.host);
    const QImage telescope = f.host.shown;
    // The large character fills the middle of the area above the label band.
    EXPECT_GT(inkIn(telescope, QRect(140, 60, 200, 250)), 2000);
    EXPECT_EQ(inkIn(telescope, QRect(0, 0, 480, 40)), 0);
    // Grey labels on both sides of the centre line, in the band.
    EXPECT_GT(inkIn(telescope, QRect(0, 384, 236, 96), 200), 0);
    EXPECT_GT(inkIn(telescope, QRect(244, 384, 236, 96), 200), 0);

    f.st.DrawMode = Views::DrawModeSnapshot;
    Views::GPort_Run(f.st, f.host);
    const QImage page = f.st.buffer;
    EXPECT_EQ(f.host.title, QStringLiteral("DejaVu Sans Family"));
    // First block: face name at y 28 + 12, then the phrase in black below it.
    EXPECT_GT(inkIn(page, QRect(8, 28, 200, 14), 200), 0);
    // The phrase in black below the face name carries real ink.
    EXPECT_GT(inkIn(page, QRect(8, 45, 464, 60)), 100);
    // Nothing is drawn in the left margin below the top 20 rows.
    EXPECT_EQ(inkIn(page, QRect(0, 20, 6, page.height() - 20)), 0);

    // Each block is drawn in its own face: the bold block carries more ink.
    std::vector<int> rules;
    // A rule row is grey 0xCC at x 240 but not at x 7, which tells the rule between blocks from
    // other grey pixels.
    for (int y = 20; y < page.height(); ++y)
        if (page.pixel(240, y) == qRgb(0xCC, 0xCC, 0xCC) && page.pixel(7, y) != qRgb(0xCC, 0xCC, 0xCC))
            rules.push_back(y);
    ASSERT_GE(rules.size(), 1u);
    const int regular = inkIn(page, QRect(8, 45, 464, rules[0] - 45));
    // The second block starts 25 rows below the first rule and is measured over the same height as
    // the first block.
    const int bold = inkIn(page, QRect(8, rules[0] + 25, 464, rules[0] - 45));
    EXPECT_GT(bold, regular * 5 / 4);
}
