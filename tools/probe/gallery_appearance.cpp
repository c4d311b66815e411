// How a user meets the appearance windows, for the window gallery: the Appearance and Style
// sections over two differently filled shapes (so the mixed markers show), the gradient editor on
// a three-stop gradient, and the dash pattern editor on a custom pattern.
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "objects/styles/gradient.h"
#include "objects/styles/stroke_style.h"
#include "properties/appearance/talvo_edit_line_style_dialog.h"
#include "properties/appearance/talvo_gradient_dialog.h"
#include "properties/appearance/talvo_properties_section_ui4_appearance.h"
#include "properties/appearance/talvo_properties_section_ui4_style.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "ui/testing/gallery_host.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>

namespace {

/// Two shapes, red and blue, one with a shadow, both selected.
class AppearanceWorkspace : public CZM_FakeWorkspace {
public:
    AppearanceWorkspace()
    {
        CZM_TalvoPage& page = *GetCurrentPage();
        // The first pass places a shape at x 0 to 96 and the second at 120 to 216, which leaves a
        // gap of 24 units between them.
        for (std::uint32_t color : {0xFF2040E0u, 0xFFE04020u}) {
            auto shape = std::make_unique<CZM_TalvoObjectShape>();
            const double x = color == 0xFF2040E0u ? 0 : 120;
            shape->GetPathList().AddRectangle(CZM_Bounds {x, 0, x + 96, 96});
            shape->SetFillColor(color);
            // The address is taken before the move, since shape is empty once the page owns the
            // object and the selection still needs to refer to it.
            CZM_TalvoObject* placed = shape.get();
            page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
            page.GetSelection().Add(placed, false, false);
        }
        // Child 1 is the shape from the second pass. Giving the shadow to it alone makes the
        // selection differ in style as well as in fill.
        page.GetRoot().GetChild(1)->SetStyle(CZM_ObjectStyle::Shadow);
    }
};

// Shows one properties section inside a real panel, filled from the selection that
// AppearanceWorkspace prepares. Section must be constructible from the panel and provide GetKind
// and UpdateFromSelection. The workspace is declared before the panel that refers to it, so it is
// destroyed after it.
template <typename Section> void OpenSection(int height)
{
    AppearanceWorkspace workspace;
    CZM_TalvoPropertiesUI4 panel(workspace);
    auto owned = std::make_unique<Section>(panel);
    // The panel takes ownership in InstallSection, so this plain pointer is kept for the calls
    // that follow and is valid only while the panel holds the section.
    Section* section = owned.get();
    panel.InstallSection(std::move(owned));
    (void)panel.CreateSections(nullptr);
    // The section is touched only if the panel still answers with this very object for its kind;
    // otherwise no window opens.
    if (panel.GetSection(section->GetKind()) == section) {
        // The fields are read from the selection before the pane appears, so it opens already
        // showing the mixed values.
        section->UpdateFromSelection();
        ShowPaneUntilClosed(*section, 260, height);
    }
}

// The lambda runs once, while the program's static objects are initialised, and its result merely
// gives the constant a value. Only the openers are registered then; each workspace, panel or
// dialog is built when its opener is called.
const bool registered = [] {
    RegisterGalleryWindow({std::string(CZM_TalvoPropertiesSectionUI4Appearance::kWindowName),
                           [] { OpenSection<CZM_TalvoPropertiesSectionUI4Appearance>(240); }});
    RegisterGalleryWindow({std::string(CZM_TalvoPropertiesSectionUI4Style::kWindowName),
                           [] { OpenSection<CZM_TalvoPropertiesSectionUI4Style>(160); }});
    RegisterGalleryWindow({std::string(CZM_TalvoGradientDialog::kWindowName), [] {
                               AppearanceWorkspace workspace;
                               CZM_TalvoGradient gradient;
                               gradient.SetTwoStops(0xFF2040E0, 1.0f, 0xFFFFFFFF, 1.0f);
                               // Adds the third stop at 0.4, between the two set above, so the
                               // editor has an inner stop to show besides the ends.
                               gradient.SetStop(0.4f, 0xFF20C0F0, 1.0f);
                               CZM_TalvoGradientDialog dialog(workspace, &gradient, nullptr);
                               (void)dialog.DoModal(CZM_TalvoGradientDialog::kWindowName, nullptr,
                                                    CZM_TalvoGradientDialog::kDialogNumber);
                           }});
    RegisterGalleryWindow({std::string(CZM_TalvoEditLineStyleDialog::kWindowName), [] {
                               CZM_TalvoStrokeStyleList styles(77);
                               (void)styles.AddDefaultStyles();
                               auto custom = std::make_unique<CZM_TalvoStrokeStyle>(
                                   CZM_TalvoStrokeStyle::Lengths {12, 4, 2, 4});
                               custom->SetCustom(true);
                               // The dialog edits the style held in the list, so its address is
                               // saved before ownership moves there. The list is declared ahead of
                               // the dialog and outlives it, which keeps both references valid
                               // while the dialog runs.
                               CZM_TalvoStrokeStyle* edited = custom.get();
                               (void)styles.Add(std::move(custom));
                               CZM_TalvoEditLineStyleDialog dialog(styles, edited);
                               (void)dialog.DoModal(CZM_TalvoEditLineStyleDialog::kWindowName, nullptr,
                                                    CZM_TalvoEditLineStyleDialog::kDialogNumber);
                           }});
    return true;
}();

}  // namespace
