/*
 * Checks how Dictionary matches keys and keeps order. Text keys match without regard to case, for
 * ASCII and non-ASCII letters alike, and integers of different widths match each other. Text and
 * numbers do not match each other. Entries stay in insertion order through replacement and
 * removal.
 */
#include "platform/dictionary.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/textencoding.h"

using namespace Platform;

TEST(Dictionary, KeysCompareAsTheFrameworkDoes)
{
    Dictionary d;
    d.SetValue("UMargins(0)", 36.0);
    d.SetValue(qint64(4601), 15);
    d.SetValue(QStringLiteral("\u00c9t\u00e9"), 1);
    d.SetValue(Variant(ByteString("\xFF", std::nullopt)), 2);

    struct Case {
        const char* name;
        Variant key;
        bool found;
    };
    // A ByteString with no encoding matches as text: its bytes UMARGINS(0) find the key set as
    // UMargins(0). The Int32 4601 finds the Int64 key, but the text "4601" and the Double 4601.0
    // do not.
    const Case cases[] = {
        {"same text", "UMargins(0)", true},
        {"other case", "umargins(0)", true},
        {"no encoding", Variant(ByteString("UMARGINS(0)", std::nullopt)), true},
        {"non-ASCII other case", QStringLiteral("\u00c9T\u00c9"), true},
        {"Int32 for an Int64 key", 4601, true},
        {"the number as text", "4601", false},
        {"a Double of the same value", 4601.0, false},
        {"other text", "UMargins(1)", false},
        {"bytes that are not UTF-8", Variant(ByteString("\xFE", std::nullopt)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d.HasKey(c.key), c.found);
    }
}

TEST(Dictionary, KeepsInsertionOrderThroughReplaceAndRemove)
{
    Dictionary d;
    d.SetValue(1, "a");
    d.SetValue("Two", "b");
    d.SetValue(3, "c");
    d.SetValue("two", "B"); // replaces, keeps the first spelling and the place
    d.Remove(1);
    d.Remove(99); // absent: nothing happens
    // After "two" replaces "Two" and key 1 is removed, the order is Two, then 3.
    ASSERT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Key(0).toQString(), QStringLiteral("Two"));
    EXPECT_EQ(d.ValueAt(0).toQString(), QStringLiteral("B"));
    EXPECT_EQ(d.Key(1).toInt32(), 3);
    EXPECT_EQ(d.Value(3).toQString(), QStringLiteral("c"));
    // Lookup returns the fallback for a missing key. Value throws KeyNotFoundException for the
    // same key. Key throws OutOfBoundsException for an index equal to Count.
    EXPECT_EQ(d.Lookup(1, "default").toQString(), QStringLiteral("default"));
    EXPECT_THROW(d.Value(1), KeyNotFoundException);
    EXPECT_THROW(d.Key(2), OutOfBoundsException);
}
