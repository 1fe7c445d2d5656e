#include "platform/dictionary.h"

#include <cstring>

#include "platform/exceptions.h"

namespace Platform {

QByteArray Dictionary::comparisonKey(const Variant& key)
{
    QByteArray id;
    switch (key.Type()) {
    case VarType::Integer:
    case VarType::Int64:
        return 'I' + QByteArray::number(key.toInt64());
    case VarType::String:
        return 'S' + key.toByteString().caseFoldedKey();
    case VarType::Boolean:
        return key.toBool() ? QByteArrayLiteral("B1") : QByteArrayLiteral("B0");
    case VarType::Nil:
        return QByteArrayLiteral("N");
    case VarType::Single:
    case VarType::Double:
        return 'D' + QByteArray::number(key.toDouble(), 'g', 17);
    case VarType::Currency:
        return 'C' + QByteArray::number(qint64(key.toCurrency().tenThousandths));
    case VarType::Date:
        return 'T' + key.toDate().sqlDateTime().toUtf8();
    case VarType::Color:
        return 'R' + QByteArray::number(key.toColor().rgb);
    case VarType::OSType:
        return 'O' + QByteArray::number(key.toOSType().code);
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
    id = 'P' + QByteArray::number(quintptr(object), 16);
    return id;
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
    const QByteArray id = comparisonKey(key);
    const auto it = m_index.constFind(id);
    if (it != m_index.constEnd()) {
        m_entries[*it].second = value;
        return;
    }
    m_index.insert(id, m_entries.size());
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
