#include "platform/appglobals.h"

#include <QDateTime>
#include <QDebug>

namespace Platform {

namespace {
bool g_quitting = false;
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
    qInfo().noquote() << QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral(": ") + message;
}

} // namespace Platform
