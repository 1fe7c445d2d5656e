#include "platform/textconverter.h"

#include <gtest/gtest.h>

#include <random>

#include "fontdata/encodingwrapper.h"
#include "platform/textencoding.h"
#include "printers.h"

namespace Code = Platform::EncodingCode;
namespace TC = Platform::TextConverter;

TEST(TextConverter, EveryCodeRoundTripsThroughUnicode)
{
    for (const std::uint32_t te : EncodingWrapper::KnownEncodings()) {
        SCOPED_TRACE(te);
        ASSERT_TRUE(TC::isKnown(te));
        if (te == Code::UTF16)
            continue;
        const std::uint32_t count = EncodingWrapper(te).ByteSize() == 1 ? 0x100 : 0x10000;
        const QStringList chars = TC::characters(te, count);
        ASSERT_EQ(chars.size(), qsizetype(count));
        int defined = 0;
        for (std::uint32_t code = 0; code < count; ++code) {
            const QString& c = chars[code];
            if (c == QStringLiteral("\uFFFD"))
                continue;
            ++defined;
            QByteArray bytes;
            if (code > 0xFF)
                bytes.append(char(code >> 8));
            bytes.append(char(code & 0xFF));
            ASSERT_EQ(TC::toUnicode(te, bytes), c) << code;
            bool ok = false;
            const QByteArray back = TC::fromUnicode(te, c, &ok);
            EXPECT_TRUE(ok) << code;
            // Where two codes share a character, encoding gives one of them.
            if (back != bytes) {
                EXPECT_EQ(TC::toUnicode(te, back), c) << code;
            }
        }
        EXPECT_GE(defined, te == Code::ASCII ? 128 : 200);
        // The single-code operation agrees with the table.
        for (const std::uint32_t code : {0x41u, 0xA5u, 0xE0u, 0x82A0u, 0xB0A1u}) {
            if (code < count) {
                EXPECT_EQ(TC::chr(te, code), chars[code]) << code;
            }
        }
    }
}

TEST(TextConverter, BadBytesBecomeReplacementCharacters)
{
    struct Case {
        std::uint32_t te;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {Code::ShiftJIS, "A\x82", QStringLiteral("A\uFFFD")},             // cut after a lead byte
        {Code::ShiftJIS, "\x82\xA0z", QStringLiteral("\u3042z")},
        {Code::MacJapanese, "\x82\xA0\x82", QStringLiteral("\u3042\uFFFD")},
        {Code::ASCII, "a\xE9", QStringLiteral("a\uFFFD")},
        {Code::ISOLatinArabic, "\xA1\xC7", QStringLiteral("\uFFFD\u0627")},
        {Code::MacArabic, " 0(", QStringLiteral(" 0(")},                   // ASCII under the direction hints
        {Code::MacHebrew, "\xE0 1", QStringLiteral("\u05D0 1")},
        {Code::UTF16, QByteArray("\x00\x41\x30", 3), QStringLiteral("A\uFFFD")},
        {0x7777u, "ab", QStringLiteral("\uFFFD\uFFFD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(TC::toUnicode(c.te, c.bytes), c.expected);
    }
}

TEST(TextConverter, RandomBytesDecodeWithoutFault)
{
    std::mt19937 random(4601);
    for (const std::uint32_t te : EncodingWrapper::KnownEncodings()) {
        SCOPED_TRACE(te);
        for (int round = 0; round < 20; ++round) {
            QByteArray bytes(int(random() % 64), Qt::Uninitialized);
            for (char& b : bytes)
                b = char(random());
            const QString text = TC::toUnicode(te, bytes);
            EXPECT_LE(text.size(), std::max<qsizetype>(bytes.size(), 1) * 16);
            bool ok = true;
            const QByteArray back = TC::fromUnicode(te, text, &ok);
            // Whatever decoded cleanly encodes back to bytes that decode alike.
            if (ok && !text.contains(QChar(0xFFFD))) {
                EXPECT_EQ(TC::toUnicode(te, back), text);
            }
        }
    }
}

TEST(TextConverter, MissingCharactersAreLeftOutAndReported)
{
    struct Case {
        std::uint32_t te;
        QString text;
        QByteArray expected;
        bool ok;
    };
    const Case cases[] = {
        {Code::MacRoman, QStringLiteral("a\u2022b"), "a\xA5" "b", true},
        {Code::MacRoman, QStringLiteral("a\u3042b"), "ab", false},
        {Code::MacIcelandic, QStringLiteral("\u00DD"), "\xA0", true},
        {Code::MacKorean, QStringLiteral("\uAC00x"), "\xB0\xA1x", true},
        {Code::UTF16, QStringLiteral("A\u20AC"), QByteArray("\x00\x41\x20\xAC", 4), true},
        {Code::UTF8, QStringLiteral("\u20AC"), "\xE2\x82\xAC", true},
        {Code::ASCII, QStringLiteral("\u00E9"), "", false},
        {0x7777u, QStringLiteral("a"), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        bool ok = !c.ok;
        EXPECT_EQ(TC::fromUnicode(c.te, c.text, &ok), c.expected);
        EXPECT_EQ(ok, c.ok);
    }
    EXPECT_FALSE(TC::isKnown(0x7777u));
    EXPECT_EQ(TC::chr(0x7777u, 0x41), QString());
    EXPECT_EQ(TC::chr(Code::UTF16, 0xD800), QStringLiteral("\uFFFD"));
}

// DOS Latin US and Shift JIS keep the control codes 0x1A, 0x1C and 0x7F as
// themselves, which ICU's IBM tables rotate, and code page 437's 0xE6 is the
// micro sign; each way of converting agrees.
TEST(TextConverter, IbmTablesReadAsTheStandardMappings)
{
    for (const std::uint32_t te : {Code::DOSLatinUS, Code::ShiftJIS}) {
        SCOPED_TRACE(te);
        const QByteArray bytes("a\x1A\x1C\x7F" "b");
        const QString text = QStringLiteral("a\u001A\u001C\u007F" "b");
        EXPECT_EQ(TC::toUnicode(te, bytes), text);
        bool ok = false;
        EXPECT_EQ(TC::fromUnicode(te, text, &ok), bytes);
        EXPECT_TRUE(ok);
        for (const char16_t code : {0x1A, 0x1C, 0x7F}) {
            EXPECT_EQ(TC::chr(te, code), QString(QChar(code)));
            EXPECT_EQ(TC::characters(te, 0x80).at(code), QString(QChar(code)));
        }
    }
    EXPECT_EQ(TC::chr(Code::DOSLatinUS, 0xE6), QStringLiteral("\u00B5"));
    EXPECT_EQ(TC::toUnicode(Code::DOSLatinUS, "\xE6"), QStringLiteral("\u00B5"));
    EXPECT_EQ(TC::fromUnicode(Code::DOSLatinUS, QStringLiteral("\u00B5\u03BC")), "\xE6\xE6");
    // Shift JIS's own Greek mu stays where it is.
    EXPECT_EQ(TC::chr(Code::ShiftJIS, 0x83CA), QStringLiteral("\u03BC"));
    EXPECT_EQ(TC::fromUnicode(Code::ShiftJIS, QStringLiteral("\u03BC")), "\x83\xCA");
}

// Codes that Apple marks with a transcoding hint are variants: plain text
// encodes to the plain codes, and a variant serves only what they cannot.
TEST(TextConverter, HintedMacCodesAreVariants)
{
    struct Case {
        std::uint32_t te;
        const char16_t* text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {Code::MacJapanese, u"XIII", "XIII"},         // not 0x85AB, the numeral
        {Code::MacJapanese, u"0.", "0."},             // not 0x8591
        {Code::MacJapanese, u"\u2026", "\x81\x63"},    // not 0xFF
        {Code::MacKorean, u"1\u20DE", "\xA5\x42"},     // the plain code, not 0xA2E6 or 0xA341
        {Code::MacKorean, u"\uBB38\u20DE", "\xAA\x72"}, // no plain code for it: the variant
        {Code::MacHebrew, u"\u05DC\u05B9", "\xEC\xDD"}, // lamed and holam, not 0xC0
        {Code::MacHebrew, u"\u05B8", "\xCB"},          // not 0xDE
        {Code::MacHebrew, u"\u05F2\u05B7", "\x81"},    // a plain code of two characters
        {Code::MacChineseSimp, u"\u00FC", "\xA8\xB9"},  // not 0x80
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        bool ok = false;
        EXPECT_EQ(TC::fromUnicode(c.te, text, &ok), c.bytes);
        EXPECT_TRUE(ok);
        EXPECT_EQ(TC::toUnicode(c.te, c.bytes), text);
    }
}
