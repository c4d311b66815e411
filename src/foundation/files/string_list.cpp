/*
 * Looks up, searches, copies and frees strings held by value in one vector, so a pointer from
 * GetAt may dangle once the list changes.
 */
#include "foundation/files/string_list.h"

const CZM_String* CZM_StringList::GetAt(std::ptrdiff_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) {
        return nullptr;
    }
    return &items_[static_cast<std::size_t>(index)];
}

CZM_String* CZM_StringList::GetAt(std::ptrdiff_t index)
{
    return const_cast<CZM_String*>(std::as_const(*this).GetAt(index));
}

std::ptrdiff_t CZM_StringList::IndexOf(std::string_view text) const
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].str() == text) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

void CZM_StringList::CopyFrom(const CZM_StringList& other)
{
    if (this != &other) {
        items_ = other.items_;
    }
}

void CZM_StringList::FreeAll()
{
    // Swapping with an empty temporary gives back the capacity too, which clear() would keep.
    std::vector<CZM_String>().swap(items_);
}
