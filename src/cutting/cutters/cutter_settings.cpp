/*
 * Implements the behaviour that cutter models share: defaults, unit conversion, one port record
 * per connection kind, preset files, and saving and restoring tool records. Blade offset, overcut
 * and origin are stored in device steps, and the millimetre methods convert them with the current
 * resolution on each call. Tool records point at presets held by the stores, so after a removal or
 * a save, pointers that a store no longer holds move to its current preset, in the saved copies
 * too. The constructor applies the base defaults before any subclass constructor body runs.
 */
#include "cutting/cutters/cutter_settings.h"

#include "cutting/cutters/port_slots.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kMmPerInch = 25.4;

// Converts a length to device steps at the given steps per inch. At 1016 steps per inch, 1 mm
// becomes 1 / 25.4 * 1016 = 40 steps. A value already in steps, or with an unknown unit, passes
// through unchanged, and the result is not rounded.
double ToSteps(double value, SettingUnit unit, std::int32_t resolution)
{
    switch (unit) {
    case SettingUnit::Inches:
        return value * resolution;
    case SettingUnit::Millimetres:
        return value / kMmPerInch * resolution;
    default:
        return value;
    }
}

// Inverse of ToSteps: 40 steps at 1016 per inch give 1 mm. The resolution must not be zero, which
// is why SetResolution refuses it.
double FromSteps(double steps, SettingUnit unit, std::int32_t resolution)
{
    switch (unit) {
    case SettingUnit::Inches:
        return steps / resolution;
    case SettingUnit::Millimetres:
        return steps / resolution * kMmPerInch;
    default:
        return steps;
    }
}

/// printf into a label of at most 127 bytes, as the drop lists show them.
template <typename... Args> std::string Label(const char* format, Args... args)
{
    char buffer[128];
    // snprintf cuts a longer text short and still ends it with a null, so a long preset name may
    // lose its measurements but cannot overrun the buffer.
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

}  // namespace

bool CZM_TalvoCutterSettings::SAVE_STATE::Capture(CZM_TalvoCutterSettings* settings)
{
    // Old copies go first, so a failed capture leaves the state empty and a later Restore changes
    // nothing.
    tools_.clear();
    if (settings == nullptr) {
        return false;
    }
    for (int i = 0; i < settings->GetToolCount(); ++i) {
        auto copy = std::make_unique<CZM_TalvoCutterSettingsToolData>(settings);
        copy->CopyFrom(settings->GetToolData(i));
        tools_.push_back(std::move(copy));
    }
    return true;
}

// Copies record i back to tool i, so the settings must still offer the tools they had at capture.
// The copies are kept, and the same state can be restored again.
void CZM_TalvoCutterSettings::SAVE_STATE::Restore(CZM_TalvoCutterSettings& settings) const
{
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        settings.GetToolData(static_cast<int>(i)).CopyFrom(*tools_[i]);
    }
}

// Without this, Restore would put back a pointer to a preset that has left its store. A copy that
// has no preset keeps none, and a missing store leaves the matching pointers as they are.
void CZM_TalvoCutterSettings::SAVE_STATE::RepointPresets(const CZM_TalvoCutterSettings& settings)
{
    const CZM_TalvoBladePresetManager* blades = settings.GetHolderPresetManager();
    const CZM_TalvoCutMaterialPresetManager* materials = settings.GetMaterialList();
    for (const auto& tool : tools_) {
        if (blades != nullptr && tool->GetBladePreset() != nullptr
            && !blades->Holds(tool->GetBladePreset())) {
            tool->SetBladePreset(blades->GetCurrentPreset());
        }
        if (materials != nullptr && tool->GetMaterialPreset() != nullptr
            && !materials->Holds(tool->GetMaterialPreset())) {
            tool->SetMaterialPreset(materials->GetCurrentPreset());
        }
    }
}

CZM_TalvoCutterSettings::CZM_TalvoCutterSettings(CZM_TalvoCutter* owner, std::string_view modelName)
    : owner_(owner)
    , modelName_(modelName)
    , tool_(std::make_unique<CZM_TalvoCutterSettingsToolData>(this))
{
    // Clears the whole array with kind 0 first; the kPorts group of the reset below then gives the
    // slots in kPortSlots their own kinds.
    for (std::size_t i = 0; i < kPortCount; ++i) {
        ports[i].Reset(0);
    }
    // Always the base defaults here, whatever the subclass: families apply their own afterwards.
    CZM_TalvoCutterSettings::ResetDefaults(reset_flags::kAll);
    // Qualified like the call above, so the names come from this class; a subclass that wants
    // other file names sets them in its own constructor.
    CZM_TalvoCutterSettings::SetPresetFileNames(modelName);
}

CZM_TalvoCutterSettings::~CZM_TalvoCutterSettings() = default;

// Finds the record's index by searching kPortSlots, so the order of that table is the order of the
// ports array. An unlisted kind falls back to slot 0 and shares its record.
std::size_t CZM_TalvoCutterSettings::PortSlot(ConnectionKind kind)
{
    for (std::size_t i = 0; i < kPortSlots.size(); ++i) {
        if (kPortSlots[i].kind == kind) {
            return i;
        }
    }
    return 0;
}

CZM_TalvoDevicePort& CZM_TalvoCutterSettings::GetPortRecord(ConnectionKind kind)
{
    return ports[PortSlot(kind)];
}

const CZM_TalvoDevicePort& CZM_TalvoCutterSettings::GetPortRecord(ConnectionKind kind) const
{
    return ports[PortSlot(kind)];
}

CZM_TalvoDevicePort& CZM_TalvoCutterSettings::GetCurrentPortRecord()
{
    return GetPortRecord(lastConnection);
}

// Unlike the kPorts group of ResetDefaults, which walks the whole slot table, this leaves the
// records of other kinds as they were.
void CZM_TalvoCutterSettings::ResetCommonPorts()
{
    for (ConnectionKind kind : {ConnectionKind::Usb, ConnectionKind::Serial, ConnectionKind::Parallel,
                                ConnectionKind::Bluetooth, ConnectionKind::LocalNetwork}) {
        GetPortRecord(kind).Reset(static_cast<std::int32_t>(kind));
    }
}

// Puts back field groups by flag bit. The assignments ahead of the first test run for any flags,
// even 0, so a reset of one group also returns the connection mask to USB alone and clears the
// overcut style, tool quality and both index fields. A model that offers more connections must set
// its mask again afterwards. Just tool 0 is touched.
void CZM_TalvoCutterSettings::ResetDefaults(std::uint32_t flags)
{
    using namespace reset_flags;
    // During construction this virtual call reaches the base version, so tool_ has to exist before
    // the constructor body runs.
    CZM_TalvoCutterSettingsToolData& tool = GetToolData(0);
    defaultLaserOffsetX = 0;
    defaultLaserOffsetY = 0;
    overcutStyle = 0;
    tool.offsetIndex = 0;
    tool.overcutIndex = 0;
    tool.quality = 0;
    connectionMask = connection_mask::kUsb;
    if (flags & kResolution) {
        baseResolution = resolutionX = resolutionY = 1016;
    }
    if (flags & kBlade) {
        bladeWidthCompensation = 28;
        compensationMinAngle = 33;
        // Both values are steps, not millimetres: at 1016 steps per inch, 12 is 0.3 mm and 40 is 1
        // mm. A model with another resolution needs its own numbers to keep those sizes.
        tool.bladeOffset = 12.0;
        tool.overcut = 40.0;
    }
    if (flags & kPrintAndCut) {
        printAndCutMarks = 1;
    }
    if (flags & kOrigin) {
        originOffsetX = originOffsetY = 0;
    }
    if (flags & kLaser) {
        laserOffsetX = laserOffsetY = 0;
    }
    if (flags & kScoring) {
        // The member initialiser is 0, but the constructor resets with kAll, so a new object
        // starts at 5; previewSpeed and moveSpeed work the same way.
        scoringPressure = 5;
    }
    if (flags & kPreview) {
        previewSpeed = 5;
    }
    if (flags & kSerial) {
        serial.flowControl = 4;
        serial.lineSpeed = 9600;
        serial.dataBits = 8;
        serial.xonChar = 17;
        serial.xoffChar = 19;
        serial.parity = 0;
        // Belongs to the serial group, so resetting the line settings also makes USB the current
        // port again.
        lastConnection = ConnectionKind::Usb;
    }
    if (flags & kPorts) {
        for (const CZM_TalvoPortSlot& slot : kPortSlots) {
            GetPortRecord(slot.kind).Reset(static_cast<std::int32_t>(slot.kind));
        }
    }
    if (flags & kCutMode) {
        cutMode = CUTMODE_TYPE::Wysiwyg;
    }
    if (flags & kHolder) {
        tool.holder = HolderKind::Blade;
        tool.forceCutDraw = false;
        tool.holderOption = false;
    }
    if (flags & kCurves) {
        curveResolution = CurveResolution::Normal;
    }
    if (flags & kCutOptions) {
        tool.passes = 1;
        softwareSpeedForce = false;
        afterCut = AfterCutAction::Rewind;
        advanceDistance = 1.0;
        cutSelectionOnly = mirrorHorizontally = mirrorVertically = false;
    }
    if (flags & kLanguage) {
        commandLanguage = CommandLanguage::Custom;
    }
    if (flags & kCommSpeed) {
        commSpeed = CommSpeed::Fast;
    }
    if (flags & kSimpleSpeed) {
        simpleSpeedForce = false;
    }
    if (flags & kJog) {
        jogValues = {2, 10};
        jogStepNormal = 50;
        jogStepFast = 300;
        furtherJogValues = {1016, 8};
    }
    if (flags & kMoveSpeed) {
        useMoveSpeed = false;
        moveSpeed = 5;
    }
}

void CZM_TalvoCutterSettings::LoadLegacyExtraPrefs(const CZM_PreferenceStore& /*store*/,
                                                   std::string_view /*prefix*/)
{ }

// Changes the names used by the next load or save; presets already in memory stay, and no file is
// renamed.
void CZM_TalvoCutterSettings::SetModelName(std::string_view name)
{
    modelName_ = name;
    SetPresetFileNames(name);
}

void CZM_TalvoCutterSettings::SetPresetFileNames(std::string_view model)
{
    // For the model "Kestra K-12" the files are "Blade_Kestra K-12.xml" and "Cut_Kestra K-12.xml".
    bladePresetFile_ = "Blade_" + std::string(model) + ".xml";
    materialPresetFile_ = "Cut_" + std::string(model) + ".xml";
}

double CZM_TalvoCutterSettings::ToStepsX(double value, SettingUnit unit) const
{
    return ToSteps(value, unit, resolutionX);
}

double CZM_TalvoCutterSettings::ToStepsY(double value, SettingUnit unit) const
{
    return ToSteps(value, unit, resolutionY);
}

double CZM_TalvoCutterSettings::FromStepsX(double steps, SettingUnit unit) const
{
    return FromSteps(steps, unit, resolutionX);
}

double CZM_TalvoCutterSettings::FromStepsY(double steps, SettingUnit unit) const
{
    return FromSteps(steps, unit, resolutionY);
}

// Blade offset and overcut have no axis of their own, so their millimetre getters and setters all
// use the X resolution.
double CZM_TalvoCutterSettings::GetBladeOffsetMm(int tool) const
{
    return FromStepsX(GetToolData(tool).bladeOffset, SettingUnit::Millimetres);
}

void CZM_TalvoCutterSettings::SetBladeOffsetMm(double mm, int tool)
{
    // Fractions of a step are kept: 0.31 mm at 1016 steps per inch is stored as about 12.4.
    GetToolData(tool).bladeOffset = ToStepsX(mm, SettingUnit::Millimetres);
}

double CZM_TalvoCutterSettings::GetOvercutMm(int tool) const
{
    return FromStepsX(GetToolData(tool).overcut, SettingUnit::Millimetres);
}

void CZM_TalvoCutterSettings::SetOvercutMm(double mm, int tool)
{
    GetToolData(tool).overcut = ToStepsX(mm, SettingUnit::Millimetres);
}

int CZM_TalvoCutterSettings::GetToolOverCut(int tool) const
{
    return static_cast<int>(std::trunc(GetToolData(tool).overcut));
}

bool CZM_TalvoCutterSettings::HasToolOverCut(int tool) const
{
    // Tests the untruncated value, so an overcut of 0.5 steps counts here although GetToolOverCut
    // gives 0 for it.
    return GetToolData(tool).overcut > 0.0;
}

void CZM_TalvoCutterSettings::GetOrigin(double& x, double& y, SettingUnit unit) const
{
    x = FromStepsX(originOffsetX, unit);
    y = FromStepsY(originOffsetY, unit);
}

bool CZM_TalvoCutterSettings::SetOrigin(double x, double y, SettingUnit unit)
{
    // Adding half a step before truncating takes a positive offset to the nearest whole step: 1.27
    // mm at 1016 steps per inch is 50.8, stored as 51.
    originOffsetX = static_cast<std::int32_t>(std::trunc(ToStepsX(x, unit) + 0.5));
    originOffsetY = static_cast<std::int32_t>(std::trunc(ToStepsY(y, unit) + 0.5));
    return true;
}

// Lengths already stored in steps are not rescaled. A blade offset of 12 steps is 0.3 mm at 1016
// steps per inch and 0.6 mm at 508, so set the resolution before setting sizes in millimetres.
bool CZM_TalvoCutterSettings::SetResolution(std::int32_t stepsPerInch)
{
    if (stepsPerInch <= 0) {
        return false;
    }
    baseResolution = resolutionX = resolutionY = stepsPerInch;
    return true;
}

// The target is chosen by lastConnection, so that has to be set before the record is stored.
void CZM_TalvoCutterSettings::StoreCurrentPortRecord(const CZM_TalvoDevicePort* record)
{
    CZM_TalvoDevicePort& current = GetCurrentPortRecord();
    if (record != nullptr) {
        current.Assign(*record);
    } else {
        current.Reset(CZM_TalvoDevicePort::kKeepKind);
    }
}

bool CZM_TalvoCutterSettings::SelectTool(int index)
{
    // With the base tool count of 1, index 0 is the one accepted value.
    if (index < 0 || index >= toolCount_) {
        return false;
    }
    currentTool_ = index;
    return true;
}

// Loops up to the tool count meet the same record each time unless a subclass that raises
// toolCount_ also overrides this.
CZM_TalvoCutterSettingsToolData& CZM_TalvoCutterSettings::GetToolData(int /*index*/)
{
    return *tool_;
}

const CZM_TalvoCutterSettingsToolData& CZM_TalvoCutterSettings::GetToolData(int /*index*/) const
{
    return *tool_;
}

CZM_TalvoBladePreset* CZM_TalvoCutterSettings::GetCurrentBladePreset(int* index) const
{
    return holderPresets_ != nullptr ? holderPresets_->GetCurrentPreset(index) : nullptr;
}

void CZM_TalvoCutterSettings::FillMaterialDropList(std::vector<std::string>& items) const
{
    items.clear();
    if (materialList_ == nullptr) {
        return;
    }
    for (const CZM_TalvoCutMaterialPreset* preset : materialList_->GetListedBuiltIn()) {
        items.push_back(preset->name);
    }
    // The title takes a row even when no user presets follow. With three built-in presets it is
    // row 3 and the first user preset is row 4, so a row number is not a preset index.
    items.emplace_back(materialList_->GetTitle());
    for (const CZM_TalvoCutMaterialPreset* preset : materialList_->GetListedUser()) {
        items.push_back(preset->name);
    }
}

void CZM_TalvoCutterSettings::FillBladePresetList(std::vector<std::string>& items) const
{
    items.clear();
    if (holderPresets_ == nullptr) {
        return;
    }
    // Sizes in steps are converted, while sizes given as an index go through the model's lookup
    // methods. The overcut is shown just when it is given in the same form as the offset, and a
    // preset with no offset shows its name alone. At 1016 steps per inch, an offset of 12 gives
    // "Blade (0.30 mm)".
    const auto label = [this](const CZM_TalvoBladePreset& preset) -> std::string {
        using B = CZM_TalvoBladePreset;
        const char* name = preset.name.c_str();
        if (!showBladeMeasurements) {
            return preset.name;
        }
        if (preset.Has(B::kHasOffset)) {
            const double offset = FromStepsX(preset.offset, SettingUnit::Millimetres);
            if (preset.Has(B::kHasOvercut)) {
                return Label("%s (%.2f mm, %.2f mm)", name, offset,
                             FromStepsX(preset.overcut, SettingUnit::Millimetres));
            }
            return Label("%s (%.2f mm)", name, offset);
        }
        if (preset.Has(B::kOffsetIsIndex)) {
            const double offset = BladeOffsetIndexToMm(preset.offsetIndex);
            if (preset.Has(B::kOvercutIsIndex)) {
                return Label("%s (%.2f mm, %.2f mm)", name, offset, OvercutIndexToMm(preset.overcutIndex));
            }
            return Label("%s (%.2f mm)", name, offset);
        }
        return preset.name;
    };
    for (const auto& preset : holderPresets_->GetBuiltInList()) {
        items.push_back(label(*preset));
    }
    // The flag hides the title along with the user presets, so the list then ends with the
    // built-in ones.
    if (showUserBladePresets) {
        items.emplace_back(holderPresets_->GetTitle());
        for (const auto& preset : holderPresets_->GetUserList()) {
            items.push_back(label(*preset));
        }
    }
}

void CZM_TalvoCutterSettings::AddDefaultBladePresets()
{
    const CZM_TalvoCutterSettingsToolData& tool = GetToolData(0);
    // Takes its sizes from tool 0 as they are at this moment, cut to whole steps, so defaults must
    // be applied before presets are loaded. The overcut is passed on, but without kHasOvercut the
    // list label leaves it out.
    bladePresets_.AddPreset(
        std::make_unique<CZM_TalvoBladePreset>("Blade", static_cast<std::int32_t>(tool.bladeOffset),
                                               static_cast<std::int32_t>(tool.overcut),
                                               CZM_TalvoBladePreset::kHasOffset, PresetKind::Cut),
        true);
    bladePresets_.AddPreset(std::make_unique<CZM_TalvoBladePreset>("Pen", 0, 0,
                                                                   CZM_TalvoBladePreset::kHasOffset
                                                                       | CZM_TalvoBladePreset::kHasOvercut,
                                                                   PresetKind::Draw),
                            false);
}

bool CZM_TalvoCutterSettings::LoadBladePresets(const std::filesystem::path& folder)
{
    if (holderPresets_ == nullptr) {
        return false;
    }
    // A reload starts afresh, so the built-in and user presets are never listed twice.
    holderPresets_->Clear();
    // Built-in presets go in before the file is read, so they exist even when there is no user
    // file.
    AddDefaultBladePresets();
    (void)holderPresets_->ReadXml(folder / bladePresetFile_, false);
    // The result of reading the file is dropped on purpose, so true means that a store exists, not
    // that user presets were found.
    return true;
}

bool CZM_TalvoCutterSettings::SaveBladePresets(const std::filesystem::path& folder)
{
    // The result is kept first because repointing follows whether or not the write succeeded.
    const bool saved
        = holderPresets_ != nullptr && holderPresets_->WriteXml(folder / bladePresetFile_, false);
    RepointToolPresets();  // a preset another copy removed is gone from the list
    return saved;
}

bool CZM_TalvoCutterSettings::LoadMaterialPresets(const std::filesystem::path& folder)
{
    materialPresets_.Clear();
    // Hook for a subclass to add presets after the store is emptied and before the user's file is
    // read.
    BeforeLoadMaterialPresets();
    (void)materialPresets_.ReadXml(folder / materialPresetFile_, false);
    materialPresets_.SetMode(CZM_TalvoCutMaterialPresetManager::Mode::All);
    // Loading materials also ends a pending save state: tool records go back to their captured
    // values and the copies are dropped. With no state held, this does nothing.
    RestoreAndDropSaveState();
    return true;
}

bool CZM_TalvoCutterSettings::SaveMaterialPresets(const std::filesystem::path& folder)
{
    const bool saved = materialPresets_.WriteXml(folder / materialPresetFile_, false);
    RepointToolPresets();  // a preset another copy removed is gone from the list
    return saved;
}

bool CZM_TalvoCutterSettings::CaptureSaveState()
{
    // Replaces any state already held, so captures do not nest: a second one before the restore
    // loses the first. NewSaveState is virtual, which lets a subclass save more than the tool
    // records.
    saveState_ = NewSaveState();
    return saveState_->Capture(this);
}

void CZM_TalvoCutterSettings::RestoreAndDropSaveState()
{
    if (saveState_) {
        saveState_->Restore(*this);
        saveState_.reset();
    }
}

int CZM_TalvoCutterSettings::GetCurveStep() const
{
    switch (curveResolution) {
    case CurveResolution::Low:
        return 50;
    case CurveResolution::Normal:
        return 35;
    default:
        return 20;
    }
}

int CZM_TalvoCutterSettings::GetSpeedDelay() const
{
    switch (commSpeed) {
    case CommSpeed::Slow:
        return 1000;
    case CommSpeed::Medium:
        return 750;
    // Fast and any unknown value share the shortest pause.
    default:
        return 500;
    }
}

int CZM_TalvoCutterSettings::GetSpeedChunk() const
{
    switch (commSpeed) {
    case CommSpeed::Slow:
        return 60;
    case CommSpeed::Medium:
        return 30;
    default:
        return 20;
    }
}

bool CZM_TalvoCutterSettings::RemoveUserBladePresetAt(int index)
{
    // The store check comes first, so a missing store or a bad index returns before the modified
    // mark is set or a tool is changed.
    if (holderPresets_ == nullptr || !holderPresets_->RemoveUserPresetAt(index)) {
        return false;
    }
    holderPresets_->SetModified(true);
    RepointToolPresets();
    return true;
}

bool CZM_TalvoCutterSettings::RemoveUserMaterialPresetAt(int index)
{
    if (materialList_ == nullptr
        || !materialList_->RemoveUserPresetAt(index, CZM_TalvoCutMaterialPresetManager::kMarkModified)) {
        return false;
    }
    // Has to follow the removal, because tools are moved only once the store no longer holds their
    // preset.
    RepointToolPresets();
    return true;
}

// Moves each tool whose preset has left its store to that store's current preset. Tools with no
// preset stay without one, and blade and material are checked separately, so losing one leaves the
// other alone.
void CZM_TalvoCutterSettings::RepointToolPresets()
{
    for (int i = 0; i < toolCount_; ++i) {
        CZM_TalvoCutterSettingsToolData& tool = GetToolData(i);
        if (holderPresets_ != nullptr && tool.GetBladePreset() != nullptr
            && !holderPresets_->Holds(tool.GetBladePreset())) {
            tool.SetBladePreset(holderPresets_->GetCurrentPreset());
        }
        if (materialList_ != nullptr && tool.GetMaterialPreset() != nullptr
            && !materialList_->Holds(tool.GetMaterialPreset())) {
            tool.SetMaterialPreset(materialList_->GetCurrentPreset());
        }
    }
    // Saved copies need the same treatment, or the next restore would bring the removed preset
    // back into the tool records.
    if (saveState_) {
        saveState_->RepointPresets(*this);
    }
}
