/*
 * Lets the user name a new blade preset and choose its type, then gives it to the store or copies
 * it over a user preset of the same name. OnInitDialog attaches the controls and fills the type
 * list before ShowPreset writes the values, and OK leads to Apply. The shared state is preset_,
 * which the dialog holds until one of the two ways of storing has used it up. After an addition
 * OnCommand closes the dialog; after a replacement OnReplaceAnswer does.
 */
#include "cutsetup/presets/cut_add_blade_preset4_dialog.h"

#include "cutsetup/presets/preset_dialog_support.h"
#include "cutting/cutters/blade_preset_manager.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "ui/base/four_char_code.h"

#include "string_ids/cut_presets.h"

namespace {
constexpr std::uint32_t kName = FourCharCode("eNam");
constexpr std::uint32_t kTypeLabel = FourCharCode("sTyL");
constexpr std::uint32_t kTypeText = FourCharCode("sTyp");
constexpr std::uint32_t kType = FourCharCode("mTyp");
constexpr std::uint32_t kOffsetLabel = FourCharCode("sBlL");
constexpr std::uint32_t kOffset = FourCharCode("sBlo");
constexpr std::uint32_t kOvercutLabel = FourCharCode("sOvL");
constexpr std::uint32_t kOvercut = FourCharCode("sOvr");
using B = CZM_TalvoBladePreset;
}  // namespace

CZM_TalvoCutAddBladePreset4Dialog::CZM_TalvoCutAddBladePreset4Dialog(CZM_TalvoDocument* document,
                                                                     CZM_TalvoCutter& cutter,
                                                                     CZM_TalvoBladePresetManager& store,
                                                                     std::unique_ptr<B> preset)
    : document_(document)
    , cutter_(cutter)
    , store_(store)
    , preset_(std::move(preset))
{ }

CZM_TalvoCutAddBladePreset4Dialog::~CZM_TalvoCutAddBladePreset4Dialog() = default;

std::int32_t CZM_TalvoCutAddBladePreset4Dialog::Run(QWidget* parent)
{
    if (!preset_) {
        return CommonCommand::Cancel;
    }
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    // Every modal result except Ok is folded into Cancel.
    return result == DialogResult::Ok ? result : DialogResult::Cancel;
}

bool CZM_TalvoCutAddBladePreset4Dialog::InitControls()
{
    // The chain stops at the first control that can't be attached; OnInitDialog then fails before
    // ShowPreset touches any of them.
    return AttachControl(kName, name_) && AttachControl(kTypeLabel, typeLabel_)
        && AttachControl(kTypeText, typeText_) && AttachControl(kType, type_)
        && AttachControl(kOffsetLabel, offsetLabel_) && AttachControl(kOffset, offset_)
        && AttachControl(kOvercutLabel, overcutLabel_) && AttachControl(kOvercut, overcut_);
}

bool CZM_TalvoCutAddBladePreset4Dialog::InitValues()
{
    // The order fixes the indexes that ShowPreset and Apply rely on: 0 is cut, 1 is draw. Clearing
    // first keeps a second call from doubling the items.
    type_.RemoveAll();
    type_.AddItemById(strings::PresetTypeCut);
    type_.AddItemById(strings::PresetTypeDraw);
    return true;
}

bool CZM_TalvoCutAddBladePreset4Dialog::OnInitDialog()
{
    if (!InitControls() || !InitValues()) {
        return false;
    }
    ShowPreset();
    return true;
}

void CZM_TalvoCutAddBladePreset4Dialog::ShowPreset()
{
    const CZM_TalvoCutterSettings& settings = *cutter_.GetSettings();
    const bool draw = preset_->kind == PresetKind::Draw;
    type_.SetCurSel(draw ? 1 : 0);
    // The type list says it already; the text stays for screen readers and hosts that hide the list.
    typeText_.SetTextById(preset_dialogs::TypeText(draw), true);
    typeText_.Show(false);
    typeLabel_.Show(true);
    const auto show = [](CZM_ControlStaticText& label, CZM_ControlStaticText& value, double millimetres) {
        value.SetText(preset_dialogs::Millimetres(millimetres), true);
        label.Show(true);
        value.Show(true);
    };
    // A preset holds the offset either in steps or as an index, and both are turned into
    // millimetres for display. Steps win if both flags are set; with neither, this code leaves the
    // pair alone. The overcut below follows the same rule, also on the X scale.
    if (preset_->Has(B::kHasOffset)) {
        show(offsetLabel_, offset_, settings.FromStepsX(preset_->offset, SettingUnit::Millimetres));
    } else if (preset_->Has(B::kOffsetIsIndex)) {
        show(offsetLabel_, offset_, settings.BladeOffsetIndexToMm(preset_->offsetIndex));
    }
    if (preset_->Has(B::kHasOvercut)) {
        show(overcutLabel_, overcut_, settings.FromStepsX(preset_->overcut, SettingUnit::Millimetres));
    } else if (preset_->Has(B::kOvercutIsIndex)) {
        show(overcutLabel_, overcut_, settings.OvercutIndexToMm(preset_->overcutIndex));
    }
    name_.SetText(preset_->name, true);
    name_.SelectAll();
    SetFocusControl(kName);
}

bool CZM_TalvoCutAddBladePreset4Dialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command == CommonCommand::Ok) {
        if (Apply()) {
            EndDialog(DialogResult::Ok);
        }
        // True means the command was dealt with, not that the dialog closes: after a missing name
        // or a declined replacement it stays open.
        return true;
    }
    return false;
}

bool CZM_TalvoCutAddBladePreset4Dialog::Apply()
{
    if (!preset_) {
        return false;
    }
    // The type is read before the name is checked, because a replacement takes its kind from
    // preset_ as well. Any selection other than 1 counts as cut.
    preset_->kind = type_.GetCurSel() == 1 ? PresetKind::Draw : PresetKind::Cut;
    const std::string name = name_.GetFullText();
    if (name.empty()) {
        preset_dialogs::ReportMissingName(GetWindowRef());
        return false;
    }
    preset_->name = name;
    if (B* existing = store_.FindUserByName(name)) {
        // An accepted replacement closes the dialog inside this call, so Apply returns false to
        // keep OnCommand from ending it again.
        OnReplaceAnswer(preset_dialogs::AskReplace(GetWindowRef(), name), *existing);
        return false;
    }
    // The address is noted before the move gives preset_ away. Making it current afterwards relies
    // on the store keeping that same object.
    const B* added = preset_.get();
    store_.AddUserPreset(std::move(preset_));
    store_.SetCurrentPreset(added);
    return true;
}

void CZM_TalvoCutAddBladePreset4Dialog::OnReplaceAnswer(std::int32_t answer, B& existing)
{
    if (answer != DialogResult::Ok || !preset_) {
        return;  // the name stays editable
    }
    existing.kind = preset_->kind;
    existing.offset = preset_->offset;
    existing.offsetIndex = preset_->offsetIndex;
    existing.overcut = preset_->overcut;
    existing.overcutIndex = preset_->overcutIndex;
    // The store's own object was changed in place, so it keeps its name, whose case may differ
    // from what was typed.
    store_.SetCurrentPreset(&existing);
    // With preset_ empty, another Apply or a repeated answer does nothing.
    preset_.reset();
    EndDialog(DialogResult::Ok);
}
