// CZM_TalvoTilingDialog: the window in which the user lays out the tiles of the current page: how
// columns and rows are formed (an even count, a fixed size, or a custom layout), how far the tiles
// overlap, and a preview of the design with the tiles over it, where the user splits tiles,
// removes them and drags the borders between them (CZM_TalvoControlTilePreview). The dialog edits
// a working copy of the page's tiles; OK and Export Image put it back on the page, Cancel leaves
// the page's tiles as they were, and so does an OK or Export Image that changed nothing.
//
// Lengths show in the document's unit; the tiles themselves are in 1/96 inch. Ownership: the
// document and page are the caller's and outlive the dialog; the working copy is the dialog's.
#pragma once

#include "cutsetup/tiling/talvo_control_tile_preview.h"
#include "document/tiling_data.h"
#include "objects/object.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/dialogs/dialog.h"

#include <array>
#include <cstdint>
#include <string_view>

class CZM_TalvoDocument;
class CZM_TalvoPage;
class QWidget;

class CZM_TalvoTilingDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_TILING";
    static constexpr std::int32_t kDialogNumber = 2960;
    static constexpr std::uint32_t kExport = 0x62457870;  // 'bExp'

    /// What a press in the preview does.
    enum class Mode : int {
        SplitRows = 0,  // split every tile the horizontal line crosses
        SplitTileRow = 1,  // split the one tile under the pointer horizontally
        SplitColumns = 2,
        SplitTileColumn = 3,
        Remove = 4,  // give the tile's area to its neighbours
    };

    /// How the dialog ended.
    enum class Outcome { Cancelled, Kept, KeptForExport };

    CZM_TalvoTilingDialog(CZM_TalvoDocument& document, CZM_TalvoPage& page);
    ~CZM_TalvoTilingDialog() override;

    /// Runs the dialog over the parent; the page holds the new tiles unless it was cancelled.
    Outcome Run(QWidget* parent);
    /// Whether the page took other tiles than it had: false after Cancel, and after an OK or
    /// Export Image that left the tiles as the window opened them.
    bool ChangedPage() const { return changedPage_; }

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    /// 0 inches, 1 millimetres, 2 centimetres; anything else shows inches.
    virtual void SetUnits(int units);

    /// The mode lists and fields again after the preview changed the layout.
    void RefreshGridControls();

    Mode GetMode() const { return mode_; }
    CZM_TalvoTilingData& GetWorkingCopy() { return working_; }
    CZM_TalvoControlTilePreview& GetPreview() { return preview_; }
    double GetUnitFactor() const { return unitFactor_; }

private:
    void LoadValues();
    void SetMode(Mode mode);
    /// Sets the column (or row) field up for its type and shows the value.
    void ShowGridField(bool columns);
    void ShowOverlap(bool columns);
    void ApplyGridField(bool columns);
    void ApplyOverlap(bool columns);
    void Keep(Outcome outcome);

    CZM_TalvoDocument& document_;
    CZM_TalvoPage& page_;
    CZM_TalvoTilingData working_;
    // The working copy as the window opened it, fitted to the design as every cut fits the page's.
    CZM_TalvoTilingData opened_;
    bool changedPage_ = false;
    double unitFactor_ = 1.0;
    int measureUnit_ = MeasureUnit::Inch;
    Mode mode_ = Mode::SplitRows;
    Outcome outcome_ = Outcome::Cancelled;

    CZM_ControlDropList columnType_;
    CZM_ControlDropList rowType_;
    CZM_ControlCheckBox columnOverlapOn_;
    CZM_ControlCheckBox rowOverlapOn_;
    CZM_ControlEditBoxMeasure columnOverlap_;
    CZM_ControlEditBoxMeasure rowOverlap_;
    CZM_ControlEditBoxMeasure columnValue_;
    CZM_ControlEditBoxMeasure rowValue_;
    CZM_TalvoControlTilePreview preview_;
    CZM_ControlButton ok_;
    CZM_ControlButton cancel_;
    CZM_ControlButton reset_;
    CZM_ControlButton export_;
    std::array<CZM_ControlButton, 5> modeButtons_;
    CZM_Control hints_;
};
