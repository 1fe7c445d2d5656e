#pragma once

#include <utility>
#include <vector>

#include <QByteArray>
#include <QHash>

#include "platform/variant.h"

namespace Platform {

// A key/value map of Variants that keeps its keys in insertion order (the
// index order of Key). Keys compare as the framework does: String keys
// ignore letter case, and integer keys of any width are one key when their
// numbers are equal (an Int64 read from a file and the Int32 a caller gives).
class Dictionary {
public:
    Dictionary() = default;

    qsizetype Count() const { return qsizetype(m_entries.size()); }
    bool HasKey(const Variant& key) const;
    // The value stored under key; throws KeyNotFoundException when absent.
    Variant Value(const Variant& key) const;
    // Adds the key or replaces its value (the key keeps its first spelling
    // and its place).
    void SetValue(const Variant& key, const Variant& value);
    Variant Lookup(const Variant& key, const Variant& defaultValue) const;
    // Removes the key when present.
    void Remove(const Variant& key);
    void Clear();
    // The key and value at an index 0 .. Count() - 1 (OutOfBoundsException outside).
    Variant Key(qsizetype index) const;
    Variant ValueAt(qsizetype index) const;

    // Room for n entries, so that a reader filling a large dictionary does not rehash.
    void reserve(qsizetype n);

    // The identity a key is compared by; equal for keys the Dictionary treats as one.
    struct KeyId {
        int kind = 0;             // VarType of the key, Integer for every integer width
        std::int64_t number = 0;  // integer, bit pattern or object address
        QByteArray text;          // folded text of a String key, SQL text of a Date
        friend bool operator==(const KeyId&, const KeyId&) = default;
    };
    static KeyId comparisonKey(const Variant& key);

private:
    const Variant* find(const Variant& key) const;

    std::vector<std::pair<Variant, Variant>> m_entries;
    QHash<KeyId, std::size_t> m_index; // comparison key -> entry index
};

size_t qHash(const Dictionary::KeyId& id, size_t seed = 0);

} // namespace Platform
