/*
 * Lets the user change a copy of the page's tiles and writes it back only when the dialog is kept
 * with another layout than it opened with. OnInitDialog attaches the controls, fits the copy to
 * the page and takes the snapshot that Keep compares with. Afterwards buttons, ticks and lists
 * arrive in OnCommand and the number fields in OnFocusChange. A changed setting goes into the
 * working copy first and is then read back from it into the controls. Fields show the document's
 * unit while the copy takes inches, so unitFactor_ multiplies on the way out and divides on the
 * way in.
 */
#include "cutsetup/tiling/talvo_tiling_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/hint_page.h"

#include <QWidget>

#include "string_ids/cut_windows.h"

namespace {
// Each signature has to match a control of the window: one that cannot be attached makes
// InitControls, and with it OnInitDialog, return false. OnCommand and OnFocusChange tell the
// controls apart by the same values.
constexpr std::uint32_t kColumnType = FourCharCode("mCol");
constexpr std::uint32_t kRowType = FourCharCode("mRow");
constexpr std::uint32_t kColumnOverlapOn = FourCharCode("cCov");
constexpr std::uint32_t kRowOverlapOn = FourCharCode("cRov");
constexpr std::uint32_t kColumnOverlap = FourCharCode("eCov");
constexpr std::uint32_t kRowOverlap = FourCharCode("eRov");
constexpr std::uint32_t kColumnValue = FourCharCode("eCol");
constexpr std::uint32_t kRowValue = FourCharCode("eRow");
constexpr std::uint32_t kColumnValueLabel = FourCharCode("sCol");
constexpr std::uint32_t kRowValueLabel = FourCharCode("sRow");
constexpr std::uint32_t kPreview = FourCharCode("uPrv");
constexpr std::uint32_t kReset = FourCharCode("bRst");
constexpr std::uint32_t kHints = FourCharCode("uHlp");
// The mode buttons, in the order of the modes.
constexpr std::array<std::uint32_t, 5> kModeButtons
    = {FourCharCode("bWnh"), FourCharCode("bWsh"), FourCharCode("bWnv"), FourCharCode("bWsv"),
       FourCharCode("bWrm")};
constexpr int kPrecision = 3;
}  // namespace

CZM_TalvoTilingDialog::CZM_TalvoTilingDialog(CZM_TalvoDocument& document, CZM_TalvoPage& page)
    : document_(document)
    , page_(page)
    , preview_(*this)
{
    working_.Assign(page_.GetTilingData());
}

CZM_TalvoTilingDialog::~CZM_TalvoTilingDialog() = default;

CZM_TalvoTilingDialog::Outcome CZM_TalvoTilingDialog::Run(QWidget* parent)
{
    // Set back for each run: Cancel writes neither value, so a cancelled second run would
    // otherwise report the result of the first.
    outcome_ = Outcome::Cancelled;
    changedPage_ = false;
    (void)DoModal(kWindowName, parent, kDialogNumber);
    return outcome_;
}

bool CZM_TalvoTilingDialog::InitControls()
{
    bool all = AttachControl(kColumnType, columnType_);
    // The attach call stands left of && so that it runs even after an earlier one failed; the
    // other way round, the first failure would skip the rest.
    all = AttachControl(kRowType, rowType_) && all;
    all = AttachControl(kColumnOverlapOn, columnOverlapOn_) && all;
    all = AttachControl(kRowOverlapOn, rowOverlapOn_) && all;
    all = AttachControl(kColumnOverlap, columnOverlap_) && all;
    all = AttachControl(kRowOverlap, rowOverlap_) && all;
    all = AttachControl(kColumnValue, columnValue_) && all;
    all = AttachControl(kRowValue, rowValue_) && all;
    all = AttachControl(kPreview, preview_) && all;
    all = AttachControl(CommonCommand::Ok, ok_) && all;
    all = AttachControl(CommonCommand::Cancel, cancel_) && all;
    all = AttachControl(kReset, reset_) && all;
    all = AttachControl(kExport, export_) && all;
    for (std::size_t i = 0; i < kModeButtons.size(); ++i) {
        all = AttachControl(kModeButtons[i], modeButtons_[i]) && all;
    }
    return AttachControl(kHints, hints_) && all;
}

bool CZM_TalvoTilingDialog::InitValues()
{
    for (CZM_ControlEditBoxMeasure* field : {&columnValue_, &rowValue_, &columnOverlap_, &rowOverlap_}) {
        (void)field->SetInputType(EditInputType::UnsignedDecimal);
        field->SetTabNotify(*this, 0xFFFFFFFF);
        // These ranges are a start: SetUnits replaces those of the overlap fields for the units it
        // knows, and ShowGridField those of the value fields for fixed and even types.
        const bool overlap = field == &columnOverlap_ || field == &rowOverlap_;
        (void)field->AttachSpinArrows(0.0, 100.0, overlap ? 0.1 : 1.0);
        // A step of the arrows is applied at once, as leaving the field is.
        const std::uint32_t signature = field->GetSignature();
        // The signature is captured by value because field is the loop's variable and is gone when
        // the arrows are used.
        field->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
    }
    (void)columnType_.RemoveAll();
    (void)rowType_.RemoveAll();
    // The position of an item is cast to and from CZM_TileSpacing, so both lists must keep the
    // order of its values.
    for (const StringId item : {strings::TilingEven, strings::TilingFixedWidth, strings::TilingCustom}) {
        (void)columnType_.AddItemById(item);
    }
    for (const StringId item : {strings::TilingEven, strings::TilingFixedHeight, strings::TilingCustom}) {
        (void)rowType_.AddItemById(item);
    }
    return true;
}

bool CZM_TalvoTilingDialog::OnInitDialog()
{
    // InitValues works on the attached fields, so it runs only when every control was attached.
    if (!InitControls() || !InitValues()) {
        return false;
    }
    LoadValues();
    // Taken after LoadValues, which fits the copy to the page: an earlier snapshot would count
    // that fit as the user's change, and an untouched OK could write to the page.
    opened_.Assign(working_);
    (void)ShowHintPage(hints_, "tiles", "Tiles");
    return true;
}

// Sets the factor from inches to the shown unit: 2 inches become 50.8 in millimetres and 5.08 in
// centimetres. Only the overlap fields are set up here; the value fields may hold a count instead
// of a length, so ShowGridField chooses their unit.
void CZM_TalvoTilingDialog::SetUnits(int units)
{
    double maximum = 100.0;
    double step = 0.1;
    switch (units) {
    case 1:
        unitFactor_ = 25.4;
        measureUnit_ = MeasureUnit::Millimetre;
        maximum = 5000.0;
        step = 1.0;
        break;
    case 2:
        unitFactor_ = 2.54;
        measureUnit_ = MeasureUnit::Centimetre;
        maximum = 500.0;
        step = 0.5;
        break;
    case 0:
        unitFactor_ = 1.0;
        measureUnit_ = MeasureUnit::Inch;
        break;
    default:
        // An unknown unit keeps the factor and the ranges; the fields show inches.
        measureUnit_ = MeasureUnit::Inch;
        for (CZM_ControlEditBoxMeasure* field : {&columnOverlap_, &rowOverlap_}) {
            field->SetUnit(MeasureUnit::Inch, true);
        }
        return;
    }
    for (CZM_ControlEditBoxMeasure* field : {&columnOverlap_, &rowOverlap_}) {
        field->SetUnit(measureUnit_, true);
        field->SetSpinRange(0.0, maximum, step);
    }
}

void CZM_TalvoTilingDialog::LoadValues()
{
    // The unit comes first, since the Show methods below multiply by unitFactor_ and choose ranges
    // by measureUnit_.
    SetUnits(static_cast<int>(document_.GetUnits()));
    working_.SetHighlightedTile(nullptr);
    (void)working_.FitToPage(&page_, document_);
    SetMode(Mode::SplitRows);
    // The tiles are shown over what is cut, as the cut preview shows it: a clipped drawing, which
    // is printed and never cut, is left out (drawn as a design, it would show unclipped).
    // Filled before the window shows, and again by Reset while it shows.
    preview_.SetCutDesignBeforeShowing(page_.GetRoot());
    ShowGridField(true);
    ShowGridField(false);
    ShowOverlap(true);
    ShowOverlap(false);
}

// The mode's number is the index of its button, so mode 2 sets the third button to 1 and the
// others to 0.
void CZM_TalvoTilingDialog::SetMode(Mode mode)
{
    mode_ = mode;
    for (std::size_t i = 0; i < modeButtons_.size(); ++i) {
        modeButtons_[i].SetValue(static_cast<int>(i) == static_cast<int>(mode) ? 1 : 0);
    }
}

// One field serves two layouts: a length for Fixed, a whole number for Even. Input type, unit and
// range are set before the value, because the field may still be set up for the other type.
void CZM_TalvoTilingDialog::ShowGridField(bool columns)
{
    const CZM_TileSpacing type = columns ? working_.GetColumnType() : working_.GetRowType();
    (columns ? columnType_ : rowType_).SetCurSel(static_cast<int>(type));
    CZM_ControlEditBoxMeasure& field = columns ? columnValue_ : rowValue_;
    // A custom layout has no count or size: the field goes with its label.
    if (QWidget* label
        = FindControlWidget(GetWindowRef(), columns ? kColumnValueLabel : kRowValueLabel, kDialogNumber)) {
        label->setVisible(type != CZM_TileSpacing::Custom);
    }
    switch (type) {
    case CZM_TileSpacing::Fixed: {
        const double maximum = measureUnit_ == MeasureUnit::Inch ? 500.0 : 5000.0;
        const double step = measureUnit_ == MeasureUnit::Inch ? 0.1
            : measureUnit_ == MeasureUnit::Millimetre         ? 1.0
                                                              : 0.5;
        (void)field.SetInputType(EditInputType::UnsignedDecimal);
        field.SetUnit(measureUnit_, false);
        field.SetSpinRange(0.1, maximum, step);
        const double size = columns ? working_.GetColumnWidth() : working_.GetRowHeight();
        (void)field.SetDouble(size * unitFactor_, 0, kPrecision, true);
        (void)field.Show(true);
        break;
    }
    case CZM_TileSpacing::Even:
        (void)field.SetInputType(EditInputType::UnsignedInteger);
        field.SetUnit(0, false);
        field.SetSpinRange(1.0, double(CZM_TalvoTilingData::kMaxCount), 1.0);
        (void)field.SetInt(columns ? working_.GetColumnCount() : working_.GetRowCount(), true);
        (void)field.Show(true);
        break;
    case CZM_TileSpacing::Custom:
        (void)field.Show(false);
        break;
    }
}

void CZM_TalvoTilingDialog::ShowOverlap(bool columns)
{
    const bool on = columns ? working_.GetColumnOverlapOn() : working_.GetRowOverlapOn();
    (columns ? columnOverlapOn_ : rowOverlapOn_).SetValue(on ? 1 : 0, true);
    CZM_ControlEditBoxMeasure& field = columns ? columnOverlap_ : rowOverlap_;
    const double overlap = columns ? working_.GetColumnOverlap() : working_.GetRowOverlap();
    (void)field.SetDouble(overlap * unitFactor_, 0, kPrecision, true);
    (void)field.Show(on);
}

void CZM_TalvoTilingDialog::RefreshGridControls()
{
    ShowGridField(true);
    ShowGridField(false);
}

// The type in the working copy decides whether the text is read as a length or as a count.
// ShowGridField then writes back what the tiles hold, which also replaces text that could not be
// read.
void CZM_TalvoTilingDialog::ApplyGridField(bool columns)
{
    CZM_ControlEditBoxMeasure& field = columns ? columnValue_ : rowValue_;
    const CZM_TileSpacing type = columns ? working_.GetColumnType() : working_.GetRowType();
    if (type == CZM_TileSpacing::Fixed) {
        double value = 0.0;
        if (field.GetDoubleChecked(value)) {
            // A size the grid cannot use is refused by the tiles; the field shows what holds.
            (void)(columns ? working_.SetColumnWidth(value / unitFactor_)
                           : working_.SetRowHeight(value / unitFactor_));
        }
    } else if (type == CZM_TileSpacing::Even) {
        int count = 0;
        if (field.GetIntChecked(count)) {
            (void)(columns ? working_.SetColumnCount(count) : working_.SetRowCount(count));
        }
    } else {
        return;
    }
    ShowGridField(columns);
    preview_.Repaint();
}

void CZM_TalvoTilingDialog::ApplyOverlap(bool columns)
{
    CZM_ControlEditBoxMeasure& field = columns ? columnOverlap_ : rowOverlap_;
    double value = 0.0;
    // Unreadable text and negative amounts skip the change, and the field goes back to the stored
    // overlap. With millimetres, 12.7 is passed on as 0.5 inch.
    if (field.GetDoubleChecked(value) && value >= 0.0) {
        if (columns) {
            working_.SetColumnOverlap(value / unitFactor_);
        } else {
            working_.SetRowOverlap(value / unitFactor_);
        }
    }
    const double overlap = columns ? working_.GetColumnOverlap() : working_.GetRowOverlap();
    (void)field.SetDouble(overlap * unitFactor_, 0, kPrecision, true);
    preview_.Repaint();
}

// Applies the field that was left, not the one entered. The spin arrows call it too, with 0 for
// the new control.
void CZM_TalvoTilingDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    switch (previousControl) {
    case kColumnValue:
    case kRowValue:
        ApplyGridField(previousControl == kColumnValue);
        break;
    case kColumnOverlap:
    case kRowOverlap:
        ApplyOverlap(previousControl == kColumnOverlap);
        break;
    default:
        break;
    }
}

void CZM_TalvoTilingDialog::Keep(Outcome outcome)
{
    // The tiles as the window opened them are those the page's own give at the next fit: kept
    // unchanged, they leave the page as it was, with the active flags the cut window set.
    changedPage_ = !working_.SameLayout(opened_);
    if (changedPage_) {
        page_.GetTilingData().Assign(working_);
    }
    preview_.SetDesign(nullptr);
    // OK and Export Image both end the dialog with Ok, so this value alone tells them apart; it is
    // set before EndDialog so that Run can return it.
    outcome_ = outcome;
    (void)EndDialog(DialogResult::Ok);
}

bool CZM_TalvoTilingDialog::OnCommand(std::uint32_t command)
{
    // The index found is the mode: bWnv stands at 2, which is Mode::SplitColumns. The order of the
    // array is therefore bound to the values of Mode.
    for (std::size_t i = 0; i < kModeButtons.size(); ++i) {
        if (command == kModeButtons[i]) {
            SetMode(static_cast<Mode>(i));
            return true;
        }
    }
    switch (command) {
    case kColumnOverlapOn:
    case kRowOverlapOn: {
        const bool columns = command == kColumnOverlapOn;
        const bool on = (columns ? columnOverlapOn_ : rowOverlapOn_).IsChecked();
        if (columns) {
            working_.SetColumnOverlapOn(on);
        } else {
            working_.SetRowOverlapOn(on);
        }
        ShowOverlap(columns);
        preview_.Repaint();
        return true;
    }
    case kColumnType:
    case kRowType: {
        const bool columns = command == kColumnType;
        const int index = (columns ? columnType_ : rowType_).GetCurSel();
        // An index outside the types is not cast and changes nothing; ShowGridField below then
        // selects the type still in force again.
        if (index >= 0 && index <= static_cast<int>(CZM_TileSpacing::Custom)) {
            if (columns) {
                working_.SetColumnType(static_cast<CZM_TileSpacing>(index));
            } else {
                working_.SetRowType(static_cast<CZM_TileSpacing>(index));
            }
        }
        ShowGridField(columns);
        preview_.Repaint();
        return true;
    }
    case kReset:
        // Reset changes the working copy only. The snapshot in opened_ stays, so a later OK still
        // compares with the layout the window opened with.
        working_.SetColumnType(CZM_TileSpacing::Even);
        (void)working_.SetColumnCount(1);
        working_.SetRowType(CZM_TileSpacing::Even);
        (void)working_.SetRowCount(1);
        // One tile over the design again, whatever area an outer edge was dragged to.
        working_.ClearTiles();
        (void)working_.FitToPage(&page_, document_);
        LoadValues();
        return true;
    case CommonCommand::Ok:
        Keep(Outcome::Kept);
        return true;
    // Stores the tiles just as OK does; only the outcome handed back by Run differs.
    case kExport:
        Keep(Outcome::KeptForExport);
        return true;
    case CommonCommand::Cancel:
        // outcome_ and changedPage_ keep what Run set, so the caller sees a cancelled run and an
        // unchanged page.
        preview_.SetDesign(nullptr);
        (void)EndDialog(DialogResult::Cancel);
        return true;
    default:
        return false;
    }
}
