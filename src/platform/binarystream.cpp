/*
 * Writes append the big-endian bytes of fixed-width integers, and the bit patterns of float and
 * double, to a buffer. Reads take the same widths from a source view at a moving position through
 * take, which throws OutOfBoundsException instead of reading past the end.
 */
#include "platform/binarystream.h"

#include <cstring>

#include <QtEndian>

#include "platform/exceptions.h"

namespace Platform {

namespace {
template <typename T>
void appendBig(QByteArray& buffer, T value)
{
    char bytes[sizeof(T)];
    // Fills a stack array in big-endian order, so 0x0102 as uint16 appends 01 then 02.
    qToBigEndian<T>(value, bytes);
    buffer.append(bytes, qsizetype(sizeof(T)));
}
} // namespace

void BinaryStream::writeByte(std::uint8_t value)
{
    m_buffer.append(char(value));
}

void BinaryStream::writeShort(std::int16_t value)
{
    // The value is cast to the unsigned type of the same width, so -1 is written FF FF.
    appendBig(m_buffer, std::uint16_t(value));
}

void BinaryStream::writeUInt16(std::uint16_t value)
{
    appendBig(m_buffer, value);
}

void BinaryStream::writeUInt32(std::uint32_t value)
{
    appendBig(m_buffer, value);
}

void BinaryStream::writeInt32(std::int32_t value)
{
    appendBig(m_buffer, std::uint32_t(value));
}

void BinaryStream::writeInt64(std::int64_t value)
{
    appendBig(m_buffer, std::uint64_t(value));
}

void BinaryStream::writeSingle(float value)
{
    std::uint32_t bits;
    // memcpy carries the float's bit pattern without breaking aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    appendBig(m_buffer, bits);
}

void BinaryStream::writeDouble(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendBig(m_buffer, bits);
}

void BinaryStream::write(QByteArrayView bytes)
{
    m_buffer.append(bytes);
}

QByteArrayView BinaryStream::take(qsizetype count)
{
    // Checked before the position moves, so a failed read leaves the position where it was.
    if (count < 0 || count > remaining())
        throw OutOfBoundsException("read past the end of the stream");
    const QByteArrayView piece = m_source.sliced(m_position, count);
    m_position += count;
    return piece;
}

std::uint8_t BinaryStream::readByte()
{
    return std::uint8_t(take(1).at(0));
}

std::int16_t BinaryStream::readShort()
{
    return std::int16_t(readUInt16());
}

std::uint16_t BinaryStream::readUInt16()
{
    return qFromBigEndian<std::uint16_t>(take(2).data());
}

std::uint32_t BinaryStream::readUInt32()
{
    return qFromBigEndian<std::uint32_t>(take(4).data());
}

QByteArray BinaryStream::read(qsizetype count)
{
    return take(count).toByteArray();
}

QByteArray BinaryStream::readRest()
{
    return take(remaining()).toByteArray();
}

} // namespace Platform
