// CZM_RecentFileList: the projects the user opened last, newest at the front, with the number
// of entries that are searched, shown and saved. The list is never cut to that number: entries
// beyond it wait in memory and come back into view when the number grows.
#pragma once

#include "foundation/files/file_path.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CZM_PreferenceStore;

class CZM_RecentFileList {
public:
    static constexpr std::uint32_t kDefaultMaxCount = 10;

    CZM_RecentFileList() = default;
    /// Rebuilds this list by adding the other's entries from its front: the copy holds them in
    /// reverse order, with duplicates merged. The menu's list (newest first) and the preferences'
    /// list (newest last) rely on this reversal to keep the saved numbering newest first.
    CZM_RecentFileList& operator=(const CZM_RecentFileList& other);
    CZM_RecentFileList(const CZM_RecentFileList& other) { *this = other; }

    /// Forgets every entry and sets the count back to its default.
    void Clear();

    /// Puts the path's text at the front; an equal entry among the visible ones moves there
    /// instead of appearing twice. Paths are compared by their exact text: letter case counts.
    bool Add(const CZM_FilePath& path);
    /// Takes every entry of the path's exact text off the list; false when it held none.
    bool Remove(const CZM_FilePath& path);

    /// Writes the count under base + "_max" and the visible entries under base + "_1", "_2", ...,
    /// the last entry as number 1; numbered keys left from a longer list are removed.
    bool SavePrefs(CZM_PreferenceStore& store, std::string_view base) const;
    /// Reads the count and the numbered entries, stopping at the first missing number, and adds
    /// them (number 1 first). Present entries stay. An entry whose file is missing now stays too:
    /// its disk may only be unplugged, and choosing it offers to take it off.
    bool LoadPrefs(CZM_PreferenceStore& store, std::string_view base);

    std::uint32_t GetMaxCount() const { return maxCount_; }
    void SetMaxCount(std::uint32_t count) { maxCount_ = count; }
    /// Every entry held, visible or not.
    std::size_t GetCount() const { return entries_.size(); }
    std::size_t GetVisibleCount() const { return std::min<std::size_t>(maxCount_, entries_.size()); }
    /// The entry at the index, or null past the end.
    const CZM_FilePath* GetAt(std::size_t index) const
    {
        return index < entries_.size() ? &entries_[index] : nullptr;
    }

private:
    std::vector<CZM_FilePath> entries_;
    std::uint32_t maxCount_ = kDefaultMaxCount;
};
