/*
 * Runs the application object: the constructor installs default hooks (clock, update-check
 * factory, main-window accessor, log targets) and registers app-level menu, log and quit handlers
 * with Platform. Event_Open shows the main window and starts any due update check from the stored
 * interval. Quitting always goes through Quit: it marks the program as quitting, closes every
 * plain window, saves the preferences in Event_Close, then ends the loop. m_quitRunning and
 * m_closed keep that sequence from running twice. The event filter turns the hiding of the last
 * plain window into a quit request when m_quitWhenNoWindowShown is set.
 */
#include "shell/app.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <syslog.h>

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QRandomGenerator>
#include <QTime>
#include <QWidget>

#include "browser/main.h"
#include "online/aboutwnd.h"
#include "online/apv.h"
#include "online/feedback.h"
#include "online/zrupdates.h"
#include "platform/appglobals.h"
#include "platform/menurouter.h"
#include "platform/textencoding.h"
#include "prefs/bprefs.h"
#include "prefs/prefkeys.h"
#include "shell/filetypes.h"
#include "shell/mainmenu.h"

namespace {

// Stored at the first launch and used whenever the stored interval cannot be read; it is also the
// value the UpdatesEvery15 item checks against.
constexpr std::int32_t DefaultUpdateInterval = 15;
constexpr std::int64_t SecondsPerDay = 86400;
// The level of the application's log lines in the system log.
constexpr int LogLevel = 1006;
// "sysx" answers below this send lines to the system log.
constexpr std::int32_t SystemLogLimit = 0x1000;

// The default m_clock, replaced by SetClock: 1500 ms since the epoch gives 1.5 seconds.
double wallClockSeconds()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// A stored value of another kind (only a damaged file holds one) reads as
// the default instead of ending the program at every launch.
std::int32_t lookupInt32(std::int32_t key, std::int32_t fallback)
{
    try {
        return BPrefs::Lookup(key, fallback).toInt32();
    } catch (const std::exception&) {
        return fallback;
    }
}

// A missing key gives the fallback; ScheduleUpdateCheck passes 0.0, so with no stored check time
// any positive interval is already due.
double lookupDouble(std::int32_t key, double fallback)
{
    try {
        return BPrefs::Lookup(key, fallback).toDouble();
    } catch (const std::exception&) {
        return fallback;
    }
}

// Menus are top-level windows too, but they are excluded, as are tool, popup and other window
// types, so they neither keep the program running nor get closed by CloseWindows.
bool isPlainWindow(const QWidget* widget)
{
    if (!widget->isWindow() || qobject_cast<const QMenu*>(widget))
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Drawer;
}

} // namespace

// The factory keeps no pointer to the ZrUpdates it creates; SetUpdateCheckFactory and
// SetMainWindowAccessor replace these defaults.
App::App(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_clock(wallClockSeconds)
    , m_updateCheckFactory([](bool passive) { new ZrUpdates(passive); })
    , m_mainWindow([]() -> QWidget* { return Main::instance(); })
{
    setApplicationName(QString::fromUtf8(ProductInfo::AppName));
    setApplicationVersion(BPrefs::AppVersionString());
    FileTypes::_Initialize();

    // With no answer from this query, WriteLogLine writes every line to stderr; SetLogTargets
    // installs other targets.
    m_logTargets.systemQuery = [] { return std::optional<std::int32_t>(); };
    m_logTargets.systemLog = [](int, const QString& line) {
        syslog(LOG_USER | LOG_INFO, "%s", line.toUtf8().constData());
    };
    m_logTargets.debugLog = [](const QString& line) {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    };

    // The handlers below capture this, and the destructor unregisters each of them.
    Platform::setQuitting(false);
    Platform::MenuBar::setApplication(MainMenu::instance());
    Platform::MenuRouter::setAppEnabler([this] { Event_EnableMenuItems(); });
    Platform::setAppLogHandler([this](const QString& message) { Log(message); });
    Platform::setQuitHandler([this] { Quit(); });
    // m_closed is set only after a finished Quit, so this call runs only when Qt ends the loop
    // without one.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        // Qt ends the loop by itself after its last window closed: finish the
        // sequence so the settings still reach the file.
        if (!m_closed && !m_quitRunning)
            Quit();
    });
    installEventFilter(this);
}

// Global handlers are cleared before the object goes, so no later Platform call reaches a
// destroyed App.
App::~App()
{
    removeEventFilter(this);
    Platform::setAppLogHandler({});
    Platform::setQuitHandler({});
    Platform::MenuRouter::reset();
    Platform::MenuBar::setApplication(nullptr);
    MainMenu::release();
    FileTypes::_Release();
}

// Null when the running application is not an App.
App* App::instance()
{
    return qobject_cast<App*>(QCoreApplication::instance());
}

void App::AddMenuHandlers()
{
    using Platform::MenuRouter;
    MenuRouter::addAppHandler(QStringLiteral("HelpAbout"), [this] { return _HelpAbout_Action(); });
    MenuRouter::addAppHandler(QStringLiteral("UpdatesCheckNow"), [this] { return _UpdatesCheckNow_Action(); });
    MenuRouter::addAppHandler(QStringLiteral("HelpFeedback"), [this] { return _HelpFeedback_Action(); });
    MenuRouter::addAppHandler(QStringLiteral("UpdatesNever"), [this] { return _UpdatesNever_Action(); });
    MenuRouter::addAppHandler(QStringLiteral("UpdatesEvery5"), [this] { return _UpdatesEvery5_Action(); });
    MenuRouter::addAppHandler(QStringLiteral("UpdatesEvery15"), [this] { return _UpdatesEvery15_Action(); });
    MenuRouter::addAppHandler(QStringLiteral("UpdatesEvery30"), [this] { return _UpdatesEvery30_Action(); });
    MenuRouter::addAppHandler(QStringLiteral("FileNew"), [this] { return _FileNew_Action(); });
}

bool App::IsQuitting() const
{
    return Platform::isQuitting();
}

QWidget* App::ActiveWnd() const
{
    return Platform::activeWnd();
}

Platform::MenuBar* App::MenuBar() const
{
    return Platform::MenuBar::application();
}

// A failed save is logged by BPrefs and does not stop the quit.
void App::Event_Close()
{
    BPrefs::Save();
}

void App::Event_Open()
{
    // Read before the window is shown, so the check below is timed from the launch.
    const double now = m_clock();
    Apv::SetRand(std::make_unique<QRandomGenerator>(QRandomGenerator::securelySeeded()));
    if (QWidget* window = m_mainWindow())
        window->show();
    ScheduleUpdateCheck(now);
    TagEncodingItems();
}

// The first launch only stores the default and checks nothing. Later, with 15 days the span is
// 1,296,000 s: a last check 2,000,000 s ago is due, one 1,000 s ago is not. Written as a negation,
// the test also skips the check when either time is not a number.
void App::ScheduleUpdateCheck(double now)
{
    if (!BPrefs::HasKey(PrefUpdateInterval)) {
        BPrefs::SetValue(PrefUpdateInterval, DefaultUpdateInterval);
        return;
    }
    const std::int32_t interval = lookupInt32(PrefUpdateInterval, DefaultUpdateInterval);
    if (interval <= 0)
        return;
    const double last = lookupDouble(PrefLastUpdateCheck, 0.0);
    // 64-bit: no interval can wrap round to a negative span.
    const double span = static_cast<double>(static_cast<std::int64_t>(interval) * SecondsPerDay);
    if (!(last < now - span))
        return;
    m_updateCheckFactory(true);
    // Only automatic checks are stamped; UpdatesCheckNow leaves the time as it is.
    BPrefs::SetValue(PrefLastUpdateCheck, now);
}

void App::TagEncodingItems()
{
    namespace Code = Platform::EncodingCode;
    // Each menu item accessor is paired with the encoding code stored in that item's tag as an
    // unsigned value.
    const std::pair<Platform::MenuItem* (*)(), std::uint32_t> tags[] = {
        {EncodingArabicISO, Code::ISOLatinArabic},   {EncodingASCII, Code::ASCII},
        {EncodingCryllicISO, Code::ISOLatinCyrillic}, {EncodingGreekISO, Code::ISOLatinGreek},
        {EncodingHebrewISO, Code::ISOLatinHebrew},   {EncodingLatin1, Code::ISOLatin1},
        {EncodingLatin2, Code::ISOLatin2},           {EncodingLatin3, Code::ISOLatin3},
        {EncodingLatin4, Code::ISOLatin4},           {EncodingLatin5, Code::ISOLatin5},
        {EncodingLatinUSDOS, Code::DOSLatinUS},      {EncodingMacArabic, Code::MacArabic},
        {EncodingMacCentEuro, Code::MacCentralEurRoman}, {EncodingMacCyrillic, Code::MacCyrillic},
        {EncodingMacGreek, Code::MacGreek},          {EncodingMacHebrew, Code::MacHebrew},
        {EncodingMacRoman, Code::MacRoman},          {EncodingMacTurkish, Code::MacTurkish},
        {EncodingUnicode, Code::UTF16},              {EncodingWindowsANSI, Code::WindowsLatin1},
    };
    for (const auto& [item, code] : tags)
        item()->setTag(QVariant::fromValue<uint>(code));
}

// A stored interval other than 0, 5, 15 or 30 leaves all four items unchecked.
void App::Event_EnableMenuItems()
{
    const std::int32_t interval = lookupInt32(PrefUpdateInterval, DefaultUpdateInterval);
    UpdatesNever()->setChecked(interval == 0);
    UpdatesEvery5()->setChecked(interval == 5);
    UpdatesEvery15()->setChecked(interval == 15);
    UpdatesEvery30()->setChecked(interval == 30);
    // A new window is offered only when no window is active.
    FileNew()->setEnabled(ActiveWnd() == nullptr);
}

// Always false, so Quit never stops at this step, and the quitting flag stays set even when a
// window later refuses to close.
bool App::Event_CancelClose()
{
    Platform::setQuitting(true);
    return false;
}

bool App::_HelpAbout_Action()
{
    AboutWnd::instance()->ModeAbout();
    return false;
}

bool App::_UpdatesCheckNow_Action()
{
    m_updateCheckFactory(false);
    return true;
}

bool App::_HelpFeedback_Action()
{
    Feedback* form = Feedback::instance();
    form->show();
    form->raise();
    form->activateWindow();
    return false;
}

bool App::_UpdatesNever_Action()
{
    BPrefs::SetValue(PrefUpdateInterval, 0);
    return false;
}

bool App::_UpdatesEvery5_Action()
{
    BPrefs::SetValue(PrefUpdateInterval, 5);
    return false;
}

bool App::_UpdatesEvery15_Action()
{
    BPrefs::SetValue(PrefUpdateInterval, 15);
    return false;
}

bool App::_UpdatesEvery30_Action()
{
    BPrefs::SetValue(PrefUpdateInterval, 30);
    return false;
}

bool App::_FileNew_Action()
{
    if (QWidget* window = m_mainWindow()) {
        window->show();
        window->raise();
        window->activateWindow();
    }
    return false;
}

void App::Log(const QString& message)
{
    WriteLogLine(message);
}

void App::DebugLog(const QString& message)
{
    WriteLogLine(message);
}

// Each line is stamped with the local time of day. It goes to the system log only when the query
// answers below SystemLogLimit; otherwise stderr gets it prefixed with the executable's name.
// LogMsgs keeps the bare message.
void App::WriteLogLine(const QString& message)
{
    const QString line =
        QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat) + QStringLiteral(": ") + message;
    const std::optional<std::int32_t> answer =
        m_logTargets.systemQuery ? m_logTargets.systemQuery() : std::nullopt;
    if (answer && *answer < SystemLogLimit) {
        if (m_logTargets.systemLog)
            m_logTargets.systemLog(LogLevel, line);
    } else if (m_logTargets.debugLog) {
        m_logTargets.debugLog(QFileInfo(applicationFilePath()).fileName() + QLatin1Char(' ') + line);
    }
    LogMsgs.append(message);
}

void App::Quit()
{
    // Quit can be called again from a close handler or from aboutToQuit while running; the flags
    // make those calls return.
    if (m_closed || m_quitRunning)
        return;
    m_quitRunning = true;
    if (Event_CancelClose() || !CloseWindows()) {
        // Cleared so that a later attempt can run the sequence again after a window refused to
        // close.
        m_quitRunning = false;
        return;
    }
    Event_Close();
    // Set before quit(), so the aboutToQuit handler does not start the sequence again.
    m_closed = true;
    m_quitRunning = false;
    quit();
}

bool App::CloseWindows()
{
    // Collected first and held as QPointer: closing one window may delete another, whose pointer
    // then reads null and is skipped.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : topLevelWidgets()) {
        if (isPlainWindow(widget))
            windows.append(widget);
    }
    bool allClosed = true;
    // Every window is asked even after one refuses, so the others still close.
    for (const QPointer<QWidget>& window : windows) {
        if (window && !window->close())
            allClosed = false;
    }
    return allClosed;
}

void App::SetClock(Clock clock)
{
    m_clock = std::move(clock);
}

void App::SetUpdateCheckFactory(UpdateCheckFactory factory)
{
    m_updateCheckFactory = std::move(factory);
}

void App::SetMainWindowAccessor(MainWindowAccessor accessor)
{
    m_mainWindow = std::move(accessor);
}

void App::SetLogTargets(LogTargets targets)
{
    m_logTargets = std::move(targets);
}

bool App::eventFilter(QObject* watched, QEvent* event)
{
    // Only a hide the program makes (not one from the window system) of a plain window, leaving no
    // plain window visible, counts.
    if (event->type() == QEvent::Hide && !event->spontaneous() && m_quitWhenNoWindowShown && watched->isWidgetType()
        && isPlainWindow(static_cast<QWidget*>(watched)) && !AnyWindowShown()) {
        // Decided on the next turn of the loop: a window that is hidden and
        // shown again at once (a change of its window flags) is no close.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again at that later turn, since a window may have been shown or a quit
                // begun in between.
                if (m_quitWhenNoWindowShown && !Platform::isQuitting() && !AnyWindowShown())
                    Platform::requestQuit();
            },
            Qt::QueuedConnection);
    }
    return QApplication::eventFilter(watched, event);
}

bool App::AnyWindowShown() const
{
    // A hidden main window counts as no window, so hiding it can lead the event filter to ask for
    // a quit.
    const QWidgetList windows = topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* w) { return isPlainWindow(w) && w->isVisible(); });
}
