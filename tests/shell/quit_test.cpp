#include "shell/app.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/appglobals.h"
#include "prefs/bprefs.h"
#include "prefs/prefkeys.h"

namespace {

// Stores a setting when it closes, as the main window does; may refuse once.
class SavingWindow final : public QWidget
{
public:
    explicit SavingWindow(std::int32_t value) : m_value(value) {}
    int closes = 0;
    bool quittingAtClose = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        quittingAtClose = Platform::isQuitting();
        BPrefs::SetValue(PrefCellX, m_value);
        event->accept();
    }

private:
    std::int32_t m_value;
};

std::int32_t storedOnDisk(std::int32_t key)
{
    BPrefs::ResetForTesting();
    return BPrefs::Lookup(key, -1).toInt32();
}

// The whole sequence runs once per process. Hiding the last window, as a
// main window does when it is closed outside a quit, starts it: CancelClose,
// every window (hidden ones too) closes and stores its settings, then Close
// writes the file.
TEST(AppQuit, HidingTheLastWindowQuitsAndWritesThePreferencesOnce)
{
    App* app = App::instance();
    QFile::remove(BPrefs::PrefsFile());
    SavingWindow main(7);
    SavingWindow other(9);
    main.show();
    other.show();
    app->SetQuitWhenNoWindowShown(true);

    other.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->IsQuitting()) << "a window is still on screen";

    main.hide();
    EXPECT_TRUE(QTest::qWaitFor([app] { return app->IsClosed(); }, 5000));
    EXPECT_TRUE(app->IsQuitting());
    EXPECT_EQ(main.closes, 1);
    EXPECT_EQ(other.closes, 1);
    EXPECT_TRUE(main.quittingAtClose);
    ASSERT_TRUE(QFileInfo::exists(BPrefs::PrefsFile()));
    const std::int32_t cellX = storedOnDisk(PrefCellX);
    EXPECT_TRUE(cellX == 7 || cellX == 9) << cellX;

    // Another quit request writes nothing more.
    QFile::remove(BPrefs::PrefsFile());
    app->Quit();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(BPrefs::PrefsFile()));
}

} // namespace
