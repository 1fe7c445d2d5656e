/*
 * Tests the character-map view: the layout function mapGeometry, the codes it skips, what
 * DrawMode_Map paints on the picture and into the cached glyph grid ChrMap, and how that cache
 * reacts to selection changes, resizes, restarts and invalidations. Every drawing test builds a
 * MapFixture, which wires a view state to a font catalogue and a Latin-1 test table with
 * RefreshCMap set so that the first render builds the grid. The last two tests drive the rebuild
 * through YieldScript, which runs a callback at each numbered yield of the rendering.
 */
#include "browser/mapview.h"

#include <climits>

#include <QPainter>

#include <gtest/gtest.h>

#include "browser/views.h"
#include "prefs/prefkeys.h"
#include "viewtestsupport.h"

using namespace ViewTest;

namespace {

const QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);
const QRgb kSelection = qRgb(0xAA, 0xCC, 0xEE);
const QRgb kGrid = qRgb(0xCC, 0xCC, 0xCC);

struct MapFixture
{
    ViewEnvironment env;
    std::unique_ptr<FontData> fonts = catalogue({QStringLiteral("DejaVu Sans")});
    std::unique_ptr<TestTable> table = TestTable::latin1();
    Views::ViewState st;
    RecordingHost host;

    // RefreshCMap starts true so that the first render builds ChrMap instead of finding an empty
    // cache.
    explicit MapFixture(QSize size = {320, 320}) : host(size)
    {
        st.mInitialized = true;
        st.Fonts = fonts.get();
        st.EncW = table.get();
        st.RefreshCMap = true;
    }

    // Paints straight onto an image of the host's size, so pixel checks read exactly what
    // DrawMode_Map drew.
    QImage render()
    {
        QImage picture(host.size, QImage::Format_RGB32);
        QPainter g(&picture);
        Views::DrawMode_Map(st, host, g);
        return picture;
    }
};

} // namespace

TEST(MapView, GeometryFollowsThePictureSize)
{
    struct Case {
        int w, h;
        std::array<int, 16> left, width, baseline;
        float textSize;
    };
    // At 330x300 a cell is 20.625 by 18.75: the column lefts are whole parts of i x 20.625 (61.875
    // gives 61), the text size is 0.75 x 18.75 = 14.0625, and each baseline is the whole part of
    // row x 18.75 + 14.0625 (row 1 gives 32.81, so 32).
    const Case cases[] = {
        {320, 320,
         {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300},
         {20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20},
         {15, 35, 55, 75, 95, 115, 135, 155, 175, 195, 215, 235, 255, 275, 295, 315},
         15.0f},
        {330, 300,
         {0, 20, 41, 61, 82, 103, 123, 144, 165, 185, 206, 226, 247, 268, 288, 309},
         {21, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20},
         {14, 32, 51, 70, 89, 107, 126, 145, 164, 182, 201, 220, 239, 257, 276, 295},
         14.0625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.w).arg(c.h).toStdString());
        const Views::MapGeometry m = Views::mapGeometry(c.w / 16.0, c.h / 16.0);
        EXPECT_EQ(m.columnLeft, c.left);
        EXPECT_EQ(m.columnWidth, c.width);
        EXPECT_EQ(m.baseline, c.baseline);
        EXPECT_FLOAT_EQ(m.textSize, c.textSize);
    }
}

TEST(MapView, GlyphsStandOnTheGeometry)
{
    // The glyph grid is laid out by mapGeometry: each flat-bottomed capital
    // ends on its row's baseline and is centred in its column.
    for (const QSize size : {QSize(320, 320), QSize(330, 300), QSize(250, 410)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        MapFixture f(size);
        f.render();
        ASSERT_FALSE(f.st.ChrMap.isNull());
        const Views::MapGeometry m = Views::mapGeometry(size.width() / 16.0, size.height() / 16.0);
        for (const char letter : {'E', 'H', 'I', 'L', 'T'}) {
            SCOPED_TRACE(letter);
            // A code's cell is its value split by 16: 'E' (69) sits in column 5 of row 4.
            const int column = letter % 16;
            const int row = letter / 16;
            // One pixel taller than the cell, so ink on the pixel row at the cell's bottom edge is
            // not missed.
            const QRect cell(m.columnLeft[column], int(row * m.cellHeight), m.columnWidth[column], int(m.cellHeight) + 1);
            int left = INT_MAX, right = -1, bottom = -1;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (qAlpha(f.st.ChrMap.pixel(x, y)) > 128) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        bottom = std::max(bottom, y);
                    }
            ASSERT_GE(right, left);
            // The lowest ink row is the one just above the baseline, so a flat-bottomed capital
            // ends at the baseline.
            EXPECT_EQ(bottom, m.baseline[row] - 1);
            // (left + right + 1) / 2 is the ink's midpoint; 1.5 pixels allows for hinting and
            // uneven column widths.
            EXPECT_NEAR((left + right + 1) / 2.0, m.columnLeft[column] + m.columnWidth[column] / 2.0, 1.5);
        }
    }
}

TEST(MapView, SkipsControlsSpaceAndReplacementCharacter)
{
    // Skipped: C0 and C1 controls, space, delete and U+FFFD; the no-break space (160) and the euro
    // sign are drawn.
    for (int code : {0, 9, 32, 127, 140, 159, 0xFFFD})
        EXPECT_TRUE(Views::isSkippedCode(code)) << code;
    for (int code : {33, 65, 126, 160, 255, 0x20AC})
        EXPECT_FALSE(Views::isSkippedCode(code)) << code;
}

TEST(MapView, DrawsSelectionGridAndGlyphsInTheirCells)
{
    MapFixture f({330, 300});
    f.st.CellX = 3;
    f.st.CellY = 2;
    const QImage picture = f.render();
    ASSERT_FALSE(f.st.StopThread);
    ASSERT_FALSE(f.st.ChrMap.isNull());
    // A run that ends without a stop clears the invalidation it served.
    EXPECT_FALSE(f.st.RefreshCMap);

    // Selected cell: left round(61.875) = 62, top round(37.5) = 38, 21 x 19
    // (the grid lines at x 61 and 82, y 37 and 56 lie over its edges).
    EXPECT_EQ(picture.pixel(63, 38), kSelection);
    EXPECT_EQ(picture.pixel(81, 55), kSelection);
    EXPECT_EQ(picture.pixel(63, 36), kWhite);
    EXPECT_EQ(picture.pixel(83, 45), kWhite);
    // Grid lines at the whole parts of i x cell size, none at the outer edges.
    EXPECT_EQ(picture.pixel(20, 2), kGrid);
    EXPECT_EQ(picture.pixel(309, 2), kGrid);
    EXPECT_EQ(picture.pixel(2, 18), kGrid);
    EXPECT_EQ(picture.pixel(2, 281), kGrid);
    EXPECT_EQ(picture.pixel(0, 2), kWhite);
    EXPECT_EQ(picture.pixel(2, 0), kWhite);

    // Row 4 holds codes 64 to 79: "A" (65) in column 1 has ink; space (32,
    // row 2 column 0), a control (row 8 column 1 = 129) and the no-break space
    // (160, drawn but blank) have none.
    const Views::MapGeometry m = Views::mapGeometry(330 / 16.0, 300 / 16.0);
    // Each cell shrunk by one pixel on every side, so grid lines and the selection edge are not
    // counted as ink.
    const auto cell = [&](int c, int r) {
        return QRect(m.columnLeft[c] + 1, int(r * m.cellHeight) + 1, m.columnWidth[c] - 2, int(m.cellHeight) - 2);
    };
    EXPECT_GT(inkIn(picture, cell(1, 4)), 10);
    EXPECT_EQ(inkIn(picture, cell(0, 2)), 0);
    EXPECT_EQ(inkIn(picture, cell(1, 8)), 0);
    // Column 0 of row 10 is code 160, drawn but blank.
    EXPECT_EQ(inkIn(picture, cell(0, 10)), 0);
    EXPECT_GT(inkIn(picture, cell(2, 15)), 10); // 242
}

TEST(MapView, GridLinesFollowTheSetting)
{
    MapFixture f;
    // The setting is read at each render; the test ends with it true, as the other tests expect a
    // grid line at (20, 2).
    BPrefs::SetValue(PrefGridLines, false);
    EXPECT_EQ(f.render().pixel(20, 2), kWhite);
    BPrefs::SetValue(PrefGridLines, true);
    EXPECT_EQ(f.render().pixel(20, 2), kGrid);
}

TEST(MapView, SelectionChangeReusesTheGlyphGrid)
{
    MapFixture f;
    f.render();
    // The cache key changes only when a new image is made, so an equal key means the grid was not
    // rebuilt.
    const qint64 built = f.st.ChrMap.cacheKey();
    f.st.CellX = 5;
    f.render();
    EXPECT_EQ(f.st.ChrMap.cacheKey(), built);

    f.host.size = {336, 320}; // a new canvas size rebuilds
    f.render();
    EXPECT_NE(f.st.ChrMap.cacheKey(), built);
    EXPECT_EQ(f.st.ChrMap.width(), 336);
}

TEST(MapView, CellsPastTheTableStayEmpty)
{
    MapFixture f;
    // Only the first two codes have entries; at 320x320 their cells are columns 0 and 1 of row 0,
    // 40 by 20 pixels.
    TestTable shortTable(Platform::EncodingCode::UTF16, 2, {QStringLiteral("A"), QStringLiteral("B")});
    f.st.EncW = &shortTable;
    f.render();
    EXPECT_GT(alphaIn(f.st.ChrMap, QRect(0, 0, 40, 20)), 0);
    EXPECT_EQ(alphaIn(f.st.ChrMap, QRect(40, 0, 280, 320)), 0);
    EXPECT_EQ(alphaIn(f.st.ChrMap, QRect(0, 20, 320, 300)), 0);
}

// The rebuild yields 15 times while preparing columns, then 17 times per row
// (16 cells and the row). A restart during the last row's yields must not be
// lost: the new grid is dropped and the cache stays invalid.
TEST(MapView, RestartDuringTheRebuildKeepsTheCacheInvalid)
{
    struct Case {
        const char* name;
        int stopAtYield;
        bool newInvalidation;
    };
    // Yield 20 is the fifth of row 0 after 15 column yields; 15 + 17 x 16 is the last yield of the
    // whole rebuild. The selection-only case has no new invalidation, yet RefreshCMap must stay
    // true because the stopped rebuild never cleared the old one.
    const Case cases[] = {
        {"first row", 20, true},
        {"middle row, selection only", 15 + 17 * 7 + 3, false},
        {"last cell of the last row", 15 + 17 * 16 - 1, true},
        {"after the last row", 15 + 17 * 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFixture f;
        f.render();
        const qint64 old = f.st.ChrMap.cacheKey();
        f.st.RefreshCMap = true;
        {
            YieldScript script([&](int n) {
                if (n == c.stopAtYield) {
                    // What RefreshContent does on the event loop meanwhile.
                    f.st.StopThread = true;
                    if (c.newInvalidation)
                        f.st.RefreshCMap = true;
                }
            });
            f.render();
            // The stop is polled once per row, so at most one row's 17 yields may pass after it.
            EXPECT_LT(script.count, c.stopAtYield + 17); // stopped at the next row
        }
        EXPECT_TRUE(f.st.StopThread);
        EXPECT_TRUE(f.st.RefreshCMap);
        // A stopped rebuild keeps the old grid rather than publishing a half-built one.
        EXPECT_EQ(f.st.ChrMap.cacheKey(), old);
    }
}

TEST(MapView, InvalidationDuringACompletedRebuildIsKept)
{
    MapFixture f;
    YieldScript script([&](int n) {
        // A request that comes in mid-run: the finished grid is kept, but RefreshCMap stays set so
        // that the next render rebuilds it.
        if (n == 100)
            f.st.RefreshCMap = true; // a newer request that did not stop the run
    });
    f.render();
    EXPECT_FALSE(f.st.StopThread);
    EXPECT_FALSE(f.st.ChrMap.isNull());
    EXPECT_TRUE(f.st.RefreshCMap);
}
