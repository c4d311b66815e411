// CZM_TalvoCutterSettingsToolData: the values the cutter's tool cuts or draws with (holder, blade
// offset and overcut or their index forms, speed, pressure, quality, passes, depths and speeds),
// and the material and blade presets they came from. The cutter settings own it; picking a preset
// copies the preset's values in, saving a preset copies them out, and a cut job reads them.
#pragma once

#include <cstdint>

class CZM_TalvoBladePreset;
class CZM_TalvoCutMaterialPreset;
class CZM_TalvoCutterSettings;

/// Which holder is mounted: a blade, a pen, or a blade chosen with the tool-mode list.
enum class HolderKind : std::int32_t { Blade = 0, Pen = 1, Auto = 2 };

class CZM_TalvoCutterSettingsToolData {
public:
    explicit CZM_TalvoCutterSettingsToolData(CZM_TalvoCutterSettings* owner)
        : owner_(owner)
    { }
    CZM_TalvoCutterSettingsToolData(const CZM_TalvoCutterSettingsToolData&) = delete;
    CZM_TalvoCutterSettingsToolData& operator=(const CZM_TalvoCutterSettingsToolData&) = delete;

    /// Copies every value and both preset references; the owner stays.
    void CopyFrom(const CZM_TalvoCutterSettingsToolData& other);

    /// Takes the values the preset carries; nothing for null.
    void ApplyMaterialPreset(const CZM_TalvoCutMaterialPreset* preset);
    /// Writes this record's values into the values the preset already carries.
    void StoreToMaterialPreset(CZM_TalvoCutMaterialPreset* preset) const;
    void ApplyBladePreset(const CZM_TalvoBladePreset* preset);

    CZM_TalvoCutMaterialPreset* GetMaterialPreset() const { return materialPreset_; }
    void SetMaterialPreset(CZM_TalvoCutMaterialPreset* preset) { materialPreset_ = preset; }
    CZM_TalvoBladePreset* GetBladePreset() const { return bladePreset_; }
    void SetBladePreset(CZM_TalvoBladePreset* preset) { bladePreset_ = preset; }
    CZM_TalvoCutterSettings* GetOwner() const { return owner_; }

    HolderKind holder = HolderKind::Blade;
    bool forceCutDraw = false;
    bool promptBladeOrPen = false;
    bool flagByte = true;
    bool holderOption = false;
    bool bladeFlag = false;
    double bladeOffset = 0.0;  // cutter steps
    double overcut = 0.0;  // cutter steps
    std::int32_t speed = 0;
    std::int32_t pressure = 0;
    std::int32_t quality = 0;
    std::int32_t offsetIndex = 0;
    std::int32_t overcutIndex = 0;
    std::int32_t passes = 1;
    std::int32_t startDepth = 0;
    std::int32_t endDepth = 0;
    std::int32_t moveSpeed = 0;
    std::int32_t plungeSpeed = 0;
    std::int32_t liftSpeed = 0;
    bool trailingFlag = false;

private:
    CZM_TalvoCutterSettings* owner_;  // not owned
    CZM_TalvoCutMaterialPreset* materialPreset_ = nullptr;  // not owned
    CZM_TalvoBladePreset* bladePreset_ = nullptr;  // not owned
};
