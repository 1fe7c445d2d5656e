#include "browser/main.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDialog>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "browser/canvascontrol.h"
#include "browser/fontlistbox.h"
#include "browser/printingprefs.h"
#include "browser/tabcanvas.h"
#include "browser/views.h"
#include "fontdata/encodingwrapper.h"
#include "fontdata/fontdata.h"
#include "platform/appglobals.h"
#include "platform/cooperativethread.h"
#include "platform/dictionary.h"
#include "platform/exceptions.h"
#include "platform/installedfonts.h"
#include "platform/menubar.h"
#include "platform/menuitem.h"
#include "platform/menurouter.h"
#include "platform/textencoding.h"
#include "platform/yield.h"
#include "prefs/bprefs.h"
#include "prefs/prefkeys.h"
#include "copiedstyle.h"
#include "windowtestsupport.h"

using Platform::CooperativeThread;

// Reaches the window's protected layout and selection steps.
class MainTestAccess
{
public:
    static void reposition(Main* w) { w->RepositionWidgets(); }
    static void setFontSelection(Main* w) { w->SetFontSelection(); }
    static void switchMode(Main* w, int mode) { w->SwitchMode(mode); }
    static void setMapRow(Main* w, int row) { w->m_view.ScrollYValue[0] = row; }
    static void nativeEvent(Main* w, const QByteArray& type, void* message)
    {
        qintptr result = 0;
        w->nativeEvent(type, message, &result);
    }
};

namespace {

// 'Arial' with four faces (a folder) and 'Zapfino' alone (a plain row).
const QStringList Fonts{QStringLiteral("Arial"), QStringLiteral("Arial Bold"), QStringLiteral("Arial Italic"),
                        QStringLiteral("Arial Bold Italic"), QStringLiteral("Zapfino")};

class MainTest : public WindowTest
{
protected:
    void TearDown() override
    {
        delete m_window;
        WindowTest::TearDown();
    }

    Main* make(const QStringList& fontNames = Fonts)
    {
        delete m_window;
        auto fonts = std::make_unique<FontData>(std::make_shared<Platform::FontNameList>(fontNames), [] { return 0.0; });
        m_window = new Main(std::move(fonts));
        return m_window;
    }

    // A new window, shown, whose native window the test platform lets the
    // tests size at will, as X11 without a window manager grants any size.
    QWindow* showUnheld()
    {
        Main* w = make();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        QWindow* window = w->windowHandle();
        window->setMinimumSize(QSize(1, 1));
        window->setMaximumSize(QSize(32000, 32000));
        return window;
    }

    // Runs the rendering thread until its run ends.
    static void finishRender(Main* w)
    {
        for (int i = 0; i < 1000 && w->GPort()->isRunning(); ++i)
            Platform::yieldPoint();
    }

    QPointer<Main> m_window;
};

QRect frameOf(Main* w, const char* name)
{
    auto* widget = w->findChild<QWidget*>(QString::fromLatin1(name));
    return widget ? widget->geometry() : QRect();
}

// The events of a real double click: press, release, double click, release.
void doubleClick(QWidget* widget, QPoint pos)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

} // namespace

TEST_F(MainTest, ControlsSitAtTheirDesignedFramesAndFollowTheirLocks)
{
    Main* w = make();
    struct Case {
        const char* name;
        QRect designed;
        QRect grown; // after the window grows by 100 wide and 50 high
    };
    const Case cases[] = {
        {"FontLB", {-1, -1, 124, 362}, {-1, -1, 124, 412}},
        {"ResizeCntl", {123, 0, 9, 360}, {123, 0, 9, 410}},
        {"ContentCV", {132, 24, 320, 320}, {132, 24, 420, 370}},
        {"ViewSB", {452, 23, 16, 321}, {552, 23, 16, 371}},
        {"TabsCV", {132, 0, 335, 24}, {132, 0, 435, 24}},
        {"InfoCV", {132, 344, 335, 16}, {132, 394, 435, 16}},
        // The labels are children of the info bar: its coordinates.
        {"NameST", {4, 1, 191, 15}, {4, 1, 291, 15}},
        {"InfoST", {215, 1, 100, 15}, {215, 1, 200, 15}},
        {"CopyField", {-1, -56, 80, 22}, {-1, -56, 80, 22}},
    };
    EXPECT_EQ(w->contentWidth(), 467);
    EXPECT_EQ(w->contentHeight(), 360);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frameOf(w, c.name), c.designed);
    }

    w->show();
    w->resize(w->width() + 100, w->height() + 50);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->contentWidth(), 567);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frameOf(w, c.name), c.grown);
    }

    // Which controls take the focus, and the hidden copy field's state.
    EXPECT_NE(w->FontLB()->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(w->ContentCV()->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(w->ViewSB()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w->ResizeCntl()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w->TabsCV()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w->InfoCV()->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(w->CopyField()->isVisible());
    EXPECT_FALSE(w->CopyField()->isEnabled());
    EXPECT_EQ(w->InfoST()->toolTip(), QStringLiteral("Keyboard Shortcut"));
    EXPECT_EQ(w->ViewSB()->pageStep(), 16);

    EXPECT_EQ(w->centralWidget()->minimumSize(), QSize(360, 250));
}

TEST_F(MainTest, TheWindowKeepsWithinTheScreens)
{
    // The test platform's screens: far smaller than the designed maximum.
    QRect available;
    for (const QScreen* screen : QGuiApplication::screens())
        available |= screen->availableGeometry();
    ASSERT_FALSE(available.isEmpty());
    ASSERT_LT(available.width(), 32000);
    Main* w = make();
    const int menu = w->height() - w->contentHeight();
    const QSize largest(available.width(), available.height() - menu);
    EXPECT_EQ(w->centralWidget()->maximumSize(), largest);
    EXPECT_EQ(w->maximumSize(), available.size());

    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const auto settle = [w] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            finishRender(w);
        }
    };
    w->resize(32000, 32000);
    settle();
    EXPECT_EQ(w->size(), available.size());
    // X11 without a window manager grants any size: the system's own resize,
    // past the limits that Qt hands the platform.
    w->resize(600, 400);
    settle();
    w->windowHandle()->setMaximumSize(QSize(32000, 32000));
    w->windowHandle()->resize(32000, 32000);
    settle();
    EXPECT_EQ(w->size(), available.size());
    EXPECT_EQ(w->ContentCV()->size(), QSize(largest.width() - 132 - 15, largest.height() - 24 - 16));
    EXPECT_EQ(w->ContentCV()->picture().size(), w->ContentCV()->size());

    // A stored frame is held to the same bound.
    delete w;
    auto frame = std::make_shared<Platform::Dictionary>();
    frame->SetValue("title", "T");
    frame->SetValue("x", 0);
    frame->SetValue("y", 0);
    frame->SetValue("w", 32000);
    frame->SetValue("h", 32000);
    BPrefs::SetValue(PrefMainWindow, Platform::Variant(frame));
    w = make();
    EXPECT_EQ(QSize(w->contentWidth(), w->contentHeight()), largest);
    EXPECT_EQ(w->size(), available.size());
}

TEST_F(MainTest, AStoredFrameOffTheScreensOpensInSight)
{
    // The test platform's one screen.
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 1);
    const QRect area = screens.first()->availableGeometry();
    ASSERT_GE(area.width(), 467);
    const auto open = [this](int x, int y) {
        auto frame = std::make_shared<Platform::Dictionary>();
        frame->SetValue("title", "T");
        frame->SetValue("x", x);
        frame->SetValue("y", y);
        frame->SetValue("w", 467);
        frame->SetValue("h", 360);
        BPrefs::SetValue(PrefMainWindow, Platform::Variant(frame));
        return make();
    };
    const QSize frame = make()->size();
    const int left = area.left();
    const int top = area.top();
    const int right = area.right() + 1 - frame.width();
    const int bottom = area.bottom() + 1 - frame.height();
    const int far = 5000;
    struct Case {
        QPoint stored;
        QPoint opened;
    };
    const Case cases[] = {
        // Far off each side and corner: moved just inside.
        {{-far, 100}, {left, 100}},
        {{far, 100}, {right, 100}},
        {{100, -far}, {100, top}},
        {{100, far}, {100, bottom}},
        {{-far, -far}, {left, top}},
        {{far, far}, {right, bottom}},
        {{-far, far}, {left, bottom}},
        {{far, -far}, {right, top}},
        {{INT32_MIN, INT32_MAX}, {left, bottom}},
        // The body on the screen but the top above it.
        {{100, top - 10}, {100, top}},
        // Partly on the screen with the top in reach: kept as stored.
        {{area.right() - 150, area.bottom() - 40}, {area.right() - 150, area.bottom() - 40}},
        {{left - 300, top + 50}, {left - 300, top + 50}},
        {{left + 20, top + 30}, {left + 20, top + 30}},
    };
    const auto at = [](QPoint p) { return std::pair(p.x(), p.y()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.x() << ", " << c.stored.y());
        Main* w = open(c.stored.x(), c.stored.y());
        EXPECT_EQ(at(w->pos()), at(c.opened));
        EXPECT_EQ(w->size(), frame);
        w->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(at(w->pos()), at(c.opened));
    }
}

TEST_F(MainTest, ConstructionRendersOnceAfterItIsInitialised)
{
    // Restoring a view and a splitter asks for renders while the window is
    // being built; none of them may run.
    BPrefs::SetValue(PrefDrawMode, 2);
    BPrefs::SetValue(PrefSplitter, 100);
    Main* w = make();
    EXPECT_TRUE(w->isInitialized());
    EXPECT_EQ(w->drawMode(), Main::DrawModeSnapshot);
    EXPECT_TRUE(w->refreshCMap());
    EXPECT_EQ(w->renderCount(), 0);
    EXPECT_TRUE(w->GPort()->isRunning());
    finishRender(w);
    EXPECT_EQ(w->renderCount(), 1);
    EXPECT_FALSE(w->ContentCV()->picture().isNull());
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" Family")));

    // With nothing running, a restart starts at once without a stop request.
    w->RefreshContent(false);
    EXPECT_FALSE(w->stopThread());
    EXPECT_TRUE(w->GPort()->isRunning());
}

TEST_F(MainTest, RestartDuringARunStopsItAndStartsANewOne)
{
    Main* w = make();
    finishRender(w);
    const QImage first = w->ContentCV()->picture();
    const QString title = w->windowTitle();

    std::vector<int> steps;
    int runs = 0;
    w->setRenderBodyForTesting([&] {
        const int run = ++runs;
        for (int i = 0; i < 3; ++i) {
            steps.push_back(run * 10 + i);
            Platform::yieldPoint();
            if (w->stopThread())
                return;
        }
    });

    w->Fonts()->ActiveFont(QStringLiteral("Zapfino"));
    w->RefreshContent(true);
    Platform::yieldPoint();
    EXPECT_EQ(steps, std::vector<int>{10});

    // The restart stops run 1 at its next poll and starts run 2.
    w->RefreshContent(false);
    EXPECT_EQ(steps, (std::vector<int>{10}));
    EXPECT_TRUE(w->GPort()->isRunning());
    EXPECT_EQ(w->ContentCV()->picture(), first) << "a stopped run publishes nothing";
    EXPECT_EQ(w->windowTitle(), title);

    finishRender(w);
    EXPECT_EQ(steps, (std::vector<int>{10, 20, 21, 22}));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zapfino"));
    EXPECT_FALSE(w->stopThread());
}

TEST_F(MainTest, RestartBeforeARunBeginsLeavesOneRunOfTheLatestState)
{
    Main* w = make();
    finishRender(w);
    // What a run renders: the state it reads when it begins.
    int state = 0;
    std::vector<int> drawn;
    w->setRenderBodyForTesting([&] {
        drawn.push_back(state);
        for (int i = 0; i < 3 && !w->stopThread(); ++i)
            Platform::yieldPoint();
    });

    // As a family move does once the list has been clicked: the list's change
    // handler restarts, then the command restarts again, with nothing in
    // between that gives way.
    state = 1;
    w->RefreshContent(true);
    state = 2;
    w->RefreshContent(true);
    EXPECT_TRUE(drawn.empty()) << "the restart waited out a rendering";
    EXPECT_TRUE(w->GPort()->isRunning());
    EXPECT_FALSE(w->GPort()->hasBegun());
    EXPECT_FALSE(w->stopThread());

    finishRender(w);
    EXPECT_EQ(drawn, std::vector<int>{2});
    EXPECT_FALSE(w->stopThread());
}

TEST_F(MainTest, ClosingWithASuspendedRenderStopsItFirst)
{
    Platform::setQuitting(true);
    Main* w = make();
    bool unwound = false;
    struct Flag {
        bool* flag;
        ~Flag() { *flag = true; }
    };
    w->setRenderBodyForTesting([&] {
        Flag flag{&unwound};
        for (;;)
            Platform::yieldPoint();
    });
    Platform::yieldPoint();
    ASSERT_TRUE(w->GPort()->isRunning());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(unwound);
    EXPECT_TRUE(m_window.isNull());
}

TEST_F(MainTest, FontListFoldersAndSelection)
{
    Main* w = make();
    FontListBox* list = w->FontLB();
    ASSERT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->rowText(0), QStringLiteral("Arial"));
    EXPECT_TRUE(list->isFolder(0));
    EXPECT_FALSE(list->isFolder(1));
    EXPECT_EQ(list->familyTag(0), w->Fonts()->FFamilies[0].get());
    EXPECT_EQ(list->familyTag(1), w->Fonts()->FFamilies[1].get());
    // The fallback font's family was selected by the window's Open.
    EXPECT_EQ(list->ListIndex(), list->familyTag(0) == w->Fonts()->ActiveFamily().get() ? 0 : 1);

    // Expanding adds the faces once, tagged with their full names; collapsing drops them.
    list->setExpanded(0, true);
    ASSERT_EQ(list->ListCount(), 6);
    EXPECT_EQ(list->rowText(1), QStringLiteral("Regular"));
    EXPECT_EQ(list->familyTag(1), nullptr);
    QStringList names;
    for (int row = 1; row <= 4; ++row)
        names << list->nameTag(row);
    EXPECT_EQ(names, w->Fonts()->FFamilies[0]->FontNames());
    list->setExpanded(0, false);
    EXPECT_EQ(list->ListCount(), 2);
    list->setExpanded(0, true);
    EXPECT_EQ(list->ListCount(), 6);

    // Before the first click a selection change activates nothing.
    w->Fonts()->ActiveFont(QStringLiteral("Zapfino"));
    finishRender(w);
    const int renders = w->renderCount();
    list->setListIndex(2);
    EXPECT_EQ(w->Fonts()->ActiveFont(), QStringLiteral("Zapfino"));
    EXPECT_EQ(w->renderCount(), renders);

    // After it, a face row activates its font and a folder row the family's first.
    EXPECT_FALSE(w->FontLB_CellClick(2));
    list->setListIndex(3);
    EXPECT_EQ(w->Fonts()->ActiveFont(), list->nameTag(3));
    EXPECT_TRUE(w->GPort()->isRunning());
    finishRender(w);

    // Collapsing with the last face selected moves the selection to the folder.
    list->setListIndex(4);
    list->setExpanded(0, false);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(w->Fonts()->ActiveFont(), w->Fonts()->FFamilies[0]->FontNames().value(0));

    // Collapsing while another family is selected leaves the selection alone.
    list->setExpanded(0, true);
    list->setListIndex(5);
    list->setExpanded(0, false);
    EXPECT_EQ(list->ListIndex(), 1);
}

TEST_F(MainTest, FontListDoubleClickAndArrowKeys)
{
    Main* w = make();
    FontListBox* list = w->FontLB();
    w->show();
    QCoreApplication::processEvents();

    // A real double click on the folder row toggles it exactly once.
    list->setListIndex(0);
    const QPoint folder = list->visualItemRect(list->topLevelItem(0)).center();
    doubleClick(list->viewport(), folder);
    EXPECT_TRUE(list->Expanded(0));
    EXPECT_EQ(list->ListCount(), 6);
    doubleClick(list->viewport(), folder);
    EXPECT_FALSE(list->Expanded(0));

    // Keys count only while the list has the focus.
    list->setFocus();
    struct Case {
        const char* name;
        int select;
        int key;
        bool handled;
        bool expandedAfter;
    };
    const Case cases[] = {
        {"right arrow opens the folder", 0, Qt::Key_Right, true, true},
        {"right arrow on an open folder keeps it open", 0, Qt::Key_Right, true, true},
        {"left arrow on a face row is handled and changes nothing", 2, Qt::Key_Left, true, true},
        {"left arrow closes the folder", 0, Qt::Key_Left, true, false},
        {"a letter is left to the list", 0, Qt::Key_A, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->setListIndex(c.select);
        EXPECT_EQ(w->FontLB_KeyDown(c.key), c.handled);
        EXPECT_EQ(list->Expanded(0), c.expandedAfter);
    }

    // With no selection, the handlers read no row.
    list->clearSelection();
    EXPECT_EQ(list->ListIndex(), -1);
    w->FontLB_DoubleClick();
    EXPECT_TRUE(w->FontLB_KeyDown(Qt::Key_Right));
    EXPECT_FALSE(list->Expanded(0));

    // Another control's focus: nothing is handled.
    w->ContentCV()->setFocus();
    list->setListIndex(0);
    EXPECT_FALSE(w->FontLB_KeyDown(Qt::Key_Right));
    EXPECT_FALSE(list->Expanded(0));
}

TEST_F(MainTest, SetFontSelectionSelectsTheActiveFamilysRow)
{
    Main* w = make();
    FontListBox* list = w->FontLB();
    finishRender(w);

    w->Fonts()->ActiveFont(QStringLiteral("Zapfino"));
    MainTestAccess::setFontSelection(w);
    EXPECT_EQ(list->ListIndex(), 1);

    // Collapsed and already selected: the content is rendered again instead.
    finishRender(w);
    const int renders = w->renderCount();
    MainTestAccess::setFontSelection(w);
    EXPECT_TRUE(w->GPort()->isRunning());
    finishRender(w);
    EXPECT_EQ(w->renderCount(), renders + 1);

    // A face of an expanded folder: its face row is chosen, not the folder;
    // before any click the active font stays.
    list->setExpanded(0, true);
    w->Fonts()->ActiveFont(QStringLiteral("Arial Bold"));
    MainTestAccess::setFontSelection(w);
    EXPECT_EQ(list->nameTag(list->ListIndex()), QStringLiteral("Arial Bold"));
    EXPECT_EQ(w->Fonts()->ActiveFont(), QStringLiteral("Arial Bold"));
}

TEST_F(MainTest, SplitterDoublePressTiming)
{
    struct Press {
        double after; // microseconds after the previous press
        int x;
        int y;
        int splitterAfter;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
    };
    const Case cases[] = {
        {"a pair hides the list, a later pair shows it again",
         {{0, 4, 100, 123}, {200'000, 6, 100, 0}, {1'000'000, 4, 100, 0}, {200'000, 4, 102, 124}}},
        {"too slow: no toggle", {{0, 4, 100, 123}, {400'000, 4, 100, 123}}},
        {"4 pixels apart in x: no toggle", {{0, 4, 100, 123}, {100'000, 8, 100, 123}}},
        {"4 pixels apart in y: no toggle", {{0, 4, 100, 123}, {100'000, 4, 96, 123}}},
        {"a third press near the first toggles again",
         {{0, 4, 100, 123}, {100'000, 5, 100, 0}, {100'000, 7, 103, 124}}},
        {"a slow second press becomes the new first",
         {{0, 4, 100, 123}, {400'000, 4, 100, 123}, {300'000, 4, 100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Main* w = make();
        double now = 10'000'000.0;
        w->setMicrosecondsClock([&] { return now; });
        for (const Press& p : c.presses) {
            now += p.after;
            EXPECT_TRUE(w->ResizeCntl_MouseDown(p.x, p.y));
            EXPECT_EQ(w->ResizeCntl()->x(), p.splitterAfter);
            EXPECT_EQ(w->FontLB()->isHidden(), p.splitterAfter < 16);
        }
    }
}

TEST_F(MainTest, SplitterDragLimitsAndToggleCeiling)
{
    Main* w = make();
    double now = 10'000'000.0;
    w->setMicrosecondsClock([&] { return now; });

    struct Case {
        int width;
        int dragBy;
        int expected;
    };
    const Case cases[] = {
        {467, -500, 0},  {467, 20, 143}, {467, 1000, 155}, // 467 \ 3
        {360, 1000, 120}, {360, -10, 113},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * 10000 + c.dragBy);
        w->centralWidget()->resize(c.width, 360);
        w->ResizeCntl()->move(123, 0);
        MainTestAccess::reposition(w);
        now += 1'000'000.0;
        w->ResizeCntl_MouseDown(4, 50);
        w->ResizeCntl_MouseDrag(4 + c.dragBy, 50);
        EXPECT_EQ(w->ResizeCntl()->x(), c.expected);
        EXPECT_EQ(w->TabsCV()->x(), c.expected + 9);
    }

    // Dragged to 10 the list hides; a double press brings it back at 124 at
    // least, but in a window 360 wide never past a third of it.
    w->centralWidget()->resize(467, 360);
    w->ResizeCntl()->move(123, 0);
    MainTestAccess::reposition(w);
    now += 1'000'000.0;
    w->ResizeCntl_MouseDown(4, 50);
    w->ResizeCntl_MouseDrag(4 - 113, 50);
    ASSERT_EQ(w->ResizeCntl()->x(), 10);
    EXPECT_TRUE(w->FontLB()->isHidden());
    now += 100'000.0;
    w->ResizeCntl_MouseDown(4, 50);
    EXPECT_EQ(w->ResizeCntl()->x(), 124);
    EXPECT_FALSE(w->FontLB()->isHidden());

    now += 1'000'000.0;
    w->ResizeCntl_MouseDown(4, 50);
    now += 100'000.0;
    w->ResizeCntl_MouseDown(4, 50);
    ASSERT_EQ(w->ResizeCntl()->x(), 0);
    w->centralWidget()->resize(360, 360);
    now += 1'000'000.0;
    w->ResizeCntl_MouseDown(4, 50);
    now += 100'000.0;
    w->ResizeCntl_MouseDown(4, 50);
    EXPECT_EQ(w->ResizeCntl()->x(), 120);
    EXPECT_GE(w->ContentCV()->width(), 0);
}

TEST_F(MainTest, SplitterPaintsItsGripAndEdge)
{
    Main* w = make();
    struct Case {
        int height;
        int gripTop;
    };
    for (const Case& c : {Case{360, 175}, Case{361, 175}, Case{200, 95}}) {
        SCOPED_TRACE(c.height);
        w->ResizeCntl()->resize(9, c.height);
        QImage image(9, c.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        w->ResizeCntl_Paint(painter);
        painter.end();
        auto grey = [&](int x, int y) { return qRed(image.pixel(x, y)); };
        EXPECT_NEAR(grey(2, c.gripTop), 127, 2);
        EXPECT_NEAR(grey(4, c.gripTop + 9), 127, 2);
        EXPECT_EQ(grey(3, c.gripTop + 4), 255);
        EXPECT_EQ(grey(2, c.gripTop - 1), 255);
        EXPECT_EQ(grey(2, c.gripTop + 10), 255);
        EXPECT_NEAR(grey(8, 0), 127, 2);
        EXPECT_NEAR(grey(8, c.height - 1), 127, 2);
        EXPECT_EQ(grey(7, 0), 255);
    }

    w->ResizeCntl_MouseEnter();
    EXPECT_EQ(w->ResizeCntl()->cursor().shape(), Qt::SplitHCursor);
    w->ResizeCntl_MouseExit();
    EXPECT_FALSE(w->ResizeCntl()->testAttribute(Qt::WA_SetCursor));
}

TEST_F(MainTest, LayoutFollowsTheSplitter)
{
    Main* w = make();
    finishRender(w);
    struct Case {
        int splitter;
        bool listHidden;
        int panesLeft;
        int contentWidth;
    };
    const Case cases[] = {
        {123, false, 132, 320}, // designed: nothing moves
        {0, true, 9, 443},
        {15, true, 24, 428},
        {16, false, 25, 427},
        {123, false, 132, 320},
    };
    int previous = 123;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.splitter);
        const int renders = w->renderCount();
        w->ResizeCntl()->move(c.splitter, 0);
        MainTestAccess::reposition(w);
        EXPECT_EQ(w->FontLB()->width(), c.splitter);
        EXPECT_EQ(w->FontLB()->isHidden(), c.listHidden);
        EXPECT_EQ(w->posX(), previous);
        for (QWidget* pane : {static_cast<QWidget*>(w->TabsCV()), static_cast<QWidget*>(w->ContentCV()),
                              static_cast<QWidget*>(w->InfoCV())})
            EXPECT_EQ(pane->x(), c.panesLeft);
        EXPECT_EQ(w->ContentCV()->width(), c.contentWidth);
        EXPECT_EQ(w->ViewSB()->x(), 452);
        EXPECT_EQ(w->NameST()->x(), 4);
        finishRender(w);
        EXPECT_EQ(w->renderCount() - renders, c.splitter == previous ? 0 : 1);
        EXPECT_EQ(BPrefs::Value("Rz6").toInt32(), c.splitter);
        previous = c.splitter;
    }
}

TEST_F(MainTest, InfoBarLabelsKeepTheirPlacesWhereverTheSplitterIs)
{
    // The name starts 4 pixels into the bar; the value ends 20 pixels before
    // the window's right edge, and both stretch with the bar, so that a
    // value such as "0xC3 A9" is never cut, however the splitter moved.
    const auto expectDesignedPlaces = [](Main* w, const char* how) {
        SCOPED_TRACE(how);
        const QRect bar = w->InfoCV()->geometry();
        const QRect name = w->NameST()->geometry();
        const QRect value = w->InfoST()->geometry();
        EXPECT_EQ(bar.x() + bar.width(), w->contentWidth());
        EXPECT_EQ(name.x(), 4);
        EXPECT_EQ(name.width(), bar.width() - 144);
        EXPECT_EQ(bar.x() + value.x() + value.width(), w->contentWidth() - 20);
        EXPECT_EQ(value.width(), std::max(100, bar.width() - 235));
        EXPECT_GE(value.width(), QFontMetricsF(w->InfoST()->font()).horizontalAdvance(w->InfoST()->text()));
        EXPECT_EQ(w->InfoST()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    };

    for (int width : {467, 600}) {
        SCOPED_TRACE(width);
        // A window of that width whose splitter is restored at a third of it.
        auto frame = std::make_shared<Platform::Dictionary>();
        frame->SetValue("x", 10);
        frame->SetValue("y", 10);
        frame->SetValue("w", width);
        frame->SetValue("h", 360);
        frame->SetValue("title", QStringLiteral("Arial"));
        BPrefs::SetValue(PrefMainWindow, Platform::Variant(frame));
        BPrefs::SetValue(PrefSplitter, width / 3);
        Main* w = make();
        ASSERT_EQ(w->contentWidth(), width);
        ASSERT_EQ(w->ResizeCntl()->x(), width / 3);
        finishRender(w);
        // "é" (Mac OS Roman 0x8E, column 14 of row 8) in UTF-8.
        const double cell = w->ContentCV()->width() / 16.0;
        w->ContentCV_MouseDown(int(14.5 * cell), int(8.5 * w->ContentCV()->height() / 16.0));
        w->InfoBarUTF8_Action();
        ASSERT_EQ(w->InfoST()->text(), QStringLiteral("0xC3 A9"));
        expectDesignedPlaces(w, "restored at a third");

        double now = 10'000'000.0;
        w->setMicrosecondsClock([&] { return now; });
        for (int target : {0, 123, 180, width / 3}) {
            now += 1'000'000.0;
            w->ResizeCntl_MouseDown(4, 50);
            w->ResizeCntl_MouseDrag(4 + target - w->ResizeCntl()->x(), 50);
            ASSERT_EQ(w->ResizeCntl()->x(), std::min(target, width / 3));
            expectDesignedPlaces(w, "dragged");
        }

        w->ViewFontList_Action();
        ASSERT_TRUE(w->FontLB()->isHidden());
        expectDesignedPlaces(w, "list hidden by the command");
        w->ViewFontList_Action();
        ASSERT_FALSE(w->FontLB()->isHidden());
        expectDesignedPlaces(w, "list shown by the command");

        now += 1'000'000.0;
        w->ResizeCntl_MouseDown(4, 50);
        now += 100'000.0;
        w->ResizeCntl_MouseDown(4, 50);
        ASSERT_EQ(w->ResizeCntl()->x(), 0);
        expectDesignedPlaces(w, "list hidden by a double press");

        // The window's own edge moves them as well.
        w->show();
        w->resize(w->width() + 50, w->height());
        QCoreApplication::processEvents();
        ASSERT_EQ(w->contentWidth(), width + 50);
        expectDesignedPlaces(w, "window widened");
        finishRender(w);
    }
}

TEST_F(MainTest, LongKeyCombinationWidensItsLabelAndTheNameGivesWay)
{
    // "Ö" (Mac OS Roman 0x85, column 5 of row 8) on the U.S. layout is a dead
    // key sequence longer than the value's designed 100 pixels.
    Main* w = make();
    finishRender(w);
    w->KeyboardUSEnglish_Action();
    w->InfoBarKeyboard_Action();
    const double cell = w->ContentCV()->width() / 16.0;
    w->ContentCV_MouseDown(int(5.5 * cell), int(8.5 * w->ContentCV()->height() / 16.0));
    finishRender(w);
    const QString value = w->InfoST()->text();
    ASSERT_EQ(value, QStringLiteral("Option-U, then Shift-O"));
    const QRect bar = w->InfoCV()->geometry();
    const QRect name = w->NameST()->geometry();
    const QRect shown = w->InfoST()->geometry();
    EXPECT_GE(shown.width(), QFontMetricsF(w->InfoST()->font()).horizontalAdvance(value));
    EXPECT_EQ(bar.x() + shown.x() + shown.width(), w->contentWidth() - 20);
    EXPECT_EQ(name.x(), 4);
    EXPECT_LE(name.x() + name.width(), shown.x());

    // A short value gives the name its designed place back.
    w->InfoBarUTF16_Action();
    EXPECT_EQ(w->InfoST()->geometry().width(), std::max(100, bar.width() - 235));
    EXPECT_EQ(w->NameST()->geometry().width(), bar.width() - 144);
}

TEST_F(MainTest, NarrowingTheWindowPullsTheSplitterIn)
{
    Main* w = make();
    struct Case {
        int splitter;
        int width;
        int expected;
    };
    const Case cases[] = {{200, 390, 130}, {134, 400, 133}, {100, 400, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        w->centralWidget()->resize(700, 360);
        w->ResizeCntl()->move(c.splitter, 0);
        MainTestAccess::reposition(w);
        w->centralWidget()->resize(c.width, 360);
        w->Event_Resized();
        EXPECT_EQ(w->ResizeCntl()->x(), c.expected);
        EXPECT_EQ(w->TabsCV()->x(), c.expected + 9);
    }
}

namespace {

// The sizes of a window at each of its paints.
class PaintedSizes : public QObject
{
public:
    explicit PaintedSizes(QWidget* window) : m_window(window) { window->installEventFilter(this); }
    std::vector<QSize> sizes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint)
            sizes.push_back(m_window->size());
        return false;
    }

private:
    QWidget* m_window;
};

// A window manager that insists on its own size, as a tiling one does: it
// answers every other size with it, until it tires after 100 answers.
class InsistingManager : public QObject
{
public:
    InsistingManager(QWindow* window, QSize size) : m_window(window), m_size(size) { window->installEventFilter(this); }
    int answers = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize && m_window->size() != m_size && answers < 100) {
            ++answers;
            m_window->resize(m_size);
        }
        return false;
    }

private:
    QWindow* m_window;
    QSize m_size;
};

void settleWindow()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QSize storedFrameSize()
{
    const std::shared_ptr<Platform::Dictionary> frame = BPrefs::Value(PrefMainWindow).toDictionary();
    return frame ? QSize(frame->Value("w").toInt32(), frame->Value("h").toInt32()) : QSize();
}

} // namespace

// X11 without a window manager grants whatever size is asked, and a burst of
// requests can be read in one go: each size must be taken back to the bounds
// before the window paints at it, and the frame stored is the window shown.
TEST_F(MainTest, GrantedSizesPastTheBoundsAreTakenBackBeforeAPaint)
{
    QWindow* window = showUnheld();
    Main* w = m_window;
    const int menu = w->height() - w->contentHeight();
    const QSize smallest(360, 250 + menu);
    const QSize largest = w->maximumSize();
    ASSERT_EQ(w->minimumSize(), smallest);
    const QSize over = largest + QSize(300, 200);
    const QSize ordinary(600, 400);

    struct Case {
        const char* name;
        std::vector<QSize> granted; // in the order the window system grants them
        QSize shown;
    };
    const Case cases[] = {
        {"oversized", {over}, largest},
        {"oversized just after an ordinary size", {ordinary, over}, largest},
        {"ordinary just after an oversized size", {over, ordinary}, ordinary},
        {"two oversized", {over, QSize(32000, 32000)}, largest},
        {"one pixel", {{1, 1}}, smallest},
        {"one pixel just after an ordinary size", {ordinary, {1, 1}}, smallest},
        {"undersized just after an oversized size", {over, {198, 222}}, smallest},
        {"narrow", {{200, 500}}, {smallest.width(), 500}},
        {"short", {{700, 100}}, {700, smallest.height()}},
        {"narrow and tall", {{28, largest.height() + 500}}, {smallest.width(), largest.height()}},
    };
    PaintedSizes painted(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->resize(500, 450);
        settleWindow();
        painted.sizes.clear();
        for (const QSize& size : c.granted)
            window->resize(size);
        settleWindow();
        EXPECT_EQ(w->size(), c.shown);
        EXPECT_EQ(window->size(), c.shown);
        EXPECT_EQ(QSize(w->contentWidth(), w->contentHeight() + menu), c.shown);
        EXPECT_FALSE(painted.sizes.empty());
        for (const QSize& size : painted.sizes) {
            EXPECT_TRUE(size.boundedTo(largest) == size) << size.width() << " x " << size.height();
            EXPECT_TRUE(size.expandedTo(smallest) == size) << size.width() << " x " << size.height();
        }
        w->Event_Close();
        EXPECT_EQ(storedFrameSize(), QSize(c.shown.width(), c.shown.height() - menu));
    }
}

// Qt drops some reports of a new size (one equal to the last it sent, one
// that a newer report follows): the window's native report of its geometry
// has the size looked at all the same.
TEST_F(MainTest, ASizeTakenInWithoutAResizeEventIsTakenBackToo)
{
    QWindow* window = showUnheld();
    Main* w = m_window;
    const QSize largest = w->maximumSize();
    const QSize over = largest + QSize(100, 100);

    class DroppedReports : public QObject
    {
    public:
        DroppedReports(QWindow* window, QSize size) : m_window(window), m_size(size) { window->installEventFilter(this); }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            return watched == m_window && event->type() == QEvent::Resize && m_window->size() == m_size;
        }

    private:
        QWindow* m_window;
        QSize m_size;
    } dropped(window, over);
    window->resize(over);
    settleWindow();
    ASSERT_EQ(window->size(), over);

    unsigned char configureNotify[32] = {22};
    MainTestAccess::nativeEvent(w, "xcb_generic_event_t", configureNotify);
    settleWindow();
    EXPECT_EQ(window->size(), largest);
    EXPECT_EQ(w->size(), largest);
}

// The take-back asks a few times, then leaves the window manager's size be;
// the window is still never painted past the screens.
TEST_F(MainTest, AWindowManagerThatInsistsOnItsSizeIsNotFought)
{
    QWindow* window = showUnheld();
    Main* w = m_window;
    const QSize largest = w->maximumSize();
    struct Case {
        const char* name;
        QSize insisted;
        QSize shown;
    };
    const Case cases[] = {
        {"smaller than the minimum", {300, 200}, {300, 200}},
        {"larger than the screens", largest + QSize(40, 30), largest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->resize(500, 450);
        settleWindow();
        PaintedSizes painted(w);
        InsistingManager manager(window, c.insisted);
        window->resize(c.insisted);
        settleWindow();
        EXPECT_LE(manager.answers, 5);
        EXPECT_EQ(w->size(), c.shown);
        for (const QSize& size : painted.sizes)
            EXPECT_TRUE(size.boundedTo(largest) == size) << size.width() << " x " << size.height();
        window->removeEventFilter(&manager);
        w->removeEventFilter(&painted);
    }
    // Once the manager gives way, sizes are held to the bounds again.
    w->resize(500, 450);
    settleWindow();
    window->resize(1, 1);
    settleWindow();
    EXPECT_EQ(w->size(), w->minimumSize());
}

TEST_F(MainTest, EncodingTablesAreBuiltOncePerRun)
{
    Main* w = make();
    using namespace Platform::EncodingCode;
    EXPECT_EQ(w->EncW()->Encoding(), MacRoman);
    EXPECT_EQ(w->scrollYMax(0), 0);

    w->ChangeEncoding(UTF16);
    const EncodingWrapper* unicode = w->EncW();
    EXPECT_EQ(w->scrollYMax(0), unicode->RowCount() - 16);
    EXPECT_GT(w->scrollYMax(0), 0);
    EXPECT_EQ(w->ViewSB()->maximum(), w->scrollYMax(0));

    w->ChangeEncoding(ISOLatin1);
    EXPECT_EQ(w->scrollYValue(0), 0);
    EXPECT_EQ(w->ViewSB()->maximum(), 0);
    w->ChangeEncoding(UTF16);
    EXPECT_EQ(w->EncW(), unicode);

    // A later window shares the tables.
    Main* other = make();
    other->ChangeEncoding(UTF16);
    EXPECT_EQ(other->EncW(), Main::cachedEncoding(UTF16).get());
}

TEST_F(MainTest, ScrollBarKeepsEachViewsState)
{
    // The telescope's range is 0 to 0; loading the map's row from there must
    // not clamp it to that range on the way.
    Main* w = make();
    w->ChangeEncoding(Platform::EncodingCode::UTF16);
    MainTestAccess::setMapRow(w, 37);
    MainTestAccess::switchMode(w, Main::DrawModeTelescope);
    EXPECT_EQ(w->ViewSB()->value(), 0);
    EXPECT_EQ(w->ViewSB()->maximum(), 0);
    MainTestAccess::switchMode(w, Main::DrawModeMap);
    EXPECT_EQ(w->ViewSB()->maximum(), w->scrollYMax(0));
    EXPECT_EQ(w->ViewSB()->value(), 37);
    EXPECT_EQ(w->scrollYValue(0), 37);
    w->RefreshContent(false);
    EXPECT_EQ(w->ViewSB()->value(), 37);
}

TEST_F(MainTest, FirstLaunchUsesTheDefaults)
{
    Main* w = make();
    EXPECT_EQ(w->contentWidth(), 467);
    EXPECT_EQ(w->ResizeCntl()->x(), 123);
    EXPECT_EQ(w->EncW()->Encoding(), Platform::EncodingCode::MacRoman);
    EXPECT_EQ(w->infoMode(), 0);
    EXPECT_EQ(w->keyboardMode(), 0);
    EXPECT_EQ(w->cellX(), 0);
    EXPECT_EQ(w->cellY(), 0);
    EXPECT_EQ(w->drawMode(), 0);
    EXPECT_EQ(w->CurrentPhrase(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"));
    EXPECT_TRUE(w->UserPhrase().isEmpty());
    EXPECT_TRUE(Fonts.contains(w->Fonts()->ActiveFont()));
    EXPECT_EQ(w->windowTitle(), w->Fonts()->ActiveFont());
    EXPECT_EQ(Platform::activeWnd(), w);
    EXPECT_FALSE(BPrefs::HasKey(PrefMainWindow)) << "nothing is stored before a close or deactivation";
}

TEST_F(MainTest, ClosedStateComesBackThroughThePreferencesFile)
{
    Platform::setQuitting(true);
    {
        Main* w = make();
        // Cells of 20 pixels on the designed canvas: a press on column 5, row 9.
        QTest::mouseClick(w->ContentCV(), Qt::LeftButton, {}, QPoint(5 * 20 + 10, 9 * 20 + 10));
        w->KeyboardGerman_Action();
        w->move(40, 60);
        w->centralWidget()->resize(600, 400);
        w->Event_Resized();
        w->ResizeCntl_MouseDown(4, 4);
        w->ResizeCntl_MouseDrag(4 + 27, 4); // splitter to 150
        w->ChangeEncoding(Platform::EncodingCode::ISOLatin2);
        w->Fonts()->ActiveFont(QStringLiteral("Arial Bold"));
        w->TabsCV()->Value(Main::DrawModeTelescope);
        w->SetCurrentPhrase(QStringLiteral("line one\nline two"));
        w->Event_Close();
        EXPECT_EQ(Platform::activeWnd(), nullptr);
        BPrefs::SetValue(PrefInfoMode, 3); // stored by the info bar, never at close
    }
    ASSERT_TRUE(BPrefs::Save());
    BPrefs::ResetForTesting();

    Main* w = make();
    EXPECT_EQ(w->pos(), QPoint(40, 60));
    EXPECT_EQ(w->contentWidth(), 600);
    EXPECT_EQ(w->contentHeight(), 400);
    EXPECT_EQ(w->ResizeCntl()->x(), 150);
    EXPECT_EQ(w->TabsCV()->x(), 159);
    EXPECT_EQ(w->TabsCV()->width(), 600 - 159);
    EXPECT_EQ(w->EncW()->Encoding(), Platform::EncodingCode::ISOLatin2);
    EXPECT_EQ(w->Fonts()->ActiveFont(), QStringLiteral("Arial Bold"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Arial Bold")) << "the stored title gives way to the font";
    EXPECT_EQ(w->drawMode(), Main::DrawModeTelescope);
    EXPECT_EQ(w->TabsCV()->ActiveTab(), Main::DrawModeTelescope);
    EXPECT_EQ(w->cellX(), 5);
    EXPECT_EQ(w->cellY(), 9);
    EXPECT_EQ(w->keyboardMode(), 4);
    EXPECT_EQ(w->infoMode(), 3);
    EXPECT_EQ(w->CurrentPhrase(), QStringLiteral("line one\nline two"));
    EXPECT_EQ(w->UserPhrase(), QStringLiteral("line one\nline two"));
    EXPECT_EQ(w->FontLB()->ListIndex(), 0);
}

TEST_F(MainTest, DamagedSavedStateFallsBackSafely)
{
    auto frameWith = [](const char* dropped, const Platform::Variant& width) {
        auto frame = std::make_shared<Platform::Dictionary>();
        frame->SetValue("w", width);
        frame->SetValue("h", 400);
        frame->SetValue("x", 10);
        frame->SetValue("y", 10);
        frame->SetValue("title", "T");
        if (dropped)
            frame->Remove(dropped);
        return Platform::Variant(frame);
    };
    struct Case {
        const char* name;
        std::int32_t key;
        Platform::Variant value;
    };
    const Case cases[] = {
        {"frame that is no dictionary", PrefMainWindow, Platform::Variant(42)},
        {"frame without a height", PrefMainWindow, frameWith("h", 600)},
        {"frame with a text width", PrefMainWindow, frameWith(nullptr, "wide")},
        {"view mode below 0", PrefDrawMode, Platform::Variant(-1)},
        {"view mode past the tabs", PrefDrawMode, Platform::Variant(3)},
        {"encoding carrier without an encoding", PrefEncoding,
         Platform::Variant(Platform::ByteString(QByteArray(" "), std::nullopt))},
        {"encoding carrier of an unknown encoding", PrefEncoding,
         Platform::Variant(Platform::ByteString(QByteArray(" "), 0x7777u))},
        {"encoding that is no string", PrefEncoding, Platform::Variant(3)},
        {"splitter beyond a third", PrefSplitter, Platform::Variant(400)},
        {"splitter below 0", PrefSplitter, Platform::Variant(-50)},
        {"cell far off the grid", PrefCellX, Platform::Variant(1 << 30)},
        {"font name that is no string", PrefActiveFont, Platform::Variant(12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BPrefs::ResetForTesting();
        BPrefs::SetValue(c.key, c.value);
        Main* w = make();
        EXPECT_EQ(w->contentWidth(), 467);
        EXPECT_EQ(w->contentHeight(), 360);
        EXPECT_EQ(w->drawMode(), Main::DrawModeMap);
        EXPECT_EQ(w->EncW()->Encoding(), Platform::EncodingCode::MacRoman);
        EXPECT_GE(w->ResizeCntl()->x(), 0);
        EXPECT_LE(w->ResizeCntl()->x(), 467 / 3);
        EXPECT_EQ(w->ContentCV()->x(), w->ResizeCntl()->x() + 9);
        EXPECT_EQ(w->ContentCV()->geometry().right(), 451);
        EXPECT_GE(w->cellX(), 0);
        EXPECT_LE(w->cellX(), 15);
        EXPECT_TRUE(Fonts.contains(w->Fonts()->ActiveFont()));
        finishRender(w);
        EXPECT_EQ(w->renderCount(), 1);
    }
}

TEST_F(MainTest, ClosingAndActivationTrackTheActiveWindow)
{
    Main* w = make();
    EXPECT_EQ(Platform::activeWnd(), w);

    w->Event_Deactivate();
    EXPECT_EQ(Platform::activeWnd(), nullptr);
    EXPECT_TRUE(BPrefs::HasKey(PrefSplitter));
    EXPECT_EQ(BPrefs::Value(PrefEncoding).toByteString().encoding(), Platform::EncodingCode::MacRoman);
    EXPECT_FALSE(BPrefs::HasKey(PrefMainWindow)) << "deactivation stores only a subset";
    w->Event_Activate();
    EXPECT_EQ(Platform::activeWnd(), w);

    // The last window closed while no quit is under way: the quit sequence
    // runs instead, and this close is cancelled.
    w->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->close());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_quitRequests, 1);
    EXPECT_EQ(Platform::activeWnd(), nullptr);
    EXPECT_FALSE(m_window.isNull());

    // Another window open: this one closes and saves.
    QWidget other;
    other.show();
    Platform::setActiveWnd(w);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(m_quitRequests, 1);
    EXPECT_TRUE(BPrefs::HasKey(PrefMainWindow));
    EXPECT_EQ(Platform::activeWnd(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_window.isNull());
}

// ---- The views wired into a real window

namespace {

// Dark pixels (any channel below `threshold`) within r.
int inkIn(const QImage& image, const QRect& r, int threshold = 128)
{
    int count = 0;
    const QRect clipped = r.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) < threshold)
                ++count;
        }
    return count;
}

const QStringList RealFaces{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Bold")};

} // namespace

class MainViewsTest : public MainTest
{
protected:
    Main* makeReal(const QStringList& faces = RealFaces)
    {
        if (faces.isEmpty() || !Platform::InstalledFonts::instance().face(faces.first()))
            return nullptr;
        delete m_window;
        auto fonts = std::make_unique<FontData>(std::make_shared<Platform::FontNameList>(faces), [] { return 0.0; });
        m_window = new Main(std::move(fonts));
        m_window->Fonts()->ActiveFont(faces.first());
        m_window->RefreshContent(true);
        finishRender(m_window);
        return m_window;
    }
};

TEST_F(MainViewsTest, RendersEachViewOfAnInstalledFontFromItsInput)
{
    Main* w = makeReal();
    if (!w)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const int renders = w->renderCount();
    // A paint shows the last picture and never restarts the rendering.
    w->ContentCV()->repaint();
    EXPECT_EQ(w->renderCount(), renders);

    // Mac OS Roman on a 320 canvas: cells of 20; "A" (65) is column 1, row 4.
    QTest::mouseClick(w->ContentCV(), Qt::LeftButton, {}, QPoint(1 * 20 + 10, 4 * 20 + 10));
    finishRender(w);
    EXPECT_EQ(w->cellX(), 1);
    EXPECT_EQ(w->cellY(), 4);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(w->NameST()->text(), QStringLiteral("latin capital letter a"));
    const QImage map = w->ContentCV()->picture();
    ASSERT_EQ(map.size(), QSize(320, 320));
    EXPECT_GT(inkIn(map, QRect(20 + 2, 80 + 2, 16, 16)), 10); // A
    EXPECT_GT(inkIn(map, QRect(7 * 20 + 2, 5 * 20 + 2, 16, 16)), 10); // W
    EXPECT_EQ(inkIn(map, QRect(2, 2 * 20 + 2, 16, 16)), 0); // space

    // Keys move the selection; a typed character selects its cell.
    QTest::keyClick(w->ContentCV(), Qt::Key_Right);
    EXPECT_EQ(w->cellX(), 2);
    QTest::keyClick(w->ContentCV(), 'W');
    finishRender(w);
    EXPECT_EQ(w->cellX(), 7);
    EXPECT_EQ(w->cellY(), 5);

    // The telescope draws the selected character large.
    w->TabsCV()->Value(Main::DrawModeTelescope);
    finishRender(w);
    EXPECT_EQ(w->drawMode(), Main::DrawModeTelescope);
    const QImage telescope = w->ContentCV()->picture();
    EXPECT_GT(inkIn(telescope, QRect(60, 20, 200, 180)), 1000);
    EXPECT_EQ(w->NameST()->text(), QStringLiteral("latin capital letter w"));

    // The snapshot titles the family and empties the info bar.
    w->TabsCV()->Value(Main::DrawModeSnapshot);
    finishRender(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DejaVu Sans Family"));
    EXPECT_TRUE(w->NameST()->text().isEmpty());
    EXPECT_TRUE(w->InfoST()->text().isEmpty());
    EXPECT_GT(inkIn(w->ContentCV()->picture(), QRect(0, 40, 320, 80)), 100);
}

TEST_F(MainViewsTest, ARestartEndsTheRunningRenderingWithinOneRowOrOneFace)
{
    Main* w = makeReal({QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Bold"),
                        QStringLiteral("DejaVu Sans Oblique"), QStringLiteral("DejaVu Sans Bold Oblique")});
    if (!w)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // A phrase that fits the header: the snapshot then yields once per face.
    w->SetCurrentPhrase(QStringLiteral("Hamburgefonstiv"));
    finishRender(w);
    // Counts the renderer's yield points; each gives way (the slice is zero).
    int yields = 0;
    Views::setYieldHookForTest([&] {
        ++yields;
        Platform::yieldPoint();
    });
    struct Unhook {
        ~Unhook() { Views::setYieldHookForTest({}); }
    } unhook;

    struct Case {
        int mode;
        int most; // yield points a stopped run may still pass
    };
    // A map row is 16 cells and the row's own yield; the snapshot polls at
    // each face right after the yield that ends the previous one.
    const Case cases[] = {{Main::DrawModeMap, 17}, {Main::DrawModeSnapshot, 1}};
    for (const Case& c : cases) {
        w->TabsCV()->Value(c.mode);
        finishRender(w);
        w->RefreshContent(true);
        const int start = yields;
        finishRender(w);
        const int whole = yields - start;
        ASSERT_GT(whole, 4);
        for (const int at : {1, 2, whole / 3, whole / 2, whole - 1}) {
            SCOPED_TRACE(testing::Message() << "view " << c.mode << ", restart after " << at << " of " << whole);
            w->RefreshContent(true);
            const int begin = yields;
            while (yields - begin < at)
                Platform::yieldPoint();
            ASSERT_TRUE(w->GPort()->hasBegun());
            const int renders = w->renderCount();
            w->RefreshContent(true);
            EXPECT_LE(yields - begin - at, c.most);
            EXPECT_FALSE(w->GPort()->hasBegun());
            EXPECT_EQ(w->renderCount(), renders);
            finishRender(w);
        }
    }
}

TEST_F(MainViewsTest, ACanvasResizeRestartsOnceAndPaintsNeverDo)
{
    Main* w = make();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    finishRender(w);
    QCoreApplication::processEvents();
    finishRender(w);
    const int renders = w->renderCount();

    // A burst of resizes gives one run at the final size.
    w->resize(w->width() + 40, w->height() + 30);
    w->resize(w->width() + 20, w->height() + 10);
    QCoreApplication::processEvents();
    finishRender(w);
    EXPECT_EQ(w->renderCount(), renders + 1);
    EXPECT_EQ(w->ContentCV()->picture().size(), w->ContentCV()->size());

    // Showing the new picture repaints the canvas, which renders nothing more.
    for (int i = 0; i < 3; ++i) {
        w->ContentCV()->repaint();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(w->GPort()->isRunning());
    EXPECT_EQ(w->renderCount(), renders + 1);
}

TEST_F(MainViewsTest, WheelAndScrollBarMoveTheMap)
{
    Main* w = make();
    finishRender(w);
    w->ChangeEncoding(Platform::EncodingCode::UTF16);
    w->RefreshContent(true);
    finishRender(w);
    ASSERT_GT(w->ViewSB()->maximum(), 0);

    // Three lines toward the user: the map moves by half of that, one row.
    QWheelEvent wheel(QPointF(10, 10), w->ContentCV()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->ContentCV(), &wheel);
    EXPECT_EQ(w->ViewSB()->value(), QApplication::wheelScrollLines() / 2);
    EXPECT_EQ(w->scrollYValue(0), w->ViewSB()->value());
    EXPECT_TRUE(w->refreshCMap());

    w->ViewSB()->setValue(40);
    EXPECT_EQ(w->scrollYValue(0), 40);
    finishRender(w);
    EXPECT_FALSE(w->refreshCMap());
}

TEST_F(MainViewsTest, WheelPartsOfANotchAddUpAndTheSnapshotScrollsByLines)
{
    Main* w = make();
    finishRender(w);
    struct ScrollLines {
        int saved = QApplication::wheelScrollLines();
        ~ScrollLines() { QApplication::setWheelScrollLines(saved); }
    } restore;
    // Sends one notch's worth of wheel angle in parts; negative toward the user.
    const auto turn = [&](int notches, int part) {
        const int angle = notches < 0 ? -part : part;
        for (int i = 0; i < std::abs(notches) * 120 / part; ++i) {
            QWheelEvent wheel(QPointF(10, 10), w->ContentCV()->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w->ContentCV(), &wheel);
        }
    };

    // The map: half the lines per notch in rows, however finely the wheel turns.
    w->ChangeEncoding(Platform::EncodingCode::UTF16);
    w->RefreshContent(true);
    finishRender(w);
    w->ViewSB()->setValue(100);
    finishRender(w);
    for (int lines : {3, 1}) {
        QApplication::setWheelScrollLines(lines);
        for (int part : {120, 40, 15}) {
            SCOPED_TRACE(QStringLiteral("map, %1 lines, parts of %2").arg(lines).arg(part).toStdString());
            turn(-2, part);
            EXPECT_EQ(w->ViewSB()->value(), 100 + lines);
            EXPECT_EQ(w->scrollYValue(0), 100 + lines);
            turn(2, part);
            EXPECT_EQ(w->ViewSB()->value(), 100);
        }
    }
    finishRender(w);

    // The snapshot: the lines per notch times one line of its text, the
    // phrase size of 20 pixels on a canvas 320 wide (60 pixels a notch with
    // the default of three lines).
    ASSERT_EQ(w->ContentCV()->width(), 320);
    w->SetCurrentPhrase(QString(QStringLiteral("The quick red fox jumped over the lazy brown dog. ")).repeated(12));
    w->TabsCV()->Value(Main::DrawModeSnapshot);
    finishRender(w);
    ASSERT_GT(w->ViewSB()->maximum(), 3 * 60);
    const int renders = w->renderCount();
    for (int lines : {3, 1}) {
        QApplication::setWheelScrollLines(lines);
        for (int part : {120, 40, 15}) {
            SCOPED_TRACE(QStringLiteral("snapshot, %1 lines, parts of %2").arg(lines).arg(part).toStdString());
            turn(-1, part);
            EXPECT_EQ(w->ViewSB()->value(), lines * 20);
            EXPECT_EQ(w->scrollYValue(2), lines * 20);
            EXPECT_EQ(w->ContentCV()->pictureY(), -lines * 20);
            turn(1, part);
            EXPECT_EQ(w->ViewSB()->value(), 0);
        }
    }
    // Scrolling the snapshot shows the page at a new offset without rendering.
    EXPECT_EQ(w->renderCount(), renders);
}

TEST_F(MainViewsTest, PhraseMenuUnderTheSnapshotHeader)
{
    Main* w = make();
    w->TabsCV()->Value(Main::DrawModeSnapshot);
    finishRender(w);
    std::optional<QString> answer;
    QStringList offered;
    QPoint shownAt;
    w->setPhraseMenuForTesting([&](const QStringList& items, QPoint at) {
        offered = items;
        shownAt = at;
        return answer;
    });

    // Dismissed: nothing changes and nothing renders.
    int renders = w->renderCount();
    QTest::mouseClick(w->ContentCV(), Qt::LeftButton, {}, QPoint(50, 5));
    ASSERT_EQ(offered.size(), 6);
    EXPECT_EQ(offered.last(), QStringLiteral("Custom..."));
    EXPECT_EQ(shownAt, w->ContentCV()->mapToGlobal(QPoint(0, 20)));
    finishRender(w);
    EXPECT_EQ(w->renderCount(), renders);

    // Below the header no menu opens.
    offered.clear();
    QTest::mouseClick(w->ContentCV(), Qt::LeftButton, {}, QPoint(50, 25));
    EXPECT_TRUE(offered.isEmpty());

    // A phrase item becomes the phrase; the custom phrase stays.
    answer = QStringLiteral("Listen to the local yokel yodel.");
    QTest::mouseClick(w->ContentCV(), Qt::LeftButton, {}, QPoint(50, 5));
    finishRender(w);
    EXPECT_EQ(w->CurrentPhrase(), *answer);
    EXPECT_TRUE(w->UserPhrase().isEmpty());
    EXPECT_EQ(w->renderCount(), renders + 1);

    // "Custom..." opens the dialog within this window; cancelled, it still renders.
    answer = QStringLiteral("Custom...");
    bool dialogSeen = false;
    QTimer::singleShot(0, w, [&] {
        auto* dialog = w->findChild<QDialog*>();
        dialogSeen = dialog && dialog->isModal();
        if (dialog)
            dialog->reject();
    });
    renders = w->renderCount();
    QTest::mouseClick(w->ContentCV(), Qt::LeftButton, {}, QPoint(50, 5));
    finishRender(w);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(w->CurrentPhrase(), QStringLiteral("Listen to the local yokel yodel."));
    EXPECT_EQ(w->renderCount(), renders + 1);
}

// ---- Menu commands and their enabling through a menu bar of the real names

namespace {

using Platform::MenuItem;
namespace Code = Platform::EncodingCode;

struct EncodingItem {
    const char* name;
    std::uint32_t code;
};

const EncodingItem EncodingItems[] = {
    {"EncodingUnicode", Code::UTF16},
    {"EncodingWindowsANSI", Code::WindowsLatin1},
    {"EncodingLatin1", Code::ISOLatin1},
    {"EncodingLatin3", Code::ISOLatin3},
    {"EncodingLatin2", Code::ISOLatin2},
    {"EncodingLatin4", Code::ISOLatin4},
    {"EncodingCryllicISO", Code::ISOLatinCyrillic},
    {"EncodingArabicISO", Code::ISOLatinArabic},
    {"EncodingGreekISO", Code::ISOLatinGreek},
    {"EncodingHebrewISO", Code::ISOLatinHebrew},
    {"EncodingLatin5", Code::ISOLatin5},
    {"EncodingLatinUSDOS", Code::DOSLatinUS},
    {"EncodingASCII", Code::ASCII},
    {"EncodingMacRoman", Code::MacRoman},
    {"EncodingMacCentEuro", Code::MacCentralEurRoman},
    {"EncodingMacCyrillic", Code::MacCyrillic},
    {"EncodingMacArabic", Code::MacArabic},
    {"EncodingMacGreek", Code::MacGreek},
    {"EncodingMacHebrew", Code::MacHebrew},
    {"EncodingMacTurkish", Code::MacTurkish},
};

const char* const InfoItems[] = {"InfoBarKeyboard", "InfoBarCurrent", "InfoBarUTF8", "InfoBarUTF16"};
const char* const KeyboardItems[] = {"KeyboardUSEnglish", "KeyboardBritish", "KeyboardDutch",
                                     "KeyboardFrench", "KeyboardGerman", "KeyboardSpanish"};

// The application's bar as far as the window's commands and enabling use it.
std::unique_ptr<Platform::MenuBar> makeBar()
{
    auto bar = std::make_unique<Platform::MenuBar>();
    const auto item = [](const char* name, const char* text, const char* shortcut = "", bool autoEnable = true,
                         MenuItem::Role role = MenuItem::Role::Plain) {
        return std::make_unique<MenuItem>(QString::fromLatin1(name), QString::fromLatin1(text),
                                          QString::fromLatin1(shortcut), autoEnable, role);
    };
    MenuItem* file = bar->append(item("FileMenu", "&File"));
    file->append(item("FileClose", "Close Window", "Cmd+W"));
    file->append(item("FileQuit", "Quit", "Cmd+Q", true, MenuItem::Role::Quit));
    MenuItem* edit = bar->append(item("EditMenu", "&Edit", "", false));
    edit->append(item("EditCopy", "&Copy", "Cmd+C", false));
    edit->append(item("EditCopyPlain", "Copy as Plain Text", "Cmd+Shift+C"));
    MenuItem* view = bar->append(item("WindowMenu", "&View"));
    for (const char* name : {"ViewFontList", "ViewCharacterMap", "ViewTelescope", "ViewAlphabet", "ViewPreviousFamily",
                             "ViewPreviousFont", "ViewNextFont", "ViewNextFamily"})
        view->append(item(name, name));
    MenuItem* info = view->append(item("ViewInfoBar", "Info Bar"));
    for (const char* name : InfoItems)
        info->append(item(name, name));
    MenuItem* keyboard = bar->append(item("KeyboardMenu", "&Keyboard"));
    for (const char* name : KeyboardItems)
        keyboard->append(item(name, name));
    MenuItem* encoding = bar->append(item("EncodingMenu", "&Encoding"));
    int separators = 0;
    for (const EncodingItem& e : EncodingItems) {
        if (e.code == Code::WindowsLatin1 || e.code == Code::MacRoman) {
            encoding->append(item("_Separator", "-"))->setIndex(separators++);
        }
        encoding->append(item(e.name, e.name))->setTag(QVariant::fromValue<uint>(e.code));
    }
    MenuItem* help = bar->append(item("HelpMenu", "&Help"));
    help->append(item("HelpAbout", "About", "", true, MenuItem::Role::About));
    return bar;
}

// Printer geometry of a page setup without a printer.
struct FakePageSetup final : PageSetup
{
    QWidget** dialogFor = nullptr;
    QString SetupString() const override { return QStringLiteral("fake"); }
    void SetSetupString(const QString&) override {}
    int HorizontalResolution() const override { return 72; }
    int VerticalResolution() const override { return 72; }
    int PageLeft() const override { return -20; }
    int PageTop() const override { return -10; }
    int PageWidth() const override { return 612; }
    int PageHeight() const override { return 792; }
    int Width() const override { return 552; }
    int Height() const override { return 752; }
    void ShowDialog(QWidget* window) override { *dialogFor = window; }
};

} // namespace

class MainMenuTest : public MainViewsTest
{
protected:
    void SetUp() override
    {
        MainViewsTest::SetUp();
        Platform::MenuRouter::reset();
        m_bar = makeBar();
        Platform::MenuBar::setApplication(m_bar.get());
    }

    void TearDown() override
    {
        MainViewsTest::TearDown();
        PrintingPrefs::SetPageFactoryForTesting({});
        PrintingPrefs::ResetForTesting();
        Platform::MenuRouter::reset();
        Platform::MenuBar::setApplication(nullptr);
        m_bar.reset();
    }

    MenuItem* item(const char* name) const { return m_bar->lookup(QString::fromLatin1(name)); }
    // Checked items among names.
    template <typename Names>
    QStringList checked(const Names& names) const
    {
        QStringList out;
        for (const auto& name : names)
            if (item(name)->isChecked())
                out << QString::fromLatin1(name);
        return out;
    }

    std::unique_ptr<Platform::MenuBar> m_bar;
};

TEST_F(MainMenuTest, CommandsActAndReturnTheirValues)
{
    Main* w = make();
    finishRender(w);
    QWidget* dialogFor = nullptr;
    PrintingPrefs::SetPageFactoryForTesting([&] {
        auto page = std::make_unique<FakePageSetup>();
        page->dialogFor = &dialogFor;
        return page;
    });

    // Encodings: each makes its table current from the first row and rebuilds the map.
    for (const EncodingItem& e : EncodingItems) {
        SCOPED_TRACE(e.name);
        MainTestAccess::setMapRow(w, 3);
        EXPECT_TRUE(Platform::MenuRouter::dispatch(QString::fromLatin1(e.name)));
        EXPECT_EQ(w->EncW()->Encoding(), e.code);
        EXPECT_EQ(w->scrollYValue(0), 0);
        EXPECT_TRUE(w->refreshCMap());
        finishRender(w);
    }

    // Info-bar modes are stored at once; keyboard layouts only change the window.
    for (int mode = 3; mode >= 0; --mode) {
        EXPECT_TRUE(Platform::MenuRouter::dispatch(QString::fromLatin1(InfoItems[mode])));
        EXPECT_EQ(w->infoMode(), mode);
        EXPECT_EQ(BPrefs::Value(PrefInfoMode).toInt32(), mode);
    }
    for (int mode = 5; mode >= 0; --mode) {
        EXPECT_FALSE(Platform::MenuRouter::dispatch(QString::fromLatin1(KeyboardItems[mode])));
        EXPECT_EQ(w->keyboardMode(), mode);
    }
    EXPECT_FALSE(BPrefs::HasKey(PrefKeyboardMode));

    // View items go through the tab strip; the current view's item does nothing.
    const int renders = w->renderCount();
    EXPECT_TRUE(Platform::MenuRouter::dispatch(QStringLiteral("ViewCharacterMap")));
    EXPECT_EQ(w->renderCount(), renders);
    EXPECT_FALSE(w->GPort()->isRunning());
    EXPECT_TRUE(Platform::MenuRouter::dispatch(QStringLiteral("ViewAlphabet")));
    EXPECT_EQ(w->drawMode(), Main::DrawModeSnapshot);
    EXPECT_EQ(w->TabsCV()->ActiveTab(), Main::DrawModeSnapshot);
    EXPECT_TRUE(Platform::MenuRouter::dispatch(QStringLiteral("ViewTelescope")));
    EXPECT_EQ(w->drawMode(), Main::DrawModeTelescope);
    finishRender(w);

    // Page setup shows its dialog for this window and keeps the margins.
    EXPECT_FALSE(Platform::MenuRouter::dispatch(QStringLiteral("FilePageSetup")));
    EXPECT_EQ(dialogFor, w);
    EXPECT_EQ(PrintingPrefs::Margins()[3], 40.0);
    EXPECT_FALSE(Platform::MenuRouter::dispatch(QStringLiteral("FilePrintPreview")));

    // Close: the platform's close of this window.
    Platform::setQuitting(true);
    EXPECT_TRUE(Platform::MenuRouter::dispatch(QStringLiteral("FileClose")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_window.isNull());
}

TEST_F(MainMenuTest, AccessorsFindItemsByNameAndClass)
{
    Main* w = make();
    EXPECT_EQ(w->EditCopy(), item("EditCopy"));
    EXPECT_EQ(w->MenuItemNamed(QStringLiteral("HelpAbout")), item("HelpAbout"));
    EXPECT_EQ(w->Separator(1), m_bar->lookup(QStringLiteral("_Separator"), 1));
    EXPECT_NE(w->Separator(1), w->Separator(0));
    EXPECT_EQ(w->MenuItemNamed(QStringLiteral("UntitledMenu4")), nullptr);
    EXPECT_EQ(w->MenuItemNamed(QStringLiteral("FileQuit")), item("FileQuit"));

    // No bar, or an item of another class than its name stands for.
    Platform::MenuBar::setApplication(nullptr);
    EXPECT_THROW(w->EncodingMenu(), Platform::NilObjectException);
    auto plainBar = std::make_unique<Platform::MenuBar>();
    plainBar->append(std::make_unique<MenuItem>(QStringLiteral("FileQuit"), QStringLiteral("Quit")));
    Platform::MenuBar::setApplication(plainBar.get());
    EXPECT_THROW(w->MenuItemNamed(QStringLiteral("FileQuit")), Platform::IllegalCastException);
    Platform::MenuBar::setApplication(m_bar.get());
}

TEST_F(MainMenuTest, EnablingSetsCopyAndTheCheckMarks)
{
    Main* w = make();
    finishRender(w);
    m_bar->refresh();
    EXPECT_TRUE(item("EditCopy")->isEnabled());
    EXPECT_TRUE(item("EditCopyPlain")->isEnabled());
    EXPECT_EQ(checked(std::vector<const char*>{"EncodingMacRoman", "EncodingUnicode", "EncodingLatin1"}),
              QStringList{QStringLiteral("EncodingMacRoman")});
    EXPECT_EQ(checked(InfoItems), QStringList{QStringLiteral("InfoBarKeyboard")});
    EXPECT_EQ(checked(KeyboardItems), QStringList{QStringLiteral("KeyboardUSEnglish")});

    // Marks move at the next update, never before.
    Platform::MenuRouter::dispatch(QStringLiteral("EncodingUnicode"));
    Platform::MenuRouter::dispatch(QStringLiteral("InfoBarUTF8"));
    Platform::MenuRouter::dispatch(QStringLiteral("KeyboardSpanish"));
    EXPECT_TRUE(item("EncodingMacRoman")->isChecked());
    m_bar->refresh();
    int encodingMarks = 0;
    for (const EncodingItem& e : EncodingItems)
        encodingMarks += item(e.name)->isChecked() ? 1 : 0;
    EXPECT_EQ(encodingMarks, 1);
    EXPECT_TRUE(item("EncodingUnicode")->isChecked());
    EXPECT_FALSE(m_bar->lookup(QStringLiteral("_Separator"), 0)->isChecked());
    EXPECT_EQ(checked(InfoItems), QStringList{QStringLiteral("InfoBarUTF8")});
    EXPECT_EQ(checked(KeyboardItems), QStringList{QStringLiteral("KeyboardSpanish")});

    // The snapshot cannot copy with styles; the plain copy stays enabled.
    Platform::MenuRouter::dispatch(QStringLiteral("ViewAlphabet"));
    m_bar->refresh();
    EXPECT_FALSE(item("EditCopy")->isEnabled());
    EXPECT_TRUE(item("EditCopyPlain")->isEnabled());
    finishRender(w);
}

TEST_F(MainMenuTest, StoredModesOutsideTheirRangesCheckNothing)
{
    BPrefs::SetValue(PrefInfoMode, 7);
    BPrefs::SetValue(PrefKeyboardMode, 9);
    Main* w = make();
    finishRender(w);
    EXPECT_EQ(w->infoMode(), 7);
    EXPECT_EQ(w->keyboardMode(), 9);
    m_bar->refresh();
    EXPECT_TRUE(checked(InfoItems).isEmpty());
    EXPECT_TRUE(checked(KeyboardItems).isEmpty());
}

TEST_F(MainMenuTest, CopyShortcutsWorkWithoutOpeningAMenu)
{
    Main* w = makeReal();
    if (!w)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    w->Fonts()->ActiveFont(QStringLiteral("DejaVu Sans Bold"));
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // "A" in Mac OS Roman.
    QTest::mouseClick(w->ContentCV(), Qt::LeftButton, {}, QPoint(1 * 20 + 10, 4 * 20 + 10));
    finishRender(w);

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The item starts disabled (auto-enable off): the enabling before the
    // shortcut must turn it on.
    item("EditCopy")->setEnabled(false);
    QTest::keyClick(w->ContentCV(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* styled = clipboard->mimeData();
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->text(), QStringLiteral("A"));
    ASSERT_TRUE(styled->hasHtml());
    EXPECT_TRUE(styled->html().contains(QStringLiteral("DejaVu Sans"))) << styled->html().toStdString();
    EXPECT_TRUE(styled->html().contains(QStringLiteral("font-weight:700"))) << styled->html().toStdString();
    EXPECT_FALSE(styled->html().contains(QStringLiteral("font-size:20"))); // not the canvas's size

    QTest::keyClick(w->ContentCV(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("A"));
    EXPECT_FALSE(clipboard->mimeData()->hasHtml());

    // In the snapshot neither copy changes the clipboard.
    w->TabsCV()->Value(Main::DrawModeSnapshot);
    finishRender(w);
    clipboard->setText(QStringLiteral("kept"));
    EXPECT_TRUE(Platform::MenuRouter::dispatch(QStringLiteral("EditCopyPlain")));
    EXPECT_TRUE(Platform::MenuRouter::dispatch(QStringLiteral("EditCopy")));
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));
}

TEST_F(MainMenuTest, StyledCopyPastesAsTheFaceCopied)
{
    // Each flavour that names a font states a family, weight and slant that
    // fontconfig resolves, as for the program pasting it, to the face copied:
    // rich text states no width or optical size, so the family carries them
    // where the typographic one would give another face. Type 1 and OpenType
    // copies of one face share its PostScript name.
    struct Case {
        const char* face;
        const char* package; // that installs the face (scripts/install-deps)
        const char* postscriptName;
        const char* family;
        int weight;
        bool italic;
    };
    const Case cases[] = {
        {"DejaVu Sans Condensed Bold", "fonts-dejavu-extra", "DejaVuSansCondensed-Bold", "DejaVu Sans Condensed", 700,
         false},
        {"DejaVu Serif Condensed Bold Italic", "fonts-dejavu-extra", "DejaVuSerifCondensed-BoldItalic",
         "DejaVu Serif Condensed", 700, true},
        {"DejaVu Sans ExtraLight", "fonts-dejavu-extra", "DejaVuSans-ExtraLight", "DejaVu Sans", 200, false},
        {"EB Garamond 12 Italic", "fonts-ebgaramond", "EBGaramond12-Italic", "EB Garamond 12", 400, true},
        {"DejaVu Sans Oblique", "fonts-dejavu-core", "DejaVuSans-Oblique", "DejaVu Sans", 400, true},
        {"DejaVu Sans Mono", "fonts-dejavu-core", "DejaVuSansMono", "DejaVu Sans Mono", 400, false},
        {"Liberation Sans Bold", "fonts-liberation2", "LiberationSans-Bold", "Liberation Sans", 700, false},
        {"C059 Bold Italic", "fonts-urw-base35", "C059-BdIta", "C059", 700, true},
        {"C059 Roman", "fonts-urw-base35", "C059-Roman", "C059", 400, false},
        {"Nimbus Sans Narrow Bold Oblique", "fonts-urw-base35", "NimbusSansNarrow-BoldOblique", "Nimbus Sans Narrow",
         700, true},
    };
    QStringList faces;
    for (const Case& c : cases) {
        faces << QString::fromUtf8(c.face);
        ASSERT_NE(Platform::InstalledFonts::instance().face(faces.last()), nullptr)
            << c.face << " is not installed: package " << c.package;
    }
    Main* w = makeReal(faces);
    ASSERT_NE(w, nullptr);
    // "A" in Mac OS Roman.
    QTest::mouseClick(w->ContentCV(), Qt::LeftButton, {}, QPoint(1 * 20 + 10, 4 * 20 + 10));
    finishRender(w);

    const QString openDocument = QStringLiteral("application/vnd.oasis.opendocument.text");
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        w->Fonts()->ActiveFont(QString::fromUtf8(c.face));
        clipboard->clear();
        ASSERT_TRUE(Platform::MenuRouter::dispatch(QStringLiteral("EditCopy")));
        const QMimeData* copied = clipboard->mimeData();
        ASSERT_NE(copied, nullptr);
        // Markdown can name no font: a program pasting it would choose one.
        EXPECT_EQ(copied->formats().join(u' ').toStdString(), "text/plain text/html " + openDocument.toStdString());
        EXPECT_EQ(copied->text().toStdString(), "A");

        const std::pair<const char*, CopiedStyle> flavours[] = {
            {"text/html", htmlCopiedStyle(copied->html())},
            {"application/vnd.oasis.opendocument.text", openDocumentCopiedStyle(copied->data(openDocument))},
        };
        for (const auto& [flavour, style] : flavours) {
            SCOPED_TRACE(flavour);
            EXPECT_EQ(style.family.toStdString(), c.family);
            EXPECT_EQ(style.weight, c.weight);
            EXPECT_EQ(style.italic, c.italic);
            EXPECT_EQ(fontconfigFace(style).toStdString(), c.postscriptName);
            EXPECT_FALSE(style.sized); // the field's own size
        }
    }
}

TEST_F(MainMenuTest, FontListToggleRestoresTheSplitter)
{
    Main* w = make();
    w->resize(800, w->height());
    w->centralWidget()->resize(800, w->contentHeight());
    QCoreApplication::processEvents();
    ASSERT_GE(w->contentWidth() / 3, 200);
    w->ResizeCntl()->move(200, 0);
    MainTestAccess::reposition(w);

    EXPECT_FALSE(Platform::MenuRouter::dispatch(QStringLiteral("ViewFontList")));
    EXPECT_EQ(w->ResizeCntl()->x(), 0);
    EXPECT_TRUE(w->FontLB()->isHidden());
    Platform::MenuRouter::dispatch(QStringLiteral("ViewFontList"));
    EXPECT_EQ(w->ResizeCntl()->x(), 200);
    EXPECT_FALSE(w->FontLB()->isHidden());

    // A layout made while hidden records 0: the list comes back at 124.
    Platform::MenuRouter::dispatch(QStringLiteral("ViewFontList"));
    MainTestAccess::reposition(w);
    Platform::MenuRouter::dispatch(QStringLiteral("ViewFontList"));
    EXPECT_EQ(w->ResizeCntl()->x(), 124);
}

TEST_F(MainMenuTest, FontMovesSelectTheFaceRowInAnOpenFolder)
{
    Main* w = make();
    finishRender(w);
    FontListBox* list = w->FontLB();
    w->Fonts()->ActiveFont(QStringLiteral("Arial"));
    list->setExpanded(0, true);
    // The user has clicked in the list: selecting a row changes the font.
    w->FontLB_CellClick(0);

    EXPECT_FALSE(Platform::MenuRouter::dispatch(QStringLiteral("ViewNextFont")));
    const QString next = w->Fonts()->ActiveFont();
    EXPECT_NE(next, QStringLiteral("Arial"));
    EXPECT_EQ(list->nameTag(list->ListIndex()), next);
    Platform::MenuRouter::dispatch(QStringLiteral("ViewPreviousFont"));
    EXPECT_EQ(w->Fonts()->ActiveFont(), QStringLiteral("Arial"));
    EXPECT_EQ(list->nameTag(list->ListIndex()), QStringLiteral("Arial"));

    // Families wrap around at both ends.
    Platform::MenuRouter::dispatch(QStringLiteral("ViewPreviousFamily"));
    EXPECT_EQ(w->Fonts()->ActiveFont(), QStringLiteral("Zapfino"));
    Platform::MenuRouter::dispatch(QStringLiteral("ViewNextFamily"));
    EXPECT_EQ(w->Fonts()->ActiveFamily().get(), w->Fonts()->FFamilies[0].get());
    finishRender(w);
}

TEST_F(MainMenuTest, FamilyCommandsStepBothWaysAndWrapAround)
{
    // Three families, so that the next and the previous family differ.
    Main* w = make({QStringLiteral("Arial"), QStringLiteral("Arial Bold"), QStringLiteral("Courier"),
                    QStringLiteral("Zapfino")});
    finishRender(w);
    FontData* fonts = w->Fonts();
    ASSERT_EQ(fonts->Count(), 3);
    fonts->ActiveFont(fonts->FFamilies[0]->FontNames().value(0));
    const auto familyIndex = [fonts] {
        for (int i = 0; i < fonts->Count(); ++i)
            if (fonts->FFamilies[std::size_t(i)] == fonts->ActiveFamily())
                return i;
        return -1;
    };

    struct Step {
        const char* item;
        int family;
    };
    const Step steps[] = {
        {"ViewNextFamily", 1},     {"ViewNextFamily", 2},     {"ViewNextFamily", 0}, // from the last to the first
        {"ViewPreviousFamily", 2}, {"ViewPreviousFamily", 1}, {"ViewPreviousFamily", 0},
    };
    // Once the list has been clicked, its change handler restarts the
    // rendering before the command does: still one rendering per move.
    for (const bool clicked : {false, true}) {
        if (clicked)
            w->FontLB_CellClick(0);
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << (clicked ? "clicked, " : "") << step.item << " to " << step.family);
            const int renders = w->renderCount();
            EXPECT_FALSE(Platform::MenuRouter::choose(*item(step.item)));
            EXPECT_EQ(familyIndex(), step.family);
            EXPECT_EQ(fonts->ActiveFont(), fonts->FFamilies[std::size_t(step.family)]->FontNames().value(0));
            EXPECT_EQ(w->FontLB()->ListIndex(), step.family);
            finishRender(w);
            EXPECT_EQ(w->renderCount(), renders + 1);
            EXPECT_EQ(w->windowTitle(), fonts->ActiveFont());
        }
    }
}

// Every entry that closing stores, each chosen the way a user chooses it,
// read back from the file after the window closed.
TEST_F(MainMenuTest, ClosingStoresWhatWasChosenInTheWindow)
{
    Main* w = make();
    finishRender(w);
    const auto choose = [this](const char* name) { Platform::MenuRouter::choose(*item(name)); };

    // The custom phrase from its dialog, then another phrase from the menu.
    choose("ViewAlphabet");
    finishRender(w);
    std::optional<QString> answer = QStringLiteral("Custom...");
    w->setPhraseMenuForTesting([&](const QStringList&, QPoint) { return answer; });
    QTimer::singleShot(0, w, [w] {
        auto* dialog = w->findChild<QDialog*>();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("EditField1"))->setPlainText(QStringLiteral("my own words"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKPB")), Qt::LeftButton);
    });
    QTest::mouseClick(w->ContentCV(), Qt::LeftButton, {}, QPoint(50, 5));
    answer = QStringLiteral("Listen to the local yokel yodel.");
    QTest::mouseClick(w->ContentCV(), Qt::LeftButton, {}, QPoint(50, 5));
    finishRender(w);

    // The cell: a press on column 5, row 9 of the designed 20-pixel grid, then a step right.
    choose("ViewCharacterMap");
    QTest::mouseClick(w->ContentCV(), Qt::LeftButton, {}, QPoint(5 * 20 + 10, 9 * 20 + 10));
    QTest::keyClick(w->ContentCV(), Qt::Key_Right);
    ASSERT_EQ(w->cellX(), 6);
    ASSERT_EQ(w->cellY(), 9);
    w->move(40, 60);
    w->centralWidget()->resize(600, 400);
    w->Event_Resized();
    w->ResizeCntl_MouseDown(4, 4);
    w->ResizeCntl_MouseDrag(4 + 27, 4); // splitter to 150
    choose("KeyboardGerman");
    choose("EncodingLatin2");
    // A face row of the open folder, through the list's click handlers.
    FontListBox* list = w->FontLB();
    list->setExpanded(0, true);
    w->FontLB_CellClick(2);
    list->setListIndex(2);
    const QString font = list->nameTag(2);
    ASSERT_EQ(w->Fonts()->ActiveFont(), font);

    choose("ViewTelescope");
    finishRender(w);
    ASSERT_EQ(w->windowTitle(), font);

    // Nothing so far has stored an entry of the close (no deactivation either).
    for (std::int32_t key : {PrefCellX, PrefCellY, PrefKeyboardMode, PrefSplitter, PrefDrawMode, PrefEncoding,
                             PrefActiveFont, PrefCurrentPhrase, PrefUserPhrase, PrefMainWindow})
        ASSERT_FALSE(BPrefs::HasKey(key)) << key;

    Platform::setQuitting(true);
    choose("FileClose");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(m_window.isNull());
    ASSERT_TRUE(BPrefs::Save());
    BPrefs::ResetForTesting();

    const auto stored = [](std::int32_t key) { return BPrefs::Lookup(key, -1).toInt32(); };
    EXPECT_EQ(stored(PrefCellX), 6);
    EXPECT_EQ(stored(PrefCellY), 9);
    EXPECT_EQ(stored(PrefKeyboardMode), 4);
    EXPECT_EQ(stored(PrefSplitter), 150);
    EXPECT_EQ(stored(PrefDrawMode), Main::DrawModeTelescope);
    ASSERT_TRUE(BPrefs::HasKey(PrefEncoding));
    EXPECT_EQ(BPrefs::Value(PrefEncoding).toByteString().encoding(), Platform::EncodingCode::ISOLatin2);
    EXPECT_EQ(BPrefs::Lookup(PrefActiveFont, "").toQString(), font);
    EXPECT_EQ(BPrefs::Lookup(PrefCurrentPhrase, "").toQString(), QStringLiteral("Listen to the local yokel yodel."));
    EXPECT_EQ(BPrefs::Lookup(PrefUserPhrase, "").toQString(), QStringLiteral("my own words"));
    ASSERT_TRUE(BPrefs::HasKey(PrefMainWindow));
    const auto frame = BPrefs::Value(PrefMainWindow).toDictionary();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Lookup("w", -1).toInt32(), 600);
    EXPECT_EQ(frame->Lookup("h", -1).toInt32(), 400);
    EXPECT_EQ(frame->Lookup("x", -1).toInt32(), 40);
    EXPECT_EQ(frame->Lookup("y", -1).toInt32(), 60);
    EXPECT_EQ(frame->Lookup("title", "").toQString(), font);
}
