#pragma once

#include <QByteArray>
#include <QString>

// Byte-level helpers of the feedback exchange. All work on bytes, never
// characters, except IsValidEmail.
namespace HttpLib {

// Each byte as two lower-case hex digits, high half first ("abc" -> "616263").
QByteArray HexLC(const QByteArray& bytes);
// MD5 (RFC 1321) of the bytes as 32 lower-case hex digits.
QByteArray Md5Hex(const QByteArray& bytes);
// Symmetric payload cipher: XOR with a stream of 16-byte keys, K0 = MD5(key),
// K(j+1) = MD5(HexLC(Kj)). Same length as data; applying it twice restores data.
QByteArray eCrypt(const QByteArray& data, const QByteArray& key);
// True when the text has the form of an e-mail address.
bool IsValidEmail(const QString& text);

} // namespace HttpLib
