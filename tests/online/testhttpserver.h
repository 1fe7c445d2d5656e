#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A scripted HTTP server on 127.0.0.1 for the online tests: it records the raw
// request and answers once the whole request (headers and Content-length
// body) has arrived.
class TestHttpServer final : public QObject {
public:
    enum class Mode {
        ReplyAndClose,      // send the reply, then close
        ReplyAndKeepOpen,   // send the reply and leave the connection open
        NeverAnswer,        // read the request, send nothing, keep it open (see answer())
        CloseWithoutReply,  // read the request, then close with nothing sent
    };

    // With tls, the server shows the self-signed certificate of tests/data/online.
    explicit TestHttpServer(bool tls = false) : m_tls(tls)
    {
        if (tls) {
            auto* server = new QSslServer(this);
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(certificate());
            QFile keyFile(QStringLiteral(GLYVORA_SOURCE_DIR "/tests/data/online/localhost-test.key"));
            keyFile.open(QIODevice::ReadOnly);
            configuration.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
            server->setSslConfiguration(configuration);
            m_server = server;
        } else {
            m_server = new QTcpServer(this);
        }
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::accept);
    }

    static QSslCertificate certificate()
    {
        QFile file(QStringLiteral(GLYVORA_SOURCE_DIR "/tests/data/online/localhost-test.crt"));
        file.open(QIODevice::ReadOnly);
        return QSslCertificate(&file);
    }

    bool listen() { return m_server->listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server->serverPort(); }
    QString address() const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(port());
    }

    void closeConnection()
    {
        if (m_connection)
            m_connection->disconnectFromHost();
    }

    // Answers the last complete request and closes its connection, so a
    // reply can come at any moment the test chooses.
    void answer(const QByteArray& reply)
    {
        if (!m_requestConnection)
            return;
        m_requestConnection->write(reply);
        m_requestConnection->disconnectFromHost();
    }

    Mode mode = Mode::ReplyAndClose;
    QByteArray reply = "HTTP/1.0 200 OK\r\n\r\n";
    QByteArray request;  // the last complete request
    int requests = 0;

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            m_connection = socket;
            m_buffer.clear();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket* socket)
    {
        m_buffer += socket->readAll();
        const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray& line : m_buffer.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (m_buffer.size() < headerEnd + 4 + length)
            return;
        request = m_buffer;
        m_buffer.clear();
        ++requests;
        m_requestConnection = socket;
        switch (mode) {
        case Mode::ReplyAndClose:
            socket->write(reply);
            socket->disconnectFromHost();
            break;
        case Mode::ReplyAndKeepOpen:
            socket->write(reply);
            break;
        case Mode::NeverAnswer:
            break;
        case Mode::CloseWithoutReply:
            socket->disconnectFromHost();
            break;
        }
    }

    bool m_tls = false;
    QTcpServer* m_server = nullptr;
    QPointer<QTcpSocket> m_connection;
    QPointer<QTcpSocket> m_requestConnection;  // where the last complete request came from
    QByteArray m_buffer;
};

// Runs the event loop until the condition holds or the limit passes.
inline bool waitFor(const std::function<bool()>& condition, int limitMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // deleteLater() called from a test body (outside any event loop)
        // is only honoured here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs the event loop for a short while (to show that nothing more happens).
inline void settle(int ms = 150)
{
    waitFor([] { return false; }, ms);
}

// A port on 127.0.0.1 with nothing listening.
inline quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
