#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

namespace Platform {

// A String as the record format sees it: bytes plus the code of their text
// encoding (see textencoding.h), or no encoding at all. Nothing here converts
// bytes between encodings; TextConverter does that.
class ByteString {
public:
    ByteString() = default;
    ByteString(const QByteArray& bytes, std::optional<std::uint32_t> encoding)
        : m_bytes(bytes), m_encoding(encoding) {}
    // UTF-8 bytes of the text, marked UTF-8.
    ByteString(const QString& text); // NOLINT: implicit on purpose, keys and values are mostly text
    ByteString(const char* utf8); // NOLINT

    static ByteString fromUtf8(const QByteArray& bytes);
    // The same bytes marked with the encoding, unconverted (DefineEncoding).
    ByteString defined(std::optional<std::uint32_t> encoding) const { return ByteString(m_bytes, encoding); }

    const QByteArray& bytes() const { return m_bytes; }
    std::optional<std::uint32_t> encoding() const { return m_encoding; }
    bool hasEncoding() const { return m_encoding.has_value(); }
    qsizetype size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }

    // Unicode text for the encodings that need no table (UTF-8, ASCII, ISO
    // Latin 1, UTF-16 big-endian, and no encoding read as UTF-8); other
    // encodings go through TextConverter.
    QString toQString() const;

    // Text comparison of the framework: letter case is ignored. Bytes and
    // encoding must otherwise match as text, so "abc" in UTF-8 equals "ABC"
    // with no encoding.
    bool equalsIgnoringCase(const ByteString& other) const;
    // A folded form that is equal for strings that equalsIgnoringCase matches.
    QByteArray caseFoldedKey() const;

    // Byte-exact comparison, encoding included.
    friend bool operator==(const ByteString& a, const ByteString& b)
    {
        return a.m_bytes == b.m_bytes && a.m_encoding == b.m_encoding;
    }

private:
    QByteArray m_bytes;
    std::optional<std::uint32_t> m_encoding;
};

} // namespace Platform
