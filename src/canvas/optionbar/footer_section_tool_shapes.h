// The option bar's sections of the rounded-rectangle, polygon and star tools. Each edits the
// preferences its tool reads (`shape_rrect_radius`, `shape_poly_corners`, `shape_star_pts`,
// `shape_star_radius`) and then tells the current tool, so that the shape placed last follows
// as an undo step of its own. Counts outside 1 to 50, a negative radius and text that is no
// number are refused: the field shows the stored value again.
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_slider.h"

/// The rounded rectangle's corner radius, a length in the document's units.
class CZM_TalvoFooterSectionUI_ToolShapeRoundRect : public CZM_TalvoFooterSectionUI {
public:
    static constexpr std::uint32_t kRadius = 0x65526164;  // 'eRad'

    explicit CZM_TalvoFooterSectionUI_ToolShapeRoundRect(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    bool InitValues() override;
    void UpdateFromDocument() override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    CZM_ControlEditBoxMeasure& RadiusField() { return radius_; }

private:
    CZM_ControlEditBoxMeasure radius_;
    double unitFactor_ = 1.0;
};

/// The polygon's number of corners.
class CZM_TalvoFooterSectionUI_ToolShapePolygon : public CZM_TalvoFooterSectionUI {
public:
    static constexpr std::uint32_t kCorners = 0x6543726E;  // 'eCrn'

    explicit CZM_TalvoFooterSectionUI_ToolShapePolygon(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    bool InitValues() override;
    void UpdateFromDocument() override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    CZM_ControlEditBox& CornersField() { return corners_; }

private:
    CZM_ControlEditBox corners_;
};

/// The star's number of points and its inner radius, a percentage of the outer one, as a field
/// and a slider that follow each other.
class CZM_TalvoFooterSectionUI_ToolShapeStar : public CZM_TalvoFooterSectionUI {
public:
    static constexpr std::uint32_t kPoints = 0x6543726E;  // 'eCrn'
    static constexpr std::uint32_t kSlider = 0x736C4972;  // 'slIr'
    static constexpr std::uint32_t kInnerRadius = 0x65497264;  // 'eIrd'

    explicit CZM_TalvoFooterSectionUI_ToolShapeStar(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    bool InitValues() override;
    void UpdateFromDocument() override;
    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    CZM_ControlEditBox& PointsField() { return points_; }
    CZM_ControlEditBox& InnerRadiusField() { return innerRadius_; }
    CZM_ControlSlider& Slider() { return slider_; }

private:
    CZM_ControlEditBox points_;
    CZM_ControlSlider slider_;
    CZM_ControlEditBox innerRadius_;
};
