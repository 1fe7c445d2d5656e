#pragma once

#include <vector>

#include "platform/variant.h"

namespace Platform {

// A one-dimensional array held in a Variant. Its element kind is a VarType
// code; arrays of objects (VarType::Object) also name the class of their
// elements, which decides what the array converts to.
class VariantArray {
public:
    enum class ObjectClass { None, MemoryBlock, Dictionary, FolderItem, Variant, Other };

    VariantArray() = default;
    VariantArray(int elementType, std::vector<Variant> elements, ObjectClass objectClass = ObjectClass::None)
        : m_elementType(elementType), m_objectClass(objectClass), m_elements(std::move(elements)) {}

    int elementType() const { return m_elementType; }
    ObjectClass objectClass() const { return m_objectClass; }
    // The index of the last element; -1 for an empty array.
    int upperBound() const { return int(m_elements.size()) - 1; }
    qsizetype count() const { return qsizetype(m_elements.size()); }
    const Variant& at(qsizetype index) const { return m_elements.at(size_t(index)); }
    const std::vector<Variant>& elements() const { return m_elements; }
    std::vector<Variant>& elements() { return m_elements; }

private:
    int m_elementType = VarType::Object;
    ObjectClass m_objectClass = ObjectClass::Variant;
    std::vector<Variant> m_elements;
};

} // namespace Platform
