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
};

// A list of names given up front (tests, benchmarks).
class FontNameList final : public FontSource {
public:
    explicit FontNameList(QStringList names) : m_names(std::move(names)) {}
    int FontCount() const override { return int(m_names.size()); }
    QString Font(int i) const override { return i >= 0 && i < m_names.size() ? m_names.at(i) : QString(); }

private:
    QStringList m_names;
};

// One installed face as fontconfig lists it.
struct InstalledFace {
    QString fullName; // unique name shown in the catalogue, e.g. "DejaVu Sans Bold"
    QString family;   // what QFont::setFamily needs
    QString style;    // what QFont::setStyleName needs
};

// The faces installed on the machine, each once, ordered by full name. The
// list is read from fontconfig on first use and kept for the run.
class InstalledFonts final : public FontSource {
public:
    static const InstalledFonts& instance();

    int FontCount() const override;
    QString Font(int i) const override;

    const std::vector<InstalledFace>& faces() const { return m_faces; }
    // The face whose full name is fullName (letter case ignored), or nullptr.
    const InstalledFace* face(const QString& fullName) const;
    // A QFont that draws exactly the named face; for an unknown name, a QFont
    // of that family name (Qt then picks its own match).
    QFont qfont(const QString& fullName) const;

    // The family name under which Qt knows this face.
    static QString qtFamily(const InstalledFace& face);

    // Builds the list from fontconfig now (used by instance()).
    static std::vector<InstalledFace> readFontconfig();

private:
    InstalledFonts();
    std::vector<InstalledFace> m_faces;
    // Case-folded full name to its index in m_faces.
    QHash<QString, size_t> m_index;
    // Full name to the family name Qt draws it under, filled on first use.
    mutable QHash<QString, QString> m_qtFamilies;
};

} // namespace Platform
