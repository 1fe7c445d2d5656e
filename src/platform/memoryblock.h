#pragma once

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>

namespace Platform {

// A byte block with big-endian typed access at an offset. Every read and
// write checks its range and throws OutOfBoundsException outside the block,
// so no caller can reach past its end.
class MemoryBlock {
public:
    MemoryBlock() = default;
    explicit MemoryBlock(qsizetype size) : m_data(size, '\0') {}
    explicit MemoryBlock(const QByteArray& bytes) : m_data(bytes) {}

    qsizetype size() const { return m_data.size(); }
    bool isEmpty() const { return m_data.isEmpty(); }
    const QByteArray& bytes() const { return m_data; }
    QByteArray& bytes() { return m_data; }
    const char* constData() const { return m_data.constData(); }

    std::uint8_t uint8At(qsizetype offset) const;
    std::uint16_t uint16At(qsizetype offset) const;
    std::int16_t int16At(qsizetype offset) const;
    std::uint32_t uint32At(qsizetype offset) const;
    std::int32_t int32At(qsizetype offset) const;
    std::int64_t int64At(qsizetype offset) const;
    float singleAt(qsizetype offset) const;
    double doubleAt(qsizetype offset) const;
    // length bytes from offset, copied.
    QByteArray bytesAt(qsizetype offset, qsizetype length) const;
    // The block from offset to its end, copied.
    MemoryBlock mid(qsizetype offset) const;
    MemoryBlock mid(qsizetype offset, qsizetype length) const;

    void setUint8(qsizetype offset, std::uint8_t value);
    void setUint16(qsizetype offset, std::uint16_t value);
    void setInt16(qsizetype offset, std::int16_t value);
    void setUint32(qsizetype offset, std::uint32_t value);
    void setInt32(qsizetype offset, std::int32_t value);
    void setInt64(qsizetype offset, std::int64_t value);
    void setSingle(qsizetype offset, float value);
    void setDouble(qsizetype offset, double value);
    void setBytes(qsizetype offset, QByteArrayView bytes);

    friend bool operator==(const MemoryBlock& a, const MemoryBlock& b) { return a.m_data == b.m_data; }

private:
    void check(qsizetype offset, qsizetype length) const;

    QByteArray m_data;
};

} // namespace Platform
