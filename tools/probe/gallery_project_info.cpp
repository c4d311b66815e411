// How a user meets the project information, for the window gallery: the dialog over a project
// with notes, shapes in two fill colours, a line of text and a rhinestone circle, opened on each
// of its tabs.
#include "document/document.h"
#include "document/page.h"
#include "document/project_info.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/object_shape.h"
#include "properties/dialogs/talvo_project_info_dialog.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>
#include <string>

namespace {

// Several gallery entries open the same project information dialog, differing in the tab they
// start on. Each opening builds a new sample project in the workspace constructor, creates the
// dialog over its document, selects the tab and then runs it until closed. The workspace must
// outlive the dialog, which is given a reference to the document inside it.
class ProjectWorkspace : public CZM_FakeWorkspace {
public:
    ProjectWorkspace()
    {
        CZM_TalvoProjectInfo& info = GetDocument()->GetProjectInfo();
        info.title = CZM_String("Garden sign");
        info.author = CZM_String("A. Maker");
        info.notes = CZM_String("Cut the letters from green vinyl, the border from red.");
        CZM_TalvoPage& page = *GetCurrentPage();
        // The first and third colours are equal on purpose: with the circle below, four shapes
        // share two fill colours, two shapes each.
        for (std::uint32_t colour : {0xFF2040E0u, 0xFF30A040u, 0xFF2040E0u}) {
            auto shape = std::make_unique<CZM_TalvoObjectShape>();
            shape->GetPathList().AddRectangle(CZM_Bounds {0, 0, 96, 96});
            shape->SetFillColor(colour);
            shape->SetFillType(CZM_FillType::Color);
            page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
        }
        auto circle = std::make_unique<CZM_TalvoObjectShape>();
        circle->GetPathList().AddEllipseInRect({0, 0, 192, 192});
        circle->SetFillColor(0xFF30A040u);
        circle->SetFillType(CZM_FillType::Color);
        const CZM_TalvoRhinestoneSettings stones;
        (void)circle->SetRhinestone(&stones, true);
        page.AddLayer(std::move(circle), CZM_LayerFlags::None, nullptr);
        CZM_TalvoTextObjectHooks::Install();
        // The insertion point is set before the text is entered there.
        GetDocument()->SetInsertionPoint(1.0, 3.0);
        (void)SetSelectedText(u"Welcome");
        // Entering text can leave edit state behind, so both the edit flags and the selection are
        // cleared before the dialog opens.
        page.GetSelection().ClearTextEditFlags();
        page.GetSelection().Clear();
    }
};

// The tabs are reached between creation and the modal run, because RunModal does not return until
// the window closes. If creation fails, nothing is shown.
void OpenOnTab(int tab)
{
    ProjectWorkspace workspace;
    CZM_TalvoProjectInfoDialog dialog(workspace, *workspace.GetDocument());
    if (!dialog.CreateModeless(CZM_TalvoProjectInfoDialog::kWindowName, nullptr,
                               CZM_TalvoProjectInfoDialog::kDialogNumber))
        return;
    (void)dialog.GetTabs().SelectTab(tab, true);
    (void)dialog.RunModal();
}

// The dialog's own entry and the Notes entry both open tab 0; colours, fonts and rhinestones
// follow as 1, 2 and 3. These numbers must keep step with the dialog's tab order.
const bool registered = [] {
    RegisterGalleryWindow({std::string(CZM_TalvoProjectInfoDialog::kWindowName), [] { OpenOnTab(0); }});
    RegisterGalleryWindow({std::string(CZM_TalvoProjectInfoPane_Notes::kWindowName), [] { OpenOnTab(0); }});
    RegisterGalleryWindow({std::string(CZM_TalvoProjectInfoPane_Colors::kWindowName), [] { OpenOnTab(1); }});
    RegisterGalleryWindow({std::string(CZM_TalvoProjectInfoPane_Fonts::kWindowName), [] { OpenOnTab(2); }});
    RegisterGalleryWindow(
        {std::string(CZM_TalvoProjectInfoPane_Rhinestones::kWindowName), [] { OpenOnTab(3); }});
    return true;
}();

}  // namespace
