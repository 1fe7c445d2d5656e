/*
 * Drives HTTPSocket against a local TestHttpServer and records what the client emits through the
 * Events helper. The tests cover form encoding, the exact request line and headers of the HTTP/1.0
 * POST, how a reply is read up to the server's close, which replies count as not HTTP, and the
 * error codes raised for failures, Disconnect and TLS. Events are checked to arrive only after
 * Post or Disconnect returns. A short settle after the first event catches any second one.
 */
#include "online/httpsocket.h"

#include <QSslSocket>

#include <gtest/gtest.h>

#include "testhttpserver.h"

namespace {

// Records every event of one client.
struct Events {
    // The handlers use the socket as their context object, so Qt drops them when the socket is
    // destroyed.
    explicit Events(HTTPSocket& socket)
    {
        QObject::connect(&socket, &HTTPSocket::PageReceived, &socket,
                         [this](const QString& u, int s, const HTTPSocket::Headers& h,
                                const QByteArray& c) {
                             ++pages;
                             url = u;
                             status = s;
                             headers = h;
                             content = c;
                         });
        QObject::connect(&socket, &HTTPSocket::Error, &socket, [this](int code) { errors.append(code); });
    }
    // Pages and errors together, so a count above one means a request raised more than one event.
    int count() const { return pages + int(errors.size()); }

    int pages = 0;
    QString url;
    int status = -1;
    HTTPSocket::Headers headers;
    QByteArray content;
    QList<int> errors;
};

// Takes the header lines before the blank line, split on LF. Every line but the last keeps its CR,
// and the request line comes first.
QList<QByteArray> headerLines(const QByteArray& request)
{
    const qsizetype end = request.indexOf("\r\n\r\n");
    return request.left(end).split('\n');
}

// Posts with socket to a local server that answers reply and closes, and
// waits until the client has raised its event (and no second one follows).
void exchange(HTTPSocket& socket, const Events& events, const QByteArray& reply)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    server.reply = reply;
    socket.Post(server.address() + QStringLiteral("/x"));
    ASSERT_TRUE(waitFor([&] { return events.count() > 0; }));
    // The pause after the first event gives a duplicate event time to arrive, so the caller's
    // counts would catch it.
    settle(50);
}

TEST(HTTPSocket, FormEscapesEachListedCharacter)
{
    // Each listed character, CR and LF included, becomes a percent sign and two upper-case hex
    // digits.
    const QByteArray listed = "%&=,/\\][{}`~-_()*^$#!+;<>\r\n";
    for (const char c : listed) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(HTTPSocket::EscapeFormText(QByteArray(1, c)),
                  "%" + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0'));
    }
    struct Case {
        QByteArray text, sent;
    };
    // A space becomes a plus, while letters, digits and the dot pass as they are.
    const Case cases[] = {
        {"a b", "a+b"},
        {"Az.09", "Az.09"},
        {"100% & more", "100%25+%26+more"},
        {"\xc3\xa9?'@\"", "\xc3\xa9?'@\""},  // bytes above 127 and unlisted characters pass
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(HTTPSocket::EscapeFormText(c.text), c.sent);
    }
    // Names are escaped like values. An integer is written in decimal before escaping, so -3
    // becomes %2D3, and an empty value leaves just "name=". Pairs keep their given order, joined
    // by &.
    EXPECT_EQ(HTTPSocket::EncodeForm({{"app", QStringLiteral("gly vora")},
                                      {"major_vrs", qint32(-3)},
                                      {"empty", QByteArray()},
                                      {"da=ta", QByteArray("\x01+", 2)}}),
              QByteArray("app=gly+vora&major%5Fvrs=%2D3&empty=&da%3Dta=\x01%2B"));
}

TEST(HTTPSocket, PostsOneHttp10RequestWithTheFormAndHeaders)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    HTTPSocket socket;
    Events events(socket);
    socket.SetFormData({{"app", QStringLiteral("glyvora")}, {"n", qint32(12)}});
    socket.SetRequestHeader("User-Agent", "Glyvora 1.0 Macintosh");
    socket.SetRequestHeader("Referer", "Glyvora Passive");
    socket.SetRequestHeader("Referer", "Glyvora User Check");  // replaces
    socket.SetRequestHeader("Accept-Language", "");            // removes
    const QString url = server.address() + QStringLiteral("/products/appversion.php");
    socket.Post(url);
    ASSERT_TRUE(waitFor([&] { return events.count() > 0; }));

    const QByteArray body = "app=glyvora&n=12";
    EXPECT_TRUE(server.request.startsWith("POST /products/appversion.php HTTP/1.0\r\n"));
    EXPECT_TRUE(server.request.endsWith("\r\n\r\n" + body));
    QList<QByteArray> lines = headerLines(server.request);
    lines.removeFirst();
    for (QByteArray& line : lines)
        line = line.trimmed();
    // The order of the headers is not fixed, so the trimmed lines are sorted before comparing. The
    // request line was removed first and is checked separately.
    std::sort(lines.begin(), lines.end());
    // Accept, Content-length, Content-type and Host come from the socket itself, not from
    // SetRequestHeader.
    const QList<QByteArray> expected = {
        "Accept: */*",
        "Content-length: " + QByteArray::number(body.size()),
        "Content-type: application/x-www-form-urlencoded",
        "Host: 127.0.0.1:" + QByteArray::number(server.port()),
        "Referer: Glyvora User Check",
        "User-Agent: Glyvora 1.0 Macintosh",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(events.pages, 1);
    EXPECT_EQ(events.url, url);
}

TEST(HTTPSocket, AddressWithoutPathPostsToRoot)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    HTTPSocket socket;
    Events events(socket);
    socket.Post(server.address());
    ASSERT_TRUE(waitFor([&] { return events.count() > 0; }));
    // With no path the request line uses /, and with no form set the body is empty.
    EXPECT_TRUE(server.request.startsWith("POST / HTTP/1.0\r\n"));
    EXPECT_TRUE(server.request.endsWith("Content-length: 0\r\n\r\n"));
}

TEST(HTTPSocket, ReplyIsReadUpToTheServersClose)
{
    struct Case {
        const char* name;
        QByteArray reply;
        int status;
        QByteArray content;
        int headers;
    };
    // Content is everything after the header end up to the close, even past a shorter
    // Content-length. Bare LF line ends are accepted. A reply with no blank line still yields its
    // status and headers but no content. The header count leaves out the status line.
    const Case cases[] = {
        {"plain", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n2.1;x;dl/app", 200, "2.1;x;dl/app", 1},
        {"HTTP/1.1", "HTTP/1.1 404 Not Found\r\nServer: t\r\nX: y\r\n\r\n", 404, "", 2},
        {"bare line feeds", "HTTP/1.0 299 Fine\nA: b\n\nline1\r\n\r\nline2", 299, "line1\r\n\r\nline2", 1},
        {"shorter Content-length", "HTTP/1.0 200 OK\r\nContent-length: 2\r\n\r\nabcdef", 200, "abcdef", 1},
        {"no header end", "HTTP/1.0 500 Oops\r\nA: b", 500, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPSocket socket;
        Events events(socket);
        exchange(socket, events, c.reply);
        EXPECT_EQ(events.pages, 1);
        EXPECT_TRUE(events.errors.isEmpty());
        EXPECT_EQ(events.status, c.status);
        EXPECT_EQ(events.content, c.content);
        EXPECT_EQ(events.headers.size(), c.headers);
    }
}

TEST(HTTPSocket, ReplyWithoutAStatusLineIsAnError)
{
    struct Case {
        const char* name;
        QByteArray reply;
        bool http;
    };
    // The first line must be HTTP/, a version, a space and exactly three digits; the reason phrase
    // may be missing. Another protocol's line fails even with a three-digit code, and so does a
    // blank first line before a valid one.
    const Case cases[] = {
        {"garbage bytes", QByteArray("\x00\xff\xfe garbage\r\n\r\n2.1", 18), false},
        {"another protocol", "SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n", false},
        {"another protocol with a three-digit status", "ICY 200 OK\r\n\r\n2.1", false},
        {"a bare body", "2.1;x;dl/app", false},
        {"an empty first line", "\r\nHTTP/1.0 200 OK\r\n\r\n2.1", false},
        {"no status code", "HTTP/1.0 OK\r\n\r\n2.1", false},
        {"a four-digit status", "HTTP/1.0 2000 OK\r\n\r\n2.1", false},
        {"a status that is no number", "HTTP/1.0 2x0 OK\r\n\r\n2.1", false},
        {"a status line without its reason", "HTTP/1.1 200\r\n\r\n2.1", true},
        {"an odd but well-formed status", "HTTP/1.0 199 Early\r\n\r\n2.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPSocket socket;
        Events events(socket);
        exchange(socket, events, c.reply);
        if (c.http) {
            EXPECT_EQ(events.pages, 1);
            EXPECT_TRUE(events.errors.isEmpty());
            EXPECT_EQ(events.content, QByteArray("2.1"));
        } else {
            EXPECT_EQ(events.pages, 0);
            EXPECT_EQ(events.errors, QList<int>{HTTPSocket::ErrorNotHttp});
        }
        // Accepted or rejected, the exchange leaves the socket idle.
        EXPECT_FALSE(socket.IsBusy());
    }
}

TEST(HTTPSocket, ReplyKeptOpenAfterItsContentLengthIsNotYetComplete)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    server.mode = TestHttpServer::Mode::ReplyAndKeepOpen;
    server.reply = "HTTP/1.0 200 OK\r\nContent-length: 5\r\n\r\nhello";
    HTTPSocket socket;
    Events events(socket);
    socket.Post(server.address() + QStringLiteral("/products/appversion.php"));
    ASSERT_TRUE(waitFor([&] { return server.requests == 1; }));
    // All five bytes have arrived 200 ms after the request, yet no event comes while the
    // connection stays open.
    settle(200);
    EXPECT_EQ(events.count(), 0);
    EXPECT_TRUE(socket.IsBusy());

    // Only the server's close ends the reply.
    server.closeConnection();
    ASSERT_TRUE(waitFor([&] { return events.count() > 0; }));
    EXPECT_EQ(events.pages, 1);
    EXPECT_EQ(events.content, QByteArray("hello"));
    EXPECT_FALSE(socket.IsBusy());
}

TEST(HTTPSocket, FailuresRaiseOnlyTheErrorEventAfterPostReturns)
{
    struct Case {
        const char* name;
        std::function<QString(TestHttpServer&)> address;
        TestHttpServer::Mode mode;
        int code;
    };
    // An unknown scheme and an out-of-range port are both bad addresses. A port with no listener
    // is refused, and a server that closes without answering gives ErrorNoReply.
    const Case cases[] = {
        {"closed port", [](TestHttpServer&) { return QStringLiteral("http://127.0.0.1:%1/a").arg(closedPort()); },
         TestHttpServer::Mode::ReplyAndClose, HTTPSocket::ErrorConnectionRefused},
        {"closed without reply", [](TestHttpServer& s) { return s.address() + QStringLiteral("/a"); },
         TestHttpServer::Mode::CloseWithoutReply, HTTPSocket::ErrorNoReply},
        {"not http", [](TestHttpServer&) { return QStringLiteral("ftp://127.0.0.1/a"); },
         TestHttpServer::Mode::ReplyAndClose, HTTPSocket::ErrorBadAddress},
        {"bad port", [](TestHttpServer&) { return QStringLiteral("http://127.0.0.1:99999/a"); },
         TestHttpServer::Mode::ReplyAndClose, HTTPSocket::ErrorBadAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server;
        ASSERT_TRUE(server.listen());
        server.mode = c.mode;
        HTTPSocket socket;
        Events events(socket);
        socket.Post(c.address(server));
        EXPECT_EQ(events.count(), 0);  // never from inside Post
        ASSERT_TRUE(waitFor([&] { return events.count() > 0; }));
        settle(50);
        EXPECT_EQ(events.pages, 0);
        EXPECT_EQ(events.errors, QList<int>{c.code});
    }
}

TEST(HTTPSocket, DisconnectEndsAWaitingRequestWithOneErrorEvent)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    server.mode = TestHttpServer::Mode::NeverAnswer;
    HTTPSocket socket;
    Events events(socket);
    socket.Disconnect();  // idle: nothing to report
    socket.Post(server.address() + QStringLiteral("/a"));
    ASSERT_TRUE(waitFor([&] { return server.requests == 1; }));
    // Two calls while waiting still yield a single ErrorDisconnected, raised after the calls
    // return.
    socket.Disconnect();
    socket.Disconnect();
    EXPECT_EQ(events.count(), 0);
    ASSERT_TRUE(waitFor([&] { return events.count() > 0; }));
    settle(50);
    EXPECT_EQ(events.errors, QList<int>{HTTPSocket::ErrorDisconnected});
    EXPECT_EQ(events.pages, 0);
}

TEST(HTTPSocket, PostingAgainDropsTheEarlierRequestSilently)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    server.mode = TestHttpServer::Mode::NeverAnswer;
    HTTPSocket socket;
    Events events(socket);
    socket.Post(server.address() + QStringLiteral("/first"));
    ASSERT_TRUE(waitFor([&] { return server.requests == 1; }));
    // The first request stays unanswered; switching the mode makes the server answer the second
    // connection.
    server.mode = TestHttpServer::Mode::ReplyAndClose;
    server.reply = "HTTP/1.0 200 OK\r\n\r\nsecond";
    socket.Post(server.address() + QStringLiteral("/second"));
    ASSERT_TRUE(waitFor([&] { return events.count() > 0; }));
    settle(100);
    // Only the second request's page arrives; the dropped request raises neither a page nor an
    // error.
    EXPECT_EQ(events.pages, 1);
    EXPECT_TRUE(events.errors.isEmpty());
    EXPECT_EQ(events.content, QByteArray("second"));
    EXPECT_TRUE(server.request.startsWith("POST /second "));
}

TEST(HTTPSocket, HttpsCarriesTheSameExchangeOnlyToAVerifiedServer)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    for (const bool trusted : {false, true}) {
        SCOPED_TRACE(trusted);
        // The extra trusted certificates are set on the class, not on one socket, so they stay in
        // force for later sockets until cleared.
        HTTPSocket::SetExtraTrustedCertificates(trusted ? QList{TestHttpServer::certificate()}
                                                        : QList<QSslCertificate>{});
        TestHttpServer server(true);
        ASSERT_TRUE(server.listen());
        server.reply = "HTTP/1.0 200 OK\r\n\r\n2.0";
        HTTPSocket socket;
        Events events(socket);
        socket.Post(server.address() + QStringLiteral("/feedback.php"));
        ASSERT_TRUE(waitFor([&] { return events.count() > 0; }));
        settle(50);
        if (trusted) {
            EXPECT_TRUE(events.errors.isEmpty()) << events.errors.value(0);
            EXPECT_EQ(events.pages, 1);
            EXPECT_EQ(events.content, QByteArray("2.0"));
            EXPECT_TRUE(server.request.startsWith("POST /feedback.php HTTP/1.0\r\n"));
            EXPECT_TRUE(server.request.contains("\r\nHost: 127.0.0.1:" + QByteArray::number(server.port())));
        } else {
            // A certificate the system does not trust: nothing is sent.
            EXPECT_EQ(events.errors, QList<int>{HTTPSocket::ErrorSslHandshake});
            EXPECT_EQ(events.pages, 0);
            EXPECT_EQ(server.requests, 0);
        }
    }
    // Cleared so later tests see only the system's own trust.
    HTTPSocket::SetExtraTrustedCertificates({});
}

} // namespace
