// Steps whose result covers most of the view: objects put on top of everything are painted over
// the objects layer as it is, and the pictures of the layer on both sides of such a step, of a
// deletion of many objects, or of a nudge of everything (drawn again within its event, or sharply
// in slices), are kept, so that its undo and redo show the other picture instead of drawing the
// page again.
//
// Compositing is in paint order: objects painted last over a layer that showed the page as a whole
// drawing does leave every pixel as a whole drawing of the page with them leaves it. A kept
// picture stands for the page on the other side of its step only while nothing that is drawn can
// have changed: the objects layer shows the page at the revision the step left, no object was
// changed since (the objects' change count stands), nothing was drawn into the layer or the mat
// (both are counted), and the view, the outline mode and the tool that changes how strokes are
// drawn are those the pictures were drawn with.
//
// A nudge of everything undone before its area, or the whole page, was drawn sharply gives back the
// page the picture kept from before it shows: that picture becomes the layer at once, and the moved
// picture it replaces, with what is still to be drawn, is kept for the redo, which shows it as the
// nudge did.
#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "foundation/preferences/preferences.h"
#include "objects/object.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_items_move.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace {

/// A text showing its selected characters paints by the selection, which a kept picture of the
/// page does not follow.
bool PaintsAlikeSelectedOrNot(const CZM_TalvoPage& page)
{
    return page.GetRoot().GetPaintCounts().editedTexts == 0;
}

/// The objects are the root's last children, in their order.
bool EndTheRoot(const CZM_TalvoObject& root, std::span<CZM_TalvoObject* const> objects)
{
    const auto& children = root.Children();
    if (objects.empty() || objects.size() > children.size()) {
        return false;
    }
    const std::size_t first = children.size() - objects.size();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (children[first + i].get() != objects[i]) {
            return false;
        }
    }
    return true;
}

bool SameSurface(const CZM_DrawContext& a, const CZM_DrawContext& b)
{
    return a.IsValid() && b.IsValid() && a.GetPixelWidth() == b.GetPixelWidth()
        && a.GetPixelHeight() == b.GetPixelHeight() && a.GetKind() == b.GetKind();
}

template <typename Lists> bool AllEmpty(const Lists& lists)
{
    return std::all_of(lists.begin(), lists.end(), [](const auto& list) { return list.empty(); });
}

}  // namespace

CZM_TalvoControlMatUI::PictureAcross CZM_TalvoControlMatUI::PictureAcrossNow(const CZM_UndoAction* step,
                                                                             bool forUndo) const
{
    return {step,
            forUndo,
            objectsLayerPage_,
            objectsLayerPlacement_,
            objectsLayerRevision_,
            objectsLayerDraws_,
            matLayerDraws_,
            CZM_TalvoObject::GetChangeCount(false),
            ThePreferences().outlinesOnly,
            currentToolKind_ == CZM_ToolKind::Gradient};
}

bool CZM_TalvoControlMatUI::LayerShowsPageAt(const CZM_TalvoPage* page, std::uint64_t revision) const
{
    return page != nullptr && page == objectsLayerPage_ && objectsLayerCurrent_ && objectsLayerPlain_
        && objectsLayerRevision_ == revision && !objectsLayerScaled_ && !sharpening_ && !previewShown_
        && !registrationMarksShown_ && !overlayPart_ && AllEmpty(overlayObjects_)
        && objectsLayerPlacement_ == CurrentPlacement() && PaintsAlikeSelectedOrNot(*page);
}

bool CZM_TalvoControlMatUI::RedrawAdded(std::span<CZM_TalvoObject* const> added, std::uint64_t revisionBefore,
                                        const CZM_UndoAction* step)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (!LayerShowsPageAt(page, revisionBefore) || !EndTheRoot(page->GetRoot(), added)) {
        return false;
    }
    across_.reset();
    acrossMoved_.reset();
    acrossArmed_ = false;
    CZM_DrawContext& kept = acrossPictures_[acrossKept_];
    const bool keep = step != nullptr
        && kept.Create(objectsLayer_.GetWidth(), objectsLayer_.GetHeight(), objectsLayer_.GetKind(),
                       objectsLayer_.GetDeviceScale())
        && SameSurface(kept, objectsLayer_);
    PictureAcross before = PictureAcrossNow(step, true);
    if (keep) {
        objectsLayer_.PaintOnto(0, 0, kept);
        kept.Flush();
    }
    const std::vector<CZM_TalvoObject*> over(added.begin(), added.end());
    (void)PaintDocument(objectsLayer_, 255, nullptr, false, &over);
    objectsLayerRevision_ = page->GetRoot().GetTreeRevision();
    objectsLayerChanges_ = CZM_TalvoObject::GetChangesEver();
    if (keep) {
        before.revision = objectsLayerRevision_;
        before.layerDraws = objectsLayerDraws_;
        before.changes = CZM_TalvoObject::GetChangeCount(false);
        across_ = before;
        acrossMovedEverything_ = false;
    }
    ComposeOverObjects(0);
    if (stepShown_) {
        stepShown_();
    }
    return true;
}

bool CZM_TalvoControlMatUI::RedrawRemoved(const CZM_Bounds& reach, std::uint64_t revisionBefore,
                                          const CZM_UndoAction* step)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    // The part waits while parts are held: the layer is not drawn now.
    if (step == nullptr || holdsParts_ || !LayerShowsPageAt(page, revisionBefore)) {
        return false;
    }
    if (!KeepLayerAcross()) {
        return false;
    }
    PictureAcross before = PictureAcrossNow(step, true);
    DrawAreaAgain(reach, nullptr, nullptr);
    // Drawn whole, or in part over what stood: either way the layer shows the page as the step
    // left it, which the undo that shows the kept picture finds.
    if (objectsLayerCurrent_ && objectsLayerRevision_ == page->GetRoot().GetTreeRevision()) {
        before.revision = objectsLayerRevision_;
        before.layerDraws = objectsLayerDraws_;
        before.matDraws = matLayerDraws_;
        before.changes = CZM_TalvoObject::GetChangeCount(false);
        across_ = before;
        acrossMovedEverything_ = false;
    }
    if (stepShown_) {
        stepShown_();
    }
    return true;
}

bool CZM_TalvoControlMatUI::KeepPictureBeforeMove()
{
    moveAcross_.reset();
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || !ObjectsLayerShowsPage() || objectsLayerScaled_ || sharpening_
        || registrationMarksShown_ || objectsLayerPlacement_ != CurrentPlacement()
        || !PaintsAlikeSelectedOrNot(*page)) {
        return false;
    }
    if (!KeepLayerAcross()) {
        return false;
    }
    moveAcross_ = MoveAcross {PictureAcrossNow(nullptr, true), 0};
    return true;
}

void CZM_TalvoControlMatUI::KeepPictureAcrossMove(const CZM_UndoAction* step)
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (!moveAcross_ || step == nullptr || page == nullptr || page != moveAcross_->before.page) {
        moveAcross_.reset();
        return;
    }
    moveAcross_->before.step = step;
    moveAcross_->revisionAfter = page->GetRoot().GetTreeRevision();
    moveAcross_->changesAfter = CZM_TalvoObject::GetChangeCount(false);
    if (moveAcross_->drawnAt) {
        SettleMoveAcross();
    }
}

void CZM_TalvoControlMatUI::NoteMoveDrawn()
{
    if (!moveAcross_) {
        return;
    }
    if (sharpening_ || !ObjectsLayerShowsPage()) {
        moveAcross_.reset();
        return;
    }
    moveAcross_->drawnAt = objectsLayerDraws_;
}

void CZM_TalvoControlMatUI::SettleMoveAcross()
{
    if (!moveAcross_) {
        return;
    }
    const MoveAcross pending = *moveAcross_;
    moveAcross_.reset();
    // The page was drawn as the step left it, in the same view over the same mat, and the layer
    // was drawn only by the move since the picture was kept: its area within the event, or moved,
    // then its area or the whole page sharp after the paint. An undo of the step then gives back
    // the page the kept picture shows, to the bit, while no object changed after the step.
    const PictureAcross now = PictureAcrossNow(pending.before.step, true);
    const std::uint64_t drawn = pending.drawnAt ? *pending.drawnAt : pending.before.layerDraws + 2;
    if (pending.before.step == nullptr || now.page != pending.before.page
        || now.revision != pending.revisionAfter || now.changes != pending.changesAfter
        || now.placement != pending.before.placement || now.matDraws != pending.before.matDraws
        || now.layerDraws != drawn || now.outlines != pending.before.outlines
        || now.gradientTool != pending.before.gradientTool) {
        return;
    }
    across_ = now;
    acrossMovedEverything_ = true;
    acrossMoved_.reset();
}

bool CZM_TalvoControlMatUI::MoveShownStandsFor(const CZM_UndoAction* step, bool undo) const
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (!undo || step == nullptr || page == nullptr || !moveAcross_ || moveAcross_->drawnAt
        || moveAcross_->before.step != step || !sharpening_) {
        return false;
    }
    // The layer holds the moved picture alone since the kept one was taken, the page is as the
    // step left it (its revision, no object changed since), and the view, the mat and the
    // drawing's settings are those the kept picture was drawn with.
    const PictureAcross& before = moveAcross_->before;
    const std::uint64_t revision = page->GetRoot().GetTreeRevision();
    const SharpTarget moved {before.placement, page, revision};
    return page == before.page && revision == moveAcross_->revisionAfter
        && CZM_TalvoObject::GetChangeCount(false) == moveAcross_->changesAfter && sharpening_->target == moved
        && CurrentPlacement() == before.placement && objectsLayerDraws_ == before.layerDraws + 1
        && matLayerDraws_ == before.matDraws && ThePreferences().outlinesOnly == before.outlines
        && (currentToolKind_ == CZM_ToolKind::Gradient) == before.gradientTool && objectsLayerScaled_
        && !previewShown_ && !registrationMarksShown_ && AllEmpty(overlayObjects_)
        && PaintsAlikeSelectedOrNot(*page) && SameSurface(acrossPictures_[acrossKept_], objectsLayer_);
}

bool CZM_TalvoControlMatUI::DrawMovedArea(const Sharpening& sharpening)
{
    // The picture kept from before the move shows the page as it was in the view and over the mat
    // the move is shown in, as a whole drawing did; nothing was drawn into the layer since but the
    // moved picture.
    CZM_DrawContext& kept = acrossPictures_[acrossKept_];
    if (!moveAcross_ || moveAcross_->drawnAt || moveAcross_->before.page != sharpening.target.page
        || moveAcross_->before.placement != sharpening.target.placement
        || moveAcross_->before.matDraws != matLayerDraws_
        || moveAcross_->before.layerDraws + 1 != objectsLayerDraws_ || !SameSurface(kept, objectsLayer_)) {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto& [area, reach] = *sharpening.movedArea;
    kept.PaintOnto(0, 0, objectsLayer_);
    (void)PaintRows(objectsLayer_, 255, area);
    NoteMovedAreaDrawn(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    NotePartDrawn(reach);
    return true;
}

bool CZM_TalvoControlMatUI::ArmPictureAcross(const CZM_UndoAction* step, bool undo)
{
    const CZM_TalvoPage* current = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    bandReadBeforeStep_ = current != nullptr ? ReadingsBeforeMove(*current) : ReadBeforeMove {};
    acrossArmedMove_ = MoveShownStandsFor(step, undo);
    if (acrossArmedMove_) {
        acrossArmed_ = true;
        return true;
    }
    // Any other move shown from its picture is drawn now: the step finds the page as it is.
    DrawMoveShownFromPicture();
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    acrossArmed_ = step != nullptr && across_ && page != nullptr && ObjectsLayerShowsPage()
        && !objectsLayerScaled_ && !sharpening_ && !registrationMarksShown_
        && objectsLayerPlacement_ == CurrentPlacement() && PaintsAlikeSelectedOrNot(*page)
        && SameSurface(acrossPictures_[acrossKept_], objectsLayer_)
        && *across_ == PictureAcrossNow(step, undo);
    return acrossArmed_;
}

bool CZM_TalvoControlMatUI::KeepLayerAcross()
{
    across_.reset();
    acrossMoved_.reset();
    acrossArmed_ = false;
    return CopyLayerInto(acrossPictures_[acrossKept_]);
}

bool CZM_TalvoControlMatUI::CopyLayerInto(CZM_DrawContext& picture)
{
    if (!picture.Create(objectsLayer_.GetWidth(), objectsLayer_.GetHeight(), objectsLayer_.GetKind(),
                        objectsLayer_.GetDeviceScale())
        || !SameSurface(picture, objectsLayer_)) {
        return false;
    }
    objectsLayer_.PaintOnto(0, 0, picture);
    picture.Flush();
    return true;
}

bool CZM_TalvoControlMatUI::PutKeptPictureInPlace()
{
    // Pixels alone: the layer as it is goes to the spare picture, the kept one takes its place.
    if (!CopyLayerInto(acrossPictures_[1 - acrossKept_])) {
        return false;
    }
    acrossPictures_[acrossKept_].PaintOnto(0, 0, objectsLayer_);
    return true;
}

void CZM_TalvoControlMatUI::PlacePictureAcross()
{
    if (acrossArmed_ && !acrossPlaced_) {
        acrossPlaced_ = PutKeptPictureInPlace();
    }
}

bool CZM_TalvoControlMatUI::ShowPictureAcross(const CZM_UndoAction* step, bool alone)
{
    const bool armed = acrossArmed_;
    const bool armedMove = acrossArmedMove_;
    const bool placed = acrossPlaced_;
    acrossArmed_ = false;
    acrossArmedMove_ = false;
    acrossPlaced_ = false;
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    // Nothing was drawn since the arming: the layer still shows the page as the step left it
    // before this apply, or the move's picture of it, and the kept picture shows it as the apply
    // leaves it.
    const auto stands = [&] {
        if (page == nullptr || previewShown_ || !PaintsAlikeSelectedOrNot(*page)
            || !AllEmpty(overlayObjects_)) {
            return false;
        }
        if (armedMove) {
            return moveAcross_ && moveAcross_->before.step == step && !moveAcross_->drawnAt
                && page == moveAcross_->before.page && sharpening_
                && objectsLayerDraws_ == moveAcross_->before.layerDraws + 1
                && matLayerDraws_ == moveAcross_->before.matDraws
                && CurrentPlacement() == moveAcross_->before.placement;
        }
        return across_ && across_->step == step && page == across_->page && objectsLayerPage_ == page
            && objectsLayerCurrent_ && objectsLayerPlain_ && !objectsLayerScaled_ && !sharpening_
            && objectsLayerDraws_ == across_->layerDraws && matLayerDraws_ == across_->matDraws
            && CurrentPlacement() == across_->placement && objectsLayerScroll_ == across_->placement.scroll;
    };
    // The layer as it was becomes the kept picture for the way back, where it did not go there
    // already as the kept one took its place beside the apply.
    if (!alone || !armed || !stands() || (!placed && !PutKeptPictureInPlace())) {
        // A picture put in place for nothing gives the layer back as it was.
        if (placed) {
            acrossPictures_[1 - acrossKept_].PaintOnto(0, 0, objectsLayer_);
        }
        across_.reset();
        acrossMoved_.reset();
        return false;
    }
    acrossKept_ = 1 - acrossKept_;
    // A picture kept across a move stands for a move of everything.
    if (armedMove || acrossMovedEverything_) {
        NoteStepMovedEverything(*page, step);
    }
    ++objectsLayerDraws_;
    if (armedMove) {
        ShowPictureBeforeMoveShown(*page, step);
    } else if (acrossMoved_) {
        ShowMoveAgainFromPicture(*page, step, objectsLayerRevision_);
    } else {
        objectsLayerRevision_ = page->GetRoot().GetTreeRevision();
        objectsLayerChanges_ = CZM_TalvoObject::GetChangesEver();
        across_->forUndo = !across_->forUndo;
        across_->revision = objectsLayerRevision_;
        across_->layerDraws = objectsLayerDraws_;
        across_->changes = CZM_TalvoObject::GetChangeCount(false);
    }
    ComposeOverObjects(0);
    if (stepShown_) {
        stepShown_();
    }
    return true;
}

void CZM_TalvoControlMatUI::NoteStepMovedEverything(const CZM_TalvoPage& page, const CZM_UndoAction* step)
{
    // The step's one item moved each object it lists by the same offset.
    const auto* applied = dynamic_cast<const CZM_UndoAction_Talvo*>(step);
    const std::optional<CZM_UndoAppliedMove>& move
        = applied != nullptr ? applied->GetAppliedMove() : std::optional<CZM_UndoAppliedMove> {};
    if (move && move->pageId == page.GetId()) {
        NoteEverythingMoved(page, bandReadBeforeStep_, move->offset);
    }
    bandReadBeforeStep_ = {};
}

void CZM_TalvoControlMatUI::ShowPictureBeforeMoveShown(const CZM_TalvoPage& page, const CZM_UndoAction* step)
{
    // What is still to be drawn waits with the moved picture, now kept, for the redo; nothing is
    // drawn of it now.
    std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> area = std::move(sharpening_->movedArea);
    CancelSharpening();
    objectsLayerScaled_ = false;
    movedStandIn_.reset();
    objectsLayerCurrent_ = true;
    objectsLayerPlain_ = true;
    overlayPart_.reset();
    objectsLayerPage_ = &page;
    objectsLayerRevision_ = page.GetRoot().GetTreeRevision();
    objectsLayerChanges_ = CZM_TalvoObject::GetChangesEver();
    objectsLayerPlacement_ = CurrentPlacement();
    objectsLayerScroll_ = objectsLayerPlacement_.scroll;
    across_ = PictureAcrossNow(step, false);
    acrossMovedEverything_ = true;
    acrossMoved_ = MovedAcross {std::move(area)};
}

void CZM_TalvoControlMatUI::ShowMoveAgainFromPicture(const CZM_TalvoPage& page, const CZM_UndoAction* step,
                                                     std::uint64_t revisionBefore)
{
    // As the move left it: the layer a stand-in for the page, and the picture it replaces, which
    // shows the page before the move, kept for the undo once the area is drawn over it, or the
    // whole page in slices where the move left no area.
    const SharpTarget target {CurrentPlacement(), &page, page.GetRoot().GetTreeRevision()};
    std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> area = std::move(acrossMoved_->area);
    acrossMoved_.reset();
    PictureAcross before = PictureAcrossNow(step, true);
    before.revision = revisionBefore;
    before.layerDraws = objectsLayerDraws_ - 1;
    across_.reset();
    objectsLayerScaled_ = true;
    objectsLayerCurrent_ = false;
    movedStandIn_ = target;
    moveAcross_ = MoveAcross {before, target.revision, before.changes, std::nullopt};
    StartSharpening(target, SharpStart::AfterPaint);
    sharpening_->movedArea = std::move(area);
}
