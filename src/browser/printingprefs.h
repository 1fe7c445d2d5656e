#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QString>

class QWidget;

// What page setup needs of the platform's page-setup object. Sizes and
// offsets are in device pixels at the printer's resolution.
class PageSetup
{
public:
    virtual ~PageSetup() = default;

    // The whole setup as text; assigning a stored text restores that setup.
    virtual QString SetupString() const = 0;
    virtual void SetSetupString(const QString& setup) = 0;

    // Device pixels per inch across and down.
    virtual int HorizontalResolution() const = 0;
    virtual int VerticalResolution() const = 0;
    // The paper's left and top edge relative to the printable area's origin
    // (zero or negative).
    virtual int PageLeft() const = 0;
    virtual int PageTop() const = 0;
    // The whole paper.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // The printable area.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // The modal page-setup dialog for window; its result is not reported.
    virtual void ShowDialog(QWidget* window) = 0;
};

// The application's one page setup and its page margins in points, kept in
// the preferences ("PSSetup", "UMargins(0)" to "UMargins(3)", "PSUnits").
// Margins are ordered top, left, bottom, right.
class PrintingPrefs
{
public:
    PrintingPrefs() = delete;

    // Shows the page-setup dialog for window (with no window, restores the
    // stored setup instead), refreshes the stored entries and recomputes the
    // margins.
    static void DefinePrintSetup(QWidget* window);

    // Recomputes PointsRes, MinMargins, Margins, Width and Height from the
    // page setup: user margins turn with the paper and are raised to the
    // printer's minimums.
    static void CalcMargins();

    // The page setup; null before the first DefinePrintSetup.
    static PageSetup* Page();
    static const std::array<double, 4>& Margins();
    static const std::array<double, 4>& MinMargins();
    // Points per device pixel, across and down.
    static const std::array<double, 2>& PointsRes();
    // Printable width and height in points.
    static double Width();
    static double Height();
    static int UnitType();

    // A page setup over the system's default printer.
    static std::unique_ptr<PageSetup> MakePrinterPageSetup();

    // Tests: make the page setup with factory from now on (null: the
    // printer), and forget the page setup and every computed value.
    static void SetPageFactoryForTesting(std::function<std::unique_ptr<PageSetup>()> factory);
    static void ResetForTesting();
};
