/*
 * Checks ByteString::toQString for encodings that decode without a lookup table, with SCOPED_TRACE
 * naming the case that fails.
 */
#include "platform/bytestring.h"

#include <gtest/gtest.h>

#include "platform/textencoding.h"

using namespace Platform;

TEST(ByteString, DecodesTheEncodingsThatNeedNoTable)
{
    struct Case {
        const char* name;
        ByteString text;
        QString expected;
    };
    // The UTF-16 bytes 00 E9 decode to é, so UTF-16 is read big-endian here; the Mac Roman case
    // holds only ASCII.
    const Case cases[] = {
        {"UTF-8", ByteString(QByteArray("\xC3\xA9"), EncodingCode::UTF8), QStringLiteral("\u00e9")},
        {"Latin 1", ByteString(QByteArray("\xE9"), EncodingCode::ISOLatin1), QStringLiteral("\u00e9")},
        {"UTF-16 big-endian", ByteString(QByteArray("\x00\xE9", 2), EncodingCode::UTF16), QStringLiteral("\u00e9")},
        {"ASCII in Mac Roman", ByteString(QByteArray(" "), EncodingCode::MacRoman), QStringLiteral(" ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text.toQString(), c.expected);
    }
}
