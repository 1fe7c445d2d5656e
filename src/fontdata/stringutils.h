#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Helpers that treat a string as the bytes it stores.
namespace StringUtils {

// The bytes of s as upper-case hex pairs separated by single spaces
// ("61 62 63"); "" for no bytes.
QString HexB(QByteArrayView s);

// True when the first bytes of s are exactly the bytes of prefix (case
// significant; an empty prefix always matches).
bool StartsWithB(QByteArrayView s, QByteArrayView prefix);
// The same test on the UTF-8 bytes of two Unicode strings.
bool StartsWithB(QStringView s, QStringView prefix);

} // namespace StringUtils
