/*
 * Fills four controls from one object or from the current page's selection, and on OK writes them
 * back between an undo and a redo snapshot. FillValues settles which of the two cases runs: a lone
 * selected object is stored in object_, and Apply branches on that pointer. With several objects,
 * the touched flags set by OnCommand choose the fields that are written. A colour may belong to an
 * enclosing group, so recording and writing it both go through ColouredLayerOf.
 * ShowLayerProperties is the way in: it closes open tool edits before the dialog is built and
 * redraws after OK.
 */
#include "app/dialogs/talvo_layer_properties_dialog.h"

#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_items_state.h"
#include "ui/base/four_char_code.h"
#include "workspace/edited_area.h"
#include "workspace/workspace_ui.h"

#include "string_ids/panels.h"

#include <unordered_set>
#include <vector>

namespace {

constexpr std::uint32_t kName = FourCharCode("eLpn");
constexpr std::uint32_t kColor = FourCharCode("bLpc");
constexpr std::uint32_t kVisible = FourCharCode("cLps");
constexpr std::uint32_t kLocked = FourCharCode("cLpl");

using LayerAttributes = CZM_UndoActionItem_Talvo_EditObjectLayerAttributes;

/// The object whose layer colour `object` shows: a member of a group has its group's, up to the
/// object that stands on the page or in a folder. Project and recovery files keep the colour
/// there, and a member read into its group takes the group's.
CZM_TalvoObject& ColouredLayerOf(CZM_TalvoObject& object)
{
    // For a shape in group B inside group A on the page this climbs to A; for an object that
    // stands directly on the page or in a folder it stays at the object itself.
    CZM_TalvoObject* layer = &object;
    while (layer->GetParent() != nullptr && layer->GetParent()->GetKind() != CZM_ObjectKind::Root
           && layer->GetParent()->GetKind() != CZM_ObjectKind::LayerFolder) {
        layer = layer->GetParent();
    }
    return *layer;
}

/// A hidden or locked object can be neither picked nor moved, so it leaves the selection, as it
/// does when the layers panel hides or locks it. True when one left.
bool DeselectHiddenOrLocked(CZM_TalvoSelection& selection)
{
    // Gathered first and removed afterwards: taking objects out while counting up by index could
    // skip the one after each removal.
    std::vector<CZM_TalvoObject*> leaving;
    for (int index = 0; index < selection.GetCount(); ++index) {
        CZM_TalvoObject* object = selection.GetAt(index);
        if (!object->IsVisible() || object->IsLocked()) {
            leaving.push_back(object);
        }
    }
    for (CZM_TalvoObject* object : leaving) {
        (void)selection.Remove(object);
    }
    return !leaving.empty();
}

}  // namespace

CZM_TalvoLayerPropertiesDialog::CZM_TalvoLayerPropertiesDialog(CZM_TalvoWorkspaceUI& workspace,
                                                               CZM_TalvoObject* object)
    : object_(object)
    , workspace_(workspace)
{ }

CZM_TalvoLayerPropertiesDialog::~CZM_TalvoLayerPropertiesDialog() = default;

bool CZM_TalvoLayerPropertiesDialog::OnInitDialog()
{
    AttachControl(kName, name_);
    AttachControl(kColor, color_);
    AttachControl(kVisible, visible_);
    AttachControl(kLocked, locked_);
    FillValues();
    return true;
}

void CZM_TalvoLayerPropertiesDialog::FillValues()
{
    const CZM_TalvoPage* page = workspace_.GetCurrentPage();
    const int selected = page != nullptr ? page->GetSelection().GetCount() : 0;
    // From here on a lone selected object is treated as if the caller had named it, so Apply
    // writes all its fields, the name included, whether touched or not.
    if (object_ == nullptr && selected == 1) {
        object_ = page->GetSelection().GetAt(0);
    }
    if (object_ != nullptr) {
        name_.SetTextString(object_->GetName(), true);
        color_.SetColor(object_->GetLayerColor(), true);
        visible_.SetCheck(object_->IsVisible() ? 1 : 0, true);
        locked_.SetCheck(object_->IsLocked() ? 1 : 0, true);
        name_.SelectAll();
        SetFocusControl(kName);
    } else if (selected > 1) {
        // The name is locked because Apply writes no name to several objects. The other three
        // controls are not filled from the selection, so their values mean something only once
        // touched.
        name_.SetTextString(CZM_String(strings::LayerPropertiesMixedName), true);
        name_.Enable(false);
    } else {
        name_.ClearText(true);
        name_.Enable(false);
        visible_.SetCheck(1, true);
    }
}

bool CZM_TalvoLayerPropertiesDialog::OnCommand(std::uint32_t command)
{
    // A flag records that the control was used, not that its value differs: ticking a box and
    // clearing it again still applies the cleared state to every selected object. The values
    // themselves are read in Apply.
    if (command == kColor) {
        colorTouched_ = true;
        return true;
    }
    if (command == kVisible) {
        visibleTouched_ = true;
        return true;
    }
    if (command == kLocked) {
        lockedTouched_ = true;
        return true;
    }
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command == CommonCommand::Ok) {
        if (Apply()) {
            EndDialog(DialogResult::Ok);
        }
        return true;
    }
    return false;
}

bool CZM_TalvoLayerPropertiesDialog::Apply()
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    if (workspace_.GetDocument() == nullptr || page == nullptr) {
        return false;
    }
    // The count belongs to the class and not to one object, so it is set to zero here for the test
    // at the end to see just the changes made from this point.
    CZM_TalvoObject::ResetChangeCount();
    std::unique_ptr<CZM_UndoAction_Talvo> action
        = workspace_.NewUndoAction(CZM_String(strings::UndoLayerProperties), 0);
    CZM_String name;
    name_.GetText(name);
    const std::uint32_t color = color_.GetColor();
    const bool visible = visible_.IsChecked();
    const bool locked = locked_.IsChecked();
    if (object_ != nullptr) {
        CZM_TalvoObject& layer = ColouredLayerOf(*object_);
        if (action) {
            action->AddItem(std::make_unique<LayerAttributes>(*object_, LayerAttributes::kAll));
            // The enclosing group needs an item of its own only when it is a different object and
            // its colour will change. When layer is object_ itself, the kAll item already covers
            // the colour.
            if (&layer != object_ && color != layer.GetLayerColor()) {
                action->AddItem(std::make_unique<LayerAttributes>(layer, LayerAttributes::kColour));
            }
            (void)action->SaveUndoSnapshot(CZM_UndoMode::Items);
        }
        // The setters run after the undo snapshot, which has to hold the old values.
        object_->SetName(std::string_view(name));
        layer.SetLayerColor(color);
        object_->SetVisible(visible);
        object_->SetLocked(locked);
    } else {
        const CZM_TalvoSelection& selection = page->GetSelection();
        if (action) {
            // Selected members of one group lead to the same layer. With two members of group G
            // selected, insert succeeds for the first and fails for the second, so G gets one
            // colour item.
            std::unordered_set<const CZM_TalvoObject*> recoloured;
            for (int index = 0; index < selection.GetCount(); ++index) {
                CZM_TalvoObject& object = *selection.GetAt(index);
                action->AddItem(std::make_unique<LayerAttributes>(object, LayerAttributes::kAllButName));
                CZM_TalvoObject& layer = ColouredLayerOf(object);
                if (colorTouched_ && &layer != &object && recoloured.insert(&layer).second) {
                    action->AddItem(std::make_unique<LayerAttributes>(layer, LayerAttributes::kColour));
                }
            }
            (void)action->SaveUndoSnapshot(CZM_UndoMode::Items);
        }
        // The fields of several objects show no common value: apply only what the user set.
        for (int index = 0; index < selection.GetCount(); ++index) {
            // The selection must stay as it is during this walk by index; hidden and locked
            // objects are taken out only after it.
            CZM_TalvoObject& object = *selection.GetAt(index);
            if (colorTouched_) {
                ColouredLayerOf(object).SetLayerColor(color);
            }
            if (visibleTouched_) {
                object.SetVisible(visible);
            }
            if (lockedTouched_) {
                object.SetLocked(locked);
            }
        }
    }
    // Reads the new visible and locked states, so it has to follow the setters. It goes through
    // the whole selection, also when only object_ was edited.
    const bool deselected = DeselectHiddenOrLocked(page->GetSelection());
    // When nothing changed, the action is destroyed on return and the undo list gets no empty
    // step.
    if (action && CZM_TalvoObject::GetChangeCount(false) > 0 && action->FinishItems()
        && action->SaveRedoSnapshot(CZM_UndoMode::Items)) {
        workspace_.AddUndoAction(std::move(action));
    }
    // Told once, after all removals, and only if something left the selection.
    if (deselected) {
        workspace_.OnSelectionChanged(&page->GetSelection(), 0);
    }
    return true;
}

std::int32_t ShowLayerProperties(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoObject* object)
{
    // An edit a canvas tool still holds open (a distortion) becomes its own step before the
    // dialog's. Finishing may remove an empty text, so the object is looked up again after it.
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        // The id is read while the pointer is still good. After the tools are released, only the
        // id is used to find the object again; when it is gone there is nothing left to edit.
        const std::int32_t id = object != nullptr ? object->GetId() : 0;
        canvas->ReleaseCurrentTools();
        if (object != nullptr) {
            const CZM_TalvoPage* current = workspace.GetCurrentPage();
            object = current != nullptr ? current->FindObjectById(id) : nullptr;
            if (object == nullptr) {
                return DialogResult::None;
            }
        }
    }
    const CZM_TalvoPage* page = workspace.GetCurrentPage();
    // With a null object this test also guarantees a page, which the selection read below depends
    // on.
    if (object == nullptr && (page == nullptr || page->GetSelection().IsEmpty())) {
        return DialogResult::None;
    }
    // The properties change how the objects are drawn, if at all, and nothing else: the canvas
    // draws again where they are.
    const CZM_EditedArea edited(workspace,
                                object != nullptr ? CZM_ObjectList {&ColouredLayerOf(*object)}
                                                  : page->GetSelection().Objects());
    CZM_TalvoLayerPropertiesDialog dialog(workspace, object);
    const std::int32_t result
        = dialog.DoModal(CZM_TalvoLayerPropertiesDialog::kWindowName, workspace.GetWindowRef(),
                         CZM_TalvoLayerPropertiesDialog::kDialogNumber);
    // The edited area was set up before the dialog opened, from the objects as they stood then; OK
    // may since have taken some of them out of the selection.
    if (result == DialogResult::Ok) {
        edited.Redraw();
        workspace.RefreshProperties(false);
    }
    return result;
}
