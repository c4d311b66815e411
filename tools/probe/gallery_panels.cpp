// How a user meets the panels of the main window and their small dialogs, for the window gallery:
// each over a workspace with a small sample project.
#include "app/dialogs/talvo_font_missing_dialog.h"
#include "app/dialogs/talvo_layer_properties_dialog.h"
#include "app/dialogs/talvo_manage_workspace_dialog.h"
#include "app/dialogs/talvo_rename_workspace_dialog.h"
#include "app/dialogs/talvo_save_workspace_dialog.h"
#include "app/dialogs/talvo_send_layer_dialog.h"
#include "app/panels/talvo_properties_section_ui4_layers.h"
#include "app/panels/talvo_quickbar_ui.h"
#include "app/panels/talvo_status_bar_ui.h"
#include "app/workspace/commands/page_commands.h"
#include "canvas/palette/talvo_tools_dialog.h"
#include "canvas/palette/talvo_tools_extras_dialog.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "foundation/preferences/workspace_layout.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "properties/dialogs/talvo_page_dialog.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/gallery_host.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>

namespace {

/// A workspace with two pages; the first holds a folder of two shapes, a group and a shape.
class SampleWorkspace : public CZM_FakeWorkspace {
public:
    // Adds exactly three top-level layers to the first page and then a second page. The openers
    // below index into this page, so a change in the number or order of layers affects what they
    // show.
    SampleWorkspace()
    {
        CZM_TalvoDocument& document = *GetDocument();
        CZM_TalvoPage& page = *document.GetPageAt(0);
        page.SetName("Birthday card");
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->SetName("Balloon");
        page.AddLayer(std::move(shape), CZM_LayerFlags::NextColor, nullptr);
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->SetName("Candles");
        // The group gets its child before it moves to the page, because the local pointer is empty
        // from then on.
        group->AddChild(std::make_unique<CZM_TalvoObjectShape>());
        page.AddLayer(std::move(group), CZM_LayerFlags::NextColor, nullptr);
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        folder->SetName("Lettering");
        for (const char* name : {"Happy", "Birthday"}) {
            auto letters = std::make_unique<CZM_TalvoObjectShape>();
            letters->SetName(name);
            // Both shapes go inside the folder, so they add no top-level layers and don't count in
            // the root's child indices.
            folder->AddChild(std::move(letters));
        }
        folder->SetExpanded(true);
        page.AddLayer(std::move(folder), CZM_LayerFlags::NextColor, nullptr);
        // Selects one layer only after all three are in place, so index 0 refers to the finished
        // order.
        page.GetSelection().Add(page.GetRoot().GetChild(0), false, false);
        auto back = document.CreatePage();
        back->SetName("Envelope");
        document.AppendPage(std::move(back));
        // Makes the first page current explicitly, so the panels open on the page with the layers
        // whatever appending did to the index.
        document.SetCurrentPageIndex(0);
    }
    /// Commands stay unhandled, as the window leaves the panels' own codes to them.
    bool OnCommand(std::uint32_t command) override
    {
        // The base class still sees each command, but its answer is dropped and false is returned
        // for all of them.
        CZM_FakeWorkspace::OnCommand(command);
        return false;
    }
};

// Each opener builds its own sample data, so a change made in one window doesn't carry over to
// another. Panels are created first and then kept up by a helper that waits for them to close,
// while dialogs run their own loop.
void RegisterPanelWindows()
{
    RegisterGalleryWindow({std::string(CZM_TalvoToolsDialog::kWindowName), [] {
                               SampleWorkspace workspace;
                               CZM_TalvoToolsDialog palette(workspace);
                               // If the palette can't be created, the opener returns without
                               // showing anything.
                               if (palette.CreateModeless(CZM_TalvoToolsDialog::kWindowName, nullptr,
                                                          CZM_TalvoToolsDialog::kDialogNumber)) {
                                   palette.ActivateToolButton(CZM_ToolKind::ShapeRoundRect);
                                   // Has to block here, because the palette and its workspace are
                                   // locals that go away when the lambda returns.
                                   RunUntilClosed(palette.GetWindowRef());
                               }
                           }});
    RegisterGalleryWindow({std::string(CZM_TalvoToolsExtrasDialog::kWindowName), [] {
                               // The shapes button held down: its variants open beside it.
                               SampleWorkspace workspace;
                               CZM_TalvoToolsDialog palette(workspace);
                               if (palette.CreateModeless(CZM_TalvoToolsDialog::kWindowName, nullptr,
                                                          CZM_TalvoToolsDialog::kDialogNumber)) {
                                   // The palette goes up before the list, which is placed next to
                                   // one of its buttons.
                                   palette.Show();
                                   // Both pointers are used untested, so the palette must have a
                                   // rectangle button and that button must have a list of
                                   // variants.
                                   CZM_TalvoToolsExtrasDialog& list
                                       = *palette.FindButton(CZM_ToolKind::ShapeRect)->GetExtras();
                                   // The star is highlighted within the rectangle button's list,
                                   // so that list has to contain it.
                                   list.SetHighlightKind(CZM_ToolKind::ShapeStar);
                                   list.ShowNextToButton();
                                   // Shown as a dialog here, so that the gallery can take it as it
                                   // takes every window; the list itself never takes the focus.
                                   list.GetWindowRef()->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
                                   // Qt hides a widget when its window flags change, so the list
                                   // arrives here hidden and has to be shown again. The wait is on
                                   // the list's window, not the palette's.
                                   RunUntilClosed(list.GetWindowRef());
                               }
                           }});
    RegisterGalleryWindow({std::string(CZM_TalvoQuickbarUI::kWindowName), [] {
                               SampleWorkspace workspace;
                               CZM_TalvoQuickbarUI bar(workspace);
                               // The bar is created detached, without the main window that would
                               // otherwise hold it.
                               if (bar.CreatePaneDetached(CZM_TalvoQuickbarUI::kWindowName,
                                                          FourCharCode("uTbr"),
                                                          CZM_TalvoQuickbarUI::kDialogNumber)) {
                                   // Paste and Redo are turned off after the pane exists, so the
                                   // bar shows disabled buttons beside enabled ones.
                                   bar.GetPasteButton().Enable(false);
                                   bar.GetRedoButton().Enable(false);
                                   ShowPaneUntilClosed(bar, 640, 40);
                               }
                           }});
    RegisterGalleryWindow(
        {std::string(CZM_TalvoStatusBarUI::kWindowName), [] {
             SampleWorkspace workspace;
             CZM_TalvoStatusBarUI bar(workspace);
             if (bar.CreatePaneDetached(CZM_TalvoStatusBarUI::kWindowName, FourCharCode("vStb"),
                                        CZM_TalvoStatusBarUI::kDialogNumber)) {
                 // Two decimals are kept even when the last is zero, so the field reads " 4.25,
                 // 7.50".
                 bar.FormatFieldText(0, " %.2f, %.2f", 4.25, 7.5);
                 bar.SetFieldTextUtf8(1, "Drag to move the selection; hold Shift to keep it straight");
                 ShowPaneUntilClosed(bar, 900, 28);
             }
         }});
    RegisterGalleryWindow({std::string(CZM_TalvoPropertiesSectionUI4Layers::kWindowName), [] {
                               SampleWorkspace workspace;
                               // The section is constructed from a properties panel, so one is
                               // made here although only the section is shown. Declared first, the
                               // panel outlives the section.
                               CZM_TalvoPropertiesUI4 panel(workspace);
                               CZM_TalvoPropertiesSectionUI4Layers section(panel);
                               if (section.CreateDetached()) {
                                   ShowPaneUntilClosed(section, 280, 320);
                               }
                           }});
    RegisterGalleryWindow({std::string(CZM_TalvoLayerPropertiesDialog::kWindowName), [] {
                               SampleWorkspace workspace;
                               // Index 2 is the last of the three top-level layers the sample
                               // adds. With fewer layers there would be no such child to pass.
                               ShowLayerProperties(workspace,
                                                   workspace.GetCurrentPage()->GetRoot().GetChild(2));
                           }});
    RegisterGalleryWindow({std::string(CZM_TalvoPageDialog::kWindowName), [] {
                               // Goes through the new-page command instead of constructing the
                               // dialog here, so the window opens the way the command opens it.
                               SampleWorkspace workspace;
                               (void)CZM_PageCommands::NewPage(workspace);
                           }});
    RegisterGalleryWindow({std::string(CZM_TalvoSendLayerDialog::kWindowName), [] {
                               SampleWorkspace workspace;
                               // Like the new-page opener, this leaves constructing the dialog to
                               // the function that runs it.
                               RunSendLayerDialog(workspace);
                           }});
    RegisterGalleryWindow({std::string(CZM_TalvoSaveWorkspaceDialog::kWindowName), [] {
                               SampleWorkspace workspace;
                               // These preferences and the layout record are locals, so they start
                               // fresh at each opening and are gone when it ends.
                               CZM_Preferences preferences;
                               CZM_WorkspaceLayout record;
                               CZM_TalvoSaveWorkspaceDialog dialog(workspace, preferences, record);
                               dialog.Run();
                           }});
    RegisterGalleryWindow({std::string(CZM_TalvoRenameWorkspaceDialog::kWindowName), [] {
                               CZM_Preferences preferences;
                               CZM_WorkspaceLayout record;
                               // The name is filled in before the dialog is constructed, so there
                               // is an existing name to rename.
                               record.name = CZM_String("Cutting vinyl");
                               CZM_TalvoRenameWorkspaceDialog dialog(preferences, record);
                               dialog.Run(nullptr);
                           }});
    RegisterGalleryWindow({std::string(CZM_TalvoManageWorkspaceDialog::kWindowName), [] {
                               SampleWorkspace workspace;
                               CZM_Preferences preferences;
                               for (const char* name : {"Drawing", "Cutting vinyl", "Print and cut"}) {
                                   // Each layout is named and then moved into the preferences,
                                   // which take ownership. The three names give the dialog a list
                                   // to manage.
                                   auto layout = std::make_unique<CZM_WorkspaceLayout>();
                                   layout->name = CZM_String(name);
                                   preferences.AddWorkspaceLayout(std::move(layout));
                               }
                               CZM_TalvoManageWorkspaceDialog dialog(workspace, preferences);
                               dialog.Run();
                           }});
    RegisterGalleryWindow({std::string(CZM_TalvoFontMissingDialog::kWindowName), [] {
                               SampleWorkspace workspace;
                               CZM_TalvoFontManager fonts;
                               // The system fonts are loaded before the dialog is constructed over
                               // the font manager, so it doesn't start with an empty one.
                               fonts.LoadSystemFonts(FontLoad::Replace);
                               // The last argument is the font name that the dialog is to report
                               // as missing.
                               CZM_TalvoFontMissingDialog dialog(workspace, fonts, "Brush Script Deluxe");
                               dialog.Run();
                           }});
}

// Initialising this constant registers all the panel windows; its value is simply true.
const bool registered = (RegisterPanelWindows(), true);

}  // namespace
