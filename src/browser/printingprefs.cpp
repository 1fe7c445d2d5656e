/*
 * Keeps one run-long page setup and the figures derived from it: user margins, minimum margins,
 * points per device pixel and the printable size in points. DefinePrintSetup creates the PageSetup
 * on first use, from the test factory when one is set and otherwise over a QPrinter. It then
 * either restores the stored setup text or shows the dialog, reads the margin and unit
 * preferences, writes the setup text back and ends with CalcMargins. CalcMargins turns the page's
 * device-pixel rectangles into minimum margins in points and raises the user margins to them. The
 * accessors only return what these two calls left in the shared State.
 */
#include "browser/printingprefs.h"

#include <cmath>
#include <limits>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QUrl>

#include "platform/appglobals.h"
#include "platform/exceptions.h"
#include "prefs/bprefs.h"

namespace {

constexpr double PointsPerInch = 72.0;
constexpr double DefaultMargin = 36.0;
constexpr int DefaultUnits = 1;
const char* const MarginKeys[4] = {"UMargins(0)", "UMargins(1)", "UMargins(2)", "UMargins(3)"};
const char* const UnitsKey = "PSUnits";
const char* const SetupKey = "PSSetup";

// The module's state, living for the whole run.
struct State
{
    // Null until the first DefinePrintSetup; CalcMargins does nothing while it is null.
    std::unique_ptr<PageSetup> page;
    // Margins and minMargins are in points, in the order top, left, bottom, right.
    std::array<double, 4> margins{};
    std::array<double, 4> minMargins{};
    // Points per device pixel: horizontal at index 0, vertical at index 1.
    std::array<double, 2> pointsRes{};
    double width = 0.0;
    double height = 0.0;
    int unitType = 0;
    // When set, DefinePrintSetup uses it in place of MakePrinterPageSetup for a page not created
    // yet.
    std::function<std::unique_ptr<PageSetup>()> factory;
};

State& state()
{
    // A function-local static, so the state is built on first use.
    static State s;
    return s;
}

// Points per device pixel; a resolution the printer reports as 0 (or less)
// is taken as 72 per inch, so device pixels count as points.
double pointsPerPixel(int resolution)
{
    // For example, at 1200 dpi one device pixel is 72 / 1200 = 0.06 points.
    return resolution > 0 ? PointsPerInch / resolution : 1.0;
}

// Double to Int32 with the fraction dropped; out-of-range values saturate
// instead of overflowing.
std::int32_t truncateToInt32(double value)
{
    // NaN has no integer value, so it maps to 0.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// A stored number; an entry of another kind (a damaged file) reads as the
// default rather than failing the command.
double storedDouble(const char* key, double fallback)
{
    try {
        return BPrefs::Value(key).toDouble();
    } catch (const Platform::RuntimeException&) {
        Platform::appLog(QStringLiteral("Page setup: unusable preference %1").arg(QLatin1String(key)));
        return fallback;
    }
}

int storedInt(const char* key, int fallback)
{
    try {
        return BPrefs::Value(key).toInt32();
    } catch (const Platform::RuntimeException&) {
        Platform::appLog(QStringLiteral("Page setup: unusable preference %1").arg(QLatin1String(key)));
        return fallback;
    }
}

QString storedText(const char* key)
{
    try {
        return BPrefs::Value(key).toQString();
    } catch (const Platform::RuntimeException&) {
        Platform::appLog(QStringLiteral("Page setup: unusable preference %1").arg(QLatin1String(key)));
        return QString();
    }
}

// The page setup over a QPrinter. Its setup text is a list of key=value
// fields separated by ';'; unknown or unusable fields are skipped, so a
// damaged text leaves the defaults.
class PrinterPageSetup final : public PageSetup
{
public:
    // HighResolution makes the device pixels match the printer's own resolution, not the screen's.
    PrinterPageSetup()
        : mPrinter(QPrinter::HighResolution)
    {
    }

    QString SetupString() const override
    {
        const QPageLayout layout = mPrinter.pageLayout();
        const QSizeF size = layout.pageSize().size(QPageSize::Point);
        const QMarginsF m = layout.margins(QPageLayout::Point);
        QStringList fields;
        // SetSetupString does not read the "v" field back; it skips it like any other unknown key.
        fields << QStringLiteral("v=1")
               << QStringLiteral("printer=") + QString::fromLatin1(QUrl::toPercentEncoding(mPrinter.printerName()))
               << QStringLiteral("size=%1").arg(static_cast<int>(layout.pageSize().id()))
               << QStringLiteral("w=%1").arg(size.width())
               << QStringLiteral("h=%1").arg(size.height())
               << QStringLiteral("landscape=%1").arg(layout.orientation() == QPageLayout::Landscape ? 1 : 0)
               << QStringLiteral("margins=%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
        return fields.join(QLatin1Char(';'));
    }

    void SetSetupString(const QString& setup) override
    {
        QString printer;
        int sizeId = -1;
        double w = 0.0;
        double h = 0.0;
        int landscape = -1;
        QStringList margins;
        for (const QString& field : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype eq = field.indexOf(QLatin1Char('='));
            // Skips fields with no '=' (-1) and fields whose key is empty (0).
            if (eq <= 0)
                continue;
            const QString key = field.left(eq);
            const QString value = field.mid(eq + 1);
            if (key == QLatin1String("printer"))
                printer = QUrl::fromPercentEncoding(value.toLatin1());
            else if (key == QLatin1String("size"))
                sizeId = value.toInt();
            else if (key == QLatin1String("w"))
                w = value.toDouble();
            else if (key == QLatin1String("h"))
                h = value.toDouble();
            else if (key == QLatin1String("landscape"))
                landscape = value.toInt();
            else if (key == QLatin1String("margins"))
                margins = value.split(QLatin1Char(','));
        }

        // A stored printer is taken only while it is still installed; otherwise the current
        // printer stays.
        if (!printer.isEmpty() && QPrinterInfo::availablePrinterNames().contains(printer))
            mPrinter.setPrinterName(printer);
        // A standard size id must fall inside the enum; Custom needs positive width and height
        // below MaxPaperPoints.
        if (sizeId >= 0 && sizeId < QPageSize::LastPageSize && sizeId != QPageSize::Custom)
            mPrinter.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(sizeId)));
        else if (sizeId == QPageSize::Custom && w > 0 && h > 0 && w < MaxPaperPoints && h < MaxPaperPoints)
            mPrinter.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point));
        if (landscape == 0 || landscape == 1)
            mPrinter.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (margins.size() == 4) {
            bool ok[4] = {};
            const QMarginsF m(margins[0].toDouble(&ok[0]), margins[1].toDouble(&ok[1]),
                              margins[2].toDouble(&ok[2]), margins[3].toDouble(&ok[3]));
            // All four numbers must parse; a partly readable list changes nothing.
            if (ok[0] && ok[1] && ok[2] && ok[3])
                mPrinter.setPageMargins(m, QPageLayout::Point); // refused when out of range
        }
    }

    int HorizontalResolution() const override { return mPrinter.resolution(); }
    int VerticalResolution() const override { return mPrinter.resolution(); }
    // The paper rectangle starts left of the printable area, so this is usually negative;
    // CalcMargins uses its absolute value.
    int PageLeft() const override { return qRound(paper().left() - page().left()); }
    int PageTop() const override { return qRound(paper().top() - page().top()); }
    int PageWidth() const override { return qRound(paper().width()); }
    int PageHeight() const override { return qRound(paper().height()); }
    int Width() const override { return qRound(page().width()); }
    int Height() const override { return qRound(page().height()); }

    void ShowDialog(QWidget* window) override
    {
        QPageSetupDialog dialog(&mPrinter, window);
        // The dialog's result is not checked; whatever it wrote into mPrinter is what the caller
        // reads afterwards.
        dialog.exec();
    }

private:
    // Larger than any paper a printer takes (about 3.5 m).
    static constexpr double MaxPaperPoints = 10000.0;

    // Both rectangles are in device pixels; CalcMargins scales them to points with pointsRes.
    QRectF paper() const { return mPrinter.paperRect(QPrinter::DevicePixel); }
    QRectF page() const { return mPrinter.pageRect(QPrinter::DevicePixel); }

    QPrinter mPrinter;
};

} // namespace

void PrintingPrefs::DefinePrintSetup(QWidget* window)
{
    State& s = state();
    // The page is created once and kept for the whole run.
    if (!s.page)
        s.page = s.factory ? s.factory() : MakePrinterPageSetup();

    // Without a window nothing is shown; the stored setup text, when present, is applied instead.
    if (!window) {
        if (BPrefs::HasKey(SetupKey))
            s.page->SetSetupString(storedText(SetupKey));
    } else {
        // Confirmed or cancelled, the steps below run the same way.
        s.page->ShowDialog(window);
    }

    // Missing margin keys are written first, at 36 points (half an inch), so the reads below find
    // them.
    for (const char* key : MarginKeys) {
        if (!BPrefs::HasKey(key))
            BPrefs::SetValue(key, DefaultMargin);
    }
    for (size_t i = 0; i < s.margins.size(); ++i)
        s.margins[i] = storedDouble(MarginKeys[i], DefaultMargin);

    if (!BPrefs::HasKey(UnitsKey))
        BPrefs::SetValue(UnitsKey, DefaultUnits);
    s.unitType = storedInt(UnitsKey, DefaultUnits);

    // The current setup goes back into the preferences, so the next run restores it.
    BPrefs::SetValue(SetupKey, s.page->SetupString());
    CalcMargins();
}

void PrintingPrefs::CalcMargins()
{
    State& s = state();
    if (!s.page)
        return;
    const PageSetup& page = *s.page;
    const std::array<double, 4> old = s.minMargins;

    s.pointsRes[0] = pointsPerPixel(page.HorizontalResolution());
    s.pointsRes[1] = pointsPerPixel(page.VerticalResolution());

    // Index 0 is top and index 1 is left, matching the order of the user margins.
    s.minMargins[0] = std::abs(static_cast<double>(page.PageTop())) * s.pointsRes[1];
    s.minMargins[1] = std::abs(static_cast<double>(page.PageLeft())) * s.pointsRes[0];
    // Bottom is the height the printable area lacks, less the top. For example, at 0.06 points per
    // pixel, 13200 paper against 12000 page pixels with a top of 600 gives 72 - 36 = 36 points.
    // The qint64 cast keeps the subtraction from overflowing int.
    s.minMargins[2] = static_cast<double>(static_cast<qint64>(page.PageHeight()) - page.Height()) * s.pointsRes[1]
        - s.minMargins[0];
    s.minMargins[3] = static_cast<double>(static_cast<qint64>(page.PageWidth()) - page.Width()) * s.pointsRes[0]
        - s.minMargins[1];

    // Nothing rotates unless the minimums changed, e.g. after the paper was turned.
    if (old != s.minMargins) {
        // A turned paper turns its minimums; find by how many places the new
        // minimums are the old ones turned, and turn the user margins alike.
        std::array<std::int32_t, 4> code{};
        // code[k] packs the old minimums rotated by k places. For old {10,20,30,40}, code[0] is
        // 12340 and code[1] is 23410.
        for (size_t k = 0; k < 4; ++k)
            code[k] = truncateToInt32(old[k] * 1000 + old[(k + 1) % 4] * 100 + old[(k + 2) % 4] * 10
                                      + old[(k + 3) % 4]);
        const std::array<double, 4> m = s.margins;
        const double sum = s.minMargins[0] * 1000 + s.minMargins[1] * 100 + s.minMargins[2] * 10 + s.minMargins[3];
        // With new minimums {20,30,40,10}, sum is 23410, which matches code[1]; so k is 1 and each
        // margins[i] becomes m[(i+1)%4]. A sum equal to code[0], or matching no code, leaves the
        // margins unrotated.
        if (sum != code[0]) {
            for (size_t k = 1; k < 4; ++k) {
                if (sum == code[k]) {
                    for (size_t i = 0; i < 4; ++i)
                        s.margins[i] = m[(i + k) % 4];
                    break;
                }
            }
        }
    }

    // No user margin may be smaller than what the printer can reach.
    for (size_t i = 0; i < 4; ++i) {
        if (s.margins[i] < s.minMargins[i])
            s.margins[i] = s.minMargins[i];
    }

    // The printable area's size in points, for example 12000 pixels × 0.06 = 720 points.
    s.width = page.Width() * s.pointsRes[0];
    s.height = page.Height() * s.pointsRes[1];
}

PageSetup* PrintingPrefs::Page()
{
    return state().page.get();
}

const std::array<double, 4>& PrintingPrefs::Margins()
{
    return state().margins;
}

const std::array<double, 4>& PrintingPrefs::MinMargins()
{
    return state().minMargins;
}

const std::array<double, 2>& PrintingPrefs::PointsRes()
{
    return state().pointsRes;
}

double PrintingPrefs::Width()
{
    return state().width;
}

double PrintingPrefs::Height()
{
    return state().height;
}

int PrintingPrefs::UnitType()
{
    return state().unitType;
}

std::unique_ptr<PageSetup> PrintingPrefs::MakePrinterPageSetup()
{
    return std::make_unique<PrinterPageSetup>();
}

void PrintingPrefs::SetPageFactoryForTesting(std::function<std::unique_ptr<PageSetup>()> factory)
{
    state().factory = std::move(factory);
}

void PrintingPrefs::ResetForTesting()
{
    State& s = state();
    // The factory survives the reset, so a test can set it once and reset between cases.
    auto factory = std::move(s.factory);
    s = State{};
    s.factory = std::move(factory);
}
