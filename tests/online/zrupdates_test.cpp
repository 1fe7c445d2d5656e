/*
 * Tests ZrUpdates, the update check, against a local TestHttpServer whose address is set as the
 * application web site, with the current OnlineServices replaced for the duration of each test.
 * Each test creates a check in passive or user mode and runs the event loop until the object
 * deletes itself (its QPointer becomes null). It then compares the dialogs, message boxes and
 * addresses the services recorded. FakeServices answers dialogs at once with a scripted button and
 * a clock that stands still, while DesktopDialogs shows the real boxes and inspects and answers
 * them from a zero-delay timer. The tests cover the posted form, reply outcomes, isolation of
 * server text, the offline case, connection and protocol errors, the time-out and quitting.
 */
#include "online/zrupdates.h"

#include <optional>
#include <utility>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include "online/apv.h"
#include "online/onlineservices.h"
#include "online/plainmessagebox.h"
#include "online/sockettimeout.h"
#include "platform/appglobals.h"
#include "testhttpserver.h"
#include "urlcatcher.h"

namespace {

// Dialogs answer at once with a scripted button; the clock stands still
// unless a test moves it.
class FakeServices final : public OnlineServices {
public:
    // Records the dialog, runs the optional onShow hook so a test can look at the check's state at
    // the moment a dialog appears, then returns the scripted button.
    Button showMessageDialog(const MessageDialog& dialog) override
    {
        dialogs.append(dialog);
        if (onShow)
            onShow();
        return press;
    }
    void showMessageBox(const QString& text) override
    {
        boxes.append(text);
        if (onShow)
            onShow();
    }
    void openInBrowser(const QUrl& url) override { opened.append(url); }
    bool isNetworkConnected() override { return connected; }
    // The clock moves only when a test changes now, which lets the time-out be pushed past its
    // life span without waiting.
    QDateTime currentDateTime() override { return now; }

    Button press = Button::Cancel;
    bool connected = true;
    QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    std::function<void()> onShow;
    QList<MessageDialog> dialogs;
    QStringList boxes;
    QList<QUrl> opened;
};

class ZrUpdatesTest : public ::testing::Test {
protected:
    // The server listens on a free port chosen by the system, and its address becomes the web site
    // so the check posts to it.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        Apv::SetAppWebSite(server.address());
        OnlineServices::setCurrent(&services);
    }
    void TearDown() override
    {
        OnlineServices::setCurrent(nullptr);
        Apv::SetAppWebSite(QString());
        // Resets the quitting flag because QuittingCutsTheRequestAtTheNextTick sets it.
        Platform::setQuitting(false);
    }

    // Starts a check; true once it has released itself.
    bool runUntilReleased(QPointer<ZrUpdates>& check)
    {
        // waitFor gives up after its default 5 seconds, so a check that never releases itself
        // fails the test instead of hanging it.
        return waitFor([&] { return check.isNull(); });
    }

    // Puts the application name in place of "%1".
    QString withName(const char* text) const { return QString::fromUtf8(text).arg(Apv::AppName()); }

    TestHttpServer server;
    FakeServices services;
};

// The trailing newline puts any appended server text in a paragraph of its own.
const char kErrorText[] = "An error occured while checking for updates.  Please try again later.\n";
// 30 characters: short enough to pass for a version text.
const char kMarkup[] = "<a href=http://ev.il/x>2.6</a>";

// Server text as a dialog holds it: set apart between a first-strong isolate
// and its pop.
QString isolated(const QString& text) { return QChar(0x2068) + text + QChar(0x2069); }

// The user check's message for an error event: its text takes the road of an
// error reply.
QString errorCodeBox(int code) { return kErrorText + isolated(QStringLiteral("Error Code: %1").arg(code)); }

// Each paragraph of server text set apart, as a dialog holds it.
QString isolatedParagraphs(const QString& text)
{
    // Paragraphs are split on '\n' and empty ones are left bare, so "a\n\nb" becomes isolated("a")
    // + "\n\n" + isolated("b").
    QStringList paragraphs = text.split(u'\n');
    for (QString& paragraph : paragraphs) {
        if (!paragraph.isEmpty())
            paragraph = isolated(paragraph);
    }
    return paragraphs.join(u'\n');
}

// The update offer's message for a version as the server sent it; "%1"
// stands for the application name.
QString offerFor(const QString& version)
{
    // "%1" is left for the caller to fill with the application name.
    return QStringLiteral("%1 ") + isolated(version) + QStringLiteral(" is now available.");
}

TEST_F(ZrUpdatesTest, SendsTheUpdateFormAndIdentifies)
{
    // Both modes post the same form; only the Referer suffix tells a passive check from a user
    // check.
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive);
        QPointer<ZrUpdates> check = new ZrUpdates(passive);
        ASSERT_TRUE(runUntilReleased(check));
        const QByteArray& request = server.request;
        EXPECT_TRUE(request.startsWith("POST /products/appversion.php HTTP/1.0\r\n"));
        EXPECT_TRUE(request.contains("\r\nReferer: " + Apv::AppName().toUtf8()
                                     + (passive ? " Passive\r\n" : " User Check\r\n")));
        EXPECT_TRUE(request.contains("\r\nUser-Agent: " + Apv::AppName().toUtf8() + ' '
                                     + Apv::VersionString().toUtf8() + " Macintosh\r\n"));
        // The form body starts after the blank line that ends the headers.
        const QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
        QList<QByteArray> fields = body.split('&');
        // Sorted so that the field order chosen by the code does not matter.
        std::sort(fields.begin(), fields.end());
        const QList<QByteArray> names = [&] {
            QList<QByteArray> n;
            for (const QByteArray& f : fields)
                n.append(f.left(f.indexOf('=')));
            return n;
        }();
        // "_" is one of the escaped characters, in names too.
        EXPECT_EQ(names, (QList<QByteArray>{"app", "bugxt%5Fvrs", "devlp%5Fvrs", "major%5Fvrs",
                                            "minor%5Fvrs", "nonrs%5Fvrs", "platform"}));
        EXPECT_TRUE(fields.contains("platform=Macintosh"));
        // The expected value is escaped with the same HTTPSocket function the form uses, so the
        // product ID is compared as it goes on the wire.
        EXPECT_TRUE(fields.contains("app=" + HTTPSocket::EscapeFormText(Apv::AppProductID().toUtf8())));
    }
}

TEST_F(ZrUpdatesTest, ReplyOutcomes)
{
    using B = OnlineServices::Button;
    // 4 + 23 + 5 characters; the "33 characters" cases add one byte to show that a 200 reply
    // longer than this is treated as an error.
    const QByteArray reply32 = "2.1;" + QByteArray(23, 'x') + ";dl/a";  // 32 characters
    struct Case {
        const char* name;
        bool passive;
        int status;
        QByteArray content;
        B press;
        QStringList boxes;        // "%1" stands for the application name
        QString offerMessage;     // empty: no offer
        // Expected path after the server address, fully encoded; empty means nothing was opened.
        QString opened;           // path under the web site; empty: nothing opened
    };
    // Taken together, statuses 200 to 299 count as success and 300 or more as errors. A user check
    // reports every failure in a box, while a passive check stays silent about errors but still
    // shows offers. Error text is cut to 500 UTF-16 units plus an ellipsis, and a character of two
    // units at the cut is kept whole.
    const Case cases[] = {
        {"empty, user", false, 200, "", B::Action, {"No updates for %1 at this time."}, {}, {}},
        {"empty, passive", true, 200, "", B::Action, {}, {}, {}},
        {"32 characters", false, 200, reply32, B::Action, {}, offerFor("2.1"), "/dl/a"},
        {"33 characters, user", false, 200, reply32 + "b", B::Action,
         {kErrorText + isolated(QString::fromLatin1(reply32 + "b"))}, {}, {}},
        {"33 characters, passive", true, 200, reply32 + "b", B::Action, {}, {}, {}},
        {"status 299, more info", false, 299, "2.1", B::Alternate, {}, offerFor("2.1"), "/software.php"},
        {"status 300", false, 300, "2.1", B::Action, {kErrorText + isolated("2.1")}, {}, {}},
        {"404 empty", false, 404, "", B::Action, {kErrorText}, {}, {}},
        {"404, passive", true, 404, "", B::Action, {}, {}, {}},
        {"one field", false, 200, "2.1", B::Action, {}, offerFor("2.1"), "/"},
        {"passive offer, cancelled", true, 200, "2.1", B::Cancel, {}, offerFor("2.1"), {}},
        {"four fields", false, 200, "3.0;x;downloads/app.dmg;more", B::Action, {}, offerFor("3.0"),
         "/downloads/app.dmg"},
        // Nothing to set apart: a line break is not put in an isolate.
        {"line break", false, 200, "\n", B::Action, {}, "%1 \n is now available.", "/"},
        {"path cannot leave the site", false, 200, "2.2;;//evil.example/x?y#z", B::Action, {}, offerFor("2.2"),
         "///evil.example/x%3Fy%23z"},
        {"markup as the version, passive", true, 200, kMarkup, B::Cancel, {}, offerFor(kMarkup), {}},
        {"error reply of 500 characters", false, 500, QByteArray(500, 'e'), B::Action,
         {kErrorText + isolated(QString(500, u'e'))}, {}, {}},
        {"error reply of 501 characters", false, 500, QByteArray(501, 'e'), B::Action,
         {kErrorText + isolated(QString(500, u'e') + QChar(0x2026))}, {}, {}},
        {"cut after a character of two UTF-16 units", false, 404,
         QByteArray(499, 'e') + "\xf0\x9f\x98\x80tail", B::Action,
         {kErrorText + isolated(QString(499, u'e') + QString::fromUtf8("\xf0\x9f\x98\x80\xe2\x80\xa6"))},
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.dialogs.clear();
        services.boxes.clear();
        services.opened.clear();
        services.press = c.press;
        // The status line uses a placeholder reason. The body ends when the server closes the
        // connection, because the default mode replies and closes and no Content-Length is sent.
        server.reply = "HTTP/1.0 " + QByteArray::number(c.status) + " X\r\n\r\n" + c.content;

        QPointer<ZrUpdates> check = new ZrUpdates(c.passive);
        bool stoppedBeforeDialog = true;
        // Each time a dialog or box appears, this records whether the check still exists and has
        // already dropped its time-out. The network stage must be over before a modal dialog can
        // block. With no dialog at all, the flag stays true.
        services.onShow = [&] { stoppedBeforeDialog = stoppedBeforeDialog && check && !check->tOut; };
        ASSERT_TRUE(runUntilReleased(check));
        services.onShow = nullptr;
        EXPECT_TRUE(stoppedBeforeDialog);

        QStringList boxes;
        for (const QString& box : c.boxes)
            boxes.append(box.contains(QLatin1String("%1")) ? box.arg(Apv::AppName()) : box);
        EXPECT_EQ(services.boxes, boxes);
        if (c.offerMessage.isEmpty()) {
            EXPECT_TRUE(services.dialogs.isEmpty());
        } else {
            ASSERT_EQ(services.dialogs.size(), 1);
            const OnlineServices::MessageDialog& offer = services.dialogs[0];
            EXPECT_EQ(offer.message, c.offerMessage.arg(Apv::AppName()));
            EXPECT_EQ(offer.explanation, QStringLiteral("Would you like to download the new version?"));
            EXPECT_EQ(offer.actionCaption, QStringLiteral("Download"));
            EXPECT_TRUE(offer.cancelVisible);
            EXPECT_TRUE(offer.cancelCaption.isEmpty());
            EXPECT_TRUE(offer.alternateVisible);
            EXPECT_EQ(offer.alternateCaption, QStringLiteral("More Info..."));
        }
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(services.opened.isEmpty());
        } else {
            ASSERT_EQ(services.opened.size(), 1);
            const QUrl& url = services.opened[0];
            // Checking the full address together with host and port shows that a server path
            // cannot lead elsewhere. For example, "//evil.example/x?y#z" is opened as
            // "///evil.example/x%3Fy%23z" on 127.0.0.1.
            EXPECT_EQ(url.toString(QUrl::FullyEncoded), server.address() + c.opened);
            EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1"));
            EXPECT_EQ(url.port(), server.port());
        }
    }
}

// Whether the characters at the given positions of a message stand in reading
// order in the real message box: each right of the one before on its line, or
// on a lower line.
bool inReadingOrder(const QString& message, const QList<int>& positions)
{
    // Lays out the message in a real box so the positions come from actual bidi layout, not from
    // string order.
    PlainMessageBox box(QMessageBox::Warning, message, QString());
    box.show();
    if (!QTest::qWaitForWindowExposed(&box))
        return false;
    const QTextDocument* document = box.findChild<QTextEdit*>(QStringLiteral("message"))->document();
    std::optional<std::pair<qreal, qreal>> before;
    for (const int position : positions) {
        const QTextBlock block = document->findBlock(position);
        const QTextLayout* layout = block.layout();
        const int inBlock = position - block.position();
        const QTextLine line = layout->lineForTextPosition(inBlock);
        // The pair is (line top, x of the cursor); pairs compare lexicographically, so a later
        // position must lie on a lower line, or on the same line further right.
        const std::pair<qreal, qreal> at{layout->position().y() + line.y(), line.cursorToX(inBlock)};
        // Equal pairs also fail, since a strict advance is required at every step.
        if (before && !(at > *before))
            return false;
        before = at;
    }
    return true;
}

// Positions [from, to], both included.
QList<int> span(int from, int to)
{
    QList<int> positions;
    for (int p = from; p <= to; ++p)
        positions.append(p);
    return positions;
}

TEST_F(ZrUpdatesTest, ServerTextInTheOfferCannotReorderTheSentence)
{
    struct Case {
        const char* name;
        QString reply;
        QString version;      // as the message holds it
        const char* opened;   // path opened by "Download"; null: cancelled
    };
    const Case cases[] = {
        {"plain", QStringLiteral("2.1"), isolated(QStringLiteral("2.1")), nullptr},
        {"override after the version", QStringLiteral("2.0\u202E"), isolated(QStringLiteral("2.0")), nullptr},
        {"isolate closed early, then override", QStringLiteral("2.0\u2069\u202E"),
         isolated(QStringLiteral("2.0")), nullptr},
        {"right-to-left embedding", QStringLiteral("\u202B2.0"), isolated(QStringLiteral("2.0")), nullptr},
        {"right-to-left mark", QStringLiteral("2.0\u200F"), isolated(QStringLiteral("2.0")), nullptr},
        {"every other control", QStringLiteral("\u202A2\u202C.\u202D0\u2066\u2067\u2068\u200E\u061C"),
         isolated(QStringLiteral("2.0")), nullptr},
        {"Hebrew", QStringLiteral("\u05D2\u05E8\u05E1\u05D4 2.0!"),
         isolated(QStringLiteral("\u05D2\u05E8\u05E1\u05D4 2.0!")), nullptr},
        {"Arabic", QStringLiteral("\u0627\u0644\u0625\u0635\u062F\u0627\u0631 \u0663"),
         isolated(QStringLiteral("\u0627\u0644\u0625\u0635\u062F\u0627\u0631 \u0663")), nullptr},
        // An isolate ends with its paragraph: each paragraph gets its own.
        {"a paragraph that begins right to left", QStringLiteral("1\n\u05D0"),
         isolated(QStringLiteral("1")) + u'\n' + isolated(QStringLiteral("\u05D0")), nullptr},
        {"controls only", QStringLiteral("\u202E\u2069"), QString(), nullptr},
        // The address is percent-encoded, so the raw field cannot turn it.
        {"download path with an override", QStringLiteral("3.0\u202E;;dl/\u202Eapp"),
         isolated(QStringLiteral("3.0")), "/dl/%E2%80%AEapp"},
    };
    const QString name = Apv::AppName() + u' ';
    const QString tail = QStringLiteral(" is now available.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.dialogs.clear();
        services.opened.clear();
        // Download is pressed only for the case that expects a path; the others cancel.
        services.press = c.opened ? OnlineServices::Button::Action : OnlineServices::Button::Cancel;
        server.reply = "HTTP/1.0 200 OK\r\n\r\n" + c.reply.toUtf8();
        QPointer<ZrUpdates> check = new ZrUpdates(false);
        ASSERT_TRUE(runUntilReleased(check));

        ASSERT_EQ(services.dialogs.size(), 1);
        const QString message = services.dialogs[0].message;
        EXPECT_EQ(message, name + c.version + tail);
        // The program's words before and after the version read left to
        // right once laid out, and the version stays between them.
        const int tailStart = int(message.size() - tail.size());
        // Covers the name, its space and the first position of the version part, where the isolate
        // opens.
        QList<int> ownWords = span(0, int(name.size()));
        // qMax matters when the version is empty: then tailStart equals name.size(), and starting
        // at name.size() + 1 avoids checking the same position twice, which would compare as out
        // of order.
        ownWords += span(qMax(tailStart, int(name.size()) + 1), int(message.size()));
        EXPECT_TRUE(inReadingOrder(message, ownWords));
        if (c.opened) {
            ASSERT_EQ(services.opened.size(), 1);
            EXPECT_EQ(services.opened[0].toString(QUrl::FullyEncoded), server.address() + c.opened);
        } else {
            EXPECT_TRUE(services.opened.isEmpty());
        }
    }
}

TEST_F(ZrUpdatesTest, ErrorReplyIsShownIsolatedAfterTheProgramsSentence)
{
    struct Case {
        const char* name;
        QString reply;
        QString shown;  // what follows the program's sentence
    };
    const Case cases[] = {
        {"override", QStringLiteral("Not \u202Efound"), isolated(QStringLiteral("Not found"))},
        {"right to left, two paragraphs", QStringLiteral("\u05D0\u202E!\nb"),
         isolated(QStringLiteral("\u05D0!")) + u'\n' + isolated(QStringLiteral("b"))},
        // The cut counts what the user sees: controls are not shown.
        {"500 shown characters and controls", QStringLiteral("\u202E") + QString(500, u'e') + QChar(0x200F),
         isolated(QString(500, u'e'))},
    };
    // The trailing newline is chopped so the test can write it out explicitly between the sentence
    // and the isolated reply.
    const QString sentence = QString::fromLatin1(kErrorText).chopped(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.boxes.clear();
        server.reply = "HTTP/1.0 404 Not Found\r\n\r\n" + c.reply.toUtf8();
        QPointer<ZrUpdates> check = new ZrUpdates(false);
        ASSERT_TRUE(runUntilReleased(check));

        ASSERT_EQ(services.boxes.size(), 1);
        EXPECT_EQ(services.boxes[0], sentence + u'\n' + c.shown);
        // Only the program's own sentence must read in order; the server text may flow either way
        // inside its isolate.
        EXPECT_TRUE(inReadingOrder(services.boxes[0], span(0, int(sentence.size()))));
    }
}

TEST_F(ZrUpdatesTest, OfflineUserCheckExplainsAndPostsNothing)
{
    services.connected = false;
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive);
        services.dialogs.clear();
        QPointer<ZrUpdates> check = new ZrUpdates(passive);
        // Nothing is left running: the time-out is already gone.
        ASSERT_FALSE(check.isNull());
        // The time-out is already null right after construction, so the offline case is handled
        // before any request or timer starts.
        EXPECT_EQ(check->tOut, nullptr);
        ASSERT_TRUE(runUntilReleased(check));
        if (passive) {
            EXPECT_TRUE(services.dialogs.isEmpty());
            continue;
        }
        ASSERT_EQ(services.dialogs.size(), 1);
        const OnlineServices::MessageDialog& dialog = services.dialogs[0];
        EXPECT_EQ(dialog.message, QStringLiteral("Unable to communicate with the Velkanor server because "
                                                 "you are not connected to the internet."));
        EXPECT_EQ(dialog.explanation, QStringLiteral("Please connect to the internet and try again."));
        EXPECT_EQ(dialog.actionCaption, QStringLiteral("OK"));
        EXPECT_FALSE(dialog.cancelVisible);
        EXPECT_FALSE(dialog.alternateVisible);
    }
    EXPECT_TRUE(services.boxes.isEmpty());
    // Neither mode sent a request to the server.
    EXPECT_EQ(server.requests, 0);
}

TEST_F(ZrUpdatesTest, ConnectionErrorIsReportedOnlyToTheUser)
{
    // closedPort returns a port that was just released, so connecting to it is refused.
    Apv::SetAppWebSite(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive);
        services.boxes.clear();
        QPointer<ZrUpdates> check = new ZrUpdates(passive);
        ASSERT_TRUE(runUntilReleased(check));
        EXPECT_EQ(services.boxes,
                  passive ? QStringList()
                          : QStringList{errorCodeBox(HTTPSocket::ErrorConnectionRefused)});
        EXPECT_TRUE(services.dialogs.isEmpty());
    }
}

TEST_F(ZrUpdatesTest, ReplyThatIsNotHttpIsAnErrorOnlyTheUserHears)
{
    // None of these replies begins with an HTTP status line: raw bytes, another protocol's banner,
    // and a valid offer body with no status line.
    const QByteArray replies[] = {
        QByteArray("\x00\xff\x13garbage", 10),
        "SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n",
        "2.1;x;dl/app",
    };
    for (const QByteArray& reply : replies) {
        for (const bool passive : {false, true}) {
            SCOPED_TRACE(reply.toStdString() + (passive ? " passive" : " user"));
            services.boxes.clear();
            // The whole reply replaces the default one, so no HTTP status line goes out.
            server.reply = reply;
            QPointer<ZrUpdates> check = new ZrUpdates(passive);
            ASSERT_TRUE(runUntilReleased(check));
            EXPECT_EQ(services.boxes,
                      passive ? QStringList()
                              : QStringList{errorCodeBox(HTTPSocket::ErrorNotHttp)});
            EXPECT_TRUE(services.dialogs.isEmpty());
        }
    }
}

TEST_F(ZrUpdatesTest, TimeOutCutsASilentServerAfterItsLifeSpan)
{
    server.mode = TestHttpServer::Mode::NeverAnswer;
    QPointer<ZrUpdates> check = new ZrUpdates(false);
    ASSERT_TRUE(waitFor([&] { return server.requests == 1; }));
    ASSERT_NE(check->tOut, nullptr);
    // The time-out ticks every 500 ms, and its life span ends 20 seconds after the start on the
    // fake clock.
    EXPECT_EQ(check->tOut->interval(), 500);
    EXPECT_TRUE(check->tOut->isActive());
    EXPECT_EQ(check->tOut->LifeSpan, services.now.addSecs(20));

    // At exactly the life span the check survives, so the cut needs the clock to be past it.
    services.now = services.now.addSecs(20);  // not yet past the life span
    // The tick is called directly because the clock is fake; waiting for real ticks would test
    // nothing more.
    check->tOut->Event_Action();
    settle();
    ASSERT_FALSE(check.isNull());
    EXPECT_TRUE(services.boxes.isEmpty());

    // Half a second past the life span, the next tick cuts the request and the user hears of a
    // disconnection.
    services.now = services.now.addMSecs(500);
    check->tOut->Event_Action();
    ASSERT_TRUE(runUntilReleased(check));
    EXPECT_EQ(services.boxes, QStringList{errorCodeBox(HTTPSocket::ErrorDisconnected)});
}

TEST_F(ZrUpdatesTest, QuittingCutsTheRequestAtTheNextTick)
{
    server.mode = TestHttpServer::Mode::NeverAnswer;
    QPointer<ZrUpdates> check = new ZrUpdates(true);
    ASSERT_TRUE(waitFor([&] { return server.requests == 1; }));
    Platform::setQuitting(true);
    // With quitting set, this single tick releases the passive check and nothing is shown.
    check->tOut->Event_Action();
    ASSERT_TRUE(runUntilReleased(check));
    EXPECT_TRUE(services.boxes.isEmpty());
    EXPECT_TRUE(services.dialogs.isEmpty());
}

// The desktop's own dialogs, answered by the test: each box is looked at and
// closed with the button of the given caption.
class DesktopDialogs final : public OnlineServices {
public:
    // What answer() saw on one box: its message, whether its frame fits the screen, whether every
    // text is plain, and any addresses opened by the test clicks.
    struct Seen {
        QString message;
        bool fitsTheScreen = false;
        bool plainText = false;
        QList<QUrl> followedByClicks;
    };

    Button showMessageDialog(const MessageDialog& dialog) override
    {
        // The zero-delay timer is queued before the blocking call, so it fires inside the modal
        // box's own event loop.
        answerSoon();
        return desktop().showMessageDialog(dialog);
    }
    void showMessageBox(const QString& text) override
    {
        answerSoon();
        desktop().showMessageBox(text);
    }
    void openInBrowser(const QUrl& url) override { opened.append(url); }
    bool isNetworkConnected() override { return true; }
    // A fixed time, so no time-out ever expires during these tests.
    QDateTime currentDateTime() override { return QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC); }

    QString press;
    QList<Seen> seen;
    QList<QUrl> opened;

private:
    void answerSoon()
    {
        QTimer::singleShot(0, [this] { answer(); });
    }

    void answer()
    {
        // If no modal box is up yet, answer() reschedules itself until one appears.
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) {
            answerSoon();
            return;
        }
        Seen s;
        if (auto* plain = qobject_cast<PlainMessageBox*>(box))
            s.message = plain->message();
        else if (auto* stock = qobject_cast<QMessageBox*>(box))
            s.message = stock->text();
        s.fitsTheScreen = box->screen()->availableGeometry().contains(box->frameGeometry());

        // Every text on the box is plain, and clicks all over it follow nothing.
        s.plainText = true;
        QList<QWidget*> texts;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->pixmap().isNull()) {
                s.plainText = s.plainText && label->textFormat() == Qt::PlainText;
                texts.append(label);
            }
        }
        for (QTextEdit* edit : box->findChildren<QTextEdit*>()) {
            s.plainText = s.plainText && !(edit->textInteractionFlags() & Qt::LinksAccessibleByMouse);
            for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    s.plainText = s.plainText && !it.fragment().charFormat().isAnchor();
            }
            texts.append(edit->viewport());
        }
        {
            // The catcher is scoped to the clicks, so only addresses opened by them are recorded.
            UrlCatcher catcher;
            for (QWidget* text : texts) {
                for (int x = 1; x < text->width(); x += 5) {
                    // Clicks every 5 pixels but only in the top 60 rows, which keeps the click
                    // count bounded for very tall texts.
                    for (int y = 1; y < qMin(text->height(), 60); y += 5)
                        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, y));
                }
            }
            s.followedByClicks = catcher.opened;
        }
        seen.append(s);
        // Presses the first button whose caption matches; if none matches, the box is rejected.
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            if (button->text() == press) {
                button->click();
                return;
            }
        }
        box->reject();
    }
};

class ZrUpdatesDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        Apv::SetAppWebSite(server.address());
        OnlineServices::setCurrent(&dialogs);
    }
    void TearDown() override
    {
        OnlineServices::setCurrent(nullptr);
        Apv::SetAppWebSite(QString());
    }

    TestHttpServer server;
    DesktopDialogs dialogs;
};

TEST_F(ZrUpdatesDesktopTest, ServerTextReachesTheScreenAsWrittenAndWithinBounds)
{
    QByteArray page;
    // Builds paragraphs holding links until the page passes 900 KiB; only its first 500 characters
    // plus an ellipsis should reach the box, each paragraph isolated.
    while (page.size() < 900 * 1024)
        page += "<p><a href=\"http://ev.il/\">Internal error</a> at line " + QByteArray::number(page.size()) + "</p>\n";
    struct Case {
        const char* name;
        bool passive;
        QByteArray reply;
        const char* press;
        QString message;  // "%1" stands for the application name
        QString opened;   // path under the web site; empty: nothing opened
    };
    const Case cases[] = {
        {"markup offered at launch, cancelled", true, QByteArray("HTTP/1.0 200 OK\r\n\r\n") + kMarkup, "Cancel",
         offerFor(kMarkup), {}},
        {"markup offered, downloaded", false, QByteArray("HTTP/1.0 200 OK\r\n\r\n") + kMarkup, "Download",
         offerFor(kMarkup), "/"},
        {"a 900 KB error page", false, "HTTP/1.0 500 Internal Server Error\r\n\r\n" + page, "OK",
         kErrorText + isolatedParagraphs(QString::fromLatin1(page.left(500)) + QChar(0x2026)), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.seen.clear();
        dialogs.opened.clear();
        dialogs.press = QString::fromLatin1(c.press);
        server.reply = c.reply;
        QPointer<ZrUpdates> check = new ZrUpdates(c.passive);
        // A 30-second limit, since real boxes are laid out and clicked over and the reply is
        // large.
        ASSERT_TRUE(waitFor([&] { return check.isNull(); }, 30000));

        ASSERT_EQ(dialogs.seen.size(), 1);
        const DesktopDialogs::Seen& seen = dialogs.seen[0];
        EXPECT_EQ(seen.message, c.message.contains(QLatin1String("%1")) ? c.message.arg(Apv::AppName()) : c.message);
        // Every label is plain text, and no edit holds anchors or accepts link clicks.
        EXPECT_TRUE(seen.plainText);
        EXPECT_TRUE(seen.fitsTheScreen);
        EXPECT_TRUE(seen.followedByClicks.isEmpty());
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(dialogs.opened.isEmpty());
        } else {
            ASSERT_EQ(dialogs.opened.size(), 1);
            EXPECT_EQ(dialogs.opened[0].toString(QUrl::FullyEncoded), server.address() + c.opened);
        }
    }
}

} // namespace
