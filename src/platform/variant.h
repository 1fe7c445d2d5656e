#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include <QByteArray>
#include <QString>

#include "platform/bytestring.h"
#include "platform/color.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/ostype.h"

namespace Platform {

class Dictionary;
class FolderItem;
class MemoryBlock;
class VariantArray;

// The kind codes that Variant::Type reports; the record tags of the scalar
// kinds equal them.
namespace VarType {
inline constexpr int Nil = 0;
inline constexpr int Integer = 2;
inline constexpr int Int64 = 3;
inline constexpr int Single = 4;
inline constexpr int Double = 5;
inline constexpr int Currency = 6;
inline constexpr int Date = 7;
inline constexpr int String = 8;
inline constexpr int Object = 9;
inline constexpr int Boolean = 11;
inline constexpr int Color = 16;
inline constexpr int OSType = 23;
// Added to the element kind for an array (Type of an Integer array is 4098).
inline constexpr int Array = 4096;
} // namespace VarType

// A dynamically typed value: nil, a scalar, a String, an object (Dictionary,
// MemoryBlock or FolderItem, shared by reference) or an array of them.
// Objects are shared: copying a Variant that holds a Dictionary copies the
// reference, as the store's callers expect.
class Variant {
public:
    Variant() = default; // nil
    Variant(std::nullptr_t) {} // NOLINT
    Variant(int value) : m_value(std::int32_t(value)) {} // NOLINT
    Variant(long value) : m_value(std::int64_t(value)) {} // NOLINT
    Variant(long long value) : m_value(std::int64_t(value)) {} // NOLINT
    Variant(float value) : m_value(value) {} // NOLINT
    Variant(double value) : m_value(value) {} // NOLINT
    Variant(bool value) : m_value(value) {} // NOLINT
    Variant(Currency value) : m_value(value) {} // NOLINT
    Variant(const Date& value); // NOLINT: an invalid date gives nil
    Variant(const ByteString& value) : m_value(value) {} // NOLINT
    Variant(const QString& value) : m_value(ByteString(value)) {} // NOLINT
    Variant(const char* utf8) : m_value(ByteString(utf8)) {} // NOLINT
    Variant(Color value) : m_value(value) {} // NOLINT
    Variant(OSType value) : m_value(value) {} // NOLINT
    // Objects; a null pointer gives nil.
    Variant(std::shared_ptr<Dictionary> value); // NOLINT
    Variant(std::shared_ptr<MemoryBlock> value); // NOLINT
    Variant(std::shared_ptr<FolderItem> value); // NOLINT
    Variant(std::shared_ptr<VariantArray> value); // NOLINT
    // Copies into a new shared object.
    Variant(const Dictionary& value); // NOLINT
    Variant(const MemoryBlock& value); // NOLINT
    Variant(const FolderItem& value); // NOLINT
    Variant(const VariantArray& value); // NOLINT

    // VarType code; an array gives VarType::Array plus its element kind.
    int Type() const;
    bool IsNil() const { return std::holds_alternative<std::monostate>(m_value); }
    bool IsArray() const { return std::holds_alternative<std::shared_ptr<VariantArray>>(m_value); }
    bool IsNumeric() const;
    bool IsInteger() const { return Type() == VarType::Integer || Type() == VarType::Int64; }
    bool IsString() const { return Type() == VarType::String; }

    // Conversions in the framework's manner: numbers convert among themselves
    // (a Double to an integer drops the fraction), Booleans are 0 or 1,
    // Strings parse as decimal numbers. A kind that cannot convert throws
    // TypeMismatchException.
    std::int32_t toInt32() const;
    std::int64_t toInt64() const;
    float toSingle() const { return float(toDouble()); }
    double toDouble() const;
    bool toBool() const;
    Currency toCurrency() const;
    Color toColor() const;
    OSType toOSType() const;
    Date toDate() const;
    ByteString toByteString() const;
    QString toQString() const { return toByteString().toQString(); }

    // Object access: null when the Variant holds no object of that class.
    std::shared_ptr<Dictionary> toDictionary() const;
    std::shared_ptr<MemoryBlock> toMemoryBlock() const;
    std::shared_ptr<FolderItem> toFolderItem() const;
    std::shared_ptr<VariantArray> toArray() const;

    // Same kind and same value; objects compare by reference.
    friend bool operator==(const Variant& a, const Variant& b) { return a.m_value == b.m_value; }

private:
    using Storage = std::variant<std::monostate, std::int32_t, std::int64_t, float, double, Currency, Date,
                                 ByteString, bool, Color, OSType, std::shared_ptr<Dictionary>,
                                 std::shared_ptr<MemoryBlock>, std::shared_ptr<FolderItem>,
                                 std::shared_ptr<VariantArray>>;
    Storage m_value;
};

} // namespace Platform
