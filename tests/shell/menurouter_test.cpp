/*
 * Tests Platform::MenuRouter, which sends a menu command by item name first to the bound front
 * window's handlers and then to the application's. A bound handler returns true to claim the
 * command; returning false lets the application's handler run as well. RoutedWindow binds a table
 * of handlers that count calls, plus an enabling callback. MenuRouterTest replaces the App's
 * new-window and update-check hooks with counters and activates the window before each test. The
 * tests cover shortcuts firing with no menu open, enabling before a menu opens, dispatch order,
 * the choice of front window, and cleanup when a bound window is destroyed.
 */
#include "platform/menurouter.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/appglobals.h"
#include "shell/app.h"
#include "shell/mainmenu.h"

namespace {

using Platform::MenuRouter;

// A main window with its own bar over the application's menus, handlers that
// count, and an enabling callback that enables Copy as the browser's does.
class RoutedWindow final : public QMainWindow
{
public:
    RoutedWindow()
    {
        setMenuBar(Platform::MenuBar::application()->createWidget(this));
        setCentralWidget(new QWidget);
        MenuRouter::bindWindow(
            this,
            {
                {QStringLiteral("EditCopy"), [this] { return ++count["EditCopy"], true; }},
                {QStringLiteral("EditCopyPlain"), [this] { return ++count["EditCopyPlain"], true; }},
                {QStringLiteral("ViewPreviousFont"), [this] { return ++count["ViewPreviousFont"], false; }},
                {QStringLiteral("ViewPreviousFamily"), [this] { return ++count["ViewPreviousFamily"], false; }},
                // Declines, so the application's handler runs after it.
                {QStringLiteral("UpdatesCheckNow"), [this] { return ++count["UpdatesCheckNow"], false; }},
            },
            [this] {
                // Counts enabling runs. Copy is enabled only while copyAllowed is set; otherwise
                // this callback leaves it as the enabling run found it.
                ++enablings;
                if (copyAllowed)
                    MainMenu::instance()->lookup("EditCopy")->setEnabled(true);
            });
    }

    std::map<std::string, int> count;
    int enablings = 0;
    bool copyAllowed = true;
};

class MenuRouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Counts calls and returns no window. The Ctrl+N test expects a call only while no main
        // window is named active.
        App::instance()->SetMainWindowAccessor([this] {
            ++newWindows;
            return nullptr;
        });
        // Counts the update checks that a user starts.
        App::instance()->SetUpdateCheckFactory([this](bool) { ++userChecks; });
        // No main window is named active at the start; TearDown clears it again.
        Platform::setActiveWnd(nullptr);
        window.show();
        QApplication::setActiveWindow(&window);
        // Shortcuts with the default window context fire only in the active window, so key tests
        // cannot run before activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void TearDown() override { Platform::setActiveWnd(nullptr); }

    int newWindows = 0;
    int userChecks = 0;
    // Built before SetUp, so its bindings already exist when it is shown.
    RoutedWindow window;
};

// Qt swallows the shortcut of a disabled action: Copy starts disabled (its
// AutoEnable is off) and only the enabling run before the key makes it work.
TEST_F(MenuRouterTest, ShortcutsReachHandlersWithoutOpeningAMenu)
{
    // Disabled first, so the shortcut can only work if an enabling run comes before the key.
    MainMenu::instance()->lookup("EditCopy")->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(window.count["EditCopy"], 1);
    // GE because one key press may run the enabling more than once.
    EXPECT_GE(window.enablings, 1);

    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window.count["EditCopyPlain"], 1);
    EXPECT_EQ(window.count["EditCopy"], 1);

    QTest::keyClick(&window, Qt::Key_BracketLeft, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_BracketLeft, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window.count["ViewPreviousFont"], 1);
    EXPECT_EQ(window.count["ViewPreviousFamily"], 1);

    // Not allowed in this view: the refresh disables it and the key does nothing.
    window.copyAllowed = false;
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(window.count["EditCopy"], 1);
}

TEST_F(MenuRouterTest, NewWindowShortcutFollowsTheActiveMainWindow)
{
    // No main window is named active, so Ctrl+N reaches the App's accessor; once one is named, the
    // accessor is not called again.
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(newWindows, 1);
    Platform::setActiveWnd(&window);
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(newWindows, 1);
}

TEST_F(MenuRouterTest, OpeningAMenuRunsTheEnablingFirst)
{
    Platform::MenuItem* edit = MainMenu::instance()->lookup("EditMenu");
    MainMenu::instance()->lookup("EditCopy")->setEnabled(false);
    const int before = window.enablings;
    // Opening the menu runs the window's enabling callback, which re-enables Copy.
    edit->menu()->popup(window.mapToGlobal(QPoint(10, 10)));
    EXPECT_GT(window.enablings, before);
    EXPECT_TRUE(MainMenu::instance()->lookup("EditCopy")->isEnabled());
    // Closed so the menu does not stay open into later tests.
    edit->menu()->hide();
}

TEST_F(MenuRouterTest, WindowHandlerFirstThenTheApplication)
{
    // The window declines Check Now, so the application starts the check.
    EXPECT_TRUE(MenuRouter::dispatch(QStringLiteral("UpdatesCheckNow")));
    EXPECT_EQ(window.count["UpdatesCheckNow"], 1);
    EXPECT_EQ(userChecks, 1);

    // Another window in front: this window's handlers are not asked.
    QWidget about;
    about.show();
    QApplication::setActiveWindow(&about);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    // The active window is not a bound main window and none is named active, so there is no front
    // window.
    EXPECT_EQ(MenuRouter::frontWindow(), nullptr);
    EXPECT_FALSE(MenuRouter::dispatch(QStringLiteral("EditCopy")));
    EXPECT_EQ(window.count["EditCopy"], 0);
    // The main window named as active still receives them.
    Platform::setActiveWnd(&window);
    EXPECT_EQ(MenuRouter::frontWindow(), &window);
    EXPECT_TRUE(MenuRouter::dispatch(QStringLiteral("EditCopy")));
    // An unknown name reports false.
    EXPECT_FALSE(MenuRouter::dispatch(QStringLiteral("NoSuchItem")));
}

TEST_F(MenuRouterTest, DestroyedWindowLeavesTheTables)
{
    // No parent, so the test deletes it itself.
    auto* other = new RoutedWindow;
    other->show();
    QApplication::setActiveWindow(other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(other));
    Platform::setActiveWnd(other);
    EXPECT_EQ(MenuRouter::frontWindow(), other);
    const QWidget* gone = other;
    delete other;
    // Deleting the window also clears the named active window.
    EXPECT_EQ(Platform::activeWnd(), nullptr);
    EXPECT_NE(MenuRouter::frontWindow(), gone);
    EXPECT_FALSE(MenuRouter::dispatch(QStringLiteral("EditCopyPlain")) && window.count["EditCopyPlain"] == 0);
}

TEST(MenuItem, PortableShortcutsBecomeCtrl)
{
    // "Cmd" becomes Ctrl; an empty string gives an empty sequence.
    const std::pair<const char*, QKeySequence> cases[] = {
        {"Cmd+N", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"Cmd+Shift+]", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight)},
        {"Cmd+0", QKeySequence(Qt::CTRL | Qt::Key_0)},
        {"", QKeySequence()},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Platform::MenuItem::toKeySequence(QString::fromLatin1(text)), expected);
    }
}

} // namespace
