#pragma once

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>

#include "online/httpsocket.h"

namespace Platform {
class Dictionary;
}

// What the feedback form sends: the report as typed, packed into a record,
// enciphered under a key made for this one request and posted as a form.
namespace FeedbackRequest {

// The script the report is posted to, under the maker's web site; also an
// input of the payload key.
inline constexpr const char* ScriptName = "feedback.php";
// The request number range: the numbers of exactly six hex digits.
inline constexpr std::int32_t RequestLow = 1048576;
inline constexpr std::int32_t RequestHigh = 16777215;
// Base64 line length of the "data" field.
inline constexpr int Base64LineLength = 76;

// The form's entries, untrimmed, and the selected pop-up rows.
struct Report {
    QString email;
    QString summary;
    QString description;
    QString steps;
    QString additional;
    int reportType = 0;
    int frequency = 0;
};

// The payload dictionary with its keys in their fixed order; "bfreq" only
// for report types above 2.
std::shared_ptr<Platform::Dictionary> Payload(const Report& report);

// The bytes of the payload record, enciphered with the key of this request.
QByteArray EncipheredPayload(const Report& report, std::int32_t requestNumber);

// Base64 (standard alphabet) with CR LF after every 76 characters.
QByteArray Base64Lines(const QByteArray& bytes);

// The check value the server recognises the product by, from one draw of the
// shared generator: upper-case hex without leading zeros.
QByteArray CheckValue(std::int32_t draw);
// The range the check value's draw comes from.
std::int32_t CheckDrawLow();
std::int32_t CheckDrawHigh();

// The form fields "cmd", "deva" and "data", in that order.
HTTPSocket::FormData Form(const QByteArray& checkValue, std::int32_t requestNumber,
                          const QByteArray& encipheredPayload);

// Sets the two identifying headers on the socket.
void SetHeaders(HTTPSocket& socket);

// The address posted to: the web site, "/" and the script name.
QString Address();

} // namespace FeedbackRequest
