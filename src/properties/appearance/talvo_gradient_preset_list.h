// CZM_TalvoGradientPresetList: the named gradients the gradient editor offers: the two built-in
// presets "BW Linear" and "BW Radial", then the user's, one ".grad" file each in the user folder
// "Gradients". Lists are kept by key in one registry for the run; the program uses key 0, made at
// start-up and filled from the folder, so a preset saved today is there after a restart.
#pragma once

#include "foundation/strings/string.h"
#include "objects/styles/gradient.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

class CZM_TalvoGradientPresetList {
public:
    explicit CZM_TalvoGradientPresetList(std::int32_t key)
        : key_(key)
    { }

    std::int32_t GetKey() const { return key_; }

    /// Appends "BW Linear" (black to white, linear; it becomes the current preset) and "BW Radial".
    void AddBuiltIns();
    /// No current preset, no presets, then the built-in ones.
    void Reset();
    /// The list owns the preset; null is ignored.
    void Add(std::unique_ptr<CZM_TalvoGradient> preset);
    /// Deletes the preset with that serial; false when there is none.
    bool RemoveById(int serial);
    /// Null for an index outside the list.
    CZM_TalvoGradient* GetAt(int index) const;
    int GetCount() const { return static_cast<int>(presets_.size()); }
    const CZM_TalvoGradient* GetCurrent() const { return current_; }
    /// False when a user preset already has the name, ignoring case; built-in names are free.
    bool IsNameFree(std::string_view name) const;
    /// Appends every readable gradient file of the folder whose extension is "grad" (any case), in
    /// name order; files that do not read as a gradient with stops are skipped. The count added.
    int LoadFolder(const std::filesystem::path& folder);

    /// The file a preset of that name is saved to: the folder, the name and ".grad".
    static std::filesystem::path PresetFile(const std::filesystem::path& folder, std::string_view name);
    /// False for a name that would leave the folder or is no file name (a slash, a backslash, a
    /// control character, "." or "..").
    static bool IsFileSafeName(std::string_view name);

private:
    std::vector<std::unique_ptr<CZM_TalvoGradient>> presets_;
    const CZM_TalvoGradient* current_ = nullptr;
    std::int32_t key_;
};

/// A new empty list in the registry, or null when one with the key exists.
CZM_TalvoGradientPresetList* CreateGradientPresetList(std::int32_t key);
/// The list with the key, or null.
CZM_TalvoGradientPresetList* FindGradientPresetList(std::int32_t key);
