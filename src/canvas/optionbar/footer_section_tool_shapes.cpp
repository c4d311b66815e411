/*
 * Runs three sections that edit shape preferences: a corner radius, a corner count, and a point
 * count with an inner radius. UpdateFromDocument copies the preferences into the controls; leaving
 * a field parses its text, then either stores the value and notifies the current tool or puts the
 * stored value back. The star's slider comes in through OnCommand and writes the same preference
 * as the percentage field. The corner radius is kept in inches and the star's inner radius as a
 * fraction, so both are converted on the way in and out.
 */
#include "canvas/optionbar/footer_section_tool_shapes.h"

#include "canvas/optionbar/typed_number.h"
#include "document/document.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"
#include "workspace/workspace_ui.h"

#include <cmath>
#include <optional>

namespace {

// These limits serve the polygon's corners and the star's points, for the arrows and for typed
// text alike.
constexpr int kMinCount = 1;
constexpr int kMaxCount = 50;

// An empty result covers both text that is no whole number and a count out of range, so callers
// have one refusal case: 0 and 51 are refused, 50 is kept.
std::optional<int> TypedCount(const CZM_ControlEditBox& field)
{
    CZM_String text;
    field.GetText(text);
    const std::optional<int> value = ParseWholeNumber(text);
    if (!value || *value < kMinCount || *value > kMaxCount) {
        return std::nullopt;
    }
    return value;
}

// The limits go to the spin arrows; typed text is checked separately in OnFocusChange, where the
// bounds can differ. The radius arrows start at 0.01, for example, while a typed 0 is stored.
void SetUpField(CZM_ControlEditBox& field, CZM_Dialog& section, EditInputType type, double minimum,
                double maximum, double step)
{
    field.SetInputType(type);
    field.SetTabNotify(section, 0);
    field.AttachSpinArrows(minimum, maximum, step);
}

}  // namespace

// ---- Rounded rectangle

CZM_TalvoFooterSectionUI_ToolShapeRoundRect::CZM_TalvoFooterSectionUI_ToolShapeRoundRect(
    CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

bool CZM_TalvoFooterSectionUI_ToolShapeRoundRect::InitControls()
{
    return AttachControl(kRadius, radius_);
}

bool CZM_TalvoFooterSectionUI_ToolShapeRoundRect::InitValues()
{
    SetUpField(radius_, *this, EditInputType::UnsignedDecimal, 0.01, 100.0, 0.1);
    KeepArrowsBesideField(radius_);
    radius_.SetPrecision(3);
    CommitOnSteps(radius_);
    UpdateFromDocument();
    return true;
}

void CZM_TalvoFooterSectionUI_ToolShapeRoundRect::UpdateFromDocument()
{
    const CZM_TalvoDocument* document = Workspace().GetDocument();
    const int units = document != nullptr ? static_cast<int>(document->GetUnits()) : 0;
    // The factor is kept in a member because OnFocusChange divides by it later. A stored 0.5 shows
    // as 12.7 in a millimetre document, and a typed 12.7 goes back as 0.5.
    unitFactor_ = units == 1 ? 25.4 : units == 2 ? 2.54 : 1.0;
    radius_.SetUnit(units == 1       ? MeasureUnit::Millimetre
                        : units == 2 ? MeasureUnit::Centimetre
                                     : MeasureUnit::Inch,
                    true);
    radius_.SetDouble(ThePreferences().shapeRoundRectRadius * unitFactor_, 0, 3, true);
}

void CZM_TalvoFooterSectionUI_ToolShapeRoundRect::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    if (previousControl != kRadius) {
        return;
    }
    double value = 0.0;
    // NaN fails the comparison with zero and infinity fails isfinite, so neither reaches the
    // preference.
    if (radius_.GetDoubleChecked(value) && value >= 0.0 && std::isfinite(value)) {
        ThePreferences().shapeRoundRectRadius = value / unitFactor_;
        NotifyCurrentTool();
    } else {
        UpdateFromDocument();
    }
}

// ---- Polygon

CZM_TalvoFooterSectionUI_ToolShapePolygon::CZM_TalvoFooterSectionUI_ToolShapePolygon(
    CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

bool CZM_TalvoFooterSectionUI_ToolShapePolygon::InitControls()
{
    return AttachControl(kCorners, corners_);
}

bool CZM_TalvoFooterSectionUI_ToolShapePolygon::InitValues()
{
    SetUpField(corners_, *this, EditInputType::UnsignedInteger, kMinCount, kMaxCount, 1.0);
    KeepArrowsBesideField(corners_);
    CommitOnSteps(corners_);
    UpdateFromDocument();
    return true;
}

void CZM_TalvoFooterSectionUI_ToolShapePolygon::UpdateFromDocument()
{
    corners_.SetInt(ThePreferences().shapePolygonCorners, true);
}

void CZM_TalvoFooterSectionUI_ToolShapePolygon::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    if (previousControl != kCorners) {
        return;
    }
    if (const std::optional<int> count = TypedCount(corners_)) {
        ThePreferences().shapePolygonCorners = *count;
        NotifyCurrentTool();
    } else {
        UpdateFromDocument();
    }
}

// ---- Star

CZM_TalvoFooterSectionUI_ToolShapeStar::CZM_TalvoFooterSectionUI_ToolShapeStar(
    CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

bool CZM_TalvoFooterSectionUI_ToolShapeStar::InitControls()
{
    return AttachControl(kPoints, points_) && AttachControl(kSlider, slider_)
        && AttachControl(kInnerRadius, innerRadius_);
}

bool CZM_TalvoFooterSectionUI_ToolShapeStar::InitValues()
{
    SetUpField(points_, *this, EditInputType::UnsignedInteger, kMinCount, kMaxCount, 1.0);
    KeepArrowsBesideField(points_);
    CommitOnSteps(points_);
    SetUpField(innerRadius_, *this, EditInputType::UnsignedDecimal, 1.0, 100.0, 1.0);
    KeepArrowsBesideField(innerRadius_);
    innerRadius_.SetPrecision(2);
    CommitOnSteps(innerRadius_);
    // The slider has the same 0 to 100 scale as the percentage field, but in whole steps.
    slider_.SetRange(0, 100, true);
    UpdateFromDocument();
    return true;
}

void CZM_TalvoFooterSectionUI_ToolShapeStar::UpdateFromDocument()
{
    const CZM_Preferences& preferences = ThePreferences();
    points_.SetInt(preferences.shapeStarPoints, true);
    // A stored 0.375 shows as 37.50 in the field, while the cast cuts the slider to 37.
    innerRadius_.SetDouble(preferences.shapeStarRadius * 100.0, 0, 2, true);
    slider_.SetValue(static_cast<int>(preferences.shapeStarRadius * 100.0), true);
}

bool CZM_TalvoFooterSectionUI_ToolShapeStar::OnCommand(std::uint32_t command)
{
    if (command != kSlider) {
        return false;
    }
    const int value = slider_.GetValue();
    // The field is rewritten from the slider, so any fraction typed earlier is replaced. A slider
    // at 40 shows 40.00 and stores 0.4.
    innerRadius_.SetDouble(value, 0, 2, true);
    ThePreferences().shapeStarRadius = value / 100.0;
    NotifyCurrentTool();
    return true;
}

void CZM_TalvoFooterSectionUI_ToolShapeStar::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    // This code has the same value as the polygon's kCorners; each is compared only within its own
    // section.
    if (previousControl == kPoints) {
        if (const std::optional<int> count = TypedCount(points_)) {
            ThePreferences().shapeStarPoints = *count;
            NotifyCurrentTool();
        } else {
            // This rewrites all three of the star's controls, not just the refused field.
            UpdateFromDocument();
        }
        return;
    }
    if (previousControl == kInnerRadius) {
        double value = 0.0;
        if (innerRadius_.GetDoubleChecked(value) && value >= 0.0 && value <= 100.0) {
            ThePreferences().shapeStarRadius = value / 100.0;
            // The slider follows the typed value cut to a whole number: 62.5 is stored as 0.625
            // and moves the slider to 62.
            slider_.SetValue(static_cast<int>(value), true);
            NotifyCurrentTool();
        } else {
            UpdateFromDocument();
        }
    }
}
