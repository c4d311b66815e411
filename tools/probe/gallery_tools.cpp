// The gallery's way into the tool windows: the option bar with each tool's section as the main
// window shows it, over a document in millimetres.
#include "canvas/optionbar/footer_ui.h"
#include "document/document.h"
#include "ui/testing/gallery_host.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <string>

namespace {

/// The option bar as the main window holds it, showing the section of the tool.
void ShowOptionBar(CZM_ToolKind tool)
{
    CZM_FakeWorkspace workspace;
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    CZM_TalvoFooterUI4 bar(workspace);
    if (bar.CreatePaneDetached(bar.kWindowName, bar.kPaneCode, bar.kDialogNumber)) {
        bar.ShowSectionForToolKind(tool);
        ShowPaneUntilClosed(bar, 720, 36);
    }
}

const bool optionBarsRegistered = [] {
    using K = CZM_ToolKind;
    const std::pair<const char*, CZM_ToolKind> sections[] = {
        {"IDD_FOOTER", K::Hand},
        {"IDD_FOOTER_TOOL_ARROW4", K::Arrow},
        {"IDD_FOOTER_TOOL_ARROWNODE4", K::ArrowNode},
        {"IDD_FOOTER_TOOL_ZOOM4", K::Zoom},
        {"IDD_FOOTER_TOOL_DRAW4", K::DrawBezier},
        {"IDD_FOOTER_TOOL_TEXTARCH4", K::TextArch},
        {"IDD_FOOTER_TOOL_TEXTPATH4", K::TextPath},
        {"IDD_FOOTER_TOOL_FREEHAND4", K::Freehand},
        {"IDD_FOOTER_TOOL_BRUSH4", K::Brush},
        {"IDD_FOOTER_TOOL_ERASE4", K::Erase},
        {"IDD_FOOTER_TOOL_RULER4", K::Ruler},
        {"IDD_FOOTER_TOOL_STENCIL4", K::Stencil},
        {"IDD_FOOTER_TOOL_CROP4", K::Crop},
        {"IDD_FOOTER_TOOL_SHAPEROUNDRECT4", K::ShapeRoundRect},
        {"IDD_FOOTER_TOOL_SHAPESTAR4", K::ShapeStar},
        {"IDD_FOOTER_TOOL_SHAPEPOLYGON4", K::ShapePolygon},
        {"IDD_FOOTER_TOOL_SHAPESPIRAL4", K::ShapeSpiral},
        {"IDD_FOOTER_TOOL_DROPPER4", K::Dropper},
    };
    for (const auto& [window, tool] : sections) {
        (void)RegisterGalleryWindow({window, [tool = tool] { ShowOptionBar(tool); }});
    }
    return true;
}();

}  // namespace
