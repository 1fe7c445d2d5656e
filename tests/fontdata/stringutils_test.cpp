/*
 * Checks StringUtils::HexB and StartsWithB against tables of byte cases. Each case is traced so
 * that a failure names it.
 */
#include "fontdata/stringutils.h"

#include <gtest/gtest.h>

#include <QByteArray>

TEST(StringUtils, HexBSpellsEveryByteInUpperCase)
{
    struct Case {
        QByteArray bytes;
        const char* hex;
    };
    const Case cases[] = {
        {QByteArray(), ""},
        {QByteArray("abc"), "61 62 63"},
        {QByteArray("\x0A"), "0A"},
        {QByteArray("\xE2\x82\xAC"), "E2 82 AC"}, // the euro sign in UTF-8
        {QByteArray("\x80"), "80"},               // the same sign in Windows Latin 1
        {QByteArray("\x00\xFF", 2), "00 FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        const QString hex = StringUtils::HexB(c.bytes);
        EXPECT_EQ(hex, QString::fromLatin1(c.hex));
        // Empty input is skipped here because the length formula would give -1 for it.
        if (!c.bytes.isEmpty()) {
            // Each byte takes two digits and one separating space, with none after the last, so
            // "abc" gives 3 * 3 - 1 = 8 characters.
            EXPECT_EQ(hex.size(), 3 * c.bytes.size() - 1);
        }
    }
}

TEST(StringUtils, StartsWithBComparesBytesExactly)
{
    struct Case {
        QByteArray s;
        QByteArray prefix;
        bool expected;
    };
    const Case cases[] = {
        {"", "", true},
        {"Bold", "", true},
        {"Bold", "Bold", true},
        {"Boldface", "Bold", true},
        {"Bol", "Bold", false},
        {"bold", "Bold", false},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9", true}, // UTF-8 e acute
        {"\xE9t\xE9", "\xC3\xA9", false},        // the same letter in Latin 1 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s.toStdString() + " / " + c.prefix.toStdString());
        EXPECT_EQ(StringUtils::StartsWithB(c.s, c.prefix), c.expected);
        // The QString overload must agree only where the bytes survive a UTF-8 round trip. The
        // Latin 1 bytes are not valid UTF-8 and decode to replacement characters, so for them the
        // QString form is expected to give false.
        EXPECT_EQ(StringUtils::StartsWithB(QString::fromUtf8(c.s), QString::fromUtf8(c.prefix)),
                  c.expected && QString::fromUtf8(c.s).toUtf8() == c.s);
    }
}
