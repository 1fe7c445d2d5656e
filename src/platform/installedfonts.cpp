#include "platform/installedfonts.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <QFontDatabase>
#include <QHash>

#include <fontconfig/fontconfig.h>

namespace Platform {

namespace {

QStringList patternStrings(FcPattern* pattern, const char* object)
{
    QStringList values;
    FcChar8* value = nullptr;
    for (int k = 0; FcPatternGetString(pattern, object, k, &value) == FcResultMatch; ++k)
        values.append(value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString());
    return values;
}

QString patternString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

int patternInt(FcPattern* pattern, const char* object)
{
    int value = 0;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : 0;
}

// Names as the font matcher compares them: runs of white space count as one
// blank, ends are dropped, letter case is ignored.
QString matchKey(const QString& name)
{
    return name.simplified().toCaseFolded();
}

bool isEnglish(const QString& lang)
{
    return lang.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0
        || lang.startsWith(QLatin1String("en-"), Qt::CaseInsensitive);
}

// The full name a person would read: fontconfig lists a font's PostScript
// name among its full names (first, for many OpenType fonts), which names no
// face in words. English where the font names itself in several languages.
QString humanFullName(const FontRecord& record)
{
    QString first;
    for (qsizetype i = 0; i < record.fullNames.size(); ++i) {
        const QString name = record.fullNames[i].trimmed();
        if (name.isEmpty() || name.compare(record.postscriptName.trimmed(), Qt::CaseInsensitive) == 0)
            continue;
        if (i < record.fullNameLangs.size() && isEnglish(record.fullNameLangs[i]))
            return name;
        if (first.isEmpty())
            first = name;
    }
    return first;
}

// OpenType and TrueType files (fontconfig's "CFF" is OpenType with
// PostScript outlines) carry fuller character maps than a Type 1 or bitmap
// copy of the same face, which is drawn only when there is no other.
int formatRank(const QString& format)
{
    return format == QLatin1String("TrueType") || format == QLatin1String("CFF") ? 0 : 1;
}

// The font fontconfig gives for a request after the configuration's
// substitutions, as for drawing; null when none. Takes the request.
FcPattern* matchRequest(FcPattern* request)
{
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, request, &result);
    FcPatternDestroy(request);
    return match;
}

// One face as the font matcher reports it.
struct MatchedFace {
    QString postscriptName;
    QString file;
    int index = 0; // of the face within its file
};

bool isFace(FcPattern* font, const MatchedFace& face)
{
    // Type 1 and OpenType copies of one face are different files under one
    // PostScript name, and either draws the face.
    const QString postscriptName = patternString(font, FC_POSTSCRIPT_NAME);
    if (!postscriptName.isEmpty() && postscriptName == face.postscriptName)
        return true;
    return patternString(font, FC_FILE) == face.file && patternInt(font, FC_INDEX) == face.index;
}

// Whether fontconfig, asked for the family at the weight (on its own scale)
// and slant with the configuration's substitutions, as a program styling
// pasted text asks it, gives the face.
bool resolvesTo(const QString& family, double weight, int slant, const MatchedFace& face)
{
    FcPattern* request = FcPatternCreate();
    if (!request)
        return false;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddDouble(request, FC_WEIGHT, weight);
    FcPatternAddInteger(request, FC_SLANT, slant);
    FcPattern* match = matchRequest(request);
    if (!match)
        return false;
    const bool same = isFace(match, face);
    FcPatternDestroy(match);
    return same;
}

} // namespace

std::vector<FontRecord> fontconfigRecords()
{
    std::vector<FontRecord> records;
    if (!FcInit())
        return records;
    // Real faces only: FcFontList never reports aliases such as "Sans Serif".
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_FULLNAMELANG, FC_POSTSCRIPT_NAME,
                                            FC_FILE, FC_FONTFORMAT, FC_FOUNDRY, FC_VARIABLE, FC_WEIGHT, FC_SLANT,
                                            nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set)
        return records;
    records.reserve(size_t(set->nfont));
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FontRecord r;
        r.families = patternStrings(font, FC_FAMILY);
        r.styles = patternStrings(font, FC_STYLE);
        r.fullNames = patternStrings(font, FC_FULLNAME);
        r.fullNameLangs = patternStrings(font, FC_FULLNAMELANG);
        r.postscriptName = patternString(font, FC_POSTSCRIPT_NAME);
        r.file = patternString(font, FC_FILE);
        r.format = patternString(font, FC_FONTFORMAT);
        r.foundry = patternString(font, FC_FOUNDRY);
        FcBool variable = FcFalse;
        r.variable = FcPatternGetBool(font, FC_VARIABLE, 0, &variable) == FcResultMatch && variable;
        double weight = 0;
        if (FcPatternGetDouble(font, FC_WEIGHT, 0, &weight) == FcResultMatch) {
            const double openType = FcWeightToOpenTypeDouble(weight);
            if (openType >= 1) // -1 for a weight off fontconfig's scale
                r.weight = int(std::lround(openType));
        }
        int slant = FC_SLANT_ROMAN;
        r.slanted = FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch && slant != FC_SLANT_ROMAN;
        records.push_back(std::move(r));
    }
    FcFontSetDestroy(set);
    return records;
}

const InstalledFonts& InstalledFonts::instance()
{
    static const InstalledFonts fonts{fontconfigRecords()};
    return fonts;
}

InstalledFonts::InstalledFonts(const std::vector<FontRecord>& records) : m_faces(selectFaces(records))
{
    m_index.reserve(qsizetype(m_faces.size()));
    for (size_t i = 0; i < m_faces.size(); ++i)
        m_index.insert(m_faces[i].fullName.toCaseFolded(), i);
}

int InstalledFonts::FontCount() const
{
    return int(m_faces.size());
}

QString InstalledFonts::Font(int i) const
{
    return i >= 0 && i < FontCount() ? m_faces[size_t(i)].fullName : QString();
}

QString InstalledFonts::DefaultFont() const
{
    if (!FcInit())
        return QString();
    // Substituted as for drawing: the desktop's configured sans-serif family,
    // at the regular weight and slant that a bare request asks for.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!pattern)
        return QString();
    FcPattern* match = matchRequest(pattern);
    if (!match)
        return QString();
    const InstalledFace* found =
        face(patternString(match, FC_FAMILY), patternString(match, FC_STYLE), patternString(match, FC_FILE));
    FcPatternDestroy(match);
    return found ? found->fullName : QString();
}

const InstalledFace* InstalledFonts::face(const QString& family, const QString& style, const QString& file) const
{
    const QString familyKey = matchKey(family);
    const QString styleKey = matchKey(style);
    const InstalledFace* sameFile = nullptr;
    for (const InstalledFace& f : m_faces) {
        if (matchKey(f.family) == familyKey && matchKey(f.style) == styleKey)
            return &f;
        if (!sameFile && !file.isEmpty() && f.file == file)
            sameFile = &f;
    }
    return sameFile;
}

const InstalledFace* InstalledFonts::face(const QString& fullName) const
{
    const auto found = m_index.constFind(fullName.toCaseFolded());
    return found == m_index.cend() ? nullptr : &m_faces[*found];
}

QFont InstalledFonts::qfont(const QString& fullName) const
{
    const InstalledFace* f = face(fullName);
    if (!f)
        return QFont(fullName);
    // Finding the foundry's family walks Qt's whole family list: once a face.
    auto known = m_qtFamilies.constFind(f->fullName);
    if (known == m_qtFamilies.cend())
        known = m_qtFamilies.insert(f->fullName, qtFamily(*f));
    QFont font(*known);
    font.setStyleName(f->style);
    return font;
}

QString InstalledFonts::qtFamily(const InstalledFace& face)
{
    // A family installed by several foundries (as Type 1 and as OpenType,
    // say) is several families to Qt, told apart by a " [foundry]" suffix,
    // each holding only some of the styles, and the bare name picks any one
    // of them: name the one of the file we list, else any that has the style.
    const auto hasStyle = [&face](const QString& family) {
        const QString wanted = matchKey(face.style);
        const QStringList styles = QFontDatabase::styles(family);
        return std::any_of(styles.cbegin(), styles.cend(), [&](const QString& s) { return matchKey(s) == wanted; });
    };
    const QString prefix = face.family + QLatin1String(" [");
    const QString foundry = face.foundry.simplified();
    QString other;
    const QStringList families = QFontDatabase::families();
    for (const QString& candidate : families) {
        if (!candidate.startsWith(prefix) || !candidate.endsWith(QLatin1Char(']')) || !hasStyle(candidate))
            continue;
        if (candidate.sliced(prefix.size(), candidate.size() - prefix.size() - 1).simplified() == foundry)
            return candidate;
        if (other.isEmpty())
            other = candidate;
    }
    return other.isEmpty() ? face.family : other;
}

QString InstalledFonts::resolvingFamily(const InstalledFace& face)
{
    if (face.file.isEmpty() || !FcInit())
        return face.family;
    // The face's own record among those of its file (a collection holds
    // several faces, a variable font its named instances).
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return face.family;
    const QByteArray file = face.file.toUtf8();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.constData()));
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX, FC_VARIABLE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set)
        return face.family;
    QStringList families;
    MatchedFace matched;
    for (int i = 0; i < set->nfont && families.isEmpty(); ++i) {
        FcPattern* font = set->fonts[i];
        FcBool variable = FcFalse;
        if (FcPatternGetBool(font, FC_VARIABLE, 0, &variable) == FcResultMatch && variable)
            continue;
        const QStringList names = patternStrings(font, FC_FAMILY);
        if (matchKey(names.value(0)) != matchKey(face.family)
            || matchKey(patternString(font, FC_STYLE)) != matchKey(face.style))
            continue;
        families = names;
        matched.postscriptName = patternString(font, FC_POSTSCRIPT_NAME);
        matched.file = patternString(font, FC_FILE);
        matched.index = patternInt(font, FC_INDEX);
    }
    FcFontSetDestroy(set);

    // Rich text states no width or optical size, and some files state a
    // wrong weight: a style-linked family ("DejaVu Sans Condensed", "Noto
    // Serif Myanmar Light") then names the face where the typographic one
    // gives another. The weight and slant are the ones the copy states.
    const double weight = FcWeightFromOpenTypeDouble(face.weight);
    const int slant = face.slanted ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    for (const QString& family : std::as_const(families)) {
        const QString name = family.trimmed();
        if (!name.isEmpty() && resolvesTo(name, weight, slant, matched))
            return name;
    }
    // No name brings back a face that shares its families, weight and slant
    // with another (two files that both state Regular), or one that
    // fontconfig ranks below its siblings for lacking the language asked
    // for; nor would another weight or slant: the face keeps its own family.
    return face.family;
}

std::vector<InstalledFace> InstalledFonts::selectFaces(const std::vector<FontRecord>& records)
{
    struct Candidate {
        InstalledFace face;
        QString key; // family and style as the matcher compares them
        QString humanName;
        int rank = 0;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(records.size());
    for (const FontRecord& r : records) {
        // A variable font's own record stands for its named instances, which
        // are listed one by one.
        if (r.variable)
            continue;
        Candidate c;
        c.face.family = r.families.value(0).trimmed();
        c.face.style = r.styles.value(0).trimmed();
        if (c.face.family.isEmpty())
            continue;
        c.face.foundry = r.foundry;
        c.face.file = r.file;
        c.face.weight = r.weight;
        c.face.slanted = r.slanted;
        c.key = matchKey(c.face.family) + QChar(0) + matchKey(c.face.style);
        c.humanName = humanFullName(r);
        c.rank = formatRank(r.format);
        candidates.push_back(std::move(c));
    }

    // One face in several files (same family and style) is listed once, from
    // its best file; ties go by path, so the choice is the same every run.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.key, a.rank, a.face.file, a.humanName) < std::tie(b.key, b.rank, b.face.file, b.humanName);
    });
    struct Named {
        QString folded; // the name as lookups compare it
        InstalledFace face;
    };
    std::vector<Named> named;
    named.reserve(candidates.size());
    for (size_t i = 0; i < candidates.size();) {
        size_t end = i + 1;
        while (end < candidates.size() && candidates[end].key == candidates[i].key)
            ++end;
        InstalledFace face = std::move(candidates[i].face);
        // The best file's own name, else another copy's, else family and style.
        for (size_t k = i; k < end && face.fullName.isEmpty(); ++k)
            face.fullName = candidates[k].humanName;
        if (face.fullName.isEmpty())
            face.fullName = face.style.isEmpty() ? face.family : face.family + u' ' + face.style;
        QString folded = face.fullName.toCaseFolded();
        named.push_back({std::move(folded), std::move(face)});
        i = end;
    }

    // A stable order whatever order fontconfig reports, then each name once.
    std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) {
        return std::tie(a.folded, a.face.fullName, a.face.family, a.face.style, a.face.file)
            < std::tie(b.folded, b.face.fullName, b.face.family, b.face.style, b.face.file);
    });
    std::vector<InstalledFace> faces;
    faces.reserve(named.size());
    for (size_t i = 0; i < named.size(); ++i) {
        if (i > 0 && named[i].folded == named[i - 1].folded)
            continue;
        faces.push_back(std::move(named[i].face));
    }
    return faces;
}

std::vector<InstalledFace> InstalledFonts::readFontconfig()
{
    return selectFaces(fontconfigRecords());
}

} // namespace Platform
