// CZM_TalvoCutterSettings: everything the program knows about one cutter model: its resolution in
// device steps per inch, where a design is placed, what happens after a cut, origin and laser
// offsets, the tool record, the connection kinds it offers with one remembered port per kind, the
// serial line settings, the command language, pacing, jog steps, print-and-cut options and the
// model's blade and material presets. The model object owns one per model; the settings of the
// selected model are what layout, devices and connections read while a cut is prepared and sent.
//
// Persisted as the `model` element of the family's settings file, as the short `settings`
// element of a cutter element, and under older per-model preference keys.
#pragma once

#include "cutting/cutters/blade_preset_manager.h"
#include "cutting/cutters/cut_material_preset_manager.h"
#include "cutting/cutters/cutter_settings_tool_data.h"
#include "cutting/transports/device_port.h"
#include "cutting/transports/serial_settings.h"
#include "foundation/strings/string.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CZM_PreferenceStore;
class CZM_TalvoCutter;
class CZM_TalvoRegMarksBase;
class CZM_XmlNode;
class CZM_XmlAttributes;
class CZM_XmlWriter;

/// Units of setting values handed to the conversions.
enum class SettingUnit : std::int32_t { Inches = 0, Millimetres = 1, Steps = 2 };
enum class AfterCutAction : std::int32_t { Rewind = 0, Advance = 1, Nothing = 2 };
enum class CommandLanguage : std::int32_t { Custom = 0, Hpgl = 1, Dmpl = 2, Gpgl = 3 };
enum class CurveResolution : std::int32_t { Low = 0, Normal = 1, High = 2 };
enum class CommSpeed : std::int32_t { Slow = 0, Medium = 1, Fast = 2 };

/// Bits of the connection mask: which connection kinds a model offers.
namespace connection_mask {
constexpr std::int32_t kUsb = 1 << 0;
constexpr std::int32_t kSerial = 1 << 1;
constexpr std::int32_t kParallel = 1 << 2;
constexpr std::int32_t kBluetooth = 1 << 3;
constexpr std::int32_t kLocalNetwork = 1 << 4;
constexpr std::int32_t kTcp = 1 << 5;
constexpr std::int32_t kPrinterQueue = 1 << 6;
constexpr std::int32_t kAirPrint = 1 << 7;
constexpr std::int32_t kBluetoothLE = 1 << 8;
}  // namespace connection_mask

/// Bits of the reset flag word: which groups of fields ResetDefaults puts back.
namespace reset_flags {
constexpr std::uint32_t kResolution = 0x1;
constexpr std::uint32_t kBlade = 0x2;
constexpr std::uint32_t kPrintAndCut = 0x4;
constexpr std::uint32_t kOrigin = 0x8;
constexpr std::uint32_t kLaser = 0x10;
constexpr std::uint32_t kScoring = 0x20;
constexpr std::uint32_t kPreview = 0x40;
constexpr std::uint32_t kSerial = 0x80;
constexpr std::uint32_t kPorts = 0x100;
constexpr std::uint32_t kCutMode = 0x200;
constexpr std::uint32_t kHolder = 0x400;
constexpr std::uint32_t kCurves = 0x800;
constexpr std::uint32_t kCutOptions = 0x1000;
constexpr std::uint32_t kLanguage = 0x2000;
constexpr std::uint32_t kCommSpeed = 0x4000;
constexpr std::uint32_t kSimpleSpeed = 0x8000;
constexpr std::uint32_t kJog = 0x10000;
constexpr std::uint32_t kMoveSpeed = 0x20000;
constexpr std::uint32_t kAll = 0xfffff;
}  // namespace reset_flags

class CZM_TalvoCutterSettings {
public:
    /// Where the cut layout places a design.
    enum class CUTMODE_TYPE : std::int32_t { Wysiwyg = 0, Origin = 1, Center = 2 };

    /// Copies of the tool records, taken before the colour sub-jobs of a cut (each may change
    /// the tool record) and put back when they are done.
    class SAVE_STATE {
    public:
        virtual ~SAVE_STATE() = default;
        /// Replaces the held copies with copies of the settings' tool records.
        virtual bool Capture(CZM_TalvoCutterSettings* settings);
        virtual void Restore(CZM_TalvoCutterSettings& settings) const;
        std::size_t GetCount() const { return tools_.size(); }
        /// Points held copies at the settings' current presets where theirs left the stores.
        void RepointPresets(const CZM_TalvoCutterSettings& settings);

    private:
        std::vector<std::unique_ptr<CZM_TalvoCutterSettingsToolData>> tools_;
    };

    static constexpr std::size_t kPortCount = 9;

    CZM_TalvoCutterSettings(CZM_TalvoCutter* owner, std::string_view modelName);
    virtual ~CZM_TalvoCutterSettings();
    CZM_TalvoCutterSettings(const CZM_TalvoCutterSettings&) = delete;
    CZM_TalvoCutterSettings& operator=(const CZM_TalvoCutterSettings&) = delete;

    /// Puts back the field groups named by the reset_flags bits.
    virtual void ResetDefaults(std::uint32_t flags);
    virtual bool LoadLegacyPrefs(const CZM_PreferenceStore& store, std::string_view prefix);
    virtual bool SaveLegacyPrefs(CZM_PreferenceStore& store, std::string_view prefix) const;
    virtual void SaveLegacyToolKeys(CZM_PreferenceStore& store, std::string_view prefix) const;
    /// Runs before the legacy tool keys are read; nothing in the base.
    virtual void LoadLegacyExtraPrefs(const CZM_PreferenceStore& store, std::string_view prefix);
    /// Stores the model name and names both preset files after it.
    virtual void SetModelName(std::string_view name);
    /// 2 makes the cut flow run its alternative job procedure (registration-mark scanning).
    virtual int GetCutFlowKind() const { return 0; }
    virtual CZM_TalvoRegMarksBase* GetRegMarks() const { return nullptr; }

    virtual double ToStepsX(double value, SettingUnit unit) const;
    virtual double ToStepsY(double value, SettingUnit unit) const;
    virtual double FromStepsX(double steps, SettingUnit unit) const;
    virtual double FromStepsY(double steps, SettingUnit unit) const;
    virtual double GetBladeOffsetMm(int tool) const;
    virtual double BladeOffsetIndexToMm(int /*index*/) const { return 0.0; }
    virtual void SetBladeOffsetMm(double mm, int tool);
    virtual double GetOvercutMm(int tool) const;
    virtual double OvercutIndexToMm(int /*index*/) const { return 0.0; }
    virtual void SetOvercutMm(double mm, int tool);
    /// The tool's overcut in steps, truncated toward zero.
    virtual int GetToolOverCut(int tool) const;
    virtual bool HasToolOverCut(int tool) const;
    virtual void GetOrigin(double& x, double& y, SettingUnit unit) const;
    virtual bool SetOrigin(double x, double y, SettingUnit unit);
    virtual void SetPrintAndCutMarks(std::int32_t marks) { printAndCutMarks = marks; }
    /// Names both preset files after the text; the model name stays.
    virtual void SetPresetFileNames(std::string_view model);
    /// Steps per inch on both axes; refused (false, nothing changes) unless positive.
    virtual bool SetResolution(std::int32_t stepsPerInch);
    /// Copies the record into the port of the last connection kind; null clears that port.
    virtual void StoreCurrentPortRecord(const CZM_TalvoDevicePort* record);
    /// False, nothing changed, unless 0 <= index < tool count.
    virtual bool SelectTool(int index);
    /// The one tool record, for every index.
    virtual CZM_TalvoCutterSettingsToolData& GetToolData(int index);
    const CZM_TalvoCutterSettingsToolData& GetToolData(int index) const;
    virtual CZM_TalvoBladePresetManager& GetBladePresetManager() { return bladePresets_; }
    virtual CZM_TalvoBladePresetManager* GetHolderPresetManager() const { return holderPresets_; }
    virtual CZM_TalvoBladePreset* GetCurrentBladePreset(int* index) const;
    virtual CZM_TalvoCutMaterialPresetManager* GetMaterialList() const { return materialList_; }
    virtual CZM_TalvoCutMaterialPresetManager& GetMaterialPresetManager() { return materialPresets_; }
    /// Remove a user preset of the store in use and mark the store modified; tool records and
    /// their saved copies that held it take the store's new current preset. False, nothing
    /// changed, for an index outside the user list.
    bool RemoveUserBladePresetAt(int index);
    bool RemoveUserMaterialPresetAt(int index);

    /// The material drop list's labels: built-in presets, the title, user presets.
    virtual void FillMaterialDropList(std::vector<std::string>& items) const;
    /// The blade drop list's labels, with the sizes in mm when measurements are shown.
    virtual void FillBladePresetList(std::vector<std::string>& items) const;
    /// Adds the built-in "Blade" (current) and "Pen" presets.
    virtual void AddDefaultBladePresets();
    /// The built-in presets, then the user's from folder/<blade preset file>. False without a
    /// holder store.
    virtual bool LoadBladePresets(const std::filesystem::path& folder);
    virtual bool SaveBladePresets(const std::filesystem::path& folder);
    /// Runs before the material preset file is read; nothing in the base.
    virtual void BeforeLoadMaterialPresets() { }
    virtual bool LoadMaterialPresets(const std::filesystem::path& folder);
    virtual bool SaveMaterialPresets(const std::filesystem::path& folder);

    /// The `model` element of the family's settings file.
    virtual bool WriteXmlModel(CZM_XmlWriter& writer) const;
    /// Further `settings` attributes; nothing in the base.
    virtual bool WriteXmlSettingsExtra(CZM_XmlWriter& /*writer*/) const { return true; }
    virtual bool WriteXmlTool(CZM_XmlWriter& writer) const;
    virtual bool WriteXmlConnection(CZM_XmlWriter& writer) const;
    virtual bool WriteXmlRegMarks(CZM_XmlWriter& writer) const;
    /// Reads every `settings` child of a `model` element.
    virtual bool ReadXml(const CZM_XmlNode& model);
    virtual bool ReadXmlSettings(const CZM_XmlNode& settings);
    virtual bool ReadXmlSettingsExtra(const CZM_XmlNode& /*element*/, const CZM_XmlAttributes& /*attributes*/)
    {
        return true;
    }
    virtual bool ReadXmlTool(const CZM_XmlNode& tool);
    virtual bool ReadXmlConnection(const CZM_XmlNode& connection);
    virtual bool ReadXmlRegMarks(const CZM_XmlNode& regmarks);
    virtual bool ReadXmlDevicePort(CZM_TalvoDevicePort& port, const CZM_XmlNode& kindElement);
    /// The short `settings` element of a cutter element.
    virtual bool WriteXmlExtra(CZM_XmlWriter& writer) const;

    virtual std::unique_ptr<SAVE_STATE> NewSaveState() const { return std::make_unique<SAVE_STATE>(); }
    virtual bool CaptureSaveState();
    virtual void RestoreAndDropSaveState();
    bool HasSaveState() const { return saveState_ != nullptr; }

    /// Curve step by curve resolution: 50, 35, 20 (20 for any other value).
    virtual int GetCurveStep() const;
    /// Pause between chunks in ms, and the chunk size, by communication speed.
    virtual int GetSpeedDelay() const;
    virtual int GetSpeedChunk() const;

    /// The port record of the last connection kind (USB for an unknown kind).
    CZM_TalvoDevicePort& GetCurrentPortRecord();
    /// The port record of a connection kind (USB for an unknown kind).
    CZM_TalvoDevicePort& GetPortRecord(ConnectionKind kind);
    const CZM_TalvoDevicePort& GetPortRecord(ConnectionKind kind) const;

    const std::string& GetModelName() const { return modelName_; }
    const std::string& GetBladePresetFile() const { return bladePresetFile_; }
    const std::string& GetMaterialPresetFile() const { return materialPresetFile_; }
    CZM_TalvoCutter* GetOwner() const { return owner_; }
    int GetToolCount() const { return toolCount_; }
    int GetCurrentTool() const { return currentTool_; }

    // Plain values, read and set by layout, devices, connection and the settings panes.
    std::uint32_t optionBits = 0;  // shown controls of the cutter-settings dialog
    std::uint32_t familyNumber = 0;
    CUTMODE_TYPE cutMode = CUTMODE_TYPE::Wysiwyg;
    CommandLanguage commandLanguage = CommandLanguage::Custom;
    AfterCutAction afterCut = AfterCutAction::Rewind;
    double advanceDistance = 1.0;
    std::int32_t defaultLaserOffsetX = 0;
    std::int32_t defaultLaserOffsetY = 0;
    std::int32_t laserOffsetX = 0;  // steps from the blade to the laser pointer
    std::int32_t laserOffsetY = 0;
    std::int32_t bladeWidthCompensation = 28;
    std::int32_t compensationMinAngle = 33;  // degrees
    std::int32_t originOffsetX = 0;  // steps
    std::int32_t originOffsetY = 0;
    std::int32_t rtoolOffsetX = 0;
    std::int32_t rtoolOffsetY = 0;
    std::int32_t toolSurfaceHeight = 300;
    std::uint32_t overcutStyle = 0;  // 1 extends both stroke ends; others retrace closed starts
    bool softwareSpeedForce = false;
    /// A whole number 0..100 that the cut settings show on models with feature byte bit 0x10;
    /// kept for the session only, never written to the settings file.
    std::int32_t wholeNumber = 0;
    std::int32_t baseResolution = 1016;
    std::int32_t resolutionX = 1016;  // steps per inch
    std::int32_t resolutionY = 1016;
    std::int32_t connectionMask = connection_mask::kUsb;
    std::int32_t printAndCutMarks = 1;  // the registration-mark layout index
    /// The mark layouts the model offers (bits of the cutter settings dialog's list); the two
    /// three-mark layouts are the ones the print-and-cut wizard measures.
    std::uint32_t supportedRegMarkLayouts = 0x2 | 0x4;
    std::int32_t scoringPressure = 0;
    std::int32_t previewSpeed = 0;
    std::int32_t moveSpeed = 0;
    bool useMoveSpeed = false;
    std::array<std::int32_t, 2> jogValues {2, 10};
    std::int32_t jogStepNormal = 50;
    std::int32_t jogStepFast = 300;
    std::array<std::int32_t, 2> furtherJogValues {1016, 8};
    bool showBladeMeasurements = true;
    CurveResolution curveResolution = CurveResolution::Normal;
    CommSpeed commSpeed = CommSpeed::Fast;
    bool cutSelectionOnly = false;
    bool mirrorHorizontally = false;
    bool mirrorVertically = false;
    bool simpleSpeedForce = false;
    bool showUserBladePresets = true;
    bool resetPasses = false;  // a material that names no passes sets one pass
    std::array<double, 2> moveValues {0.0, 0.0};  // shown by the set-origin dialog
    bool resetOnControl = false;  // reset the cutter when a control dialog connects
    ConnectionKind lastConnection = ConnectionKind::Usb;
    CZM_SerialSettings serial;
    std::array<CZM_TalvoDevicePort, kPortCount> ports;  // see PortSlot for the order

protected:
    /// Tool records (and saved copies) whose presets left the stores take the current ones.
    void RepointToolPresets();
    /// The place of a connection kind's record in `ports`.
    static std::size_t PortSlot(ConnectionKind kind);
    /// Clears the USB, serial, parallel, Bluetooth and local-network records with their kinds.
    void ResetCommonPorts();

    int toolCount_ = 1;
    int currentTool_ = 0;

private:
    std::unique_ptr<SAVE_STATE> saveState_;
    CZM_TalvoCutter* owner_;  // not owned
    std::string modelName_;
    std::unique_ptr<CZM_TalvoCutterSettingsToolData> tool_;
    CZM_TalvoBladePresetManager bladePresets_ {""};
    CZM_TalvoBladePresetManager* holderPresets_ = &bladePresets_;
    std::string bladePresetFile_;
    std::string materialPresetFile_;
    CZM_TalvoCutMaterialPresetManager materialPresets_ {""};
    CZM_TalvoCutMaterialPresetManager* materialList_ = &materialPresets_;
};
