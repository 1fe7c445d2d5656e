#include "shell/app.h"

#include <QFileInfo>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include "browser/main.h"
#include "platform/appglobals.h"
#include "prefs/bprefs.h"
#include "prefs/prefkeys.h"
#include "shell/mainmenu.h"

namespace {

// The real main window from start-up to quit, once per process: it shows
// the application's menus in its own bar, New Window is off while it is in
// front, and closing it, the last window, saves its settings through the
// normal quit sequence.
TEST(Startup, MainWindowFromOpenToQuit)
{
    App* app = App::instance();
    int checks = 0;
    app->SetUpdateCheckFactory([&checks](bool) { ++checks; });
    QFile::remove(BPrefs::PrefsFile());
    BPrefs::ResetForTesting();

    app->Event_Open();
    Main* main = Main::instance();
    ASSERT_TRUE(main->isVisible());
    EXPECT_EQ(checks, 0);
    ASSERT_EQ(main->menuBar()->actions().size(), 6);
    EXPECT_EQ(main->menuBar()->actions().at(0), MainMenu::instance()->lookup("FileMenu")->action());
    EXPECT_EQ(main->menuBar()->actions().at(5), MainMenu::instance()->lookup("HelpMenu")->action());

    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    EXPECT_EQ(Platform::activeWnd(), main);
    MainMenu::instance()->refresh();
    EXPECT_FALSE(FileNew()->isEnabled());

    app->SetQuitWhenNoWindowShown(true);
    main->close();
    ASSERT_TRUE(QTest::qWaitFor([app] { return app->IsClosed(); }, 10000));
    EXPECT_TRUE(app->IsQuitting());
    ASSERT_TRUE(QFileInfo::exists(BPrefs::PrefsFile()));
    BPrefs::ResetForTesting();
    EXPECT_EQ(BPrefs::Lookup(PrefUpdateInterval, -1).toInt32(), 15);
    EXPECT_TRUE(BPrefs::HasKey(PrefMainWindow));
    EXPECT_TRUE(BPrefs::HasKey(PrefActiveFont));
}

} // namespace
