/*
 * Tests FontFamily on its own. AddFont lets the first font decide MultipleMaster, Sort reorders
 * the family's own name list in place, FontStyles derives each style from a font name and the
 * family name, and a renamed family keeps its fonts. familyOf adds fonts in the given order, which
 * matters because only the first font added decides MultipleMaster.
 */
#include "fontdata/fontfamily.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "printers.h"

namespace {

FontFamily familyOf(const QString& name, const QStringList& fonts)
{
    FontFamily family(name);
    for (const QString& f : fonts)
        family.AddFont(f);
    return family;
}

} // namespace

TEST(FontFamily, EmptyFamily)
{
    FontFamily family(QStringLiteral("Empty"));
    EXPECT_EQ(family.Count(), 0);
    EXPECT_TRUE(family.FontStyles().isEmpty());
    // Sort and Count must cope with an empty family. SetFont(0) has no font to return, so it
    // throws OutOfBoundsException.
    family.Sort();
    EXPECT_EQ(family.Count(), 0);
    EXPECT_FALSE(family.MultipleMaster);
    EXPECT_THROW(family.SetFont(0), Platform::OutOfBoundsException);
    // Converting a family to QString gives its name.
    EXPECT_EQ(QString(family), QStringLiteral("Empty"));
}

TEST(FontFamily, OnlyTheFirstFontDecidesMultipleMaster)
{
    struct Case {
        QStringList fonts;
        bool expected;
    };
    // "MM_" anywhere in the first font's name, in any case, marks the family. "MM" followed by
    // nothing does not.
    const Case cases[] = {
        {{"MinionMM_367 RG 585 NO 11 OP"}, true},
        {{"Foomm_1"}, true}, // letter case ignored
        {{"Minion Bold", "MinionMM_367 RG"}, false},
        {{"MinionMM_367 RG", "Minion Bold"}, true},
        {{"Minion MM"}, false}, // no underscore after MM
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fonts.join(", ").toStdString());
        EXPECT_EQ(familyOf("Minion", c.fonts).MultipleMaster, c.expected);
    }
}

TEST(FontFamily, SortPutsMultipleMasterInstancesFirstAndKeepsNames)
{
    FontFamily mm = familyOf("Minion", {"MinionMM_367 RG", "Minion Bold ", "MinionMM_345 BD"});
    const QStringList& names = mm.FontNames();
    // In a multiple-master family the MM instances sort first, 345 before 367, and the other font
    // follows.
    mm.Sort();
    // The family's own list is handed out, so the caller sees the new order;
    // the trailing space stays so the face is still found under its name.
    EXPECT_EQ(names, (QStringList{"MinionMM_345 BD", "MinionMM_367 RG", "Minion Bold "}));
    EXPECT_EQ(&names, &mm.FontNames());

    // The first font is not an MM instance, so names sort plainly, and the leading space puts "
    // Minion Odd" first.
    FontFamily plain = familyOf("Minion", {"Minion Bold", "MinionMM_367 RG", " Minion Odd"});
    plain.Sort();
    EXPECT_EQ(plain.FontNames(), (QStringList{" Minion Odd", "Minion Bold", "MinionMM_367 RG"}));
}

TEST(FontFamily, SortIsCaseInsensitiveAndKeepsCaseTwins)
{
    FontFamily family = familyOf("Foo", {"foo b", "Foo a", "FOO b", "Foo B"});
    family.Sort();
    // Names equal apart from case end up in a fixed order, whatever order they were added in.
    EXPECT_EQ(family.FontNames(), (QStringList{"Foo a", "FOO b", "Foo B", "foo b"}));
}

TEST(FontFamily, StylesAreWhatFollowsTheFamilyName)
{
    struct Case {
        QString family;
        QString font;
        QString style;
    };
    // The style is what follows the family name in the font name, found without regard to case. A
    // font that equals the name, or is shorter than it, gets "Regular". A font that does not
    // contain the name keeps its whole name.
    const Case cases[] = {
        {"Arial", "Arial", "Regular"},
        {"Arial", "Arial Bold Italic", "Bold Italic"},
        {"Arial", "Arial Narrow Bold", "Narrow Bold"},
        {"arial", "ARIAL Black", "Black"}, // found without regard to case
        {"Minion MM", "MinionMM_367 RG 585 NO 11 OP", "_367 RG 585 NO 11 OP"},
        {"Times New Roman", "Times New Roman Bold", "Bold"},
        {"Long Family Name", "Ab", "Regular"}, // shorter than the name
        {"X", "Solo", "Solo"},                 // name absent: the font less 0 characters
        {"", "Solo", "Solo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.family + " / " + c.font).toStdString());
        EXPECT_EQ(familyOf(c.family, {c.font}).FontStyles(), QStringList{c.style});
    }
}

TEST(FontFamily, NameCanBeReplaced)
{
    FontFamily family = familyOf("Times New", {"Times New Roman Bold"});
    // After the rename, styles are cut after the longer name, giving "Bold" rather than "Roman
    // Bold". SetFont still returns the stored font name.
    family.Name(QStringLiteral("Times New Roman"));
    EXPECT_EQ(family.Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(family.FontStyles(), QStringList{"Bold"});
    EXPECT_EQ(family.SetFont(0), QStringLiteral("Times New Roman Bold"));
}
