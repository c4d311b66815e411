// CZM_TalvoObjectScaleDialog: resizes the selection to a size or by a percentage, as a whole about
// its top-left corner or object by object about each one's own corner, on the current page or on
// every page of the document.
#pragma once

#include "document/selection/selection.h"
#include "properties/dialogs/shown_measure.h"
#include "properties/dialogs/talvo_object_transform_dialog.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box_measure.h"

#include <string_view>
#include <utility>
#include <vector>

class CZM_TalvoObject;

class CZM_TalvoObjectScaleDialog : public CZM_TalvoObjectTransformDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_OBJECT_SCALE4";
    static constexpr std::int32_t kDialogNumber = 2119;
    enum ScaleType { kSize = 0, kPercent = 1 };

    explicit CZM_TalvoObjectScaleDialog(CZM_TalvoWorkspaceUI& workspace);

    std::int32_t Run() { return CZM_TalvoObjectTransformDialog::Run(kWindowName, kDialogNumber); }

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// A field that was left shows its value again; with proportions kept the other follows.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    bool Apply(bool refresh) override;
    /// The type list changed: the fields switch between a size and a percentage.
    void OnScaleTypeChanged();
    void SetUnits(int units);

    CZM_ControlEditBoxMeasure& GetWidthBox() { return widthBox_; }
    CZM_ControlEditBoxMeasure& GetHeightBox() { return heightBox_; }
    CZM_ControlCheckBox& GetKeepProportionsBox() { return keepProportions_; }

protected:
    void BeforeCommit(CZM_TalvoUndoRecorder& undo) override;

private:
    using Bounds = std::vector<std::pair<CZM_TalvoObject*, CZM_CornerRect>>;

    static Bounds RecordObjectBounds(const CZM_TalvoSelection& selection);
    /// Every object to the typed size or percentage of its own recorded bounds; false when a field
    /// does not read.
    bool ResizeEachObject(const Bounds& bounds);
    void FollowProportions(bool fromWidth);
    /// Both fields: percentages, or sizes in inches. False when one does not read.
    bool ReadFields(bool percent, double& width, double& height) const;

    CZM_ControlDropList typeList_;
    CZM_ControlEditBoxMeasure widthBox_;
    CZM_ControlEditBoxMeasure heightBox_;
    CZM_ControlCheckBox keepProportions_;
    CZM_ControlCheckBox allPages_;
    CZM_ControlCheckBox individually_;
    Bounds bounds_;
    int scaleType_ = kSize;
    double startWidth_ = 0.0;  // inches
    double startHeight_ = 0.0;
    double startX_ = 0.0;
    double startY_ = 0.0;
    CZM_ShownMeasure shownWidth_;  // the exact size behind the fields' first texts
    CZM_ShownMeasure shownHeight_;
    double currentWidth_ = 0.0;
    double currentHeight_ = 0.0;
    double unitFactor_ = 1.0;
};
