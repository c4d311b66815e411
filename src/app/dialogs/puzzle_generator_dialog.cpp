/*
 * Turns the typed settings into a puzzle shape and places it on the page. params_ keeps lengths in
 * inches, while the fields show them multiplied by unitFactor_. At the start ShowSettings carries
 * values from the mat through params_ to the fields; Update goes back through ReadSettings and, if
 * that succeeds, RebuildPreview. OK places shape_ without reading the fields again. shown_ holds a
 * bare pointer to shape_, so the preview is emptied before shape_ is replaced or given away.
 */
#include "app/dialogs/puzzle_generator_dialog.h"

#include "canvas/optionbar/typed_number.h"
#include "document/document.h"
#include "document/length_format.h"
#include "foundation/strings/string.h"
#include "objects/object_shape.h"
#include "ui/base/four_char_code.h"
#include "workspace/measure_units.h"
#include "workspace/workspace_ui.h"

#include <cmath>
#include <optional>

namespace {

namespace Control {
constexpr std::uint32_t Preview = FourCharCode("uPrv");
constexpr std::uint32_t Width = FourCharCode("ePzw");
constexpr std::uint32_t Height = FourCharCode("ePzh");
constexpr std::uint32_t Radius = FourCharCode("ePzr");
constexpr std::uint32_t Columns = FourCharCode("eCol");
constexpr std::uint32_t Rows = FourCharCode("eRow");
constexpr std::uint32_t Variation = FourCharCode("eVar");
constexpr std::uint32_t Update = FourCharCode("bUpd");
// The two blanks pad the code to four characters and are part of it.
constexpr std::uint32_t Ok = FourCharCode("ok  ");
constexpr std::uint32_t Cancel = FourCharCode("not!");
}  // namespace Control

// Limits both the spin arrows and, in ReadSettings, typed counts, which need not come from the
// arrows.
constexpr int kMaxCount = 200;

std::optional<int> WholeNumberIn(const CZM_ControlEditBox& field)
{
    CZM_String text;
    field.GetText(text);
    return ParseWholeNumber(text);
}

}  // namespace

CZM_TalvoPuzzleGeneratorDialog::CZM_TalvoPuzzleGeneratorDialog(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
{
    params_.Reset();
}

CZM_TalvoPuzzleGeneratorDialog::~CZM_TalvoPuzzleGeneratorDialog()
{
    // Members die in reverse order of declaration, so shape_ would go before preview_. Emptying
    // the preview first keeps it from holding a pointer to a destroyed shape.
    shown_.clear();
    preview_.SetObjects(nullptr, 0);
}

bool CZM_TalvoPuzzleGeneratorDialog::InitControls()
{
    // The chain stops at the first control that fails to attach, and OnInitDialog then returns
    // false.
    return AttachControl(Control::Preview, preview_) && AttachControl(Control::Width, width_)
        && AttachControl(Control::Height, height_) && AttachControl(Control::Radius, radius_)
        && AttachControl(Control::Columns, columns_) && AttachControl(Control::Rows, rows_)
        && AttachControl(Control::Variation, variation_) && AttachControl(Control::Update, update_)
        && AttachControl(Control::Ok, ok_) && AttachControl(Control::Cancel, cancel_);
}

bool CZM_TalvoPuzzleGeneratorDialog::InitValues()
{
    struct Spin {
        CZM_ControlEditBox& field;
        EditInputType type;
        double minimum;
        double maximum;
        double step;
    };
    // The bounds apply to the numbers as shown, not to inches: with centimetres, a width of 0.1
    // means about 0.04 inch.
    for (const Spin& spin : {Spin {width_, EditInputType::UnsignedDecimal, 0.1, 99999.0, 1.0},
                             Spin {height_, EditInputType::UnsignedDecimal, 0.1, 99999.0, 1.0},
                             Spin {radius_, EditInputType::UnsignedDecimal, 0.1, 10.0, 0.5},
                             Spin {columns_, EditInputType::UnsignedInteger, 1.0, kMaxCount, 1.0},
                             Spin {rows_, EditInputType::UnsignedInteger, 1.0, kMaxCount, 1.0},
                             Spin {variation_, EditInputType::UnsignedDecimal, 0.0, 100.0, 0.5}}) {
        spin.field.SetInputType(spin.type);
        spin.field.SetTabNotify(*this, 0);
        spin.field.AttachSpinArrows(spin.minimum, spin.maximum, spin.step);
    }
    return true;
}

bool CZM_TalvoPuzzleGeneratorDialog::OnInitDialog()
{
    // The fields must be attached before InitValues configures them; a failed attach skips that
    // step.
    if (!InitControls() || !InitValues()) {
        return false;
    }
    ShowSettings();
    return true;
}

void CZM_TalvoPuzzleGeneratorDialog::ShowSettings()
{
    const CZM_TalvoDocument* document = workspace_.GetDocument();
    if (document != nullptr) {
        const CZM_SizePair<double> mat = document->GetMatSizeOriented();
        // A refused size is ignored here, because the fields below are filled from whatever
        // params_ then holds.
        static_cast<void>(params_.SetWidth(mat.first));
        static_cast<void>(params_.SetHeight(mat.second));
        // As many columns and rows as the puzzle is inches wide: roughly inch-sized pieces.
        const int count = std::max(1, static_cast<int>(mat.first));
        // The cast drops the fraction: a mat 11.5 inches wide gives 11 columns and 11 rows, and
        // one 0.8 wide gives 0, raised to 1.
        static_cast<void>(params_.SetColumns(count));
        static_cast<void>(params_.SetRows(count));
    }
    // Without a document the fields show inches and the values left by Reset in the constructor.
    const CZM_DisplayUnits units = document != nullptr ? document->GetUnits() : CZM_DisplayUnits::Inches;
    unitFactor_ = UnitsPerInch(units);
    const int unit = MeasureUnitOf(units);
    for (CZM_ControlEditBoxMeasure* field : {&width_, &height_, &radius_}) {
        field->SetUnit(unit, false);
    }
    width_.SetDouble(params_.GetWidth() * unitFactor_, 0, 2, true);
    height_.SetDouble(params_.GetHeight() * unitFactor_, 0, 2, true);
    radius_.SetDouble(params_.GetCornerRadius() * unitFactor_, 0, 2, true);
    columns_.SetInt(params_.GetColumns(), true);
    rows_.SetInt(params_.GetRows(), true);
    // The variation is no length, so it is neither scaled here nor divided in ReadSettings.
    variation_.SetDouble(params_.GetReservedValue(), 0, 1, true);
    RebuildPreview();
}

bool CZM_TalvoPuzzleGeneratorDialog::ReadSettings()
{
    double value = 0.0;
    // A field that does not parse is skipped and params_ keeps its earlier value. Division undoes
    // the display scale: 30.48 centimetres / 2.54 gives 12 inches. On a refusal, values accepted
    // from earlier fields stay in params_.
    if (width_.GetDoubleChecked(value) && !params_.SetWidth(value / unitFactor_)) {
        return false;
    }
    if (height_.GetDoubleChecked(value) && !params_.SetHeight(value / unitFactor_)) {
        return false;
    }
    if (radius_.GetDoubleChecked(value) && !params_.SetCornerRadius(value / unitFactor_)) {
        return false;
    }
    // Whole numbers only, and no more pieces than the fields' arrows offer.
    for (auto [field, set] : {std::pair {&columns_, &CZM_TalvoPuzzleParams::SetColumns},
                              std::pair {&rows_, &CZM_TalvoPuzzleParams::SetRows}}) {
        CZM_String text;
        field->GetText(text);
        // An empty field keeps the previous count, whereas text that yields no whole number ends
        // the reading with false.
        if (std::string_view(text).empty()) {
            continue;
        }
        const std::optional<int> count = WholeNumberIn(*field);
        // The order matters: the count is tested before it is dereferenced, and 201 is turned away
        // before the setter sees it.
        if (!count || *count > kMaxCount || !(params_.*set)(*count)) {
            return false;
        }
    }
    if (variation_.GetDoubleChecked(value) && !params_.SetReservedValue(value)) {
        return false;
    }
    return true;
}

void CZM_TalvoPuzzleGeneratorDialog::RebuildPreview()
{
    // Assigning shape_ below destroys the old shape, so the preview must let go of it first. If
    // the builder returns null, the preview stays empty and shape_ stays null, which OK checks
    // for.
    shown_.clear();
    preview_.SetObjects(nullptr, 0);
    CZM_TalvoPuzzleBuilder builder;
    shape_ = builder.Build(params_);
    if (shape_ != nullptr) {
        shown_.push_back(shape_.get());
        preview_.SetObjects(&shown_, 0);
    }
}

bool CZM_TalvoPuzzleGeneratorDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case Control::Update:
        // When a value is refused, the old preview and shape_ remain, and OK would still place
        // that shape.
        if (ReadSettings()) {
            RebuildPreview();
        }
        return true;
    case Control::Cancel:
        EndDialog(static_cast<std::int32_t>(Control::Cancel));
        return true;
    case Control::Ok: {
        // A null shape_ means the last build gave nothing. The retry uses params_ as they stand,
        // not text typed since the last Update.
        if (shape_ == nullptr) {
            RebuildPreview();
            if (shape_ == nullptr) {
                return true;  // nothing to place: the dialog stays open
            }
        }
        // Ownership leaves the dialog on the next step, so the preview drops its pointer
        // beforehand.
        shown_.clear();
        preview_.SetObjects(nullptr, 0);
        static_cast<void>(workspace_.PlaceObject(std::move(shape_), CZM_PlaceFlags::None, 0.0, 0.0));
        EndDialog(static_cast<std::int32_t>(Control::Ok));
        return true;
    }
    default:
        return false;
    }
}

void CZM_TalvoPuzzleGeneratorDialog::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    // Only width and height are handled; any other control gives nullptr and nothing happens. The
    // number is rewritten in display units, so no factor is applied, and params_ stays unchanged
    // until Update.
    CZM_ControlEditBoxMeasure* field = previousControl == Control::Width ? &width_
        : previousControl == Control::Height                             ? &height_
                                                                         : nullptr;
    double value = 0.0;
    if (field != nullptr && field->GetDoubleChecked(value)) {
        field->SetDouble(value, 0, 3, true);
    }
}

std::int32_t RunPuzzleGeneratorDialog(CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoPuzzleGeneratorDialog dialog(workspace);
    return dialog.DoModal(CZM_TalvoPuzzleGeneratorDialog::kWindowName, workspace.GetWindowRef(),
                          CZM_TalvoPuzzleGeneratorDialog::kDialogNumber);
}
