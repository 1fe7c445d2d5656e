/*
 * Checks BDictionary's binary records byte for byte. Each record starts with a two-byte big-endian
 * type tag, followed by its payload. Dictionaries hold a table of offsets to alternating key and
 * value records, and arrays carry the tag of their elements. Writers are compared with expected
 * hex. Readers must round-trip the written records and accept loose input the format allows. They
 * must throw OutOfBoundsException on truncated, misordered or too deeply nested records.
 */
#include "prefs/bdictionary.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/textencoding.h"
#include "platform/variantarray.h"

using namespace Platform;

namespace {

// Removes the spaces that group the expected bytes, then parses the rest as hex, so "0002 FF"
// gives three bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray bytesOf(const MemoryBlock& block)
{
    return block.bytes();
}

// Builds a record for the readers from spaced hex text.
MemoryBlock block(const char* hexText)
{
    return MemoryBlock(hex(hexText));
}

} // namespace

TEST(BDictionary, IntegerRecordTakesSmallestWidth)
{
    struct Case {
        std::int32_t value;
        const char* record;
    };
    // Tag 0002 is followed by the fewest bytes that hold the value. That is one unsigned byte for
    // 0 to 255, two signed bytes for the rest of -32768 to 32767, and four bytes otherwise. So 255
    // is FF, 256 is 0100, -1 is FFFF and 32768 is 00008000.
    const Case cases[] = {
        {-32769, "0002 FFFF7FFF"},
        {-32768, "0002 8000"},
        {-1, "0002 FFFF"},
        {0, "0002 00"},
        {255, "0002 FF"},
        {256, "0002 0100"},
        {32767, "0002 7FFF"},
        {32768, "0002 00008000"},
        {std::numeric_limits<std::int32_t>::min(), "0002 80000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const MemoryBlock record = BDictionary::IntegerData(c.value);
        // Both sides go through toHex(' ') so a mismatch prints readable grouped bytes.
        EXPECT_EQ(bytesOf(record).toHex(' '), hex(c.record).toHex(' '));
        const Variant back = BDictionary::ToVariant(record);
        EXPECT_EQ(back.Type(), VarType::Integer);
        EXPECT_EQ(back.toInt32(), c.value);
    }
}

TEST(BDictionary, IntegerReaderGoesBySize)
{
    struct Case {
        const char* record;
        std::int32_t value;
    };
    // The reader picks the width from the payload length. One byte reads unsigned and two or four
    // bytes read signed, so FF is 255 but FFFF is -1.
    const Case cases[] = {
        {"0002 FF", 255},
        {"0002 FFFF", -1},
        {"0002 FFFFFFFE", -2},
        {"0002 00000001 99", 1}, // longer records give their first four payload bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(BDictionary::ToInteger(block(c.record)), c.value);
    }
}

TEST(BDictionary, ScalarRecordsAreByteExactAndReadBack)
{
    Date date;
    ASSERT_TRUE(date.setSqlDateTime(QStringLiteral("2007-03-05 09:04:05")));

    struct Case {
        const char* name;
        Variant value;
        QByteArray record;
    };
    // A String is tag 0008, then four bytes of encoding code (FFFFFFFF when there is none), then
    // the raw bytes. A Date is the 19-character SQL text. An empty MemoryBlock is the tag alone.
    const Case cases[] = {
        {"Int64", Variant(qint64(-2)), hex("0003 FFFFFFFFFFFFFFFE")},
        {"Single", Variant(1.5f), hex("0004 3FC00000")},
        {"Double", Variant(-2.0), hex("0005 C000000000000000")},
        {"Date", Variant(date), hex("0007") + "2007-03-05 09:04:05"},
        {"true", Variant(true), hex("000B 01")},
        {"false", Variant(false), hex("000B 00")},
        {"Color", Variant(Color::fromRgb(0x12, 0x34, 0x56)), hex("0010 123456")},
        {"OSType", Variant(OSType::fromString("TEXT")), hex("0017") + "TEXT"},
        {"nil", Variant(), hex("0033")},
        {"MemoryBlock", Variant(MemoryBlock(hex("0102"))), hex("0047 0102")},
        {"empty MemoryBlock", Variant(MemoryBlock()), hex("0047")},
        {"UTF-8 String", Variant(QStringLiteral("\u00e9")), hex("0008 08000100 C3A9")},
        {"String without encoding", Variant(ByteString("ab", std::nullopt)), hex("0008 FFFFFFFF 6162")},
        {"empty String in Mac Roman", Variant(ByteString(QByteArray(), EncodingCode::MacRoman)), hex("0008 00000000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = BDictionary::VariantData(c.value);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->bytes().toHex(' '), c.record.toHex(' '));
        const Variant back = BDictionary::ToVariant(*record);
        EXPECT_EQ(back.Type(), c.value.Type());
        // MemoryBlock values are compared by content through toMemoryBlock; every other case
        // compares the Variants directly.
        if (auto block = c.value.toMemoryBlock())
            EXPECT_EQ(*back.toMemoryBlock(), *block);
        else
            EXPECT_EQ(back, c.value);
    }
}

TEST(BDictionary, ReadersFollowTheirOwnRules)
{
    // Currency comes back as a Double of the same amount.
    const MemoryBlock currency = BDictionary::CurrencyData(Currency::fromDouble(1.5));
    // The amount 1.5 is written as the eight-byte big-endian integer 15000, which is 3A98.
    EXPECT_EQ(currency.bytes(), hex("0006 0000000000003A98"));
    const Variant amount = BDictionary::ToVariant(currency);
    EXPECT_EQ(amount.Type(), VarType::Double);
    EXPECT_EQ(amount.toDouble(), 1.5);

    // Any non-zero Boolean byte is true; the nil record ignores what follows.
    EXPECT_EQ(BDictionary::ToVariant(block("000B 02")), Variant(true));
    EXPECT_TRUE(BDictionary::ToVariant(block("0033 DEADBEEF")).IsNil());

    // The nil date text reads back as nil; so does a nil Date written.
    const MemoryBlock nilDate = BDictionary::DatetimeData(std::nullopt);
    // A missing date is written as the zero text, 19 characters long like a real date.
    EXPECT_EQ(nilDate.bytes(), hex("0007") + "0000-00-00 00:00:00");
    EXPECT_TRUE(BDictionary::ToVariant(nilDate).IsNil());

    // An absent file location is the tag alone and reads back as nil.
    EXPECT_EQ(BDictionary::FolderItemData(nullptr).bytes(), hex("017D"));
    EXPECT_TRUE(BDictionary::ToVariant(block("017D")).IsNil());
    const FolderItem item(QStringLiteral("/tmp/x y"));
    // A real location round-trips to an equal FolderItem, here a path containing a space.
    EXPECT_EQ(*BDictionary::ToVariant(BDictionary::FolderItemData(&item)).toFolderItem(), item);

    // Unknown tags come back as the record's own bytes.
    EXPECT_EQ(BDictionary::ToVariant(block("0009 0102")).toMemoryBlock()->bytes(), hex("0009 0102"));
}

TEST(BDictionary, DictionaryRecordLayout)
{
    Dictionary single;
    single.SetValue(1567, 0);
    // Tag 005B is followed by offsets 10 and 14, counted from the record's first byte. The table
    // ends where the first piece begins, so its eight bytes give two pieces. Key 1567 (061F) fills
    // bytes 10 to 13, and value 0 runs from 14 to the end.
    EXPECT_EQ(BDictionary::Convert(single).bytes().toHex(' '),
              hex("005B 0000000A 0000000E 0002061F 000200").toHex(' '));

    // An empty dictionary is the tag with no table, and a null pointer writes the nil record.
    EXPECT_EQ(BDictionary::Convert(Dictionary()).bytes(), hex("005B"));
    EXPECT_EQ(BDictionary::Convert(std::shared_ptr<Dictionary>()).bytes(), hex("0033"));
    // Both read back as no dictionary at all.
    EXPECT_EQ(BDictionary::Convert(block("005B")), nullptr);
    EXPECT_EQ(BDictionary::Convert(block("0033")), nullptr);
}

TEST(BDictionary, NestedDictionaryOffsetsStartAtItsOwnTag)
{
    auto inner = std::make_shared<Dictionary>();
    inner->SetValue("x", 5);
    Dictionary outer;
    outer.SetValue(8082, inner);
    outer.SetValue(1, 2);

    const MemoryBlock record = BDictionary::Convert(outer);
    // Inner: 005B, 8 bytes of table, key "x" (7 bytes), value 5 (3 bytes) = 20 bytes.
    const QByteArray innerRecord = hex("005B 0000000A 00000011 0008 08000100 78 0002 05");
    EXPECT_EQ(BDictionary::Convert(*inner).bytes(), innerRecord);
    // Outer offsets 18, 22, 42 and 45 give a 16-byte table of four pieces. They are key 8082
    // (1F92), the 20-byte inner record at 22 to 41, key 1 and value 2. The inner record's offsets
    // 10 and 17 count from its own tag.
    const QByteArray expected = hex("005B 00000012 00000016 0000002A 0000002D") + hex("0002 1F92") + innerRecord
                                + hex("0002 01 0002 02");
    EXPECT_EQ(record.bytes().toHex(' '), expected.toHex(' '));

    const auto back = BDictionary::Convert(record);
    ASSERT_NE(back, nullptr);
    // Lookup in the read-back inner dictionary ignores case, so X finds x.
    EXPECT_EQ(back->Value(8082).toDictionary()->Value("X").toInt32(), 5);
    EXPECT_EQ(back->Value(1).toInt32(), 2);
}

TEST(BDictionary, ReaderAcceptsWhatTheFormatAllows)
{
    // The tag is not checked: a block of another tag is read as a dictionary.
    const auto otherTag = BDictionary::Convert(block("0002 0000000A 0000000D 000201 000202"));
    ASSERT_NE(otherTag, nullptr);
    EXPECT_EQ(otherTag->Value(1).toInt32(), 2);

    // An odd piece count drops the last key; a repeated key keeps the later value.
    const auto odd = BDictionary::Convert(block("005B 0000000E 00000011 00000014 000201 000202 000203"));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->Count(), 1);
    const auto repeated =
        BDictionary::Convert(block("005B 00000012 00000015 00000018 0000001B 000201 000202 000201 000203"));
    ASSERT_NE(repeated, nullptr);
    EXPECT_EQ(repeated->Count(), 1);
    EXPECT_EQ(repeated->Value(1).toInt32(), 3);
}

TEST(BDictionary, DamagedRecordsThrowInsteadOfReadingPastTheEnd)
{
    // Each record is either shorter than its tag's payload needs or has a dictionary table that is
    // misplaced. The table may fall outside the block, overlap the tag, run backwards, or leave a
    // piece with no room for a tag.
    const char* damaged[] = {
        "0002",                          // Integer without payload
        "0002 0000 00",                  // 5-byte Integer
        "0003 0102",                     // short Int64
        "0005 01020304",                 // short Double
        "0007 32303037",                 // short Date
        "0008 0800",                     // String shorter than its code
        "000B",                          // Boolean without its byte
        "0010 1234",                     // short Color
        "005B 0000",                     // dictionary of 3 to 5 bytes
        "005B 000000FF 00000010",        // table beyond the block
        "005B 00000001 00",              // table start inside the tag
        "005B 0000000A 00000008 000201", // value offset going backwards
        "005B 0000000A 0000000A 000201", // empty piece
        "005B 00000006 00",              // piece too short to hold a tag
        "00",                            // no tag at all
    };
    for (const char* record : damaged) {
        SCOPED_TRACE(record);
        // Each damaged record must throw rather than return a partial value.
        EXPECT_THROW(BDictionary::ToVariant(block(record)), OutOfBoundsException);
    }
}

TEST(BDictionary, DeepNestingIsRejected)
{
    // Key 1 -> a dictionary record, 300 levels deep: a hostile file must not exhaust the stack.
    QByteArray record = hex("0002 01");
    // Each pass wraps the record in a dictionary with the one key 1. Offsets 10 and 13 put that
    // key at bytes 10 to 12 and the older record from byte 13 to the end.
    for (int i = 0; i < 300; ++i)
        record = hex("005B 0000000A 0000000D 000201") + record;
    // The reader limits nesting depth and reports going past the limit as OutOfBoundsException.
    EXPECT_THROW(BDictionary::ToVariant(MemoryBlock(record)), OutOfBoundsException);
}

TEST(BDictionary, ArrayRecords)
{
    Date date;
    ASSERT_TRUE(date.setSqlDateTime(QStringLiteral("2007-03-05 09:04:05")));
    const ByteString emptyUtf8(QByteArray(), EncodingCode::UTF8);
    using Class = VariantArray::ObjectClass;

    // Array records start with tag 1000 and the element tag. Fixed-size elements follow a
    // four-byte count. Strings and objects instead follow a table of four-byte offsets measured
    // from the first element record, so the second empty string sits at 6, after the first's six
    // bytes.
    struct Case {
        const char* name;
        VariantArray array;
        QByteArray record;
    };
    // The Date array writes its nil element as the zero text after the count of 2. An empty String
    // array is the two tags alone, and unsupported object arrays write only 1000.
    const Case cases[] = {
        {"empty Integer", VariantArray(VarType::Integer, {}), hex("1000 0002 00000000")},
        {"Boolean", VariantArray(VarType::Boolean, {true, false}), hex("1000 000B 00000002 01 00")},
        {"Integer", VariantArray(VarType::Integer, {1}), hex("1000 0002 00000001 00000001")},
        {"Int64", VariantArray(VarType::Int64, {qint64(-1)}), hex("1000 0003 00000001 FFFFFFFFFFFFFFFF")},
        {"Currency", VariantArray(VarType::Currency, {Currency::fromDouble(1.5)}),
         hex("1000 0006 00000001 0000000000003A98")},
        {"Single", VariantArray(VarType::Single, {1.5f}), hex("1000 0004 00000001 3FC00000")},
        {"Double", VariantArray(VarType::Double, {-2.0}), hex("1000 0005 00000001 C000000000000000")},
        {"Color", VariantArray(VarType::Color, {Color::fromRgb(0x12, 0x34, 0x56)}), hex("1000 0010 00000001 123456")},
        {"Date", VariantArray(VarType::Date, {date, Variant()}),
         hex("1000 0007 00000002") + "2007-03-05 09:04:05" + "0000-00-00 00:00:00"},
        {"empty String", VariantArray(VarType::String, {}), hex("1000 0008")},
        {"two empty Strings", VariantArray(VarType::String, {emptyUtf8, emptyUtf8}),
         hex("1000 0008 00000000 00000006 0008 08000100 0008 08000100")},
        {"OSType", VariantArray(VarType::OSType, {OSType::fromString("TEXT")}), hex("1000 0017")},
        {"nil FolderItem", VariantArray(VarType::Object, {Variant()}, Class::FolderItem), hex("1000 017D 00000000 017D")},
        {"MemoryBlock", VariantArray(VarType::Object, {MemoryBlock(hex("AA"))}, Class::MemoryBlock),
         hex("1000 0047 00000000 0047 AA")},
        {"Dictionary", VariantArray(VarType::Object, {Dictionary()}, Class::Dictionary), hex("1000 005B 00000000 005B")},
        {"Variant", VariantArray(VarType::Object, {Variant(), 7}, Class::Variant),
         hex("1000 0053 00000000 00000002 0033 000207")},
        {"unsupported objects", VariantArray(VarType::Object, {1, 2}, Class::Other), hex("1000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the written bytes are checked here; these arrays are not read back.
        const auto record = BDictionary::VariantData(Variant(c.array));
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->bytes().toHex(' '), c.record.toHex(' '));
    }
}

TEST(BDictionary, ArrayInsideDictionaryReadsBackAsItsBytes)
{
    const VariantArray array(VarType::Integer, {1, 2});
    Dictionary d;
    d.SetValue("list", array);
    // Writing and reading the dictionary back returns the array as a MemoryBlock holding the array
    // record's own bytes, as for other tags the reader does not decode.
    const auto back = BDictionary::Convert(BDictionary::Convert(d));
    ASSERT_NE(back, nullptr);
    const auto bytes = back->Value("list").toMemoryBlock();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->bytes(), BDictionary::ArrayData(array).bytes());
}

TEST(BDictionary, FailedObjectAttemptLeavesNoHalfRecord)
{
    // A nil element in a MemoryBlock array fails the write as a whole.
    const VariantArray withNil(VarType::Object, {MemoryBlock(hex("01")), Variant()},
                               VariantArray::ObjectClass::MemoryBlock);
    // The whole call throws NilObjectException, while a nil element in a FolderItem array is
    // written as the bare 017D tag.
    EXPECT_THROW(BDictionary::ArrayData(withNil), NilObjectException);
}
