#include "online/zrupdates.h"

#include <QCoreApplication>
#include <QUrl>

#include "online/apv.h"
#include "online/onlineservices.h"
#include "online/sockettimeout.h"
#include "productinfo.h"

namespace {

constexpr int kLifeSpanSeconds = 20;
constexpr int kTickMilliseconds = 500;
constexpr int kMaxReplyCharacters = 32;
constexpr int kFirstErrorStatus = 300;
constexpr char kRequestPath[] = "/products/appversion.php";
// Of a reply, a dialog shows no more than this many characters: an error
// page may run to a megabyte.
constexpr int kMaxShownCharacters = 500;
constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

// The explicit bidirectional formatting characters: embeddings, overrides and
// their pop, isolates, and the three marks.
bool isBidiControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F
        || u == 0x061C;
}

// Server text as a dialog shows it inside the program's own sentences. Its
// bidirectional controls are dropped, since an override or a stray pop could
// reach past it and turn the program's words around; what is left is set
// apart in first-strong isolates, one per paragraph because an isolate ends
// with its paragraph, so that it takes its own direction without pulling on
// its neighbours. Cut after the first characters the user sees, "…" marking
// the cut; counted in characters, so that a cut never splits one.
QString shownServerText(const QString& text)
{
    QString shown;
    QString paragraph;
    const auto endParagraph = [&] {
        if (!paragraph.isEmpty())
            shown += QChar(kFirstStrongIsolate) + paragraph + QChar(kPopDirectionalIsolate);
        paragraph.clear();
    };
    int count = 0;
    for (qsizetype at = 0; at < text.size();) {
        const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size()
            && text.at(at + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const QStringView character = QStringView(text).mid(at, length);
        at += length;
        if (!pair && isBidiControl(character.front()))
            continue;
        if (count == kMaxShownCharacters) {
            paragraph += QChar(0x2026);
            break;
        }
        ++count;
        if (!pair && character.front().direction() == QChar::DirB) {
            endParagraph();
            shown += character;
        } else {
            paragraph += character;
        }
    }
    endParagraph();
    return shown;
}

// AppWebSite + "/" + path, with the path percent-encoded as one path, so that
// a reply can never change the scheme, host or port, nor add a query.
QUrl siteAddress(const QString& path)
{
    QUrl url(Apv::AppWebSite());
    const QByteArray encoded = QUrl::toPercentEncoding(path, "/");
    url.setPath(url.path(QUrl::FullyEncoded) + u'/' + QString::fromLatin1(encoded),
                QUrl::StrictMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

} // namespace

ZrUpdates::ZrUpdates(bool passive) : HTTPSocket(QCoreApplication::instance())
{
    CheckForUpdates(passive);
}

ZrUpdates::~ZrUpdates() = default;

void ZrUpdates::CheckForUpdates(bool passive)
{
    bPassive = passive;

    tOut = new SocketTimeout(this, kLifeSpanSeconds, this);
    tOut->setInterval(kTickMilliseconds);
    tOut->setSingleShot(false);
    tOut->start();

    SetFormData({
        {"app", Apv::AppProductID()},
        {"platform", QStringLiteral("Macintosh")},
        {"major_vrs", qint32(ProductInfo::MajorVersion)},
        {"minor_vrs", qint32(ProductInfo::MinorVersion)},
        {"bugxt_vrs", qint32(ProductInfo::BugVersion)},
        {"devlp_vrs", qint32(ProductInfo::StageCode)},
        {"nonrs_vrs", qint32(ProductInfo::NonReleaseVersion)},
    });
    SetRequestHeader("User-Agent",
                     (Apv::AppName() + u' ' + Apv::VersionString() + QLatin1String(" Macintosh")).toUtf8());
    SetRequestHeader("Referer",
                     (Apv::AppName() + (bPassive ? QLatin1String(" Passive") : QLatin1String(" User Check")))
                         .toUtf8());

    OnlineServices& services = OnlineServices::current();
    if (services.isNetworkConnected()) {
        Post(Apv::AppWebSite() + QLatin1String(kRequestPath));
        return;
    }

    // Offline: no request exists, so nothing is left to time out.
    DisableTimeout();
    if (!bPassive) {
        OnlineServices::MessageDialog dialog;
        dialog.message = QStringLiteral(
            "Unable to communicate with the Velkanor server because you are not connected to the internet.");
        dialog.explanation = QStringLiteral("Please connect to the internet and try again.");
        dialog.actionCaption = QStringLiteral("OK");
        services.showMessageDialog(dialog);
    }
    finish();
}

void ZrUpdates::Event_PageReceived(const QString& /*url*/, int status, const Headers& /*headers*/,
                                   const QByteArray& content)
{
    const bool isError = status >= kFirstErrorStatus
        || QString::fromUtf8(content).size() > kMaxReplyCharacters;
    // Stopped before any dialog, so no tick can cut in while it is open.
    DisableTimeout();
    if (!bPassive || !isError)
        UserFeedback(isError, content);
    finish();
}

void ZrUpdates::Event_Error(int code)
{
    DisableTimeout();
    if (!bPassive)
        UserFeedback(true, "Error Code: " + QByteArray::number(code));
    finish();
}

void ZrUpdates::DisableTimeout()
{
    if (!tOut)
        return;
    tOut->stop();
    tOut->deleteLater();
    tOut = nullptr;
}

void ZrUpdates::UserFeedback(bool isError, const QByteArray& content)
{
    const QString text = QString::fromUtf8(content);
    QStringList fields = text.split(u';');
    while (fields.size() < 3)
        fields.append(QString());

    OnlineServices& services = OnlineServices::current();
    if (isError) {
        if (!bPassive) {
            services.showMessageBox(
                QStringLiteral("An error occured while checking for updates.  Please try again later.")
                + u'\n' + shownServerText(text));
        }
        return;
    }

    if (!text.isEmpty()) {
        OnlineServices::MessageDialog dialog;
        dialog.message =
            Apv::AppName() + u' ' + shownServerText(fields[0]) + QLatin1String(" is now available.");
        dialog.explanation = QStringLiteral("Would you like to download the new version?");
        dialog.actionCaption = QStringLiteral("Download");
        dialog.cancelVisible = true;
        dialog.alternateVisible = true;
        dialog.alternateCaption = QStringLiteral("More Info...");
        switch (services.showMessageDialog(dialog)) {
        case OnlineServices::Button::Action:
            services.openInBrowser(siteAddress(fields[2]));
            break;
        case OnlineServices::Button::Alternate:
            services.openInBrowser(siteAddress(QStringLiteral("software.php")));
            break;
        case OnlineServices::Button::Cancel:
            break;
        }
        return;
    }

    if (!bPassive)
        services.showMessageBox(QLatin1String("No updates for ") + Apv::AppName()
                                + QLatin1String(" at this time."));
}

void ZrUpdates::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    DisableTimeout();
    deleteLater();
}
