// How a user meets the properties panel's sections and the Transform dialogs, for the window
// gallery: each over a workspace with one selected shape.
#include "document/page.h"
#include "objects/object_shape.h"
#include "properties/dialogs/talvo_line_fill_dialog.h"
#include "properties/dialogs/talvo_object_move_dialog.h"
#include "properties/dialogs/talvo_object_rotate_dialog.h"
#include "properties/dialogs/talvo_object_scale_dialog.h"
#include "properties/dialogs/talvo_pierce_dialog.h"
#include "properties/dialogs/talvo_rhinestone_dialog.h"
#include "properties/document/talvo_properties_section_ui4_document.h"
#include "properties/hints/talvo_properties_section_ui4_hints.h"
#include "properties/hints/talvo_properties_section_ui4_marlo_info.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "properties/position/talvo_properties_section_ui4_pos_size.h"
#include "ui/testing/gallery_host.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>

namespace {

/// A workspace whose page holds one selected 3 x 2 inch rectangle at (1.5, 2).
class ShapeWorkspace : public CZM_FakeWorkspace {
public:
    // The shape is built completely before PlaceObject takes ownership of it.
    ShapeWorkspace()
    {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->SetName("Label");
        CZM_TalvoPathList& paths = shape->GetPathList();
        // Coordinates are inches multiplied by k: x runs from 1.5 to 4.5, which is 3 wide, and y
        // from 2 to 4, which is 2 high. Three lines are enough because closing the path joins the
        // last corner, (1.5, 4), back to the first.
        paths.MoveTo(1.5 * k, 2 * k, CZM_PathEnd::AsIs);
        paths.LineTo(4.5 * k, 2 * k);
        paths.LineTo(4.5 * k, 4 * k);
        paths.LineTo(1.5 * k, 4 * k);
        paths.EndPath(CZM_PathEnd::Close);
        (void)PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0, 0);
    }
};

/// A section of the panel over the sample workspace, refreshed and shown as the band shows it.
template <typename Section> void ShowPanelSection(CZM_PropertiesEntryKind kind, int height)
{
    // Destruction runs in reverse order, so the panel goes before the workspace it refers to.
    ShapeWorkspace workspace;
    CZM_TalvoPropertiesUI4 panel(workspace);
    // The section is installed before CreateSections runs, so that it is among those created. The
    // panel owns it from here, which is why it is looked up again below instead of being kept in a
    // local pointer.
    panel.InstallSection(std::make_unique<Section>(panel));
    (void)panel.CreateSections(nullptr);
    // `kind` must be the one that Section reports; otherwise the lookup does not find it, and with
    // a null result no window appears.
    if (CZM_TalvoPropertiesSectionUI4* section = panel.GetSection(kind)) {
        // Refreshing comes before showing and measuring, so the content height is read from a
        // section already filled from the selected shape.
        section->UpdateFromSelection();
        (void)section->OnShow();
        // The width is fixed at 240. A height of 0 or less means the section's own content height,
        // while a positive one such as 300 is used as it stands.
        ShowPaneUntilClosed(*section, 240, height > 0 ? height : section->GetContentHeight());
    }
}

// Works for a dialog type that can be constructed from a workspace and has a Run without
// arguments. Each call gets its own workspace, so changes made in one dialog do not reach the
// next.
template <typename Dialog> void RunTransformDialog()
{
    ShapeWorkspace workspace;
    Dialog dialog(workspace);
    (void)dialog.Run();
}

void RegisterPropertiesWindows()
{
    // The 0 asks for the section's own height. The template argument and the kind must name the
    // same section, since the compiler does not check that they match.
    RegisterGalleryWindow({std::string(CZM_TalvoPropertiesSectionUI4PosSize::kWindowName), [] {
                               ShowPanelSection<CZM_TalvoPropertiesSectionUI4PosSize>(
                                   CZM_PropertiesEntryKind::Position, 0);
                           }});
    RegisterGalleryWindow({std::string(CZM_TalvoPropertiesSectionUI4Document::kWindowName), [] {
                               ShowPanelSection<CZM_TalvoPropertiesSectionUI4Document>(
                                   CZM_PropertiesEntryKind::Document, 0);
                           }});
    // A fixed height of 300 replaces the measured one here and for the edition information below.
    RegisterGalleryWindow(
        {std::string(CZM_TalvoPropertiesSectionUI4Hints::kWindowName),
         [] { ShowPanelSection<CZM_TalvoPropertiesSectionUI4Hints>(CZM_PropertiesEntryKind::Hints, 300); }});
    RegisterGalleryWindow({std::string(CZM_TalvoPropertiesSectionUI4MarloInfo::kWindowName), [] {
                               ShowPanelSection<CZM_TalvoPropertiesSectionUI4MarloInfo>(
                                   CZM_PropertiesEntryKind::EditionInfo, 300);
                           }});
    // From here on the entries are dialogs with their own windows, so they need no panel and
    // differ only in the template argument and the name.
    RegisterGalleryWindow({std::string(CZM_TalvoRhinestoneDialog::kWindowName),
                           [] { RunTransformDialog<CZM_TalvoRhinestoneDialog>(); }});
    RegisterGalleryWindow({std::string(CZM_TalvoLineFillDialog::kWindowName),
                           [] { RunTransformDialog<CZM_TalvoLineFillDialog>(); }});
    RegisterGalleryWindow({std::string(CZM_TalvoPierceDialog::kWindowName),
                           [] { RunTransformDialog<CZM_TalvoPierceDialog>(); }});
    RegisterGalleryWindow({std::string(CZM_TalvoObjectMoveDialog::kWindowName),
                           [] { RunTransformDialog<CZM_TalvoObjectMoveDialog>(); }});
    RegisterGalleryWindow({std::string(CZM_TalvoObjectScaleDialog::kWindowName),
                           [] { RunTransformDialog<CZM_TalvoObjectScaleDialog>(); }});
    RegisterGalleryWindow({std::string(CZM_TalvoObjectRotateDialog::kWindowName),
                           [] { RunTransformDialog<CZM_TalvoObjectRotateDialog>(); }});
}

// The registering function returns void, so the comma operator runs it and then yields true for
// the variable. This happens during static initialisation.
const bool registered = (RegisterPropertiesWindows(), true);

}  // namespace
