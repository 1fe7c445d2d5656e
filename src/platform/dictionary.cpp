/*
 * Implements the insertion-ordered Variant map: entries live in a vector in insertion order, and a
 * hash from each key's comparison identity (KeyId) gives the entry's vector index. Every lookup,
 * insert and removal first reduces the key with comparisonKey, so keys the framework treats as
 * equal collide on one KeyId. Removal shifts the vector and renumbers the hash to keep the two in
 * step.
 */
#include "platform/dictionary.h"

#include <cstring>

#include "platform/exceptions.h"

namespace Platform {

Dictionary::KeyId Dictionary::comparisonKey(const Variant& key)
{
    const int kind = key.Type();
    switch (kind) {
    // Both integer widths map to kind Integer, so Int32 5 and Int64 5 are one key.
    case VarType::Integer:
    case VarType::Int64:
        return {VarType::Integer, key.toInt64(), {}};
    case VarType::String:
        return {kind, 0, key.toByteString().caseFoldedKey()};
    case VarType::Boolean:
        return {kind, key.toBool() ? 1 : 0, {}};
    case VarType::Nil:
        return {kind, 0, {}};
    case VarType::Single:
    // Singles widen to double, so 1.5 as Single and as Double match. Keys compare by bit pattern,
    // so 0.0 and -0.0 are different keys.
    case VarType::Double: {
        const double value = key.toDouble();
        std::int64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return {VarType::Double, bits, {}};
    }
    case VarType::Currency:
        return {kind, key.toCurrency().tenThousandths, {}};
    case VarType::Date:
        // Date keys compare by their SQL text, so dates within the same second are one key, and
        // every invalid date shares the empty text.
        return {kind, 0, key.toDate().sqlDateTime().toUtf8()};
    case VarType::Color:
        return {kind, key.toColor().rgb, {}};
    case VarType::OSType:
        return {kind, key.toOSType().code, {}};
    default:
        break;
    }
    // Objects and arrays are keys by identity.
    const void* object = nullptr;
    if (auto d = key.toDictionary())
        object = d.get();
    else if (auto m = key.toMemoryBlock())
        object = m.get();
    else if (auto f = key.toFolderItem())
        object = f.get();
    else if (auto a = key.toArray())
        object = a.get();
    // Any other kind that converts to none of these objects ends up here with address zero.
    return {VarType::Object, std::int64_t(reinterpret_cast<quintptr>(object)), {}};
}

size_t qHash(const Dictionary::KeyId& id, size_t seed)
{
    // Hashes all three fields, the same ones the defaulted equality compares.
    return qHashMulti(seed, id.kind, id.number, id.text);
}

void Dictionary::reserve(qsizetype n)
{
    m_entries.reserve(std::size_t(n));
    m_index.reserve(n);
}

const Variant* Dictionary::find(const Variant& key) const
{
    const auto it = m_index.constFind(comparisonKey(key));
    if (it == m_index.constEnd())
        return nullptr;
    return &m_entries[*it].second;
}

bool Dictionary::HasKey(const Variant& key) const
{
    return find(key) != nullptr;
}

Variant Dictionary::Value(const Variant& key) const
{
    if (const Variant* value = find(key))
        return *value;
    throw KeyNotFoundException("Dictionary has no such key");
}

void Dictionary::SetValue(const Variant& key, const Variant& value)
{
    KeyId id = comparisonKey(key);
    const auto it = m_index.constFind(id);
    if (it != m_index.constEnd()) {
        m_entries[*it].second = value;
        return;
    }
    // The new entry's index is the vector size before the append.
    m_index.insert(std::move(id), m_entries.size());
    m_entries.emplace_back(key, value);
}

Variant Dictionary::Lookup(const Variant& key, const Variant& defaultValue) const
{
    if (const Variant* value = find(key))
        return *value;
    return defaultValue;
}

void Dictionary::Remove(const Variant& key)
{
    const auto it = m_index.find(comparisonKey(key));
    if (it == m_index.end())
        return;
    const std::size_t removed = *it;
    m_index.erase(it);
    // Erasing from the vector shifts every later entry down by one, so each index above the
    // removed one is decremented. With a, b, c at 0, 1, 2, removing b leaves c at 1.
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(removed));
    for (auto& index : m_index) {
        if (index > removed)
            --index;
    }
}

void Dictionary::Clear()
{
    m_entries.clear();
    m_index.clear();
}

Variant Dictionary::Key(qsizetype index) const
{
    if (index < 0 || index >= Count())
        throw OutOfBoundsException("Dictionary key index out of range");
    return m_entries[std::size_t(index)].first;
}

Variant Dictionary::ValueAt(qsizetype index) const
{
    if (index < 0 || index >= Count())
        throw OutOfBoundsException("Dictionary value index out of range");
    return m_entries[std::size_t(index)].second;
}

} // namespace Platform
