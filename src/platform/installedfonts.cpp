#include "platform/installedfonts.h"

#include <algorithm>

#include <QFontDatabase>
#include <QHash>
#include <QSet>

#include <fontconfig/fontconfig.h>

namespace Platform {

namespace {

QString patternString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(value)).trimmed();
}

} // namespace

const InstalledFonts& InstalledFonts::instance()
{
    static const InstalledFonts fonts;
    return fonts;
}

InstalledFonts::InstalledFonts() : m_faces(readFontconfig())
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
    // of them: name the one that has ours.
    const QString prefix = face.family + QLatin1String(" [");
    const QStringList families = QFontDatabase::families();
    for (const QString& candidate : families) {
        if (candidate.startsWith(prefix) && QFontDatabase::styles(candidate).contains(face.style))
            return candidate;
    }
    return face.family;
}

std::vector<InstalledFace> InstalledFonts::readFontconfig()
{
    std::vector<InstalledFace> faces;
    if (!FcInit())
        return faces;
    // Real faces only: FcFontList never reports aliases such as "Sans Serif".
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_FILE, FC_VARIABLE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set)
        return faces;

    struct Candidate {
        InstalledFace face;
        QString file;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(size_t(set->nfont));
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcBool variable = FcFalse;
        // A variable font's own pattern stands for its named instances, which
        // are listed one by one.
        if (FcPatternGetBool(font, FC_VARIABLE, 0, &variable) == FcResultMatch && variable)
            continue;
        Candidate c;
        c.face.family = patternString(font, FC_FAMILY);
        c.face.style = patternString(font, FC_STYLE);
        c.face.fullName = patternString(font, FC_FULLNAME);
        c.file = patternString(font, FC_FILE);
        if (c.face.family.isEmpty())
            continue;
        if (c.face.fullName.isEmpty())
            c.face.fullName = c.face.style.isEmpty() ? c.face.family : c.face.family + u' ' + c.face.style;
        candidates.push_back(std::move(c));
    }
    FcFontSetDestroy(set);

    // A stable order whatever order fontconfig reports, then each name once.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        const auto key = [](const Candidate& c) {
            return std::make_tuple(c.face.fullName.toCaseFolded(), c.face.fullName, c.face.family, c.face.style,
                                   c.file);
        };
        return key(a) < key(b);
    });
    QSet<QString> seen;
    for (Candidate& c : candidates) {
        const QString key = c.face.fullName.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        faces.push_back(std::move(c.face));
    }
    return faces;
}

} // namespace Platform
