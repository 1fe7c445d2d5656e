#pragma once

#include <QString>

class QObject;

// Application-wide state that every layer reads but only the shell owns:
// lower layers cannot see App, so App publishes these here.
namespace Platform {

// App.IsQuitting: set once the application has been asked to quit.
bool isQuitting();
void setQuitting(bool quitting);

// App.Log: one time-stamped line to the system log.
void appLog(const QString& message);

} // namespace Platform
