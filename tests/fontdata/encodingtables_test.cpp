// The character tables of the encodings, compared cell by cell with converters
// that share no code or data with the program's.
#include "fontdata/encodingwrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <optional>

#include <QFile>
#include <QHash>

#include "platform/textencoding.h"
#include "printers.h"

namespace {

namespace Code = Platform::EncodingCode;

// glibc's iconv(3), one code at a time; codes above 255 are two bytes, high
// byte first, and count only where the high byte alone is an incomplete
// sequence (else they are two characters, not one code).
class Iconv {
public:
    explicit Iconv(const char* name) : m_cd(iconv_open("UTF-16LE", name)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The text of one code, or nullopt where the code is undefined.
    std::optional<QString> operator()(std::uint32_t code)
    {
        if (code <= 0xFF) {
            const char byte = char(code);
            return convert(&byte, 1);
        }
        const char pair[2] = {char(code >> 8), char(code & 0xFF)};
        int error = 0;
        if (convert(pair, 1, &error) || error != EINVAL)
            return std::nullopt;
        return convert(pair, 2);
    }

private:
    std::optional<QString> convert(const char* bytes, std::size_t length, int* error = nullptr)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char out[64];
        char* in = const_cast<char*>(bytes);
        std::size_t inLeft = length;
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        if (iconv(m_cd, &in, &inLeft, &outPtr, &outLeft) == std::size_t(-1) || inLeft != 0) {
            if (error)
                *error = errno;
            return std::nullopt;
        }
        return QString(reinterpret_cast<const QChar*>(out), qsizetype((outPtr - out) / 2));
    }

    iconv_t m_cd;
};

// A fixture of tests/data/fontdata written by make_mac_tables.py: per byte,
// the code points of its text or "-".
std::optional<std::map<std::uint32_t, std::optional<QString>>> readFixture(const QString& name)
{
    QFile file(QStringLiteral(GLYVORA_TEST_DATA_DIR "/fontdata/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::map<std::uint32_t, std::optional<QString>> table;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        bool ok = false;
        const std::uint32_t code = fields.value(0).toUInt(&ok, 16);
        if (!ok || fields.size() < 2)
            return std::nullopt;
        if (fields[1] == "-") {
            table[code] = std::nullopt;
            continue;
        }
        QString text;
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const char32_t c = fields[i].toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            text += QString::fromUcs4(&c, 1);
        }
        table[code] = text;
    }
    return table;
}

QString codePoints(const std::optional<QString>& text)
{
    if (!text)
        return QStringLiteral("undefined");
    QStringList out;
    for (const char32_t c : text->toUcs4())
        out << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return out.join(QLatin1Char(' '));
}

} // namespace

// Every one-byte table and Shift JIS, at every code, as the character map
// shows it, against glibc's iconv or a fixture from Python's codecs. Mac OS
// Hebrew has neither, nor any other converter on the machine, and is left out.
TEST(EncodingTables, EveryCellMatchesAnIndependentConverter)
{
    struct Source {
        std::uint32_t te;
        const char* iconvName; // glibc's name, or
        const char* fixture;   // a fixture from Python's codecs
    };
    const Source sources[] = {
        {Code::MacRoman, "MACINTOSH", nullptr},
        {Code::MacArabic, nullptr, "mac_arabic.txt"},
        {Code::MacGreek, nullptr, "mac_greek.txt"},
        {Code::MacCyrillic, "MAC-CYRILLIC", nullptr},
        {Code::MacCentralEurRoman, "MAC-CENTRALEUROPE", nullptr},
        {Code::MacTurkish, nullptr, "mac_turkish.txt"},
        {Code::MacIcelandic, "MAC-IS", nullptr},
        {Code::ISOLatin1, "ISO-8859-1", nullptr},
        {Code::ISOLatin2, "ISO-8859-2", nullptr},
        {Code::ISOLatin3, "ISO-8859-3", nullptr},
        {Code::ISOLatin4, "ISO-8859-4", nullptr},
        {Code::ISOLatinCyrillic, "ISO-8859-5", nullptr},
        {Code::ISOLatinArabic, "ISO-8859-6", nullptr},
        {Code::ISOLatinGreek, "ISO-8859-7", nullptr},
        {Code::ISOLatinHebrew, "ISO-8859-8", nullptr},
        {Code::ISOLatin5, "ISO-8859-9", nullptr},
        {Code::DOSLatinUS, "CP437", nullptr},
        {Code::WindowsLatin1, "CP1252", nullptr},
        {Code::ASCII, "ASCII", nullptr},
        {Code::ShiftJIS, "SHIFT_JIS", nullptr},
    };

    // Cells where our table knowingly differs from the reference: it holds
    // `ours` where the reference has something else.
    struct Variant {
        std::uint32_t te;
        std::uint32_t code;
        char32_t ours;
        const char* why;
    };
    const Variant variants[] = {
        {Code::MacRoman, 0xC6, 0x2206, "Apple's table has INCREMENT; glibc keeps the older GREEK CAPITAL LETTER DELTA"},
        {Code::MacRoman, 0xF0, 0xF8FF, "the Apple logo is Apple's U+F8FF; glibc puts it in a private-use code of its own"},
        {Code::MacCyrillic, 0xFF, 0x20AC, "Apple's table since Mac OS 9 has the euro; glibc keeps the currency sign"},
        // glibc's MAC-IS follows an older list of the encoding; ours is Apple's
        // table, which Python's mac_iceland agrees with at each of these bytes.
        {Code::MacIcelandic, 0xA0, 0x00DD, "Apple: Y with acute; glibc: dagger"},
        {Code::MacIcelandic, 0xC6, 0x2206, "Apple: increment; glibc: Greek delta"},
        {Code::MacIcelandic, 0xD0, 0x2013, "Apple: en dash; glibc: em dash"},
        {Code::MacIcelandic, 0xD1, 0x2014, "Apple: em dash; glibc: en dash"},
        {Code::MacIcelandic, 0xD7, 0x25CA, "Apple: lozenge; glibc: black diamond"},
        {Code::MacIcelandic, 0xDB, 0x20AC, "Apple: euro; glibc: currency sign"},
        {Code::MacIcelandic, 0xDC, 0x00D0, "Apple: capital eth; glibc: D with stroke"},
        {Code::MacIcelandic, 0xDD, 0x00F0, "Apple: small eth; glibc: d with stroke"},
        {Code::MacIcelandic, 0xE0, 0x00FD, "Apple: y with acute; glibc: double dagger"},
        {Code::MacIcelandic, 0xF0, 0xF8FF, "Apple: the Apple logo; glibc: a private-use code of its own"},
        {Code::MacIcelandic, 0xF6, 0x02C6, "Apple: modifier circumflex; glibc: undefined"},
        {Code::MacIcelandic, 0xF7, 0x02DC, "Apple: small tilde; glibc: undefined"},
        // Windows code page 1252 leaves five bytes unassigned; like Windows'
        // own converter and web browsers, ICU gives them the C1 controls.
        {Code::WindowsLatin1, 0x81, 0x0081, "unassigned in code page 1252"},
        {Code::WindowsLatin1, 0x8D, 0x008D, "unassigned in code page 1252"},
        {Code::WindowsLatin1, 0x8F, 0x008F, "unassigned in code page 1252"},
        {Code::WindowsLatin1, 0x90, 0x0090, "unassigned in code page 1252"},
        {Code::WindowsLatin1, 0x9D, 0x009D, "unassigned in code page 1252"},
        // Our Shift JIS is ICU's, which reads the encoding as Windows' code
        // page 932 does; glibc follows JIS X 0208 to the letter.
        {Code::ShiftJIS, 0x5C, 0x005C, "the ASCII reading of the low half; JIS X 0201 has the yen sign"},
        {Code::ShiftJIS, 0x7E, 0x007E, "the ASCII reading of the low half; JIS X 0201 has the overline"},
        {Code::ShiftJIS, 0x8160, 0xFF5E, "code page 932: fullwidth tilde; JIS X 0208: wave dash"},
        {Code::ShiftJIS, 0x8161, 0x2225, "code page 932: parallel to; JIS X 0208: double vertical line"},
        {Code::ShiftJIS, 0x817C, 0xFF0D, "code page 932: fullwidth hyphen-minus; JIS X 0208: minus sign"},
        {Code::ShiftJIS, 0x8191, 0xFFE0, "code page 932: fullwidth cent sign; JIS X 0208: cent sign"},
        {Code::ShiftJIS, 0x8192, 0xFFE1, "code page 932: fullwidth pound sign; JIS X 0208: pound sign"},
        {Code::ShiftJIS, 0x81CA, 0xFFE2, "code page 932: fullwidth not sign; JIS X 0208: not sign"},
    };

    // Ranges of codes that the reference leaves undefined and our table fills.
    struct Extension {
        std::uint32_t te;
        std::uint32_t first, last;
        const char* why;
    };
    const Extension extensions[] = {
        {Code::ShiftJIS, 0x8740, 0x879C, "code page 932: NEC's special characters (row 13)"},
        {Code::ShiftJIS, 0xED40, 0xEEFC, "code page 932: IBM's extensions as NEC placed them"},
        {Code::ShiftJIS, 0xF040, 0xF9FC, "code page 932: the user-defined area, as private-use characters"},
        {Code::ShiftJIS, 0xFA40, 0xFC4B, "code page 932: IBM's extensions"},
    };

    // Every one-byte table is here, but for Mac OS Hebrew.
    for (const std::uint32_t te : EncodingWrapper::KnownEncodings()) {
        const bool listed = std::any_of(std::begin(sources), std::end(sources), [te](const Source& s) { return s.te == te; });
        const bool oneByte = EncodingWrapper(te).ByteSize() == 1;
        EXPECT_EQ(listed, (oneByte && te != Code::MacHebrew) || te == Code::ShiftJIS) << te;
    }

    for (const Source& s : sources) {
        const EncodingWrapper w(s.te);
        SCOPED_TRACE(w.Name().toStdString());
        std::optional<Iconv> cd;
        std::map<std::uint32_t, std::optional<QString>> fixture;
        if (s.iconvName) {
            cd.emplace(s.iconvName);
            ASSERT_TRUE(cd->ok()) << s.iconvName;
        } else {
            const auto read = readFixture(QString::fromLatin1(s.fixture));
            ASSERT_TRUE(read && read->size() == 256 && read->rbegin()->first == 0xFF) << s.fixture;
            fixture = *read;
        }
        const auto reference = [&](std::uint32_t code) { return cd ? (*cd)(code) : fixture.at(code); };
        QHash<std::uint32_t, const Variant*> known;
        for (const Variant& v : variants) {
            if (v.te == s.te)
                known.insert(v.code, &v);
        }
        int extended = 0;
        for (int i = 0; i < w.Count(); ++i) {
            const std::uint32_t code = std::uint32_t(i);
            const std::optional<QString> expected = reference(code);
            const QString cell = w.DisplayValue(i);
            const auto trace = [&] {
                return QStringLiteral("0x%1: ours %2, reference %3")
                    .arg(QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0')), codePoints(cell),
                         codePoints(expected))
                    .toStdString();
            };
            if (const Variant* v = known.value(code)) {
                EXPECT_EQ(cell, QString::fromUcs4(&v->ours, 1)) << trace() << " (" << v->why << ")";
                EXPECT_NE(expected, std::optional(cell)) << trace() << ": no longer a difference";
                continue;
            }
            const bool inExtension = std::any_of(std::begin(extensions), std::end(extensions),
                [&](const Extension& e) { return e.te == s.te && code >= e.first && code <= e.last; });
            if (inExtension && !expected && cell != QStringLiteral("\uFFFD")) {
                ++extended;
                continue;
            }
            // The character map shows U+FFFD for a code without a character.
            EXPECT_EQ(cell, expected.value_or(QStringLiteral("\uFFFD"))) << trace();
        }
        if (s.te == Code::ShiftJIS)
            EXPECT_GT(extended, 2000);
    }
}

// Apple's transcoding hints (U+F860 to U+F87F) tell codes of the same text
// apart inside Apple's converters; they are no characters and no cell holds
// one. Where a code means several characters, the cell holds them together
// and its code value is that of the first.
TEST(EncodingTables, MacCellsHoldCharactersWithoutTranscodingHints)
{
    for (const std::uint32_t te : {Code::MacJapanese, Code::MacKorean, Code::MacChineseTrad, Code::MacChineseSimp,
                                   Code::MacHebrew, Code::MacArabic, Code::MacIcelandic}) {
        const EncodingWrapper w(te);
        SCOPED_TRACE(w.Name().toStdString());
        int defined = 0;
        for (int i = 0; i < w.Count(); ++i) {
            const QString cell = w.DisplayValue(i);
            ASSERT_FALSE(cell.isEmpty()) << i;
            defined += cell != QStringLiteral("\uFFFD");
            for (const QChar c : cell)
                ASSERT_FALSE(c.unicode() >= 0xF860 && c.unicode() <= 0xF87F) << std::hex << i;
        }
        EXPECT_GT(defined, 200);
    }

    struct Case {
        std::uint32_t te;
        int code;
        const char16_t* cell;
    };
    const Case cases[] = {
        {Code::MacHebrew, 0xC0, u"\u05DC\u05B9"}, // lamed with holam, hinted
        {Code::MacHebrew, 0xDE, u"\u05B8"},       // a qamats variant
        {Code::MacHebrew, 0x81, u"\u05F2\u05B7"}, // no hint: kept as it was
        {Code::MacHebrew, 0xEC, u"\u05DC"},
        {Code::MacJapanese, 0xFF, u"\u2026"},
        {Code::MacJapanese, 0x85AB, u"XIII"},
        {Code::MacJapanese, 0x86CE, u"\u2193\u2191"},
        {Code::MacKorean, 0xA2E6, u"1\u20DE"},
        {Code::MacKorean, 0xA542, u"1\u20DE"},
        {Code::MacKorean, 0xAA72, u"\uBB38\u20DE"},
        {Code::MacChineseTrad, 0x80, u"\\"},
        {Code::MacChineseSimp, 0x80, u"\u00FC"},
    };
    for (const Case& c : cases) {
        const EncodingWrapper w(c.te);
        SCOPED_TRACE(w.Name().toStdString());
        const QString cell = QString::fromUtf16(c.cell);
        EXPECT_EQ(w.DisplayValue(c.code), cell) << std::hex << c.code;
        EXPECT_EQ(w.CodeValue(c.code), int(cell.toUcs4().first())) << std::hex << c.code;
    }
}
