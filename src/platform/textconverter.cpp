#include "platform/textconverter.h"

#include <array>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include <QHash>

#include <unicode/ucnv.h>

#include "platform/textencoding.h"

namespace Platform::TextConverter {

namespace {

#include "platform/textconverter_tables.inc"

constexpr char16_t Replacement = 0xFFFD;

// A character where ICU's table for an encoding differs from the standard
// mapping (and from glibc's iconv): ICU's and the standard one.
struct Remap {
    char16_t icu;
    char16_t standard;
};

// IBM's tables, which ICU uses for DOS Latin US and Shift JIS, rotate three
// control codes: byte 0x1A gives U+001C, 0x1C gives U+007F and 0x7F gives
// U+001A. The standard mappings keep each as its own code.
constexpr Remap ControlRotation[] = {{0x1C, 0x1A}, {0x7F, 0x1C}, {0x1A, 0x7F}};
// IBM also reads code page 437's 0xE6 as Greek mu, the standard mapping as
// the micro sign that the code page was made for.
constexpr Remap Cp437Remaps[] = {ControlRotation[0], ControlRotation[1], ControlRotation[2], {0x03BC, 0x00B5}};

struct IcuName {
    std::uint32_t code;
    const char* name;
    std::span<const Remap> remaps = {};
};

constexpr std::array<IcuName, 18> IcuNames = {{
    {EncodingCode::MacRoman, "macintosh"},
    {EncodingCode::MacGreek, "x-mac-greek"},
    {EncodingCode::MacCyrillic, "x-mac-cyrillic"},
    {EncodingCode::MacCentralEurRoman, "x-mac-centraleurroman"},
    {EncodingCode::MacTurkish, "x-mac-turkish"},
    {EncodingCode::ISOLatin1, "ISO-8859-1"},
    {EncodingCode::ISOLatin2, "ISO-8859-2"},
    {EncodingCode::ISOLatin3, "ISO-8859-3"},
    {EncodingCode::ISOLatin4, "ISO-8859-4"},
    {EncodingCode::ISOLatinCyrillic, "ISO-8859-5"},
    {EncodingCode::ISOLatinArabic, "ISO-8859-6"},
    {EncodingCode::ISOLatinGreek, "ISO-8859-7"},
    {EncodingCode::ISOLatinHebrew, "ISO-8859-8"},
    {EncodingCode::ISOLatin5, "ISO-8859-9"},
    {EncodingCode::DOSLatinUS, "IBM437", Cp437Remaps},
    {EncodingCode::WindowsLatin1, "windows-1252"},
    {EncodingCode::ASCII, "US-ASCII"},
    {EncodingCode::ShiftJIS, "Shift_JIS", ControlRotation},
}};

struct GeneratedTable {
    std::uint32_t code;
    const std::uint16_t* data;
    std::size_t size;
};

template <std::size_t N>
constexpr GeneratedTable table(std::uint32_t code, const std::uint16_t (&data)[N])
{
    return {code, data, N};
}

const std::array<GeneratedTable, 7> GeneratedTables = {{
    table(EncodingCode::MacArabic, kMacArabicTable),
    table(EncodingCode::MacHebrew, kMacHebrewTable),
    table(EncodingCode::MacIcelandic, kMacIcelandicTable),
    table(EncodingCode::MacJapanese, kMacJapaneseTable),
    table(EncodingCode::MacKorean, kMacKoreanTable),
    table(EncodingCode::MacChineseSimp, kMacChineseSimpTable),
    table(EncodingCode::MacChineseTrad, kMacChineseTradTable),
}};

const IcuName* icuName(std::uint32_t encoding)
{
    for (const IcuName& n : IcuNames) {
        if (n.code == encoding)
            return &n;
    }
    return nullptr;
}

const GeneratedTable* generatedTable(std::uint32_t encoding)
{
    for (const GeneratedTable& t : GeneratedTables) {
        if (t.code == encoding)
            return &t;
    }
    return nullptr;
}

bool isOneCharacter(const QString& text)
{
    return text.size() == 1 || (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate());
}

// Added to a record's length where the code carries a transcoding hint.
constexpr std::uint16_t HintedFlag = 0x8000;

// A generated table indexed by code, made on first use.
class TableCodec {
public:
    explicit TableCodec(const GeneratedTable& t) : m_table(t), m_index(65536, -1)
    {
        std::size_t pos = 0;
        while (pos + 1 < t.size) {
            m_index[t.data[pos]] = std::int32_t(pos + 1);
            pos += 2 + (t.data[pos + 1] & ~HintedFlag);
        }
    }

    // The characters of code, or "" when the table lacks it.
    QString decode(std::uint32_t code) const
    {
        if (code > 0xFFFF || m_index[code] < 0)
            return QString();
        const std::size_t at = std::size_t(m_index[code]);
        return QString(reinterpret_cast<const QChar*>(m_table.data + at + 1), m_table.data[at] & ~HintedFlag);
    }

    bool has(std::uint32_t code) const { return code <= 0xFFFF && m_index[code] >= 0; }

    // True where the source table gave the code a transcoding hint: the code
    // is a variant of its text, which plain text means by other codes.
    bool hinted(std::uint32_t code) const { return has(code) && (m_table.data[m_index[code]] & HintedFlag); }

    // Text to bytes, preferring the longest run of characters that one code
    // stands for; characters without a code are left out and clear *ok.
    QByteArray encode(const QString& text, bool* ok) const
    {
        std::call_once(m_reverseOnce, [this] { buildReverse(); });
        QByteArray out;
        for (qsizetype i = 0; i < text.size();) {
            std::uint16_t code = 0;
            const qsizetype matched = matchAt(text, i, &code);
            if (matched == 0) {
                if (ok)
                    *ok = false;
                ++i;
                continue;
            }
            if (code > 0xFF)
                out.append(char(code >> 8));
            out.append(char(code & 0xFF));
            i += matched;
        }
        return out;
    }

private:
    // The length of the longest text at position i that one code stands for
    // (its code in *code), or 0.
    qsizetype matchAt(const QString& text, qsizetype i, std::uint16_t* code) const
    {
        for (qsizetype len = std::min<qsizetype>(m_longest, text.size() - i); len > 0; --len) {
            const auto found = m_reverse.constFind(text.mid(i, len));
            if (found != m_reverse.cend()) {
                *code = *found;
                return len;
            }
        }
        return 0;
    }

    bool encodable(const QString& text) const
    {
        std::uint16_t code = 0;
        for (qsizetype i = 0, matched = 0; i < text.size(); i += matched) {
            matched = matchAt(text, i, &code);
            if (matched == 0)
                return false;
        }
        return true;
    }

    void add(const QString& text, std::uint16_t code) const
    {
        m_reverse.insert(text, code);
        m_longest = std::max(m_longest, text.size());
    }

    // Plain codes first, the lower code winning where two give the same text.
    // A hinted code is a variant: it serves a single character that no plain
    // code gives, and a run of characters only where the plain codes cannot
    // encode it ("XIII" stays four letters, a syllable in a square does not).
    void buildReverse() const
    {
        std::vector<std::uint16_t> variants;
        for (std::uint32_t code = 0x10000; code-- > 0;) {
            if (!has(code))
                continue;
            if (hinted(code))
                variants.push_back(std::uint16_t(code));
            else
                add(decode(code), std::uint16_t(code));
        }
        for (const bool single : {true, false}) {
            std::vector<std::pair<QString, std::uint16_t>> chosen;
            for (const std::uint16_t code : variants) {
                const QString text = decode(code);
                if (isOneCharacter(text) == single && !m_reverse.contains(text) && (single || !encodable(text)))
                    chosen.emplace_back(text, code);
            }
            // Descending codes: the lower one is inserted last and wins.
            for (const auto& [text, code] : chosen)
                add(text, code);
        }
    }

    const GeneratedTable& m_table;
    std::vector<std::int32_t> m_index;
    mutable std::once_flag m_reverseOnce;
    // Characters to code, for encoding back; made on first use.
    mutable QHash<QString, std::uint16_t> m_reverse;
    // The longest text that one code stands for.
    mutable qsizetype m_longest = 1;
};

const TableCodec* tableCodec(std::uint32_t encoding)
{
    static std::array<std::once_flag, GeneratedTables.size()> once;
    static std::array<std::unique_ptr<TableCodec>, GeneratedTables.size()> codecs;
    for (std::size_t i = 0; i < GeneratedTables.size(); ++i) {
        if (GeneratedTables[i].code == encoding) {
            std::call_once(once[i], [i] { codecs[i] = std::make_unique<TableCodec>(GeneratedTables[i]); });
            return codecs[i].get();
        }
    }
    return nullptr;
}

// An ICU converter that stops at every undefined sequence, closed on scope
// exit; conv is null for an encoding that ICU does not serve. Its text is
// that of the standard mapping (see Remap).
struct IcuConverter {
    explicit IcuConverter(std::uint32_t encoding)
    {
        const IcuName* name = icuName(encoding);
        if (!name)
            return;
        remaps = name->remaps;
        UErrorCode err = U_ZERO_ERROR;
        conv = ucnv_open(name->name, &err);
        if (U_FAILURE(err)) {
            conv = nullptr;
            return;
        }
        err = U_ZERO_ERROR;
        ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
        err = U_ZERO_ERROR;
        ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    }
    ~IcuConverter()
    {
        if (conv)
            ucnv_close(conv);
    }
    IcuConverter(const IcuConverter&) = delete;
    IcuConverter& operator=(const IcuConverter&) = delete;

    // Decodes exactly the given bytes as one piece; false on any error.
    bool decodeWhole(const char* bytes, int length, QString* out, UErrorCode* error = nullptr)
    {
        std::array<UChar, 16> buffer{};
        UErrorCode err = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(conv, buffer.data(), int32_t(buffer.size()), bytes, length, &err);
        if (error)
            *error = err;
        if (U_FAILURE(err) || n <= 0 || n > int32_t(buffer.size()))
            return false;
        *out = QString(reinterpret_cast<const QChar*>(buffer.data()), n);
        standardize(out->data(), out->data() + out->size());
        return true;
    }

    // ICU's output from begin to end, made standard in place.
    void standardize(QChar* begin, QChar* end) const { remap(begin, end, &Remap::icu, &Remap::standard); }

    // Text as ICU's table expects it.
    QString forIcu(const QString& text) const
    {
        if (remaps.empty())
            return text;
        QString out = text;
        remap(out.begin(), out.end(), &Remap::standard, &Remap::icu);
        return out;
    }

    // Each character from begin to end that is some remap's `from` becomes its `to`.
    void remap(QChar* begin, QChar* end, char16_t Remap::*from, char16_t Remap::*to) const
    {
        for (QChar* c = begin; c != end && !remaps.empty(); ++c) {
            for (const Remap& r : remaps) {
                if (c->unicode() == r.*from) {
                    *c = QChar(r.*to);
                    break;
                }
            }
        }
    }

    UConverter* conv = nullptr;
    std::span<const Remap> remaps;
};

// An undefined or cut sequence, which the converter has stepped over.
bool isConversionError(UErrorCode err)
{
    return err == U_INVALID_CHAR_FOUND || err == U_ILLEGAL_CHAR_FOUND || err == U_TRUNCATED_CHAR_FOUND
        || err == U_ILLEGAL_ESCAPE_SEQUENCE || err == U_UNSUPPORTED_ESCAPE_SEQUENCE;
}

QString chrUnicode(std::uint32_t code)
{
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return QString(QChar(Replacement));
    const char32_t c = code;
    return QString::fromUcs4(&c, 1);
}

} // namespace

bool isKnown(std::uint32_t encoding)
{
    return encoding == EncodingCode::UTF16 || encoding == EncodingCode::UTF8 || icuName(encoding)
        || generatedTable(encoding);
}

QString toUnicode(std::uint32_t encoding, QByteArrayView bytes)
{
    if (encoding == EncodingCode::UTF8)
        return QString::fromUtf8(bytes);
    if (encoding == EncodingCode::UTF16) {
        QString out;
        out.reserve(bytes.size() / 2 + 1);
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            out.append(QChar(char16_t((std::uint8_t(bytes[i]) << 8) | std::uint8_t(bytes[i + 1]))));
        if (bytes.size() % 2)
            out.append(QChar(Replacement));
        return out;
    }
    if (const TableCodec* codec = tableCodec(encoding)) {
        QString out;
        out.reserve(bytes.size());
        for (qsizetype i = 0; i < bytes.size();) {
            const std::uint8_t b = std::uint8_t(bytes[i]);
            if (codec->has(b)) {
                out += codec->decode(b);
                ++i;
            } else if (i + 1 < bytes.size() && codec->has((std::uint32_t(b) << 8) | std::uint8_t(bytes[i + 1]))) {
                out += codec->decode((std::uint32_t(b) << 8) | std::uint8_t(bytes[i + 1]));
                i += 2;
            } else {
                out += QChar(Replacement);
                ++i;
            }
        }
        return out;
    }
    IcuConverter converter(encoding);
    if (!converter.conv)
        return QString(bytes.size(), QChar(Replacement));

    QString out;
    std::array<UChar, 1024> buffer{};
    const char* source = bytes.data();
    const char* end = bytes.data() + bytes.size();
    for (;;) {
        UChar* target = buffer.data();
        UErrorCode err = U_ZERO_ERROR;
        ucnv_toUnicode(converter.conv, &target, buffer.data() + buffer.size(), &source, end, nullptr, true, &err);
        const qsizetype from = out.size();
        out.append(reinterpret_cast<const QChar*>(buffer.data()), target - buffer.data());
        converter.standardize(out.data() + from, out.data() + out.size());
        if (err == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (isConversionError(err)) {
            // The converter has consumed the bad sequence; go on after it.
            out.append(QChar(Replacement));
            continue;
        }
        break;
    }
    return out;
}

QByteArray fromUnicode(std::uint32_t encoding, const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    if (encoding == EncodingCode::UTF8)
        return text.toUtf8();
    if (encoding == EncodingCode::UTF16) {
        QByteArray out;
        out.reserve(text.size() * 2);
        for (QChar c : text) {
            out.append(char(c.unicode() >> 8));
            out.append(char(c.unicode() & 0xFF));
        }
        return out;
    }
    if (const TableCodec* codec = tableCodec(encoding))
        return codec->encode(text, ok);
    IcuConverter converter(encoding);
    if (!converter.conv) {
        if (ok)
            *ok = text.isEmpty();
        return QByteArray();
    }
    QByteArray out;
    std::array<char, 1024> buffer{};
    const QString input = converter.forIcu(text);
    const UChar* source = reinterpret_cast<const UChar*>(input.utf16());
    const UChar* end = source + input.size();
    for (;;) {
        char* target = buffer.data();
        UErrorCode err = U_ZERO_ERROR;
        ucnv_fromUnicode(converter.conv, &target, buffer.data() + buffer.size(), &source, end, nullptr, true, &err);
        out.append(buffer.data(), target - buffer.data());
        if (err == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (isConversionError(err)) {
            if (ok)
                *ok = false;
            continue;
        }
        if (U_FAILURE(err) && ok)
            *ok = false;
        break;
    }
    return out;
}

QStringList characters(std::uint32_t encoding, std::uint32_t count)
{
    QStringList out;
    out.reserve(count);
    if (encoding == EncodingCode::UTF16 || encoding == EncodingCode::UTF8) {
        for (std::uint32_t c = 0; c < count; ++c)
            out.append(chrUnicode(c));
        return out;
    }
    if (const TableCodec* codec = tableCodec(encoding)) {
        for (std::uint32_t c = 0; c < count; ++c) {
            const QString s = codec->decode(c);
            // A pair whose high byte is a character of its own is two
            // characters, not one code.
            const bool valid = !s.isEmpty() && (c < 0x100 || !codec->has(c >> 8));
            out.append(valid ? s : QString(QChar(Replacement)));
        }
        return out;
    }
    IcuConverter converter(encoding);
    if (!converter.conv) {
        for (std::uint32_t c = 0; c < count; ++c)
            out.append(QString());
        return out;
    }
    // One byte each first; a byte that is only the start of a sequence
    // leads the two-byte codes worth asking ICU about.
    std::array<QString, 256> single;
    std::array<bool, 256> lead{};
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        UErrorCode err = U_ZERO_ERROR;
        if (!converter.decodeWhole(&byte, 1, &single[size_t(b)], &err)) {
            single[size_t(b)] = QString(QChar(Replacement));
            lead[size_t(b)] = err == U_TRUNCATED_CHAR_FOUND;
        }
    }
    const QString replacement{QChar(Replacement)};
    for (std::uint32_t c = 0; c < count; ++c) {
        if (c < 0x100) {
            out.append(single[c]);
            continue;
        }
        const std::uint32_t hi = (c >> 8) & 0xFF;
        QString s;
        const char pair[2] = {char(hi), char(c & 0xFF)};
        if (c <= 0xFFFF && lead[hi] && converter.decodeWhole(pair, 2, &s))
            out.append(s);
        else
            out.append(replacement);
    }
    return out;
}

QString chr(std::uint32_t encoding, std::uint32_t code)
{
    if (!isKnown(encoding))
        return QString();
    if (encoding == EncodingCode::UTF16 || encoding == EncodingCode::UTF8)
        return chrUnicode(code);
    if (code > 0xFFFF)
        return QString(QChar(Replacement));
    if (const TableCodec* codec = tableCodec(encoding)) {
        const QString s = codec->decode(code);
        return !s.isEmpty() && (code < 0x100 || !codec->has(code >> 8)) ? s : QString(QChar(Replacement));
    }
    if (code < 0x100) {
        const char byte = char(code);
        return toUnicode(encoding, QByteArrayView(&byte, 1));
    }
    const char pair[2] = {char(code >> 8), char(code & 0xFF)};
    IcuConverter converter(encoding);
    QString s;
    const char first = pair[0];
    UErrorCode err = U_ZERO_ERROR;
    QString alone;
    if (converter.conv && !converter.decodeWhole(&first, 1, &alone, &err) && err == U_TRUNCATED_CHAR_FOUND
        && converter.decodeWhole(pair, 2, &s))
        return s;
    return QString(QChar(Replacement));
}

} // namespace Platform::TextConverter
