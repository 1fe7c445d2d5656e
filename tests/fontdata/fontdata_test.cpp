/*
 * Tests the font catalogue: how FamilyNameOf reduces a font name to a family name, how
 * BuildFontFamilies groups a platform font list into families in display order, and how the active
 * font is looked up, moved and chosen by fallback. Each catalogue is made from a
 * Platform::FontNameList and a random source. BuildFontFamilies runs before any family, lookup or
 * active font is read. Pinning the random source to a constant makes the fallback's random pick
 * repeatable.
 */
#include "fontdata/fontdata.h"

#include <gtest/gtest.h>

#include "platform/installedfonts.h"
#include "printers.h"

namespace {

// A catalogue built from the given names, in that platform order, with a
// random source that always gives r.
std::unique_ptr<FontData> catalogue(const QStringList& fonts, double r = 0.0)
{
    // The lambda is the random source. A constant r makes a fallback that picks by chance land on
    // a fixed index of the platform list.
    auto data = std::make_unique<FontData>(std::make_shared<Platform::FontNameList>(fonts), [r] { return r; });
    // Every test reads families, so the helper builds them once here.
    data->BuildFontFamilies();
    return data;
}

// Collects names in FFamilies order, so one equality checks both the names and the display order.
QStringList familyNames(const FontData& data)
{
    QStringList names;
    for (const auto& family : data.FFamilies)
        names.append(family->Name());
    return names;
}

} // namespace

TEST(FontData, FamilyNamesOfSingleFonts)
{
    struct Case {
        const char* font;
        const char* family;
    };
    // Each case pairs a font name with the family FamilyNameOf is expected to give. Together they
    // cover leading words that are dropped, trailing style words and numbers, multiple-master
    // suffixes, doubled blanks, and names starting with a dot, '#', a digit or an accented
    // capital, which come back unchanged.
    const Case cases[] = {
        {"Arial Bold Italic", "Arial"},
        {"Arial Black", "Arial"},
        {"Arial Narrow", "Arial"},
        {"Helvetica Neue", "Helvetica Neue"},
        {"Lucida Grande", "Lucida Grande"},
        {"Optima-Bold", "Optima"},
        {"ITC Avant Garde Gothic Demi", "Avant Garde Gothic"},
        {"ITC Zapf Chancery", "Zapf Chancery"},
        {"MS Gothic", "Gothic"},
        {"ITC", "ITC"},
        {"MT Extra", "Extra"},
        {"Times New Roman", "Times New"},
        {"Times New Roman Bold", "Times New"},
        {"Gill Sans MT", "Gill Sans"},
        {"Hiragino Kaku Gothic Pro W3", "Hiragino Kaku Gothic Pro"},
        {"Univers 55 Roman", "Univers"},
        {"Bodoni 72 Oldstyle", "Bodoni 72 Oldstyle"},
        {"Foo Sans 1.5", "Foo Sans"},      // trailing numbers of any shape go
        {"Foo Sans -10e3", "Foo Sans"},
        {"Foo Sans 12px", "Foo Sans 12px"}, // not a number, longer than 2
        {"MinionMM_367 RG 585 NO 11 OP", "Minion"},
        {"Adobe Jenson MM_Swash_1", "Adobe Jenson"},
        {"MS  Mincho", "Mincho"},
        {"A B", "A"},
        {"Foo bold", "Foo bold"},
        {".Keyboard", ".Keyboard"},
        {"#Foo Bold", "#Foo Bold"},
        {"3 Pin Bold", "3 Pin Bold"},
        {"\xC3\x89" "chelle Bold", "\xC3\x89" "chelle Bold"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The trace labels a failure with its input font, which the loop would otherwise hide.
        SCOPED_TRACE(c.font);
        EXPECT_EQ(FontData::FamilyNameOf(QString::fromUtf8(c.font)), QString::fromUtf8(c.family));
    }
}

TEST(FontData, GroupingTakesTheNameOfTheFirstFont)
{
    // Both fonts fall into one family, named after the spelling of whichever font comes first in
    // the platform list.
    EXPECT_EQ(familyNames(*catalogue({"Foo Bold", "FOO Italic"})), QStringList{"Foo"});
    EXPECT_EQ(familyNames(*catalogue({"FOO Italic", "Foo Bold"})), QStringList{"FOO"});
    // A font alone in its family is listed under its full name.
    EXPECT_EQ(familyNames(*catalogue({"Optima-ExtraBlack"})), QStringList{"Optima-ExtraBlack"});
    // An empty font list gives no families at all.
    EXPECT_TRUE(catalogue({})->FFamilies.empty());
}

TEST(FontData, DisplayOrderPutsLetterInitialNamesFirst)
{
    // Ten fonts give eight families: the two Arial fonts share one, and so do the two "Times New
    // Roman" fonts.
    const auto data = catalogue({"Zapfino", "Arial", "Arial Bold", ".Keyboard", "Courier", "#Foo Bold",
                                 "\xC3\x89migr\xC3\xA9", "Times New Roman", "Times New Roman Bold",
                                 "Times New Special"});
    // Letter-initial names come first, then '#', then '.', and the accented capital last.
    EXPECT_EQ(familyNames(*data),
              (QStringList{"Arial", "Courier", "Times New Roman", "Times New Roman", "Zapfino", "#Foo Bold",
                           ".Keyboard", QString::fromUtf8("\xC3\x89migr\xC3\xA9")}));
    // The renamed family keeps the place that "Times New" sorted it to.
    EXPECT_EQ(data->FFamilies[2]->FontNames(), (QStringList{"Times New Roman", "Times New Roman Bold"}));
    // "Times New Special" stays in a family of its own, placed right after the two-font Times
    // family.
    EXPECT_EQ(data->FFamilies[3]->FontNames(), QStringList{"Times New Special"});
}

TEST(FontData, SortKeepsFamiliesThatDifferOnlyInCase)
{
    // "Zed Bold" is alone and takes its own name, which equals the other
    // family's name but for letter case.
    const auto data = catalogue({"zed bold X1", "Zed Bold", "zed bold Y2"});
    // Sort must neither merge nor drop the two families, although their names are equal when case
    // is ignored.
    EXPECT_EQ(familyNames(*data), (QStringList{"Zed Bold", "zed bold"}));
    // Lookup takes a font's full name and returns the family that holds it, so each spelling finds
    // its own family.
    EXPECT_EQ(data->Lookup("Zed Bold")->Name(), QStringLiteral("Zed Bold"));
    EXPECT_EQ(data->Lookup("zed bold y2")->Name(), QStringLiteral("zed bold"));
}

TEST(FontData, LookupIgnoresCase)
{
    const auto data = catalogue({"Arial", "Arial Bold", "Courier"});
    ASSERT_NE(data->Lookup("arial bold"), nullptr);
    // The match ignores case, and a font name other than the family's own still finds the family.
    EXPECT_EQ(data->Lookup("arial bold"), data->FFamilies[0]);
    EXPECT_EQ(data->Lookup("Courier"), data->FFamilies[1]);
    EXPECT_EQ(data->Lookup("Helvetica"), nullptr);
    // Count counts families, not fonts: three fonts make two families here.
    EXPECT_EQ(data->Count(), 2);
}

TEST(FontData, NavigationWrapsAroundAndLandsOnFirstFonts)
{
    // Families in order: Alpha (Alpha, Alpha Bold), Beta (one font), Gamma (Gamma, Gamma Bold).
    const auto data = catalogue({"Gamma Bold", "Beta", "Alpha Bold", "Alpha", "Gamma"});
    // Joins the active font and its family index, for example "Gamma Bold@2", so one string checks
    // both.
    const auto state = [&] { return data->ActiveFont() + "@" + QString::number(data->ActiveFamilyIndex()); };

    data->ActiveFont("Alpha");
    struct Step {
        void (FontData::*move)();
        const char* expected;
    };
    // The steps run in sequence, each starting where the last one stopped. PreviousFont from a
    // family's first font goes to the first font of the previous family, not its last font. Moves
    // at either end wrap around.
    const Step steps[] = {
        {&FontData::NextFont, "Alpha Bold@0"},
        {&FontData::NextFont, "Beta@1"},     // one-font family
        {&FontData::NextFont, "Gamma@2"},
        {&FontData::NextFont, "Gamma Bold@2"},
        {&FontData::NextFont, "Alpha@0"},    // last font of last family wraps
        {&FontData::PreviousFont, "Gamma@2"}, // back from a first font: first font of the previous family
        {&FontData::NextFont, "Gamma Bold@2"},
        {&FontData::PreviousFont, "Gamma@2"},
        {&FontData::PreviousFont, "Beta@1"},
        {&FontData::NextFamily, "Gamma@2"},
        {&FontData::NextFamily, "Alpha@0"},
        {&FontData::PreviousFamily, "Gamma@2"},
        {&FontData::PreviousFamily, "Beta@1"},
    };
    for (const Step& s : steps) {
        (data.get()->*s.move)();
        EXPECT_EQ(state(), QString::fromLatin1(s.expected));
    }
}

TEST(FontData, ActiveFontKeepsTheCaseOfTheAssignedName)
{
    const auto data = catalogue({"Courier", "Arial Bold", "Arial"});
    // The lower-case name selects the family "Arial" and the index of its font "Arial". ActiveFont
    // still returns the name exactly as it was assigned.
    data->ActiveFont("arial");
    EXPECT_EQ(data->ActiveFont(), QStringLiteral("arial"));
    EXPECT_EQ(data->ActiveFamily()->Name(), QStringLiteral("Arial"));
    EXPECT_EQ(data->ActiveFamily()->FontNames().at(data->ActiveFontIndex()), QStringLiteral("Arial"));
    const QStringList before = familyNames(*data);
    // Assigning the same name again must leave the family list and the font index unchanged.
    data->ActiveFont("arial");
    EXPECT_EQ(familyNames(*data), before);
    EXPECT_EQ(data->ActiveFontIndex(), 0);
}

TEST(FontData, FallbackPrefersTheLastArialHelveticaOrTimesNew)
{
    struct Case {
        QStringList fonts;
        const char* expected;
    };
    // Among the candidates, the one latest in the platform list wins. In the first case that is
    // Times New Roman, after Arial and Helvetica. Matching ignores case, and plain "Times" or
    // "Times-Roman" are not candidates.
    const Case cases[] = {
        {{"Arial", "Helvetica", "Times New Roman"}, "Times New Roman"},
        {{"Arial Narrow", "Helvetica Neue"}, "Helvetica Neue"},
        {{"Times New", "Optima"}, "Times New"},
        {{"arial black", "Optima"}, "arial black"},
        {{"Helvetica", "Times", "Times-Roman"}, "Helvetica"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fonts.join(", ").toStdString());
        const auto data = catalogue(c.fonts);
        // "?" names no installed font, so the catalogue has to fall back.
        data->ActiveFont("?");
        EXPECT_EQ(data->ActiveFont(), QString::fromLatin1(c.expected));
        ASSERT_NE(data->ActiveFamily(), nullptr);
        EXPECT_EQ(data->ActiveFamily(), data->Lookup(c.expected));
    }
}

TEST(FontData, FallbackKeepsTheActiveFontOrPicksAtRandom)
{
    const QStringList fonts{"Optima", "Zapfino", "Courier", "Courier Bold"};
    const auto data = catalogue(fonts, 0.99);
    data->ActiveFont("?"); // no font active yet: index floor(4 * 0.99) of the platform order
    // "Courier Bold" is platform index 3, because floor(4 * 0.99) = 3.
    EXPECT_EQ(data->ActiveFont(), QStringLiteral("Courier Bold"));
    EXPECT_EQ(data->ActiveFamily()->Name(), QStringLiteral("Courier"));
    // Inside its family, "Courier Bold" sorts after "Courier", so its index is 1.
    EXPECT_EQ(data->ActiveFontIndex(), 1);

    data->ActiveFont("Optima");
    // An unknown name keeps the font already active and does not pick again.
    data->ActiveFont("No Such Font");
    EXPECT_EQ(data->ActiveFont(), QStringLiteral("Optima"));
    EXPECT_EQ(data->ActiveFamily()->Name(), QStringLiteral("Optima"));
    EXPECT_EQ(data->ActiveFontIndex(), 0);

    EXPECT_EQ(catalogue(fonts, 0.0)->Lookup("Optima")->Name(), QStringLiteral("Optima"));
    const auto first = catalogue(fonts, 0.0);
    // An empty name also falls back. With r = 0 the pick is platform index 0, "Optima".
    first->ActiveFont("");
    EXPECT_EQ(first->ActiveFont(), QStringLiteral("Optima"));
}

TEST(FontData, FallbackTakesTheSystemSansSerifBeforeARandomFace)
{
    // Few Linux desktops have a face named Arial, Helv... or Times New: a
    // first launch opens on the face the desktop draws sans-serif text in.
    const QStringList fonts{"Noto Sans Lao SemiCondensed ExtraLight", "Noto Sans Regular", "Noto Sans Bold",
                            "DejaVu Sans Book"};
    struct Case {
        QStringList fonts;
        const char* sansSerif;
        double r;
        const char* expected;
    };
    // sansSerif is the face the platform list reports as the desktop's sans-serif. It wins over
    // the random pick for any r, as long as it is one of the catalogue's fonts.
    const Case cases[] = {
        {fonts, "Noto Sans Regular", 0.0, "Noto Sans Regular"},
        {fonts, "Noto Sans Regular", 0.99, "Noto Sans Regular"},
        {fonts, "DejaVu Sans Book", 0.0, "DejaVu Sans Book"},
        // Not a font of the catalogue, or none at all: the random pick.
        {fonts, "Liberation Sans", 0.0, "Noto Sans Lao SemiCondensed ExtraLight"},
        {fonts, "", 0.99, "DejaVu Sans Book"},
        // The preferred names still come first.
        {fonts + QStringList{"Helvetica Neue"}, "Noto Sans Regular", 0.0, "Helvetica Neue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sansSerif);
        // Built directly because catalogue() cannot pass a sans-serif name.
        FontData data(std::make_shared<Platform::FontNameList>(c.fonts, QString::fromUtf8(c.sansSerif)),
                      [r = c.r] { return r; });
        data.BuildFontFamilies();
        data.ActiveFont("?");
        EXPECT_EQ(data.ActiveFont(), QString::fromUtf8(c.expected));
        ASSERT_NE(data.ActiveFamily(), nullptr);
        EXPECT_EQ(data.ActiveFamily(), data.Lookup(c.expected));
    }

    // A font active before stays: the desktop's face is only for a start.
    FontData data(std::make_shared<Platform::FontNameList>(fonts, QStringLiteral("Noto Sans Regular")), {});
    data.BuildFontFamilies();
    data.ActiveFont("Noto Sans Bold");
    data.ActiveFont("?");
    EXPECT_EQ(data.ActiveFont(), QStringLiteral("Noto Sans Bold"));
}

TEST(FontData, EmptyCatalogueHasNothingToAddress)
{
    const auto data = catalogue({});
    EXPECT_EQ(data->ActiveFamily(), nullptr);
    // On an empty catalogue the fallback leaves the active font empty, and every navigation call
    // below must return with still no active family.
    data->ActiveFont("?");
    EXPECT_TRUE(data->ActiveFont().isEmpty());
    data->NextFamily();
    data->PreviousFamily();
    data->NextFont();
    data->PreviousFont();
    EXPECT_EQ(data->ActiveFamily(), nullptr);
    EXPECT_EQ(data->Count(), 0);
}
