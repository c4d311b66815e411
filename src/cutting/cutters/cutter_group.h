// The cutter registry: numbered groups of cutter families. Two exist at run time: the catalogue
// (every family of this installation, which it owns) and the user's cutter list (the families the
// user added, in display order, with the current cutter every cut, preview and mat picture uses).
// The list refers to catalogue families; it persists under the keys `total_cutters`,
// `cutter%d_company`, `cutter%d_model` and `cutter_current`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

class CZM_PreferenceStore;
class CZM_TalvoCutter;

class CZM_TalvoCutterGroup {
public:
    static constexpr std::int32_t kCutterList = 0;
    static constexpr std::int32_t kCatalogue = 100;

    explicit CZM_TalvoCutterGroup(std::int32_t key)
        : key_(key)
    { }
    ~CZM_TalvoCutterGroup();
    CZM_TalvoCutterGroup(const CZM_TalvoCutterGroup&) = delete;
    CZM_TalvoCutterGroup& operator=(const CZM_TalvoCutterGroup&) = delete;

    /// Empties the group; with `destroy` the families the group owns are destroyed.
    bool Clear(bool destroy);
    /// Null clears the current cutter; a member becomes current; a non-member is refused.
    bool SetCurrentCutter(CZM_TalvoCutter* cutter);
    CZM_TalvoCutter* GetCurrentCutter() const { return current_; }
    /// Null for a negative index or one past the end.
    CZM_TalvoCutter* GetCutterAt(int index) const;
    int GetCount() const { return static_cast<int>(cutters_.size()); }
    bool Contains(const CZM_TalvoCutter* cutter) const;

    /// Inserts by company name (see the .cpp for the order); the group only refers to it.
    void InsertSorted(CZM_TalvoCutter* cutter);
    /// The same for a family the group then owns.
    void InsertSorted(std::unique_ptr<CZM_TalvoCutter> cutter);
    /// False for null or a member; otherwise inserts it sorted.
    bool AddCutter(CZM_TalvoCutter* cutter);
    /// Removes a member (destroying it with `destroy` when the group owns it); the first member
    /// left becomes current.
    bool RemoveCutter(CZM_TalvoCutter* cutter, bool destroy);
    CZM_TalvoCutter* FindCutterByKey(std::string_view key) const;

    /// One plug-in family per readable description file (*.xml) of the folder.
    bool LoadCutPlugins(const std::filesystem::path& folder);
    /// Adds the Ostral family unless the install bundle is one that ships its own cutters.
    void AddResellerCutters(std::string_view installBundle);
    bool LoadPresets(const std::filesystem::path& folder);
    /// Writes the settings file of every member into the folder.
    bool SavePrefs(const std::filesystem::path& folder);
    bool SaveCutterList(CZM_PreferenceStore& store) const;
    /// Adds the catalogue families the stored list names, and restores the current cutter.
    bool LoadCutterList(const CZM_PreferenceStore& store);
    /// Reads the installer's cutter list once: its families are added, the last one becomes
    /// current, and the file is deleted.
    bool ReadInitialCutterList(const std::filesystem::path& path);

    std::int32_t GetKey() const { return key_; }

private:
    CZM_TalvoCutter* current_ = nullptr;  // null or a member
    std::vector<CZM_TalvoCutter*> cutters_;  // display order
    std::vector<std::unique_ptr<CZM_TalvoCutter>> owned_;  // the members this group owns
    std::int32_t key_;
};

/// The group with that key, or null.
CZM_TalvoCutterGroup* FindCutterGroup(std::int32_t key);
/// A new empty group; null when the key is taken.
CZM_TalvoCutterGroup* CreateCutterGroup(std::int32_t key);
/// Releases every group (the families of the catalogue go with it).
void DeleteCutterGroups();
