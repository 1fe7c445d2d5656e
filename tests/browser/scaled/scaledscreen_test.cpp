// The main window on a screen scaled 2x: this program's main sets
// QT_SCALE_FACTOR=2 before the application is made. Geometry stays in
// logical pixels; every off-screen picture is drawn at twice the resolution.
#include "browser/main.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "browser/canvascontrol.h"
#include "browser/snapshotview.h"
#include "browser/tabcanvas.h"
#include "fontdata/fontdata.h"
#include "platform/appglobals.h"
#include "platform/cooperativethread.h"
#include "platform/installedfonts.h"
#include "platform/yield.h"
#include "prefs/bprefs.h"
#include "../windowtestsupport.h"

using Platform::CooperativeThread;

namespace {

const QStringList RealFaces{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Bold")};

// 2x2 blocks of device pixels, aligned on logical pixels, whose four pixels
// are not all alike: a picture drawn at logical resolution and stretched has
// none, a glyph drawn at device resolution has them along its edges.
int finerBlocks(const QImage& image, const QRect& deviceRect)
{
    int n = 0;
    const QRect box = deviceRect.intersected(image.rect());
    for (int y = box.top() & ~1; y + 1 <= box.bottom(); y += 2)
        for (int x = box.left() & ~1; x + 1 <= box.right(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p)
                ++n;
        }
    return n;
}

int inkIn(const QImage& image, const QRect& r)
{
    int n = 0;
    const QRect box = r.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

// What the canvas shows on screen, in device pixels.
QImage shown(QWidget* widget)
{
    return widget->grab().toImage();
}

class ScaledScreen : public WindowTest
{
protected:
    void TearDown() override
    {
        delete m_window;
        WindowTest::TearDown();
    }

    // A shown window on the installed DejaVu faces, its first run finished;
    // null when they are not installed.
    Main* make()
    {
        if (!Platform::InstalledFonts::instance().face(RealFaces.first()))
            return nullptr;
        auto fonts = std::make_unique<FontData>(std::make_shared<Platform::FontNameList>(RealFaces), [] { return 0.0; });
        m_window = new Main(std::move(fonts));
        m_window->Fonts()->ActiveFont(RealFaces.first());
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window))
            return nullptr;
        m_window->RefreshContent(true);
        finishRender();
        return m_window;
    }

    void finishRender()
    {
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 1000 && m_window->GPort()->isRunning(); ++i)
                Platform::yieldPoint();
            QCoreApplication::processEvents();
        }
    }

    QPointer<Main> m_window;
};

} // namespace

TEST_F(ScaledScreen, ScreenIsScaledTwice)
{
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
}

TEST_F(ScaledScreen, ViewsArePublishedAtTwiceTheCanvasWithSharpGlyphs)
{
    Main* w = make();
    if (!w)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    ASSERT_EQ(w->ContentCV()->size(), QSize(320, 320)) << "geometry stays in logical pixels";

    // A press in logical pixels picks its cell: "A" (65) is column 1, row 4.
    QTest::mouseClick(w->ContentCV(), Qt::LeftButton, {}, QPoint(1 * 20 + 10, 4 * 20 + 10));
    finishRender();
    ASSERT_EQ(w->cellX(), 1);
    ASSERT_EQ(w->cellY(), 4);

    struct Case {
        int mode;
        QRect glyph; // in logical pixels of the canvas
    };
    const Case cases[] = {
        {Main::DrawModeMap, {20, 80, 20, 20}},
        {Main::DrawModeTelescope, {60, 20, 200, 180}},
        {Main::DrawModeSnapshot, {0, 40, 320, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        w->TabsCV()->Value(c.mode);
        finishRender();
        ASSERT_EQ(w->drawMode(), c.mode);

        const QImage picture = w->ContentCV()->picture();
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 2.0);
        EXPECT_EQ(picture.width(), 2 * 320);
        if (c.mode == Main::DrawModeSnapshot) {
            EXPECT_GE(picture.height(), 2 * 320);
            EXPECT_EQ(picture.height() % 2, 0);
            EXPECT_EQ(w->ViewSB()->maximum(), picture.height() / 2 - 320);
        } else {
            EXPECT_EQ(picture.height(), 2 * 320);
        }

        const QRect device(c.glyph.topLeft() * 2, c.glyph.size() * 2);
        EXPECT_GT(inkIn(picture, device), 40);
        EXPECT_GT(finerBlocks(picture, device), 20);
        // On screen the picture is shown pixel for pixel.
        const QImage screen = shown(w->ContentCV());
        ASSERT_EQ(screen.size(), QSize(640, 640));
        EXPECT_GT(finerBlocks(screen, device), 20);
    }
}

TEST_F(ScaledScreen, TabStripSplitterAndInfoBarAtTwiceTheResolution)
{
    Main* w = make();
    if (!w)
        GTEST_SKIP() << "DejaVu Sans is not installed";

    // The captions are drawn at device resolution, in tabs of logical width.
    const QImage tabs = shown(w->TabsCV());
    ASSERT_EQ(tabs.size(), w->TabsCV()->size() * 2);
    const TabCanvas::Zone first = w->TabsCV()->ZoneOf(0);
    EXPECT_EQ(first.offset, 4);
    const QImage tab = w->TabsCV()->TabPicture(0);
    EXPECT_DOUBLE_EQ(tab.devicePixelRatio(), 2.0);
    EXPECT_EQ(tab.height(), 2 * 19);
    EXPECT_EQ(first.width, tab.width() / 2 - 12);
    EXPECT_GT(finerBlocks(tabs, QRect(2 * (first.offset + 8), 2 * 4, 2 * 40, 2 * 14)), 10);

    // The grip: two half-covering columns at logical x 2 and 4, rows 175 to
    // 184 of a splitter 360 high; the edge line at x 8.
    const QImage splitter = shown(w->ResizeCntl());
    ASSERT_EQ(splitter.size(), QSize(18, 720));
    const QRgb background = splitter.pixel(12, 100);
    for (int x : {4, 5, 8, 9})
        EXPECT_LT(qGray(splitter.pixel(x, 2 * 180)), qGray(background) - 40) << x;
    for (int x : {6, 7})
        EXPECT_EQ(splitter.pixel(x, 2 * 180), background) << x;
    EXPECT_EQ(splitter.pixel(4, 2 * 175 - 1), background);
    EXPECT_NE(splitter.pixel(4, 2 * 175), background);
    EXPECT_NE(splitter.pixel(4, 2 * 185 - 1), background);
    EXPECT_EQ(splitter.pixel(4, 2 * 185), background);
    EXPECT_NE(splitter.pixel(16, 2), background);

    // The info bar's two lines, each one logical pixel high, stop 15 short.
    const QImage bar = shown(w->InfoCV());
    ASSERT_EQ(bar.size(), w->InfoCV()->size() * 2);
    const int end = 2 * (w->InfoCV()->width() - 15);
    EXPECT_EQ(bar.pixel(0, 0), bar.pixel(0, 1));
    EXPECT_EQ(bar.pixel(0, 2), bar.pixel(0, 3));
    EXPECT_NE(bar.pixel(0, 1), bar.pixel(0, 2));
    EXPECT_EQ(bar.pixel(end - 1, 0), bar.pixel(0, 0));
    EXPECT_NE(bar.pixel(end, 0), bar.pixel(0, 0));
}

TEST_F(ScaledScreen, SnapshotPageCostsNoMoreMemoryThanAt1x)
{
    Main* w = make();
    if (!w)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    w->SetCurrentPhrase(QString(20000, QLatin1Char('W')));
    w->TabsCV()->Value(Main::DrawModeSnapshot);
    finishRender();
    ASSERT_EQ(w->drawMode(), Main::DrawModeSnapshot);

    // The page reaches its bound: as many device pixels as a page of the
    // canvas's width and the full height at 1x, a quarter as high in logical
    // pixels.
    const QImage page = w->ContentCV()->picture();
    const int width = w->ContentCV()->width();
    EXPECT_DOUBLE_EQ(page.devicePixelRatio(), 2.0);
    EXPECT_LE(page.sizeInBytes(), qsizetype(width) * Views::kMaxPageHeight * 4);
    EXPECT_EQ(page.height(), 2 * (Views::kMaxPageHeight / 4));
    EXPECT_EQ(w->ViewSB()->maximum(), Views::kMaxPageHeight / 4 - w->ContentCV()->height());
}
