#pragma once

#include <QDateTime>
#include <QPointer>
#include <QTimer>

class HTTPSocket;

// Cuts a request off: at each tick it disconnects its owner once the life
// span has passed or once the application has begun to quit. It never stops
// itself; the owner stops it when the request has ended.
class SocketTimeout final : public QTimer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SocketTimeout)

public:
    // LifeSpan = now + seconds (on OnlineServices' clock). The creator sets
    // the period and starts it.
    SocketTimeout(HTTPSocket* owner, int seconds, QObject* parent = nullptr);

    // One tick (connected to timeout()).
    void Event_Action();

    // The socket this timer disconnects.
    QPointer<HTTPSocket> Owner;
    // The moment after which the owner is disconnected.
    QDateTime LifeSpan;
};
