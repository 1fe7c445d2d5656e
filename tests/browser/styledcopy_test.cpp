#include "browser/styledcopy.h"

#include <QTextCursor>
#include <QTextDocument>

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

// Faces as fontconfig gives them, the URW ones both as OpenType and as Type 1.
std::vector<FontRecord> records()
{
    const QString otf = QStringLiteral("/usr/share/fonts/opentype/urw-base35/");
    const QString t1 = QStringLiteral("/usr/share/fonts/type1/urw-base35/");
    const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    const QString cff = QStringLiteral("CFF");
    const QString type1 = QStringLiteral("Type 1");
    const QString ttf = QStringLiteral("TrueType");
    return {
        record("C059", "Bold Italic", "C059 Bold Italic", otf + "C059-BdIta.otf", cff, "UKWN", 700, true),
        record("C059", "Bold Italic", "C059 Bold Italic", t1 + "C059-BdIta.t1", type1, "urw", 700, true),
        record("C059", "Roman", "C059 Roman", t1 + "C059-Roman.t1", type1, "urw", 400, false),
        record("C059", "Roman", "C059 Roman", otf + "C059-Roman.otf", cff, "UKWN", 400, false),
        record("Nimbus Sans Narrow", "Bold Oblique", "Nimbus Sans Narrow Bold Oblique",
               otf + "NimbusSansNarrow-BoldOblique.otf", cff, "URW ", 700, true),
        record("DejaVu Sans", "Bold Oblique", "DejaVu Sans Bold Oblique", dejavu + "DejaVuSans-BoldOblique.ttf", ttf,
               "PfEd", 700, true),
        record("DejaVu Sans", "ExtraLight", "DejaVu Sans ExtraLight", dejavu + "DejaVuSans-ExtraLight.ttf", ttf,
               "PfEd", 200, false),
    };
}

// The HTML of one character copied in the format.
QString html(const QTextCharFormat& format)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("A"));
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    return document.toHtml();
}

} // namespace

TEST(StyledCopy, NamesTheFamilyOtherProgramsKnowWithItsWeightAndSlant)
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
        {"C059 Roman", "C059", 400, false},
        {"Nimbus Sans Narrow Bold Oblique", "Nimbus Sans Narrow", 700, true},
        {"DejaVu Sans Bold Oblique", "DejaVu Sans", 700, true},
        {"dejavu sans extralight", "DejaVu Sans", 200, false},
        {"Nowhere Sans", "Nowhere Sans", 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const QTextCharFormat format = styledCopyFormat(QString::fromUtf8(c.face), fonts);
        EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QString::fromUtf8(c.family)});
        EXPECT_EQ(format.fontWeight(), c.weight);
        EXPECT_EQ(format.fontItalic(), c.italic);

        const QString text = html(format);
        EXPECT_TRUE(text.contains(QStringLiteral("font-family:'%1'").arg(QString::fromUtf8(c.family))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("font-weight:%1").arg(c.weight))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("font-style:italic")), c.italic) << text.toStdString();
    }
}
