/*
 * Tests the application object's start-up, update schedule, menu state and commands, quit handling
 * and logging, with BPrefs as the settings store. The fixture gives App::instance() a clock that
 * returns the member now and an update-check factory that only counts passive and user checks. It
 * also installs a main-window accessor that counts its calls and returns a plain widget. Each test
 * starts with an empty store and no file. Event_Open reads the schedule from the store and may
 * start one passive check. Menu commands change the stored interval in memory only.
 */
#include "shell/app.h"

#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QWidget>

#include <gtest/gtest.h>

#include "online/apv.h"
#include "platform/appglobals.h"
#include "platform/menurouter.h"
#include "platform/textencoding.h"
#include "prefs/bprefs.h"
#include "prefs/prefkeys.h"
#include "shell/mainmenu.h"

namespace {

// The application with a fake clock, a fake main window and a counter in
// place of real update checks; the settings store starts empty.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BPrefs::ResetForTesting();
        // Removing the file after the reset makes the next load a first run with an empty store.
        QFile::remove(BPrefs::PrefsFile());
        // App is a single shared instance, and each hook captures this fixture, so every test
        // installs them again in SetUp.
        app()->SetClock([this] { return now; });
        // A launch's scheduled check arrives with passive true, and Check Now arrives with passive
        // false.
        app()->SetUpdateCheckFactory([this](bool passive) { (passive ? passiveChecks : userChecks)++; });
        app()->SetMainWindowAccessor([this] {
            ++mainWindowCalls;
            return &window;
        });
        Platform::setActiveWnd(nullptr);
    }

    void TearDown() override
    {
        window.hide();
        Platform::setActiveWnd(nullptr);
        // Tests point the log at their own locals: none may outlive the test.
        app()->SetLogTargets({});
    }

    static App* app() { return App::instance(); }

    // Fake time in seconds; Day is one day in the same unit.
    double now = 1'000'000'000.0;
    int passiveChecks = 0;
    int userChecks = 0;
    int mainWindowCalls = 0;
    QWidget window;
};

constexpr double Day = 86400.0;

TEST_F(AppTest, FirstLaunchStoresTheDefaultIntervalAndChecksNothing)
{
    app()->Event_Open();
    // A first launch stores the default of 15 days but starts no check and records no time. By
    // contrast, a stored interval with no last check checks at once.
    EXPECT_EQ(BPrefs::Value(PrefUpdateInterval).toInt32(), 15);
    EXPECT_FALSE(BPrefs::HasKey(PrefLastUpdateCheck));
    EXPECT_EQ(passiveChecks, 0);
}

TEST_F(AppTest, UpdateScheduleDecidesFromIntervalAndLastCheck)
{
    struct Case {
        const char* what;
        std::int32_t interval;
        std::optional<double> last;
        bool checks;
    };
    const double now0 = 1'000'000'000.0;
    // Traced rule: with an interval of d days and a last check at t, a check runs only when now -
    // t exceeds d × 86400 strictly. Exactly d days gives no check; one second more gives one.
    // Intervals of 0 or below never check, and neither does a last check in the future. 30000 days
    // is 2,592,000,000 seconds, above the signed 32-bit limit of 2,147,483,647, yet 100 days ago
    // must still count as within the interval.
    const Case cases[] = {
        {"never checked before", 15, std::nullopt, true},
        {"never", 0, std::nullopt, false},
        {"negative counts as never", -5, 0.0, false},
        {"exactly one interval ago", 15, now0 - 15 * Day, false},
        {"one second more than an interval", 15, now0 - 15 * Day - 1, true},
        {"within the interval", 5, now0 - 4 * Day, false},
        {"clock set back", 30, now0 + 10 * Day, false},
        {"interval whose seconds overflow 32 bits", 30000, now0 - 100 * Day, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty store and no file, so values from the previous case
        // cannot decide it.
        BPrefs::ResetForTesting();
        QFile::remove(BPrefs::PrefsFile());
        BPrefs::SetValue(PrefUpdateInterval, c.interval);
        if (c.last)
            BPrefs::SetValue(PrefLastUpdateCheck, *c.last);
        passiveChecks = 0;
        now = now0;
        app()->Event_Open();
        EXPECT_EQ(passiveChecks, c.checks ? 1 : 0);
        EXPECT_EQ(userChecks, 0);
        // A check records the current time as the last check. Otherwise a stored time is left as
        // it was, and none is added.
        if (c.checks)
            EXPECT_EQ(BPrefs::Value(PrefLastUpdateCheck).toDouble(), now0);
        else if (c.last)
            EXPECT_EQ(BPrefs::Value(PrefLastUpdateCheck).toDouble(), *c.last);
        else
            EXPECT_FALSE(BPrefs::HasKey(PrefLastUpdateCheck));
    }
}

TEST_F(AppTest, ExactBoundaryChecksOneSecondLater)
{
    BPrefs::SetValue(PrefUpdateInterval, 5);
    BPrefs::SetValue(PrefLastUpdateCheck, now - 5 * Day);
    app()->Event_Open();
    EXPECT_EQ(passiveChecks, 0);
    // One second past the interval, the same launch now starts a check.
    now += 1;
    app()->Event_Open();
    EXPECT_EQ(passiveChecks, 1);
}

TEST_F(AppTest, OpenShowsTheMainWindowSeedsRandomAndTagsEncodings)
{
    // Cleared first, so a non-null result shows that Event_Open seeded it.
    Apv::SetRand(nullptr);
    app()->Event_Open();
    EXPECT_EQ(mainWindowCalls, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(Apv::Rand(), nullptr);

    namespace Code = Platform::EncodingCode;
    // Each encoding menu item must carry its encoding code as an unsigned tag.
    const std::pair<Platform::MenuItem* (*)(), std::uint32_t> tags[] = {
        {EncodingUnicode, Code::UTF16},           {EncodingWindowsANSI, Code::WindowsLatin1},
        {EncodingLatin1, Code::ISOLatin1},        {EncodingLatin2, Code::ISOLatin2},
        {EncodingLatin3, Code::ISOLatin3},        {EncodingLatin4, Code::ISOLatin4},
        {EncodingLatin5, Code::ISOLatin5},        {EncodingCryllicISO, Code::ISOLatinCyrillic},
        {EncodingArabicISO, Code::ISOLatinArabic}, {EncodingGreekISO, Code::ISOLatinGreek},
        {EncodingHebrewISO, Code::ISOLatinHebrew}, {EncodingLatinUSDOS, Code::DOSLatinUS},
        {EncodingASCII, Code::ASCII},             {EncodingMacRoman, Code::MacRoman},
        {EncodingMacCentEuro, Code::MacCentralEurRoman}, {EncodingMacCyrillic, Code::MacCyrillic},
        {EncodingMacArabic, Code::MacArabic},     {EncodingMacGreek, Code::MacGreek},
        {EncodingMacHebrew, Code::MacHebrew},     {EncodingMacTurkish, Code::MacTurkish},
    };
    for (const auto& [item, code] : tags) {
        SCOPED_TRACE(item()->name().toStdString());
        EXPECT_EQ(item()->tag(), QVariant::fromValue<uint>(code));
    }
    Platform::MenuItem* encodings = App::instance()->MenuBar()->lookup("EncodingMenu");
    EXPECT_FALSE(encodings->child(1)->tag().isValid());
    EXPECT_FALSE(encodings->child(14)->tag().isValid());
}

TEST_F(AppTest, IntervalCheckMarksFollowTheStoredInterval)
{
    struct Case {
        std::optional<std::int32_t> interval;
        bool never, five, fifteen, thirty;
    };
    const Case cases[] = {
        {0, true, false, false, false},  {5, false, true, false, false},   {15, false, false, true, false},
        {30, false, false, false, true}, {7, false, false, false, false}, {std::nullopt, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval.value_or(-1));
        if (c.interval)
            BPrefs::SetValue(PrefUpdateInterval, *c.interval);
        else
            BPrefs::Remove(PrefUpdateInterval);
        App::instance()->MenuBar()->refresh();
        EXPECT_EQ(UpdatesNever()->isChecked(), c.never);
        EXPECT_EQ(UpdatesEvery5()->isChecked(), c.five);
        EXPECT_EQ(UpdatesEvery15()->isChecked(), c.fifteen);
        EXPECT_EQ(UpdatesEvery30()->isChecked(), c.thirty);
    }
}

TEST_F(AppTest, IntervalCommandsStoreTheirDaysInMemory)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"UpdatesNever", 0}, {"UpdatesEvery5", 5}, {"UpdatesEvery15", 15}, {"UpdatesEvery30", 30}};
    for (const auto& [name, days] : cases) {
        SCOPED_TRACE(name);
        // Each interval command stores its days, and dispatch returns false for it, unlike
        // UpdatesCheckNow.
        EXPECT_FALSE(Platform::MenuRouter::dispatch(QString::fromLatin1(name)));
        EXPECT_EQ(BPrefs::Value(PrefUpdateInterval).toInt32(), days);
    }
    // Interval commands do not save, so no file appears.
    EXPECT_FALSE(QFileInfo::exists(BPrefs::PrefsFile()));
}

TEST_F(AppTest, NeverStopsLaterAutomaticChecks)
{
    BPrefs::SetValue(PrefUpdateInterval, 15);
    // The action sets the interval to 0, so the launch checks nothing, though 15 days was stored
    // and no check was ever recorded.
    App::instance()->MenuBar()->lookup("UpdatesNever")->action()->trigger();
    app()->Event_Open();
    EXPECT_EQ(passiveChecks, 0);
}

TEST_F(AppTest, CheckNowStartsAUserCheckEachTimeAndKeepsTheSchedule)
{
    BPrefs::SetValue(PrefLastUpdateCheck, 123.0);
    Platform::MenuItem* checkNow = App::instance()->MenuBar()->lookup("UpdatesCheckNow");
    checkNow->action()->trigger();
    checkNow->action()->trigger();
    EXPECT_EQ(userChecks, 2);
    EXPECT_EQ(passiveChecks, 0);
    // User checks leave the last-check time alone, so the automatic schedule stays as it was.
    EXPECT_EQ(BPrefs::Value(PrefLastUpdateCheck).toDouble(), 123.0);
    EXPECT_TRUE(Platform::MenuRouter::dispatch(QStringLiteral("UpdatesCheckNow")));
}

TEST_F(AppTest, NewWindowIsEnabledOnlyWithoutAnActiveMainWindow)
{
    MainMenu* bar = MainMenu::instance();
    bar->refresh();
    EXPECT_TRUE(FileNew()->isEnabled());
    Platform::setActiveWnd(&window);
    bar->refresh();
    EXPECT_FALSE(FileNew()->isEnabled());
    // Edit commands without a handler are never enabled by the program.
    for (const char* name : {"EditUndo", "EditCut", "EditPaste", "EditClear", "EditSelectAll", "EditCopy"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(bar->lookup(name)->isEnabled());
    }
    // EditCopyPlain and the Edit menu itself stay enabled while the other edit commands are not.
    EXPECT_TRUE(bar->lookup("EditCopyPlain")->isEnabled());
    EXPECT_TRUE(bar->lookup("EditMenu")->isEnabled());
}

TEST_F(AppTest, NewWindowShowsTheHiddenMainWindowAgain)
{
    window.show();
    window.hide();
    EXPECT_FALSE(Platform::MenuRouter::dispatch(QStringLiteral("FileNew")));
    EXPECT_TRUE(window.isVisible());
    // FileNew calls the accessor once and shows the window it returns again.
    EXPECT_EQ(mainWindowCalls, 1);
}

// Changing a window's flags hides and shows it again at once: no quit.
TEST_F(AppTest, HideAndShowAgainIsNoLastWindowClose)
{
    window.show();
    // With quitting on no shown window turned on, the brief hide that setWindowFlags causes must
    // not start a quit.
    app()->SetQuitWhenNoWindowShown(true);
    window.setWindowFlags(window.windowFlags() | Qt::WindowStaysOnTopHint);
    window.show();
    // Delivers the queued hide and show events while the setting is still on.
    QCoreApplication::processEvents();
    app()->SetQuitWhenNoWindowShown(false);
    EXPECT_FALSE(app()->IsQuitting());
    EXPECT_FALSE(app()->IsClosed());
}

TEST_F(AppTest, CancelCloseNeverVetoesAndMarksTheQuit)
{
    // Event_CancelClose returns false, so the close goes ahead, and it marks both the App and the
    // platform layer as quitting. A second call changes nothing.
    EXPECT_FALSE(app()->Event_CancelClose());
    EXPECT_TRUE(app()->IsQuitting());
    EXPECT_TRUE(Platform::isQuitting());
    EXPECT_FALSE(app()->Event_CancelClose());
    EXPECT_TRUE(app()->IsQuitting());
    // The platform flag is process-wide, so it is cleared for later tests.
    Platform::setQuitting(false);
}

// Log lines go to the system log only for a "sysx" answer below 0x1000.
TEST_F(AppTest, LogRoutesByTheSystemQuery)
{
    struct Case {
        const char* what;
        std::optional<std::int32_t> answer;
        bool systemLog;
    };
    // The answer is compared as a signed number. -1 is below 0x1000 and goes to the system log.
    // 0x1000 itself, larger values and no answer go to the debug output.
    const Case cases[] = {
        {"no answer", std::nullopt, false},
        {"small answer", 0x0FFF, true},
        {"limit", 0x1000, false},
        {"above", 0x7FFFFFFF, false},
        {"negative", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList system, debug;
        int level = 0;
        app()->SetLogTargets({[&] { return c.answer; },
                              [&](int l, const QString& line) {
                                  level = l;
                                  system << line;
                              },
                              [&](const QString& line) { debug << line; }});
        app()->LogMsgs.clear();
        app()->Log(QStringLiteral("k 6B"));
        ASSERT_EQ(system.size() + debug.size(), 1);
        const QString line = c.systemLog ? system.value(0) : debug.value(0);
        EXPECT_EQ(system.size(), c.systemLog ? 1 : 0);
        EXPECT_TRUE(line.endsWith(QStringLiteral(": k 6B")));
        if (c.systemLog) {
            // System log lines carry level 1006.
            EXPECT_EQ(level, 1006);
        } else {
            const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QLatin1Char(' ');
            EXPECT_TRUE(line.startsWith(exe)) << line.toStdString();
        }
        // LogMsgs keeps the bare message, without the prefix either output adds.
        EXPECT_EQ(app()->LogMsgs, QStringList{QStringLiteral("k 6B")});
    }
}

TEST_F(AppTest, LowerLayersLogThroughTheApplication)
{
    QStringList debug;
    // Only the debug target is set, and the test expects both lines to end up there.
    app()->SetLogTargets({{}, {}, [&](const QString& line) { debug << line; }});
    app()->LogMsgs.clear();
    // Platform::appLog reaches the application's log even for an empty message, which still gets a
    // prefix ending in ": ".
    Platform::appLog(QString());
    app()->DebugLog(QStringLiteral("x"));
    ASSERT_EQ(debug.size(), 2);
    EXPECT_TRUE(debug[0].endsWith(QStringLiteral(": ")));
    EXPECT_EQ(app()->LogMsgs, (QStringList{QString(), QStringLiteral("x")}));
}

// A read error at the load must not cost the user's settings: the quit's
// save leaves the file as it was, and the next run reads it again.
TEST_F(AppTest, QuitSaveLeavesAFileThatCouldNotBeReadAlone)
{
    BPrefs::SetValue(PrefUpdateInterval, 30);
    ASSERT_TRUE(BPrefs::Save());
    QFile file(BPrefs::PrefsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();

    BPrefs::ResetForTesting();
    // The injected reader makes the load fail as it would on a read error.
    BPrefs::SetFileReaderForTesting([](QFile&, qint64) { return std::optional<QByteArray>(); });
    app()->LogMsgs.clear();
    app()->Event_Open();
    EXPECT_EQ(BPrefs::Value(PrefUpdateInterval).toInt32(), 15) << "the run goes on with defaults";
    // The close saves. After the failed read that save is refused, so the file keeps its bytes.
    app()->Event_Close();
    BPrefs::SetFileReaderForTesting({});

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    // Two "could not be read" lines: one from the load and one from the refused save.
    EXPECT_EQ(app()->LogMsgs.filter(QStringLiteral("could not be read")).size(), 2) << app()->LogMsgs.join('\n').toStdString();
    BPrefs::ResetForTesting();
    // After a reset, the original interval of 30 loads again.
    EXPECT_EQ(BPrefs::Value(PrefUpdateInterval).toInt32(), 30);
}

} // namespace
