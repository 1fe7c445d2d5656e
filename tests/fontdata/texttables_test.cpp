/*
 * Tests the keyed text tables. Each accessor reads its file once from the folder named by
 * GLYVORA_RESOURCES and keeps that text, and entryValue finds a four-digit key in it.
 * ResourceFolder changes the variable and calls resetForTesting when it is built and when it is
 * destroyed, so a test reads from its own folder with fresh caches. The later tests check the
 * shipped files under the source tree's Resources folder: their line format and particular
 * entries.
 */
#include "fontdata/texttables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "printers.h"

namespace {

using Accessor = const QByteArray& (*)();

// Pairs a file name with the accessor that returns that file's cached bytes.
struct Table {
    const char* name;
    Accessor accessor;
};

// Every table these tests cover. The name serves as the file name and as the trace label.
const Table Tables[] = {
    {"UnicodeLC", &UnicodeLC}, {"musenglish", &musenglish}, {"mukenglish", &mukenglish},
    {"mdutch", &mdutch},       {"mfrench", &mfrench},       {"mgerman", &mgerman},
    {"mspanish", &mspanish},   {"windalt", &windalt},
};

// Points the resource folder at a folder of the test's own while it lives.
class ResourceFolder {
public:
    // The earlier value is saved so that the destructor can put it back.
    explicit ResourceFolder(const QString& path) : m_saved(qgetenv("GLYVORA_RESOURCES"))
    {
        qputenv("GLYVORA_RESOURCES", path.toLocal8Bit());
        // Without this reset, the next accessor call would return whatever an earlier test loaded
        // instead of reading from the new folder.
        TextTables::resetForTesting();
    }
    ~ResourceFolder()
    {
        qputenv("GLYVORA_RESOURCES", m_saved);
        TextTables::resetForTesting();
    }

private:
    QByteArray m_saved;
};

// ASSERT_TRUE in a void helper returns only from the helper. A failed open is recorded, but the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(TextTables, EachTableIsReadOnceFromItsOwnFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Table& t : Tables)
        writeFile(dir.filePath(t.name), QByteArray("0041 ") + t.name + "\n");
    const ResourceFolder folder(dir.path());
    for (const Table& t : Tables) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.accessor(), QByteArray("0041 ") + t.name + "\n");
        // The file is rewritten after the first read. The next call must still give the old text,
        // because the accessor keeps its copy.
        writeFile(dir.filePath(t.name), "0041 changed\n");
        EXPECT_EQ(t.accessor(), QByteArray("0041 ") + t.name + "\n");
        // Both calls return the same object, not fresh copies.
        EXPECT_EQ(&t.accessor(), &t.accessor());
    }
}

TEST(TextTables, MissingFileStaysEmptyForTheRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // A folder that does not exist yields an empty table, not a failure.
        const ResourceFolder folder(dir.filePath("absent"));
        EXPECT_TRUE(UnicodeLC().isEmpty());
    }
    const ResourceFolder folder(dir.path());
    EXPECT_TRUE(windalt().isEmpty());
    // The empty result is cached as well. A file that appears after the first read is not seen
    // until the next reset.
    writeFile(dir.filePath("windalt"), "00E9 Alt+0233\n");
    EXPECT_TRUE(windalt().isEmpty());
    // Looking up a key in empty text gives nullopt.
    EXPECT_EQ(TextTables::entryValue(windalt(), "00E9"), std::nullopt);
}

TEST(TextTables, EntryIsFoundAtTheFirstOccurrenceOfItsKey)
{
    struct Case {
        const char* text;
        const char* key;
        std::optional<QByteArray> value;
    };
    // The value runs from after the one separator, a space or a tab, up to the LF or the end of
    // the text. The key is matched at its first place anywhere in the text, so in the fourth case
    // 00E9 is caught inside the first line and gives "y".
    const Case cases[] = {
        {"0041 latin capital letter a\n0042 b\n", "0042", QByteArray("b")},
        {"0041 a\n", "0043", std::nullopt},
        {"0041 \n", "0041", QByteArray("")},                        // empty value
        {"0041 x 00E9 y\n00E9 e acute\n", "00E9", QByteArray("y")}, // caught inside an earlier value
        {"0041 a\r\n", "0041", QByteArray("a\r")},                  // CR LF keeps the CR
        {"0041 last", "0041", QByteArray("last")},                  // no final LF
        {"0041", "0041", QByteArray("")},
        {"0041\tOption-E, then E\n", "0041", QByteArray("Option-E, then E")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextTables::entryValue(c.text, c.key), c.value);
    }
}

// Reads the shipped files directly by path, without the accessors, so the checks do not depend on
// the resource variable or the caches.
TEST(TextTables, ShippedFilesFindEveryKeyAtItsOwnEntry)
{
    const QDir resources(QStringLiteral(GLYVORA_SOURCE_DIR "/Resources"));
    const QRegularExpression entry(QStringLiteral("\\A[0-9A-F]{4} [^\\r\\n]*\\z"));
    for (const Table& t : Tables) {
        SCOPED_TRACE(t.name);
        QFile file(resources.filePath(t.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        ASSERT_TRUE(text.endsWith('\n'));

        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(text);
        EXPECT_FALSE(utf8.hasError());
        // Splitting after the final LF leaves an empty last element, which the loop leaves out.
        const QStringList lines = decoded.split(u'\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            ASSERT_TRUE(entry.match(lines[i]).hasMatch()) << lines[i].toStdString();

        // Every run of four upper-case hex digits that comes first for its
        // key must start a line, so no lookup lands inside a value.
        QSet<QByteArray> seen;
        const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
        qsizetype run = 0;
        // The run counts consecutive upper-case hex characters. Once it reaches 4, the last four
        // form a candidate key, so in "ABCDE" both ABCD and BCDE are checked.
        for (qsizetype i = 0; i < text.size(); ++i) {
            run = isHex(text[i]) ? run + 1 : 0;
            if (run < 4)
                continue;
            const qsizetype start = i - 3;
            const QByteArray key = text.mid(start, 4);
            // Only a key's first appearance matters, because entryValue stops there.
            if (seen.contains(key))
                continue;
            seen.insert(key);
            // The key must sit at the start of the file or just after an LF, which makes it a
            // line's own key.
            EXPECT_TRUE(start == 0 || text[start - 1] == '\n') << key.toStdString();
        }
    }
}

TEST(TextTables, ShippedFilesHoldTheExpectedEntries)
{
    // Reads the shipped files through the accessors, unlike the format check above.
    const ResourceFolder folder(QStringLiteral(GLYVORA_SOURCE_DIR "/Resources"));
    struct Case {
        Accessor table;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {&UnicodeLC, "0041", "latin capital letter a"},
        {&UnicodeLC, "000A", "line feed"},
        {&UnicodeLC, "4E00", "cjk unified ideograph-4e00"},
        {&UnicodeLC, "AC00", "hangul syllable ga"},
        {&UnicodeLC, "FFFD", "replacement character"},
        {&UnicodeLC, "3456", "cjk unified ideograph-3456"}, // also inside an earlier Braille name
        {&musenglish, "00E9", "Option-E, then E"},
        {&musenglish, "0041", "Shift-A"},
        {&musenglish, "2022", "Option-8"},
        {&mfrench, "00E9", "\xC3\xA9"},
        {&mgerman, "00DF", "\xC3\x9F"},
        {&windalt, "00E9", "Alt+0233"},
        {&windalt, "2591", "Alt+176"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(TextTables::entryValue(c.table(), c.key), QByteArray(c.value));
    }
    // A key met inside a value has an entry of its own before it.
    EXPECT_EQ(TextTables::entryValue(windalt(), "0233"), QByteArray(""));
    EXPECT_EQ(TextTables::entryValue(UnicodeLC(), "E000"), std::nullopt); // private use
    // These three tables have no entry cases above; each only has to be non-empty.
    for (const auto table : {&mukenglish, &mdutch, &mspanish})
        EXPECT_FALSE(table().isEmpty());
}

// Combinations read from the Mac layouts' CLDR descriptions (tools/keyboards):
// a direct key before a dead key, then the fewest modifiers; keys named by
// what they type alone.
TEST(TextTables, ShippedKeyboardTablesGiveTheMacLayoutsCombinations)
{
    // Each value is one combination picked by the rule above. A nullopt marks a character that the
    // layout's table has no entry for.
    const ResourceFolder folder(QStringLiteral(GLYVORA_SOURCE_DIR "/Resources"));
    struct Case {
        Accessor table;
        const char* key;
        std::optional<QByteArray> value;
    };
    const Case cases[] = {
        {&musenglish, "00E9", "Option-E, then E"},
        {&musenglish, "00C1", "Option-Shift-Y"},
        {&musenglish, "00B4", "Option-Shift-E"}, // typed at once, before Option-E, then Space
        {&musenglish, "02C7", "Option-Shift-T"},
        {&musenglish, "20AC", "Option-Shift-2"},
        {&musenglish, "00A0", "Option-Space"},
        {&musenglish, "007E", "Shift-`"},
        {&musenglish, "0107", std::nullopt}, // the acute dead key takes vowels only
        {&mukenglish, "00A9", "Option-G"},
        {&mukenglish, "00E9", "Option-E, then E"},
        {&mukenglish, "00B4", "Option-E, then Space"},
        {&mukenglish, "00A3", "Shift-3"},
        {&mukenglish, "0023", "Option-3"},
        {&mukenglish, "20AC", "Option-2"},
        {&mukenglish, "005E", "Shift-6"}, // not the Option-I dead key
        {&mdutch, "0023", "Shift-3"},
        {&mdutch, "00A3", "Option-3"},
        {&mdutch, "00EB", "Option-U, then E"},
        {&mfrench, "00E9", "é"},
        {&mfrench, "0032", "Shift-é"},
        {&mfrench, "00EA", "Option-E"},
        {&mfrench, "00E2", "^, then A"},
        {&mfrench, "00E4", "Shift-^, then A"},
        {&mfrench, "00E1", "Option-Shift-&, then A"},
        {&mfrench, "0040", "@"},
        {&mfrench, "20AC", "Option-$"},
        {&mgerman, "2022", "Option-Ü"},
        {&mgerman, "0153", "Option-Ö"},
        {&mgerman, "00F1", "Option-N, then N"},
        {&mgerman, "0040", "Option-L"},
        {&mgerman, "20AC", "Option-E"},
        {&mgerman, "00E4", "Ä"},
        {&mgerman, "00DF", "ß"},
        {&mgerman, "00E9", "´, then E"},
        {&mgerman, "00E8", "Shift-´, then E"},
        {&mgerman, "005E", "^, then Space"},
        {&mspanish, "20AC", "Option-U"},
        {&mspanish, "00F1", "Ñ"},
        {&mspanish, "00D1", "Shift-Ñ"},
        {&mspanish, "00E7", "Ç"},
        {&mspanish, "0040", "Option-G"},
        {&mspanish, "00E2", "Option-I, then A"},
        {&mspanish, "00E3", "Option-Ñ, then A"},
        {&mspanish, "00E8", "`, then E"},
        {&mspanish, "00E9", "´, then E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(TextTables::entryValue(c.table(), c.key), c.value);
    }
}
