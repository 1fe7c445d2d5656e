/*
 * Builds each piece of a feedback post. Payload gathers the trimmed report texts and the
 * application's identity into a dictionary. EncipheredPayload turns that dictionary into
 * BDictionary bytes and enciphers them with HttpLib::eCrypt, under a key made from the script name
 * and the request number. Base64Lines then wraps the result into lines. CheckValue turns one draw
 * into the "cmd" value, Form places the three values into the fields, and SetHeaders and Address
 * prepare the socket. The same request number must reach both EncipheredPayload and Form, since
 * the key depends on it.
 */
#include "online/feedbackrequest.h"

#include <QVariant>

#include "online/apv.h"
#include "online/httplib.h"
#include "platform/dictionary.h"
#include "platform/memoryblock.h"
#include "prefs/bdictionary.h"

#include "feedbackbuildsettings.h"

namespace FeedbackRequest {

std::shared_ptr<Platform::Dictionary> Payload(const Report& report)
{
    auto d = std::make_shared<Platform::Dictionary>();
    // Every text is trimmed here, so a field holding only blanks is sent as an empty string.
    d->SetValue("email", report.email.trimmed());
    d->SetValue("title", report.summary.trimmed());
    d->SetValue("descr", report.description.trimmed());
    d->SetValue("steps", report.steps.trimmed());
    d->SetValue("ainfo", report.additional.trimmed());
    d->SetValue("rtype", std::int32_t(report.reportType));
    // Only the crash and defect rows describe something that recurs.
    if (report.reportType > 2)
        d->SetValue("bfreq", std::int32_t(report.frequency));
    // The identity keys follow the report keys; "rleas" is 1 for a release build and 0 otherwise.
    d->SetValue("aname", Apv::AppName());
    d->SetValue("aplat", "Macintosh");
    d->SetValue("osver", Apv::OSVersion());
    d->SetValue("rleas", std::int32_t(Apv::AppReleaseBuild() ? 1 : 0));
    d->SetValue("vrsrc", Apv::VersionString());
    return d;
}

QByteArray EncipheredPayload(const Report& report, std::int32_t requestNumber)
{
    const QByteArray record = BDictionary::Convert(Payload(report)).bytes();
    const QByteArray key = Apv::GenerateEncryptionKey(QByteArray(ScriptName), requestNumber);
    // eCrypt keeps the length, so the enciphered payload is exactly as long as the record.
    return HttpLib::eCrypt(record, key);
}

QByteArray Base64Lines(const QByteArray& bytes)
{
    const QByteArray flat = bytes.toBase64();
    QByteArray out;
    // Room for the flat text plus two bytes per full line: 200 characters reserve 200 + 2*2 = 204,
    // exactly what lines at 0, 76 and 152 with two breaks need.
    out.reserve(flat.size() + flat.size() / Base64LineLength * 2);
    for (qsizetype at = 0; at < flat.size(); at += Base64LineLength) {
        out += flat.mid(at, Base64LineLength);
        // No break follows the last line, even a full one: 152 characters give two lines and a
        // single CR LF.
        if (at + Base64LineLength < flat.size())
            out += "\r\n";
    }
    return out;
}

QByteArray CheckValue(std::int32_t draw)
{
    // Wrapping 32-bit arithmetic, as the server computes it.
    const std::uint32_t value =
        std::uint32_t(draw) * FeedbackBuildSettings::CheckFactor + FeedbackBuildSettings::CheckOffset;
    // Base 16 gives lower-case digits without leading zeros; toUpper only changes their case.
    return QByteArray::number(value, 16).toUpper();
}

std::int32_t CheckDrawLow() { return FeedbackBuildSettings::CheckDrawLow; }
std::int32_t CheckDrawHigh() { return FeedbackBuildSettings::CheckDrawHigh; }

HTTPSocket::FormData Form(const QByteArray& checkValue, std::int32_t requestNumber,
                          const QByteArray& encipheredPayload)
{
    // The braces keep the order cmd, deva, data; the request number goes as an int, which
    // formBytes writes in decimal.
    return {
        {QByteArrayLiteral("cmd"), QVariant(checkValue)},
        {QByteArrayLiteral("deva"), QVariant(int(requestNumber))},
        {QByteArrayLiteral("data"), QVariant(Base64Lines(encipheredPayload))},
    };
}

void SetHeaders(HTTPSocket& socket)
{
    // For example, name "X" and version "1.0" give "X 1.0 Macintosh".
    socket.SetRequestHeader("User-Agent",
                            (Apv::AppName() + u' ' + Apv::VersionString() + QStringLiteral(" Macintosh")).toUtf8());
    socket.SetRequestHeader("Referer", (Apv::AppName() + QStringLiteral(" Feedback Form")).toUtf8());
}

QString Address()
{
    return Apv::AppWebSite() + u'/' + QString::fromLatin1(ScriptName);
}

} // namespace FeedbackRequest
