/*
 * Each tick reads the OnlineServices clock and the quit flag, and disconnects the owner when
 * either calls for it.
 */
#include "online/sockettimeout.h"

#include "online/httpsocket.h"
#include "online/onlineservices.h"
#include "platform/appglobals.h"

SocketTimeout::SocketTimeout(HTTPSocket* owner, int seconds, QObject* parent)
    : QTimer(parent), Owner(owner),
      LifeSpan(OnlineServices::current().currentDateTime().addSecs(seconds))
{
    connect(this, &QTimer::timeout, this, &SocketTimeout::Event_Action);
}

void SocketTimeout::Event_Action()
{
    const QDateTime now = OnlineServices::current().currentDateTime();
    if (Platform::isQuitting() && Owner)
        Owner->Disconnect();
    // Strictly later: at exactly LifeSpan nothing happens until the next tick.
    if (LifeSpan < now && Owner)
        Owner->Disconnect();
}
