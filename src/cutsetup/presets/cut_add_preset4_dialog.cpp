/*
 * Shows the values of a new material preset as rows with check boxes, lets the user choose which
 * ones it keeps, and stores it under a name. Two bit sets in the preset drive this: offeredFields
 * decides which rows appear, and flags is rebuilt by Apply from the ticks. Apply then adds the
 * preset to the store or, when a user preset has that name, lets OnReplaceAnswer copy it over that
 * one. Both ways end in Finish, which saves the presets to a folder and closes the dialog.
 */
#include "cutsetup/presets/cut_add_preset4_dialog.h"

#include "cutsetup/presets/preset_dialog_support.h"
#include "cutting/cutters/cut_material_preset_manager.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "foundation/files/app_folders.h"
#include "ui/base/four_char_code.h"

#include <string>

namespace {
using M = CZM_TalvoCutMaterialPreset;

constexpr std::uint32_t kName = FourCharCode("eNam");
constexpr std::uint32_t kTypeText = FourCharCode("sTyp");

/// The box and value ids of each row, in the order of the dialog's rows.
struct RowIds {
    std::uint32_t box;
    std::uint32_t value;
};
// InitControls pairs entry i with rows_[i], while the rest of the code reaches rows_ through
// RowIndex. The order here must therefore match that enum, and the table needs an entry for every
// element of rows_.
constexpr RowIds kRowIds[] = {
    {FourCharCode("cSpd"), FourCharCode("sSpd")}, {FourCharCode("cPrs"), FourCharCode("sPrs")},
    {FourCharCode("cHld"), FourCharCode("sHld")}, {FourCharCode("cBlo"), FourCharCode("sBlo")},
    {FourCharCode("cOvr"), FourCharCode("sOvr")}, {FourCharCode("cMlc"), FourCharCode("sMlc")},
    {FourCharCode("cQul"), FourCharCode("sQul")}, {FourCharCode("cCdp"), FourCharCode("sCdp")},
    {FourCharCode("cSpU"), FourCharCode("sSpU")}, {FourCharCode("cSpP"), FourCharCode("sSpP")},
    {FourCharCode("cSpL"), FourCharCode("sSpL")},
};
}  // namespace

CZM_TalvoCutAddPreset4Dialog::CZM_TalvoCutAddPreset4Dialog(CZM_TalvoDocument* document,
                                                           CZM_TalvoCutter& cutter,
                                                           CZM_TalvoCutMaterialPresetManager& store,
                                                           std::unique_ptr<M> preset)
    : document_(document)
    , cutter_(cutter)
    , store_(store)
    , preset_(std::move(preset))
{ }

CZM_TalvoCutAddPreset4Dialog::~CZM_TalvoCutAddPreset4Dialog() = default;

std::int32_t CZM_TalvoCutAddPreset4Dialog::Run(QWidget* parent)
{
    if (!preset_) {
        return CommonCommand::Cancel;
    }
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    return result == DialogResult::Ok ? result : DialogResult::Cancel;
}

bool CZM_TalvoCutAddPreset4Dialog::InitControls()
{
    // Once ok is false, the && in the loop skips the remaining rows, so one missing control makes
    // the whole dialog fail to open.
    bool ok = AttachControl(kName, name_) && AttachControl(kTypeText, typeText_);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        ok = ok && AttachControl(kRowIds[i].box, rows_[i].box)
            && AttachControl(kRowIds[i].value, rows_[i].value);
    }
    return ok;
}

bool CZM_TalvoCutAddPreset4Dialog::InitValues()
{
    return true;
}

bool CZM_TalvoCutAddPreset4Dialog::OnInitDialog()
{
    if (!InitControls() || !InitValues()) {
        return false;
    }
    ShowPreset();
    return true;
}

void CZM_TalvoCutAddPreset4Dialog::ShowRow(RowIndex row, bool visible)
{
    rows_[row].box.Show(visible);
    rows_[row].value.Show(visible);
}

void CZM_TalvoCutAddPreset4Dialog::ShowPreset()
{
    const CZM_TalvoCutterSettings& settings = *cutter_.GetSettings();
    const std::uint32_t offered = preset_->offeredFields;
    const auto has = [&](std::uint32_t bit) { return (offered & bit) != 0; };
    typeText_.SetTextById(preset_dialogs::TypeText(preset_->kind == PresetKind::Draw), true);
    // A row shows a value the cutter offers, ticked when the preset carries it; rows of values
    // the cutter does not offer stay hidden.
    const auto show = [&](RowIndex row, bool checked, const std::string& text) {
        rows_[row].box.SetCheck(checked ? 1 : 0, true);
        rows_[row].value.SetText(text, true);
        ShowRow(row, true);
    };
    // Every row starts hidden, so the ones left visible are exactly those that show() reaches
    // below.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        ShowRow(static_cast<RowIndex>(i), false);
    }
    if (has(M::kSpeed)) {
        show(kSpeed, preset_->Has(M::kSpeed), cutter_.FormatSpeed(preset_->speed));
    }
    if (has(M::kPressure)) {
        show(kPressure, preset_->Has(M::kPressure), cutter_.FormatPressure(preset_->pressure));
    }
    if (has(M::kHolder)) {
        show(kHolder, preset_->Has(M::kHolder), preset_->holder);
    }
    // One row serves two forms of the offset, steps or an index, and steps win when both are
    // offered. The tick is read from the flag of the form shown, not from the other one. The
    // overcut works the same way.
    if (has(M::kOffset)) {
        show(kOffset, preset_->Has(M::kOffset),
             preset_dialogs::Millimetres(settings.FromStepsX(preset_->offset, SettingUnit::Millimetres)));
    } else if (has(M::kOffsetIndex)) {
        show(kOffset, preset_->Has(M::kOffsetIndex),
             preset_dialogs::Millimetres(settings.BladeOffsetIndexToMm(preset_->offsetIndex)));
    }
    if (has(M::kOvercut)) {
        show(kOvercut, preset_->Has(M::kOvercut),
             preset_dialogs::Millimetres(settings.FromStepsX(preset_->overcut, SettingUnit::Millimetres)));
    } else if (has(M::kOvercutIndex)) {
        show(kOvercut, preset_->Has(M::kOvercutIndex),
             preset_dialogs::Millimetres(settings.OvercutIndexToMm(preset_->overcutIndex)));
    }
    if (has(M::kPasses)) {
        show(kPasses, preset_->Has(M::kPasses), std::to_string(preset_->passes));
    }
    if (has(M::kQuality)) {
        show(kQuality, preset_->Has(M::kQuality), std::to_string(preset_->quality));
    }
    // Both depths share a row: 3 and 7 read "3, 7", and a start depth alone reads "3". An end
    // depth without a start depth shows no row. From here on a row is ticked whenever it is
    // offered, whatever flags says.
    if (has(M::kStartDepth) && has(M::kEndDepth)) {
        show(kDepth, true, std::to_string(preset_->startDepth) + ", " + std::to_string(preset_->endDepth));
    } else if (has(M::kStartDepth)) {
        show(kDepth, true, std::to_string(preset_->startDepth));
    }
    if (has(M::kMoveSpeed)) {
        show(kMoveSpeed, true, std::to_string(preset_->moveSpeed));
    }
    if (has(M::kPlungeSpeed)) {
        show(kPlungeSpeed, true, std::to_string(preset_->plungeSpeed));
    }
    if (has(M::kLiftSpeed)) {
        show(kLiftSpeed, true, std::to_string(preset_->liftSpeed));
    }
    name_.SetText(preset_->name, true);
    name_.SelectAll();
    SetFocusControl(kName);
}

bool CZM_TalvoCutAddPreset4Dialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command == CommonCommand::Ok) {
        // Apply returns false after a replacement too, since OnReplaceAnswer has then called
        // Finish itself; calling it here as well would save and close twice.
        if (Apply()) {
            Finish();
        }
        return true;
    }
    return false;
}

bool CZM_TalvoCutAddPreset4Dialog::Apply()
{
    if (!preset_) {
        return false;
    }
    const std::string name = name_.GetFullText();
    if (name.empty()) {
        preset_dialogs::ReportMissingName(GetWindowRef());
        return false;
    }
    // The name goes into the preset before the lookup, so a declined replacement leaves it there
    // until the next OK overwrites it.
    preset_->name = name;
    const std::uint32_t offered = preset_->offeredFields;
    std::uint32_t kept = 0;
    const auto keep = [&](RowIndex row, std::uint32_t bits) {
        if (rows_[row].box.IsChecked()) {
            // Masking with the offered bits means a hidden row can't add a flag, whatever state
            // its box is in. With the depth row ticked and just the start depth offered,
            // kStartDepth | kEndDepth comes down to kStartDepth.
            kept |= bits & offered;
        }
    };
    keep(kHolder, M::kHolder);
    keep(kQuality, M::kQuality);
    keep(kPasses, M::kPasses);
    // This must prefer the same form as ShowPreset: with both bits offered, the tick sets kOffset
    // alone, the value the user saw. A change to the order there has to be made here too.
    keep(kOffset, (offered & M::kOffset) != 0 ? M::kOffset : M::kOffsetIndex);
    keep(kOvercut, (offered & M::kOvercut) != 0 ? M::kOvercut : M::kOvercutIndex);
    keep(kSpeed, M::kSpeed);
    keep(kPressure, M::kPressure);
    keep(kMoveSpeed, M::kMoveSpeed);
    keep(kPlungeSpeed, M::kPlungeSpeed);
    keep(kLiftSpeed, M::kLiftSpeed);
    keep(kDepth, M::kStartDepth | M::kEndDepth);
    // The flags are replaced as a whole, so an unticked value loses its bit. offeredFields stays
    // as it was, so a new try after a declined replacement can still tick that value again.
    preset_->flags = kept;
    if (M* existing = store_.FindUserByName(name)) {
        OnReplaceAnswer(preset_dialogs::AskReplace(GetWindowRef(), name), *existing);
        return false;
    }
    store_.AddUserPreset(std::move(preset_), CZM_TalvoCutMaterialPresetManager::kMarkModified | 1);
    store_.Refresh();
    // The move has given preset_ away, so the stored preset is fetched from the store. This has to
    // follow the addition directly, before another preset becomes the last one added.
    store_.SetCurrentPreset(store_.GetLastAddedUserPreset());
    return true;
}

void CZM_TalvoCutAddPreset4Dialog::OnReplaceAnswer(std::int32_t answer, M& existing)
{
    if (answer != DialogResult::Ok || !preset_) {
        return;  // the name stays editable
    }
    existing.Assign(*preset_);
    // Cleared after Assign, so the result counts as a user preset whatever Assign copied.
    existing.builtIn = false;
    store_.SetCurrentPreset(&existing);
    // Emptied before Finish, so that a further OK finds nothing to store.
    preset_.reset();
    Finish();
}

void CZM_TalvoCutAddPreset4Dialog::Finish()
{
    store_.SetModified(true);
    // A folder set in presetsFolder_ wins; the application's Presets folder is asked for only when
    // that is empty. Without an application folders object the path stays empty, which counts as a
    // failed save below.
    std::filesystem::path folder = presetsFolder_;
    if (folder.empty()) {
        if (const CZM_AppFolders* folders = CZM_AppFolders::Get(0)) {
            folder = folders->GetFolder(CZM_AppFolders::Folder::Presets).GetFsPath();
        }
    }
    // The store keeps the preset either way; a failed save is told, not hidden.
    if (folder.empty() || !cutter_.GetSettings()->SaveMaterialPresets(folder)) {
        preset_dialogs::ReportSaveFailure(GetWindowRef(), folder.string());
    }
    preset_dialogs::TellFilesSetAside(GetWindowRef());
    // The result is Ok even after a failed save, because the store already holds the preset and
    // the caller should treat it as added.
    EndDialog(DialogResult::Ok);
}
