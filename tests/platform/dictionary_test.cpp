#include "platform/dictionary.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/textencoding.h"
#include "platform/variantarray.h"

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
    ASSERT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Key(0).toQString(), QStringLiteral("Two"));
    EXPECT_EQ(d.ValueAt(0).toQString(), QStringLiteral("B"));
    EXPECT_EQ(d.Key(1).toInt32(), 3);
    EXPECT_EQ(d.Value(3).toQString(), QStringLiteral("c"));
    EXPECT_EQ(d.Lookup(1, "default").toQString(), QStringLiteral("default"));
    EXPECT_THROW(d.Value(1), KeyNotFoundException);
    EXPECT_THROW(d.Key(2), OutOfBoundsException);
}

TEST(Variant, ConvertsLikeTheFramework)
{
    EXPECT_EQ(Variant(2.9).toInt32(), 2);
    EXPECT_EQ(Variant(-1.7).toInt32(), -1);
    EXPECT_EQ(Variant(1e300).toInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Variant("42").toInt32(), 42);
    EXPECT_EQ(Variant(true).toInt32(), 1);
    EXPECT_EQ(Variant().toInt32(), 0);
    EXPECT_EQ(Variant(15).toDouble(), 15.0);
    EXPECT_EQ(Variant(7).toQString(), QStringLiteral("7"));
    EXPECT_EQ(Variant(Currency::fromDouble(1.5)).toDouble(), 1.5);
    EXPECT_THROW(Variant(Dictionary()).toInt32(), TypeMismatchException);
    EXPECT_THROW(Variant(3).toDate(), TypeMismatchException);
    EXPECT_EQ(Variant(VariantArray(VarType::Integer, {})).Type(), VarType::Array + VarType::Integer);
    EXPECT_TRUE(Variant(std::shared_ptr<Dictionary>()).IsNil());
}

TEST(ByteString, DecodesTheEncodingsThatNeedNoTable)
{
    struct Case {
        const char* name;
        ByteString text;
        QString expected;
    };
    const Case cases[] = {
        {"UTF-8", ByteString(QByteArray("\xC3\xA9"), EncodingCode::UTF8), QStringLiteral("\u00e9")},
        {"Latin 1", ByteString(QByteArray("\xE9"), EncodingCode::ISOLatin1), QStringLiteral("\u00e9")},
        {"UTF-16 big-endian", ByteString(QByteArray("\x00\xE9", 2), EncodingCode::UTF16), QStringLiteral("\u00e9")},
        {"ASCII in Mac Roman", ByteString(QByteArray(" "), EncodingCode::MacRoman), QStringLiteral(" ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text.toQString(), c.expected);
    }
}
