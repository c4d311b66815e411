// Material presets: named cutting values for one material (speed and pressure, cut or draw, and
// optionally the blade preset, offsets, passes, quality, depths and speeds), and the per-model
// store of built-in presets, the user's presets kept in "Cut_<model>.xml" and one custom preset
// that stands for hand-entered values.
#pragma once

#include "cutting/cutters/blade_preset_manager.h"

class CZM_PreferenceStore;

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CZM_TalvoCutMaterialPreset {
public:
    /// Bits of `flags`: which values the preset carries.
    enum Bit : std::uint32_t {
        kSpeed = 0x1,
        kPressure = 0x2,
        kHolder = 0x4,
        kOffset = 0x8,
        kOffsetIndex = 0x10,
        kOvercut = 0x20,
        kOvercutIndex = 0x40,
        kPasses = 0x80,
        kQuality = 0x100,
        kAbt = 0x200,
        kStartDepth = 0x400,
        kEndDepth = 0x800,
        kMoveSpeed = 0x1000,
        kPlungeSpeed = 0x2000,
        kLiftSpeed = 0x4000,
    };

    CZM_TalvoCutMaterialPreset() = default;
    /// Speed and pressure present; the move, plunge and lift speeds take the speed unmarked.
    CZM_TalvoCutMaterialPreset(std::string name, std::int32_t speed, std::int32_t pressure, PresetKind kind);

    bool ReadXml(const CZM_XmlNode& element);
    void WriteXml(CZM_XmlWriter& writer) const;
    /// The older preference form under a key prefix P: P_name, P_pressure, P_speed (whatever the
    /// flags) and P_type. Loading leaves fields whose keys are missing, and the flags.
    bool SavePrefs(CZM_PreferenceStore& store, std::string_view prefix) const;
    void LoadPrefs(const CZM_PreferenceStore& store, std::string_view prefix);
    bool Has(std::uint32_t bit) const { return (flags & bit) != 0; }
    /// Stores the value and marks it present; with `on` false only clears the mark.
    void Set(Bit bit, std::int32_t CZM_TalvoCutMaterialPreset::*field, std::int32_t value, bool on);
    void SetSpeed(std::int32_t value, bool on) { Set(kSpeed, &CZM_TalvoCutMaterialPreset::speed, value, on); }
    void SetPressure(std::int32_t value, bool on)
    {
        Set(kPressure, &CZM_TalvoCutMaterialPreset::pressure, value, on);
    }
    void SetBladeOffset(std::int32_t value, bool on)
    {
        Set(kOffset, &CZM_TalvoCutMaterialPreset::offset, value, on);
    }
    void SetBladeOffsetIndex(std::int32_t value, bool on)
    {
        Set(kOffsetIndex, &CZM_TalvoCutMaterialPreset::offsetIndex, value, on);
    }
    void SetOverCut(std::int32_t value, bool on)
    {
        Set(kOvercut, &CZM_TalvoCutMaterialPreset::overcut, value, on);
    }
    void SetOverCutIndex(std::int32_t value, bool on)
    {
        Set(kOvercutIndex, &CZM_TalvoCutMaterialPreset::overcutIndex, value, on);
    }
    void SetPasses(std::int32_t value, bool on)
    {
        Set(kPasses, &CZM_TalvoCutMaterialPreset::passes, value, on);
    }
    void SetQuality(std::int32_t value, bool on)
    {
        Set(kQuality, &CZM_TalvoCutMaterialPreset::quality, value, on);
    }
    void SetStartDepth(std::int32_t value, bool on)
    {
        Set(kStartDepth, &CZM_TalvoCutMaterialPreset::startDepth, value, on);
    }
    void SetEndDepth(std::int32_t value, bool on)
    {
        Set(kEndDepth, &CZM_TalvoCutMaterialPreset::endDepth, value, on);
    }
    void SetMoveSpeed(std::int32_t value, bool on)
    {
        Set(kMoveSpeed, &CZM_TalvoCutMaterialPreset::moveSpeed, value, on);
    }
    void SetPlungeSpeed(std::int32_t value, bool on)
    {
        Set(kPlungeSpeed, &CZM_TalvoCutMaterialPreset::plungeSpeed, value, on);
    }
    void SetLiftSpeed(std::int32_t value, bool on)
    {
        Set(kLiftSpeed, &CZM_TalvoCutMaterialPreset::liftSpeed, value, on);
    }
    /// The holder takes the blade preset's name and built-in flag; null or `on` false clears it.
    void SetHolder(const CZM_TalvoBladePreset* blade, bool on);
    /// Kind, speed, pressure, name, the holder (when carried) and every value this preset carries
    /// are equal; with `withBuiltIn` the built-in flags too.
    bool Matches(const CZM_TalvoCutMaterialPreset& other, bool withBuiltIn) const;
    /// Matches without the kind and built-in flag.
    bool IsEqual(const CZM_TalvoCutMaterialPreset& other) const;
    /// Whether the two are written to a presets file alike.
    bool StoresSameAs(const CZM_TalvoCutMaterialPreset& other) const
    {
        return kind == other.kind && flags == other.flags && IsEqual(other);
    }
    /// Takes the other's identity, flags and carried values; holder built-in and offered fields stay.
    CZM_TalvoCutMaterialPreset& Assign(const CZM_TalvoCutMaterialPreset& other);
    std::unique_ptr<CZM_TalvoCutMaterialPreset> Clone() const
    {
        return std::make_unique<CZM_TalvoCutMaterialPreset>(*this);
    }

    std::string name;
    std::int32_t pressure = 0;
    std::int32_t speed = 0;
    PresetKind kind = PresetKind::Cut;
    std::string holder;  // name of a blade preset
    bool holderBuiltIn = true;
    std::int32_t offset = 0;  // whole cutter steps
    std::int32_t offsetIndex = 0;
    std::int32_t overcut = 0;  // whole cutter steps
    std::int32_t overcutIndex = 0;
    std::int32_t passes = 1;
    std::int32_t quality = 0;
    std::int32_t startDepth = 0;
    std::int32_t endDepth = 0;
    std::int32_t moveSpeed = 0;
    std::int32_t plungeSpeed = 0;
    std::int32_t liftSpeed = 0;
    std::uint32_t flags = 0;
    std::uint32_t offeredFields = 0;  // the bits the cutter's controls offer; never stored
    bool abt = false;
    bool builtIn = true;
};

class CZM_TalvoCutMaterialPresetManager {
public:
    /// Which presets are listed: all, cut presets only, draw presets only.
    enum class Mode : std::int32_t { All = 0, Cut = 1, Draw = 2 };

    explicit CZM_TalvoCutMaterialPresetManager(std::string name);
    CZM_TalvoCutMaterialPresetManager(const CZM_TalvoCutMaterialPresetManager&) = delete;
    CZM_TalvoCutMaterialPresetManager& operator=(const CZM_TalvoCutMaterialPresetManager&) = delete;

    /// Flag of AddUserPreset and RemoveUserPresetAt: the change is the user's, so it is saved.
    static constexpr std::uint32_t kMarkModified = 2;

    /// A built-in preset; made current, the custom preset also takes its speed and pressure.
    bool AddPreset(std::unique_ptr<CZM_TalvoCutMaterialPreset> preset, bool makeCurrent = false);
    /// Kept in descending order of names compared ignoring case.
    bool AddUserPreset(std::unique_ptr<CZM_TalvoCutMaterialPreset> preset, std::uint32_t flags = 0);
    /// Deletes the listed user preset; a current one gives way to the custom preset. False outside
    /// the listed user presets.
    bool RemoveUserPresetAt(int index, std::uint32_t flags = kMarkModified);
    void Clear();
    /// Lists the presets of the mode's kind; a current preset of the other kind gives way, and
    /// the preset last used of the mode's kind comes back.
    void SetMode(Mode mode);
    /// Lists the presets again by the present mode.
    void Refresh();

    /// Adds the user presets of the file. False when it is missing or cannot be read; one that
    /// exists but is damaged is moved aside first (see cutter_xml::SetDamagedFileAside).
    bool ReadXml(const std::filesystem::path& path, bool clearFirst);
    /// Writes the user presets over the file, after taking up the changes another running copy
    /// saved there since this store last read or wrote it (see preset_merge.h). A file found
    /// damaged is kept aside first; false, with the file untouched, when that or the write fails.
    bool WriteXml(const std::filesystem::path& path, bool force);

    // The combined list: listed built-in presets 0..n-1, the custom preset at n, listed user
    // presets from n + 1. Out indexes are written only when something is found.

    /// The preset standing for hand-entered values; models may give it speed and pressure.
    CZM_TalvoCutMaterialPreset& GetCustomPreset(int* index = nullptr);
    /// The current preset; null when the present mode does not list it.
    CZM_TalvoCutMaterialPreset* GetCurrentPreset(int* index = nullptr) const;
    /// A listed preset or the custom preset becomes current; anything else selects the custom one.
    void SetCurrentPreset(const CZM_TalvoCutMaterialPreset* preset);
    CZM_TalvoCutMaterialPreset* SetCurrentPresetByIndex(int index);
    CZM_TalvoCutMaterialPreset* GetPresetByListIndex(int index) const;
    CZM_TalvoCutMaterialPreset* GetBuiltInPreset(int index) const;
    CZM_TalvoCutMaterialPreset* GetUserPreset(int index) const;
    int GetBuiltInCount() const { return static_cast<int>(listedBuiltIn_.size()); }
    int IndexOf(const CZM_TalvoCutMaterialPreset* preset) const;
    CZM_TalvoCutMaterialPreset* FindBuiltInByName(std::string_view name, int* index = nullptr);
    CZM_TalvoCutMaterialPreset* FindUserByName(std::string_view name, int* index = nullptr);
    /// The first listed preset of the probe's kind whose values equal the probe's carried speed,
    /// pressure, offsets, passes and quality (holder names only among user presets).
    CZM_TalvoCutMaterialPreset* FindMatching(const CZM_TalvoCutMaterialPreset* probe,
                                             int* index = nullptr) const;
    CZM_TalvoCutMaterialPreset* FindMatchingBuiltIn(const CZM_TalvoCutMaterialPreset* probe,
                                                    int* index = nullptr) const;
    CZM_TalvoCutMaterialPreset* FindMatchingUser(const CZM_TalvoCutMaterialPreset* probe,
                                                 int* index = nullptr) const;
    /// The first listed built-in preset when it is a draw preset.
    CZM_TalvoCutMaterialPreset* GetFirstDrawPreset(int* index = nullptr) const;
    /// Whether the preset is the custom one or one this store owns, listed or not.
    bool Holds(const CZM_TalvoCutMaterialPreset* preset) const;
    CZM_TalvoCutMaterialPreset* GetLastAddedUserPreset() const { return lastAdded_; }

    const std::vector<CZM_TalvoCutMaterialPreset*>& GetListedBuiltIn() const { return listedBuiltIn_; }
    const std::vector<CZM_TalvoCutMaterialPreset*>& GetListedUser() const { return listedUser_; }
    std::string_view GetTitle() const { return "User Presets"; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Mode GetMode() const { return mode_; }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

private:
    bool IsListed(const CZM_TalvoCutMaterialPreset* preset) const;
    std::unique_ptr<CZM_TalvoCutMaterialPreset> DropUserPreset(const CZM_TalvoCutMaterialPreset* preset);
    /// Brings the user presets up to date with what another copy saved in the file.
    bool TakeUpFile(const std::filesystem::path& path);
    void Remember(CZM_TalvoCutMaterialPreset* preset);

    std::string name_;
    Mode mode_ = Mode::All;
    CZM_TalvoCutMaterialPreset custom_;
    CZM_TalvoCutMaterialPreset* current_ = &custom_;
    CZM_TalvoCutMaterialPreset* rememberedCut_ = &custom_;
    CZM_TalvoCutMaterialPreset* rememberedDraw_ = &custom_;
    CZM_TalvoCutMaterialPreset* lastAdded_ = nullptr;
    std::vector<std::unique_ptr<CZM_TalvoCutMaterialPreset>> builtIn_;
    std::vector<std::unique_ptr<CZM_TalvoCutMaterialPreset>> user_;
    std::vector<CZM_TalvoCutMaterialPreset*> listedBuiltIn_;
    std::vector<CZM_TalvoCutMaterialPreset*> listedUser_;
    std::vector<std::unique_ptr<CZM_TalvoCutMaterialPreset>>
        saved_;  // the user presets as last read or written
    // Presets another copy removed, alive until the next save, so that a pointer a tool record
    // still holds to one is never mistaken for a preset made since at the same address.
    std::vector<std::unique_ptr<CZM_TalvoCutMaterialPreset>> retired_;
    bool modified_ = false;
};
