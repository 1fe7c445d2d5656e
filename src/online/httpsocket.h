#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

class QSslCertificate;
class QTcpSocket;

// Our own small HTTP/1.0 client for the two requests to the maker's server:
// one form POST at a time, a reply that is complete only when the server
// closes the connection, and the outcome as one event on the event loop. A
// reply that does not begin with an HTTP status line is an error, not a page.
// An https address runs the same exchange over TLS with the system's
// certificate verification; a certificate that does not verify is an error.
class HTTPSocket : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HTTPSocket)

public:
    // Form fields in the order they are sent. Values are QByteArray (raw
    // bytes), QString (sent as UTF-8) or integers (sent in decimal).
    using FormData = QList<QPair<QByteArray, QVariant>>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // Codes of the error event.
    enum ErrorCode : int {
        ErrorBadAddress = 1,        // not an http:// or https:// address
        ErrorHostNotFound = 2,
        ErrorConnectionRefused = 3,
        ErrorConnectionFailed = 4,  // any other failure of the connection
        ErrorSslHandshake = 5,      // certificate did not verify, or TLS failed
        ErrorNoReply = 6,           // the server closed without sending anything
        ErrorDisconnected = 7,      // Disconnect() ended a request still waiting
        ErrorReplyTooLarge = 8,     // the reply passed the size these requests allow
        ErrorNotHttp = 9,           // the reply does not begin with an HTTP status line
    };

    explicit HTTPSocket(QObject* parent = nullptr);
    ~HTTPSocket() override;

    // The body of the next Post: name=value pairs, each escaped, joined by "&".
    void SetFormData(const FormData& form);
    // Replaces the header of that name; an empty value removes it. A new client
    // has "Accept: */*" and "Accept-Language: en".
    void SetRequestHeader(const QByteArray& name, const QByteArray& value);
    QByteArray RequestHeader(const QByteArray& name) const;
    // Starts "POST <path> HTTP/1.0" to the address, closing any earlier
    // connection of this client (silently: the earlier request raises nothing
    // more). Returns at once; PageReceived or Error follows on the event loop.
    void Post(const QString& url);
    // Closes the connection at once. A request still waiting for its reply
    // then raises Error(ErrorDisconnected) on the event loop.
    void Disconnect();
    // True from Post until the request's event has been raised.
    bool IsBusy() const;

    // Test hook: certificates trusted for https in addition to the system's.
    static void SetExtraTrustedCertificates(const QList<QSslCertificate>& certificates);

    // The form escape of one name or value.
    static QByteArray EscapeFormText(const QByteArray& text);
    // The whole form body.
    static QByteArray EncodeForm(const FormData& form);

signals:
    void PageReceived(const QString& url, int status, const HTTPSocket::Headers& headers,
                      const QByteArray& content);
    void Error(int code);

protected:
    // The two events of a request; the defaults emit the signals above.
    virtual void Event_PageReceived(const QString& url, int status, const Headers& headers,
                                    const QByteArray& content);
    virtual void Event_Error(int code);

private:
    struct Request;
    void startRequest();
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onSocketError();
    void finishWithError(int code);
    void finishWithReply();
    void dropSocket();

    // Set by the caller before Post.
    FormData m_form;
    Headers m_headers;
    // The request in flight; null when idle.
    std::unique_ptr<Request> m_request;
    QTcpSocket* m_socket = nullptr;
    quint64 m_generation = 0;  // counts Posts, so stale queued events are dropped
    bool m_inPost = false;
};
