/*
 * Reads and writes fixed-width big-endian integers and IEEE floats at byte offsets in the
 * QByteArray it holds. Each accessor first calls check with the width it touches, so the typed
 * helpers below only see in-range offsets. Signed and floating values reuse the unsigned accessors
 * and reinterpret the bits. bytesAt and mid return copies.
 */
#include "platform/memoryblock.h"

#include <cstring>

#include <QtEndian>

#include "platform/exceptions.h"

namespace Platform {

void MemoryBlock::check(qsizetype offset, qsizetype length) const
{
    // Written as offset > size - length rather than offset + length > size, so the sum cannot
    // overflow. With size 10, offset 8 and length 4 gives 8 > 6 and throws, while offset 10 and
    // length 0 passes as an empty range at the end.
    if (offset < 0 || length < 0 || offset > m_data.size() - length)
        throw OutOfBoundsException("MemoryBlock access outside the block");
}

namespace {
// These read and write through the raw pointer with no bounds check of their own, so callers must
// check the range first.
template <typename T>
T readBig(const QByteArray& data, qsizetype offset)
{
    return qFromBigEndian<T>(data.constData() + offset);
}

template <typename T>
void writeBig(QByteArray& data, qsizetype offset, T value)
{
    qToBigEndian<T>(value, data.data() + offset);
}
} // namespace

std::uint8_t MemoryBlock::uint8At(qsizetype offset) const
{
    check(offset, 1);
    return std::uint8_t(m_data.at(offset));
}

std::uint16_t MemoryBlock::uint16At(qsizetype offset) const
{
    check(offset, 2);
    return readBig<std::uint16_t>(m_data, offset);
}

std::int16_t MemoryBlock::int16At(qsizetype offset) const
{
    // Two's-complement reinterpretation: bytes FF FE read as 65534 and give -2.
    return std::int16_t(uint16At(offset));
}

std::uint32_t MemoryBlock::uint32At(qsizetype offset) const
{
    check(offset, 4);
    return readBig<std::uint32_t>(m_data, offset);
}

std::int32_t MemoryBlock::int32At(qsizetype offset) const
{
    return std::int32_t(uint32At(offset));
}

std::int64_t MemoryBlock::int64At(qsizetype offset) const
{
    check(offset, 8);
    return std::int64_t(readBig<std::uint64_t>(m_data, offset));
}

float MemoryBlock::singleAt(qsizetype offset) const
{
    // The float travels as its 32-bit pattern, and memcpy moves the bits without breaking aliasing
    // rules.
    const std::uint32_t bits = uint32At(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double MemoryBlock::doubleAt(qsizetype offset) const
{
    const std::uint64_t bits = std::uint64_t(int64At(offset));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray MemoryBlock::bytesAt(qsizetype offset, qsizetype length) const
{
    check(offset, length);
    return m_data.mid(offset, length);
}

MemoryBlock MemoryBlock::mid(qsizetype offset) const
{
    // Length 0 lets offset equal size, which yields an empty block; any offset past the end
    // throws.
    check(offset, 0);
    return MemoryBlock(m_data.mid(offset));
}

MemoryBlock MemoryBlock::mid(qsizetype offset, qsizetype length) const
{
    return MemoryBlock(bytesAt(offset, length));
}

void MemoryBlock::setUint8(qsizetype offset, std::uint8_t value)
{
    check(offset, 1);
    m_data[offset] = char(value);
}

void MemoryBlock::setUint16(qsizetype offset, std::uint16_t value)
{
    check(offset, 2);
    writeBig(m_data, offset, value);
}

void MemoryBlock::setInt16(qsizetype offset, std::int16_t value)
{
    setUint16(offset, std::uint16_t(value));
}

void MemoryBlock::setUint32(qsizetype offset, std::uint32_t value)
{
    check(offset, 4);
    writeBig(m_data, offset, value);
}

void MemoryBlock::setInt32(qsizetype offset, std::int32_t value)
{
    setUint32(offset, std::uint32_t(value));
}

void MemoryBlock::setInt64(qsizetype offset, std::int64_t value)
{
    check(offset, 8);
    writeBig(m_data, offset, std::uint64_t(value));
}

void MemoryBlock::setSingle(qsizetype offset, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    setUint32(offset, bits);
}

void MemoryBlock::setDouble(qsizetype offset, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    setInt64(offset, std::int64_t(bits));
}

void MemoryBlock::setBytes(qsizetype offset, QByteArrayView bytes)
{
    check(offset, bytes.size());
    // An empty view may hold a null pointer, which memcpy must not receive even for zero bytes.
    if (!bytes.isEmpty())
        std::memcpy(m_data.data() + offset, bytes.data(), size_t(bytes.size()));
}

} // namespace Platform
