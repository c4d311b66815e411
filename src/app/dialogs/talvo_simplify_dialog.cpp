/*
 * Tries a simplification on clones of the selected objects and runs it on the real ones only on
 * OK. ReadValues stands before both paths, so UpdatePreview and Apply work with a strength that is
 * in range, and both turn it into a tolerance with the same ToleranceOf. The clones are owned by
 * copies_, while copyList_ holds plain pointers to them for the previews, so a preview must be
 * emptied before its clones are freed.
 */
#include "app/dialogs/talvo_simplify_dialog.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"
#include "geometry/paths/path.h"
#include "objects/object.h"
#include "ui/dialogs/message_box.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include "string_ids/framework.h"
#include "string_ids/simplify_dialog.h"

#include <string>

namespace {

constexpr std::uint32_t kSourcePreview = FourCharCode("uSin");
constexpr std::uint32_t kResultPreview = FourCharCode("uSon");
constexpr int kMaxStrength = 100;
constexpr auto kEveryProperty = static_cast<CZM_PropertyFlags>(0xFFFF);

constexpr std::uint32_t kNodeColor = 0x00D07020;  // 0x00BBGGRR: a mid blue
constexpr int kNodeSide = 3;  // pixels

}  // namespace

void CZM_TalvoNodesPreview::DrawOverlay()
{
    if (!showNodes_) {
        return;
    }
    for (const CZM_TalvoObject* object : View().Objects()) {
        for (const CZM_TalvoPath* path : object->GetOutlinePaths(CZM_OutlineRequest::Own).Paths()) {
            for (const auto& node : path->Nodes()) {
                // Only anchors get a square; the other nodes of a path are passed over.
                if (!node->IsAnchor()) {
                    continue;
                }
                int x = 0;
                int y = 0;
                View().DocumentToPixel(node->x / CZM_TalvoObject::kUnitsPerInch,
                                       node->y / CZM_TalvoObject::kUnitsPerInch, x, y);
                // Centres the square on the node: for x = 10 it runs from 9 to 12, three pixels
                // wide with the node in the middle one.
                Context().FillRect({x - 1, y - 1, x - 1 + kNodeSide, y - 1 + kNodeSide}, kNodeColor);
            }
        }
    }
}

CZM_TalvoSimplifyDialog::CZM_TalvoSimplifyDialog(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
    , strength_(ThePreferences().simplifyThreshold)
{ }

CZM_TalvoSimplifyDialog::~CZM_TalvoSimplifyDialog()
{
    // The previews point into the copies: they let go first.
    (void)sourcePreview_.SetObjects(nullptr, 0);
    FreeCopies();
}

std::int32_t CZM_TalvoSimplifyDialog::Run()
{
    if (workspace_.GetCurrentPage() == nullptr) {
        return -1;
    }
    const std::int32_t result
        = DoModal(kWindowName, workspace_.GetMainDialog().GetWindowRef(), kDialogNumber);
    // Any other way of closing counts as Cancel, so the caller sees Ok, Cancel, or -1 when there
    // was no page.
    return result == CommonCommand::Ok ? result : static_cast<std::int32_t>(CommonCommand::Cancel);
}

std::vector<CZM_TalvoObject*> CZM_TalvoSimplifyDialog::Inputs() const
{
    const CZM_TalvoPage* page = workspace_.GetCurrentPage();
    return page != nullptr ? page->GetSelection().Objects() : std::vector<CZM_TalvoObject*> {};
}

int CZM_TalvoSimplifyDialog::CountNodes(const std::vector<CZM_TalvoObject*>& objects)
{
    int count = 0;
    for (const CZM_TalvoObject* object : objects) {
        count += object != nullptr ? object->GetOwnNodeCount() : 0;
    }
    return count;
}

bool CZM_TalvoSimplifyDialog::InitControls()
{
    bool all = AttachControl(kStrength, strengthBox_);
    // The attach call stands to the left of && so that it runs even after an earlier one failed;
    // the other way round, one missing control would leave the rest unattached.
    all = AttachControl(kShowNodes, showNodes_) && all;
    all = AttachControl(kSourceCount, sourceCount_) && all;
    all = AttachControl(kResultCount, resultCount_) && all;
    all = AttachControl(kSourcePreview, sourcePreview_) && all;
    return AttachControl(kResultPreview, resultPreview_) && all;
}

bool CZM_TalvoSimplifyDialog::InitValues()
{
    (void)strengthBox_.SetInputType(EditInputType::UnsignedInteger);
    (void)strengthBox_.AttachSpinArrows(0.0, kMaxStrength, 1.0);
    return true;
}

bool CZM_TalvoSimplifyDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    FillValues();
    return true;
}

// The first preview uses the strength loaded from the preferences by the constructor, without
// passing through ReadValues.
void CZM_TalvoSimplifyDialog::FillValues()
{
    (void)strengthBox_.SetInt(strength_, true);
    showNodes_.SetCheck(ThePreferences().simplifyShowNodes ? 1 : 0, true);
    (void)sourceCount_.SetText(std::to_string(CountNodes(Inputs())), true);
    UpdatePreview();
}

bool CZM_TalvoSimplifyDialog::ReadValues()
{
    int value = 0;
    // The value is looked at only if the box held a number. 0 and 100 are accepted, 101 is
    // refused, and a refusal leaves the strength and the preferences unchanged.
    if (!strengthBox_.GetIntChecked(value) || value < 0 || value > kMaxStrength) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning, strings::SimplifyStrengthOutOfRange);
        return false;
    }
    strength_ = value;
    // The preferences are written on Preview as well as on OK, so a Cancel after a preview still
    // keeps the new settings.
    ThePreferences().simplifyShowNodes = showNodes_.IsChecked();
    ThePreferences().simplifyThreshold = strength_;
    return true;
}

// Gives both previews the node setting and then their objects again. UpdatePreview relies on this
// to put new clones on show, so the objects must be set here even when the check box did not
// change.
void CZM_TalvoSimplifyDialog::OnShowNodesChanged()
{
    const bool nodes = showNodes_.IsChecked();
    sourcePreview_.SetShowNodes(nodes);
    resultPreview_.SetShowNodes(nodes);
    const std::vector<CZM_TalvoObject*> inputs = Inputs();
    (void)sourcePreview_.SetObjects(&inputs, 0);
    (void)resultPreview_.SetObjects(&copyList_, 0);
}

void CZM_TalvoSimplifyDialog::FreeCopies()
{
    (void)resultPreview_.SetObjects(nullptr, 0);
    // The plain pointers go before the owners, so the list never holds a pointer to a freed clone.
    copyList_.clear();
    copies_.clear();
}

void CZM_TalvoSimplifyDialog::CopyInputs()
{
    FreeCopies();
    for (CZM_TalvoObject* input : Inputs()) {
        std::unique_ptr<CZM_TalvoObject> copy = input->Clone(CZM_CloneFlags::Geometry, kEveryProperty);
        // An object that gives no clone is left out, so the result side may hold fewer objects
        // than the source side.
        if (copy != nullptr) {
            copy->RefreshGeometry(CZM_TransformFlags::None);
            // Taken before the move below empties the local. The clone itself stays where it is
            // when its owner moves into the vector or the vector grows.
            copyList_.push_back(copy.get());
            copies_.push_back(std::move(copy));
        }
    }
}

void CZM_TalvoSimplifyDialog::UpdatePreview()
{
    // Each preview starts from new clones of the page's objects. Going from strength 80 to 20 thus
    // simplifies the real outlines at 20, not the ones already reduced at 80.
    CopyInputs();
    // The copies take their simplified outlines; the page is not touched.
    previewSet_.Build(copyList_, ToleranceOf(strength_), true);
    OnShowNodesChanged();
    (void)resultCount_.SetText(std::to_string(CountNodes(copyList_)), true);
}

void CZM_TalvoSimplifyDialog::Apply()
{
    const std::vector<CZM_TalvoObject*> inputs = Inputs();
    if (inputs.empty()) {
        return;
    }
    bool changed = false;
    {
        // The inner block ends the bracket before the canvas is redrawn.
        CZM_UndoBracket undo(workspace_, CZM_String(strings::UndoSimplify), CZM_UndoMode::Items);
        if (CZM_TalvoPage* page = workspace_.GetCurrentPage()) {
            // The objects are recorded before Build gives them new outlines, while they still have
            // the old ones.
            undo.RecordObjects(*page, inputs);
        }
        // A local set for the real objects, apart from previewSet_, which was built on the clones.
        CZM_PreviewPathSet set;
        set.Build(inputs, ToleranceOf(strength_), true);
        // Taking new outlines is a change of each leaf: the step records it.
        for (const CZM_PreviewPathSet::Pair& pair : set.Pairs()) {
            pair.leaf->SetModified();
        }
        changed = undo.Commit();
    }
    if (changed) {
        workspace_.RedrawCanvas(false);
        workspace_.RefreshProperties(false);
    }
}

void CZM_TalvoSimplifyDialog::CloseWithResult(std::int32_t code)
{
    (void)EndDialog(code);
}

bool CZM_TalvoSimplifyDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kPreview:
        // With a strength out of range the last preview stays as it is.
        if (ReadValues()) {
            UpdatePreview();
        }
        return true;
    case kShowNodes:
        OnShowNodesChanged();
        return true;
    case CommonCommand::Ok:
        // A refused strength keeps the dialog open. With nothing selected, Apply returns early and
        // the dialog still closes with Ok.
        if (ReadValues()) {
            Apply();
            CloseWithResult(CommonCommand::Ok);
        }
        return true;
    case CommonCommand::Cancel:
        CloseWithResult(CommonCommand::Cancel);
        return true;
    default:
        return false;
    }
}
