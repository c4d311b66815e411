// CZM_StringList: an ordered list of owned strings, such as the model names of a cutter or the
// extra texts a path carries.
#pragma once

#include "foundation/strings/string.h"

#include <cstddef>
#include <string_view>
#include <vector>

class CZM_StringList {
public:
    /// Appends a copy of the text.
    void AddCopy(std::string_view text) { items_.emplace_back(text); }
    /// The element at the index, or null when the index is negative or past the end.
    const CZM_String* GetAt(std::ptrdiff_t index) const;
    CZM_String* GetAt(std::ptrdiff_t index);
    /// Index of the first element equal to the text, byte for byte; -1 when there is none.
    std::ptrdiff_t IndexOf(std::string_view text) const;
    /// Replaces the own elements by copies of the other list's.
    void CopyFrom(const CZM_StringList& other);
    /// Deletes every element and gives back the storage.
    void FreeAll();

    std::size_t GetCount() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    friend bool operator==(const CZM_StringList&, const CZM_StringList&) = default;

private:
    std::vector<CZM_String> items_;
};
