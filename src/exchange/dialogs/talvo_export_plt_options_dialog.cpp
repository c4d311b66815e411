/*
 * Edits a caller's export options record in a modal window and hooks that window onto the "plt"
 * exporter. OnInitDialog fills the controls from the record, and OnCommand writes them back
 * through StoreValues when the user confirms. The record is held by reference, so it must outlive
 * the dialog.
 */
#include "exchange/dialogs/talvo_export_plt_options_dialog.h"

#include "exchange/format_registry.h"
#include "string_ids/cad_exchange.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include <cmath>

namespace {

constexpr std::uint32_t kOrigin = FourCharCode("mOri");
constexpr std::uint32_t kUnits = FourCharCode("eUni");
constexpr std::uint32_t kResolution = FourCharCode("mRes");
constexpr std::uint32_t kPenWidth = FourCharCode("ePnw");
constexpr std::uint32_t kVelocity = FourCharCode("ePnv");

}  // namespace

CZM_TalvoExportPltOptionsDialog::CZM_TalvoExportPltOptionsDialog(CZM_TalvoExportOptions& options)
    : options_(options)
{ }

bool CZM_TalvoExportPltOptionsDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber) == DialogResult::Ok;
}

bool CZM_TalvoExportPltOptionsDialog::InitControls()
{
    AttachControl(kOrigin, origin_);
    AttachControl(kUnits, units_);
    AttachControl(kResolution, resolution_);
    AttachControl(kPenWidth, penWidth_);
    AttachControl(kVelocity, velocity_);
    // The record stores origin and resolution as row indexes, so the order here gives them their
    // meaning: origin 0 is top left and 3 bottom right, resolution 1 is normal.
    for (const StringId id : {strings::ExportPltOriginTopLeft, strings::ExportPltOriginTopRight,
                              strings::ExportPltOriginBottomLeft, strings::ExportPltOriginBottomRight})
        origin_.AddItemById(id);
    for (const StringId id : {strings::ExportPltResolutionLow, strings::ExportPltResolutionNormal,
                              strings::ExportPltResolutionHigh})
        resolution_.AddItemById(id);
    return true;
}

bool CZM_TalvoExportPltOptionsDialog::OnInitDialog()
{
    (void)InitControls();
    (void)units_.SetInt(static_cast<int>(std::lround(options_.unitsPerInch)), false);
    (void)penWidth_.SetDouble(options_.penWidth, 0, 3, false);
    (void)velocity_.SetInt(options_.velocity, false);
    origin_.SetCurSel(options_.origin);
    resolution_.SetCurSel(options_.resolutionIndex);
    return true;
}

bool CZM_TalvoExportPltOptionsDialog::StoreValues()
{
    // The numbers are parsed into locals, so one bad field leaves the whole record untouched.
    int units = 0, velocity = 0;
    double penWidth = 0.0;
    StringId problem {};
    // Only the first failing field is reported. Both ends of each range are accepted, and the
    // negated pen width test also refuses a NaN.
    if (!units_.GetIntChecked(units) || units < 1 || units > 100000)
        problem = strings::ExportPltBadUnits;
    else if (!penWidth_.GetDoubleChecked(penWidth) || !(penWidth >= 0.0 && penWidth <= 10.0))
        problem = strings::ExportPltBadPenWidth;
    else if (!velocity_.GetIntChecked(velocity) || velocity < 1 || velocity > 1000)
        problem = strings::ExportPltBadVelocity;
    if (problem != StringId {}) {
        (void)MessageBoxById(GetWindowRef(), strings::ExportPltBadTitle, problem);
        return false;
    }
    options_.unitsPerInch = units;
    options_.penWidth = penWidth;
    options_.velocity = velocity;
    // A negative index, as from a list with no selection, is stored as 0, the first row.
    options_.origin = std::max(0, origin_.GetCurSel());
    options_.resolutionIndex = std::max(0, resolution_.GetCurSel());
    return true;
}

bool CZM_TalvoExportPltOptionsDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Ok) {
        // A refused value leaves the window open for correction, yet the command still counts as
        // handled.
        if (StoreValues())
            EndDialog(DialogResult::Ok);
        return true;
    }
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    return false;
}

void RegisterCadExportWindows(CZM_FormatRegistry& registry)
{
    // The plot exporter must be registered before this runs; otherwise no options window is
    // attached.
    const CZM_ExportFormat* plot = registry.FindExporter("plt");
    if (!plot)
        return;
    CZM_ExportFormat withOptions = *plot;
    withOptions.chooseOptions = [](CZM_TalvoExportOptions& options) {
        CZM_TalvoExportPltOptionsDialog dialog(options);
        return dialog.Run(nullptr);
    };
    registry.AddExporter(std::move(withOptions));
}
