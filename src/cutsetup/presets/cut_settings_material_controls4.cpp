/*
 * Keeps three things in step for one cutter: the values of the selected tool, the store's current
 * material preset and its current blade preset. Bind attaches the controls the cutter's bits call
 * for, then LoadFromSettings settles the presets of the tools and RefreshFromTool shows the
 * selected one. From then on OnCommand sends a user's change to a handler, which writes it to the
 * tool and, when it departs from the current material preset, moves the selection to the custom
 * preset. Choosing a material also chooses a blade, and choosing a blade can in turn make the
 * material custom, so handlers run nested. While updating_ is set, the slider and material
 * handlers do not treat a change made by code as the user's. SaveToSettings finally copies what
 * the lists and fields show into the tool.
 */
#include "cutsetup/presets/cut_settings_material_controls4.h"

#include "cutsetup/presets/preset_dialog_support.h"

#include "cutsetup/presets/cut_add_blade_preset4_dialog.h"
#include "cutsetup/presets/cut_add_preset4_dialog.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "foundation/files/app_folders.h"
#include "ui/base/four_char_code.h"
#include "ui/base/text_format.h"
#include "ui/dialogs/dialog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "string_ids/cut_presets.h"

namespace {

using B = CZM_TalvoBladePreset;
using M = CZM_TalvoCutMaterialPreset;
namespace cap = material_capability;
namespace feature = material_feature;

// These codes serve twice: InitControls and the Bind methods attach controls by them, and
// OnCommand and OnFocusLeft recognise controls by them. A changed code must therefore match the
// host dialog's, and two commands sharing one code would clash as case labels in OnCommand.
constexpr std::uint32_t kToolLabel = FourCharCode("sTol");
constexpr std::uint32_t kTools = FourCharCode("mTol");
constexpr std::uint32_t kMaterials = FourCharCode("mMat");
constexpr std::uint32_t kSpeedLabel = FourCharCode("sSpL");
constexpr std::uint32_t kPressureLabel = FourCharCode("sPsL");
constexpr std::uint32_t kMoveSpeedLabel = FourCharCode("sUpL");
constexpr std::uint32_t kSpeed = FourCharCode("slSp");
constexpr std::uint32_t kPressure = FourCharCode("slPr");
constexpr std::uint32_t kMoveSpeed = FourCharCode("slUp");
constexpr std::uint32_t kSpeedValue = FourCharCode("sSpd");
constexpr std::uint32_t kPressureValue = FourCharCode("sPrs");
constexpr std::uint32_t kMoveSpeedValue = FourCharCode("sUpd");
constexpr std::uint32_t kAddMaterial = FourCharCode("bAdd");
constexpr std::uint32_t kRemoveMaterial = FourCharCode("bRem");
constexpr std::uint32_t kStartDepthLabel = FourCharCode("sPd1");
constexpr std::uint32_t kEndDepthLabel = FourCharCode("sPd2");
constexpr std::uint32_t kStartDepth = FourCharCode("mPd1");
constexpr std::uint32_t kEndDepth = FourCharCode("mPd2");
constexpr std::uint32_t kPlunge = FourCharCode("mPls");
constexpr std::uint32_t kLift = FourCharCode("mLfs");
constexpr std::uint32_t kSpeedList = FourCharCode("mSpd");
constexpr std::uint32_t kMoveSpeedList = FourCharCode("mSpu");
constexpr std::uint32_t kHolders = FourCharCode("mHol");
constexpr std::uint32_t kToolModes = FourCharCode("mAut");
constexpr std::uint32_t kPenOption = FourCharCode("cPpx");
constexpr std::uint32_t kAddHolder = FourCharCode("bAdH");
constexpr std::uint32_t kRemoveHolder = FourCharCode("bRmH");
constexpr std::uint32_t kOffsetLabel = FourCharCode("sBof");
constexpr std::uint32_t kOffsetField = FourCharCode("eBof");
constexpr std::uint32_t kOffsetList = FourCharCode("mBof");
constexpr std::uint32_t kOvercutLabel = FourCharCode("sOvr");
constexpr std::uint32_t kOvercutField = FourCharCode("eOvr");
constexpr std::uint32_t kOvercutList = FourCharCode("mOvr");
constexpr std::uint32_t kQualityLabel = FourCharCode("sQul");
constexpr std::uint32_t kQuality = FourCharCode("mQul");
constexpr std::uint32_t kPassesLabel = FourCharCode("sMul");
constexpr std::uint32_t kPasses = FourCharCode("mMul");

constexpr std::string_view kAddIcon = "addpreset.icns";
constexpr std::string_view kRemoveIcon = "removepreset.icns";
// The arrows run from 0 to this limit, so with the step below a field has 5.0 / 0.05 = 100 steps
// from bottom to top.
constexpr double kFieldMaximumMm = 5.0;
constexpr double kFieldStepMm = 0.05;

// The position in the table is the number of passes less one: entry 0 stands for one pass, entry 9
// for ten. OnPassesChanged, RefreshFromTool and SaveToSettings count on that, so a text may not be
// moved or left out of the middle.
constexpr StringId kPassTexts[] = {
    strings::PassesOne, strings::PassesTwo,   strings::PassesThree, strings::PassesFour, strings::PassesFive,
    strings::PassesSix, strings::PassesSeven, strings::PassesEight, strings::PassesNine, strings::PassesTen};

void FillList(CZM_ControlDropList& list, const std::vector<std::string>& items)
{
    // Clearing first lets a Bind method run again without doubling the entries; an empty vector
    // simply leaves the list empty.
    list.RemoveAll();
    for (const std::string& item : items) {
        list.AddItem(item);
    }
}

/// Selects the entry when the list has it; a list the cutter leaves empty stays unselected.
void Select(CZM_ControlDropList& list, int index)
{
    // Callers pass indexes worked out as a value less one without checking them. A stored value of
    // 0 gives -1 and is ignored here, as is an index past the end; the list then keeps the
    // selection it had instead of losing it.
    if (index >= 0 && index < list.GetCount()) {
        list.SetCurSel(index);
    }
}

}  // namespace

// Capability bits, feature bits and slider ranges are read from the cutter once, here.
// RefreshToolList and some Bind methods later change the member copy of the capabilities, so it
// can differ from what the cutter reports. The host and the cutter are held by reference and must
// outlive this object.
CZM_TalvoCutSettingsMaterialControls4::CZM_TalvoCutSettingsMaterialControls4(CZM_Dialog& host,
                                                                             CZM_TalvoDocument* document,
                                                                             CZM_TalvoCutter& cutter)
    : document_(document)
    , cutter_(cutter)
    , capabilities_(cutter.GetFeatureBits())
    , features_(cutter.GetFeatureByte())
    , host_(host)
{
    cutter_.GetSpeedRange(speedMin_, speedMax_);
    cutter_.GetPressureRange(pressureMin_, pressureMax_);
    // The default callbacks capture this, so they hold as long as the object stays at its address.
    // The preset moves into the dialog, and true comes back just for an OK result, after which
    // OnAddMaterialPreset expects the new preset to be the store's current one.
    addMaterialDialog_ = [this](CZM_TalvoCutMaterialPresetManager& store, std::unique_ptr<M> preset) {
        CZM_TalvoCutAddPreset4Dialog dialog(document_, cutter_, store, std::move(preset));
        dialog.SetPresetsFolder(PresetsFolder());
        return dialog.Run(host_.GetWindowRef()) == CommonCommand::Ok;
    };
    // No folder is handed over, unlike above: OnAddHolderPreset marks the blade store modified and
    // saves it once this returns true.
    addBladeDialog_ = [this](CZM_TalvoBladePresetManager& store, std::unique_ptr<B> preset) {
        CZM_TalvoCutAddBladePreset4Dialog dialog(document_, cutter_, store, std::move(preset));
        return dialog.Run(host_.GetWindowRef()) == CommonCommand::Ok;
    };
}

CZM_TalvoCutSettingsMaterialControls4::~CZM_TalvoCutSettingsMaterialControls4() = default;

// Replaces both callbacks together. An empty one turns the matching add button into a no-op,
// because the add handlers test it first. A replacement must leave the added preset current in its
// store before it returns true, since the handlers read the current preset to find what to select.
void CZM_TalvoCutSettingsMaterialControls4::SetAddDialogs(AddMaterialDialog material, AddBladeDialog blade)
{
    addMaterialDialog_ = std::move(material);
    addBladeDialog_ = std::move(blade);
}

// --- Access ---------------------------------------------------------------------------------------

CZM_TalvoCutterSettings& CZM_TalvoCutSettingsMaterialControls4::Settings() const
{
    // The cutter must have settings by the time this is called; the pointer is followed without a
    // test, and nearly every method here goes through it.
    return *cutter_.GetSettings();
}

CZM_TalvoCutterSettingsToolData& CZM_TalvoCutSettingsMaterialControls4::Tool() const
{
    // Looks the tool up anew on each call. A reference taken before SelectTool still means the
    // earlier tool, so the methods that switch tools call this after the switch.
    return Settings().GetToolData(Settings().GetCurrentTool());
}

CZM_TalvoCutMaterialPresetManager* CZM_TalvoCutSettingsMaterialControls4::MaterialStore() const
{
    // Can be null, which callers test for before using it. LoadFromSettings takes the store by
    // reference from GetMaterialPresetManager instead.
    return Settings().GetMaterialList();
}

CZM_TalvoBladePresetManager* CZM_TalvoCutSettingsMaterialControls4::BladeStore() const
{
    return Settings().GetHolderPresetManager();
}

bool CZM_TalvoCutSettingsMaterialControls4::UserBladePresetsAllowed() const
{
    return Settings().showUserBladePresets;
}

std::filesystem::path CZM_TalvoCutSettingsMaterialControls4::PresetsFolder() const
{
    // A folder set on this object wins over the program's own. With neither, the result is an
    // empty path, which the save methods count as a failed save without trying to write.
    if (!presetsFolder_.empty()) {
        return presetsFolder_;
    }
    const CZM_AppFolders* folders = CZM_AppFolders::Get(0);
    return folders != nullptr ? folders->GetFolder(CZM_AppFolders::Folder::Presets).GetFsPath()
                              : std::filesystem::path {};
}

namespace {
void ReportSaveFailure(QWidget* parent, const std::filesystem::path& folder)
{
    preset_dialogs::ReportSaveFailure(parent, folder.string());
}
}  // namespace

void CZM_TalvoCutSettingsMaterialControls4::SaveBladePresets()
{
    const std::filesystem::path folder = PresetsFolder();
    // The empty test has to come first, so that the settings are not asked to save to an empty
    // path. A failure is reported and not returned, so the callers carry on with the store as it
    // is in memory.
    if (folder.empty() || !Settings().SaveBladePresets(folder)) {
        ReportSaveFailure(host_.GetWindowRef(), folder);
    }
    // Runs after a failed save as well as a good one.
    preset_dialogs::TellFilesSetAside(host_.GetWindowRef());
}

void CZM_TalvoCutSettingsMaterialControls4::SaveMaterialPresets()
{
    const std::filesystem::path folder = PresetsFolder();
    if (folder.empty() || !Settings().SaveMaterialPresets(folder)) {
        ReportSaveFailure(host_.GetWindowRef(), folder);
    }
    preset_dialogs::TellFilesSetAside(host_.GetWindowRef());
}

std::int32_t CZM_TalvoCutSettingsMaterialControls4::MillimetresToSteps(double millimetres) const
{
    // Adding a half before the cast rounds to the nearest step: 10.4 becomes 10.9 and gives 10,
    // 10.6 becomes 11.1 and gives 11. This holds from zero upwards; the cast cuts towards zero, so
    // -1.0 would give 0 rather than -1. Overcut values are converted by it too, not just the blade
    // offset.
    return static_cast<std::int32_t>(Settings().ToStepsX(millimetres, SettingUnit::Millimetres) + 0.5);
}

void CZM_TalvoCutSettingsMaterialControls4::ShowSteps(CZM_ControlEditBoxMeasure& field, double steps)
{
    // The text has two decimals, so reading it back may not give the same number of steps.
    // SaveToSettings allows for that before it stores a field.
    field.SetDouble(Settings().FromStepsX(steps, SettingUnit::Millimetres), 0, 2, true);
}

// --- Binding --------------------------------------------------------------------------------------

bool CZM_TalvoCutSettingsMaterialControls4::Bind()
{
    // InitControls has to succeed first, since InitValues sets ranges and visibility on controls
    // it attached. On failure the optional controls stay unattached and nothing is loaded.
    if (!InitControls() || !InitValues()) {
        return false;
    }
    if (Has(cap::kHolder)) {
        BindHolderControls();
    }
    if (Has(cap::kQuality)) {
        BindQualityList();
    }
    if (Has(cap::kPasses)) {
        BindPassesList();
    }
    if (Has(cap::kOffsetEdit)) {
        BindOffsetEdit();
    }
    if (Has(cap::kOffsetList)) {
        BindOffsetList();
    }
    if (Has(cap::kOvercutEdit)) {
        BindOverCutEdit();
    }
    if (Has(cap::kOvercutList)) {
        BindOverCutList();
    }
    // Loading comes last because Select ignores an index that the list does not have yet: the
    // tool, holder and passes lists must be filled before a tool's values are shown.
    LoadFromSettings();
    return true;
}

// Attaches the basic controls, then the groups whose feature bit is set. Groups without their bit
// stay unbound, so code elsewhere tests the same bit, or IsUnbound, before touching them. The
// chain stops at the first control that cannot be attached.
bool CZM_TalvoCutSettingsMaterialControls4::InitControls()
{
    bool ok = host_.AttachControl(kToolLabel, toolLabel_) && host_.AttachControl(kTools, tools_)
        && host_.AttachControl(kMaterials, materials_) && host_.AttachControl(kSpeedLabel, speedLabel_)
        && host_.AttachControl(kPressureLabel, pressureLabel_) && host_.AttachControl(kSpeed, speed_)
        && host_.AttachControl(kPressure, pressure_) && host_.AttachControl(kSpeedValue, speedValue_)
        && host_.AttachControl(kPressureValue, pressureValue_);
    if (HasFeature(feature::kMoveSpeedSlider)) {
        ok = ok && host_.AttachControl(kMoveSpeedLabel, moveSpeedLabel_)
            && host_.AttachControl(kMoveSpeed, moveSpeed_)
            && host_.AttachControl(kMoveSpeedValue, moveSpeedValue_);
    }
    ok = ok && host_.AttachControl(kAddMaterial, addMaterial_)
        && host_.AttachControl(kRemoveMaterial, removeMaterial_);
    if (HasFeature(feature::kDepths)) {
        ok = ok && host_.AttachControl(kStartDepthLabel, startDepthLabel_)
            && host_.AttachControl(kEndDepthLabel, endDepthLabel_)
            && host_.AttachControl(kStartDepth, startDepth_) && host_.AttachControl(kEndDepth, endDepth_);
    }
    if (HasFeature(feature::kPlungeLift)) {
        ok = ok && host_.AttachControl(kPlunge, plungeSpeed_) && host_.AttachControl(kLift, liftSpeed_);
    }
    if (HasFeature(feature::kSpeedList)) {
        ok = ok && host_.AttachControl(kSpeedList, speedList_);
    }
    if (HasFeature(feature::kMoveSpeedList)) {
        ok = ok && host_.AttachControl(kMoveSpeedList, moveSpeedList_);
    }
    if (!ok) {
        return false;
    }
    addMaterial_.SetIcon(kAddIcon, FourCharCode("iAdP"));
    removeMaterial_.SetIcon(kRemoveIcon, FourCharCode("iRmP"));
    // Set once the needed controls are attached. LoadFromSettings, RefreshFromTool and
    // SaveToSettings do nothing until then, so they can be called before Bind.
    bound_ = true;
    return true;
}

bool CZM_TalvoCutSettingsMaterialControls4::InitValues()
{
    speed_.SetRange(speedMin_, speedMax_, false);
    if (HasFeature(feature::kMoveSpeedSlider)) {
        // The move speed shares the range of the cutting speed; the cutter is asked for no
        // separate one.
        moveSpeed_.SetRange(speedMin_, speedMax_, false);
    }
    pressure_.SetRange(pressureMin_, pressureMax_, false);
    const bool speed = Has(cap::kSpeedSlider);
    const bool pressure = Has(cap::kPressureSlider);
    for (CZM_Control* control : {static_cast<CZM_Control*>(&speedLabel_), static_cast<CZM_Control*>(&speed_),
                                 static_cast<CZM_Control*>(&speedValue_)}) {
        control->Show(speed);
    }
    for (CZM_Control* control :
         {static_cast<CZM_Control*>(&pressureLabel_), static_cast<CZM_Control*>(&pressure_),
          static_cast<CZM_Control*>(&pressureValue_)}) {
        control->Show(pressure);
    }
    if (HasFeature(feature::kMoveSpeedSlider)) {
        moveSpeedLabel_.Show(true);
        moveSpeed_.Show(true);
        moveSpeedValue_.Show(true);
    }
    // The cutter settings' list fillers: no model of this program has entries for these lists.
    std::vector<std::string> none;
    for (CZM_ControlDropList* list :
         {&startDepth_, &endDepth_, &plungeSpeed_, &liftSpeed_, &speedList_, &moveSpeedList_}) {
        // These lists are attached just for cutters with the matching feature, so an unbound one
        // has to be passed over.
        if (!list->IsUnbound()) {
            FillList(*list, none);
        }
    }
    // Hidden until a user preset is chosen, as built-in presets and the custom entry are not for
    // removal.
    removeMaterial_.Show(false);
    RefreshToolList();
    return true;
}

// Refills the tool list from the current number of tools and leaves it without a choice of its
// own; LoadFromSettings selects the entry afterwards. With one tool the label and list are hidden,
// though the list still gets its one entry.
void CZM_TalvoCutSettingsMaterialControls4::RefreshToolList()
{
    const int count = Settings().GetToolCount();
    if (count >= 2) {
        // The bit follows the tool count found now, whatever the cutter reported at construction.
        capabilities_ |= cap::kSeveralTools;
    } else {
        capabilities_ &= ~cap::kSeveralTools;
    }
    tools_.RemoveAll();
    for (int i = 0; i < count; ++i) {
        // Shown numbers start at 1 and indexes at 0, so entry 0 is filled in as tool "1".
        tools_.AddItem(FillFormat(CZM_String(strings::MaterialToolNumber).str(), {std::to_string(i + 1)}));
    }
    toolLabel_.Show(count >= 2);
    tools_.Show(count >= 2);
    // When the dialog is tied to one tool, the list shows which tool that is but cannot be used to
    // change it.
    tools_.Enable(!singleTool_);
}

void CZM_TalvoCutSettingsMaterialControls4::BindHolderControls()
{
    host_.AttachControl(kHolders, holders_);
    host_.AttachControl(kToolModes, toolModes_);
    host_.AttachControl(kPenOption, penOption_);
    host_.AttachControl(kAddHolder, addHolder_);
    host_.AttachControl(kRemoveHolder, removeHolder_);
    addHolder_.SetIcon(kAddIcon, FourCharCode("iAdH"));
    removeHolder_.SetIcon(kRemoveIcon, FourCharCode("iRmH"));
    // Both buttons start hidden. OnHolderChanged shows the remove button for a user blade, and
    // ShowOffsetControls shows the add button for a cutting blade when user blade presets are
    // allowed.
    addHolder_.Show(false);
    removeHolder_.Show(false);
    RefillHolderList();
    // Already set when Bind calls this. Setting it here as well makes the other methods treat the
    // holder controls as present if the method is called on its own.
    capabilities_ |= cap::kHolder;
}

namespace {
void CommitField(CZM_ControlEditBox* field, void* controls)
{
    // The field's callback carries a plain void pointer, so what ConfigureMillimetreField
    // registers must be a pointer to exactly this class for the cast to hold.
    static_cast<CZM_TalvoCutSettingsMaterialControls4*>(controls)->OnEditCommitted(*field);
}

void ConfigureMillimetreField(CZM_ControlEditBoxMeasure& field, CZM_Dialog& host,
                              CZM_TalvoCutSettingsMaterialControls4& controls)
{
    // A typed value is committed in three ways, all ending in OnEditCommitted: the Enter callback,
    // the step event, and Tab, which reaches it through OnFocusLeft. Typing alone commits nothing.
    field.SetInputType(EditInputType::UnsignedDecimal);
    field.SetUnit(MeasureUnit::Millimetre, false);
    field.SetPrecision(2);
    field.AttachSpinArrows(0.0, kFieldMaximumMm, kFieldStepMm);
    preset_dialogs::PlaceSpinArrows(field);
    field.SetTabNotify(host, 1);
    field.SetEnterCallback(&CommitField, &controls);
    // Each call adds a subscription, so configuring a field twice would commit each arrow step
    // twice. The Bind methods guard against that with a flag per field. The handler keeps a
    // reference to the controls object, which must live as long as the field can raise the event.
    field.StepEvent().Subscribe(
        [&controls](CZM_ControlEditBox* stepped) { controls.OnEditCommitted(*stepped); });
}
}  // namespace

void CZM_TalvoCutSettingsMaterialControls4::BindOffsetEdit()
{
    host_.AttachControl(kOffsetLabel, offsetLabel_);
    host_.AttachControl(kOffsetField, offsetField_);
    // Attaching may be repeated, but the field is configured just once, because of the step
    // subscription.
    if (!offsetFieldBound_) {
        ConfigureMillimetreField(offsetField_, host_, *this);
        offsetFieldBound_ = true;
    }
    ShowOffsetEdit(true);
    capabilities_ |= cap::kOffsetEdit;
}

void CZM_TalvoCutSettingsMaterialControls4::ShowOffsetEdit(bool visible)
{
    offsetLabel_.Show(visible);
    offsetField_.Show(visible);
}

void CZM_TalvoCutSettingsMaterialControls4::BindOffsetList()
{
    host_.AttachControl(kOffsetLabel, offsetLabel_);
    host_.AttachControl(kOffsetList, offsetList_);
    offsetLabel_.Show(true);
    offsetList_.Show(true);
    // The list has no entries here, so Select finds no valid index and the code that reads the
    // choice has to cope with none being made.
    FillList(offsetList_, {});
}

void CZM_TalvoCutSettingsMaterialControls4::BindOverCutEdit()
{
    host_.AttachControl(kOvercutLabel, overcutLabel_);
    host_.AttachControl(kOvercutField, overcutField_);
    if (!overcutFieldBound_) {
        ConfigureMillimetreField(overcutField_, host_, *this);
        overcutFieldBound_ = true;
    }
    overcutLabel_.Show(true);
    ShowOverCutEdit(true);
    capabilities_ |= cap::kOvercutEdit;
}

void CZM_TalvoCutSettingsMaterialControls4::ShowOverCutEdit(bool visible)
{
    // The label is left alone, unlike in ShowOffsetEdit, which handles both; callers show or hide
    // overcutLabel_ themselves.
    overcutField_.Show(visible);
}

void CZM_TalvoCutSettingsMaterialControls4::BindOverCutList()
{
    host_.AttachControl(kOvercutLabel, overcutLabel_);
    host_.AttachControl(kOvercutList, overcutList_);
    overcutLabel_.Show(true);
    overcutList_.Show(true);
    FillList(overcutList_, {});
}

void CZM_TalvoCutSettingsMaterialControls4::BindQualityList()
{
    host_.AttachControl(kQualityLabel, qualityLabel_);
    host_.AttachControl(kQuality, quality_);
    qualityLabel_.Show(true);
    quality_.Show(true);
    FillList(quality_, {});
}

void CZM_TalvoCutSettingsMaterialControls4::BindPassesList()
{
    host_.AttachControl(kPassesLabel, passesLabel_);
    host_.AttachControl(kPasses, passes_);
    passesLabel_.Show(true);
    passes_.Show(true);
    // Entry order comes from the table, so a chosen index plus one is the number of passes.
    passes_.RemoveAll();
    for (StringId text : kPassTexts) {
        passes_.AddItemById(text);
    }
    capabilities_ |= cap::kPasses;
}

// The factor is how many of the unit make an inch: 1, 25.4 millimetres or 2.54 centimetres. An
// unknown number is answered with inches and leaves the factor as it was.
int CZM_TalvoCutSettingsMaterialControls4::SetDisplayUnits(int unit)
{
    switch (unit) {
    case 0:
        displayFactor_ = 1.0;
        return MeasureUnit::Inch;
    case 1:
        displayFactor_ = 25.4;
        return MeasureUnit::Millimetre;
    case 2:
        displayFactor_ = 2.54;
        return MeasureUnit::Centimetre;
    default:
        return MeasureUnit::Inch;
    }
}

// --- Commands -------------------------------------------------------------------------------------

bool CZM_TalvoCutSettingsMaterialControls4::OnCommand(std::uint32_t command)
{
    // True means the command belongs to these controls, even if the handler found nothing to do;
    // false leaves it to the host. A new tool choice goes straight to RefreshFromTool, which reads
    // the list and selects that tool before showing its values.
    switch (command) {
    case kAddMaterial:
        OnAddMaterialPreset();
        return true;
    case kRemoveMaterial:
        OnRemoveMaterialPreset();
        return true;
    case kAddHolder:
        OnAddHolderPreset();
        return true;
    case kRemoveHolder:
        OnRemoveHolderPreset();
        return true;
    case kPenOption:
        OnPenOptionChanged();
        return true;
    case kToolModes:
        OnHolderModeChanged();
        return true;
    case kOffsetList:
        OnOffsetListChanged();
        return true;
    case kHolders:
        OnHolderChanged();
        return true;
    case kMaterials:
        OnMaterialChanged();
        return true;
    case kPasses:
        OnPassesChanged();
        return true;
    case kOvercutList:
        OnOverCutListChanged();
        return true;
    case kQuality:
        OnQualityChanged();
        return true;
    case kTools:
        RefreshFromTool();
        return true;
    case kPressure:
        OnPressureChanged();
        return true;
    case kSpeed:
        OnSpeedChanged();
        return true;
    case kMoveSpeed:
        OnMoveSpeedChanged();
        return true;
    case kOffsetField:
    case kOvercutField:
        return true;  // typing; the value is committed on Return, Tab or a step
    default:
        return false;
    }
}

void CZM_TalvoCutSettingsMaterialControls4::OnFocusLeft(std::uint32_t previousControl)
{
    // The capability is tested because a field the cutter does not offer was never bound. Leaving
    // a field this way commits it even if its text was not changed.
    if (previousControl == kOffsetField && Has(cap::kOffsetEdit)) {
        OnEditCommitted(offsetField_);
    } else if (previousControl == kOvercutField && Has(cap::kOvercutEdit)) {
        OnEditCommitted(overcutField_);
    }
}

void CZM_TalvoCutSettingsMaterialControls4::OnSettingsChanged()
{
    // Listeners may be told more than once for one action. A material choice on a cutter with
    // holders tells them from OnHolderChanged and again at the end of OnMaterialChanged, so a
    // listener should cope with repeats.
    if (settingsChanged_) {
        settingsChanged_();
    }
}

// --- Loading and saving ---------------------------------------------------------------------------

void CZM_TalvoCutSettingsMaterialControls4::LoadFromSettings()
{
    if (!bound_) {
        return;
    }
    CZM_TalvoCutterSettings& settings = Settings();
    CZM_TalvoCutMaterialPresetManager& materials = settings.GetMaterialPresetManager();
    CZM_TalvoBladePresetManager& blades = settings.GetBladePresetManager();
    // Tied to one tool, the loop visits just that one; otherwise it runs from 0 to the count less
    // one, so 0 and 1 for two tools. The test inside the loop passes over a toolIndex_ outside the
    // settings' tools.
    const int first = singleTool_ ? toolIndex_ : 0;
    const int last = singleTool_ ? toolIndex_ : settings.GetToolCount() - 1;
    for (int i = first; i <= last; ++i) {
        if (i < 0 || i >= settings.GetToolCount()) {
            continue;
        }
        CZM_TalvoCutterSettingsToolData& tool = settings.GetToolData(i);
        M* material = tool.GetMaterialPreset();
        // Drawing is wanted, so the tool gets the first drawing material, or the custom preset
        // turned into one. The custom preset is a single object in the store, so changing its kind
        // shows for each tool that uses it. The blade is replaced just when it is of another kind.
        if (penPrompt_) {
            material = materials.GetFirstDrawPreset();
            if (material == nullptr) {
                material = &materials.GetCustomPreset();
                material->kind = PresetKind::Draw;
            }
            tool.SetMaterialPreset(material);
            if (tool.GetBladePreset() != nullptr && tool.GetBladePreset()->kind != PresetKind::Draw) {
                tool.SetBladePreset(blades.GetDefaultDrawPreset());
            }
        }
        // The reverse case: a drawing material gives way to the custom preset made a cutting one,
        // and a drawing blade to the default cutting blade. Presets that already cut are kept.
        if (bladePrompt_) {
            if (material != nullptr && material->kind == PresetKind::Draw) {
                material = &materials.GetCustomPreset();
                material->kind = PresetKind::Cut;
                tool.SetMaterialPreset(material);
            }
            if (tool.GetBladePreset() != nullptr && tool.GetBladePreset()->kind == PresetKind::Draw) {
                tool.SetBladePreset(blades.GetDefaultCutPreset());
            }
        }
        // A tool may point to a preset the store does not list. It then takes the store's current
        // one, while a listed preset becomes current itself. So with two tools, a valid preset on
        // tool 0 is what tool 1 falls back on if its own is not listed.
        if (materials.IndexOf(material) < 0) {
            M* current = materials.GetCurrentPreset();
            tool.SetMaterialPreset(current != nullptr ? current : &materials.GetCustomPreset());
        } else {
            materials.SetCurrentPreset(material);
        }
        if (blades.IndexOf(tool.GetBladePreset()) < 0) {
            // With no current blade in the store, the tool keeps the blade pointer it has.
            if (B* current = blades.GetCurrentPreset()) {
                tool.SetBladePreset(current);
            }
        } else {
            blades.SetCurrentPreset(tool.GetBladePreset());
        }
    }
    // The settings and the list are both moved to the tool, because RefreshFromTool takes the tool
    // from the list whenever the list has a choice and would otherwise go back to the old one.
    settings.SelectTool(toolIndex_);
    Select(tools_, toolIndex_);
    RefreshFromTool();
}

void CZM_TalvoCutSettingsMaterialControls4::RefreshFromTool()
{
    if (!bound_) {
        return;
    }
    refreshing_ = true;
    if (const int index = tools_.GetCurSel(); index >= 0) {
        // Has to come before Tool() is read below, or the values of the previously selected tool
        // would be shown.
        Settings().SelectTool(index);
    }
    RefillMaterialList();
    CZM_TalvoCutterSettingsToolData& tool = Tool();
    // Should setting a slider trigger its change handler, the flag makes that handler refresh the
    // text and stop, so showing a tool does not turn its material into the custom preset.
    updating_ = true;
    if (Has(cap::kSpeedSlider)) {
        speed_.SetValue(tool.speed, true);
        speedValue_.SetText(cutter_.FormatSpeed(tool.speed), true);
    }
    if (HasFeature(feature::kMoveSpeedSlider)) {
        moveSpeed_.SetValue(tool.moveSpeed, true);
        moveSpeedValue_.SetText(cutter_.FormatSpeed(tool.moveSpeed), true);
    }
    if (Has(cap::kPressureSlider)) {
        pressure_.SetValue(tool.pressure, true);
        pressureValue_.SetText(cutter_.FormatPressure(tool.pressure), true);
    }
    updating_ = false;
    if (Has(cap::kOffsetEdit)) {
        ShowSteps(offsetField_, tool.bladeOffset);
    } else if (Has(cap::kOffsetList)) {
        Select(offsetList_, tool.offsetIndex);
    }
    if (Has(cap::kOvercutEdit)) {
        ShowSteps(overcutField_, tool.overcut);
    } else if (Has(cap::kOvercutList)) {
        Select(overcutList_, tool.overcutIndex);
    }
    if (Has(cap::kHolder) && BladeStore() != nullptr) {
        CZM_TalvoBladePresetManager& blades = *BladeStore();
        int index = blades.IndexOf(tool.GetBladePreset());
        // An unlisted blade is replaced by the custom preset, which sits right after the built-in
        // ones: with 5 built-in blades at 0 to 4, the custom one has index 5.
        if (index < 0) {
            index = blades.GetBuiltInCount();
            tool.SetBladePreset(blades.SetCurrentPresetByIndex(index));
        }
        Select(holders_, index);
        // Run by hand after the selection so that the tool modes and the offset controls follow
        // the blade. A blade that has its own offset or overcut overwrites what was put in those
        // fields above.
        OnHolderChanged();
    }
    if (Has(cap::kQuality)) {
        Select(quality_, tool.quality);
    }
    if (Has(cap::kPasses)) {
        // The tool counts passes from 1 and the list from 0: 3 passes select index 2. The quality
        // above is already counted from 0 and is used unchanged, while the depths and listed
        // speeds below shift by one in the same way.
        Select(passes_, tool.passes - 1);
    }
    if (HasFeature(feature::kDepths)) {
        Select(startDepth_, tool.startDepth - 1);
        Select(endDepth_, tool.endDepth - 1);
    }
    if (HasFeature(feature::kPlungeLift)) {
        Select(plungeSpeed_, tool.plungeSpeed - 1);
        Select(liftSpeed_, tool.liftSpeed - 1);
    }
    if (HasFeature(feature::kSpeedList)) {
        Select(speedList_, tool.speed - 1);
    }
    if (HasFeature(feature::kMoveSpeedList)) {
        Select(moveSpeedList_, tool.moveSpeed - 1);
    }
    if (cutter_.GetCurrentMaterialPreset() != nullptr && MaterialStore() != nullptr) {
        CZM_TalvoCutMaterialPresetManager& materials = *MaterialStore();
        int index = materials.IndexOf(tool.GetMaterialPreset());
        if (index < 0) {
            index = materials.GetBuiltInCount();
            tool.SetMaterialPreset(materials.SetCurrentPresetByIndex(index));
        }
        Select(materials_, index);
        // OnMaterialChanged may put the passes back to 1 for a material that names none. That is
        // meant for a new choice by the user; here the tool's own number has to survive, so the
        // flag holds the reset off for one run.
        keepPasses_ = true;
        OnMaterialChanged();
    }
    OnSettingsChanged();
    refreshing_ = false;
}

namespace {
/// The tool-mode list's choice s for a blade preset kind into the tool's holder kind and flags.
void StoreToolMode(CZM_TalvoCutterSettingsToolData& tool, PresetKind kind, int choice)
{
    // The choice means different things for the two kinds. For a pen, 1 sets forceCutDraw and 0
    // does not. For a blade, 0 gives Auto with the prompt, 1 a plain blade and 2 a blade with
    // forceCutDraw. With no choice, -1 ends up as 0 does for a pen and as 1 does for a blade.
    if (kind == PresetKind::Draw) {
        tool.holder = HolderKind::Pen;
        tool.promptBladeOrPen = false;
        tool.forceCutDraw = choice == 1;
        return;
    }
    tool.holder = choice == 0 ? HolderKind::Auto : HolderKind::Blade;
    tool.forceCutDraw = choice == 2;
    tool.promptBladeOrPen = choice == 0;
}
}  // namespace

// Before binding there is nothing to copy, which counts as success. The tool choice is taken over
// first, so that everything after it lands in the tool the list shows. A list without a choice
// leaves its stored value alone. The sliders are not read here.
bool CZM_TalvoCutSettingsMaterialControls4::SaveToSettings()
{
    if (!bound_) {
        return true;
    }
    if (const int index = tools_.GetCurSel(); index >= 0) {
        Settings().SelectTool(index);
    }
    CZM_TalvoCutterSettingsToolData& tool = Tool();
    if (MaterialStore() != nullptr && materials_.GetCurSel() >= 0) {
        MaterialStore()->SetCurrentPresetByIndex(materials_.GetCurSel());
    }
    // A field the user left alone still shows the stored value, rounded to two decimals; storing
    // that would move the value, so only an edited field is stored.
    const auto storeField = [&](CZM_ControlEditBoxMeasure& field, double& steps) {
        double millimetres = 0.0;
        // A field whose text cannot be read as a number keeps the stored steps.
        if (!field.GetDoubleChecked(millimetres)) {
            return;
        }
        const double shown = Settings().FromStepsX(steps, SettingUnit::Millimetres);
        // Compared as text at the shown precision: a stored 0.246 mm appears as 0.25, the field
        // reads back 0.25, the texts agree and the stored steps stay. Typing 0.30 makes them
        // differ and the new value is converted.
        if (FormatFixed(millimetres, 0, 2) != FormatFixed(shown, 0, 2)) {
            steps = MillimetresToSteps(millimetres);
        }
    };
    if (Has(cap::kOffsetEdit)) {
        storeField(offsetField_, tool.bladeOffset);
    } else if (Has(cap::kOffsetList) && offsetList_.GetCurSel() >= 0) {
        tool.offsetIndex = offsetList_.GetCurSel();
    }
    if (Has(cap::kOvercutEdit)) {
        storeField(overcutField_, tool.overcut);
    } else if (Has(cap::kOvercutList) && overcutList_.GetCurSel() >= 0) {
        tool.overcutIndex = overcutList_.GetCurSel();
    }
    if (Has(cap::kHolder) && BladeStore() != nullptr) {
        if (const B* blade = BladeStore()->GetPresetByListIndex(holders_.GetCurSel())) {
            BladeStore()->SetCurrentPreset(blade);
            tool.holderOption = blade->Has(0x10);
            StoreToolMode(tool, blade->kind, toolModes_.GetCurSel());
        }
    }
    // The offset turns a list index into the stored number: 1 for values counted from 1, so index
    // 2 is stored as 3, and 0 for the quality. The test matters for lists without entries, which
    // would otherwise overwrite the tool's value.
    const auto storeList = [](const CZM_ControlDropList& list, std::int32_t& field, int offset) {
        if (list.GetCurSel() >= 0) {
            field = list.GetCurSel() + offset;
        }
    };
    if (Has(cap::kPasses)) {
        storeList(passes_, tool.passes, 1);
    }
    if (Has(cap::kQuality)) {
        storeList(quality_, tool.quality, 0);
    }
    if (HasFeature(feature::kDepths)) {
        storeList(startDepth_, tool.startDepth, 1);
        storeList(endDepth_, tool.endDepth, 1);
    }
    if (HasFeature(feature::kPlungeLift)) {
        storeList(plungeSpeed_, tool.plungeSpeed, 1);
        storeList(liftSpeed_, tool.liftSpeed, 1);
    }
    if (HasFeature(feature::kSpeedList)) {
        storeList(speedList_, tool.speed, 1);
    }
    if (HasFeature(feature::kMoveSpeedList)) {
        storeList(moveSpeedList_, tool.moveSpeed, 1);
    }
    return true;
}

// --- Materials ------------------------------------------------------------------------------------

void CZM_TalvoCutSettingsMaterialControls4::RefillMaterialList()
{
    CZM_TalvoCutMaterialPresetManager* store = MaterialStore();
    // Refilling drops the choice, so callers select an entry afterwards. The list is emptied even
    // when there is no store, leaving no stale names.
    materials_.RemoveAll();
    if (store == nullptr) {
        return;
    }
    std::vector<std::string> items;
    Settings().FillMaterialDropList(items);
    const int custom = store->GetBuiltInCount();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        // List order is built-in presets, the custom one, then the user's. With 4 built-in
        // presets, index 4 gets the text from the string table in place of the store's name, and
        // user presets start at 5.
        if (i == custom) {
            materials_.AddItemById(strings::MaterialCustomPreset);
        } else {
            materials_.AddItem(items[static_cast<std::size_t>(i)]);
        }
    }
}

// Makes the custom preset current in the store, the list and the tool together. It copies no
// values itself; a caller that changed one writes it to the returned preset. The result is null
// when there is no store, so callers either test it or have already found a current preset.
CZM_TalvoCutMaterialPreset* CZM_TalvoCutSettingsMaterialControls4::SwitchToCustomMaterial()
{
    CZM_TalvoCutMaterialPresetManager* store = MaterialStore();
    if (store == nullptr) {
        return nullptr;
    }
    int index = 0;
    M* custom = &store->GetCustomPreset(&index);
    store->SetCurrentPreset(custom);
    // Keeps OnMaterialChanged from acting if the selection triggers it; otherwise this switch
    // would run the whole material change again in the middle of another handler.
    updating_ = true;
    Select(materials_, index);
    updating_ = false;
    Tool().SetMaterialPreset(custom);
    removeMaterial_.Show(false);
    return custom;
}

void CZM_TalvoCutSettingsMaterialControls4::SwitchMaterialKind(bool draw)
{
    // Going through the custom preset keeps the kind of a built-in or user preset from being
    // changed behind the user's back.
    if (M* custom = SwitchToCustomMaterial()) {
        custom->kind = draw ? PresetKind::Draw : PresetKind::Cut;
    }
}

void CZM_TalvoCutSettingsMaterialControls4::ApplySpeed(const M& preset)
{
    // The tool is written here because the slider's handler stops early while updating_ is set.
    // ApplyMoveSpeed and ApplyPressure work the same way, and none of the three switches the
    // material to custom.
    Tool().speed = preset.speed;
    updating_ = true;
    speed_.SetValue(preset.speed, true);
    updating_ = false;
    speedValue_.SetText(cutter_.FormatSpeed(preset.speed), true);
}

void CZM_TalvoCutSettingsMaterialControls4::ApplyMoveSpeed(const M& preset)
{
    Tool().moveSpeed = preset.moveSpeed;
    updating_ = true;
    moveSpeed_.SetValue(preset.moveSpeed, true);
    updating_ = false;
    moveSpeedValue_.SetText(cutter_.FormatSpeed(preset.moveSpeed), true);
}

void CZM_TalvoCutSettingsMaterialControls4::ApplyPressure(const M& preset)
{
    Tool().pressure = preset.pressure;
    updating_ = true;
    pressure_.SetValue(preset.pressure, true);
    updating_ = false;
    pressureValue_.SetText(cutter_.FormatPressure(preset.pressure), true);
}

void CZM_TalvoCutSettingsMaterialControls4::EnableSliders(bool enabled)
{
    speed_.Enable(enabled);
    pressure_.Enable(enabled);
    // The move-speed slider is bound just for cutters with this feature; the other two are
    // attached for each cutter.
    if (HasFeature(feature::kMoveSpeedSlider)) {
        moveSpeed_.Enable(enabled);
    }
}

// Carries out a material choice, by the user or from RefreshFromTool. For the custom entry the
// tool's values go into the preset; for another entry the preset's values go into the tool and the
// controls. The blade, passes and quality follow for both.
void CZM_TalvoCutSettingsMaterialControls4::OnMaterialChanged()
{
    CZM_TalvoCutMaterialPresetManager* store = MaterialStore();
    if (store == nullptr || updating_) {
        return;
    }
    const int chosen = materials_.GetCurSel();
    const int custom = store->GetBuiltInCount();
    M* material = store->GetPresetByListIndex(chosen);
    if (material == nullptr) {
        return;
    }
    CZM_TalvoCutterSettingsToolData& tool = Tool();
    tool.SetMaterialPreset(material);
    if (chosen == custom) {
        // The direction is reversed for the custom entry: it takes over what the tool has now, so
        // the sliders and fields need no update.
        tool.StoreToMaterialPreset(material);
        updating_ = true;
        store->SetCurrentPreset(material);
        updating_ = false;
        removeMaterial_.Show(false);
        if (HasFeature(feature::kDepths)) {
            ShowDepthLabels(material->passes);
        }
    } else {
        tool.ApplyMaterialPreset(material);
        store->SetCurrentPreset(material);
        // User presets come after the custom entry, so with 4 built-in presets the button shows
        // from index 5 on.
        removeMaterial_.Show(chosen > custom);
        // Two conditions hold for the values below: the preset must name the value, and the cutter
        // must have the control for it. A value the preset does not name leaves its control as it
        // was.
        if (material->Has(M::kSpeed) && Has(cap::kSpeedSlider)) {
            ApplySpeed(*material);
        }
        if (material->Has(M::kMoveSpeed) && HasFeature(feature::kMoveSpeedSlider)) {
            ApplyMoveSpeed(*material);
        }
        if (material->Has(M::kPressure) && Has(cap::kPressureSlider)) {
            ApplyPressure(*material);
        }
        if (material->Has(M::kOffset) && Has(cap::kOffsetEdit)) {
            ShowSteps(offsetField_, material->offset);
        } else if (material->Has(M::kOffsetIndex) && Has(cap::kOffsetList)) {
            Select(offsetList_, material->offsetIndex);
            OnOffsetListChanged();
        }
        if (material->Has(M::kOvercut) && Has(cap::kOvercutEdit)) {
            ShowSteps(overcutField_, material->overcut);
        } else if (material->Has(M::kOvercutIndex) && Has(cap::kOvercutList)) {
            Select(overcutList_, material->overcutIndex);
        }
        if (HasFeature(feature::kDepths)) {
            Select(startDepth_, material->startDepth - 1);
            Select(endDepth_, material->endDepth - 1);
        }
        if (HasFeature(feature::kPlungeLift)) {
            Select(plungeSpeed_, material->plungeSpeed - 1);
            Select(liftSpeed_, material->liftSpeed - 1);
        }
        if (HasFeature(feature::kSpeedList)) {
            Select(speedList_, material->speed - 1);
        }
        if (HasFeature(feature::kMoveSpeedList)) {
            Select(moveSpeedList_, material->moveSpeed - 1);
        }
    }
    // Has to follow the transfer above: when the material names no blade, one is looked for by the
    // offset and overcut that the tool holds at this point.
    if (Has(cap::kHolder)) {
        SelectHolderForMaterial(*material);
    }
    if (Has(cap::kPasses)) {
        if (material->Has(M::kPasses)) {
            Select(passes_, material->passes - 1);
            if (HasFeature(feature::kDepths)) {
                ShowDepthLabels(material->passes);
            }
        } else if (!keepPasses_ && Settings().resetPasses) {
            // The number is written without setting the presence bit, so the preset still counts
            // as naming no passes and the next choice of it is treated the same way.
            material->passes = 1;
            tool.passes = 1;
            Select(passes_, 0);
        }
    }
    if (Has(cap::kQuality) && material->Has(M::kQuality)) {
        Select(quality_, material->quality);
    }
    // The flag covers a single run; the next choice by the user may reset the passes again.
    keepPasses_ = false;
    OnSettingsChanged();
}

// Picks the blade in one of three ways: by the name the material keeps, by the default drawing
// blade for a drawing material, or by comparing the tool's offset and overcut with the stored
// blades. An index still at -1 leaves the list as it is, and OnHolderChanged runs in either case.
void CZM_TalvoCutSettingsMaterialControls4::SelectHolderForMaterial(const M& material)
{
    CZM_TalvoBladePresetManager* blades = BladeStore();
    if (blades == nullptr) {
        return;
    }
    const int custom = blades->GetBuiltInCount();
    const B* current = blades->GetCurrentPreset();
    const bool currentIsDraw = current == nullptr || current->kind == PresetKind::Draw;
    int index = -1;
    if (material.Has(M::kHolder)) {
        // The file does not keep whether the holder is built in, so a name that is not where the
        // flag says is looked for among the others too.
        B* found = nullptr;
        if (material.holderBuiltIn) {
            found = blades->FindByName(material.holder, &index);
        }
        // A hit at the place right after the custom entry is not accepted, so the search goes on
        // among the user's blades and that result replaces it, even when it is null.
        if (found == nullptr || index == custom + 1) {
            found = blades->FindUserByName(material.holder, &index);
        }
        if (found == nullptr && !material.holderBuiltIn) {
            found = blades->FindByName(material.holder, &index);
        }
        if (found == nullptr || (found->kind == PresetKind::Draw && blades->IndexOf(found) < 0)) {
            // Not in the store (or only the unlisted custom draw preset): the custom preset of the
            // current blade's kind.
            index = currentIsDraw ? -1 : custom;
            if (currentIsDraw) {
                blades->GetDefaultDrawPreset(&index);
            }
        }
    } else if (material.kind == PresetKind::Draw) {
        blades->GetDefaultDrawPreset(&index);
    } else {
        B probe;
        FillHolderPresetFromTool(probe);
        const B* found = UserBladePresetsAllowed() ? blades->FindMatching(&probe, &index)
                                                   : blades->FindMatchingBuiltIn(&probe, &index);
        // No blade matches the values. Without user presets, or coming from a drawing blade, the
        // first entry is taken; otherwise the custom one. With 6 built-in blades, that is index 0
        // or index 6.
        if (found == nullptr) {
            index = !UserBladePresetsAllowed() || currentIsDraw ? 0 : custom;
        }
    }
    if (index >= 0) {
        Select(holders_, index);
    }
    OnHolderChanged();
}

// Handles a moved slider in a fixed order: refresh the text, stop if code moved it, stop if the
// current material already has the value, then store it and go over to the custom preset. From a
// material with speed 20, moving to 25 puts 25 in the tool and the custom preset.
// OnMoveSpeedChanged and OnPressureChanged follow the same order.
void CZM_TalvoCutSettingsMaterialControls4::OnSpeedChanged()
{
    const int value = speed_.GetValue();
    speedValue_.SetText(cutter_.FormatSpeed(value), true);
    // Tested after the text is set, so the number beside the slider stays right even when code
    // moves the slider.
    if (updating_) {
        return;
    }
    const M* current = MaterialStore() != nullptr ? MaterialStore()->GetCurrentPreset() : nullptr;
    // A message that repeats the current preset's value must not turn that preset into the custom
    // one.
    if (current != nullptr && current->speed == value) {
        return;
    }
    Tool().speed = value;
    // Without a material store the tool still keeps the new value; there is just no preset to
    // update.
    if (M* custom = SwitchToCustomMaterial()) {
        custom->SetSpeed(value, true);
    }
    OnSettingsChanged();
}

void CZM_TalvoCutSettingsMaterialControls4::OnMoveSpeedChanged()
{
    const int value = moveSpeed_.GetValue();
    moveSpeedValue_.SetText(cutter_.FormatSpeed(value), true);
    if (updating_) {
        return;
    }
    const M* current = MaterialStore() != nullptr ? MaterialStore()->GetCurrentPreset() : nullptr;
    if (current != nullptr && current->moveSpeed == value) {
        return;
    }
    Tool().moveSpeed = value;
    if (M* custom = SwitchToCustomMaterial()) {
        custom->SetMoveSpeed(value, true);
    }
    OnSettingsChanged();
}

void CZM_TalvoCutSettingsMaterialControls4::OnPressureChanged()
{
    const int value = pressure_.GetValue();
    pressureValue_.SetText(cutter_.FormatPressure(value), true);
    if (updating_) {
        return;
    }
    const M* current = MaterialStore() != nullptr ? MaterialStore()->GetCurrentPreset() : nullptr;
    if (current != nullptr && current->pressure == value) {
        return;
    }
    Tool().pressure = value;
    if (M* custom = SwitchToCustomMaterial()) {
        custom->SetPressure(value, true);
    }
    OnSettingsChanged();
}

void CZM_TalvoCutSettingsMaterialControls4::OnQualityChanged()
{
    const int choice = quality_.GetCurSel();
    if (choice < 0) {
        return;
    }
    Tool().quality = choice;
    const M* current = MaterialStore() != nullptr ? MaterialStore()->GetCurrentPreset() : nullptr;
    // A material that names no quality stays selected, since the choice contradicts nothing in it.
    // If it names 1 and the user picks 2, the custom preset takes over with 2. OnPassesChanged
    // uses the same test.
    if (current != nullptr && current->Has(M::kQuality) && current->quality != choice) {
        if (M* custom = SwitchToCustomMaterial()) {
            custom->SetQuality(choice, true);
        }
    }
    OnSettingsChanged();
}

void CZM_TalvoCutSettingsMaterialControls4::OnPassesChanged()
{
    const int choice = passes_.GetCurSel();
    if (choice < 0) {
        return;
    }
    // From list index to count: index 0 is one pass.
    const int passes = choice + 1;
    Tool().passes = passes;
    const M* current = MaterialStore() != nullptr ? MaterialStore()->GetCurrentPreset() : nullptr;
    if (current != nullptr && current->Has(M::kPasses) && current->passes != passes) {
        if (M* custom = SwitchToCustomMaterial()) {
            custom->SetPasses(passes, true);
        }
    }
    if (HasFeature(feature::kDepths)) {
        ShowDepthLabels(passes);
    }
    OnSettingsChanged();
}

// With a single pass there is no separate last depth, so the end controls disappear and the first
// label changes its wording. Another number brings them back.
void CZM_TalvoCutSettingsMaterialControls4::ShowDepthLabels(int passes)
{
    startDepthLabel_.SetTextById(passes == 1 ? strings::DepthOnePass : strings::DepthFirstPass, true);
    endDepthLabel_.Show(passes != 1);
    endDepth_.Show(passes != 1);
}

// Adds a preset made from a name, speed and pressure without showing the add dialog. The result is
// 1 when added and saved, -1 when the user has a preset of that name and replace is false, and 0
// when there is no store or the save failed. After a failed save the preset is still in the store
// and current.
int CZM_TalvoCutSettingsMaterialControls4::AddMaterialPreset(std::string_view name, int speed, int pressure,
                                                             bool replace)
{
    CZM_TalvoCutMaterialPresetManager* store = MaterialStore();
    if (store == nullptr) {
        return 0;
    }
    M* existing = store->FindUserByName(name);
    if (existing != nullptr && !replace) {
        return -1;
    }
    M added(std::string(name), speed, pressure, PresetKind::Cut);
    if (existing != nullptr) {
        // Replacing keeps one preset of the name rather than adding a second.
        existing->Assign(added);
        // Set after Assign, so that the preset stays one of the user's whatever was copied.
        existing->builtIn = false;
        store->SetCurrentPreset(existing);
    } else {
        store->AddUserPreset(std::make_unique<M>(added));
        // The store now owns the preset and the pointer was moved away, so the new one is fetched
        // back from the store.
        store->SetCurrentPreset(store->GetLastAddedUserPreset());
    }
    Tool().SetMaterialPreset(store->GetCurrentPreset());
    store->SetModified(true);
    // The save takes up what another running copy saved, so the list is filled after it.
    const std::filesystem::path folder = PresetsFolder();
    const bool saved = !folder.empty() && Settings().SaveMaterialPresets(folder);
    RefillMaterialList();
    int index = -1;
    // Asked for after the save and the refill, because the position may have shifted if the save
    // brought in other presets.
    store->GetCurrentPreset(&index);
    Select(materials_, index);
    removeMaterial_.Show(index > store->GetBuiltInCount());
    if (!saved) {
        ReportSaveFailure(host_.GetWindowRef(), folder);
    }
    preset_dialogs::TellFilesSetAside(host_.GetWindowRef());
    return saved ? 1 : 0;
}

// Collects a new preset from what the controls show, not from the tool, and hands it to the add
// dialog. Controls the cutter lacks, and fields that cannot be read, contribute nothing.
void CZM_TalvoCutSettingsMaterialControls4::OnAddMaterialPreset()
{
    CZM_TalvoCutMaterialPresetManager* store = MaterialStore();
    if (store == nullptr || !addMaterialDialog_) {
        return;
    }
    auto preset = std::make_unique<M>();
    const int chosen = materials_.GetCurSel();
    if (const M* source = store->GetPresetByListIndex(chosen)) {
        // The chosen preset's name is proposed as a starting point, except for the custom entry,
        // which passes on just its kind.
        if (chosen != store->GetBuiltInCount()) {
            preset->name = source->name;
        }
        preset->kind = source->kind;
    }
    // Writes the value with its presence bit and also notes the bit in offeredFields, which
    // records what was put forward, apart from what the preset finally keeps.
    const auto offer = [&](M::Bit bit, std::int32_t M::*field, std::int32_t value) {
        preset->Set(bit, field, value, true);
        preset->offeredFields |= bit;
    };
    if (Has(cap::kSpeedSlider)) {
        offer(M::kSpeed, &M::speed, speed_.GetValue());
    }
    if (HasFeature(feature::kMoveSpeedSlider)) {
        offer(M::kMoveSpeed, &M::moveSpeed, moveSpeed_.GetValue());
    }
    if (Has(cap::kPressureSlider)) {
        offer(M::kPressure, &M::pressure, pressure_.GetValue());
    }
    if (Has(cap::kHolder) && BladeStore() != nullptr) {
        const int holder = holders_.GetCurSel();
        if (const B* blade = BladeStore()->GetPresetByListIndex(holder)) {
            // The blade's kind replaces the one taken from the material above. A blade is recorded
            // as the holder unless it is the custom one, whose values change with the next typed
            // offset.
            preset->kind = blade->kind;
            if (holder != BladeStore()->GetBuiltInCount()) {
                preset->SetHolder(blade, true);
                preset->offeredFields |= M::kHolder;
            }
        }
    }
    double millimetres = 0.0;
    if (Has(cap::kOffsetEdit) && offsetField_.GetDoubleChecked(millimetres)) {
        offer(M::kOffset, &M::offset, MillimetresToSteps(millimetres));
    } else if (Has(cap::kOffsetList) && offsetList_.GetCurSel() >= 0) {
        offer(M::kOffsetIndex, &M::offsetIndex, offsetList_.GetCurSel());
    }
    if (Has(cap::kOvercutEdit) && overcutField_.GetDoubleChecked(millimetres)) {
        offer(M::kOvercut, &M::overcut, MillimetresToSteps(millimetres));
    } else if (Has(cap::kOvercutList) && overcutList_.GetCurSel() >= 0) {
        offer(M::kOvercutIndex, &M::overcutIndex, overcutList_.GetCurSel());
    }
    if (Has(cap::kQuality)) {
        // No choice, -1, is raised to 0; for the passes below, that gives 0 + 1 = 1, so neither
        // value can fall below its lowest valid one.
        offer(M::kQuality, &M::quality, std::max(0, quality_.GetCurSel()));
    }
    if (Has(cap::kPasses)) {
        offer(M::kPasses, &M::passes, std::max(0, passes_.GetCurSel()) + 1);
    }
    if (HasFeature(feature::kDepths)) {
        // Not raised first, unlike the passes: a list without a choice, at -1, gives 0 here, which
        // Select later ignores as index -1.
        offer(M::kStartDepth, &M::startDepth, startDepth_.GetCurSel() + 1);
        offer(M::kEndDepth, &M::endDepth, endDepth_.GetCurSel() + 1);
    }
    if (HasFeature(feature::kPlungeLift)) {
        offer(M::kPlungeSpeed, &M::plungeSpeed, plungeSpeed_.GetCurSel() + 1);
        offer(M::kLiftSpeed, &M::liftSpeed, liftSpeed_.GetCurSel() + 1);
    }
    if (HasFeature(feature::kSpeedList)) {
        offer(M::kSpeed, &M::speed, speedList_.GetCurSel() + 1);
    }
    if (HasFeature(feature::kMoveSpeedList)) {
        offer(M::kMoveSpeed, &M::moveSpeed, moveSpeedList_.GetCurSel() + 1);
    }
    // Ownership passes to the dialog, so preset is empty from here on. On a false result the
    // lists, the tool and the selection stay as they were.
    if (!addMaterialDialog_(*store, std::move(preset))) {
        return;
    }
    RefillMaterialList();
    int index = -1;
    // The dialog leaves the new preset current, which is how its place in the refilled list is
    // found.
    Tool().SetMaterialPreset(store->GetCurrentPreset(&index));
    Select(materials_, index);
    removeMaterial_.Show(index > store->GetBuiltInCount());
    OnSettingsChanged();
}

void CZM_TalvoCutSettingsMaterialControls4::OnRemoveMaterialPreset()
{
    CZM_TalvoCutMaterialPresetManager* store = MaterialStore();
    if (store == nullptr) {
        return;
    }
    const int custom = store->GetBuiltInCount();
    // Turns the list index into one among the user's presets: with 4 built-in presets, entry 6 is
    // 6 - 4 - 1 = 1, the second. The custom entry gives -1 and a built-in one less. If the
    // settings refuse the removal, nothing else is done.
    if (!Settings().RemoveUserMaterialPresetAt(materials_.GetCurSel() - custom - 1)) {
        return;
    }
    // Saved before the refill, for the same reason as in AddMaterialPreset: the list should show
    // what the store holds after the save.
    SaveMaterialPresets();
    RefillMaterialList();
    Select(materials_, custom);
    removeMaterial_.Show(false);
    OnSettingsChanged();
}

// --- Blade presets --------------------------------------------------------------------------------

void CZM_TalvoCutSettingsMaterialControls4::RefillHolderList()
{
    CZM_TalvoBladePresetManager* blades = BladeStore();
    // As with the materials, the choice is lost here and callers select again. The entry at the
    // built-in count gets the custom blade's text from the string table.
    holders_.RemoveAll();
    if (blades == nullptr) {
        return;
    }
    std::vector<std::string> items;
    Settings().FillBladePresetList(items);
    const int custom = blades->GetBuiltInCount();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (i == custom) {
            holders_.AddItemById(strings::MaterialCustomBlade);
        } else {
            holders_.AddItem(items[static_cast<std::size_t>(i)]);
        }
    }
}

// Rebuilds the mode list for a pen or a blade and brings the tool's holder and flags into line
// with it. It can also make the custom material current, when the present one is of the other
// kind, so pointers to the current material have to be fetched again after it.
void CZM_TalvoCutSettingsMaterialControls4::ShowToolModes(bool draw)
{
    CZM_TalvoCutterSettingsToolData& tool = Tool();
    const M* material = MaterialStore() != nullptr ? MaterialStore()->GetCurrentPreset() : nullptr;
    // The two kinds have lists of different length and meaning, index 1 being "draws all" for a
    // pen but a plain blade otherwise, so the entries cannot be reused.
    toolModes_.RemoveAll();
    if (draw) {
        toolModes_.AddItemById(strings::ToolModePen);
        toolModes_.AddItemById(strings::ToolModePenDrawsAll);
        penOption_.Show(true);
        penOption_.Enable(!singleTool_);
        penOption_.SetCheck(tool.flagByte ? 1 : 0, true);
        tool.promptBladeOrPen = false;
        Select(toolModes_, tool.forceCutDraw ? 1 : 0);
        tool.holder = HolderKind::Pen;
        // A cutting material cannot stay with a pen, so the custom preset takes its place as a
        // drawing one; the end of the method does the opposite for a blade.
        if (material != nullptr && material->kind == PresetKind::Cut) {
            SwitchMaterialKind(true);
        }
        return;
    }
    toolModes_.AddItemById(strings::ToolModeAskForBlade);
    toolModes_.AddItemById(strings::ToolModeBlade);
    toolModes_.AddItemById(strings::ToolModeBladeCutsAll);
    penOption_.Show(false);
    // Either sign is enough to mean that the user is to be asked; the lines below then set both,
    // and clear forceCutDraw, so that the tool does not hold a mixed state.
    if (tool.holder == HolderKind::Auto || tool.promptBladeOrPen) {
        Select(toolModes_, 0);
        tool.holder = HolderKind::Auto;
        tool.forceCutDraw = false;
        tool.promptBladeOrPen = true;
    } else {
        tool.holder = HolderKind::Blade;
        tool.promptBladeOrPen = false;
        Select(toolModes_, tool.forceCutDraw ? 2 : 1);
    }
    if (material != nullptr && material->kind == PresetKind::Draw) {
        SwitchMaterialKind(false);
    }
}

// Pens have neither offset nor overcut, so those controls are hidden for them. Where a cutter has
// both a field and a list, the field is the one handled, as in RefreshFromTool and SaveToSettings.
void CZM_TalvoCutSettingsMaterialControls4::ShowOffsetControls(bool cut)
{
    if (Has(cap::kOffsetEdit)) {
        ShowOffsetEdit(cut);
    } else if (Has(cap::kOffsetList)) {
        offsetLabel_.Show(cut);
        offsetList_.Show(cut);
    }
    if (Has(cap::kOvercutEdit)) {
        overcutLabel_.Show(cut);
        ShowOverCutEdit(cut);
    } else if (Has(cap::kOvercutList)) {
        overcutLabel_.Show(cut);
        overcutList_.Show(cut);
    }
    // A pen cannot be the start of a new blade preset, and a cutter without user blade presets
    // does not offer the button at all.
    addHolder_.Show(cut && UserBladePresetsAllowed());
}

// Makes the blade in the list current in the store and the tool, then brings the modes, fields and
// material into line. A blade whose offset or overcut differs from what the material names turns
// the material into the custom preset, which takes the blade's value.
void CZM_TalvoCutSettingsMaterialControls4::OnHolderChanged()
{
    CZM_TalvoBladePresetManager* blades = BladeStore();
    if (blades == nullptr) {
        return;
    }
    const int chosen = holders_.GetCurSel();
    B* blade = blades->GetPresetByListIndex(chosen);
    CZM_TalvoCutterSettingsToolData& tool = Tool();
    if (blade == nullptr) {
        // Without a blade at the chosen index the tool is left with none, and the controls and
        // listeners are not touched.
        tool.SetBladePreset(nullptr);
        return;
    }
    blades->SetCurrentPreset(blade);
    // Done before ShowToolModes, which reads the tool's holder and flags to choose the mode.
    tool.ApplyBladePreset(blade);
    tool.SetBladePreset(blade);
    const bool draw = blade->kind == PresetKind::Draw;
    ShowToolModes(draw);

    // Looked up afresh at each use, because ShowToolModes and the switches below can change which
    // material is current.
    const auto material = [this]() -> M* {
        return MaterialStore() != nullptr ? MaterialStore()->GetCurrentPreset() : nullptr;
    };
    if (!draw) {
        if (Has(cap::kOffsetEdit) && blade->Has(B::kHasOffset)) {
            ShowSteps(offsetField_, blade->offset);
            // A material naming an offset of 10 with a blade of 12 goes over to the custom preset
            // with 12; one that names no offset is kept. The switch cannot return null here, since
            // a current material proves that there is a store.
            if (const M* m = material(); m != nullptr && m->Has(M::kOffset) && m->offset != blade->offset) {
                SwitchToCustomMaterial()->SetBladeOffset(blade->offset, true);
            }
        } else if (Has(cap::kOffsetList) && blade->Has(B::kOffsetIsIndex)) {
            Select(offsetList_, blade->offsetIndex);
            if (const M* m = material();
                m != nullptr && m->Has(M::kOffsetIndex) && m->offsetIndex != blade->offsetIndex) {
                SwitchMaterialKind(false);
                material()->SetBladeOffsetIndex(blade->offsetIndex, true);
            }
        }
        if (Has(cap::kOvercutEdit) && blade->Has(B::kHasOvercut)) {
            ShowSteps(overcutField_, blade->overcut);
            if (const M* m = material();
                m != nullptr && m->Has(M::kOvercut) && m->overcut != blade->overcut) {
                SwitchToCustomMaterial()->SetOverCut(blade->overcut, true);
            }
        } else if (Has(cap::kOvercutList) && blade->Has(B::kOvercutIsIndex)) {
            Select(overcutList_, blade->overcutIndex);
            if (const M* m = material();
                m != nullptr && m->Has(M::kOvercutIndex) && m->overcutIndex != blade->overcutIndex) {
                SwitchMaterialKind(false);
                material()->SetOverCutIndex(blade->overcutIndex, true);
            }
        }
    }
    ShowOffsetControls(!draw);
    removeHolder_.Show(chosen > blades->GetBuiltInCount());
    OnSettingsChanged();
}

void CZM_TalvoCutSettingsMaterialControls4::OnHolderModeChanged()
{
    const B* blade
        = BladeStore() != nullptr ? BladeStore()->GetPresetByListIndex(holders_.GetCurSel()) : nullptr;
    if (blade == nullptr || toolModes_.GetCurSel() < 0) {
        return;
    }
    // The blade's kind goes along with the choice, because the same index stands for another mode
    // in the pen list. Just the tool is changed; the material and the blade stay.
    StoreToolMode(Tool(), blade->kind, toolModes_.GetCurSel());
    const bool draw = blade->kind == PresetKind::Draw;
    penOption_.Show(draw);
    if (draw) {
        penOption_.Enable(!singleTool_);
    }
    OnSettingsChanged();
}

void CZM_TalvoCutSettingsMaterialControls4::OnPenOptionChanged()
{
    Tool().flagByte = penOption_.IsChecked();
    OnSettingsChanged();
}

// Builds the pattern for a blade search from the tool, setting a flag with each value so that it
// counts as present. Values the cutter does not offer stay unset. The casts drop a fraction;
// committed edits are whole steps already.
void CZM_TalvoCutSettingsMaterialControls4::FillHolderPresetFromTool(B& preset) const
{
    const CZM_TalvoCutterSettingsToolData& tool = Tool();
    if (Has(cap::kOffsetEdit)) {
        preset.offset = static_cast<std::int32_t>(tool.bladeOffset);
        preset.flags |= B::kHasOffset;
    }
    if (Has(cap::kOffsetList)) {
        preset.offsetIndex = tool.offsetIndex;
        preset.flags |= B::kOffsetIsIndex;
    }
    if (Has(cap::kOvercutEdit)) {
        preset.overcut = static_cast<std::int32_t>(tool.overcut);
        preset.flags |= B::kHasOvercut;
    }
    if (Has(cap::kOvercutList)) {
        preset.overcutIndex = tool.overcutIndex;
        preset.flags |= B::kOvercutIsIndex;
    }
}

void CZM_TalvoCutSettingsMaterialControls4::OnEditCommitted(CZM_Control& control)
{
    // The field is known by its address, since both share one handler; another control is turned
    // away.
    const bool overcut = &control == &overcutField_;
    if (!overcut && &control != &offsetField_) {
        return;
    }
    CZM_ControlEditBoxMeasure& field = overcut ? overcutField_ : offsetField_;
    double millimetres = 0.0;
    // Unreadable or negative input changes nothing, and the typed text stays in the field.
    if (!field.GetDoubleChecked(millimetres) || millimetres < 0.0) {
        return;
    }
    CZM_TalvoCutterSettingsToolData& tool = Tool();
    const std::int32_t steps = MillimetresToSteps(millimetres);
    (overcut ? tool.overcut : tool.bladeOffset) = steps;
    // Shows what was really stored. At 40 steps to the millimetre, a typed 0.34 is 13.6 steps, is
    // stored as 14 and appears as 0.35.
    ShowSteps(field, steps);
    // Comes after the tool has the new steps, as the search reads them from there, and before the
    // material is looked up, because the blade change may already have made the custom preset
    // current.
    SelectHolderMatchingTool();
    // The material keeps the value it names; a different one makes the settings custom.
    const M* material = MaterialStore() != nullptr ? MaterialStore()->GetCurrentPreset() : nullptr;
    if (material != nullptr) {
        const bool differs = overcut ? material->Has(M::kOvercut) && material->overcut != steps
                                     : material->Has(M::kOffset) && material->offset != steps;
        if (differs) {
            SwitchToCustomMaterial();
        }
    }
    OnSettingsChanged();
}

void CZM_TalvoCutSettingsMaterialControls4::SelectHolderMatchingTool()
{
    CZM_TalvoBladePresetManager* blades = BladeStore();
    if (blades == nullptr || !Has(cap::kHolder)) {
        return;
    }
    B probe;
    FillHolderPresetFromTool(probe);
    int index = -1;
    // The search covers the user's blades just when the settings allow them; otherwise it is
    // limited to the built-in ones.
    const B* found = UserBladePresetsAllowed() ? blades->FindMatching(&probe, &index)
                                               : blades->FindMatchingBuiltIn(&probe, &index);
    if (found == nullptr) {
        if (!UserBladePresetsAllowed()) {
            return;  // no custom entry to hold the typed value; the tool keeps it
        }
        // The custom preset takes the typed values first, so choosing it keeps them.
        index = blades->GetBuiltInCount();
        blades->GetPresetByListIndex(index)->CopyValues(probe, false);
    }
    Select(holders_, index);
    OnHolderChanged();
}

void CZM_TalvoCutSettingsMaterialControls4::OnOffsetListChanged()
{
    AfterOffsetListChange(false, offsetList_.GetCurSel());
}

void CZM_TalvoCutSettingsMaterialControls4::OnOverCutListChanged()
{
    AfterOffsetListChange(true, overcutList_.GetCurSel());
}

// Serves both lists; pointers to members pick the index field and its bit. It finds or makes a
// blade with the chosen index, lets OnHolderChanged apply it, and then checks the material. An
// empty list ends it at once, as there is no choice.
void CZM_TalvoCutSettingsMaterialControls4::AfterOffsetListChange(bool overcut, int choice)
{
    CZM_TalvoBladePresetManager* blades = BladeStore();
    if (choice < 0 || blades == nullptr) {
        return;
    }
    const std::uint32_t bladeBit = overcut ? B::kOvercutIsIndex : B::kOffsetIsIndex;
    std::int32_t B::*bladeField = overcut ? &B::overcutIndex : &B::offsetIndex;
    B probe;
    if (const B* current = blades->GetCurrentPreset()) {
        // Starting from the current blade makes the search look for one like it that differs in
        // the changed index.
        probe.CopyValues(*current, true);
    }
    probe.*bladeField = choice;
    probe.flags |= bladeBit;
    (overcut ? Tool().overcutIndex : Tool().offsetIndex) = choice;
    int index = -1;
    if (const B* found = blades->FindMatching(&probe, &index)) {
        blades->SetCurrentPreset(found);
    } else {
        index = blades->GetBuiltInCount();
        B* custom = blades->SetCurrentPresetByIndex(index);
        custom->*bladeField = choice;
        custom->flags |= bladeBit;
    }
    Select(holders_, index);
    OnHolderChanged();
    const M::Bit materialBit = overcut ? M::kOvercutIndex : M::kOffsetIndex;
    std::int32_t M::*materialField = overcut ? &M::overcutIndex : &M::offsetIndex;
    // Read after OnHolderChanged, which may have put the custom preset in place already; in that
    // case the value is written to it without a second switch.
    M* material = MaterialStore() != nullptr ? MaterialStore()->GetCurrentPreset() : nullptr;
    if (material != nullptr && material->Has(materialBit) && material->*materialField != choice) {
        if (material != &MaterialStore()->GetCustomPreset()) {
            material = SwitchToCustomMaterial();
        }
        material->Set(materialBit, materialField, choice, true);
    }
    OnSettingsChanged();
}

// Collects a blade preset from the controls and passes it to the dialog. As with materials, the
// custom entry gives its kind but no name, and an unreadable field adds no value.
void CZM_TalvoCutSettingsMaterialControls4::OnAddHolderPreset()
{
    CZM_TalvoBladePresetManager* blades = BladeStore();
    if (blades == nullptr || !addBladeDialog_) {
        return;
    }
    auto preset = std::make_unique<B>();
    const int chosen = holders_.GetCurSel();
    if (const B* source = blades->GetPresetByListIndex(chosen)) {
        if (chosen != blades->GetBuiltInCount()) {
            preset->name = source->name;
        }
        preset->kind = source->kind;
    }
    double millimetres = 0.0;
    if (Has(cap::kOffsetEdit) && offsetField_.GetDoubleChecked(millimetres)) {
        preset->offset = MillimetresToSteps(millimetres);
        preset->flags |= B::kHasOffset;
    } else if (Has(cap::kOffsetList) && offsetList_.GetCurSel() >= 0) {
        preset->offsetIndex = offsetList_.GetCurSel();
        preset->flags |= B::kOffsetIsIndex;
    }
    if (Has(cap::kOvercutEdit) && overcutField_.GetDoubleChecked(millimetres)) {
        preset->overcut = MillimetresToSteps(millimetres);
        preset->flags |= B::kHasOvercut;
    }
    if (!addBladeDialog_(*blades, std::move(preset))) {
        return;
    }
    // Marking and saving are done here and not left to the callback, so a replacement set through
    // SetAddDialogs need not do either.
    blades->SetModified(true);
    SaveBladePresets();  // before the list is filled: it takes up what another copy saved
    RefillHolderList();
    int index = -1;
    // The index is read after the save and refill, when the entries have their final places;
    // OnHolderChanged then applies the new blade to the tool.
    blades->GetCurrentPreset(&index);
    Select(holders_, index);
    OnHolderChanged();
}

void CZM_TalvoCutSettingsMaterialControls4::OnRemoveHolderPreset()
{
    CZM_TalvoBladePresetManager* blades = BladeStore();
    if (blades == nullptr) {
        return;
    }
    // The store is asked where the user's blades begin, so this does not assume that they directly
    // follow the custom entry. If they begin at 7, list entry 9 is user preset 2.
    if (!Settings().RemoveUserBladePresetAt(holders_.GetCurSel() - blades->GetFirstUserIndex())) {
        return;
    }
    SaveBladePresets();
    RefillHolderList();
    // The removed preset's values live on in the custom preset, which the store made current.
    int index = blades->GetBuiltInCount();
    blades->GetCurrentPreset(&index);
    Select(holders_, index);
    removeHolder_.Show(false);
    OnHolderChanged();
}
