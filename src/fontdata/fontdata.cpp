/*
 * Groups font names from a font source into families, and keeps an active font and an active
 * family that the navigation calls move through. BuildFontFamilies reads every name and derives a
 * family name from each letter-initial one by stripping vendor prefixes, style words and trailing
 * numbers. It then merges names whose family names match when letter case is ignored. Sort orders
 * the families, builds the case-folded name-to-family lookup and sorts each family's faces.
 * ActiveFont resolves a name, or a fallback, to family and face indexes; the Next/Previous calls
 * go through it, so the lookup must already be filled by BuildFontFamilies.
 */
#include "fontdata/fontdata.h"

#include <algorithm>
#include <array>
#include <random>

#include <QRegularExpression>

#include "fontdata/stringutils.h"
#include "platform/installedfonts.h"
#include "platform/yield.h"

namespace {

// These are case-sensitive prefixes: a name part starting with one of them (for example
// "BoldItalic" via "Bold", or "Extended" via "Ex") marks where the style part begins.
constexpr std::array<QLatin1StringView, 47> StyleWords = {
    QLatin1StringView("Bold"),   QLatin1StringView("Ital"),     QLatin1StringView("Black"),
    QLatin1StringView("Roman"),  QLatin1StringView("Light"),    QLatin1StringView("Reg"),
    QLatin1StringView("Cond"),   QLatin1StringView("Obl"),      QLatin1StringView("Med"),
    QLatin1StringView("Ex"),     QLatin1StringView("Cyr"),      QLatin1StringView("Bd"),
    QLatin1StringView("Small"),  QLatin1StringView("Book"),     QLatin1StringView("Plain"),
    QLatin1StringView("Demi"),   QLatin1StringView("Semi"),     QLatin1StringView("Heavy"),
    QLatin1StringView("Poster"), QLatin1StringView("Ultra"),    QLatin1StringView("Thin"),
    QLatin1StringView("Blk"),    QLatin1StringView("Cn"),       QLatin1StringView("Comp"),
    QLatin1StringView("Orn"),    QLatin1StringView("Alt"),      QLatin1StringView("Fat"),
    QLatin1StringView("Sub"),    QLatin1StringView("Cap"),      QLatin1StringView("Disp"),
    QLatin1StringView("Inline"), QLatin1StringView("Solid"),    QLatin1StringView("Dfr"),
    QLatin1StringView("Lite"),   QLatin1StringView("Phonetic"), QLatin1StringView("OsF"),
    QLatin1StringView("Narrow"), QLatin1StringView("Wide"),     QLatin1StringView("Lx"),
    QLatin1StringView("Sx"),     QLatin1StringView("Block"),    QLatin1StringView("Nord"),
    QLatin1StringView("Slant"),  QLatin1StringView("Kurs"),     QLatin1StringView("SmB"),
    QLatin1StringView("Pi"),     QLatin1StringView("Handtooled"),
};

// Only A-Z and a-z count, so a name starting with an accented or other letter is not
// letter-initial, and its family name is the whole font name.
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool isLetterInitial(const QString& name)
{
    return !name.isEmpty() && isAsciiLetter(name.front());
}

// The whole text reads as a number (optional sign, digits with at most one
// point, optional exponent, blanks around), as a Basic-style IsNumeric takes it.
bool isNumeric(QStringView text)
{
    // Examples: " 1.5e3 " and "-.5" are numeric; ".", "12e" and "1.2.3" are not; "3D2" is numeric,
    // because D also starts an exponent.
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto digitAt = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (digitAt(i)) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (digitAt(i)) {
            ++i;
            ++digits;
        }
    }
    // The mantissa needs at least one digit, before or after the point.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (!digitAt(i))
            return false;
        while (digitAt(i))
            ++i;
    }
    // Any leftover character, such as a letter after the digits, fails the test.
    return i == n;
}

// Case folding is the only normalization of a key, so "ARIAL" and "arial" share one key.
QString foldKey(const QString& name)
{
    return name.toCaseFolded();
}

// The family name of one letter-initial font name.
QString familyNameOf(const QString& font, const QRegularExpression& multipleMaster)
{
    // Example: "ITC-Garamond-BookItalic" splits into the parts ITC, Garamond and BookItalic; ITC
    // is dropped, BookItalic starts with Book and is cut, and the result is "Garamond".
    QString s = font;
    // The cheap substring check runs first; on a pattern match, the family becomes the first
    // capture plus " MM".
    if (s.contains(QLatin1StringView("MM"), Qt::CaseSensitive)) {
        const QRegularExpressionMatch match = multipleMaster.match(s);
        if (match.hasMatch())
            s = match.captured(1) + QLatin1StringView(" MM");
    }
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    s.replace(QLatin1Char('-'), QLatin1Char(' '));
    // Empty parts from doubled separators are kept here; trailing ones are short enough to be
    // dropped below, and the final join is trimmed.
    QStringList parts = s.split(QLatin1Char(' '), Qt::KeepEmptyParts);

    // Leading vendor prefix or number.
    if (parts.size() > 1 && parts.front().size() <= 3) {
        const QString& first = parts.front();
        // Example: "MT Arial" loses MT and "1 Foo" loses 1, but a one-part name keeps its only
        // part.
        if (first.compare(QLatin1StringView("ITC"), Qt::CaseInsensitive) == 0
            || first.compare(QLatin1StringView("MT"), Qt::CaseInsensitive) == 0
            || first.compare(QLatin1StringView("MS"), Qt::CaseInsensitive) == 0 || isNumeric(first))
            parts.removeFirst();
    }

    // Style cut: the first part after part 0 that begins with a style word
    // goes, with everything after it.
    for (qsizetype j = 1; j < parts.size(); ++j) {
        // Part 0 is never tested, so a name that starts with a style word keeps at least that
        // word.
        const bool styled = std::any_of(StyleWords.begin(), StyleWords.end(), [&](QLatin1StringView w) {
            return parts[j].startsWith(w, Qt::CaseSensitive);
        });
        if (styled) {
            parts.erase(parts.begin() + j, parts.end());
            break;
        }
    }

    // Trailing short or numeric parts.
    for (qsizetype k = parts.size() - 1; k >= 1; --k) {
        // Example: "Helvetica Neue 55" drops "55" because it has two characters, then stops at
        // "Neue"; part 0 always survives.
        if (parts[k].size() <= 2 || isNumeric(parts[k]))
            parts.removeLast();
        else
            break;
    }
    return parts.join(QLatin1Char(' ')).trimmed();
}

// These case-insensitive prefixes pick the fallback font in ActiveFont.
bool isPreferredFont(const QString& f)
{
    return f.left(5).compare(QLatin1StringView("Arial"), Qt::CaseInsensitive) == 0
        || f.left(4).compare(QLatin1StringView("Helv"), Qt::CaseInsensitive) == 0
        || f.left(9).compare(QLatin1StringView("Times New"), Qt::CaseInsensitive) == 0;
}

} // namespace

// A null source makes source() use the installed fonts.
FontData::FontData() : FontData(nullptr, {}) {}

QString FontData::FamilyNameOf(const QString& fontName)
{
    // A function-local static compiled once; like the pattern BuildFontFamilies compiles, it is
    // case-sensitive.
    static const QRegularExpression multipleMaster(QStringLiteral("(.*)(\\x4D\\x4D\\w*\\x5F)"));
    return isLetterInitial(fontName) ? familyNameOf(fontName, multipleMaster) : fontName;
}

FontData::FontData(std::shared_ptr<const Platform::FontSource> fonts, RandomFn rnd)
    : m_source(std::move(fonts)), m_rnd(std::move(rnd))
{
    if (!m_rnd) {
        // The engine is held in a shared_ptr because std::function needs a copyable callable, so
        // copies of m_rnd share one sequence.
        auto engine = std::make_shared<std::mt19937>(std::random_device{}());
        m_rnd = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
    }
}

FontData::~FontData() = default;

const Platform::FontSource& FontData::source() const
{
    // Without an injected source, the installed-fonts singleton is used on every call.
    return m_source ? *m_source : static_cast<const Platform::FontSource&>(Platform::InstalledFonts::instance());
}

void FontData::BuildFontFamilies()
{
    const Platform::FontSource& source = this->source();

    // The multiple-master test of the family name is case-sensitive.
    const QRegularExpression multipleMaster(QStringLiteral("(.*)(\\x4D\\x4D\\w*\\x5F)"));

    // First pass: keep the source order in mFontNames and compute each name's family name at the
    // same index.
    const int n = source.FontCount();
    QStringList familyNames;
    mFontNames.clear();
    mFontNames.reserve(n);
    familyNames.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString f = source.Font(i);
        mFontNames.append(f);
        familyNames.append(isLetterInitial(f) ? familyNameOf(f, multipleMaster) : f);
    }

    QHash<QString, qsizetype> familyIndex;
    familyIndex.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Family names that differ only in letter case share a family, and the first spelling met
        // in source order becomes its name; for example, "Foo" and a later "FOO" both join "Foo".
        const QString key = foldKey(familyNames[i]);
        const auto found = familyIndex.constFind(key);
        if (found == familyIndex.cend()) {
            // The map stores the index into FFamilies, so later faces are added to the same family
            // object.
            familyIndex.insert(key, qsizetype(FFamilies.size()));
            auto family = std::make_shared<FontFamily>(familyNames[i]);
            family->AddFont(mFontNames[i]);
            FFamilies.push_back(std::move(family));
        } else {
            FFamilies[size_t(*found)]->AddFont(mFontNames[i]);
        }
    }

    // A family with one face takes that face's full name, so a lone "Garamond Bold" is listed as
    // "Garamond Bold" rather than "Garamond".
    for (const auto& family : FFamilies) {
        if (family->Count() == 1)
            family->Name(family->FontNames().front());
    }
    Sort();
}

void FontData::Sort()
{
    // Families keep their objects; a stable sort by name never loses one whose
    // name equals another's but for letter case.
    std::vector<std::shared_ptr<FontFamily>> letterInitial;
    // Letter-initial families come first, then the others, each group ordered by NameLess.
    std::vector<std::shared_ptr<FontFamily>> others;
    for (auto& family : FFamilies) {
        (isLetterInitial(family->Name()) ? letterInitial : others).push_back(family);
        Platform::yieldPoint();
    }
    const auto byName = [](const std::shared_ptr<FontFamily>& a, const std::shared_ptr<FontFamily>& b) {
        return FontFamily::NameLess(a->Name(), b->Name());
    };
    std::stable_sort(letterInitial.begin(), letterInitial.end(), byName);
    std::stable_sort(others.begin(), others.end(), byName);
    // The other families follow the letter-initial ones and keep their own sorted order.
    FFamilies = std::move(letterInitial);
    for (auto& family : others) {
        FFamilies.push_back(std::move(family));
        Platform::yieldPoint();
    }

    // The lookup is rebuilt from scratch; QHash::insert replaces, so a folded font name found in
    // two families maps to the later family in display order.
    mLookupDict.clear();
    for (const auto& family : FFamilies) {
        if (!family)
            continue;
        // The rename happens after the order is fixed, so the family keeps the position of its
        // earlier name.
        if (family->Name().contains(QLatin1StringView("Times New"), Qt::CaseInsensitive))
            family->Name(QStringLiteral("Times New Roman"));
        for (const QString& font : family->FontNames()) {
            mLookupDict.insert(foldKey(font), family);
            Platform::yieldPoint();
        }
        family->Sort();
        Platform::yieldPoint();
    }
}

std::shared_ptr<FontFamily> FontData::ActiveFamily() const
{
    // ActiveFamily(int) can set AFamily to any int, so an out-of-range value gives nullptr instead
    // of an indexing error.
    if (AFamily < 0 || size_t(AFamily) >= FFamilies.size())
        return nullptr;
    return FFamilies[size_t(AFamily)];
}

void FontData::ActiveFamily(int index)
{
    // There is no bounds check and AFont is left untouched; ActiveFamily() reports an out-of-range
    // index as no family.
    AFamily = index;
}

std::shared_ptr<FontFamily> FontData::Lookup(const QString& name) const
{
    return mLookupDict.value(foldKey(name));
}

void FontData::NextFamily()
{
    if (FFamilies.empty())
        return;
    // Wraps from the last family, or from a negative index, to 0; with 5 families, index 4 goes to
    // 0.
    AFamily = (AFamily >= Count() - 1 || AFamily < 0) ? 0 : AFamily + 1;
    AFont = 0;
    // Every family was created with a face, so the list is not empty; ActiveFont then recomputes
    // AFamily and AFont from that name.
    ActiveFont(FFamilies[size_t(AFamily)]->FontNames().value(AFont));
}

void FontData::PreviousFamily()
{
    if (FFamilies.empty())
        return;
    // Wraps the other way: from 0, or from an out-of-range index, to Count() - 1.
    AFamily = (AFamily <= 0 || AFamily >= Count()) ? Count() - 1 : AFamily - 1;
    AFont = 0;
    ActiveFont(FFamilies[size_t(AFamily)]->FontNames().value(AFont));
}

void FontData::NextFont()
{
    const auto family = ActiveFamily();
    if (!family)
        return;
    // On the family's last face, the move goes to the first face of the next family; with three
    // faces, AFont 2 leads to the next family's face 0.
    if (AFont >= family->Count() - 1)
        NextFamily();
    else
        ++AFont;
    ActiveFont(FFamilies[size_t(AFamily)]->FontNames().value(AFont));
}

void FontData::PreviousFont()
{
    const auto family = ActiveFamily();
    if (!family)
        return;
    // On the first face, PreviousFamily sets AFont to 0, so the move lands on the previous
    // family's first face, not its last.
    if (AFont <= 0)
        PreviousFamily();
    else
        --AFont;
    ActiveFont(FFamilies[size_t(AFamily)]->FontNames().value(AFont));
}

void FontData::ActiveFont(const QString& name)
{
    // A catalogued name is kept in the caller's spelling; only the index search below ignores
    // case.
    if (mLookupDict.contains(foldKey(name))) {
        mActiveFont = name;
    } else {
        // Fall back among the fonts this catalogue was built from, so the
        // choice always has a family; the last preferred font wins.
        for (const QString& f : std::as_const(mFontNames)) {
            // mActiveFont is not cleared first, so when no preferred font exists, an already set
            // active font stays and the next two steps are skipped.
            if (isPreferredFont(f))
                mActiveFont = f;
            Platform::yieldPoint();
        }
        // On a desktop without those names (most Linux ones), the face the
        // desktop itself uses for sans-serif text, before a random one.
        if (mActiveFont.isEmpty()) {
            // The default font is used only when the lookup knows that name, so the result always
            // resolves to a family below.
            const QString sansSerif = source().DefaultFont();
            if (!sansSerif.isEmpty() && mLookupDict.contains(foldKey(sansSerif)))
                mActiveFont = sansSerif;
        }
        if (mActiveFont.isEmpty() && !mFontNames.isEmpty()) {
            const auto n = mFontNames.size();
            // The index is the floor of n * r; for example, 10 fonts and r = 0.37 give index 3.
            // The clamp keeps r = 1, or any out-of-range value, inside 0..n-1.
            auto k = qsizetype(double(n) * m_rnd());
            mActiveFont = mFontNames[std::clamp<qsizetype>(k, 0, n - 1)];
        }
    }

    // Families are matched by pointer identity; when no family holds the name, as in an empty
    // catalogue, AFamily and AFont stay as they were.
    const std::shared_ptr<FontFamily> holder = mLookupDict.value(foldKey(mActiveFont));
    bool found = false;
    for (size_t i = 0; i < FFamilies.size(); ++i) {
        Platform::yieldPoint();
        if (holder && FFamilies[i] == holder) {
            AFamily = int(i);
            found = true;
            break;
        }
    }
    if (!found)
        return;
    const QStringList& names = holder->FontNames();
    for (qsizetype j = 0; j < names.size(); ++j) {
        // There is no break, so with several case-insensitive matches the last one wins, and with
        // none AFont keeps its earlier value.
        if (names[j].compare(mActiveFont, Qt::CaseInsensitive) == 0)
            AFont = int(j);
        Platform::yieldPoint();
    }
}
