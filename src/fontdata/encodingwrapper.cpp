/*
 * Builds, for one text encoding code, a flat table of displayable entries together with a display
 * name and a bytes-per-character size. The constructor first normalizes the code and looks it up
 * in a fixed table of known encodings. It then fills every entry from one of three sources: a
 * fixed ASCII set, selected Unicode blocks, or whatever the platform converter yields, padded to
 * one entry per code. All entries live back to back in one string with an offset vector, so
 * DisplayValue and CodeValue slice it by index.
 */
#include "fontdata/encodingwrapper.h"

#include <array>

#include "platform/textconverter.h"
#include "platform/textencoding.h"

namespace {

namespace Code = Platform::EncodingCode;

// One known encoding: its platform code, menu name and bytes per character; the order of
// KnownTable is the order KnownEncodings returns.
struct Known {
    std::uint32_t code;
    const char* name;
    int size;
};

// Display names as the Encoding menu shows them, spellings included.
constexpr std::array<Known, 26> KnownTable = {{
    {Code::UTF16, "Unicode", 2},
    {Code::MacRoman, "Western (Mac OS Roman)", 1},
    {Code::MacJapanese, "Japanese (Mac OS)", 2},
    {Code::MacChineseTrad, "Traditional Chinese (Mac OS)", 2},
    {Code::MacKorean, "Korean (Mac OS)", 2},
    {Code::MacArabic, "Arabic (Mac OS)", 1},
    {Code::MacHebrew, "Hebrew (Mac OS)", 1},
    {Code::MacGreek, "Greek (Mac OS)", 1},
    {Code::MacCyrillic, "Cyrillic (Mac OS)", 1},
    {Code::MacChineseSimp, "Simplified Chinese (Mac OS)", 2},
    {Code::MacCentralEurRoman, "Central European (Mac OS)", 1},
    {Code::MacTurkish, "Turkish (Mac OS)", 1},
    {Code::MacIcelandic, "Icelandic (Mac OS)", 1},
    {Code::ISOLatin1, "Western (ISO Latin 1)", 1},
    {Code::ISOLatin2, "Central European (ISO Latin 2)", 1},
    {Code::ISOLatin3, "Western (ISO Latin 3)", 1},
    {Code::ISOLatin4, "Central European (ISO Latin 4)", 1},
    {Code::ISOLatinCyrillic, "Cryllic (ISO 8859-5)", 1},
    {Code::ISOLatinArabic, "Arabic (ISO 8859-6)", 1},
    {Code::ISOLatinGreek, "Greek (ISO 8859-7)", 1},
    {Code::ISOLatinHebrew, "Hebrew (ISO-8859-8)", 1},
    {Code::ISOLatin5, "Turkish (ISO Latin 5)", 1},
    {Code::DOSLatinUS, "Latin-US (DOS)", 1},
    {Code::WindowsLatin1, "Western (Windows Latin 1)", 1},
    {Code::ShiftJIS, "Japanese (Shift JIS)", 2},
    {Code::ASCII, "ASCII (7-Bit)", 1},
}};

// Inclusive bounds of one UTF-16 block; the blocks below hold 13904 code units in total, which
// matches the reserve used for the Unicode map.
struct Range {
    char16_t first;
    char16_t last;
};

// The blocks of the Basic Multilingual Plane that the Unicode map shows.
constexpr std::array<Range, 13> UnicodeRanges = {{
    {0x0000, 0x074F},
    {0x0780, 0x07BF},
    {0x0900, 0x0FCF},
    {0x1000, 0x105F},
    {0x10A0, 0x18AF},
    {0x1900, 0x19FF},
    {0x1D00, 0x1D6F},
    {0x1E00, 0x2B0F},
    {0x2E80, 0x33FF},
    {0x4DC0, 0x4DFF},
    {0xA000, 0xA4CF},
    {0xF900, 0xFA6F},
    {0xFB00, 0xFFFF},
}};

} // namespace

// An absent code and UTF-8 both become UTF-16, so a UTF-8 request shows the Unicode map.
EncodingWrapper::EncodingWrapper(std::optional<std::uint32_t> te)
    : mTE(!te || *te == Code::UTF8 ? Code::UTF16 : *te)
{
    // A code not in KnownTable leaves mName empty and chrSize 0, and that 0 makes
    // BuildCodeAndDisplay use the two-byte range.
    for (const Known& k : KnownTable) {
        if (k.code == mTE) {
            mName = QString::fromLatin1(k.name);
            chrSize = k.size;
            break;
        }
    }
    BuildCodeAndDisplay();
}

const std::vector<std::uint32_t>& EncodingWrapper::KnownEncodings()
{
    // Built once, on the first call, by local static initialization; it copies the codes in table
    // order.
    static const std::vector<std::uint32_t> codes = [] {
        std::vector<std::uint32_t> all;
        for (const Known& k : KnownTable)
            all.push_back(k.code);
        return all;
    }();
    return codes;
}

QString EncodingWrapper::DisplayValue(int index) const
{
    // Count is mOffsets.size() - 1, so valid indexes are 0..Count()-1, and entry i spans offsets i
    // and i + 1.
    if (index < 0 || index >= Count())
        return QString();
    // Example: offsets {0, 1, 3} make entry 1 the two code units starting at position 1.
    const std::uint32_t from = mOffsets[size_t(index)];
    return mValue.mid(from, mOffsets[size_t(index) + 1] - from);
}

int EncodingWrapper::CodeValue(int index) const
{
    const QString entry = DisplayValue(index);
    if (entry.isEmpty())
        return 0;
    // A converter entry may be a surrogate pair; joining the pair gives the supplementary code
    // point instead of the high surrogate alone.
    if (entry.size() > 1 && entry[0].isHighSurrogate() && entry[1].isLowSurrogate())
        return int(QChar::surrogateToUcs4(entry[0], entry[1]));
    return entry[0].unicode();
}

// Each call records the end offset of the new entry, so an empty string still adds an entry of
// length zero.
void EncodingWrapper::append(const QString& entry)
{
    mValue += entry;
    mOffsets.push_back(std::uint32_t(mValue.size()));
}

void EncodingWrapper::BuildCodeAndDisplay()
{
    // One-byte encodings get 256 codes; two-byte and unknown ones (chrSize 0) get 65536.
    const std::uint32_t maxCode = chrSize == 1 ? 0xFF : 0xFFFF;
    if (mTE == Code::ASCII) {
        mValue.reserve(256);
        mOffsets.reserve(257);
        // Codes 128..255 lie outside 7-bit ASCII, so they show U+FFFD instead.
        for (char16_t c = 0; c < 256; ++c)
            append(QString(QChar(c < 128 ? c : char16_t(0xFFFD))));
        return;
    }
    if (mTE == Code::UTF16) {
        mValue.reserve(13904);
        mOffsets.reserve(13905);
        for (const Range& r : UnicodeRanges) {
            for (std::uint32_t c = r.first; c <= r.last; ++c) {
                // Surrogates are not characters; no range holds one.
                append(QString(QChar(char16_t(c))));
            }
        }
        return;
    }
    // The converter is asked for maxCode + 1 characters, but its list may be shorter.
    const QStringList entries = Platform::TextConverter::characters(mTE, maxCode + 1);
    mValue.reserve(qsizetype(maxCode) + 1);
    mOffsets.reserve(size_t(maxCode) + 2);
    // Converter entries are appended in order, so entry i is whatever the converter returned at
    // position i.
    for (const QString& entry : entries)
        append(entry);
    // An unknown encoding still has one entry per code.
    while (mOffsets.size() < size_t(maxCode) + 2)
        append(QString());
}
