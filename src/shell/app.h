#pragma once

#include <QApplication>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

#include "productinfo.h"

class QWidget;
namespace Platform {
class MenuBar;
class MenuItem;
} // namespace Platform

// The application object: one for the whole run. It owns the menu bar,
// answers the application's own menu commands, runs the Open event (shared
// random generator, main window, automatic update check, encoding tags) and
// the quit sequence (CancelClose, the windows close and store their
// settings, Close writes the preferences file once).
class App : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(App)

public:
    // Makes the application object with its menu bar (built on first use).
    App(int& argc, char** argv);
    ~App() override;

    // The application object, or null before it exists and after it is gone.
    static App* instance();

    // Binds the application's menu handlers by item name.
    void AddMenuHandlers();

    // Fields
    Platform::MenuItem* CheckedEnc = nullptr; // kept for its name; nothing uses it
    bool IsQuitting() const;
    // The main window that is open and frontmost, else null (the main window sets it).
    QWidget* ActiveWnd() const;
    QStringList LogMsgs;
    Platform::MenuBar* MenuBar() const;

    // Version numbers of this build.
    static constexpr int MajorVersion = ProductInfo::MajorVersion;
    static constexpr int MinorVersion = ProductInfo::MinorVersion;
    static constexpr int BugVersion = ProductInfo::BugVersion;
    static constexpr int StageCode = ProductInfo::StageCode;
    static constexpr int NonReleaseVersion = ProductInfo::NonReleaseVersion;

    // Framework events
    virtual void Event_Close();
    virtual void Event_Open();
    virtual void Event_EnableMenuItems();
    virtual bool Event_CancelClose();

    // Menu handlers: true when the command counts as handled.
    virtual bool _HelpAbout_Action();
    virtual bool _UpdatesCheckNow_Action();
    virtual bool _HelpFeedback_Action();
    virtual bool _UpdatesNever_Action();
    virtual bool _UpdatesEvery5_Action();
    virtual bool _UpdatesEvery15_Action();
    virtual bool _UpdatesEvery30_Action();
    virtual bool _FileNew_Action();

    // A line of the time of day, ": " and the message, to the system log or
    // the debug log; the message is kept in LogMsgs.
    virtual void Log(const QString& message);
    virtual void DebugLog(const QString& message);

    // The quit sequence, as the Quit command and the system run it. Nothing
    // happens when a quit is already under way or done.
    void Quit();
    // True once Event_Close has run.
    bool IsClosed() const { return m_closed; }

    // Seams (tests). Seconds on the update schedule's clock.
    using Clock = std::function<double()>;
    void SetClock(Clock clock);
    // Starts one update check: passive for the automatic one.
    using UpdateCheckFactory = std::function<void(bool passive)>;
    void SetUpdateCheckFactory(UpdateCheckFactory factory);
    // The single main window (made on first use), which Open and New Window show.
    using MainWindowAccessor = std::function<QWidget*()>;
    void SetMainWindowAccessor(MainWindowAccessor accessor);

    // Where log lines go. systemQuery answers the "sysx" query (nullopt: no
    // answer, as on Linux); systemLog gets the level and the line; debugLog
    // the whole debug line.
    struct LogTargets {
        std::function<std::optional<std::int32_t>()> systemQuery;
        std::function<void(int level, const QString& line)> systemLog;
        std::function<void(const QString& line)> debugLog;
    };
    void SetLogTargets(LogTargets targets);

    // When on (the default), hiding the last window on screen while no quit
    // is under way starts the quit sequence: on Linux a hidden last main
    // window would leave nothing to reopen it or to quit with, and the
    // settings would never be saved. Minimising does not count.
    void SetQuitWhenNoWindowShown(bool on) { m_quitWhenNoWindowShown = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The automatic update check, at most one per launch.
    void ScheduleUpdateCheck(double now);
    // Each Encoding item gets its encoding code (Platform::EncodingCode) as
    // its tag, a QVariant holding a uint.
    void TagEncodingItems();
    // Closes every window, hidden ones included; false when one refused.
    bool CloseWindows();
    // Whether a window (not a menu or tooltip) is on screen.
    bool AnyWindowShown() const;
    void WriteLogLine(const QString& message);

    // Seams
    Clock m_clock;
    UpdateCheckFactory m_updateCheckFactory;
    MainWindowAccessor m_mainWindow;
    LogTargets m_logTargets;

    // Quit state
    bool m_quitRunning = false;
    bool m_closed = false;
    bool m_quitWhenNoWindowShown = true;
};
