/*
 * Turns Variants and Dictionaries into tagged binary records and reads them back, and scrambles
 * byte blocks with a key. Every record starts with a 16-bit tag, and scalar records follow it with
 * a fixed payload. A dictionary record holds a table of 32-bit offsets, one for each key and each
 * value, followed by the nested records. Array records use a counted body for fixed-size elements
 * and an offset table for Strings and objects. Reading walks the offsets recursively, with range
 * checks and a nesting bound that throw OutOfBoundsException. Long loops call yieldPoint, so
 * cooperative threads and the event loop keep running.
 */
#include "prefs/bdictionary.h"

#include <functional>
#include <limits>

#include "platform/binarystream.h"
#include "platform/exceptions.h"
#include "platform/md5.h"
#include "platform/variantarray.h"
#include "platform/yield.h"

using namespace Platform;

namespace BDictionary {

namespace {

// Used for IllegalCastException. ArrayData's object case also uses that exception as the signal to
// try the next class.
constexpr const char* ClassMessage = "BDictionary does not support this type of class";
// Every date payload, in Date records and in Date arrays, is padded or cut to exactly this many
// bytes.
constexpr qsizetype DateTextLength = 19;

// A file can nest dictionaries as deep as its size allows; a bound keeps a
// hostile file from exhausting the stack.
constexpr int MaxNesting = 200;

// Scrambler constants. Changing any of them makes every existing
// preferences file unreadable: the golden-file test pins them.
constexpr char PadPiece[] = "k3$Tz8!wQ";
constexpr char FirstExtension[] = "Rb4&n";
constexpr char SecondExtension[] = "Yh6*e";
// A key text shorter than this gets PadPiece appended before hashing.
constexpr qsizetype ShortTextThreshold = 16;
// These multiply the key text's original length into the decimal suffixes hashed by EncryptionKey.
constexpr qsizetype FirstMultiplier = 7;
constexpr qsizetype SecondMultiplier = 13;

// Sizes the block as the 2-byte tag plus the payload and writes the tag at offset 0; for example,
// IntegerData(7) asks for a 3-byte block.
MemoryBlock recordOf(std::uint16_t tag, qsizetype payloadSize)
{
    MemoryBlock record(2 + payloadSize);
    record.setUint16(0, tag);
    return record;
}

QByteArray fixedDateText(const QByteArray& text)
{
    // The record holds exactly 19 characters whatever the year's width.
    QByteArray fixed = text.left(DateTextLength);
    // An append of zero count does nothing, so a text of exactly 19 bytes is unchanged, while a
    // 10-byte text gets 9 spaces.
    fixed.append(DateTextLength - fixed.size(), ' ');
    return fixed;
}

// Declared ahead because toVariant and toDictionary call each other.
Variant toVariant(const MemoryBlock& record, int depth);

// Layout: the tag, then a table of 32-bit offsets counted from the record start, then the pieces,
// with even pieces as keys and odd pieces as values. The first offset also marks where the table
// ends. For one pair, the table of two offsets ends at 10, so first = 10 and pieces = (10 - 2) / 4
// = 2. A record of the tag alone gives null.
std::shared_ptr<Dictionary> toDictionary(const MemoryBlock& record, int depth)
{
    if (record.size() <= 2)
        return nullptr;
    if (depth > MaxNesting)
        throw OutOfBoundsException("dictionary records nested too deeply");
    const std::uint32_t first = record.uint32At(2);
    // A value below 2 would make first - 2 wrap, and one beyond the size would point past the
    // record.
    if (first < 2 || first > std::uint64_t(record.size()))
        throw OutOfBoundsException("dictionary offset table out of range");
    const qsizetype pieces = qsizetype(first - 2) / 4;
    auto dictionary = std::make_shared<Dictionary>();
    dictionary->reserve(pieces / 2);
    Variant key;
    std::uint32_t start = first;
    for (qsizetype j = 0; j < pieces; ++j) {
        // The last piece runs to the end of the record.
        const std::uint32_t end = j + 1 < pieces ? record.uint32At(2 + 4 * (j + 1)) : std::uint32_t(record.size());
        // Pieces lie after the table, in order, inside the record.
        if (end < start || end > std::uint64_t(record.size()))
            throw OutOfBoundsException("dictionary offsets out of order or out of range");
        const Variant piece = toVariant(record.mid(start, end - start), depth + 1);
        // With an odd piece count, the last key has no value and is dropped.
        if (j % 2 == 0)
            key = piece;
        else
            dictionary->SetValue(key, piece);
        start = end;
        Platform::yieldPoint();
    }
    return dictionary;
}

Variant toVariant(const MemoryBlock& record, int depth)
{
    switch (record.uint16At(0)) {
    case Tag::Nil:
        return {};
    case Tag::Integer:
        return ToInteger(record);
    case Tag::Int64:
        return ToLong(record);
    case Tag::Single:
        return ToSingle(record);
    case Tag::Double:
        return ToDouble(record);
    case Tag::Currency:
        return ToCurrency(record);
    case Tag::Date:
        // A Date record holding the nil text, or text that does not parse, gives nil.
        if (const auto date = ToDatetime(record))
            return *date;
        return {};
    case Tag::String:
        return ToString(record);
    case Tag::Boolean:
        return ToBoolean(record);
    case Tag::Color:
        return ToColor(record);
    case Tag::OSType:
        return ToOSType(record);
    case Tag::MemoryBlock:
        return ToMemoryBlock(record);
    case Tag::Dictionary:
        return toDictionary(record, depth);
    case Tag::FolderItem:
        return ToFolderItem(record);
    default:
        // Array records and unknown tags come back as their own bytes.
        return record;
    }
}

// Offset table and data area of an array record, built in scratch buffers
// so that a failed attempt leaves nothing behind.
template <typename Writer>
QByteArray offsetTableBody(const VariantArray& array, Writer writeElement)
{
    // Each entry is the element's offset within the data area, not within the record, taken before
    // its record is written. An element whose writer returns nullopt writes nothing, so sizes 5,
    // none and 7 give offsets 0, 5 and 5.
    BinaryStream table;
    BinaryStream data;
    for (qsizetype i = 0; i <= array.upperBound(); ++i) {
        table.writeUInt32(std::uint32_t(data.length()));
        if (const std::optional<MemoryBlock> record = writeElement(array.at(i)))
            data.write(record->bytes());
        Platform::yieldPoint();
    }
    return table.takeBuffer() + data.buffer();
}

// Writes a 32-bit count, then each element straight into out; nothing is staged as in
// offsetTableBody.
template <typename Writer>
void countedBody(BinaryStream& out, const VariantArray& array, Writer writeElement)
{
    out.writeUInt32(std::uint32_t(array.count()));
    for (qsizetype i = 0; i <= array.upperBound(); ++i) {
        writeElement(array.at(i));
        Platform::yieldPoint();
    }
}

} // namespace

// A null pointer gives the 2-byte Nil record.
MemoryBlock Convert(const std::shared_ptr<Dictionary>& dictionary)
{
    if (!dictionary)
        return NilData();
    return DictionaryData(*dictionary);
}

MemoryBlock Convert(const Dictionary& dictionary)
{
    return DictionaryData(dictionary);
}

std::shared_ptr<Dictionary> Convert(const MemoryBlock& block)
{
    return ToDictionary(block);
}

// Arrays are checked first because their Type is Array plus the element kind, which no case below
// matches.
std::optional<MemoryBlock> VariantData(const Variant& value)
{
    if (const auto array = value.toArray())
        return ArrayData(*array);
    switch (value.Type()) {
    case VarType::Nil:
        return NilData();
    case VarType::Boolean:
        return BooleanData(value.toBool());
    case VarType::Color:
        return ColorData(value.toColor());
    case VarType::Date:
        return DatetimeData(value.toDate());
    case VarType::Double:
        return DoubleData(value.toDouble());
    case VarType::Single:
        return SingleData(value.toSingle());
    case VarType::Integer:
        return IntegerData(value.toInt32());
    case VarType::Int64:
        return LongData(value.toInt64());
    case VarType::Currency:
        return CurrencyData(value.toCurrency());
    case VarType::OSType:
        return OSTypeData(value.toOSType());
    case VarType::String:
        return StringData(value.toByteString());
    // Any object class other than these three throws. Other codes yield nullopt, which
    // DictionaryData rejects.
    case VarType::Object:
        if (const auto dictionary = value.toDictionary())
            return DictionaryData(*dictionary);
        if (const auto block = value.toMemoryBlock())
            return MemoryBlockData(*block);
        if (const auto item = value.toFolderItem())
            return FolderItemData(item.get());
        throw IllegalCastException(ClassMessage);
    default:
        return std::nullopt;
    }
}

Variant ToVariant(const MemoryBlock& record)
{
    return toVariant(record, 0);
}

// Builds the header block first (the tag plus one 8-byte offset pair per entry), then fills its
// table while appending each key record and value record. With one entry and a 3-byte key record,
// the key sits at 2 + 8 = 10 and the value at 13.
MemoryBlock DictionaryData(const Dictionary& dictionary)
{
    const qsizetype n = dictionary.Count();
    std::vector<MemoryBlock> blocks;
    blocks.reserve(std::size_t(2 * n + 1));
    blocks.push_back(recordOf(Tag::Dictionary, 8 * n));
    std::uint64_t offset = std::uint64_t(2 + 8 * n);
    const auto place = [&](const Variant& value, qsizetype tableOffset) {
        std::optional<MemoryBlock> record = VariantData(value);
        if (!record)
            throw NilObjectException("a dictionary entry has a kind without a record");
        // Only the start of each record must fit in 32 bits, because that start is all the table
        // stores.
        if (offset > std::numeric_limits<std::uint32_t>::max())
            throw OutOfBoundsException("dictionary record larger than its offsets can address");
        blocks[0].setUint32(tableOffset, std::uint32_t(offset));
        offset += std::uint64_t(record->size());
        blocks.push_back(std::move(*record));
    };
    for (qsizetype i = 0; i < n; ++i) {
        place(dictionary.Key(i), 2 + 8 * i);
        place(dictionary.ValueAt(i), 6 + 8 * i);
        Platform::yieldPoint();
    }
    return JoinMemoryBlocks(blocks);
}

std::shared_ptr<Dictionary> ToDictionary(const MemoryBlock& record)
{
    return toDictionary(record, 0);
}

// Sums the sizes in a first pass so that the joined buffer is reserved only once.
MemoryBlock JoinMemoryBlocks(const std::vector<MemoryBlock>& blocks)
{
    qsizetype total = 0;
    for (const MemoryBlock& block : blocks) {
        total += block.size();
        Platform::yieldPoint();
    }
    QByteArray joined;
    joined.reserve(total);
    for (const MemoryBlock& block : blocks) {
        joined.append(block.bytes());
        Platform::yieldPoint();
    }
    return MemoryBlock(joined);
}

// Picks the smallest payload that holds the value: 200 takes 1 byte, -1 takes 2 and 40000 takes 4.
// Negative values never take the 1-byte form, because ToInteger reads that form as unsigned.
MemoryBlock IntegerData(std::int32_t value)
{
    if (value >= 0 && value <= 255) {
        MemoryBlock record = recordOf(Tag::Integer, 1);
        record.setUint8(2, std::uint8_t(value));
        return record;
    }
    if (value >= -32768 && value <= 32767) {
        MemoryBlock record = recordOf(Tag::Integer, 2);
        record.setInt16(2, std::int16_t(value));
        return record;
    }
    MemoryBlock record = recordOf(Tag::Integer, 4);
    record.setInt32(2, value);
    return record;
}

// A size of 3 is read unsigned, 4 as int16, and any other size as int32.
std::int32_t ToInteger(const MemoryBlock& record)
{
    // The width is told by the record's size alone.
    switch (record.size()) {
    case 3:
        return record.uint8At(2);
    case 4:
        return record.int16At(2);
    default:
        return record.int32At(2);
    }
}

MemoryBlock LongData(std::int64_t value)
{
    MemoryBlock record = recordOf(Tag::Int64, 8);
    record.setInt64(2, value);
    return record;
}

std::int64_t ToLong(const MemoryBlock& record)
{
    return record.int64At(2);
}

MemoryBlock SingleData(float value)
{
    MemoryBlock record = recordOf(Tag::Single, 4);
    record.setSingle(2, value);
    return record;
}

float ToSingle(const MemoryBlock& record)
{
    return record.singleAt(2);
}

MemoryBlock DoubleData(double value)
{
    MemoryBlock record = recordOf(Tag::Double, 8);
    record.setDouble(2, value);
    return record;
}

double ToDouble(const MemoryBlock& record)
{
    return record.doubleAt(2);
}

MemoryBlock CurrencyData(Currency value)
{
    MemoryBlock record = recordOf(Tag::Currency, 8);
    record.setInt64(2, value.tenThousandths);
    return record;
}

// Returns a double rather than a Currency, so the value passes through floating point.
double ToCurrency(const MemoryBlock& record)
{
    return Currency{record.int64At(2)}.toDouble();
}

// A missing or invalid date writes NilDateText, which ToDatetime reads back as nullopt.
MemoryBlock DatetimeData(const std::optional<Date>& value)
{
    MemoryBlock record = recordOf(Tag::Date, DateTextLength);
    const QByteArray text = value && value->isValid() ? value->sqlDateTime().toLatin1() : QByteArray(NilDateText);
    record.setBytes(2, fixedDateText(text));
    return record;
}

std::optional<Date> ToDatetime(const MemoryBlock& record)
{
    const QByteArray text = record.bytesAt(2, DateTextLength);
    if (text == NilDateText)
        return std::nullopt;
    Date date;
    if (!date.setSqlDateTime(QString::fromLatin1(text)))
        return std::nullopt;
    return date;
}

// Layout: the tag, a 4-byte encoding code (-1 for none), then the raw bytes, for a size of 6 plus
// the byte count.
MemoryBlock StringData(const ByteString& value)
{
    MemoryBlock record = recordOf(Tag::String, 4 + value.size());
    record.setInt32(2, value.encoding() ? std::int32_t(*value.encoding()) : -1);
    record.setBytes(6, value.bytes());
    return record;
}

// Any code other than -1 is taken as an encoding, reinterpreted as unsigned.
ByteString ToString(const MemoryBlock& record)
{
    const std::int32_t code = record.int32At(2);
    QByteArray bytes = record.bytesAt(6, record.size() - 6);
    if (code == -1)
        return ByteString(bytes, std::nullopt);
    return ByteString(bytes, std::uint32_t(code));
}

MemoryBlock BooleanData(bool value)
{
    MemoryBlock record = recordOf(Tag::Boolean, 1);
    record.setUint8(2, value ? 1 : 0);
    return record;
}

bool ToBoolean(const MemoryBlock& record)
{
    return record.uint8At(2) != 0;
}

// Stores only the three colour bytes, so any other bits of the value are lost.
MemoryBlock ColorData(Color value)
{
    MemoryBlock record = recordOf(Tag::Color, 3);
    record.setUint8(2, std::uint8_t(value.red()));
    record.setUint8(3, std::uint8_t(value.green()));
    record.setUint8(4, std::uint8_t(value.blue()));
    return record;
}

Color ToColor(const MemoryBlock& record)
{
    return Color::fromRgb(record.uint8At(2), record.uint8At(3), record.uint8At(4));
}

MemoryBlock OSTypeData(OSType value)
{
    MemoryBlock record = recordOf(Tag::OSType, 4);
    record.setUint32(2, value.code);
    return record;
}

OSType ToOSType(const MemoryBlock& record)
{
    return OSType{record.uint32At(2)};
}

MemoryBlock NilData()
{
    return recordOf(Tag::Nil, 0);
}

MemoryBlock MemoryBlockData(const MemoryBlock& value)
{
    MemoryBlock record = recordOf(Tag::MemoryBlock, value.size());
    record.setBytes(2, value.bytes());
    return record;
}

MemoryBlock ToMemoryBlock(const MemoryBlock& record)
{
    return record.mid(2);
}

// A null item gives a tag-only record, which ToFolderItem reads back as null.
MemoryBlock FolderItemData(const FolderItem* value)
{
    if (!value)
        return recordOf(Tag::FolderItem, 0);
    const QByteArray info = value->saveInfo();
    MemoryBlock record = recordOf(Tag::FolderItem, info.size());
    record.setBytes(2, info);
    return record;
}

std::shared_ptr<FolderItem> ToFolderItem(const MemoryBlock& record)
{
    if (record.size() <= 2)
        return nullptr;
    return std::make_shared<FolderItem>(FolderItem::fromSaveInfo(record.bytesAt(2, record.size() - 2)));
}

// Layout: the Array tag, the element kind for every kind except Object, then the body. An object
// array instead writes the tag of the first class attempt that finishes. The attempts run in the
// order MemoryBlock, Dictionary, FolderItem, Variant, and requireClass throws IllegalCastException
// when the array's objectClass differs. An IllegalCastException thrown while writing elements also
// moves the loop to the next attempt. If no attempt finishes, the record is the Array tag alone.
MemoryBlock ArrayData(const VariantArray& array)
{
    BinaryStream out;
    out.writeUInt16(Tag::Array);
    const int e = array.elementType();
    if (e != VarType::Object)
        out.writeUInt16(std::uint16_t(e));

    switch (e) {
    case VarType::Boolean:
        countedBody(out, array, [&](const Variant& v) { out.writeBoolean(v.toBool()); });
        break;
    case VarType::Integer:
        // Elements go through the Variant conversions, so Strings in an Integer array are parsed
        // and unconvertible kinds throw.
        countedBody(out, array, [&](const Variant& v) { out.writeInt32(v.toInt32()); });
        break;
    case VarType::Int64:
        countedBody(out, array, [&](const Variant& v) { out.writeInt64(v.toInt64()); });
        break;
    case VarType::Currency:
        countedBody(out, array, [&](const Variant& v) { out.writeInt64(v.toCurrency().tenThousandths); });
        break;
    case VarType::Single:
        countedBody(out, array, [&](const Variant& v) { out.writeSingle(v.toSingle()); });
        break;
    case VarType::Double:
        countedBody(out, array, [&](const Variant& v) { out.writeDouble(v.toDouble()); });
        break;
    case VarType::Date:
        countedBody(out, array, [&](const Variant& v) {
            const Date date = v.toDate();
            // toDate throws for any element that is neither a Date nor nil; an invalid date writes
            // NilDateText.
            out.write(fixedDateText(date.isValid() ? date.sqlDateTime().toLatin1() : QByteArray(NilDateText)));
        });
        break;
    case VarType::Color:
        countedBody(out, array, [&](const Variant& v) {
            const Color color = v.toColor();
            out.writeByte(std::uint8_t(color.red()));
            out.writeByte(std::uint8_t(color.green()));
            out.writeByte(std::uint8_t(color.blue()));
        });
        break;
    case VarType::String:
        out.write(offsetTableBody(array, [](const Variant& v) -> std::optional<MemoryBlock> {
            return StringData(v.toByteString());
        }));
        break;
    case VarType::Object: {
        using Class = VariantArray::ObjectClass;
        const auto requireClass = [&](Class wanted) {
            if (array.objectClass() != wanted)
                throw IllegalCastException(ClassMessage);
        };
        // A nil MemoryBlock or Dictionary element throws NilObjectException, which the attempt
        // loop does not catch. FolderItem elements may be null, since FolderItemData accepts null.
        const auto nonNil = [](const auto& object) {
            if (!object)
                throw NilObjectException("nil element in an array of objects");
            return object;
        };
        struct Attempt {
            std::uint16_t code;
            std::function<QByteArray()> body;
        };
        const Attempt attempts[] = {
            {Tag::MemoryBlock, [&] {
                 requireClass(Class::MemoryBlock);
                 return offsetTableBody(array, [&](const Variant& v) -> std::optional<MemoryBlock> {
                     return MemoryBlockData(*nonNil(v.toMemoryBlock()));
                 });
             }},
            {Tag::Dictionary, [&] {
                 requireClass(Class::Dictionary);
                 return offsetTableBody(array, [&](const Variant& v) -> std::optional<MemoryBlock> {
                     return DictionaryData(*nonNil(v.toDictionary()));
                 });
             }},
            {Tag::FolderItem, [&] {
                 requireClass(Class::FolderItem);
                 return offsetTableBody(array, [](const Variant& v) -> std::optional<MemoryBlock> {
                     return FolderItemData(v.toFolderItem().get());
                 });
             }},
            {Tag::VariantArray, [&] {
                 requireClass(Class::Variant);
                 // An element for which VariantData gives nullopt writes no record, only its
                 // offset.
                 return offsetTableBody(array, [](const Variant& v) { return VariantData(v); });
             }},
        };
        for (const Attempt& attempt : attempts) {
            try {
                // Only a finished attempt reaches the record.
                const QByteArray body = attempt.body();
                out.writeUInt16(attempt.code);
                out.write(body);
                break;
            } catch (const IllegalCastException&) {
            }
        }
        break;
    }
    default:
        // OSType and element kinds without a body: the header alone.
        break;
    }
    return MemoryBlock(out.takeBuffer());
}

// A key text of 64 bytes or more is used unchanged. A shorter one becomes four MD5 digests a, b, c
// and d joined together, where c and d hash a + b. The length n is taken before padding: a 10-byte
// text is padded, a gets the suffix "70" (10 * 7) and c gets "130" (10 * 13).
QByteArray EncryptionKey(const QByteArray& keyText)
{
    const qsizetype n = keyText.size();
    if (n >= 64)
        return keyText;
    QByteArray t = keyText;
    if (n < ShortTextThreshold)
        t += PadPiece;
    const QByteArray a = md5(t + QByteArray::number(n * FirstMultiplier));
    const QByteArray b = md5(t + FirstExtension);
    const QByteArray u = a + b;
    const QByteArray c = md5(u + QByteArray::number(n * SecondMultiplier));
    const QByteArray d = md5(u + SecondExtension);
    return u + c + d;
}

namespace {
// Cycles through the key bytes. The forward direction subtracts an even key byte and adds an odd
// one, and the backward direction does the opposite, so Decrypt undoes Encrypt with the same key
// text. With key byte 4 and data byte 2: 2 - 4 = 254 modulo 256, and 254 + 4 = 2. The block keeps
// its size.
void scramble(QByteArray& block, const QByteArray& keyText, bool forward)
{
    const QByteArray key = EncryptionKey(keyText);
    const qsizetype keyLength = key.size();
    char* data = block.data();
    for (qsizetype i = 0, k = 0; i < block.size(); ++i) {
        const std::uint8_t keyByte = std::uint8_t(key.at(k));
        const bool subtract = (keyByte % 2 == 0) == forward;
        const std::uint8_t byte = std::uint8_t(data[i]);
        data[i] = char(std::uint8_t(subtract ? byte - keyByte : byte + keyByte));
        if (++k == keyLength)
            k = 0;
        // Yields after every byte, so scrambling a large block does not hold up the event loop.
        Platform::yieldPoint();
    }
}
} // namespace

void Encrypt(QByteArray& block, const QByteArray& keyText)
{
    scramble(block, keyText, true);
}

void Decrypt(QByteArray& block, const QByteArray& keyText)
{
    scramble(block, keyText, false);
}

} // namespace BDictionary
