/*
 * Tests the CharLookup functions that read a string's first character, look up a name or a
 * keyboard shortcut by its four-digit hex key in a table of "key;value" lines, and choose a
 * keyboard table by mode. Small in-memory tables fix the search rules; the last test reads the
 * shipped tables.
 */
#include "browser/charlookup.h"

#include <gtest/gtest.h>

#include "fontdata/texttables.h"

using namespace CharLookup;

TEST(CharLookup, CodeAndKeyOfTheFirstCharacter)
{
    struct Case { QString s; int value; const char* hex; };
    // A character above 0xFFFF counts as one code point, but its key keeps only the last four hex
    // digits; an empty string gives 0 and "0000".
    const Case cases[] = {
        {QStringLiteral("AB"), 0x41, "0041"},
        {QString(QChar(0xE9)), 0xE9, "00E9"},
        {QString(QChar(0x1000)), 0x1000, "1000"},
        {QString(QChar(0xFFFD)), 0xFFFD, "FFFD"},
        {QString::fromUcs4(U"\U0001F600x"), 0x1F600, "F600"}, // keeps the last four digits
        {QString(), 0, "0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(UnicodeValue(c.s), c.value);
        EXPECT_EQ(UnicodeHex(c.s), QString::fromLatin1(c.hex));
    }
}

TEST(CharLookup, NameFromTheFirstOccurrenceOfTheKey)
{
    // The last line has no line feed, and the lookup takes the first place where the key appears,
    // even inside another line's value.
    const QByteArray table = "0041;LATIN CAPITAL LETTER A\n"
                             "0061;SEE 0062 HERE\n"
                             "0062;LATIN SMALL LETTER B\n"
                             "0063;\n"
                             "00E9;LATIN SMALL LETTER E WITH ACUTE\n"
                             "F600;LAST FOUR DIGITS";
    struct Case { QString s; const char* name; };
    // For "b" the key 0062 is first found inside the 0061 line, and the name is the text after the
    // key and one more character, up to the line end, which is HERE.
    const Case cases[] = {
        {QStringLiteral("A"), "LATIN CAPITAL LETTER A"},
        {QString(QChar(0xE9)), "LATIN SMALL LETTER E WITH ACUTE"},
        {QStringLiteral("b"), "HERE"},                          // inside an earlier value
        {QStringLiteral("c"), "<undefined>"},                   // empty value
        {QStringLiteral("z"), "<undefined>"},                   // no entry
        {QString::fromUcs4(U"\U0001F600"), "LAST FOUR DIGITS"}, // no final line feed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnicodeName(c.s, table), QString::fromLatin1(c.name));
    }
    // An empty table gives the same "<undefined>" as a missing key.
    EXPECT_EQ(UnicodeName(QStringLiteral("A"), QByteArray()), QStringLiteral("<undefined>"));
}

TEST(CharLookup, KeyboardShortCutIsUtf8OrEmpty)
{
    // Values are UTF-8 bytes. A key with an empty value, a key not in the table and an empty key
    // all give an empty string.
    const QByteArray table = QByteArray("00E9;\xE2\x8C\xA5" "E E\n") + "0041;\xE2\x87\xA7" "A\n0042;\n";
    EXPECT_EQ(KeyboardShortCut(QStringLiteral("00E9"), table), QString::fromUtf8("\u2325E E"));
    EXPECT_EQ(KeyboardShortCut(QStringLiteral("0041"), table), QString::fromUtf8("\u21E7A"));
    EXPECT_EQ(KeyboardShortCut(QStringLiteral("0042"), table), QString());
    EXPECT_EQ(KeyboardShortCut(QStringLiteral("0043"), table), QString());
    EXPECT_EQ(KeyboardShortCut(QString(), table), QString());
}

TEST(CharLookup, KeyboardLayoutChoosesItsTable)
{
    struct Case { int mode; const QByteArray* table; };
    // Modes 0 to 6 each choose one table, and -1 falls back to the table that mode 6 gives.
    const Case cases[] = {
        {0, &musenglish()}, {1, &mukenglish()}, {2, &mdutch()}, {3, &mfrench()},
        {4, &mgerman()}, {5, &mspanish()}, {6, &windalt()}, {-1, &windalt()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Comparing addresses checks that KeyboardTable returns the shared table itself.
        EXPECT_EQ(&KeyboardTable(c.mode), c.table);
    }
}

TEST(CharLookup, ShippedTablesAnswer)
{
    // When no resource folder is set, the test points at the source tree's Resources and resets
    // TextTables so that the new setting takes effect.
    if (qEnvironmentVariableIsEmpty("GLYVORA_RESOURCES")) {
        qputenv("GLYVORA_RESOURCES", GLYVORA_SOURCE_DIR "/Resources");
        TextTables::resetForTesting();
    }
    // The name is lower-cased before the comparison, so the test does not depend on the letter
    // case in the shipped table.
    EXPECT_EQ(UnicodeName(QStringLiteral("A")).toLower(), QStringLiteral("latin capital letter a"));
    EXPECT_EQ(UnicodeName(QString(QChar(0xFFFF))), QStringLiteral("<undefined>"));
    // é must have a shortcut in each of these layouts, including 9, which lies beyond the modes
    // listed above.
    for (int mode : {0, 1, 5, 9}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(KeyboardShortCut(UnicodeHex(QString(QChar(0xE9))), mode).isEmpty());
    }
}
