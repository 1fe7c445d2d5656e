#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The displayable characters of one text encoding, in rows of 16: entry i is
// the character of cell i (row i / 16, column i % 16). Immutable once made.
class EncodingWrapper {
public:
    // te is a Platform::EncodingCode; nullopt (nil) and UTF-8 give UTF-16.
    explicit EncodingWrapper(std::optional<std::uint32_t> te = std::nullopt);

    // Entry index as a string of one character; "" outside the table.
    QString DisplayValue(int index) const;
    // Code point of the entry's first character; 0 outside the table.
    int CodeValue(int index) const;
    int Count() const { return int(mOffsets.size()) - 1; }
    // Display name, e.g. "Western (Mac OS Roman)"; "" for an unknown encoding.
    QString Name() const { return mName; }
    std::uint32_t Encoding() const { return mTE; }
    // Bytes per character: 1 or 2; 0 for an unknown encoding.
    int ByteSize() const { return chrSize; }
    int RowCount() const { return (Count() - 1) / 16 + 1; }

    // The 26 known encodings in the order of their display names.
    static const std::vector<std::uint32_t>& KnownEncodings();

protected:
    void BuildCodeAndDisplay();
    void append(const QString& entry);

    std::uint32_t mTE = 0;
    QString mName;
    int chrSize = 0;
    // All entries back to back; entry i spans mOffsets[i] .. mOffsets[i + 1].
    QString mValue;
    std::vector<std::uint32_t> mOffsets{0};
};
