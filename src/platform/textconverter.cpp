#include "platform/textconverter.h"

namespace Platform::TextConverter {

bool isKnown(std::uint32_t) { return false; }
QString toUnicode(std::uint32_t, QByteArrayView bytes) { return QString(bytes.size(), QChar(0xFFFD)); }
QByteArray fromUnicode(std::uint32_t, const QString&, bool* ok)
{
    if (ok)
        *ok = false;
    return QByteArray();
}
QString chr(std::uint32_t, std::uint32_t) { return QString(); }

} // namespace Platform::TextConverter
