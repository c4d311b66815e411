/*
 * Previews and applies offset outlines through the utility shared with the base dialog.
 * OnInitDialog hands the selected objects to the utility once, UpdatePreview rebuilds their
 * offsets and shows copies, and CommitEdit rebuilds them with the final settings and applies them
 * to the page.
 */
#include "properties/dialogs/talvo_path_offset_dialog.h"

#include "document/document.h"
#include "document/length_format.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "workspace/workspace_ui.h"

#include "string_ids/object_dialogs.h"

namespace {

constexpr int kShownDecimals = 2;

}  // namespace

CZM_TalvoPathOffsetDialog::CZM_TalvoPathOffsetDialog(CZM_TalvoWorkspaceUI& workspace,
                                                     CZM_CanvasOverlay* overlay)
    : CZM_TalvoOffsetDistanceDialog(
        workspace, overlay, strings::UndoPathOffset,
        {strings::OffsetJoinMiter, strings::OffsetJoinRound, strings::OffsetJoinSquare}, kShownDecimals)
{ }

bool CZM_TalvoPathOffsetDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    if (const CZM_TalvoDocument* document = Workspace().GetDocument()) {
        SetUnits(static_cast<int>(document->GetUnits()));
        // The starting distance is rounded in the document's own unit, before the fields are
        // filled from it.
        SetDistance(RoundLength(GetDistance(), document->GetUnits()));
    }
    if (CZM_TalvoPage* page = Page()) {
        Utility().AddObjects(page->GetSelection().Objects(), CZM_LeafFilter::All);
    }
    ShowDistance(kShownDecimals);
    ShowJoin();
    ShowMiter();
    UpdatePreview();
    return true;
}

void CZM_TalvoPathOffsetDialog::UpdatePreview()
{
    (void)Utility().BuildOffsets(BuildSettings(false));
    ClearPreview();
    for (const CZM_TalvoOffsetEntry& entry : Utility().Entries()) {
        // An entry without a result is skipped. The overlay gets clones, so clearing the preview
        // does not touch the results the utility holds.
        if (entry.result) {
            AddPreview(entry.result->Clone(CZM_CloneFlags::Geometry,
                                           CZM_PropertyFlags::Stroke | CZM_PropertyFlags::Fill),
                       CZM_CanvasOverlay::List::Front);
        }
    }
    Workspace().RedrawCanvasPreview();
}

bool CZM_TalvoPathOffsetDialog::CommitEdit()
{
    bool changed = false;
    if (!ReadDistanceFields(changed)) {
        return false;
    }
    // The offsets are built before the preview is cleared or the page changed, so a failure here
    // leaves both as they were.
    if (!Utility().BuildOffsets(BuildSettings(true))) {
        return false;
    }
    ClearPreview();
    if (CZM_TalvoPage* page = Page()) {
        CZM_TalvoSelection& selection = page->GetSelection();
        // The step holds the selected objects, which take their offset outlines in place.
        if (UndoStep()) {
            UndoStep()->RecordObjects(*page, selection.Objects());
        }
        selection.RefreshEditedTopLevelObjects(CZM_TransformFlags::Commit);
        // The objects must be recorded before this line, since the undo step reads them from the
        // selection. ApplyOffsets can still run afterwards because it works on the objects handed
        // to the utility at the start.
        selection.Clear();
        Utility().ApplyOffsets();
    }
    return true;
}
