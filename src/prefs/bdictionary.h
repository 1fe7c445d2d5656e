#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>

#include "platform/bytestring.h"
#include "platform/color.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/dictionary.h"
#include "platform/folderitem.h"
#include "platform/memoryblock.h"
#include "platform/ostype.h"
#include "platform/variant.h"

// The program's self-describing byte records: a big-endian u16 record tag,
// then the value's payload. A dictionary record holds a table of offsets of
// its key and value records. The body of the preferences file and of the
// feedback payload.
//
// Writers return a new block owned by the caller. Readers never read past
// their block: a record too short for its payload, an offset out of range or
// out of order, throws Platform::OutOfBoundsException.
namespace BDictionary {

namespace Tag {
inline constexpr std::uint16_t Integer = 2;
inline constexpr std::uint16_t Int64 = 3;
inline constexpr std::uint16_t Single = 4;
inline constexpr std::uint16_t Double = 5;
inline constexpr std::uint16_t Currency = 6;
inline constexpr std::uint16_t Date = 7;
inline constexpr std::uint16_t String = 8;
inline constexpr std::uint16_t Boolean = 11;
inline constexpr std::uint16_t Color = 16;
inline constexpr std::uint16_t OSType = 23;
inline constexpr std::uint16_t Nil = 51;
inline constexpr std::uint16_t MemoryBlock = 71;
inline constexpr std::uint16_t VariantArray = 83; // element code of an array of Variants
inline constexpr std::uint16_t Dictionary = 91;
inline constexpr std::uint16_t FolderItem = 381;
inline constexpr std::uint16_t Array = 4096;
} // namespace Tag

inline constexpr const char* NilDateText = "0000-00-00 00:00:00";

// Entry points: a dictionary to its record (a null dictionary gives the nil
// record 00 33), and a record back to a dictionary (null for a record of 2
// bytes or fewer, so the empty dictionary's record 00 5B reads back as null).
Platform::MemoryBlock Convert(const std::shared_ptr<Platform::Dictionary>& dictionary);
Platform::MemoryBlock Convert(const Platform::Dictionary& dictionary);
std::shared_ptr<Platform::Dictionary> Convert(const Platform::MemoryBlock& block);

// Dispatch by kind and by tag. VariantData gives an empty optional for a kind
// without a record; it throws TypeMismatchException / IllegalCastException
// for what the format cannot hold.
std::optional<Platform::MemoryBlock> VariantData(const Platform::Variant& value);
Platform::Variant ToVariant(const Platform::MemoryBlock& record);

Platform::MemoryBlock DictionaryData(const Platform::Dictionary& dictionary);
std::shared_ptr<Platform::Dictionary> ToDictionary(const Platform::MemoryBlock& record);
Platform::MemoryBlock JoinMemoryBlocks(const std::vector<Platform::MemoryBlock>& blocks);

// Scalar records.
Platform::MemoryBlock IntegerData(std::int32_t value);
std::int32_t ToInteger(const Platform::MemoryBlock& record);
Platform::MemoryBlock LongData(std::int64_t value);
std::int64_t ToLong(const Platform::MemoryBlock& record);
Platform::MemoryBlock SingleData(float value);
float ToSingle(const Platform::MemoryBlock& record);
Platform::MemoryBlock DoubleData(double value);
double ToDouble(const Platform::MemoryBlock& record);
Platform::MemoryBlock CurrencyData(Platform::Currency value);
double ToCurrency(const Platform::MemoryBlock& record);
Platform::MemoryBlock DatetimeData(const std::optional<Platform::Date>& value); // nullopt: the nil date
std::optional<Platform::Date> ToDatetime(const Platform::MemoryBlock& record);
Platform::MemoryBlock StringData(const Platform::ByteString& value);
Platform::ByteString ToString(const Platform::MemoryBlock& record);
Platform::MemoryBlock BooleanData(bool value);
bool ToBoolean(const Platform::MemoryBlock& record);
Platform::MemoryBlock ColorData(Platform::Color value);
Platform::Color ToColor(const Platform::MemoryBlock& record);
Platform::MemoryBlock OSTypeData(Platform::OSType value);
Platform::OSType ToOSType(const Platform::MemoryBlock& record);
Platform::MemoryBlock NilData();
Platform::MemoryBlock MemoryBlockData(const Platform::MemoryBlock& value);
Platform::MemoryBlock ToMemoryBlock(const Platform::MemoryBlock& record);
Platform::MemoryBlock FolderItemData(const Platform::FolderItem* value); // null: no item
std::shared_ptr<Platform::FolderItem> ToFolderItem(const Platform::MemoryBlock& record);

// The array record (written only; it reads back as its own bytes).
Platform::MemoryBlock ArrayData(const Platform::VariantArray& array);

// The scrambler: in place, one pass, key bytes from EncryptionKey.
void Encrypt(QByteArray& block, const QByteArray& keyText);
void Decrypt(QByteArray& block, const QByteArray& keyText);
QByteArray EncryptionKey(const QByteArray& keyText);

} // namespace BDictionary
