#include "browser/snapshotview.h"

#include <gtest/gtest.h>

#include "browser/views.h"
#include "viewtestsupport.h"

using namespace ViewTest;

namespace {

const QRgb kHeaderFill = qRgb(0xAA, 0xCC, 0xEE);
const QRgb kHeaderInk = qRgb(0x33, 0x3B, 0x43);
const QRgb kRule = qRgb(0xCC, 0xCC, 0xCC);

struct SnapshotFixture
{
    ViewEnvironment env;
    std::unique_ptr<FontData> fonts;
    Views::ViewState st;
    RecordingHost host;

    explicit SnapshotFixture(const QStringList& faces, QSize size = {320, 320})
        : fonts(catalogue(faces)), host(size)
    {
        st.mInitialized = true;
        st.Fonts = fonts.get();
        st.DrawMode = Views::DrawModeSnapshot;
    }
};

const QStringList kDejaVuSans = {
    QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Bold"),
    QStringLiteral("DejaVu Sans Oblique"), QStringLiteral("DejaVu Sans Bold Oblique"),
};

} // namespace

TEST(SnapshotView, SizesFollowTheCanvasWidth)
{
    struct Case { int width, size, gap; };
    for (const Case c : {Case{320, 20, 12}, Case{640, 40, 16}, Case{100, 6, 12}}) {
        SCOPED_TRACE(c.width);
        const Views::SnapshotMetrics m = Views::snapshotMetrics(c.width);
        EXPECT_EQ(m.textSize, c.size);
        EXPECT_EQ(m.gap, c.gap);
        EXPECT_EQ(m.wrapWidth, c.width - 16);
    }
}

TEST(SnapshotView, HeaderIsOneLine)
{
    EXPECT_EQ(Views::headerText(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a b c d"));
}

TEST(SnapshotView, HeaderShortening)
{
    // Ten pixels per character.
    const auto width = [](const QString& t) { return 10.0 * t.size(); };
    struct Case {
        const char* header;
        double avail;
        const char* shown;
    };
    const Case cases[] = {
        {"abcdefghij", 100, "abcdefghij"},   // exactly as wide: drawn whole
        {"abcdefghij", 101, "abcdefghij"},
        {"abcdefghij", 99, "abcdef..."},     // 90 < 99
        {"abcdefghij", 90, "abcde..."},      // strictly narrower: 80 < 90
        {"abcdefghij", 41, "a..."},
        {"abcdefghij", 40.5, "a..."},
        {"abcdefghij", 40, "abcdefghij"},    // nothing fits: the whole text
        {"a", 5, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " in " + std::to_string(c.avail));
        EXPECT_EQ(Views::shortenHeader(QString::fromLatin1(c.header), c.avail, width), QString::fromLatin1(c.shown));
    }
}

TEST(SnapshotView, PageHoldsOneBlockPerFaceUnderTheHeader)
{
    SnapshotFixture f(kDejaVuSans);
    Views::DrawMode_Phrase(f.st, f.host, QString());
    ASSERT_FALSE(f.st.StopThread);
    const QImage& page = f.st.buffer;
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), 320);

    EXPECT_EQ(page.pixel(100, 0), kHeaderFill);
    EXPECT_EQ(page.pixel(100, 19), kHeaderInk);
    EXPECT_EQ(page.pixel(320 - 7, 15), kHeaderInk); // tip of the menu mark
    EXPECT_EQ(page.pixel(320 - 11, 11), kHeaderInk);
    EXPECT_EQ(page.pixel(320 - 12, 11), kHeaderFill);

    // Four rules, the last on the row just below the picture when it overflows.
    int rules = 0;
    for (int y = 20; y < page.height(); ++y)
        if (page.pixel(160, y) == kRule && page.pixel(8, y) == kRule && page.pixel(7, y) != kRule)
            ++rules;
    if (page.height() > 320) {
        EXPECT_EQ(rules, 3);
        EXPECT_EQ(f.st.ScrollYMax[2], page.height() - 320);
    } else {
        EXPECT_EQ(rules, 4);
        EXPECT_EQ(f.st.ScrollYMax[2], 0);
    }
    EXPECT_EQ(f.host.barMaximum, f.st.ScrollYMax[2]);
}

TEST(SnapshotView, PageHeightIsTheMeasuredTotal)
{
    // A narrow canvas wraps the 62 characters onto several lines per face.
    SnapshotFixture f(kDejaVuSans, {200, 100});
    Views::DrawMode_Phrase(f.st, f.host, QString());
    const int h = f.st.buffer.height();
    ASSERT_GT(h, 100);
    // Each block advances by the same amount in both passes: the rules are
    // evenly spaced and the last falls just below the page.
    std::vector<int> rules;
    for (int y = 20; y < h; ++y)
        if (f.st.buffer.pixel(100, y) == kRule && f.st.buffer.pixel(7, y) != kRule)
            rules.push_back(y);
    ASSERT_EQ(rules.size(), 3u);
    const int step = rules[1] - rules[0];
    EXPECT_EQ(rules[2] - rules[1], step);
    EXPECT_EQ(rules[2] + step, h);
    EXPECT_EQ(h, 20 + 4 * step);
}

TEST(SnapshotView, ScrollPositionKeptOnlyWhileTheRangeHolds)
{
    SnapshotFixture f(kDejaVuSans, {200, 100});
    Views::DrawMode_Phrase(f.st, f.host, QString());
    const int maximum = f.st.ScrollYMax[2];
    ASSERT_GT(maximum, 40);

    f.st.ScrollYValue[2] = 40; // the user scrolled
    Views::DrawMode_Phrase(f.st, f.host, QString());
    EXPECT_EQ(f.st.ScrollYValue[2], 40);
    EXPECT_EQ(f.host.barValue, 40);

    Views::DrawMode_Phrase(f.st, f.host, QStringLiteral("Short")); // another range
    EXPECT_EQ(f.st.ScrollYValue[2], 0);
    EXPECT_EQ(f.host.barValue, 0);
    EXPECT_NE(f.st.ScrollYMax[2], maximum);
}

TEST(SnapshotView, StopBeforeDrawingKeepsThePreviousPage)
{
    // A phrase of many lines: the new page is blanked in several bands.
    SnapshotFixture f(kDejaVuSans, {200, 100});
    const QString tall = QStringLiteral("Aa\n").repeated(40);
    Views::DrawMode_Phrase(f.st, f.host, tall);
    const int faces = int(kDejaVuSans.size());
    const int bands = (f.st.buffer.height() + 255) / 256;
    ASSERT_GE(bands, 3);
    const qint64 previous = f.st.buffer.cacheKey();
    f.st.ScrollYMax[2] = 7;
    // While the faces are measured (one yield each), and at the yield after
    // the first and after the last band of the new page.
    for (const int stopAt : {2, faces + 1, faces + bands}) {
        SCOPED_TRACE(stopAt);
        f.st.StopThread = false;
        f.host.shows = 0;
        YieldScript script([&](int n) {
            if (n == stopAt)
                f.st.StopThread = true;
        });
        Views::DrawMode_Phrase(f.st, f.host, tall);
        EXPECT_TRUE(f.st.StopThread);
        EXPECT_EQ(f.st.buffer.cacheKey(), previous);
        EXPECT_EQ(f.st.ScrollYMax[2], 7);
        EXPECT_EQ(f.host.shows, 0);
        EXPECT_EQ(script.count, stopAt);
    }
}

// A stop while the blocks are drawn, also during the last face's yield: the
// part drawn is shown at the top and the view's scroll state stays as it was.
TEST(SnapshotView, StopWhileDrawingLeavesTheScrollRange)
{
    SnapshotFixture f(kDejaVuSans, {200, 100});
    int total = 0;
    {
        YieldScript counter([](int) {});
        Views::DrawMode_Phrase(f.st, f.host, QString());
        total = counter.count;
    }
    for (const int stopAt : {total - 2, total}) {
        SCOPED_TRACE(total - stopAt);
        f.st.StopThread = false;
        f.st.ScrollYMax[2] = 3;
        f.st.ScrollYValue[2] = 2;
        f.host.barLoads = 0;
        f.host.shows = 0;
        YieldScript script([&](int n) {
            if (n == stopAt)
                f.st.StopThread = true;
        });
        Views::DrawMode_Phrase(f.st, f.host, QString());
        EXPECT_TRUE(f.st.StopThread);
        EXPECT_EQ(f.host.barLoads, 0);
        EXPECT_EQ(f.st.ScrollYMax[2], 3);
        EXPECT_EQ(f.st.ScrollYValue[2], 2);
        EXPECT_EQ(f.host.shows, 1);
        EXPECT_EQ(f.host.shownY, 0);
        EXPECT_EQ(f.host.shown.cacheKey(), f.st.buffer.cacheKey());
    }
}

TEST(SnapshotView, EmptyFamilyDrawsTheHeaderOnly)
{
    SnapshotFixture f({});
    Views::DrawMode_Phrase(f.st, f.host, QString());
    EXPECT_EQ(f.st.buffer.size(), QSize(320, 320));
    EXPECT_EQ(f.st.ScrollYMax[2], 0);
}

TEST(SnapshotView, PageAreaIsBoundedInDevicePixels)
{
    // A very long phrase in a narrow canvas would need a page taller than the
    // bound; on a screen scaled 2x the page holds a quarter as many logical
    // pixels, so that it never takes more memory than at 1x.
    struct Case {
        qreal scale;
        int logicalHeight;
    };
    const Case cases[] = {{1.0, Views::kMaxPageHeight}, {2.0, Views::kMaxPageHeight / 4}, {1.5, 7281}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        SnapshotFixture f(kDejaVuSans, {120, 100});
        f.host.scale = c.scale;
        Views::DrawMode_Phrase(f.st, f.host, QString(20000, QLatin1Char('W')));
        ASSERT_FALSE(f.st.StopThread);
        EXPECT_EQ(f.st.buffer.devicePixelRatio(), c.scale);
        EXPECT_EQ(f.st.ScrollYMax[2], c.logicalHeight - 100);
        EXPECT_LE(qint64(f.st.buffer.width()) * f.st.buffer.height(), qint64(120) * Views::kMaxPageHeight);
    }
}

TEST(SnapshotView, ZeroSizedCanvasCountsAsAStop)
{
    SnapshotFixture f(kDejaVuSans, {0, 0});
    Views::DrawMode_Phrase(f.st, f.host, QString());
    EXPECT_TRUE(f.st.StopThread);
    EXPECT_TRUE(f.st.buffer.isNull());
}
