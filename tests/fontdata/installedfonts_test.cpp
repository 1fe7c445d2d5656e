/*
 * Tests how InstalledFonts turns fontconfig font records into one entry per face. A fixture of
 * records, duplicated across files, formats and languages, checks which name, file and foundry
 * each face keeps, and that record order does not change the result. The remaining tests read the
 * machine's real fonts through instance(). They compare them with what Qt's matcher draws and with
 * the fc-match command, and check that a FontData catalogue built from them holds every face.
 * record() fills a FontRecord with one family and one style and marks every full name as English;
 * the fixture then overrides only the fields a case needs.
 */
#include "platform/installedfonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QProcess>
#include <QSet>

#include <algorithm>

#include "fontdata/fontdata.h"
#include "printers.h"

using Platform::FontRecord;
using Platform::InstalledFace;
using Platform::InstalledFonts;

namespace {

// Names as Qt's and fontconfig's matchers compare them.
QString matchKey(const QString& name)
{
    // simplified trims the name and collapses runs of blanks, and toCaseFolded removes case. So
    // names that differ only in blanks or case give the same key.
    return name.simplified().toCaseFolded();
}

FontRecord record(const QString& family, const QString& style, const QStringList& fullNames, const QString& ps,
                  const QString& file, const QString& format, const QString& foundry)
{
    FontRecord r;
    r.families = {family};
    r.styles = {style};
    r.fullNames = fullNames;
    // fullNameLangs is kept parallel to fullNames, one "en" per name. Cases that need other
    // languages replace both lists.
    for (qsizetype i = 0; i < fullNames.size(); ++i)
        r.fullNameLangs.append(QStringLiteral("en"));
    r.postscriptName = ps;
    r.file = file;
    r.format = format;
    r.foundry = foundry;
    return r;
}

// Three install directories holding copies of the same faces: OpenType, Type 1, and X11 Type 1.
const QString Otf = QStringLiteral("/usr/share/fonts/opentype/urw-base35/");
const QString T1 = QStringLiteral("/usr/share/fonts/type1/urw-base35/");
const QString X11 = QStringLiteral("/usr/share/fonts/X11/Type1/");

// Records as fontconfig gives them on a machine with the URW base-35 fonts
// (each face as OpenType, as Type 1, and once more for X11), beside faces
// that name themselves otherwise.
std::vector<FontRecord> fixtureRecords()
{
    const QString cff = QStringLiteral("CFF");
    const QString type1 = QStringLiteral("Type 1");
    std::vector<FontRecord> records = {
        // The OpenType copy's first full name is its PostScript name.
        record("C059", "Bold Italic", {"C059-BdIta", "C059 Bold Italic"}, "C059-BdIta", Otf + "C059-BdIta.otf", cff,
               "UKWN"),
        record("C059", "Bold Italic", {"C059 Bold Italic"}, "C059-BdIta", X11 + "C059-BdIta.pfb", type1, "urw"),
        record("C059", "Bold Italic", {"C059 Bold Italic"}, "C059-BdIta", T1 + "C059-BdIta.t1", type1, "urw"),
        record("C059", "Roman", {"C059 Roman"}, "C059-Roman", T1 + "C059-Roman.t1", type1, "urw"),
        record("C059", "Roman", {"C059-Roman", "C059 Roman"}, "C059-Roman", Otf + "C059-Roman.otf", cff, "UKWN"),
        // Its regular face calls itself by its family alone.
        record("Nimbus Sans", "Regular", {"NimbusSans-Regular", "Nimbus Sans"}, "NimbusSans-Regular",
               Otf + "NimbusSans-Regular.otf", cff, "UKWN"),
        record("Nimbus Sans", "Regular", {"Nimbus Sans Regular"}, "NimbusSans-Regular",
               T1 + "NimbusSans-Regular.t1", type1, "urw"),
        record("Nimbus Sans", "Italic", {"Nimbus Sans Italic"}, "NimbusSans-Italic", X11 + "NimbusSans-Italic.pfb",
               type1, "urw"),
        record("Nimbus Sans", "Italic", {"NimbusSans-Italic", "Nimbus Sans Italic"}, "NimbusSans-Italic",
               Otf + "NimbusSans-Italic.otf", cff, "URW "),
        // Only the Type 1 copy has a name in words.
        record("D050000L", "Regular", {"D050000L"}, "D050000L", Otf + "D050000L.otf", cff, "URW "),
        record("D050000L", "Regular", {"D050000L Regular"}, "D050000L", T1 + "D050000L.t1", type1, "urw"),
        // No name in words at all.
        record("DejaVu Math TeX Gyre", "Regular", {"DejaVuMathTeXGyre-Regular"}, "DejaVuMathTeXGyre-Regular",
               "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf", "TrueType", "PfEd"),
        // A Type 1 face with no other copy.
        record("Example Serif", "Regular", {"Example Serif Regular"}, "ExampleSerif-Regular",
               "/usr/share/fonts/type1/example/ExampleSerif.pfb", type1, "xmpl"),
        // A bitmap face at two sizes, without a full name.
        record("Fixed", "Regular", {}, "", "/usr/share/fonts/X11/misc/9x15.pcf.gz", "PCF", "Misc"),
        record("Fixed", "Regular", {}, "", "/usr/share/fonts/X11/misc/6x13.pcf.gz", "PCF", "Misc"),
        // No family: not a face that can be drawn by name.
        record("", "Regular", {"Nameless"}, "Nameless", "/usr/share/fonts/truetype/nameless.ttf", "TrueType", ""),
    };

    // The typographic family and style come first; the legacy ones follow.
    FontRecord ethiopic = record("Noto Sans Ethiopic", "Condensed SemiBold", {"Noto Sans Ethiopic Condensed SemiBold"},
                                 "NotoSansEthiopic-CondensedSemiBold",
                                 "/usr/share/fonts/truetype/noto/NotoSansEthiopic-CondensedSemiBold.ttf", "TrueType",
                                 "GOOG");
    // The second entries are the legacy family and style. The expected face keeps the first,
    // typographic pair.
    ethiopic.families.append(QStringLiteral("Noto Sans Ethiopic Cond SemBd"));
    ethiopic.styles.append(QStringLiteral("Regular"));
    records.push_back(ethiopic);

    // Names in several languages: the English one, wherever it stands.
    FontRecord gothic = record("Example Gothic", "Regular", {}, "ExampleGothic-Regular",
                               "/usr/share/fonts/opentype/example/ExampleGothic.otf", "CFF", "xmpl");
    gothic.fullNames = {QStringLiteral("ExampleGothic-Regular"), QStringLiteral("例ゴシック"),
                        QStringLiteral("Example Gothic Regular")};
    // Languages pair with full names by index. So "Example Gothic Regular", at index 2, is English
    // even though index 1 is Japanese.
    gothic.fullNameLangs = {QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("en")};
    records.push_back(gothic);
    // Only a name in another language: that one.
    FontRecord mincho = record("Example Mincho", "Regular", {}, "ExampleMincho",
                               "/usr/share/fonts/truetype/example/ExampleMincho.ttf", "TrueType", "xmpl");
    mincho.fullNames = {QStringLiteral("ExampleMincho"), QStringLiteral("例明朝")};
    mincho.fullNameLangs = {QStringLiteral("en"), QStringLiteral("ja")};
    records.push_back(mincho);

    // A variable font's own record is left out; its named instances stay.
    FontRecord variable = record("Example Variable", "Regular", {"Example Variable Regular"}, "ExampleVariable",
                                 "/usr/share/fonts/truetype/example/ExampleVariable.ttf", "TrueType", "xmpl");
    // This marks the variable file's own record, which is expected to be left out, while the Bold
    // instance from the same file stays.
    variable.variable = true;
    records.push_back(variable);
    records.push_back(record("Example Variable", "Bold", {"Example Variable Bold"}, "ExampleVariable-Bold",
                             "/usr/share/fonts/truetype/example/ExampleVariable.ttf", "TrueType", "xmpl"));
    return records;
}

} // namespace

TEST(InstalledFonts, EachFaceOnceUnderItsHumanNameFromItsBestFile)
{
    struct Expected {
        const char* fullName;
        const char* family;
        const char* style;
        const char* foundry;
        QString file;
    };
    // Twelve faces remain from the fixture's 21 records, listed in this order with the
    // Japanese-named face last. The C059 and D050000L rows keep the OpenType file over the Type 1
    // and X11 copies. Each face keeps the foundry of its chosen file, and "Fixed" gets a name
    // built from its family and style.
    const Expected expected[] = {
        {"C059 Bold Italic", "C059", "Bold Italic", "UKWN", Otf + "C059-BdIta.otf"},
        {"C059 Roman", "C059", "Roman", "UKWN", Otf + "C059-Roman.otf"},
        {"D050000L Regular", "D050000L", "Regular", "URW ", Otf + "D050000L.otf"},
        {"DejaVu Math TeX Gyre Regular", "DejaVu Math TeX Gyre", "Regular", "PfEd",
         "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf"},
        {"Example Gothic Regular", "Example Gothic", "Regular", "xmpl",
         "/usr/share/fonts/opentype/example/ExampleGothic.otf"},
        {"Example Serif Regular", "Example Serif", "Regular", "xmpl", "/usr/share/fonts/type1/example/ExampleSerif.pfb"},
        {"Example Variable Bold", "Example Variable", "Bold", "xmpl",
         "/usr/share/fonts/truetype/example/ExampleVariable.ttf"},
        {"Fixed Regular", "Fixed", "Regular", "Misc", "/usr/share/fonts/X11/misc/6x13.pcf.gz"},
        {"Nimbus Sans", "Nimbus Sans", "Regular", "UKWN", Otf + "NimbusSans-Regular.otf"},
        {"Nimbus Sans Italic", "Nimbus Sans", "Italic", "URW ", Otf + "NimbusSans-Italic.otf"},
        {"Noto Sans Ethiopic Condensed SemiBold", "Noto Sans Ethiopic", "Condensed SemiBold", "GOOG",
         "/usr/share/fonts/truetype/noto/NotoSansEthiopic-CondensedSemiBold.ttf"},
        {"例明朝", "Example Mincho", "Regular", "xmpl", "/usr/share/fonts/truetype/example/ExampleMincho.ttf"},
    };

    std::vector<FontRecord> records = fixtureRecords();
    const InstalledFonts fonts{records};
    // ASSERT stops the test before the loop can index expected past its end.
    ASSERT_EQ(fonts.FontCount(), int(std::size(expected)));
    for (int i = 0; i < fonts.FontCount(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.fullName);
        const InstalledFace& face = fonts.faces()[size_t(i)];
        EXPECT_EQ(fonts.Font(i), QString::fromUtf8(e.fullName));
        EXPECT_EQ(face.family, QString::fromUtf8(e.family));
        EXPECT_EQ(face.style, QString::fromUtf8(e.style));
        EXPECT_EQ(face.foundry, QString::fromUtf8(e.foundry));
        EXPECT_EQ(face.file, e.file);
    }
    // face() returns null for these PostScript names, even where one is the first full name of the
    // OpenType copy.
    for (const char* postscript : {"C059-BdIta", "NimbusSans-Regular", "D050000L", "DejaVuMathTeXGyre-Regular"})
        EXPECT_EQ(fonts.face(QString::fromLatin1(postscript)), nullptr) << postscript;

    // Whatever order fontconfig reports them in.
    std::reverse(records.begin(), records.end());
    // selectFaces on the reversed records must give the same names and files as the constructor
    // did.
    const auto again = InstalledFonts::selectFaces(records);
    ASSERT_EQ(int(again.size()), fonts.FontCount());
    for (int i = 0; i < fonts.FontCount(); ++i) {
        EXPECT_EQ(again[size_t(i)].fullName, fonts.Font(i));
        EXPECT_EQ(again[size_t(i)].file, fonts.faces()[size_t(i)].file);
    }
}

TEST(InstalledFonts, CatalogueOfFacesInstalledTwiceShowsEachFamilyOnce)
{
    const auto fonts = std::make_shared<InstalledFonts>(fixtureRecords());
    // The catalogue here takes the fixture's InstalledFonts as its font list, with a constant
    // random source.
    FontData data(fonts, [] { return 0.0; });
    data.BuildFontFamilies();
    QStringList families;
    for (const auto& family : data.FFamilies)
        families.append(family->Name());
    // Each family appears once, although every face has up to three files.
    EXPECT_EQ(families.filter(QStringLiteral("C059")), QStringList{QStringLiteral("C059")});
    EXPECT_EQ(families.filter(QStringLiteral("Nimbus")), QStringList{QStringLiteral("Nimbus Sans")});

    const auto c059 = data.Lookup(QStringLiteral("C059 Bold Italic"));
    ASSERT_NE(c059, nullptr);
    // The styles follow the family's sorted fonts: "C059 Bold Italic" comes before "C059 Roman".
    EXPECT_EQ(c059->FontStyles(), (QStringList{QStringLiteral("Bold Italic"), QStringLiteral("Roman")}));
    const auto nimbus = data.Lookup(QStringLiteral("Nimbus Sans"));
    ASSERT_NE(nimbus, nullptr);
    // The regular face, named by its family alone, gets the style "Regular".
    EXPECT_EQ(nimbus->FontStyles(), (QStringList{QStringLiteral("Regular"), QStringLiteral("Italic")}));
}

TEST(InstalledFonts, ListsEachRealFaceOnceInAStableOrder)
{
    // instance() reads this machine's fonts, so at least one must be installed.
    const InstalledFonts& fonts = InstalledFonts::instance();
    ASSERT_GT(fonts.FontCount(), 0) << "the build machine has fonts-dejavu-core";
    QSet<QString> names;
    QSet<QString> faces;
    for (const InstalledFace& face : fonts.faces()) {
        SCOPED_TRACE(face.fullName.toStdString());
        EXPECT_FALSE(face.fullName.isEmpty());
        // Full names must be unique when case is ignored, because face() ignores case.
        EXPECT_FALSE(names.contains(face.fullName.toCaseFolded()));
        names.insert(face.fullName.toCaseFolded());
        // A face installed in several files is still one face.
        const QString key = matchKey(face.family) + QChar(0) + matchKey(face.style);
        EXPECT_FALSE(faces.contains(key));
        faces.insert(key);
    }
    // Generic aliases that fontconfig resolves are not faces and must not be found.
    for (const char* alias : {"Sans Serif", "Serif", "Monospace", "Sans"})
        EXPECT_EQ(fonts.face(QString::fromLatin1(alias)), nullptr) << alias;
    const QString last = fonts.Font(fonts.FontCount() - 1);
    // The upper-cased name still finds the face, and fullName keeps its stored case.
    ASSERT_NE(fonts.face(last.toUpper()), nullptr) << last.toStdString();
    EXPECT_EQ(fonts.face(last.toUpper())->fullName, last);
    // Font returns an empty string for an index out of range on either side.
    EXPECT_EQ(fonts.Font(-1), QString());
    EXPECT_EQ(fonts.Font(fonts.FontCount()), QString());

    // A second read of fontconfig must list the same names in the same order.
    const auto again = InstalledFonts::readFontconfig();
    ASSERT_EQ(int(again.size()), fonts.FontCount());
    for (int i = 0; i < fonts.FontCount(); ++i)
        EXPECT_EQ(again[size_t(i)].fullName, fonts.Font(i));
}

TEST(InstalledFonts, EveryNameDrawsExactlyItsFace)
{
    const InstalledFonts& fonts = InstalledFonts::instance();
    for (const InstalledFace& face : fonts.faces()) {
        SCOPED_TRACE(face.fullName.toStdString());
        // qfont builds the QFont for a full name, and QFontInfo reports what the matcher actually
        // resolved it to.
        const QFontInfo info(fonts.qfont(face.fullName));
        // Qt tells apart one family installed by several foundries (say as
        // Type 1 and as OpenType) by a "[foundry]" suffix: it must be the
        // foundry of the file listed.
        QString family = info.family();
        if (family.endsWith(QLatin1Char(']')) && family.contains(QLatin1String(" ["))) {
            const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
            // The foundry lies between " [" and the final ']'. For "Nimbus Sans [UKWN]", size 18
            // and open 11 give mid(13, 4) = "UKWN".
            EXPECT_EQ(family.mid(open + 2, family.size() - open - 3).simplified(), face.foundry.simplified());
            // Cutting at open leaves the bare family for the comparison below.
            family.truncate(open);
        }
        EXPECT_EQ(matchKey(family), matchKey(face.family)) << family.toStdString();
        // Some fonts' own style names carry blanks that fontconfig drops
        // ("Condensed SemiBold "); the matcher ignores them too.
        EXPECT_EQ(matchKey(info.styleName()), matchKey(face.style))
            << info.styleName().toStdString() << " for " << face.style.toStdString();
    }
}

TEST(InstalledFonts, CatalogueHoldsEveryInstalledFace)
{
    // A default-constructed FontData reads the installed fonts. Every family font must resolve
    // through face(), and the family sizes must add up to FontCount, so no face is lost or counted
    // twice.
    FontData data;
    data.BuildFontFamilies();
    int faces = 0;
    for (const auto& family : data.FFamilies) {
        faces += family->Count();
        for (const QString& font : family->FontNames())
            EXPECT_NE(InstalledFonts::instance().face(font), nullptr) << font.toStdString();
    }
    EXPECT_EQ(faces, InstalledFonts::instance().FontCount());
}

TEST(InstalledFonts, DefaultFontIsWhatFontconfigGivesForSansSerif)
{
    // fc-match, fontconfig's own command, is the second source.
    QProcess fcMatch;
    // The format prints the first family and first style of the best sans-serif match, on two
    // lines with no trailing newline.
    fcMatch.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family[0]}\n%{style[0]}"),
                                               QStringLiteral("sans-serif")});
    // If fc-match fails to start or exits with a nonzero code, the test is skipped rather than
    // failed.
    if (!fcMatch.waitForFinished() || fcMatch.exitCode() != 0)
        GTEST_SKIP() << "fc-match is not installed";
    const QStringList expected = QString::fromUtf8(fcMatch.readAllStandardOutput()).split(u'\n');
    ASSERT_EQ(expected.size(), 2);

    const QString name = InstalledFonts::instance().DefaultFont();
    // DefaultFont must be a full name that face() resolves, with the same family and style that
    // fc-match reports.
    const InstalledFace* face = InstalledFonts::instance().face(name);
    ASSERT_NE(face, nullptr) << name.toStdString();
    EXPECT_EQ(matchKey(face->family), matchKey(expected[0]));
    EXPECT_EQ(matchKey(face->style), matchKey(expected[1]));

    // A first launch on this machine opens on it, unless a face of the
    // preferred names is installed.
    FontData data;
    data.BuildFontFamilies();
    data.ActiveFont(QStringLiteral("?"));
    const QStringList all = data.AllFonts();
    // These are the prefixes the fallback prefers. If any such font is installed the fallback
    // picks it, so the check against DefaultFont holds only when none is installed.
    const bool preferred = std::any_of(all.cbegin(), all.cend(), [](const QString& f) {
        return f.startsWith(QLatin1String("Arial"), Qt::CaseInsensitive)
            || f.startsWith(QLatin1String("Helv"), Qt::CaseInsensitive)
            || f.startsWith(QLatin1String("Times New"), Qt::CaseInsensitive);
    });
    if (!preferred) {
        EXPECT_EQ(data.ActiveFont(), name);
    }
}
