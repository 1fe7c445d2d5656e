#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "fontdata/fontfamily.h"

namespace Platform {
class FontSource;
}

// The font catalogue: the installed fonts grouped into families in display
// order, with an active font and an active family. Built once.
class FontData {
public:
    // Uniform random number in [0, 1) for the fallback pick.
    using RandomFn = std::function<double()>;

    // Catalogue of the installed fonts (Platform::InstalledFonts).
    FontData();
    // Catalogue of the given fonts; rnd may be empty (a seeded default is used).
    FontData(std::shared_ptr<const Platform::FontSource> fonts, RandomFn rnd);
    ~FontData();
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;

    // Groups the fonts into families and sorts them; call once.
    void BuildFontFamilies();
    // The family name that building gives one font name, before one-font
    // families take their font's name.
    static QString FamilyNameOf(const QString& fontName);

    // The active family; nullptr when the catalogue has no family.
    std::shared_ptr<FontFamily> ActiveFamily() const;
    // Makes the family at index active; the active font stays.
    void ActiveFamily(int index);
    int Count() const { return int(FFamilies.size()); }
    // The family holding the named font (letter case ignored), or nullptr.
    std::shared_ptr<FontFamily> Lookup(const QString& name) const;
    void NextFamily();
    void PreviousFamily();
    void NextFont();
    void PreviousFont();

    QString ActiveFont() const { return mActiveFont; }
    // Makes name active when it is a catalogued font, else a fallback font.
    void ActiveFont(const QString& name);

    // The index of the active font in the active family's FontNames.
    int ActiveFontIndex() const { return AFont; }
    int ActiveFamilyIndex() const { return AFamily; }
    // Every catalogued font name in the source's order.
    const QStringList& AllFonts() const { return mFontNames; }

    // The families in display order (read by the font list).
    std::vector<std::shared_ptr<FontFamily>> FFamilies;

protected:
    void Sort();

    QString mActiveFont;
    int AFamily = 0;
    int AFont = 0;
    // Case-folded font name to its family; made by Sort.
    QHash<QString, std::shared_ptr<FontFamily>> mLookupDict;

private:
    const Platform::FontSource& source() const;

    // Where the names come from, and the random pick of the fallback.
    std::shared_ptr<const Platform::FontSource> m_source;
    RandomFn m_rnd;
    // The catalogue's fonts in the source's order, fixed at building.
    QStringList mFontNames;
};
