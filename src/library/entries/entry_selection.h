// CZM_TalvoFileEntrySelection: the items selected in a library view, by their index in the shown
// folder, and the anchor (the index selected last) from which a range click extends.
#pragma once

#include <map>

class CZM_TalvoFileEntry;

class CZM_TalvoFileEntrySelection {
public:
    void Clear()
    {
        items_.clear();
        anchor_ = -1;
    }
    int GetCount() const { return static_cast<int>(items_.size()); }
    /// The item selected under the index; null when the index is not selected.
    CZM_TalvoFileEntry* GetItem(int index) const
    {
        const auto found = items_.find(index);
        return found == items_.end() ? nullptr : found->second;
    }
    /// Selects the item under the index and makes the index the anchor; false for a negative
    /// index or no item.
    bool Select(int index, CZM_TalvoFileEntry* item)
    {
        if (index < 0 || item == nullptr)
            return false;
        items_[index] = item;
        anchor_ = index;
        return true;
    }
    /// Deselects the index; the anchor stays.
    void Deselect(int index) { items_.erase(index); }
    /// Drops every index that names the entry (it is going away).
    void Forget(const CZM_TalvoFileEntry* entry)
    {
        std::erase_if(items_, [entry](const auto& item) { return item.second == entry; });
    }
    int GetAnchor() const { return anchor_; }
    const std::map<int, CZM_TalvoFileEntry*>& GetItems() const { return items_; }

private:
    std::map<int, CZM_TalvoFileEntry*> items_;  // not owned
    int anchor_ = -1;
};
