/*
 * Tests PrintingPrefs, which keeps the print setup text, the unit type and four margins in the
 * BPrefs store and derives page size, minimum margins and point ratios from a PageSetup. The
 * fixture points BPrefs at a file in a temporary folder and installs a page factory that hands out
 * FakePage copies of `printer`, tracking the one in use in page_. A test therefore sets the
 * printer geometry before DefinePrintSetup and reads the results through PrintingPrefs' accessors.
 * TearDown removes the factory and resets both stores. The last test uses the real printer page
 * setup and its setup text.
 */
#include "browser/printingprefs.h"

#include <cmath>

#include <QPageSize>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/dictionary.h"
#include "prefs/bprefs.h"

namespace {

// Printer geometry as a test sets it; sizes in device pixels.
struct FakePage final : PageSetup
{
    int resolution = 72;
    int pageLeft = 0, pageTop = 0, pageWidth = 612, pageHeight = 792, width = 612, height = 792;
    QString setup = QStringLiteral("fake setup");
    int dialogs = 0;

    // Paper of 612 by 792 pixels with the given unprintable borders.
    void setBorders(int res, int top, int left, int bottom, int right)
    {
        resolution = res;
        pageTop = -top;
        pageLeft = -left;
        height = pageHeight - top - bottom;
        width = pageWidth - left - right;
    }

    QString SetupString() const override { return setup; }
    void SetSetupString(const QString& s) override { setup = s; }
    int HorizontalResolution() const override { return resolution; }
    int VerticalResolution() const override { return resolution; }
    int PageLeft() const override { return pageLeft; }
    int PageTop() const override { return pageTop; }
    int PageWidth() const override { return pageWidth; }
    int PageHeight() const override { return pageHeight; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    void ShowDialog(QWidget*) override { ++dialogs; }
};

using Quad = std::array<double, 4>;

class PrintingPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        BPrefs::SetPrefsFileForTesting(dir.filePath(QStringLiteral("Test Prefs")));
        BPrefs::ResetForTesting();
        // Each call copies `printer` as it is now, so geometry set on `printer` only affects page
        // setups made after that.
        PrintingPrefs::SetPageFactoryForTesting([this] {
            auto page = std::make_unique<FakePage>(printer);
            page_ = page.get();
            return page;
        });
        // The factory is installed before the reset, so PrintingPrefs builds no page setup without
        // it.
        PrintingPrefs::ResetForTesting();
    }

    void TearDown() override
    {
        PrintingPrefs::SetPageFactoryForTesting(nullptr);
        PrintingPrefs::ResetForTesting();
        BPrefs::SetPrefsFileForTesting(QString());
        BPrefs::ResetForTesting();
    }

    static void storeMargins(const Quad& m)
    {
        // Margins are stored one per key, UMargins(0) to UMargins(3), in top, left, bottom, right
        // order.
        for (int i = 0; i < 4; ++i)
            BPrefs::SetValue(QStringLiteral("UMargins(%1)").arg(i), m[static_cast<size_t>(i)]);
    }

    QTemporaryDir dir;
    QWidget window;
    FakePage printer;          // the geometry the next page setup starts with
    FakePage* page_ = nullptr; // the page setup in use
};

} // namespace

TEST_F(PrintingPrefsTest, FirstCallDefaultsTheStoreAndRaisesMarginsToTheMinimums)
{
    // Borders of 10, 20, 30 and 40 pixels at 72 per inch become minimums of the same points; the
    // default 36 is raised only on the right, to 40, and Width and Height are the printable 552 by
    // 752.
    printer.setBorders(72, 10, 20, 30, 40);
    PrintingPrefs::DefinePrintSetup(&window);

    ASSERT_NE(page_, nullptr);
    EXPECT_EQ(page_->dialogs, 1);
    for (int i = 0; i < 4; ++i) // raised values are never written back
        EXPECT_EQ(BPrefs::Value(QStringLiteral("UMargins(%1)").arg(i)).toDouble(), 36.0) << i;
    EXPECT_EQ(BPrefs::Value("PSUnits").toInt32(), 1);
    EXPECT_EQ(BPrefs::Value("PSSetup").toQString(), QStringLiteral("fake setup"));
    EXPECT_EQ(PrintingPrefs::UnitType(), 1);
    // At 72 pixels per inch a pixel is a point, so both ratios are 1.
    EXPECT_EQ(PrintingPrefs::PointsRes(), (std::array<double, 2>{1.0, 1.0}));
    EXPECT_EQ(PrintingPrefs::MinMargins(), (Quad{10, 20, 30, 40}));
    EXPECT_EQ(PrintingPrefs::Margins(), (Quad{36, 36, 36, 40}));
    EXPECT_EQ(PrintingPrefs::Width(), 552.0);
    EXPECT_EQ(PrintingPrefs::Height(), 752.0);
}

TEST_F(PrintingPrefsTest, MarginsTurnWithThePaper)
{
    struct Case { const char* what; int res, top, left, bottom, right; Quad margins; };
    // Stored margins {36, 48, 54, 72} are first accepted against minimums {10, 20, 30, 40}. When
    // the new minimums are a rotation of those, the margins rotate the same way: (20, 30, 40, 10)
    // gives {48, 54, 72, 36}. Otherwise they stay put and are only raised: a top minimum of 50
    // lifts 36 to 50. 18 pixels at 300 per inch are 4.32 points, below every margin.
    const Case cases[] = {
        {"turned by one", 72, 20, 30, 40, 10, {48, 54, 72, 36}},
        {"turned by two", 72, 30, 40, 10, 20, {54, 72, 36, 48}},
        {"turned by three", 72, 40, 10, 20, 30, {72, 36, 48, 54}},
        {"unchanged", 72, 10, 20, 30, 40, {36, 48, 54, 72}},
        {"no turn matches", 72, 50, 20, 30, 40, {50, 48, 54, 72}},
        {"minimums with fractions", 300, 18, 18, 18, 18, {36, 48, 54, 72}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintingPrefs::ResetForTesting();
        storeMargins({36, 48, 54, 72});
        printer.setBorders(72, 10, 20, 30, 40);
        PrintingPrefs::DefinePrintSetup(&window);
        ASSERT_EQ(PrintingPrefs::Margins(), (Quad{36, 48, 54, 72}));

        // Changes the page setup already in use, so the second call sees different paper.
        page_->setBorders(c.res, c.top, c.left, c.bottom, c.right);
        PrintingPrefs::DefinePrintSetup(&window);
        EXPECT_EQ(PrintingPrefs::Margins(), c.margins);
    }
}

TEST_F(PrintingPrefsTest, ZeroResolutionCountsPixelsAsPoints)
{
    // A zero resolution takes each pixel as one point, giving the same figures as 72 per inch.
    printer.setBorders(0, 10, 20, 30, 40);
    PrintingPrefs::DefinePrintSetup(&window);
    EXPECT_EQ(PrintingPrefs::PointsRes(), (std::array<double, 2>{1.0, 1.0}));
    EXPECT_EQ(PrintingPrefs::MinMargins(), (Quad{10, 20, 30, 40}));
    EXPECT_EQ(PrintingPrefs::Width(), 552.0);
}

TEST_F(PrintingPrefsTest, WithoutAWindowRestoresTheStoredSetupWithoutADialog)
{
    // Without a window no dialog opens; the page keeps its own setup text until one is stored, and
    // a stored one is applied as it is.
    PrintingPrefs::DefinePrintSetup(nullptr);
    EXPECT_EQ(page_->dialogs, 0);
    EXPECT_EQ(page_->setup, QStringLiteral("fake setup"));

    BPrefs::SetValue("PSSetup", QStringLiteral("stored setup"));
    PrintingPrefs::DefinePrintSetup(nullptr);
    EXPECT_EQ(page_->dialogs, 0);
    EXPECT_EQ(page_->setup, QStringLiteral("stored setup"));
    EXPECT_EQ(BPrefs::Value("PSSetup").toQString(), QStringLiteral("stored setup"));
}

TEST_F(PrintingPrefsTest, UnusableStoredEntriesFallBackToTheDefaults)
{
    // Entries of the wrong type fall back to the defaults 36 and 1, while the number stored for
    // the bottom margin is kept.
    BPrefs::SetValue("UMargins(1)", Platform::Dictionary());
    BPrefs::SetValue("PSUnits", Platform::Dictionary());
    BPrefs::SetValue("UMargins(2)", 90.0);
    ASSERT_NO_THROW(PrintingPrefs::DefinePrintSetup(&window));
    EXPECT_EQ(PrintingPrefs::Margins(), (Quad{36, 36, 90, 36}));
    EXPECT_EQ(PrintingPrefs::UnitType(), 1);
}

TEST(PrinterPageSetup, SetupTextRestoresTheSameSetup)
{
    const std::unique_ptr<PageSetup> first = PrintingPrefs::MakePrinterPageSetup();
    // An A5 landscape setup: the page must come out wider than tall, with its origin at or left of
    // the printable area.
    first->SetSetupString(QStringLiteral("v=1;size=%1;landscape=1").arg(int(QPageSize::A5)));
    EXPECT_GT(first->HorizontalResolution(), 0);
    EXPECT_GT(first->PageWidth(), first->PageHeight());
    EXPECT_LE(first->PageLeft(), 0);
    EXPECT_LE(first->Width(), first->PageWidth());

    const std::unique_ptr<PageSetup> second = PrintingPrefs::MakePrinterPageSetup();
    second->SetSetupString(first->SetupString());
    EXPECT_EQ(second->SetupString(), first->SetupString());
    EXPECT_EQ(second->PageWidth(), first->PageWidth());
    EXPECT_EQ(second->Height(), first->Height());

    // A damaged text changes nothing.
    const std::unique_ptr<PageSetup> fresh = PrintingPrefs::MakePrinterPageSetup();
    const std::unique_ptr<PageSetup> damaged = PrintingPrefs::MakePrinterPageSetup();
    // Every field in this text is unreadable or out of range, so the setup must equal a fresh
    // one's.
    damaged->SetSetupString(QStringLiteral("%%%;size=99999;w=-5;h=nan;landscape=7;margins=a,b,c,d;="));
    EXPECT_EQ(damaged->SetupString(), fresh->SetupString());
}
