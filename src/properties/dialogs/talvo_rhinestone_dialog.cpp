/*
 * Reads a stone size, spacing, layout and stone picture from the fields and sets them on the
 * selection. OnInitDialog attaches and fills the controls, then ShowSettings puts the selection's
 * common settings, or default ones, into them. From then on the controls hold the state:
 * ReadSettings builds a new settings value from them whenever CanCommit or Apply asks, and yields
 * none if a value is unusable. Chart and size field are linked through kChartRows, since picking a
 * row writes its size and ShowSettings looks up the row for a size.
 */
#include "properties/dialogs/talvo_rhinestone_dialog.h"

#include "document/selection/selection.h"
#include "objects/decorations/rhinestone_set.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include "string_ids/decorations.h"

#include <array>
#include <charconv>
#include <string>

namespace {

constexpr std::uint32_t kChart = FourCharCode("lvSz");
constexpr std::uint32_t kSize = FourCharCode("eSiz");
constexpr std::uint32_t kSpacing = FourCharCode("eSpc");
constexpr std::uint32_t kFill = FourCharCode("cFil");
constexpr std::uint32_t kPaletteView = FourCharCode("uSts");
constexpr std::uint32_t kPalette = FourCharCode("uStv");
constexpr std::uint32_t kCountLabel = FourCharCode("sCnL");
constexpr std::uint32_t kCount = FourCharCode("sCnt");
// Not attached to a member like the ids above; the constructor passes it to the base dialog as the
// preview command.
constexpr std::uint32_t kPreview = FourCharCode("bPrv");

constexpr double kMinimum = 0.001;  // millimetres: a zero size would lay stones without end
// Upper limit in millimetres for the spin arrows of both fields. ReadSettings checks against it
// again, so a typed 120 is refused.
constexpr double kMaximum = 99.0;

// The sizes must rise from row to row, because RhinestoneChartRowFor takes the first one that is
// large enough. Each size is the upper end of its own millimetre range, so a stone of 4.3 finds
// the 4.4 row, "4.20 - 4.40". The array length has to follow the number of rows: a larger one
// would append rows of size 0 with empty texts.
constexpr std::array<CZM_RhinestoneChartRow, 71> kChartRows {{
    {0.9, "SS 000", "PP 1", "0.80 - 0.90", "0.032 - 0.035"},
    {1.0, "SS 00", "PP 2", "0.90 - 1.00", "0.035 - 0.039"},
    {1.1, "SS 00", "PP 3", "1.00 - 1.10", "0.039 - 0.043"},
    {1.2, "SS 1", "PP 4", "1.10 - 1.20", "0.043 - 0.047"},
    {1.3, "SS 2", "PP 5", "1.20 - 1.30", "0.047 - 0.051"},
    {1.35, "SS 2", "PP 6", "1.30 - 1.35", "0.051 - 0.053"},
    {1.4, "SS 3", "PP 7", "1.35 - 1.40", "0.053 - 0.055"},
    {1.5, "SS 3", "PP 8", "1.40 - 1.50", "0.055 - 0.059"},
    {1.6, "SS 4", "PP 9", "1.50 - 1.60", "0.059 - 0.063"},
    {1.7, "SS 4", "PP 10", "1.60 - 1.70", "0.063 - 0.067"},
    {1.8, "SS 5", "PP 11", "1.70 - 1.80", "0.067 - 0.071"},
    {1.9, "SS 5", "PP 12", "1.80 - 1.90", "0.071 - 0.075"},
    {2.0, "SS 6", "PP 13", "1.90 - 2.00", "0.075 - 0.079"},
    {2.1, "SS 6", "PP 14", "2.00 - 2.10", "0.079 - 0.083"},
    {2.2, "SS 7", "PP 15", "2.10 - 2.20", "0.083 - 0.087"},
    {2.3, "SS 7", "PP 16", "2.20 - 2.30", "0.087 - 0.091"},
    {2.4, "SS 8", "PP 17", "2.30 - 2.40", "0.091 - 0.095"},
    {2.5, "SS 8", "PP 18", "2.40 - 2.50", "0.095 - 0.098"},
    {2.6, "SS 9", "PP 19", "2.50 - 2.60", "0.098 - 0.10"},
    {2.7, "SS 9", "PP 20", "2.60 - 2.70", "0.10 - 0.106"},
    {2.8, "SS 10", "PP 21", "2.70 - 2.80", "0.106 - 0.11"},
    {2.9, "SS 10", "PP 22", "2.80 - 2.90", "0.11"},
    {3.0, "SS 11", "PP 23", "2.90 - 3.00", "0.11 - 0.12"},
    {3.2, "SS 12", "PP 24", "3.00 - 3.20", "0.12 - 0.13"},
    {3.3, "SS 13", "PP 25", "3.20 - 3.30", "0.13"},
    {3.4, "SS 13", "PP 26", "3.30 - 3.40", "0.133"},
    {3.5, "SS 14", "PP 27", "3.40 - 3.50", "0.133 - 0.14"},
    {3.6, "SS 14", "PP 28", "3.50 - 3.60", "0.14"},
    {3.7, "SS 15", "PP 29", "3.60 - 3.70", "0.14 - 0.15"},
    {3.8, "SS 15", "PP 30", "3.70 - 3.80", "0.15"},
    {4.0, "SS 16", "PP 31", "3.80 - 4.00", "0.15 - 0.16"},
    {4.1, "SS 17", "PP 32", "4.00 - 4.10", "0.16"},
    {4.2, "SS 17", "PP 33", "4.10 - 4.20", "0.16 - 0.17"},
    {4.4, "SS 18", "", "4.20 - 4.40", "0.17"},
    {4.6, "SS 19", "", "4.40 - 4.60", "0.17 - 0.18"},
    {4.8, "SS 20", "", "4.60 - 4.80", "0.18 - 0.19"},
    {4.9, "SS 21", "", "4.80 - 4.90", "0.19"},
    {5.1, "SS 22", "", "4.90 - 5.10", "0.19 - 0.20"},
    {5.27, "SS 23", "", "5.10 - 5.27", "0.20 - 0.21"},
    {5.44, "SS 24", "", "5.27 - 5.44", "0.21"},
    {5.61, "SS 25", "", "5.44 - 5.61", "0.22"},
    {5.78, "SS 26", "", "5.61 - 5.78", "0.22 - 0.23"},
    {5.96, "SS 27", "", "5.78 - 5.96", "0.23"},
    {6.14, "SS 28", "", "5.96 - 6.14", "0.23 - 0.24"},
    {6.32, "SS 29", "", "6.14 - 6.32", "0.24 - 0.25"},
    {6.5, "SS 30", "", "6.32 - 6.50", "0.25 - 0.26"},
    {6.68, "SS 31", "", "6.50 - 6.68", "0.26"},
    {6.87, "SS 32", "", "6.68 - 6.87", "0.26 - 0.27"},
    {7.07, "SS 33", "", "6.87 - 7.07", "0.27 - 0.28"},
    {7.27, "SS 34", "", "7.07 - 7.27", "0.28 - 0.29"},
    {7.48, "SS 35", "", "7.27 - 7.48", "0.29 - 0.30"},
    {7.7, "SS 36", "", "7.48 - 7.70", "0.30"},
    {7.93, "SS 37", "", "7.70 - 7.93", "0.30 - 0.31"},
    {8.16, "SS 38", "", "7.93 - 8.16", "0.31 - 0.32"},
    {8.41, "SS 39", "", "8.16 - 8.41", "0.32 - 0.33"},
    {8.67, "SS 40", "", "8.41 - 8.67", "0.33 - 0.34"},
    {8.95, "SS 41", "", "8.67 - 8.95", "0.34 - 0.35"},
    {9.23, "SS 42", "", "8.95 - 9.23", "0.35 - 0.36"},
    {9.53, "SS 43", "", "9.23 - 9.53", "0.36 - 0.38"},
    {9.85, "SS 44", "", "9.53 - 9.85", "0.38 - 0.39"},
    {10.19, "SS 45", "", "9.85 - 10.19", "0.39 - 0.40"},
    {10.54, "SS 46", "", "10.19 - 10.54", "0.40 - 0.41"},
    {10.91, "SS 47", "", "10.54 - 10.91", "0.41 - 0.43"},
    {11.3, "SS 48", "", "10.91 - 11.30", "0.43 - 0.45"},
    {11.72, "SS 49", "", "11.30 - 11.72", "0.45 - 0.46"},
    {11.97, "SS 50", "", "11.72 - 11.97", "0.46 - 0.47"},
    {13.22, "SS 55", "", "12.97 - 13.22", "0.51 - 0.52"},
    {14.47, "SS 60", "", "14.22 - 14.47", "0.56 - 0.57"},
    {15.72, "SS 65", "", "15.47 - 15.72", "0.57 - 0.62"},
    {16.97, "SS 70", "", "16.72 - 16.97", "0.66 - 0.67"},
    {18.22, "SS 75", "", "17.97 - 18.22", "0.71 - 0.72"},
}};

// The fallback stone for ShowSettings and ReadSettings when no other is given. It can be null, so
// callers have to allow for having no stone at all.
const CZM_TalvoRhinestoneShape* FirstStone()
{
    const CZM_TalvoRhinestoneSet* set = FindRhinestoneSet(0);
    return set != nullptr ? set->GetShape(0) : nullptr;
}

}  // namespace

std::span<const CZM_RhinestoneChartRow> RhinestoneChart()
{
    return kChartRows;
}

// Scans upwards and rounds to the next larger size: 3.1 has no row of its own and gives index 23,
// the 3.2 row. Zero or a negative size gives row 0, while 20 lies beyond the last size, 18.22, and
// gives none. Between the widely spaced last rows the result may lie outside the printed range:
// 12.5 gives the 13.22 row, whose text starts at 12.97.
std::optional<int> RhinestoneChartRowFor(double millimetres)
{
    for (std::size_t row = 0; row < kChartRows.size(); ++row) {
        if (kChartRows[row].size >= millimetres) {
            return static_cast<int>(row);
        }
    }
    return std::nullopt;
}

CZM_TalvoRhinestoneDialog::CZM_TalvoRhinestoneDialog(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoDecorationDialog(workspace, strings::UndoRhinestones)
{
    SetPreviewCommand(kPreview);
}

bool CZM_TalvoRhinestoneDialog::InitControls()
{
    bool all = AttachControl(kChart, chart_);
    // AttachControl stands before "&& all" so that it still runs after an earlier failure. With
    // the operands swapped, the first missing control would leave the remaining ones unattached.
    all = AttachControl(kSize, size_) && all;
    all = AttachControl(kSpacing, spacing_) && all;
    all = AttachControl(kFill, fill_) && all;
    all = AttachControl(kPaletteView, paletteView_) && all;
    all = AttachControl(kPalette, palette_) && all;
    palette_.SetScrollView(&paletteView_);
    all = AttachControl(kCountLabel, countLabel_) && all;
    return AttachControl(kCount, count_) && all;
}

// Meant to run once per dialog, after InitControls. The chart's rows are cleared before filling,
// but its columns and the selection handler are added without removing earlier ones.
bool CZM_TalvoRhinestoneDialog::InitValues()
{
    (void)countLabel_.Show(true);
    (void)count_.Show(true);
    for (CZM_ControlEditBoxMeasure* box : {&size_, &spacing_}) {
        (void)box->SetInputType(EditInputType::UnsignedDecimal);
        (void)box->AttachSpinArrows(kMinimum, kMaximum, 0.1);
        box->SetUnit(MeasureUnit::Millimetre, false);
        box->SetPrecision(2);
        box->SetTabNotify(*this, 0xFFFFFFFF);
    }
    const std::array<std::pair<CZM_String, int>, 4> columns {{
        {CZM_String(strings::RhinestoneChartSs), 80},
        {CZM_String(strings::RhinestoneChartPp), 80},
        {CZM_String(strings::RhinestoneChartMm), 200},
        {CZM_String(strings::RhinestoneChartInch), 250},
    }};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ZM_LVCOLUMN column;
        column.mask = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth;
        column.width = columns[i].second;
        column.title = columns[i].first;
        (void)chart_.InsertColumn(static_cast<int>(i), column);
    }
    (void)chart_.DeleteAllItems();
    for (std::size_t row = 0; row < kChartRows.size(); ++row) {
        const CZM_RhinestoneChartRow& entry = kChartRows[row];
        // The chart's texts are string views, while the list items take C strings, so each row is
        // copied into strings that stay alive until its last cell is set.
        const std::array<std::string, 4> texts {std::string(entry.ssName), std::string(entry.ppName),
                                                std::string(entry.millimetres), std::string(entry.inches)};
        ZM_LVITEM item;
        item.mask = ZM_LVITEM::kText | ZM_LVITEM::kParam;
        item.row = static_cast<std::int32_t>(row);
        item.text = texts[0].c_str();
        item.param = static_cast<std::int32_t>(row);
        const int at = chart_.AddRow(item);
        for (int column = 1; column < 4; ++column) {
            ZM_LVITEM cell;
            cell.mask = ZM_LVITEM::kText;
            // The remaining cells go to the row that AddRow reported, not to the loop's own index.
            cell.row = at;
            cell.column = column;
            cell.text = texts[static_cast<std::size_t>(column)].c_str();
            (void)chart_.SetItem(cell);
        }
    }
    // Subscribed after the rows are in, so filling the chart cannot call OnChartSelected and
    // overwrite the size. The handler captures this dialog, which owns the chart.
    chart_.SelectionChangedEvent().Subscribe([this](CZM_ControlListView*) { OnChartSelected(); });
    palette_.Refresh();
    return true;
}

// Goes on even if a control could not be attached, and always reports success. Without a selection
// the default-constructed settings are shown. ShowSettings comes last because it needs the chart
// rows that InitValues adds.
bool CZM_TalvoRhinestoneDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    CZM_TalvoRhinestoneSettings settings;
    bool differs = false;
    if (const CZM_TalvoSelection* selection = Selection()) {
        selection->GetCommonRhinestone(settings, differs);
    }
    ShowSettings(settings);
    return true;
}

void CZM_TalvoRhinestoneDialog::ShowSettings(const CZM_TalvoRhinestoneSettings& settings)
{
    (void)count_.SetText("", true);
    // The row is selected before the size is written. Should the selection event fire here,
    // OnChartSelected puts the row's rounded-up size into the field, and the next line replaces it
    // with the real one: 3.1 selects the 3.2 row but is shown as 3.1. A size beyond the chart
    // becomes -1, which selects no row.
    SelectChartRow(RhinestoneChartRowFor(settings.size).value_or(-1));
    (void)size_.SetDouble(settings.size, 0, 2, true);
    (void)spacing_.SetDouble(settings.spacing, 0, 2, true);
    fill_.SetCheck(settings.fill ? 1 : 0, true);
    palette_.Select(settings.stone != nullptr ? settings.stone : FirstStone(), true);
}

// Clears the current selection first, so -1 or a row outside the list simply leaves nothing
// selected.
void CZM_TalvoRhinestoneDialog::SelectChartRow(int row)
{
    const int selected = chart_.GetSelectedRow();
    if (selected >= 0) {
        (void)chart_.SetSelectedRows(&selected, 1, false);
    }
    if (row >= 0 && row < chart_.GetRowCount()) {
        (void)chart_.SetSelectedRows(&row, 1, true);
    }
}

void CZM_TalvoRhinestoneDialog::OnChartSelected()
{
    const int row = chart_.GetSelectedRow();
    // The list row is used directly as an index into kChartRows, so the list must keep the table's
    // order. With nothing selected the row is negative and the size field keeps its value.
    if (row >= 0 && row < static_cast<int>(kChartRows.size())) {
        (void)size_.SetDouble(kChartRows[static_cast<std::size_t>(row)].size, 0, 2, true);
    }
}

void CZM_TalvoRhinestoneDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    // Only the field being left matters, and only size and spacing are handled; any other control
    // gives null. Text that cannot be read as a number is left as typed for the user to correct.
    CZM_ControlEditBoxMeasure* box = previousControl == kSize ? &size_
        : previousControl == kSpacing                         ? &spacing_
                                                              : nullptr;
    double value = 0.0;
    if (box != nullptr && box->GetDoubleChecked(value)) {
        (void)box->SetDouble(value, 0, 2, true);
    }
}

// Works on the current field contents and changes nothing, so it can be called at any time. The
// range test is written as a negated "inside" test, which also refuses a NaN, as every comparison
// with one is false. Size must be at least kMinimum, but a spacing of exactly 0 is accepted.
std::optional<CZM_TalvoRhinestoneSettings> CZM_TalvoRhinestoneDialog::ReadSettings() const
{
    double size = 0.0;
    double spacing = 0.0;
    if (!size_.GetDoubleChecked(size) || !spacing_.GetDoubleChecked(spacing)) {
        return std::nullopt;
    }
    // A stone of no size, or one beyond the spin range, lays no sensible template.
    if (!(size >= kMinimum && size <= kMaximum) || !(spacing >= 0.0 && spacing <= kMaximum)) {
        return std::nullopt;
    }
    CZM_TalvoRhinestoneSettings settings;
    settings.size = size;
    settings.spacing = spacing;
    settings.fill = fill_.IsChecked();
    // With nothing picked in the palette the first stone is used, as in ShowSettings; only if that
    // is missing too are there no settings.
    settings.stone = palette_.GetSelected() != nullptr ? palette_.GetSelected() : FirstStone();
    if (settings.stone == nullptr) {
        return std::nullopt;
    }
    return settings;
}

// Applies the same test as Apply, so fields that Apply would refuse cannot be committed either.
bool CZM_TalvoRhinestoneDialog::CanCommit()
{
    return ReadSettings().has_value();
}

// Without a selection or readable settings it returns false before touching anything, so the
// objects, lastCount_ and the shown count stay as they were.
bool CZM_TalvoRhinestoneDialog::Apply()
{
    CZM_TalvoSelection* selection = Selection();
    const std::optional<CZM_TalvoRhinestoneSettings> settings = ReadSettings();
    if (selection == nullptr || !settings) {
        return false;
    }
    int stones = 0;
    selection->SetRhinestone(*settings, &stones);
    lastCount_ = stones;
    // Sixteen characters hold any 32-bit int, whose longest form has eleven with the sign, so the
    // conversion cannot run out of room. to_chars writes no terminating null, hence the view built
    // from the end pointer.
    char text[16] {};
    const auto [end, error] = std::to_chars(text, text + sizeof text, stones);
    (void)error;
    (void)count_.SetText(std::string_view(text, static_cast<std::size_t>(end - text)), true);
    return true;
}
