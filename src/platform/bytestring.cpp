#include "platform/bytestring.h"

#include <QStringDecoder>

#include "platform/textencoding.h"

namespace Platform {

namespace {
bool isAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (std::uint8_t(c) >= 0x80)
            return false;
    }
    return true;
}

// The Unicode text of the bytes when it needs no conversion table and the
// bytes decode without loss, else null.
std::optional<QString> directText(const QByteArray& bytes, std::optional<std::uint32_t> encoding)
{
    if (!encoding || *encoding == EncodingCode::UTF8 || *encoding == EncodingCode::ASCII) {
        if (!QByteArrayView(bytes).isValidUtf8())
            return std::nullopt;
        return QString::fromUtf8(bytes);
    }
    if (*encoding == EncodingCode::UTF16) {
        // A byte-order mark, when present, wins over the big-endian default.
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    if (*encoding == EncodingCode::ISOLatin1)
        return QString::fromLatin1(bytes);
    // Every other encoding we name agrees with ASCII below 0x80.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    return std::nullopt;
}

} // namespace

ByteString::ByteString(const QString& text) : m_bytes(text.toUtf8()), m_encoding(EncodingCode::UTF8)
{
}

ByteString::ByteString(const char* utf8) : m_bytes(utf8), m_encoding(EncodingCode::UTF8)
{
}

ByteString ByteString::fromUtf8(const QByteArray& bytes)
{
    return ByteString(bytes, EncodingCode::UTF8);
}

QString ByteString::toQString() const
{
    if (const auto text = directText(m_bytes, m_encoding))
        return *text;
    // Lossy, as any text without its converter would be.
    return QString::fromUtf8(m_bytes);
}

QByteArray ByteString::caseFoldedKey() const
{
    // Most keys are ASCII, where folding is lower-casing the bytes; every
    // encoding but UTF-16 agrees with ASCII there.
    if ((!m_encoding || *m_encoding != EncodingCode::UTF16) && isAscii(m_bytes))
        return 'U' + m_bytes.toLower();
    if (const auto text = directText(m_bytes, m_encoding))
        return 'U' + text->toCaseFolded().toUtf8();
    // Without a lossless decoding we can only fold ASCII letters; the
    // encoding keeps equal bytes of different encodings apart.
    return 'E' + QByteArray::number(m_encoding ? qint64(*m_encoding) : -1) + ':' + m_bytes.toLower();
}

bool ByteString::equalsIgnoringCase(const ByteString& other) const
{
    return caseFoldedKey() == other.caseFoldedKey();
}

} // namespace Platform
