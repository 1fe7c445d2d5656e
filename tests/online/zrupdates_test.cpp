#include "online/zrupdates.h"

#include <QPointer>

#include <gtest/gtest.h>

#include "online/apv.h"
#include "online/onlineservices.h"
#include "online/sockettimeout.h"
#include "platform/appglobals.h"
#include "testhttpserver.h"

namespace {

// Dialogs answer at once with a scripted button; the clock stands still
// unless a test moves it.
class FakeServices final : public OnlineServices {
public:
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
        Platform::setQuitting(false);
    }

    // Starts a check; true once it has released itself.
    bool runUntilReleased(QPointer<ZrUpdates>& check)
    {
        return waitFor([&] { return check.isNull(); });
    }

    QString withName(const char* text) const { return QString::fromUtf8(text).arg(Apv::AppName()); }

    TestHttpServer server;
    FakeServices services;
};

const char kErrorText[] = "An error occured while checking for updates.  Please try again later.\n";

TEST_F(ZrUpdatesTest, SendsTheUpdateFormAndIdentifies)
{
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
        const QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
        QList<QByteArray> fields = body.split('&');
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
        EXPECT_TRUE(fields.contains("app=" + HTTPSocket::EscapeFormText(Apv::AppProductID().toUtf8())));
    }
}

TEST_F(ZrUpdatesTest, ReplyOutcomes)
{
    using B = OnlineServices::Button;
    const QByteArray reply32 = "2.1;" + QByteArray(23, 'x') + ";dl/a";  // 32 characters
    struct Case {
        const char* name;
        bool passive;
        int status;
        QByteArray content;
        B press;
        QStringList boxes;        // "%1" stands for the application name
        QString offerMessage;     // empty: no offer
        QString opened;           // path under the web site; empty: nothing opened
    };
    const Case cases[] = {
        {"empty, user", false, 200, "", B::Action, {"No updates for %1 at this time."}, {}, {}},
        {"empty, passive", true, 200, "", B::Action, {}, {}, {}},
        {"32 characters", false, 200, reply32, B::Action, {}, "%1 2.1 is now available.", "/dl/a"},
        {"33 characters, user", false, 200, reply32 + "b", B::Action,
         {kErrorText + QString::fromLatin1(reply32 + "b")}, {}, {}},
        {"33 characters, passive", true, 200, reply32 + "b", B::Action, {}, {}, {}},
        {"status 299, more info", false, 299, "2.1", B::Alternate, {}, "%1 2.1 is now available.",
         "/software.php"},
        {"status 300", false, 300, "2.1", B::Action, {kErrorText + QStringLiteral("2.1")}, {}, {}},
        {"404 empty", false, 404, "", B::Action, {kErrorText}, {}, {}},
        {"404, passive", true, 404, "", B::Action, {}, {}, {}},
        {"one field", false, 200, "2.1", B::Action, {}, "%1 2.1 is now available.", "/"},
        {"passive offer, cancelled", true, 200, "2.1", B::Cancel, {}, "%1 2.1 is now available.", {}},
        {"four fields", false, 200, "3.0;x;downloads/app.dmg;more", B::Action, {},
         "%1 3.0 is now available.", "/downloads/app.dmg"},
        {"line break", false, 200, "\n", B::Action, {}, "%1 \n is now available.", "/"},
        {"path cannot leave the site", false, 200, "2.2;;//evil.example/x?y#z", B::Action, {},
         "%1 2.2 is now available.", "///evil.example/x%3Fy%23z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.dialogs.clear();
        services.boxes.clear();
        services.opened.clear();
        services.press = c.press;
        server.reply = "HTTP/1.0 " + QByteArray::number(c.status) + " X\r\n\r\n" + c.content;

        QPointer<ZrUpdates> check = new ZrUpdates(c.passive);
        bool stoppedBeforeDialog = true;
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
            EXPECT_EQ(url.toString(QUrl::FullyEncoded), server.address() + c.opened);
            EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1"));
            EXPECT_EQ(url.port(), server.port());
        }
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
    EXPECT_EQ(server.requests, 0);
}

TEST_F(ZrUpdatesTest, ConnectionErrorIsReportedOnlyToTheUser)
{
    Apv::SetAppWebSite(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive);
        services.boxes.clear();
        QPointer<ZrUpdates> check = new ZrUpdates(passive);
        ASSERT_TRUE(runUntilReleased(check));
        EXPECT_EQ(services.boxes,
                  passive ? QStringList()
                          : QStringList{kErrorText + QStringLiteral("Error Code: %1")
                                                         .arg(HTTPSocket::ErrorConnectionRefused)});
        EXPECT_TRUE(services.dialogs.isEmpty());
    }
}

TEST_F(ZrUpdatesTest, TimeOutCutsASilentServerAfterItsLifeSpan)
{
    server.mode = TestHttpServer::Mode::NeverAnswer;
    QPointer<ZrUpdates> check = new ZrUpdates(false);
    ASSERT_TRUE(waitFor([&] { return server.requests == 1; }));
    ASSERT_NE(check->tOut, nullptr);
    EXPECT_EQ(check->tOut->interval(), 500);
    EXPECT_TRUE(check->tOut->isActive());
    EXPECT_EQ(check->tOut->LifeSpan, services.now.addSecs(20));

    services.now = services.now.addSecs(20);  // not yet past the life span
    check->tOut->Event_Action();
    settle();
    ASSERT_FALSE(check.isNull());
    EXPECT_TRUE(services.boxes.isEmpty());

    services.now = services.now.addMSecs(500);
    check->tOut->Event_Action();
    ASSERT_TRUE(runUntilReleased(check));
    EXPECT_EQ(services.boxes,
              QStringList{kErrorText + QStringLiteral("Error Code: %1").arg(HTTPSocket::ErrorDisconnected)});
}

TEST_F(ZrUpdatesTest, QuittingCutsTheRequestAtTheNextTick)
{
    server.mode = TestHttpServer::Mode::NeverAnswer;
    QPointer<ZrUpdates> check = new ZrUpdates(true);
    ASSERT_TRUE(waitFor([&] { return server.requests == 1; }));
    Platform::setQuitting(true);
    check->tOut->Event_Action();
    ASSERT_TRUE(runUntilReleased(check));
    EXPECT_TRUE(services.boxes.isEmpty());
    EXPECT_TRUE(services.dialogs.isEmpty());
}

} // namespace
