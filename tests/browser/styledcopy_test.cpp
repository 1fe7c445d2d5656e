#include "browser/styledcopy.h"

#include <gtest/gtest.h>

#include "platform/installedfonts.h"

using Platform::FontRecord;

namespace {

FontRecord record(const QString& family, const QString& style, const QString& fullName, const QString& file,
                  const QString& format, const QString& foundry, int weight, bool slanted)
{
    FontRecord r;
    r.families = {family};
    r.styles = {style};
    r.fullNames = {fullName};
    r.fullNameLangs = {QStringLiteral("en")};
    r.file = file;
    r.format = format;
    r.foundry = foundry;
    r.weight = weight;
    r.slanted = slanted;
    return r;
}

// Faces as fontconfig gives them, the URW ones both as OpenType and as Type
// 1, in a folder that fontconfig does not list: nothing can be matched back.
std::vector<FontRecord> records()
{
    const QString folder = QStringLiteral("/nonexistent/glyvora-fixture/");
    const QString cff = QStringLiteral("CFF");
    const QString type1 = QStringLiteral("Type 1");
    const QString ttf = QStringLiteral("TrueType");
    return {
        record("C059", "Bold Italic", "C059 Bold Italic", folder + "C059-BdIta.otf", cff, "UKWN", 700, true),
        record("C059", "Bold Italic", "C059 Bold Italic", folder + "C059-BdIta.t1", type1, "urw", 700, true),
        record("C059", "Roman", "C059 Roman", folder + "C059-Roman.t1", type1, "urw", 500, false),
        record("C059", "Roman", "C059 Roman", folder + "C059-Roman.otf", cff, "UKWN", 400, false),
        record("Nimbus Sans Narrow", "Bold Oblique", "Nimbus Sans Narrow Bold Oblique",
               folder + "NimbusSansNarrow-BoldOblique.otf", cff, "URW ", 700, true),
        record("DejaVu Sans", "ExtraLight", "DejaVu Sans ExtraLight", folder + "DejaVuSans-ExtraLight.ttf", ttf,
               "PfEd", 200, false),
    };
}

} // namespace

// Where fontconfig cannot say which family gives the face back, the copy
// names the face's own family (never Qt's foundry-qualified one) with the
// weight and slant of the file drawn; both family properties carry it, the
// single one being the only one Qt's OpenDocument writer reads.
TEST(StyledCopy, FaceFontconfigCannotMatchKeepsItsFamilyWeightAndSlant)
{
    const Platform::InstalledFonts fonts(records());
    struct Case {
        const char* face;
        const char* family;
        int weight;
        bool italic;
    };
    const Case cases[] = {
        {"C059 Bold Italic", "C059", 700, true},
        {"C059 Roman", "C059", 400, false}, // the OpenType file's weight, not the Type 1 one's
        {"Nimbus Sans Narrow Bold Oblique", "Nimbus Sans Narrow", 700, true},
        {"dejavu sans extralight", "DejaVu Sans", 200, false},
        {"Nowhere Sans", "Nowhere Sans", 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const QTextCharFormat format = styledCopyFormat(QString::fromUtf8(c.face), fonts);
        const QString family = QString::fromUtf8(c.family);
        EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{family});
        EXPECT_EQ(format.property(QTextFormat::OldFontFamily).toString(), family);
        EXPECT_EQ(format.fontWeight(), c.weight);
        EXPECT_EQ(format.fontItalic(), c.italic);
        EXPECT_FALSE(format.hasProperty(QTextFormat::FontPointSize));
        EXPECT_FALSE(format.hasProperty(QTextFormat::FontPixelSize));
    }
}
