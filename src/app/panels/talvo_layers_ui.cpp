/*
 * Carries out the layer panel's edits on the current page and brings the list, canvas and
 * selection views up to date afterwards. Adding a folder, duplicating and removing empty folders
 * share one bracket: OpenUndo lets the canvas tools finish and takes a snapshot, the page makes
 * the change, and CloseUndo keeps the step only if objects changed. Flag changes run through one
 * shared method instead, and deletion is handed to the workspace or the canvas. The list comes
 * from the derived class and may be null.
 */
#include "app/panels/talvo_layers_ui.h"

#include "app/dialogs/talvo_layer_properties_dialog.h"
#include "app/panels/talvo_control_layers.h"
#include "app/panels/talvo_control_layers_ui.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "ui/base/four_char_code.h"
#include "workspace/edited_area.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include "string_ids/doc_commands.h"
#include "string_ids/panels.h"

namespace {

constexpr std::uint32_t kNewFolderButton = FourCharCode("bLfl");
constexpr std::uint32_t kNewLayerButton = FourCharCode("bLnw");
constexpr std::uint32_t kDeleteButton = FourCharCode("bLtr");

/// Enables the command's items in the menu and in its submenus (the arrange items sit in one).
void EnableCommand(CZM_Menu& menu, std::uint32_t command, bool enabled)
{
    menu.EnableItem(command, false, enabled);
    for (int position = 0; position < menu.GetItemCount(); ++position) {
        CZM_Menu sub;
        // The recursion ends at menus whose items open no submenu.
        if (menu.GetSubMenu(position, sub) && sub.GetMenu() != nullptr) {
            EnableCommand(sub, command, enabled);
        }
    }
}

}  // namespace

// The buttons are built before workspace_ is set, because members are initialised in the order
// they are declared. Their constructor may therefore only store the panel reference and must not
// ask it for the workspace.
CZM_TalvoLayersUI::CZM_TalvoLayersUI(CZM_TalvoWorkspaceUI& workspace)
    : deleteButton_(*this, CZM_TalvoLayersButton::Kind::Delete)
    , newLayerButton_(*this, CZM_TalvoLayersButton::Kind::NewLayer)
    , newFolderButton_(*this, CZM_TalvoLayersButton::Kind::NewFolder)
    , workspace_(workspace)
{ }

CZM_TalvoLayersUI::~CZM_TalvoLayersUI() = default;

bool CZM_TalvoLayersUI::OnCommand(std::uint32_t command)
{
    if (command == kNewFolderButton) {
        AddLayerFolder();
    } else if (command == kNewLayerButton) {
        AddLayer();
    } else if (command == kDeleteButton) {
        DeleteLayer();
    } else {
        return false;
    }
    return true;
}

bool CZM_TalvoLayersUI::ForwardCommand(std::uint32_t command)
{
    return workspace_.OnCommand(command);
}

// The leading :: in the body picks the free function of the same name; without it the name would
// find this method instead.
void CZM_TalvoLayersUI::ShowLayerProperties(CZM_TalvoObject* object)
{
    ::ShowLayerProperties(workspace_, object);
}

void CZM_TalvoLayersUI::RefreshPanel()
{
    if (CZM_TalvoControlLayers* list = GetLayersList()) {
        list->Refresh(false);
    }
}

void CZM_TalvoLayersUI::UpdateScrollRange()
{
    if (CZM_TalvoControlLayers* list = GetLayersList()) {
        list->Refresh(true);
    }
}

std::unique_ptr<CZM_UndoAction_Talvo> CZM_TalvoLayersUI::OpenUndo(const CZM_String& name)
{
    // An edit a canvas tool still holds open (a distortion, a path being drawn) becomes its own
    // step first: its whole-page copy from before would otherwise take this step's change with it.
    if (CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    // The count is shared by all objects, so it starts again at zero here for CloseUndo to see
    // only this step's changes. This has to follow the release of the tools, whose finished edits
    // would otherwise be able to count towards this step.
    CZM_TalvoObject::ResetChangeCount();
    std::unique_ptr<CZM_UndoAction_Talvo> action = workspace_.NewUndoAction(name, 0);
    // A step without its before state is dropped. The callers then hand a null action to the page
    // and still make their change, and CloseUndo returns at once.
    if (action && !action->SaveUndoSnapshot(CZM_UndoMode::Items)) {
        action.reset();
    }
    return action;
}

// Takes the action over, so each early return or failed snapshot also destroys it. The items are
// finished before the redo state is saved, and only when both succeed does the step reach the
// workspace.
void CZM_TalvoLayersUI::CloseUndo(std::unique_ptr<CZM_UndoAction_Talvo> action)
{
    if (!action || CZM_TalvoObject::GetChangeCount(false) == 0) {
        return;
    }
    if (action->FinishItems() && action->SaveRedoSnapshot(CZM_UndoMode::Items)) {
        workspace_.AddUndoAction(std::move(action));
    }
}

void CZM_TalvoLayersUI::DeleteSelection()
{
    // As the Delete key on the canvas: the current tool decides (the node tool deletes nodes).
    if (CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl()) {
        (void)canvas->OnSpecialKey(CanvasKey::ForwardDelete);
        // With a canvas the work ends here, whatever its tool did with the key; DeleteLayer is
        // reached only when there is no canvas.
        RefreshPanel();
        return;
    }
    DeleteLayer();
}

void CZM_TalvoLayersUI::DeleteLayer()
{
    // As for the panel's own steps: a tool's open edit is a step of its own first.
    if (CZM_TalvoControlMatUI* canvas = workspace_.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    // The page and its selection are read after the tools have let go, so the check sees what
    // their finished edits left selected.
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr || page->GetSelection().IsEmpty()) {
        return;
    }
    workspace_.DeleteSelection();
    // The selection, canvas, properties and list are updated after the deletion, so that they read
    // the page without the deleted objects.
    workspace_.OnSelectionChanged(&page->GetSelection(), 0);
    workspace_.RedrawCanvas(false);
    workspace_.RefreshProperties(false);
    RefreshPanel();
}

void CZM_TalvoLayersUI::AddLayerFolder()
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr) {
        return;
    }
    // The new folder holds nothing and paints nothing: only the selection changes, drawn again
    // where the objects it leaves are (a text paints its selected letters).
    const bool noneSelected = page->GetSelection().IsEmpty();
    // Read before OpenUndo and the new selection, like the test for an empty selection, because
    // the redraw at the end depends on how things stood before the edit.
    const bool showedPage = workspace_.CanvasShowsPageAsItIs();
    // Built from the old selection, which is cleared further down; created later it would cover
    // the wrong objects.
    const CZM_EditedArea edited(workspace_, page->GetSelection().Objects());
    std::unique_ptr<CZM_UndoAction_Talvo> action = OpenUndo(CZM_String(strings::UndoNewLayerFolder));
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    folder->SetName(std::string_view(CZM_String(strings::LayersNewFolderName)));
    // The pointer is taken before the move, which leaves folder empty. It is used only when
    // AddLayer reports success.
    CZM_TalvoObject* added = folder.get();
    if (page->AddLayer(std::move(folder), CZM_LayerFlags::None, action.get())) {
        page->GetSelection().Clear();
        page->GetSelection().Add(added, false, true);
        workspace_.OnSelectionChanged(&page->GetSelection(), 0);
    }
    CloseUndo(std::move(action));
    // With nothing selected before, no object loses its selected look, so an empty box is enough.
    // In the other cases the area noted above is drawn again.
    if (noneSelected && showedPage)
        workspace_.RedrawCanvasArea(CZM_Bounds {});
    else
        edited.Redraw();
    RefreshPanel();
    // The folder adds a row, so the scroll range is renewed as well as the rows.
    UpdateScrollRange();
}

void CZM_TalvoLayersUI::DuplicateSelection()
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr) {
        return;
    }
    // Each copy lies on its original, drawn as it is: only where the originals are drawn changes.
    const CZM_EditedArea edited(workspace_, page->GetSelection().Objects());
    std::unique_ptr<CZM_UndoAction_Talvo> action = OpenUndo(CZM_String(strings::UndoDuplicateLayers));
    // The step records every change the copies make: its undo and redo give the root its boxes
    // at either end instead of uniting the page again.
    const CZM_Bounds hull = page->GetRoot().GetHullBox();
    // Both boxes must be read before the copies are made, since the step is given them as the
    // state before the change.
    const CZM_Bounds tight = page->GetRoot().GetTightBox();
    // On a false result the action goes out of scope without reaching the undo list, and neither
    // the panel nor the canvas is refreshed.
    if (page->DuplicateObjects(nullptr, action.get())) {
        // The action is null when OpenUndo could not take its snapshot, while the copies exist all
        // the same.
        if (action)
            action->NoteRootBoxesAround(*page, hull, tight);
        RefreshPanel();
        edited.Redraw();
        CloseUndo(std::move(action));
    }
}

// One argument settles the title, the flag's value and the selection: false uses the hide title,
// sets the flag to false and clears the selection, while true leaves the selection alone.
void CZM_TalvoLayersUI::SetAllVisible(bool visible)
{
    ChangeFlags(visible ? strings::UndoShowAll : strings::UndoHideAll, !visible, CZM_ObjectFlag::Visible,
                visible, [visible](CZM_TalvoPage& page) { page.SetAllVisible(visible); });
}

// Passing no value stands for a flip of each object's own flag, so a mixed page stays mixed:
// visible objects become hidden and hidden ones visible.
void CZM_TalvoLayersUI::ToggleAllVisible()
{
    ChangeFlags(strings::UndoToggleVisibility, true, CZM_ObjectFlag::Visible, std::nullopt,
                [](CZM_TalvoPage& page) { page.ToggleAllVisible(); });
}

void CZM_TalvoLayersUI::SetAllLocked(bool locked)
{
    ChangeFlags(locked ? strings::UndoLockAll : strings::UndoUnlockAll, !locked, CZM_ObjectFlag::Locked,
                locked, [locked](CZM_TalvoPage& page) { page.SetAllLocked(locked); });
}

void CZM_TalvoLayersUI::ToggleAllLocked()
{
    ChangeFlags(strings::UndoToggleLocks, true, CZM_ObjectFlag::Locked, std::nullopt,
                [](CZM_TalvoPage& page) { page.ToggleAllLocked(); });
}

void CZM_TalvoLayersUI::ChangeFlags(StringId title, bool clearSelection, CZM_ObjectFlag flag,
                                    std::optional<bool> value,
                                    const std::function<void(CZM_TalvoPage&)>& change)
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr) {
        return;
    }
    // The root alone stands for the whole page, so it is handed over as a span of one element that
    // points at this local variable.
    CZM_TalvoObject* root = &page->GetRoot();
    // The change and the clearing of the selection both run inside this callback. It captures
    // local variables by reference, so it must not be kept beyond this method.
    ChangeObjectFlags(workspace_, title, std::span(&root, 1), flag, value, [&] {
        change(*page);
        if (clearSelection) {
            page->GetSelection().Clear();
        }
    });
    // Reported only after the flags have changed, when the selection is already empty.
    if (clearSelection) {
        workspace_.OnSelectionChanged(&page->GetSelection(), 0);
    }
    RefreshPanel();
}

void CZM_TalvoLayersUI::DeleteEmptyFolders()
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (page == nullptr) {
        return;
    }
    std::unique_ptr<CZM_UndoAction_Talvo> action = OpenUndo(CZM_String(strings::UndoRemoveEmptyFolders));
    // The page returns how many folders it removed. At zero the selection views and the canvas are
    // left alone, and CloseUndo drops the step if no object changed.
    if (page->RemoveEmptyContainers(CZM_EmptyKinds::Folders, action.get()) > 0) {
        workspace_.OnSelectionChanged(&page->GetSelection(), 0);
        workspace_.RedrawCanvas(false);
    }
    CloseUndo(std::move(action));
    RefreshPanel();
}

void CZM_TalvoLayersUI::UpdateMenu()
{
    const CZM_TalvoPage* page = workspace_.GetCurrentPage();
    const bool hasPage = page != nullptr;
    // Testing hasPage first guards the pointer, and it also means that hasSelection implies a
    // page.
    const bool hasSelection = hasPage && page->GetSelection().HasLeafObjects();
    const CZM_TalvoDocument* document = workspace_.GetDocument();
    const bool severalPages = document != nullptr && document->GetPageCount() > 1;
    for (const std::uint32_t code :
         {cmd::LayerNewFolder, cmd::LayerShowAll, cmd::LayerHideAll, cmd::LayerToggleVisible,
          cmd::LayerLockAll, cmd::LayerUnlockAll, cmd::LayerToggleLocked, cmd::LayerDeleteEmptyFolders}) {
        EnableCommand(menu_, code, hasPage);
    }
    for (const std::uint32_t code :
         {cmd::LayerDelete, cmd::LayerDuplicate, cmd::LayerToFront, cmd::LayerForward, cmd::LayerBackward,
          cmd::LayerToBack, cmd::LayerProperties}) {
        EnableCommand(menu_, code, hasSelection);
    }
    // Needs another page to send to: with one page and a selection, Delete is enabled and this
    // item is not; with two pages both are.
    EnableCommand(menu_, cmd::LayerSendToPage, hasSelection && severalPages);
}
