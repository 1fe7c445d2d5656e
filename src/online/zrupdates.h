#pragma once

#include "online/httpsocket.h"

class SocketTimeout;

// One update check. Its creator only constructs it (`new ZrUpdates(passive)`)
// and keeps no pointer: the check posts its request at once and deletes itself
// once its reply, its error or the offline branch has been handled. A passive
// (automatic) check speaks only when an update is offered; a user check also
// reports errors, no update and a missing network connection.
class ZrUpdates : public HTTPSocket {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZrUpdates)

public:
    explicit ZrUpdates(bool passive);
    ~ZrUpdates() override;

    // Starts the time-out and sends the update request (or handles being offline).
    virtual void CheckForUpdates(bool passive);

    bool bPassive = false;
    // The running time-out; null once stopped.
    SocketTimeout* tOut = nullptr;

protected:
    void Event_Error(int code) override;
    void Event_PageReceived(const QString& url, int status, const Headers& headers,
                            const QByteArray& content) override;
    // Stops and drops the time-out; nothing when already stopped.
    virtual void DisableTimeout();
    // Shows the outcome: an error, an update offer or "no updates".
    virtual void UserFeedback(bool isError, const QByteArray& content);

private:
    // Ends the check: the time-out is stopped and the object released.
    void finish();
    bool m_finished = false;
};
