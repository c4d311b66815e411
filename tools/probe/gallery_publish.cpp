// How a user meets the publish editor, for the window gallery: the editor holding two designs
// made from shapes on the canvas, the second one selected, on its Info, Images, Instructions and Extras
// tabs; the extra category name dialog;
// and the instructions viewer showing the editor's hints page.
#include "document/page.h"
#include "objects/object_shape.h"
#include "online/dialogs/category_name_dialog.h"
#include "online/dialogs/extras_pane.h"
#include "online/dialogs/publish_editor.h"
#include "online/dialogs/publish_images_pane.h"
#include "online/dialogs/publish_info_pane.h"
#include "online/dialogs/publish_instructions_pane.h"
#include "online/publish/publish_item.h"
#include "ui/dialogs/help_viewer.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <QMenu>
#include <QTabWidget>

#include <memory>
#include <string>

namespace {

// The publish windows are registered here, most of them as the same editor opened on a different
// tab. The editor is created first, then filled with designs by selecting a shape on the
// workspace's page and having the editor take in that selection, and finally refreshed and run
// until closed. The category name dialog and the help viewer run on their own, without an editor
// or workspace.
void AddShapeDesign(CZM_TalvoPublishDialog& editor, CZM_FakeWorkspace& workspace, const char* title,
                    int price)
{
    CZM_TalvoPage& page = *workspace.GetCurrentPage();
    // Both designs are made on the same page, so the oval from the previous call is removed before
    // the next one is drawn.
    page.RemoveAllLayers();
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().AddEllipseInRect({0, 0, 144, 96});
    CZM_TalvoObject* added = shape.get();
    page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
    // AddCanvasSelection works from the page's selection, so the shape must be selected before
    // that call.
    page.GetSelection().Add(added, false, false);
    editor.AddCanvasSelection();
    // Relies on the editor having selected the design it just added. If nothing is selected, the
    // details are skipped.
    if (CZM_TalvoPublishItem* item = editor.GetSelection().GetFirst()) {
        item->SetTitle(CZM_String(title));
        item->SetCategory(CZM_String("Animals"));
        item->SetPrice(price);
        item->SetSku(CZM_String("GDN-001"));
    }
}

void OpenEditor(int tab)
{
    CZM_FakeWorkspace workspace;
    CZM_TalvoPublishDialog editor(workspace);
    // The window must exist before designs are added and tabs are looked up; if it cannot be
    // created, there is nothing to fill or run.
    if (!editor.CreateModeless(CZM_TalvoPublishDialog::kWindowName, nullptr,
                               CZM_TalvoPublishDialog::kDialogNumber))
        return;
    AddShapeDesign(editor, workspace, "Garden Oval", 149);
    AddShapeDesign(editor, workspace, "Garden Oval Small", 99);
    // Fetched after both additions, so the help text and extra categories go to whichever design
    // the editor has selected by then.
    if (CZM_TalvoPublishItem* item = editor.GetSelection().GetFirst()) {
        item->SetHelpType(CZM_PublishHelpType::Text);
        item->SetHelpText(CZM_String("Cut from adhesive vinyl and weed the inside of the oval first."));
        (void)item->AddExtraCategory("Borders");
        (void)item->AddExtraCategory("Pieces");
    }
    // The item was changed directly and not through the panes, so they have to be refreshed to
    // show its new values.
    editor.RefreshAll();
    // findChild searches nested children too and returns null when there is no tab widget, in
    // which case the editor opens on its current tab.
    if (auto* tabs = editor.GetWindowRef()->findChild<QTabWidget*>())
        tabs->setCurrentIndex(tab);
    (void)editor.RunModal();
}

void OpenHelpViewer()
{
    // First holds the resources folder, then is replaced by the page's full path below it.
    CZM_FilePath page;
    (void)page.SetToResourcesFolder();
    page = CZM_FilePath(page.GetFsPath() / "Hints" / "Publish" / "index.html");
    CZM_TalvoPublishHelpDialog viewer;
    // The gallery takes its picture when the window appears, so it is run hidden first.
    if (!viewer.ShowPage(page, nullptr))
        return;
    viewer.Hide();
    (void)viewer.RunModal();
}

// The tab numbers follow the editor's order: 0 is Info, 1 Images, 2 Instructions and 3 Extras.
// Moving a tab there means changing them here.
const bool registered = [] {
    RegisterGalleryWindow({std::string(CZM_TalvoPublishDialog::kWindowName), [] { OpenEditor(0); }});
    RegisterGalleryWindow({std::string(CZM_TalvoPublishInfoPane::kWindowName), [] { OpenEditor(0); }});
    RegisterGalleryWindow({std::string(CZM_TalvoPublishImagesPane::kWindowName), [] { OpenEditor(1); }});
    RegisterGalleryWindow(
        {std::string(CZM_TalvoPublishInstructionsPane::kWindowName), [] { OpenEditor(2); }});
    RegisterGalleryWindow({std::string(CZM_TalvoPublishExtrasPane::kWindowName), [] { OpenEditor(3); }});
    RegisterGalleryWindow({std::string(CZM_TalvoPublishExtrasNameDialog::kWindowName), [] {
                               CZM_TalvoPublishExtrasNameDialog dialog(CZM_String("Borders"));
                               (void)dialog.Run(nullptr);
                           }});
    // OpenHelpViewer takes no arguments, so it can be passed directly without a lambda.
    RegisterGalleryWindow({std::string(CZM_TalvoPublishHelpDialog::kWindowName), OpenHelpViewer});
    return true;
}();

}  // namespace
