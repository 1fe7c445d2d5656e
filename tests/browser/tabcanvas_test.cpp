/*
 * Tests the tab strip widget: how ZonesFor splits the strip among tabs, the shape of one tab's
 * picture, which tabs a mouse release selects, how Value filters indexes and raises ValueChanged,
 * and the colours painted for active and inactive tabs. Strip builds a canvas with fixed size,
 * palette and three captions, and its releaseAt drives a press-release pair through QTest while a
 * QSignalSpy records every index raised. The colour probes compare grabbed pixels against values
 * built from dimmed and ImageExtends::FillShade, with a tolerance of one step per channel.
 */
#include "browser/tabcanvas.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "browser/imageextends.h"

namespace {

// Fixed colours put into the palette, so every probed pixel can be predicted from them instead of
// from the platform's style.
const QColor Fill(239, 239, 239);
const QColor Bevel(255, 255, 255);

// A strip laid out as the main window lays it out, with fixed colours.
struct Strip
{
    TabCanvas tabs;

    explicit Strip(int width = 335)
    {
        // Window and Light are changed on a copy and then applied, since the widget's palette is
        // handed back by value.
        QPalette palette = tabs.palette();
        palette.setColor(QPalette::Window, Fill);
        palette.setColor(QPalette::Light, Bevel);
        tabs.setPalette(palette);
        // Height 24: the colour probes read the band lines at rows 19 to 23 of this height.
        tabs.resize(width, 24);
        for (const char* caption : {"Character Map", "Telescope", "Snapshot"})
            tabs.AppendTab(QString::fromLatin1(caption));
    }

    // Presses and releases at one point and returns, in order, the index carried by each
    // ValueChanged; an empty list means no tab was picked.
    QList<int> releaseAt(int x, int y)
    {
        QSignalSpy spy(&tabs, &TabCanvas::ValueChanged);
        QTest::mousePress(&tabs, Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseRelease(&tabs, Qt::LeftButton, {}, QPoint(x, y));
        QList<int> raised;
        for (const QList<QVariant>& args : spy)
            raised << args.at(0).toInt();
        return raised;
    }
};

// Expected colour of an inactive tab: each channel is scaled by 0xDD / 255 and truncated, so 239
// becomes 239 * 221 / 255 = 207.
QColor dimmed(const QColor& c)
{
    // Black at the shade's opacity over c.
    const auto dim = [](int v) { return v * (255 - (255 - 0xDD)) / 255; };
    return QColor(dim(c.red()), dim(c.green()), dim(c.blue()));
}

// One step per channel is allowed, because blending in the painter and the integer arithmetic in
// dimmed can round differently.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
        && std::abs(a.blue() - b.blue()) <= 1;
}

} // namespace

// Each zone starts where the previous one ends, from offset 4. At 335 every zone is 12 narrower
// than its caption width (103 - 12 = 91, then 95 = 4 + 91). At 228 the cases expect 22 narrower
// (81, 59, 56), so a narrow strip raises the overlap and a wide one never takes it below 12.
TEST(TabCanvas, ZonesOverlapByAtLeastTwelveAndShareTheExcess)
{
    using Z = TabCanvas::Zone;
    struct Case { int stripWidth; std::vector<Z> zones; };
    const std::vector<int> widths{103, 81, 78};
    const Case cases[] = {
        {335, {{4, 91}, {95, 69}, {164, 66}}},
        {1000, {{4, 91}, {95, 69}, {164, 66}}}, // widening never lowers it
        {257, {{4, 90}, {94, 68}, {162, 65}}},  // excess 39 / 3 = 13
        {258, {{4, 91}, {95, 69}, {164, 66}}},  // excess 38 / 3 = 12
        {228, {{4, 81}, {85, 59}, {144, 56}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stripWidth);
        EXPECT_EQ(TabCanvas::ZonesFor(widths, c.stripWidth), c.zones);
    }
    // With no tabs the result is empty whatever the width.
    EXPECT_TRUE(TabCanvas::ZonesFor({}, 335).empty());
}

// An empty caption leaves only the 28 added pixels, and the picture is 19 rows high.
TEST(TabCanvas, TabPictureIsCaptionWidthPlus28WithSlantedMask)
{
    TabCanvas tabs;
    tabs.AppendTab(QString());
    const QImage tab = tabs.TabPicture(0);
    ASSERT_EQ(tab.size(), QSize(28, 19));
    EXPECT_EQ(qAlpha(tab.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(tab.pixel(9, 0)), 255);   // start of the slant, a border pixel
    EXPECT_EQ(qAlpha(tab.pixel(10, 0)), 0);    // above the slant
    EXPECT_EQ(qAlpha(tab.pixel(27, 17)), 0);
    EXPECT_EQ(qAlpha(tab.pixel(27, 18)), 255); // slant ends at the bottom corner
}

// Zones are read from the laid-out strip, so the cases hold for whatever caption widths the font
// gives.
TEST(TabCanvas, ReleasePicksEveryZoneUnderX)
{
    Strip strip;
    const TabCanvas::Zone z1 = strip.tabs.ZoneOf(1);
    const TabCanvas::Zone z2 = strip.tabs.ZoneOf(2);
    // Keeps the probe one pixel left of the second zone inside the first zone rather than in the
    // left margin.
    ASSERT_GT(z1.offset, 4);
    struct Case { int x, y; QList<int> raised; int activeAfter; };
    const Case cases[] = {
        {z1.offset, 10, {0, 1}, 1},        // shared boundary: both, later wins
        {z1.offset + 1, 10, {1}, 1},
        {z1.offset - 1, 22, {0}, 0},       // the bottom band counts too
        {2, 10, {}, 0},                    // left of the first zone
        {10, 0, {}, 0},                    // top row
        {z2.offset + z2.width + 1, 10, {}, 0}, // right of the last zone
        {z2.offset + z2.width, 10, {2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x " << c.x << " y " << c.y);
        // The spy in releaseAt is made after this reset, so the ValueChanged it raises is not
        // counted and activeAfter reflects only the release.
        strip.tabs.Value(0);
        EXPECT_EQ(strip.releaseAt(c.x, c.y), c.raised);
        EXPECT_EQ(strip.tabs.ActiveTab(), c.activeAfter);
    }
}

TEST(TabCanvas, ValueOutsideTheTabsIsIgnored)
{
    Strip strip;
    strip.tabs.Value(1);
    QSignalSpy spy(&strip.tabs, &TabCanvas::ValueChanged);
    // Three tabs, so 3 is one past the last valid index; negative indexes are refused too.
    for (int bad : {3, 5, -1, -2}) {
        SCOPED_TRACE(bad);
        strip.tabs.Value(bad);
        EXPECT_EQ(strip.tabs.ActiveTab(), 1);
    }
    EXPECT_EQ(spy.count(), 0);

    strip.tabs.Value(1); // the active index again still raises the event
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);

    // A canvas without tabs refuses even index 0.
    TabCanvas empty;
    QSignalSpy emptySpy(&empty, &TabCanvas::ValueChanged);
    empty.Value(0);
    EXPECT_EQ(emptySpy.count(), 0);
}

TEST(TabCanvas, ActiveTabStandsUndimmedOverTheBand)
{
    Strip strip;
    strip.tabs.Value(1);
    const QImage img = strip.tabs.grab().toImage();
    const TabCanvas::Zone z1 = strip.tabs.ZoneOf(1);
    const TabCanvas::Zone z2 = strip.tabs.ZoneOf(2);
    // Two pixels in from the right edge lies past the last zone, so these probes see only the
    // background and the band.
    const int right = strip.tabs.width() - 2;

    struct Probe { const char* what; QPoint at; QColor expected; };
    const Probe probes[] = {
        {"active tab body", {z1.offset + 4, 12}, Fill},
        {"active tab over the band", {z1.offset + 4, 20}, Fill},
        {"inactive tab body", {z2.offset + 4, 12}, dimmed(Fill)},
        {"background", {right, 10}, dimmed(ImageExtends::FillShade(144, Fill))},
        {"band dark line", {right, 19}, ImageExtends::FillShade(96, Fill)},
        {"band light line", {right, 20}, ImageExtends::FillShade(240, Fill)},
        {"band fill", {right, 21}, Fill},
        {"band last row", {right, 23}, ImageExtends::FillShade(144, Fill)},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const QColor got = img.pixelColor(p.at);
        EXPECT_TRUE(near(got, p.expected)) << got.name().toStdString() << " vs "
                                           << p.expected.name().toStdString();
    }
}
