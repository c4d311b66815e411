// Material presets: named cutting values for one material (speed and pressure, cut or draw, and
// optionally the blade preset, offsets, passes, quality, depths and speeds), and the per-model
// store of built-in presets, the user's presets kept in "Cut_<model>.xml" and one custom preset
// that stands for hand-entered values.
#pragma once

#include "cutting/cutters/blade_preset_manager.h"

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

    bool ReadXml(const CZM_XmlNode& element);
    void WriteXml(CZM_XmlWriter& writer) const;
    bool Has(std::uint32_t bit) const { return (flags & bit) != 0; }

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

    bool AddPreset(std::unique_ptr<CZM_TalvoCutMaterialPreset> preset);
    /// Kept in descending order of names compared ignoring case.
    bool AddUserPreset(std::unique_ptr<CZM_TalvoCutMaterialPreset> preset);
    void Clear();
    /// Lists the presets of the mode's kind; a current preset of the other kind gives way.
    void SetMode(Mode mode);

    bool ReadXml(const std::filesystem::path& path, bool clearFirst);
    bool WriteXml(const std::filesystem::path& path, bool force) const;

    /// The preset standing for hand-entered values; models may give it speed and pressure.
    CZM_TalvoCutMaterialPreset& GetCustomPreset() { return custom_; }
    CZM_TalvoCutMaterialPreset* GetCurrentPreset() const { return current_; }
    /// A listed preset or the custom preset becomes current; anything else selects the custom one.
    void SetCurrentPreset(const CZM_TalvoCutMaterialPreset* preset);
    CZM_TalvoCutMaterialPreset* FindBuiltInByName(std::string_view name);
    CZM_TalvoCutMaterialPreset* FindUserByName(std::string_view name);

    const std::vector<CZM_TalvoCutMaterialPreset*>& GetListedBuiltIn() const { return listedBuiltIn_; }
    const std::vector<CZM_TalvoCutMaterialPreset*>& GetListedUser() const { return listedUser_; }
    std::string_view GetTitle() const { return "User Presets"; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Mode GetMode() const { return mode_; }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

private:
    void Refresh();
    bool IsListed(const CZM_TalvoCutMaterialPreset* preset) const;

    std::string name_;
    Mode mode_ = Mode::All;
    CZM_TalvoCutMaterialPreset custom_;
    CZM_TalvoCutMaterialPreset* current_ = &custom_;
    std::vector<std::unique_ptr<CZM_TalvoCutMaterialPreset>> builtIn_;
    std::vector<std::unique_ptr<CZM_TalvoCutMaterialPreset>> user_;
    std::vector<CZM_TalvoCutMaterialPreset*> listedBuiltIn_;
    std::vector<CZM_TalvoCutMaterialPreset*> listedUser_;
    bool modified_ = false;
};
