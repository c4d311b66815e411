// CZM_TalvoCutSettingsMaterialControls4: the group of controls through which the user picks, for
// the current cutter, the tool position, the material preset with its speed, pressure and other
// cutting values, and the blade (holder) preset with its blade offset and overcut. It is no window
// of its own: a host dialog (the general cut pane, the tool-change prompts, the test cut, the
// print-and-cut dialogs) keeps one as a member, lays the controls into its own window and forwards
// its commands here.
//
// Every change goes into the cutter settings' tool record and the preset stores at once; a hand
// edit never changes a built-in preset: it moves the material (or blade) to the store's custom
// preset and is stored there. User presets are added through the add-preset dialogs and removed
// here; both stores are saved in the presets folder at once, and a failed save is reported.
//
// Host protocol:
//   1. construct with the host dialog, the document and the cutter;
//   2. once the host's window exists: `Bind` (or InitControls, InitValues, the Bind* calls its
//      cutter's capability word allows, LoadFromSettings);
//   3. pass every command to OnCommand first and act on it only when that returns false;
//   4. call SaveToSettings when the host stores its values.
#pragma once

#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_slider.h"
#include "ui/controls/control_static_text.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

class CZM_Dialog;
class CZM_TalvoBladePreset;
class CZM_TalvoBladePresetManager;
class CZM_TalvoCutMaterialPreset;
class CZM_TalvoCutMaterialPresetManager;
class CZM_TalvoCutter;
class CZM_TalvoCutterSettings;
class CZM_TalvoCutterSettingsToolData;
class CZM_TalvoDocument;

/// Bits of the cutter's capability word that decide which of these controls exist.
namespace material_capability {
inline constexpr std::uint32_t kHolder = 0x10;
inline constexpr std::uint32_t kPasses = 0x20;
inline constexpr std::uint32_t kMaterial = 0x40;  // read by the hosts
inline constexpr std::uint32_t kOffsetEdit = 0x400;
inline constexpr std::uint32_t kOvercutEdit = 0x800;
inline constexpr std::uint32_t kSoftwareSpeed = 0x1000;  // read by the hosts
inline constexpr std::uint32_t kQuality = 0x400000;
inline constexpr std::uint32_t kOffsetList = 0x800000;
inline constexpr std::uint32_t kOvercutList = 0x1000000;
inline constexpr std::uint32_t kSpeedSlider = 0x2000000;
inline constexpr std::uint32_t kPressureSlider = 0x4000000;
inline constexpr std::uint32_t kSeveralTools = 0x40000000;
}  // namespace material_capability

/// Bits of the cutter's feature byte.
namespace material_feature {
inline constexpr std::uint8_t kDepths = 0x01;
inline constexpr std::uint8_t kPlungeLift = 0x02;
inline constexpr std::uint8_t kMoveSpeedList = 0x04;
inline constexpr std::uint8_t kSpeedList = 0x08;
inline constexpr std::uint8_t kMoveSpeedSlider = 0x20;
}  // namespace material_feature

class CZM_TalvoCutSettingsMaterialControls4 {
public:
    /// Asks the user to name the preset the controls built and to confirm it; true when the store
    /// took it (or replaced an existing one with it). The default opens the add-preset dialogs.
    using AddMaterialDialog = std::function<bool(CZM_TalvoCutMaterialPresetManager& store,
                                                 std::unique_ptr<CZM_TalvoCutMaterialPreset>)>;
    using AddBladeDialog
        = std::function<bool(CZM_TalvoBladePresetManager& store, std::unique_ptr<CZM_TalvoBladePreset>)>;

    /// Neither the host, the document nor the cutter is owned; all three outlive the controls.
    CZM_TalvoCutSettingsMaterialControls4(CZM_Dialog& host, CZM_TalvoDocument* document,
                                          CZM_TalvoCutter& cutter);
    virtual ~CZM_TalvoCutSettingsMaterialControls4();
    CZM_TalvoCutSettingsMaterialControls4(const CZM_TalvoCutSettingsMaterialControls4&) = delete;
    CZM_TalvoCutSettingsMaterialControls4& operator=(const CZM_TalvoCutSettingsMaterialControls4&) = delete;

    /// Step 2 of the host protocol in one call: false when a control the cutter needs is missing.
    bool Bind();

    virtual bool InitControls();
    virtual bool InitValues();
    /// True for the commands of these controls, which it then handles.
    virtual bool OnCommand(std::uint32_t command);
    /// Commits the blade offset or overcut field (Tab, Return or a step of its arrows).
    virtual void OnEditCommitted(CZM_Control& control);
    /// Hosts forward their focus changes here, so that leaving a field commits it too.
    void OnFocusLeft(std::uint32_t previousControl);

    /// Adds a user cut preset of that name with the speed and pressure, and saves the store: 1, or
    /// -1 when a user preset of the name exists and `replace` is false; 0 when the save failed.
    virtual int AddMaterialPreset(std::string_view name, int speed, int pressure, bool replace);
    virtual void OnAddMaterialPreset();
    virtual void OnRemoveMaterialPreset();
    virtual void OnAddHolderPreset();
    virtual void OnRemoveHolderPreset();
    /// Runs after every change the controls make; calls the host's hook.
    virtual void OnSettingsChanged();

    /// Reconciles every tool record with the stores and shows one tool.
    virtual void LoadFromSettings();
    /// Writes the list values into the current tool; true.
    virtual bool SaveToSettings();

    virtual void OnMaterialChanged();
    virtual void OnSpeedChanged();
    virtual void OnMoveSpeedChanged();
    virtual void OnPressureChanged();
    virtual void ApplySpeed(const CZM_TalvoCutMaterialPreset& preset);
    virtual void ApplyMoveSpeed(const CZM_TalvoCutMaterialPreset& preset);
    virtual void ApplyPressure(const CZM_TalvoCutMaterialPreset& preset);
    /// Makes the custom material preset current, in the store, the list and the tool.
    virtual CZM_TalvoCutMaterialPreset* SwitchToCustomMaterial();
    virtual void RefillMaterialList();
    virtual void EnableSliders(bool enabled);
    virtual void RefreshToolList();
    /// Shows every value of the tool chosen in the tool list.
    virtual void RefreshFromTool();

    virtual void BindHolderControls();
    virtual void OnHolderChanged();
    virtual void OnHolderModeChanged();
    virtual void OnPenOptionChanged();
    /// Copies the tool's offset and overcut (or their list forms) into a probe, as the cutter offers them.
    virtual void FillHolderPresetFromTool(CZM_TalvoBladePreset& preset) const;
    virtual void BindOffsetEdit();
    virtual void ShowOffsetEdit(bool visible);
    virtual void OnOffsetListChanged();
    virtual void BindOffsetList();
    virtual void BindOverCutList();
    virtual void BindOverCutEdit();
    virtual void ShowOverCutEdit(bool visible);
    virtual void OnOverCutListChanged();
    virtual void BindQualityList();
    virtual void OnQualityChanged();
    virtual void BindPassesList();
    virtual void OnPassesChanged();
    /// 0 inches, 1 millimetres, 2 centimetres: returns the matching measure unit (1, 2, 3); any
    /// other unit keeps the factor and returns 1.
    virtual int SetDisplayUnits(int unit);

    // --- Host settings -------------------------------------------------------------------------

    void SetToolIndex(int index) { toolIndex_ = index; }
    /// Only the tool at the tool index is loaded, and the tool list stays disabled.
    void SetSingleTool(bool on) { singleTool_ = on; }
    /// The prompts for inserting a pen or a blade make the material and blade match that holder.
    void SetPenPrompt(bool on) { penPrompt_ = on; }
    void SetBladePrompt(bool on) { bladePrompt_ = on; }
    void SetSettingsChangedHook(std::function<void()> hook) { settingsChanged_ = std::move(hook); }
    /// Where both stores are saved; the presets folder of the program's folder set when empty.
    void SetPresetsFolder(std::filesystem::path folder) { presetsFolder_ = std::move(folder); }
    void SetAddDialogs(AddMaterialDialog material, AddBladeDialog blade);

    std::uint32_t GetCapabilities() const { return capabilities_; }
    std::uint8_t GetFeatures() const { return features_; }
    double GetDisplayFactor() const { return displayFactor_; }
    bool IsBound() const { return bound_; }

protected:
    CZM_TalvoCutterSettings& Settings() const;
    CZM_TalvoCutterSettingsToolData& Tool() const;
    CZM_TalvoCutMaterialPresetManager* MaterialStore() const;
    CZM_TalvoBladePresetManager* BladeStore() const;
    bool Has(std::uint32_t capability) const { return (capabilities_ & capability) != 0; }
    bool HasFeature(std::uint8_t feature) const { return (features_ & feature) != 0; }
    std::filesystem::path PresetsFolder() const;
    /// Saves a store and tells the user when it could not be written.
    void SaveBladePresets();
    void SaveMaterialPresets();
    void RefillHolderList();
    /// The blade store's presets as the controls list them; user presets only when allowed.
    bool UserBladePresetsAllowed() const;
    void ShowOffsetControls(bool cut);
    /// The tool-mode list and the holder kind and flags for a blade preset of that kind.
    void ShowToolModes(bool draw);
    void SwitchMaterialKind(bool draw);
    void ShowDepthLabels(int passes);
    std::int32_t MillimetresToSteps(double millimetres) const;
    void ShowSteps(CZM_ControlEditBoxMeasure& field, double steps);
    void SelectHolderMatchingTool();
    /// Selects (and applies) the blade preset a newly chosen material names or implies.
    void SelectHolderForMaterial(const CZM_TalvoCutMaterialPreset& material);
    void AfterOffsetListChange(bool overcut, int choice);

    CZM_ControlStaticText toolLabel_;  // sTol
    CZM_ControlDropList tools_;  // mTol
    CZM_ControlDropList materials_;  // mMat
    CZM_ControlStaticText speedLabel_, pressureLabel_, moveSpeedLabel_;  // sSpL, sPsL, sUpL
    CZM_ControlSlider speed_, pressure_, moveSpeed_;  // slSp, slPr, slUp
    CZM_ControlStaticText speedValue_, pressureValue_, moveSpeedValue_;  // sSpd, sPrs, sUpd
    CZM_ControlButton addMaterial_, removeMaterial_;  // bAdd, bRem
    CZM_ControlStaticText startDepthLabel_, endDepthLabel_;  // sPd1, sPd2
    CZM_ControlDropList startDepth_, endDepth_;  // mPd1, mPd2
    CZM_ControlDropList plungeSpeed_, liftSpeed_;  // mPls, mLfs
    CZM_ControlDropList speedList_, moveSpeedList_;  // mSpd, mSpu
    CZM_ControlDropList holders_;  // mHol
    CZM_ControlDropList toolModes_;  // mAut
    CZM_ControlCheckBox penOption_;  // cPpx
    CZM_ControlButton addHolder_, removeHolder_;  // bAdH, bRmH
    CZM_ControlStaticText offsetLabel_;  // sBof
    CZM_ControlEditBoxMeasure offsetField_;  // eBof
    CZM_ControlDropList offsetList_;  // mBof
    CZM_ControlStaticText overcutLabel_;  // sOvr
    CZM_ControlEditBoxMeasure overcutField_;  // eOvr
    CZM_ControlDropList overcutList_;  // mOvr
    CZM_ControlStaticText qualityLabel_;  // sQul
    CZM_ControlDropList quality_;  // mQul
    CZM_ControlStaticText passesLabel_;  // sMul
    CZM_ControlDropList passes_;  // mMul

private:
    int toolIndex_ = 0;
    CZM_TalvoDocument* document_;  // not owned
    int speedMin_ = 1, speedMax_ = 1;
    int pressureMin_ = 1, pressureMax_ = 1;
    CZM_TalvoCutter& cutter_;
    std::uint32_t capabilities_;
    std::uint8_t features_;
    double displayFactor_ = 1.0;
    CZM_Dialog& host_;
    std::filesystem::path presetsFolder_;
    std::function<void()> settingsChanged_;
    AddMaterialDialog addMaterialDialog_;
    AddBladeDialog addBladeDialog_;
    bool updating_ = false;
    bool bound_ = false;
    bool keepPasses_ = false;
    bool refreshing_ = false;
    bool singleTool_ = false;
    bool penPrompt_ = false;
    bool bladePrompt_ = false;
    bool offsetFieldBound_ = false;
    bool overcutFieldBound_ = false;
};
