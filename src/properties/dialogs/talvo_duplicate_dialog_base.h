// CZM_TalvoDuplicateDialogBase: what the grid and rotated duplicate dialogs share. The copies show
// over the canvas once a value was edited; OK replaces the selected objects by fresh copies as one
// undo step, the first copy exactly where the selection was; Cancel or the close box leaves page
// and history as they were.
#pragma once

#include "properties/dialogs/canvas_overlay.h"
#include "properties/dialogs/duplicate_builder.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box_measure.h"
#include "workspace/effect_dialog.h"

#include <cstdint>
#include <span>
#include <string_view>

class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoDuplicateDialogBase : public CZM_EffectDialog {
public:
    static constexpr int kMaxCount = 1000;

    /// Opens the undo step on the current page; without one the dialog does nothing. The preview
    /// goes to `overlay` (not owned; none previews nothing), in `previewList`.
    CZM_TalvoDuplicateDialogBase(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay,
                                 CZM_CanvasOverlay::List previewList);

    /// Runs the dialog over the main window; its result code, -1 without a page.
    std::int32_t Run(std::string_view windowName, std::int32_t dialogNumber);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    /// A numeric field that was left rebuilds the preview.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    /// Document units 0 inches, 1 millimetres, 2 centimetres.
    void SetUnits(int units);

protected:
    double UnitFactor() const { return unitFactor_; }
    CZM_ControlEditBoxMeasure& HorizontalBox() { return horizontalBox_; }
    CZM_ControlEditBoxMeasure& VerticalBox() { return verticalBox_; }
    CZM_ControlCheckBox& GroupBox() { return groupBox_; }

    /// Reads a measure field in inches; an empty or unreadable field counts as 1 display unit.
    double ReadOffset(const CZM_ControlEditBoxMeasure& box) const;
    /// Reads a count field; false, after telling the user `message`, below 1.
    bool ReadCount(const CZM_ControlEditBox& box, StringId message, int& out);

    /// Shows the settings in the fields.
    virtual void FillValues() = 0;
    /// Reads the fields into the settings; false when a count is not positive. `show` rewrites
    /// the distance fields.
    virtual bool ReadValues(bool show) = 0;
    virtual bool BuildCopies(std::span<CZM_TalvoObject* const> objects, CZM_ObjectOwners& out) const = 0;
    /// Whether the control is one of the dialog's typed fields.
    virtual bool IsNumericField(std::uint32_t control) const = 0;

    /// Shows the copies of the selection over the canvas.
    void UpdatePreview();
    /// Replaces the selection by its copies; false (a count is not positive) leaves the dialog
    /// open.
    bool CommitEdit() override;

private:
    /// CommitEdit of sources that all stand on the page's top level.
    void ReplaceTopLevelSources(CZM_TalvoPage& page, const CZM_ObjectList& sources);
    /// CommitEdit of sources of which some lie inside groups.
    void ReplaceSourcesInGroups(CZM_TalvoPage& page, const CZM_ObjectList& sources);
    void ClearPreview() override;

    CZM_CanvasOverlay* overlay_;  // not owned
    CZM_CanvasOverlay::List previewList_;

    CZM_ControlEditBoxMeasure horizontalBox_;
    CZM_ControlEditBoxMeasure verticalBox_;
    CZM_ControlCheckBox groupBox_;
    double unitFactor_ = 1.0;
};
