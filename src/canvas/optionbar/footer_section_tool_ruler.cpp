/*
 * Shows a measured line in four static texts. Showing the section registers it as the readout of
 * the canvas's ruler tool, and hiding or destroying it takes it out again. ShowMeasurement takes
 * the two ends of the line in inches and formats them in the document's units.
 */
#include "canvas/optionbar/footer_section_tool_ruler.h"

#include "canvas/tools/canvas_tools.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

/// Formats into a short text; numbers use the point whatever the locale (LC_NUMERIC stays C).
template <typename... Values> std::string Format(const char* format, Values... values)
{
    // snprintf keeps at most 63 characters and the closing null, so longer text is cut short.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

}  // namespace

CZM_TalvoFooterSectionUI_ToolRuler::CZM_TalvoFooterSectionUI_ToolRuler(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

CZM_TalvoFooterSectionUI_ToolRuler::~CZM_TalvoFooterSectionUI_ToolRuler()
{
    // The tool must not keep a pointer to a destroyed section. A different readout set in the
    // meantime is left in place.
    if (CZM_TalvoToolUI_Ruler* ruler = Ruler(); ruler != nullptr && ruler->GetReadout() == this) {
        ruler->SetReadout(nullptr);
    }
}

// Looks the tool up afresh on each call; the result is null when the workspace has no canvas.
CZM_TalvoToolUI_Ruler* CZM_TalvoFooterSectionUI_ToolRuler::Ruler() const
{
    CZM_TalvoControlMatUI* canvas = Workspace().GetMatControl();
    return canvas != nullptr ? &CZM_CanvasTools::Of(*canvas).ruler : nullptr;
}

bool CZM_TalvoFooterSectionUI_ToolRuler::InitControls()
{
    return AttachControl(FourCharCode("sPos"), position_) && AttachControl(FourCharCode("sSiz"), size_)
        && AttachControl(FourCharCode("sDis"), distance_) && AttachControl(FourCharCode("sAng"), angle_);
}

void CZM_TalvoFooterSectionUI_ToolRuler::UpdateFromDocument()
{
    for (CZM_ControlStaticText* text : {&position_, &size_, &distance_, &angle_}) {
        text->ClearText(true);
    }
}

void CZM_TalvoFooterSectionUI_ToolRuler::OnShow(bool shown)
{
    if (CZM_TalvoToolUI_Ruler* ruler = Ruler()) {
        if (shown) {
            ruler->SetReadout(this);
        } else if (ruler->GetReadout() == this) {
            // The check matters when another readout was registered before this section is hidden:
            // that one must stay.
            ruler->SetReadout(nullptr);
        }
    }
}

void CZM_TalvoFooterSectionUI_ToolRuler::ShowMeasurement(double x1, double y1, double x2, double y2)
{
    const CZM_TalvoDocument* document = Workspace().GetDocument();
    // Without a document the units count as inches; a code outside 0 to 2 gives inches with no
    // suffix.
    const int units = document != nullptr ? static_cast<int>(document->GetUnits()) : 0;
    const char* suffix = "";
    double factor = 1.0;
    switch (units) {
    case 0:
        suffix = "in.";
        break;
    case 1:
        suffix = "mm";
        factor = 25.4;
        break;
    case 2:
        suffix = "cm";
        factor = 2.54;
        break;
    default:
        break;
    }
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    position_.SetText(Format("%.2f, %.2f %s", x1 * factor, y1 * factor, suffix), true);
    size_.SetText(Format("%.2f x %.2f %s", std::fabs(dx) * factor, std::fabs(dy) * factor, suffix), true);
    distance_.SetText(Format("%.2f %s", std::hypot(dx, dy) * factor, suffix), true);
    // The angle needs the signs that the size drops. From (1, 1) to (4, 5) in inches the texts
    // show 3.00 x 4.00 in., 5.00 in. and 53.13.
    angle_.SetText(Format("%.2f", std::atan2(dy, dx) * 180.0 / std::numbers::pi), true);
}
