#include "platform/appglobals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QMetaObject>

namespace Platform {

namespace {
bool g_quitting = false;
std::function<void(const QString&)> g_logHandler;
std::function<void()> g_quitHandler;
} // namespace

bool isQuitting()
{
    return g_quitting;
}

void setQuitting(bool quitting)
{
    g_quitting = quitting;
}

void appLog(const QString& message)
{
    if (g_logHandler) {
        g_logHandler(message);
        return;
    }
    qInfo().noquote() << QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral(": ") + message;
}

void setAppLogHandler(std::function<void(const QString&)> handler)
{
    g_logHandler = std::move(handler);
}

void requestQuit()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    // Queued: the caller is usually inside a close event of the window that
    // the quit sequence is about to close.
    QMetaObject::invokeMethod(
        app,
        [] {
            if (g_quitHandler)
                g_quitHandler();
            else
                QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

void setQuitHandler(std::function<void()> handler)
{
    g_quitHandler = std::move(handler);
}

} // namespace Platform
