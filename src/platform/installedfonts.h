#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Platform {

// A source of font names in a fixed order: the installed fonts, or a list
// that a test supplies.
class FontSource {
public:
    virtual ~FontSource() = default;
    virtual int FontCount() const = 0;
    // Name of font i, 0 <= i < FontCount(); "" outside that range.
    virtual QString Font(int i) const = 0;
    // The name of the system's default sans-serif face in its regular style,
    // "" when there is none. Asked only when no font has been chosen yet.
    virtual QString DefaultFont() const { return QString(); }
};

// A list of names given up front (tests, benchmarks), with the name that
// stands for the system's default sans-serif face.
class FontNameList final : public FontSource {
public:
    explicit FontNameList(QStringList names, QString defaultFont = QString())
        : m_names(std::move(names)), m_default(std::move(defaultFont))
    {
    }
    int FontCount() const override { return int(m_names.size()); }
    QString Font(int i) const override { return i >= 0 && i < m_names.size() ? m_names.at(i) : QString(); }
    QString DefaultFont() const override { return m_default; }

private:
    QStringList m_names;
    QString m_default;
};

// One font as fontconfig describes it: a file, or one face of a collection
// or one named instance of a variable font. Lists hold every value that
// fontconfig gives, in its order.
struct FontRecord {
    QStringList families;      // the first is the family Qt registers the face under
    QStringList styles;        // the first goes with the first family
    QStringList fullNames;     // full names, each with its language below
    QStringList fullNameLangs; // e.g. "en", "ja"; may be shorter than fullNames
    QString postscriptName;
    QString file;
    QString format;  // fontconfig's font format: "TrueType", "CFF", "Type 1", "PCF", ...
    QString foundry; // as fontconfig gives it, white space included
    bool variable = false; // a variable font's own record, beside its named instances
    int weight = 400;      // on the OpenType and CSS scale: 400 regular, 700 bold
    bool slanted = false;  // italic or oblique
};

// Every font fontconfig lists (no aliases such as "Sans Serif").
std::vector<FontRecord> fontconfigRecords();

// One installed face as the catalogue lists it.
struct InstalledFace {
    QString fullName; // unique name shown in the catalogue, e.g. "DejaVu Sans Bold"
    QString family;   // what QFont::setFamily needs
    QString style;    // what QFont::setStyleName needs
    QString foundry;  // of the file drawn, which tells copies of a family apart
    QString file;     // the file drawn, of several holding this face
    int weight = 400;     // of that file, on the OpenType and CSS scale
    bool slanted = false; // italic or oblique
};

// The faces installed on the machine, each once, ordered by full name. The
// installed list is read from fontconfig on first use and kept for the run.
class InstalledFonts final : public FontSource {
public:
    static const InstalledFonts& instance();
    // The faces of the given records (tests; instance() reads fontconfig).
    explicit InstalledFonts(const std::vector<FontRecord>& records);

    int FontCount() const override;
    QString Font(int i) const override;
    // The face fontconfig gives for "sans-serif", as the desktop's own
    // programs would draw it.
    QString DefaultFont() const override;

    const std::vector<InstalledFace>& faces() const { return m_faces; }
    // The face whose full name is fullName (letter case ignored), or nullptr.
    const InstalledFace* face(const QString& fullName) const;
    // A QFont that draws exactly the named face; for an unknown name, a QFont
    // of that family name (Qt then picks its own match).
    QFont qfont(const QString& fullName) const;

    // The family name under which Qt knows this face.
    static QString qtFamily(const InstalledFace& face);
    // The family to name this face by, with its weight and slant, for other
    // programs: the first of the family names fontconfig lists for the face
    // (its typographic family, then style-linked ones such as "DejaVu Sans
    // Condensed") that fontconfig, asked for it with that weight and slant,
    // resolves back to this face or its twin in another format; the face's
    // own family when none does. Asks fontconfig at each call.
    static QString resolvingFamily(const InstalledFace& face);

    // The faces of some font records: each face once under its human full
    // name, drawn from an OpenType or TrueType file where it has one.
    static std::vector<InstalledFace> selectFaces(const std::vector<FontRecord>& records);
    // selectFaces over fontconfig's records (used by instance()).
    static std::vector<InstalledFace> readFontconfig();

private:
    // The face of these fonts with fontconfig's family and style, or of the
    // same file; nullptr when none is.
    const InstalledFace* face(const QString& family, const QString& style, const QString& file) const;

    std::vector<InstalledFace> m_faces;
    // Case-folded full name to its index in m_faces.
    QHash<QString, size_t> m_index;
    // Full name to the family name Qt draws it under, filled on first use.
    mutable QHash<QString, QString> m_qtFamilies;
};

} // namespace Platform
