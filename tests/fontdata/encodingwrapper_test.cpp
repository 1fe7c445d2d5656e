/*
 * Tests EncodingWrapper's character tables through its public getters. A missing encoding and
 * UTF-8 both become a Unicode map of 13904 distinct code points. Each known encoding has its name,
 * byte width, cell count, row count and one sample character checked, along with what lies outside
 * the table. Undefined codes read as U+FFFD, and an unknown encoding code still yields a full
 * two-byte table.
 */
#include "fontdata/encodingwrapper.h"

#include <gtest/gtest.h>

#include <QSet>

#include "platform/textencoding.h"
#include "printers.h"

namespace Code = Platform::EncodingCode;

TEST(EncodingWrapper, NilAndUtf8GiveTheUnicodeMap)
{
    // Both a missing encoding and UTF-8 are expected to fall back to the UTF-16 map; the 13904
    // cells fill exactly 869 rows of 16.
    for (const std::optional<std::uint32_t> te : {std::optional<std::uint32_t>(), std::optional(Code::UTF8)}) {
        const EncodingWrapper w(te);
        EXPECT_EQ(w.Encoding(), Code::UTF16);
        EXPECT_EQ(w.Name(), QStringLiteral("Unicode"));
        EXPECT_EQ(w.ByteSize(), 2);
        EXPECT_EQ(w.Count(), 13904);
        EXPECT_EQ(w.RowCount(), 869);
    }
    const EncodingWrapper w(Code::UTF16);
    // Neighbouring indices jump from U+074F to U+0780, so the Unicode map skips whole ranges of
    // code points rather than running from 0 upward.
    EXPECT_EQ(w.CodeValue(1871), 0x074F);
    EXPECT_EQ(w.CodeValue(1872), 0x0780);
    EXPECT_EQ(w.CodeValue(13903), 0xFFFF);
    EXPECT_EQ(w.DisplayValue(65), QStringLiteral("A"));
    // No ideograph between the ranges, no Hangul syllable, no surrogate.
    QSet<int> codes;
    for (int i = 0; i < w.Count(); ++i)
        codes.insert(w.CodeValue(i));
    // As many distinct codes as cells means no code point appears twice in the map.
    EXPECT_EQ(codes.size(), 13904);
    for (int absent : {0x0750, 0x4E00, 0xAC00, 0xD800, 0xE000, 0xFA70})
        EXPECT_FALSE(codes.contains(absent)) << absent;
}

TEST(EncodingWrapper, EveryEncodingHasItsNameWidthAndRealCharacters)
{
    struct Case {
        std::uint32_t te;
        const char* name;
        int byteSize;
        int index;
        char32_t expected;
    };
    const Case cases[] = {
        {Code::MacRoman, "Western (Mac OS Roman)", 1, 0xA5, 0x2022},
        {Code::MacJapanese, "Japanese (Mac OS)", 2, 0x82A0, 0x3042},
        {Code::MacChineseTrad, "Traditional Chinese (Mac OS)", 2, 0xA440, 0x4E00},
        {Code::MacKorean, "Korean (Mac OS)", 2, 0xB0A1, 0xAC00},
        {Code::MacArabic, "Arabic (Mac OS)", 1, 0xC7, 0x0627},
        {Code::MacHebrew, "Hebrew (Mac OS)", 1, 0xE0, 0x05D0},
        {Code::MacGreek, "Greek (Mac OS)", 1, 0xE1, 0x03B1},
        {Code::MacCyrillic, "Cyrillic (Mac OS)", 1, 0x80, 0x0410},
        {Code::MacChineseSimp, "Simplified Chinese (Mac OS)", 2, 0xB0A1, 0x554A},
        {Code::MacCentralEurRoman, "Central European (Mac OS)", 1, 0x81, 0x0100},
        {Code::MacTurkish, "Turkish (Mac OS)", 1, 0xDA, 0x011E},
        {Code::MacIcelandic, "Icelandic (Mac OS)", 1, 0xA0, 0x00DD},
        {Code::ISOLatin1, "Western (ISO Latin 1)", 1, 0xE9, 0x00E9},
        {Code::ISOLatin2, "Central European (ISO Latin 2)", 1, 0xA1, 0x0104},
        {Code::ISOLatin3, "Western (ISO Latin 3)", 1, 0xA1, 0x0126},
        {Code::ISOLatin4, "Central European (ISO Latin 4)", 1, 0xA2, 0x0138},
        {Code::ISOLatinCyrillic, "Cryllic (ISO 8859-5)", 1, 0xB0, 0x0410},
        {Code::ISOLatinArabic, "Arabic (ISO 8859-6)", 1, 0xC7, 0x0627},
        {Code::ISOLatinGreek, "Greek (ISO 8859-7)", 1, 0xC1, 0x0391},
        {Code::ISOLatinHebrew, "Hebrew (ISO-8859-8)", 1, 0xE0, 0x05D0},
        {Code::ISOLatin5, "Turkish (ISO Latin 5)", 1, 0xD0, 0x011E},
        {Code::DOSLatinUS, "Latin-US (DOS)", 1, 0x82, 0x00E9},
        {Code::WindowsLatin1, "Western (Windows Latin 1)", 1, 0x80, 0x20AC},
        {Code::ShiftJIS, "Japanese (Shift JIS)", 2, 0x82A0, 0x3042},
        {Code::ASCII, "ASCII (7-Bit)", 1, 65, U'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EncodingWrapper w(c.te);
        EXPECT_EQ(w.Encoding(), c.te);
        EXPECT_EQ(w.Name(), QString::fromLatin1(c.name));
        EXPECT_EQ(w.ByteSize(), c.byteSize);
        // Rows hold 16 cells each: 256 / 16 = 16 rows for one-byte tables, 65536 / 16 = 4096 for
        // two-byte ones.
        EXPECT_EQ(w.Count(), c.byteSize == 1 ? 256 : 65536);
        EXPECT_EQ(w.RowCount(), c.byteSize == 1 ? 16 : 4096);
        EXPECT_EQ(w.CodeValue(c.index), int(c.expected));
        // Index 0x41 reads as "A" in two-byte encodings too, so low codes there are single-byte
        // characters.
        EXPECT_EQ(w.DisplayValue(0x41), QStringLiteral("A"));
        // Indices outside 0..Count()-1 give an empty string and code 0, unlike undefined codes
        // inside the table, which give U+FFFD.
        EXPECT_EQ(w.DisplayValue(-1), QString());
        EXPECT_EQ(w.DisplayValue(w.Count()), QString());
        EXPECT_EQ(w.CodeValue(-1), 0);
        EXPECT_EQ(w.CodeValue(w.Count()), 0);
    }
    // Unicode is the one known encoding missing from the cases, hence the extra one.
    EXPECT_EQ(EncodingWrapper::KnownEncodings().size(), std::size(cases) + 1); // and Unicode
}

TEST(EncodingWrapper, UndefinedCodesShowTheReplacementCharacter)
{
    const EncodingWrapper ascii(Code::ASCII);
    // ASCII fills all 256 one-byte cells, but only 0 through 127 are defined; 127 itself is still
    // a real code.
    for (int i = 128; i < 256; ++i)
        EXPECT_EQ(ascii.CodeValue(i), 0xFFFD) << i;
    EXPECT_EQ(ascii.CodeValue(127), 127);

    struct Case {
        std::uint32_t te;
        int index;
    };
    const Case cases[] = {
        {Code::ISOLatinArabic, 0xA1}, // a hole in ISO 8859-6
        {Code::ShiftJIS, 0x4142},     // two one-byte characters, not one code
        {Code::ShiftJIS, 0x8120},     // lead byte with a bad trail byte
        {Code::MacJapanese, 0x4142},
        {Code::MacKorean, 0xB020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(EncodingWrapper(c.te).CodeValue(c.index), 0xFFFD);
    }
}

TEST(EncodingWrapper, UnknownEncodingStillHasAFullTable)
{
    // An encoding code the wrapper does not know keeps its value and gets no name and byte size 0,
    // yet still has a 65536-cell table.
    const EncodingWrapper w(0x7777u);
    EXPECT_EQ(w.Name(), QString());
    EXPECT_EQ(w.ByteSize(), 0);
    EXPECT_EQ(w.Count(), 65536);
    EXPECT_EQ(w.RowCount(), 4096);
    EXPECT_EQ(w.Encoding(), 0x7777u);
}
