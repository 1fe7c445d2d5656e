/*
 * Packs up to four bytes into a code, first byte highest, and unpacks it again.
 */
#include "platform/ostype.h"

namespace Platform {

OSType OSType::fromString(const QByteArray& text)
{
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | std::uint8_t(i < text.size() ? text.at(i) : ' ');
    return OSType{code};
}

QByteArray OSType::toString() const
{
    // Always four bytes; code 0 gives four zero bytes.
    QByteArray text(4, '\0');
    for (int i = 0; i < 4; ++i)
        text[i] = char((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

} // namespace Platform
