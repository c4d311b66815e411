/*
 * Runs a modal dialog in which a mat size is typed in inches, centimetres or millimetres, and in
 * which named sizes are saved or removed. Sizes are held in width_ and height_ as thousandths of
 * an inch, while the fields show them in unit_, so both directions go through PerInch.
 * OnInitDialog binds and fills the controls, OnCommand dispatches clicks, and Ok passes through
 * Validate before Finish hands the size on. Changes to sizes_ take effect at once and set
 * listChanged_, which decides whether the menu is rebuilt when the dialog ends, even by Cancel.
 */
#include "canvas/view/custom_mat_size_dialog.h"

#include "document/document.h"
#include "foundation/preferences/mat_size_limits.h"
#include "foundation/preferences/preferences.h"
#include "string_ids/canvas.h"
#include "string_ids/framework.h"
#include "ui/base/four_char_code.h"
#include "ui/base/text_format.h"
#include "ui/dialogs/message_box.h"
#include "workspace/workspace_ui.h"

#include <QLayout>
#include <QWidget>

#include <charconv>
#include <cmath>

namespace {

// InitControls binds a control by each of these codes; kUnit, kSave, kList, kRemove and kRemoveAll
// also arrive in OnCommand as commands.
constexpr std::uint32_t kWidth = FourCharCode("eMtw");
constexpr std::uint32_t kHeight = FourCharCode("eMth");
constexpr std::uint32_t kUnit = FourCharCode("mUni");
constexpr std::uint32_t kSave = FourCharCode("cSav");
constexpr std::uint32_t kName = FourCharCode("eNam");
constexpr std::uint32_t kList = FourCharCode("lvSz");
constexpr std::uint32_t kRemove = FourCharCode("bRem");
constexpr std::uint32_t kRemoveAll = FourCharCode("bRma");
constexpr int kColumnWidth = 400;

/// Display units per inch of an entry unit.
double PerInch(CZM_CustomMatUnit unit)
{
    switch (unit) {
    case CZM_CustomMatUnit::Centimetres:
        return 2.54;
    case CZM_CustomMatUnit::Millimetres:
        return 25.4;
    default:
        return 1.0;
    }
}

/// Two decimals whatever the locale.
std::string Decimal(double value)
{
    // std::to_chars writes no terminating zero, so the string is built from the range up to
    // result.ptr. 8.5 gives "8.50".
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

StringId RowFormat(CZM_CustomMatUnit unit)
{
    switch (unit) {
    case CZM_CustomMatUnit::Centimetres:
        return strings::CustomMatSizeRowCentimetres;
    case CZM_CustomMatUnit::Millimetres:
        return strings::CustomMatSizeRowMillimetres;
    default:
        return strings::CustomMatSizeRowInches;
    }
}

}  // namespace

CZM_TalvoCustomMatSizeDialog::CZM_TalvoCustomMatSizeDialog(CZM_TalvoWorkspaceUI& workspace,
                                                           CZM_TalvoCustomMatSizeList& sizes, Actions actions)
    : workspace_(workspace)
    , sizes_(sizes)
    , actions_(std::move(actions))
{ }

CZM_TalvoCustomMatSizeDialog::~CZM_TalvoCustomMatSizeDialog() = default;

// Finish has already rebuilt the menu when the result is Ok or Cancel, so only a result of None is
// left to handle here.
std::int32_t CZM_TalvoCustomMatSizeDialog::Run()
{
    const std::int32_t result = DoModal(kWindowName, workspace_.GetWindowRef(), kDialogNumber);
    // Closed by its close box, as a Cancel: the sizes removed or saved meanwhile stay, and the
    // menu shows them.
    if (result == DialogResult::None && listChanged_ && actions_.rebuildMatSizeMenu) {
        actions_.rebuildMatSizeMenu();
    }
    return result;
}

bool CZM_TalvoCustomMatSizeDialog::InitControls()
{
    AttachControl(kWidth, widthField_);
    AttachControl(kHeight, heightField_);
    AttachControl(kUnit, unitList_);
    AttachControl(kSave, saveBox_);
    AttachControl(kName, nameField_);
    AttachControl(kList, sizeList_);
    AttachControl(kRemove, removeButton_);
    AttachControl(kRemoveAll, removeAllButton_);
    return true;
}

bool CZM_TalvoCustomMatSizeDialog::InitValues()
{
    const CZM_MatSizeLimits& limits = TheMatSizeLimits();
    widthField_.SetInputType(EditInputType::UnsignedDecimal);
    heightField_.SetInputType(EditInputType::UnsignedDecimal);
    // The arrows sit beside the fields where the layout has put them.
    if (QWidget* window = GetWindowRef(); window != nullptr && window->layout() != nullptr) {
        window->layout()->activate();
    }
    // The width field edits the mat's height, so it takes the height's bounds.
    widthField_.AttachSpinArrows(limits.minHeightMilli / 1000.0, limits.maxHeightMilli / 1000.0, 1);
    heightField_.AttachSpinArrows(limits.minWidthMilli / 1000.0, limits.maxWidthMilli / 1000.0, 1);
    unitList_.RemoveAll();
    // The order of these items has to match the values of CZM_CustomMatUnit: ShowCurrentSize
    // selects a row by casting the unit to an index, and OnCommand casts the chosen row back.
    unitList_.AddItemById(strings::CustomMatSizeUnitInches);
    unitList_.AddItemById(strings::CustomMatSizeUnitCentimetres);
    unitList_.AddItemById(strings::CustomMatSizeUnitMillimetres);
    nameField_.ClearText(false);
    // The name is only needed for saving, so the field stays disabled until the save box is
    // ticked.
    nameField_.Enable(false);
    saveBox_.SetCheck(0, false);
    return true;
}

bool CZM_TalvoCustomMatSizeDialog::OnInitDialog()
{
    // The controls have to be attached before anything is set on them, and InitValues has to fill
    // the unit list before ShowCurrentSize selects a row in it.
    InitControls();
    InitValues();
    ZM_LVCOLUMN column;
    column.mask = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth;
    column.width = kColumnWidth;
    column.title = CZM_String(strings::CustomMatSizeListTitle);
    sizeList_.InsertColumn(0, column);
    sizeList_.SelectionChangedEvent().Subscribe(
        [this](CZM_ControlListView*) { removeButton_.Enable(sizeList_.GetSelectedRow() >= 0); });
    FillList();
    ShowCurrentSize();
    return true;
}

// Row numbers double as indexes into sizes_, which is how the remove command finds its entry. The
// rows are therefore laid again from the start after every removal.
void CZM_TalvoCustomMatSizeDialog::FillList()
{
    sizeList_.DeleteAllItems();
    for (int i = 0; i < sizes_.GetCount(); ++i) {
        const CZM_TalvoCustomMatSize& entry = *sizes_.GetAt(i);
        double width = 0;
        double height = 0;
        // Each row is shown in the unit its size was saved with, whatever unit the fields use at
        // the moment.
        entry.GetSizeInUnit(entry.unit, width, height);
        const std::string text = FillFormat(CZM_String(RowFormat(entry.unit)),
                                            {std::string_view(entry.name), Decimal(width), Decimal(height)});
        ZM_LVITEM item;
        item.mask = ZM_LVITEM::kText | ZM_LVITEM::kParam;
        item.row = i;
        item.text = text.c_str();
        item.param = i;
        sizeList_.AddRow(item);
    }
    // The rows are new and none is chosen yet, so there is nothing for the button to remove.
    removeButton_.Enable(false);
}

void CZM_TalvoCustomMatSizeDialog::ShowCurrentSize()
{
    switch (ThePreferences().lastMatUnits) {
    case MatUnits::Inch:
        unit_ = CZM_CustomMatUnit::Inches;
        break;
    case MatUnits::Millimetre:
        unit_ = CZM_CustomMatUnit::Millimetres;
        break;
    case MatUnits::Centimetre:
        unit_ = CZM_CustomMatUnit::Centimetres;
        break;
    }
    unitList_.SetCurSel(static_cast<int>(unit_));
    // Without a document, width_ and height_ keep the values they had.
    if (const CZM_TalvoDocument* document = workspace_.GetDocument()) {
        const CZM_SizePair<int> size = document->GetMatSizeMilli();  // the height first
        width_ = size.first;
        height_ = size.second;
    }
    // A stored 8500 shown in centimetres is 8500 / 1000 * 2.54 = 21.59.
    const double factor = PerInch(unit_);
    ShowValues(width_ / 1000.0 * factor, height_ / 1000.0 * factor);
    removeButton_.Enable(false);
}

void CZM_TalvoCustomMatSizeDialog::ShowValues(double width, double height)
{
    widthField_.SetText(Decimal(width), true);
    heightField_.SetText(Decimal(height), true);
}

// The factor leads from the old unit to the new one, so unit_ may change only after it is
// computed. 12.00 inches becomes 30.48 centimetres, and then 304.80 millimetres. The fields hold
// two decimals, so each switch rounds: 0.01 inches becomes 0.03 centimetres.
void CZM_TalvoCustomMatSizeDialog::ChangeUnit(CZM_CustomMatUnit unit)
{
    // From what is shown, so a value typed but not yet accepted converts too.
    const double factor = PerInch(unit) / PerInch(unit_);
    ShowValues(widthField_.GetDouble() * factor, heightField_.GetDouble() * factor);
    unit_ = unit;
}

bool CZM_TalvoCustomMatSizeDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kRemove:
        if (CZM_TalvoCustomMatSize* entry = sizes_.GetAt(sizeList_.GetSelectedRow())) {
            sizes_.Remove(entry);
            FillList();
            listChanged_ = true;
        }
        return true;
    case kRemoveAll:
        sizes_.Clear();
        FillList();
        listChanged_ = true;
        return true;
    case kSave:
        nameField_.Enable(saveBox_.IsChecked());
        return true;
    case kList:
        removeButton_.Enable(sizeList_.GetSelectedRow() >= 0);
        return true;
    case kUnit: {
        const int chosen = unitList_.GetCurSel();
        // The check keeps the cast within the three units when no row is chosen.
        if (chosen >= 0 && chosen <= 2) {
            ChangeUnit(static_cast<CZM_CustomMatUnit>(chosen));
        }
        return true;
    }
    case CommonCommand::Ok:
        if (Validate()) {
            Finish(DialogResult::Ok);
        }
        return true;
    case CommonCommand::Cancel:
        Finish(DialogResult::Cancel);
        return true;
    default:
        return false;
    }
}

// Returns true when the caller may finish with Ok. On false the dialog either stays open for a
// correction or has already been finished here.
bool CZM_TalvoCustomMatSizeDialog::Validate()
{
    const double factor = PerInch(unit_);
    // Converts a shown value to thousandths of an inch, dropping the fraction: 1.00 millimetre is
    // 39.37 and becomes 39.
    const auto milli = [factor](double shown) { return static_cast<std::int32_t>(shown / factor * 1000.0); };
    double shownWidth = 0;
    double shownHeight = 0;
    const bool readable = widthField_.GetDoubleChecked(shownWidth)
        && heightField_.GetDoubleChecked(shownHeight) && std::isfinite(shownWidth)
        && std::isfinite(shownHeight);
    // Text that can't be read, or a value that isn't finite, counts as 0 and so meets the same
    // range check as a typed number.
    const std::int32_t width = readable ? milli(shownWidth) : 0;
    const std::int32_t height = readable ? milli(shownHeight) : 0;
    const CZM_MatSizeLimits& limits = TheMatSizeLimits();
    // The limits are stored in thousandths of an inch and are converted to the unit on show, so
    // that the message matches what the user typed.
    const auto outOfRange = [&](std::int32_t minimum, std::int32_t maximum) {
        MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::CustomMatSizeOutOfRange,
                       {Decimal(minimum / 1000.0 * factor), Decimal(maximum / 1000.0 * factor)});
        return false;
    };
    if (width < limits.minHeightMilli || width > limits.maxHeightMilli) {
        return outOfRange(limits.minHeightMilli, limits.maxHeightMilli);
    }
    if (height < limits.minWidthMilli || height > limits.maxWidthMilli) {
        return outOfRange(limits.minWidthMilli, limits.maxWidthMilli);
    }
    // Stored before the name is checked. If the name is then refused, these values go nowhere
    // unless a later Ok passes, which sets them afresh.
    width_ = width;
    height_ = height;
    if (!saveBox_.IsChecked()) {
        return true;
    }
    nameField_.GetText(name_);
    if (std::string_view(name_).empty()) {
        MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::CustomMatSizeNameMissing);
        return false;
    }
    if (CZM_TalvoCustomMatSize* existing = sizes_.FindByName(name_)) {
        // Starts as Cancel, so a box that closes without calling back leaves the existing size
        // alone. The callback writes into this local, which is read as soon as ShowById returns.
        std::int32_t answer = DialogResult::Cancel;
        auto box = std::make_unique<CZM_MessageBox>(GetWindowRef(),
                                                    MessageBoxFlag::OkCancel | MessageBoxFlag::CautionIcon);
        box->SetCallback([](std::int32_t result, void* into) { *static_cast<std::int32_t*>(into) = result; },
                         &answer);
        CZM_MessageBox::ShowById(std::move(box), strings::AlertTitleWarning, strings::CustomMatSizeNameTaken,
                                 {std::string_view(name_)});
        if (answer == DialogResult::Ok) {
            // The entry is changed in place, so the name stays in the list once.
            existing->width = width_;
            existing->height = height_;
            existing->unit = unit_;
            listChanged_ = true;
            // Finished here because the false returned below keeps OnCommand from finishing a
            // second time.
            Finish(DialogResult::Ok);
        }
        return false;  // either ended above or left open for another name
    }
    auto entry = std::make_unique<CZM_TalvoCustomMatSize>();
    entry->name = name_;
    entry->width = width_;
    entry->height = height_;
    entry->unit = unit_;
    sizes_.Add(std::move(entry));
    listChanged_ = true;
    return true;
}

void CZM_TalvoCustomMatSizeDialog::Finish(std::int32_t result)
{
    // The new size is applied only on Ok, while list changes reach the menu on Cancel too. Both
    // actions run before EndDialog, and one that isn't set is passed over.
    if (result == DialogResult::Ok && actions_.setMatSize) {
        actions_.setMatSize(width_, height_);
    }
    if (listChanged_ && actions_.rebuildMatSizeMenu) {
        actions_.rebuildMatSizeMenu();
    }
    EndDialog(result);
}
