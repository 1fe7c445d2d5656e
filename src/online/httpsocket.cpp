/*
 * A small HTTP/1.0 POST client over QTcpSocket or QSslSocket that reports back only through the
 * PageReceived and Error signals. Post splits the address, builds the whole request from the
 * stored headers and the escaped form, and connects. onConnected then writes the request,
 * onReadyRead gathers the reply up to a size limit, and onDisconnected hands it to be parsed.
 * Every outcome goes through finishWithError or finishWithReply, which drop the socket and clear
 * the request before signalling, so later events of that request find nothing and return. A
 * generation counter makes queued callbacks of an earlier Post do nothing once a newer Post has
 * begun.
 */
#include "online/httpsocket.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

constexpr quint16 kHttpPort = 80;
constexpr quint16 kHttpsPort = 443;
// The replies these requests expect are a few bytes; a peer sending more than
// this is cut off rather than allowed to fill memory.
constexpr qsizetype kMaxReplyBytes = 1024 * 1024;
constexpr char kFormContentType[] = "application/x-www-form-urlencoded";
// Escaped as %XX, in addition to CR and LF; a space becomes "+".
constexpr char kEscaped[] = "%&=,/\\][{}`~-_()*^$#!+;<>";

// The parts of a URL a request needs. ok stays false unless splitAddress passed every check, and
// port keeps 80 until the scheme or an explicit port changes it.
struct Address {
    bool ok = false;
    bool tls = false;
    QString host;
    quint16 port = kHttpPort;
    QByteArray serverPart;  // as written, for the Host header
    QByteArray path;
};

Address splitAddress(const QString& url)
{
    Address address;
    const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return address;
    // The scheme is compared case-blind, so "HTTPS" also selects TLS; any scheme other than http
    // or https fails.
    const QString scheme = url.left(schemeEnd).toLower();
    if (scheme == QLatin1String("https"))
        address.tls = true;
    else if (scheme != QLatin1String("http"))
        return address;
    address.port = address.tls ? kHttpsPort : kHttpPort;

    const QString rest = url.mid(schemeEnd + 3);
    const qsizetype slash = rest.indexOf(u'/');
    const QString server = slash < 0 ? rest : rest.left(slash);
    address.path = slash < 0 ? QByteArray("/") : rest.mid(slash).toUtf8();
    address.serverPart = server.toUtf8();

    QString hostPart = server;
    QString portPart;
    if (server.startsWith(u'[')) {  // [IPv6]:port
        const qsizetype close = server.indexOf(u']');
        if (close < 0)
            return address;
        hostPart = server.mid(1, close - 1);
        const QString after = server.mid(close + 1);
        if (after.startsWith(u':'))
            portPart = after.mid(1);
        else if (!after.isEmpty())
            return address;
    } else if (const qsizetype colon = server.lastIndexOf(u':'); colon >= 0) {
        hostPart = server.left(colon);
        portPart = server.mid(colon + 1);
    }
    if (hostPart.isEmpty())
        return address;
    if (!portPart.isEmpty()) {
        bool ok = false;
        const uint port = portPart.toUInt(&ok);
        // Text that is not a number, port 0 and values above 65535 all make the address fail.
        if (!ok || port == 0 || port > 65535)
            return address;
        address.port = static_cast<quint16>(port);
    }
    address.host = hostPart;
    address.ok = true;
    return address;
}

// Byte arrays pass through unchanged, strings become UTF-8, and integer types become decimal text,
// so the int 1048576 gives "1048576".
QByteArray formBytes(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QString:
        return value.toString().toUtf8();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString().toLatin1();
    default:
        return value.toString().toUtf8();
    }
}

QList<QSslCertificate>& extraTrusted()
{
    // One list shared by every HTTPSocket; only TLS sockets started after
    // SetExtraTrustedCertificates see a replacement.
    static QList<QSslCertificate> certificates;
    return certificates;
}

bool sameName(const QByteArray& a, const QByteArray& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The status of a status line such as "HTTP/1.0 200 OK": the second
// blank-separated field, three digits after an "HTTP/" version. Anything else
// (another protocol, a bare body, garbage) gives -1.
int statusOf(const QByteArray& line)
{
    // "HTTP/1.1  404 Not Found" collapses to single spaces and gives 404, while "ICY 200 OK" gives
    // -1.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 2 || !fields[0].startsWith("HTTP/"))
        return -1;
    const QByteArray& code = fields[1];
    if (code.size() != 3 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return code.toInt();
}

// Splits a raw reply into status, headers and content. The headers end at the
// first empty line (CR LF or bare LF line ends). False when the first line is
// no HTTP status line.
bool parseReply(const QByteArray& raw, int& status, HTTPSocket::Headers& headers, QByteArray& content)
{
    status = -1;
    qsizetype pos = 0;
    bool first = true;
    while (pos < raw.size()) {
        const qsizetype lineEnd = raw.indexOf('\n', pos);
        const qsizetype next = lineEnd < 0 ? raw.size() : lineEnd + 1;
        QByteArray line = raw.mid(pos, (lineEnd < 0 ? raw.size() : lineEnd) - pos);
        if (line.endsWith('\r'))
            line.chop(1);
        pos = next;
        if (first) {
            first = false;
            status = statusOf(line);
            if (status < 0)
                return false;
            continue;
        }
        // Content is every byte after the blank line. A reply that never has a blank line still
        // parses, with empty content.
        if (line.isEmpty()) {
            content = raw.mid(pos);
            return true;
        }
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are skipped; repeated names stay as
        // separate entries.
        if (colon > 0)
            headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    content.clear();
    return true;
}

} // namespace

// All state of one Post. Post replaces it and every finishing path clears it, so a null m_request
// means nothing is waiting.
struct HTTPSocket::Request {
    QString url;
    Address address;
    QByteArray bytes;  // the whole request, written once connected
    QByteArray reply;
    bool established = false;
};

HTTPSocket::HTTPSocket(QObject* parent) : QObject(parent)
{
    // The headers every request starts from, until SetRequestHeader changes or removes them.
    m_headers = {{"Accept", "*/*"}, {"Accept-Language", "en"}};
}

HTTPSocket::~HTTPSocket() { dropSocket(); }

void HTTPSocket::SetFormData(const FormData& form) { m_form = form; }

// An empty value removes the header. An existing name keeps its place and first spelling and takes
// the new value, and a new name goes to the end.
void HTTPSocket::SetRequestHeader(const QByteArray& name, const QByteArray& value)
{
    const auto it = std::find_if(m_headers.begin(), m_headers.end(),
                                 [&](const auto& header) { return sameName(header.first, name); });
    if (value.isEmpty()) {
        if (it != m_headers.end())
            m_headers.erase(it);
    } else if (it != m_headers.end()) {
        it->second = value;
    } else {
        m_headers.append({name, value});
    }
}

QByteArray HTTPSocket::RequestHeader(const QByteArray& name) const
{
    for (const auto& header : m_headers) {
        if (sameName(header.first, name))
            return header.second;
    }
    return {};
}

void HTTPSocket::SetExtraTrustedCertificates(const QList<QSslCertificate>& certificates)
{
    extraTrusted() = certificates;
}

// For example, "a b-c\r\n" becomes "a+b%2Dc%0D%0A". Letters, digits, dots, bytes above 127 and NUL
// pass through unchanged; NUL needs its own test because strchr would find the terminator of
// kEscaped.
QByteArray HTTPSocket::EscapeFormText(const QByteArray& text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == ' ') {
            out += '+';
        } else if (c == '\r' || c == '\n' || (c != '\0' && std::strchr(kEscaped, c))) {
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// Pairs are joined by "&": {a: "1 2", b: 3} gives "a=1+2&b=3", and an empty form gives an empty
// body.
QByteArray HTTPSocket::EncodeForm(const FormData& form)
{
    QByteArray body;
    for (const auto& [name, value] : form) {
        if (!body.isEmpty())
            body += '&';
        body += EscapeFormText(name) + '=' + EscapeFormText(formBytes(value));
    }
    return body;
}

void HTTPSocket::Post(const QString& url)
{
    // Any earlier connection is aborted first, and the new generation silences that request's
    // pending callbacks.
    dropSocket();
    m_request = std::make_unique<Request>();
    m_request->url = url;
    m_request->address = splitAddress(url);
    const quint64 generation = ++m_generation;
    if (!m_request->address.ok) {
        // Events never come from inside Post.
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation && m_request)
                finishWithError(ErrorBadAddress);
        });
        return;
    }

    const QByteArray body = EncodeForm(m_form);
    QByteArray& bytes = m_request->bytes;
    // onDisconnected takes the server's close as the end of the reply, so nothing here asks to
    // keep the connection open.
    bytes = "POST " + m_request->address.path + " HTTP/1.0\r\n";
    QList<QByteArray> lines;
    // Host, Content-type and Content-length set by the caller are skipped, and all three are
    // written from this request, so stored headers cannot contradict the body.
    for (const auto& [name, value] : std::as_const(m_headers)) {
        if (!sameName(name, "Host") && !sameName(name, "Content-type")
            && !sameName(name, "Content-length"))
            lines.append(name + ": " + value);
    }
    lines.append("Host: " + m_request->address.serverPart);
    lines.append(QByteArray("Content-type: ") + kFormContentType);
    lines.append("Content-length: " + QByteArray::number(body.size()));
    bytes += lines.join("\r\n") + "\r\n\r\n" + body;

    // A failure the socket reports from inside connectToHost still reaches
    // the caller only after Post has returned.
    m_inPost = true;
    startRequest();
    m_inPost = false;
}

void HTTPSocket::startRequest()
{
    const Address& address = m_request->address;
    if (address.tls) {
        // A TLS request counts as connected only on encrypted(), so the request bytes are never
        // written before the handshake completes.
        auto* ssl = new QSslSocket(this);
        // The system's trust store and host-name check; a failure is not ignored.
        ssl->setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!extraTrusted().isEmpty()) {
            QSslConfiguration configuration = ssl->sslConfiguration();
            configuration.addCaCertificates(extraTrusted());
            ssl->setSslConfiguration(configuration);
        }
        connect(ssl, &QSslSocket::encrypted, this, &HTTPSocket::onConnected);
        m_socket = ssl;
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &HTTPSocket::onConnected);
    }
    connect(m_socket, &QTcpSocket::readyRead, this, &HTTPSocket::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &HTTPSocket::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HTTPSocket::onSocketError);
    if (address.tls)
        static_cast<QSslSocket*>(m_socket)->connectToHostEncrypted(address.host, address.port);
    else
        m_socket->connectToHost(address.host, address.port);
}

void HTTPSocket::onConnected()
{
    if (!m_request || !m_socket)
        return;
    m_request->established = true;
    // The whole request goes out in one write call; the socket sends it as the connection allows.
    m_socket->write(m_request->bytes);
}

void HTTPSocket::onReadyRead()
{
    if (!m_request || !m_socket)
        return;
    // The limit is checked on each chunk, so an oversized reply ends at once rather than when the
    // peer closes.
    m_request->reply += m_socket->readAll();
    if (m_request->reply.size() > kMaxReplyBytes)
        finishWithError(ErrorReplyTooLarge);
}

void HTTPSocket::onDisconnected()
{
    if (!m_request || !m_socket)
        return;
    // Bytes still buffered at the close are read first. A connection that never came up reports a
    // failure, an empty or oversized reply is an error, and only otherwise is the reply parsed.
    m_request->reply += m_socket->readAll();
    if (!m_request->established)
        finishWithError(ErrorConnectionFailed);
    else if (m_request->reply.isEmpty())
        finishWithError(ErrorNoReply);
    else if (m_request->reply.size() > kMaxReplyBytes)
        finishWithError(ErrorReplyTooLarge);
    else
        finishWithReply();
}

void HTTPSocket::onSocketError()
{
    if (!m_request || !m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // The server closing the connection ends the reply: disconnected() handles it.
    if (error == QAbstractSocket::RemoteHostClosedError && m_request->established)
        return;
    // Host lookup, refusal and TLS failures have their own codes; any other socket error,
    // including a time-out, reports ErrorConnectionFailed.
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        finishWithError(ErrorHostNotFound);
        break;
    case QAbstractSocket::ConnectionRefusedError:
        finishWithError(ErrorConnectionRefused);
        break;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        finishWithError(ErrorSslHandshake);
        break;
    default:
        finishWithError(ErrorConnectionFailed);
        break;
    }
}

void HTTPSocket::Disconnect()
{
    // Only a waiting request produces ErrorDisconnected, and only later from the event loop. The
    // request object stays until then, so IsBusy stays true until the error fires.
    const bool waiting = m_request != nullptr;
    dropSocket();
    if (!waiting)
        return;
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation && m_request)
            finishWithError(ErrorDisconnected);
    });
}

bool HTTPSocket::IsBusy() const { return m_request != nullptr; }

void HTTPSocket::finishWithError(int code)
{
    dropSocket();
    m_request.reset();
    // Socket and request are already cleared, so a handler may post again at once. The delayed
    // signal is dropped if another Post has begun in the meantime.
    if (m_inPost) {
        const quint64 generation = m_generation;
        QTimer::singleShot(0, this, [this, generation, code] {
            if (generation == m_generation && !m_request)
                Event_Error(code);
        });
        return;
    }
    // The handler may delete this object: nothing touches members after it.
    Event_Error(code);
}

void HTTPSocket::finishWithReply()
{
    // Moving the request into a local keeps its URL and reply alive through the signal, even if a
    // handler deletes this object.
    const std::unique_ptr<Request> request = std::move(m_request);
    dropSocket();
    int status = 0;
    Headers headers;
    QByteArray content;
    // A peer that does not speak HTTP has not answered the request: reading
    // its bytes as an empty page would pass for "nothing to report".
    if (!parseReply(request->reply, status, headers, content)) {
        Event_Error(ErrorNotHttp);
        return;
    }
    Event_PageReceived(request->url, status, headers, content);
}

void HTTPSocket::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    // Cutting its signals first keeps abort() from calling back into this object with a
    // disconnected or error event.
    socket->disconnect(this);
    socket->abort();
    // Deleted later: this may run inside one of the socket's own signals.
    socket->deleteLater();
}

// Both outcomes of Post reach listeners only through these two methods.
void HTTPSocket::Event_PageReceived(const QString& url, int status, const Headers& headers,
                                    const QByteArray& content)
{
    emit PageReceived(url, status, headers, content);
}

void HTTPSocket::Event_Error(int code) { emit Error(code); }
