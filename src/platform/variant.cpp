#include "platform/variant.h"

#include <cmath>
#include <limits>

#include "platform/dictionary.h"
#include "platform/exceptions.h"
#include "platform/folderitem.h"
#include "platform/memoryblock.h"
#include "platform/variantarray.h"

namespace Platform {

namespace {
template <typename T>
std::int64_t saturatingFloatToInt(T value)
{
    // Dropping the fraction toward zero; out-of-range values would be undefined, so clamp.
    if (std::isnan(value))
        return 0;
    // T(min) is exactly -2^63 in float and double, so <= catches every value below the range.
    if (value <= T(std::numeric_limits<std::int64_t>::min()))
        return std::numeric_limits<std::int64_t>::min();
    // T(max) rounds up to 2^63 in float and double, so >= also catches 2^63 itself, which the cast
    // could not represent. For example, 1e30 gives INT64_MAX and -2.7 gives -2.
    if (value >= T(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return std::int64_t(value);
}

// Because of [[noreturn]], callers can end a value-returning function with this call and need no
// return statement after it.
[[noreturn]] void mismatch()
{
    throw TypeMismatchException("Variant cannot be converted to that type");
}
} // namespace

Variant::Variant(const Date& value)
{
    if (value.isValid())
        m_value = value;
}

// A null pointer leaves the storage at its default monostate, so IsNil is true and Type reports
// Nil rather than Object.
Variant::Variant(std::shared_ptr<Dictionary> value)
{
    if (value)
        m_value = std::move(value);
}

Variant::Variant(std::shared_ptr<MemoryBlock> value)
{
    if (value)
        m_value = std::move(value);
}

Variant::Variant(std::shared_ptr<FolderItem> value)
{
    if (value)
        m_value = std::move(value);
}

Variant::Variant(std::shared_ptr<VariantArray> value)
{
    if (value)
        m_value = std::move(value);
}

// Unlike the pointer constructors, these never give nil, since make_shared always yields an
// object.
Variant::Variant(const Dictionary& value) : m_value(std::make_shared<Dictionary>(value)) {}
Variant::Variant(const MemoryBlock& value) : m_value(std::make_shared<MemoryBlock>(value)) {}
Variant::Variant(const FolderItem& value) : m_value(std::make_shared<FolderItem>(value)) {}
Variant::Variant(const VariantArray& value) : m_value(std::make_shared<VariantArray>(value)) {}

// Every object class reports Object. An array adds its element kind to VarType::Array, so an array
// of Double gives 4096 + 5 = 4101. A held array pointer is never null, because only the
// constructors set m_value and they turn a null pointer into nil.
int Variant::Type() const
{
    struct Visitor {
        int operator()(std::monostate) const { return VarType::Nil; }
        int operator()(std::int32_t) const { return VarType::Integer; }
        int operator()(std::int64_t) const { return VarType::Int64; }
        int operator()(float) const { return VarType::Single; }
        int operator()(double) const { return VarType::Double; }
        int operator()(Currency) const { return VarType::Currency; }
        int operator()(const Date&) const { return VarType::Date; }
        int operator()(const ByteString&) const { return VarType::String; }
        int operator()(bool) const { return VarType::Boolean; }
        int operator()(Color) const { return VarType::Color; }
        int operator()(OSType) const { return VarType::OSType; }
        int operator()(const std::shared_ptr<Dictionary>&) const { return VarType::Object; }
        int operator()(const std::shared_ptr<MemoryBlock>&) const { return VarType::Object; }
        int operator()(const std::shared_ptr<FolderItem>&) const { return VarType::Object; }
        int operator()(const std::shared_ptr<VariantArray>& a) const { return VarType::Array + a->elementType(); }
    };
    return std::visit(Visitor{}, m_value);
}

// Goes by Type, so Boolean, Color, OSType and String count as not numeric, even though toInt64
// converts them.
bool Variant::IsNumeric() const
{
    switch (Type()) {
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        return true;
    default:
        return false;
    }
}

std::int64_t Variant::toInt64() const
{
    if (const auto* v = std::get_if<std::int32_t>(&m_value))
        return *v;
    if (const auto* v = std::get_if<std::int64_t>(&m_value))
        return *v;
    if (const auto* v = std::get_if<double>(&m_value))
        return saturatingFloatToInt(*v);
    if (const auto* v = std::get_if<float>(&m_value))
        return saturatingFloatToInt(*v);
    // Integer division truncates toward zero: 12345 ten-thousandths (1.2345) gives 1, and -15000
    // gives -1.
    if (const auto* v = std::get_if<Currency>(&m_value))
        return v->tenThousandths / 10000;
    if (const auto* v = std::get_if<bool>(&m_value))
        return *v ? 1 : 0;
    if (const auto* v = std::get_if<Color>(&m_value))
        return v->rgb;
    if (const auto* v = std::get_if<OSType>(&m_value))
        return v->code;
    // Tries a whole-number parse first, so a large integer keeps its full precision. Only when
    // that fails is the text parsed as a double and truncated: " 42 " gives 42, "3.9" gives 3,
    // "1e3" gives 1000 and "abc" gives 0.
    if (const auto* v = std::get_if<ByteString>(&m_value)) {
        const QString text = v->toQString().trimmed();
        bool ok = false;
        const qlonglong whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        const double number = text.toDouble(&ok);
        return ok ? saturatingFloatToInt(number) : 0;
    }
    // Nil reads as 0. What remains at this point is a Date or an object, and both throw.
    if (IsNil())
        return 0;
    mismatch();
}

// For example, 4294967297 (2^32 + 1) gives 1, and 2147483648 gives -2147483648.
std::int32_t Variant::toInt32() const
{
    // Wider integers keep their low 32 bits, as a cast to Int32 does.
    return std::int32_t(std::uint32_t(std::uint64_t(toInt64())));
}

// A Date gives its totalSeconds. Every other unlisted kind falls through to toInt64, so a Boolean
// gives 0 or 1, a Color its packed rgb, and an object throws.
double Variant::toDouble() const
{
    if (const auto* v = std::get_if<double>(&m_value))
        return *v;
    if (const auto* v = std::get_if<float>(&m_value))
        return *v;
    if (const auto* v = std::get_if<Currency>(&m_value))
        return v->toDouble();
    // Unlike toInt64, a String is parsed only as a double, so unparsable text gives 0.0.
    if (const auto* v = std::get_if<ByteString>(&m_value)) {
        bool ok = false;
        const double number = v->toQString().trimmed().toDouble(&ok);
        return ok ? number : 0.0;
    }
    if (const auto* v = std::get_if<Date>(&m_value))
        return v->totalSeconds();
    return double(toInt64());
}

// A String is true only when its trimmed text is "true" in any letter case, so "1" and "yes" give
// false. A number is true when it is nonzero. Color, OSType, Date and objects throw.
bool Variant::toBool() const
{
    if (const auto* v = std::get_if<bool>(&m_value))
        return *v;
    if (const auto* v = std::get_if<ByteString>(&m_value))
        return v->toQString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (IsNil())
        return false;
    if (IsNumeric())
        return toDouble() != 0.0;
    mismatch();
}

Currency Variant::toCurrency() const
{
    if (const auto* v = std::get_if<Currency>(&m_value))
        return *v;
    return Currency::fromDouble(toDouble());
}

// Keeps the low 24 bits of toInt64, so 0x1FF0000 becomes 0xFF0000. A String is parsed first, and
// Dates and objects throw.
Color Variant::toColor() const
{
    if (const auto* v = std::get_if<Color>(&m_value))
        return *v;
    return Color{std::uint32_t(toInt64()) & 0xFFFFFFu};
}

OSType Variant::toOSType() const
{
    if (const auto* v = std::get_if<OSType>(&m_value))
        return *v;
    // A String supplies its raw bytes rather than a parsed number.
    if (const auto* v = std::get_if<ByteString>(&m_value))
        return OSType::fromString(v->bytes());
    return OSType{std::uint32_t(toInt64())};
}

// Only a Date or nil converts; nil gives a default-constructed Date. Every other kind throws,
// numbers included.
Date Variant::toDate() const
{
    if (const auto* v = std::get_if<Date>(&m_value))
        return *v;
    if (IsNil())
        return Date();
    mismatch();
}

// A Double is written with 15 significant digits and a float with 7. A Currency is written with
// four fixed decimals, so 1.5 gives "1.5000".
ByteString Variant::toByteString() const
{
    if (const auto* v = std::get_if<ByteString>(&m_value))
        return *v;
    if (const auto* v = std::get_if<std::int32_t>(&m_value))
        return ByteString(QString::number(*v));
    if (const auto* v = std::get_if<std::int64_t>(&m_value))
        return ByteString(QString::number(*v));
    if (const auto* v = std::get_if<double>(&m_value))
        return ByteString(QString::number(*v, 'g', 15));
    if (const auto* v = std::get_if<float>(&m_value))
        return ByteString(QString::number(*v, 'g', 7));
    if (const auto* v = std::get_if<Currency>(&m_value))
        return ByteString(QString::number(v->toDouble(), 'f', 4));
    if (const auto* v = std::get_if<bool>(&m_value))
        return ByteString(*v ? QStringLiteral("True") : QStringLiteral("False"));
    if (const auto* v = std::get_if<Date>(&m_value))
        return ByteString(v->sqlDateTime());
    // The OSType text is built with no encoding (std::nullopt).
    if (const auto* v = std::get_if<OSType>(&m_value))
        return ByteString(v->toString(), std::nullopt);
    if (IsNil())
        return ByteString(QString());
    mismatch();
}

// Returns another reference to the held object, so a change made through it shows in every Variant
// that shares the object.
std::shared_ptr<Dictionary> Variant::toDictionary() const
{
    if (const auto* v = std::get_if<std::shared_ptr<Dictionary>>(&m_value))
        return *v;
    return nullptr;
}

std::shared_ptr<MemoryBlock> Variant::toMemoryBlock() const
{
    if (const auto* v = std::get_if<std::shared_ptr<MemoryBlock>>(&m_value))
        return *v;
    return nullptr;
}

std::shared_ptr<FolderItem> Variant::toFolderItem() const
{
    if (const auto* v = std::get_if<std::shared_ptr<FolderItem>>(&m_value))
        return *v;
    return nullptr;
}

std::shared_ptr<VariantArray> Variant::toArray() const
{
    if (const auto* v = std::get_if<std::shared_ptr<VariantArray>>(&m_value))
        return *v;
    return nullptr;
}

} // namespace Platform
