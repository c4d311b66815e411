// CZM_TalvoPenSetGroup: every pen set the program knows, under one key. The group with key 0 is
// loaded at start-up from the built-in pen folder and then the user's, lives for the whole run,
// and answers the cut layout's question "which pen draws this colour".
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/files/file_path.h"
#include "objects/pens/pen_set.h"

class CZM_TalvoPenSetGroup {
public:
    /// The distance FindNearestPen reports when there is no pen at all.
    static constexpr int kNoDistance = 999999;

    explicit CZM_TalvoPenSetGroup(int key);
    CZM_TalvoPenSetGroup(const CZM_TalvoPenSetGroup&) = delete;
    CZM_TalvoPenSetGroup& operator=(const CZM_TalvoPenSetGroup&) = delete;

    int GetKey() const { return key_; }
    /// Where new sets are written; "talvopen" in the user's temporary folder until set.
    const CZM_FilePath& GetFolder() const { return folder_; }
    void SetFolder(const std::filesystem::path& folder) { folder_ = CZM_FilePath(folder); }

    /// Appends the set; false for null.
    bool AddSet(std::unique_ptr<CZM_TalvoPenSet> set);
    /// Deletes the first set with the id; the first remaining set becomes the default one.
    bool RemoveSet(int setId);
    /// Removes, as RemoveSet does, every set whose file another running copy deleted (see
    /// CZM_TalvoPenSet::IsGoneFromDisk); true when one went.
    bool DropSetsGoneFromDisk();
    /// Null outside 0 to count - 1.
    CZM_TalvoPenSet* SetAt(int index) const;
    int GetSetCount() const { return static_cast<int>(sets_.size()); }
    /// The set with the id and, when asked, its index; null when absent.
    CZM_TalvoPenSet* FindSetById(int setId, int* index = nullptr) const;
    CZM_TalvoPenSet* GetDefaultSet() const { return defaultSet_; }

    /// Appends, in listing order, every loadable "*.pens" file of the folder as a set; the last
    /// set named "Standard" becomes the default one. Files that do not parse are skipped.
    void LoadFolder(const std::filesystem::path& folder);

    /// The first set of that name, then its first pen of that colour (all 32 bits) and name;
    /// names compare with case. Null when either is missing.
    CZM_TalvoPenColor* FindPen(std::string_view setName, std::uint32_t color, std::string_view penName) const;
    /// The pen nearest to the colour: only the default set's pens when it has any, else the
    /// nearest over all sets, the earlier one on a tie. Null (distance kNoDistance) without pens.
    CZM_TalvoPenColor* FindNearestPen(std::uint32_t color, int* distance = nullptr) const;
    /// Gives the pen a fresh id and the default set's id, and adds a copy of its colour and name
    /// to the default set, which is a new "<Other>" set when there is none. False for null.
    bool AddOtherPen(CZM_TalvoPenColor* pen);
    /// True when no set has the name (case counts).
    bool IsSetNameFree(std::string_view name) const;

private:
    std::vector<std::unique_ptr<CZM_TalvoPenSet>> sets_;
    CZM_TalvoPenSet* defaultSet_ = nullptr;  // one of sets_, or none
    int key_ = 0;
    CZM_FilePath folder_;
};

/// A new group with the key, kept in the run's list of groups; null when the key is taken.
CZM_TalvoPenSetGroup* CreatePenSetGroup(int key);
/// The group with the key, or null. Key 0 is the group the program uses.
CZM_TalvoPenSetGroup* FindPenSetGroup(int key);
