#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace Platform {

// Conversion between the text encodings of textencoding.h and Unicode, over
// ICU where it has the encoding and over built-in tables for the Mac OS
// encodings it lacks (Arabic, Hebrew, Icelandic, Japanese, Korean and both
// Chinese ones).
namespace TextConverter {

// True for every code of EncodingCode.
bool isKnown(std::uint32_t encoding);

// Bytes in the given encoding to Unicode. Undefined or incomplete sequences
// become U+FFFD; an unknown encoding gives one U+FFFD per byte.
QString toUnicode(std::uint32_t encoding, QByteArrayView bytes);

// Unicode to bytes in the given encoding; characters that the encoding lacks
// are dropped, and *ok (when given) is set false.
QByteArray fromUnicode(std::uint32_t encoding, const QString& text, bool* ok = nullptr);

// The character of one code (the encoding's code-to-character operation):
// codes below 256 are one byte, larger codes two bytes, high byte first.
// Gives U+FFFD when the code is not one character of the encoding, and an
// empty string for an unknown encoding.
QString chr(std::uint32_t encoding, std::uint32_t code);

} // namespace TextConverter

} // namespace Platform
