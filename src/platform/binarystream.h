#pragma once

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>

namespace Platform {

// A big-endian byte stream that grows its buffer as it writes, and reads
// from a block with every read checked against the end (OutOfBoundsException).
class BinaryStream {
public:
    // A writing stream over an empty buffer.
    BinaryStream() = default;
    // A reading stream over bytes; the view must outlive the stream.
    explicit BinaryStream(QByteArrayView source) : m_source(source) {}

    void writeByte(std::uint8_t value);
    void writeBoolean(bool value) { writeByte(value ? 1 : 0); }
    void writeShort(std::int16_t value);
    void writeUInt16(std::uint16_t value);
    void writeUInt32(std::uint32_t value);
    void writeInt32(std::int32_t value);
    void writeInt64(std::int64_t value);
    void writeSingle(float value);
    void writeDouble(double value);
    void write(QByteArrayView bytes);

    const QByteArray& buffer() const { return m_buffer; }
    QByteArray takeBuffer() { return std::move(m_buffer); }
    qsizetype length() const { return m_buffer.size(); }

    std::uint8_t readByte();
    std::int16_t readShort();
    std::uint16_t readUInt16();
    std::uint32_t readUInt32();
    QByteArray read(qsizetype count);
    // Everything from the position to the end.
    QByteArray readRest();
    qsizetype position() const { return m_position; }
    qsizetype remaining() const { return m_source.size() - m_position; }
    bool atEnd() const { return m_position >= m_source.size(); }

private:
    QByteArrayView take(qsizetype count);

    QByteArray m_buffer;
    QByteArrayView m_source;
    qsizetype m_position = 0;
};

} // namespace Platform
