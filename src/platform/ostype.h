#pragma once

#include <cstdint>

#include <QByteArray>

namespace Platform {

// A four-character code, its first character in the most significant byte.
struct OSType {
    std::uint32_t code = 0;

    // The first four bytes of text (missing ones are blanks).
    static OSType fromString(const QByteArray& text);
    QByteArray toString() const;

    friend bool operator==(OSType, OSType) = default;
};

} // namespace Platform
