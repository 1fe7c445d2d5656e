#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

// Application-wide state that every layer reads but only the shell owns:
// lower layers cannot see App, so App publishes these here.
namespace Platform {

// App.IsQuitting: set once the application has been asked to quit.
bool isQuitting();
void setQuitting(bool quitting);

// App.ActiveWnd: the main window that is open and frontmost, else null.
// Only the main window writes it (set on open and activation, cleared on
// deactivation, close and hide while it names that window). It is a
// guarded pointer: a destroyed window reads back as null.
QWidget* activeWnd();
void setActiveWnd(QWidget* window);

// App.Log: one time-stamped line to the system log (or the debug log).
// Goes to the application's log once the shell has installed it.
void appLog(const QString& message);
void setAppLogHandler(std::function<void(const QString&)> handler);

// Starts the application's quit sequence (CancelClose, every window closes
// and stores its settings, then the preferences file is written) on the next
// turn of the event loop. A main window that is asked to close while it is
// the last window and no quit is under way calls this instead of hiding:
// on Linux nothing would be left on screen to reopen or quit the program.
void requestQuit();
void setQuitHandler(std::function<void()> handler);

} // namespace Platform
