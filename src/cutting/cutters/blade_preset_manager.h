// Blade (holder) presets: named knife-geometry values of a drag knife (blade offset and overcut,
// or their index forms) for cutting or for drawing with a pen, and the per-model store that holds
// the built-in presets the program adds, the user's presets kept in the file "Blade_<model>.xml",
// and two fixed custom presets standing for hand-entered values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CZM_PreferenceStore;
class CZM_XmlNode;
class CZM_XmlWriter;

enum class PresetKind : std::int32_t { Cut = 0, Draw = 1 };

class CZM_TalvoBladePreset {
public:
    /// Bits of `flags`: which values the preset carries.
    static constexpr std::uint32_t kHasOffset = 0x1;
    static constexpr std::uint32_t kHasOvercut = 0x2;
    static constexpr std::uint32_t kOffsetIsIndex = 0x4;
    static constexpr std::uint32_t kOvercutIsIndex = 0x8;

    CZM_TalvoBladePreset() = default;
    /// The offset goes to the offset index when the flags say so, else to the offset; the same
    /// for the overcut.
    CZM_TalvoBladePreset(std::string name, std::int32_t offset, std::int32_t overcut, std::uint32_t flags,
                         PresetKind kind);

    /// Reads a `preset` element: the flags start empty; each of bo, boi, ov, ovi present sets its
    /// value and bit; type "cut" or "draw" (exact) sets the kind.
    bool ReadXml(const CZM_XmlNode& element);
    void WriteXml(CZM_XmlWriter& writer) const;

    /// The older preference form under a key prefix P: P_name, P_offset (whatever the flags) and
    /// P_type ("cut" or "draw"). Loading leaves fields whose keys are missing, and the flags.
    bool SavePrefs(CZM_PreferenceStore& store, std::string_view prefix) const;
    void LoadPrefs(const CZM_PreferenceStore& store, std::string_view prefix);
    bool Has(std::uint32_t bit) const { return (flags & bit) != 0; }
    /// Takes the other's flags, present values, name, kind and built-in flag; values the other
    /// does not carry keep their old contents.
    CZM_TalvoBladePreset& Assign(const CZM_TalvoBladePreset& other);
    /// False when a value this preset carries differs; otherwise whether the names are equal.
    bool IsEqual(const CZM_TalvoBladePreset& other) const;
    /// Whether the two are written to a presets file alike.
    bool StoresSameAs(const CZM_TalvoBladePreset& other) const
    {
        return kind == other.kind && flags == other.flags && IsEqual(other);
    }
    /// Copies the flags and present values; with `identity` also the name, kind and built-in flag.
    void CopyValues(const CZM_TalvoBladePreset& from, bool identity);

    std::uint32_t flags = 0;
    std::string name;
    std::int32_t offset = 0;  // whole cutter steps
    std::int32_t offsetIndex = 0;
    std::int32_t overcut = 0;  // whole cutter steps
    std::int32_t overcutIndex = 0;
    PresetKind kind = PresetKind::Cut;
    bool builtIn = true;
};

class CZM_TalvoBladePresetManager {
public:
    explicit CZM_TalvoBladePresetManager(std::string name);
    CZM_TalvoBladePresetManager(const CZM_TalvoBladePresetManager&) = delete;
    CZM_TalvoBladePresetManager& operator=(const CZM_TalvoBladePresetManager&) = delete;

    /// Adds a built-in preset; the first of each kind becomes that kind's default. False for null.
    bool AddPreset(std::unique_ptr<CZM_TalvoBladePreset> preset, bool makeCurrent);
    /// Adds a user preset, kept in descending order of names compared ignoring case.
    bool AddUserPreset(std::unique_ptr<CZM_TalvoBladePreset> preset);
    /// Deletes a user preset; when it was current its values move into the custom preset of its
    /// kind, which becomes current. A preset not in the user list changes nothing. True.
    bool RemoveUserPreset(const CZM_TalvoBladePreset* preset);
    /// The same by user-list position; false outside the list.
    bool RemoveUserPresetAt(int index);
    /// Deletes every built-in and user preset; the custom cut preset becomes current.
    void Clear();

    /// Reads the user presets of a file (every preset read is a user preset). False when the file
    /// is missing, does not parse or holds no `blade_presets` element; such a file is moved aside
    /// (see cutter_xml::SetDamagedFileAside).
    bool ReadXml(const std::filesystem::path& path, bool clearFirst);
    /// Writes the user presets, after taking up the changes another running copy saved in the
    /// file since this store last read or wrote it (see preset_merge.h); without `force` an
    /// unmodified store writes nothing (true). A file found damaged is kept aside first; false,
    /// with the file untouched, when that or the write fails.
    bool WriteXml(const std::filesystem::path& path, bool force);

    const std::vector<std::unique_ptr<CZM_TalvoBladePreset>>& GetBuiltInList() const { return builtIn_; }
    const std::vector<std::unique_ptr<CZM_TalvoBladePreset>>& GetUserList() const { return user_; }
    /// The title shown above the user presets in the drop list.
    std::string_view GetTitle() const { return "User Presets"; }

    // The combined list: built-in presets 0..n-1, the custom cut preset at n, user presets from
    // n + 1. Out indexes are written only when something is found.

    /// The current preset and its place in the combined list; null, index untouched, when the
    /// custom draw preset is current.
    CZM_TalvoBladePreset* GetCurrentPreset(int* index = nullptr) const;
    void SetCurrentPreset(const CZM_TalvoBladePreset* preset);
    /// The preset at the combined index, the custom cut preset where there is none or below 0.
    CZM_TalvoBladePreset* SetCurrentPresetByIndex(int index);
    CZM_TalvoBladePreset* GetPresetByListIndex(int index) const;
    CZM_TalvoBladePreset* GetBuiltInPreset(int index) const;
    CZM_TalvoBladePreset* GetUserPreset(int index) const;
    int GetBuiltInCount() const { return static_cast<int>(builtIn_.size()); }
    int GetFirstUserIndex() const { return GetBuiltInCount() + 1; }
    /// The first built-in preset of each kind, or the custom preset of that kind.
    CZM_TalvoBladePreset* GetDefaultCutPreset(int* index = nullptr);
    CZM_TalvoBladePreset* GetDefaultDrawPreset(int* index = nullptr);
    /// The first built-in preset named exactly `name`, else the custom presets by name (the
    /// custom draw preset reported at n + 1).
    CZM_TalvoBladePreset* FindByName(std::string_view name, int* index = nullptr);
    /// The first user preset named `name` ignoring case.
    CZM_TalvoBladePreset* FindUserByName(std::string_view name, int* index = nullptr);
    /// The first preset of the probe's kind whose values equal the probe's present ones: built-in
    /// presets first, then user presets. A probe that carries nothing finds nothing.
    CZM_TalvoBladePreset* FindMatching(const CZM_TalvoBladePreset* probe, int* index = nullptr) const;
    CZM_TalvoBladePreset* FindMatchingBuiltIn(const CZM_TalvoBladePreset* probe, int* index = nullptr) const;
    CZM_TalvoBladePreset* FindMatchingUser(const CZM_TalvoBladePreset* probe, int* index = nullptr) const;
    /// The combined index; -1 for anything unlisted, the custom draw preset included.
    int IndexOf(const CZM_TalvoBladePreset* preset) const;
    /// Whether the preset is one this store owns or one of its two custom presets.
    bool Holds(const CZM_TalvoBladePreset* preset) const;

    const std::string& GetName() const { return name_; }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

private:
    /// Brings the user presets up to date with what another copy saved in the file.
    bool TakeUpFile(const std::filesystem::path& path);
    /// Takes a user preset out of the list (index in range), as RemoveUserPresetAt does.
    std::unique_ptr<CZM_TalvoBladePreset> TakeUserPresetAt(int index);

    std::string name_;
    CZM_TalvoBladePreset customCut_ {"< Custom Cut Preset >", 0, 0, 0, PresetKind::Cut};
    CZM_TalvoBladePreset customDraw_ {"< Custom Draw Preset >", 0, 0, 0, PresetKind::Draw};
    CZM_TalvoBladePreset* current_ = &customCut_;
    CZM_TalvoBladePreset* defaultCut_ = nullptr;
    CZM_TalvoBladePreset* defaultDraw_ = nullptr;
    std::vector<std::unique_ptr<CZM_TalvoBladePreset>> builtIn_;
    std::vector<std::unique_ptr<CZM_TalvoBladePreset>> user_;
    std::vector<std::unique_ptr<CZM_TalvoBladePreset>> saved_;  // the user presets as last read or written
    // Presets another copy removed, alive until the next save, so that a pointer a tool record
    // still holds to one is never mistaken for a preset made since at the same address.
    std::vector<std::unique_ptr<CZM_TalvoBladePreset>> retired_;
    bool modified_ = false;
};
