#include "fontdata/stringutils.h"

#include "platform/yield.h"

namespace StringUtils {

QString HexB(QByteArrayView s)
{
    const qsizetype n = s.size();
    if (n < 1)
        return QString();
    static constexpr char digits[] = "0123456789ABCDEF";
    // One buffer of the final size: two digits per byte, a space between.
    QByteArray buffer(3 * n - 1, ' ');
    qsizetype pos = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        buffer[pos] = digits[b >> 4];
        buffer[pos + 1] = digits[b & 0x0F];
        pos += 3;
        Platform::yieldPoint();
    }
    return QString::fromLatin1(buffer);
}

bool StartsWithB(QByteArrayView s, QByteArrayView prefix)
{
    return s.size() >= prefix.size() && s.first(prefix.size()) == prefix;
}

bool StartsWithB(QStringView s, QStringView prefix)
{
    // UTF-16 code units agree exactly when the UTF-8 bytes do.
    return s.startsWith(prefix, Qt::CaseSensitive);
}

} // namespace StringUtils
