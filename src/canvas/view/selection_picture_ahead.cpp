// The picture a drag of a large selection starts from, drawn ahead. A drag shows a picture of the
// selection moving over the page, and its first step would draw it: at 100,000 objects several
// frames. Once the pointer comes over a selection of many objects, on its way to a press that
// may drag it, or such a selection changes under a pointer resting over it (Select All, an undo,
// the release of a drag, which a press where the pointer lies may follow), the picture is drawn
// in the idle time that follows, a few bands of its rows at a time between events, so nothing
// changes the objects while they are drawn. A press that begins a move with no picture drawn
// draws it at once, in the moment before the motion that moves the selection. The first step of
// a drag takes it where it still shows the selection as it is (the same members, no object
// changed, the view where it was) and draws only the rows a drag begun early finds missing.

#include "canvas/tools/arrow_tool.h"
#include "canvas/tools/moving_selection.h"
#include "canvas/tools/tool_box.h"
#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "foundation/system/in_parts.h"
#include "objects/draw/paint_reach.h"
#include "objects/object_clip_shape.h"
#include "workspace/workspace_ui.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace {

/// Selections of fewer leaf objects draw their picture at a drag's first step in a small part of
/// a frame (about 2 ms at 1,000 squares): they are not drawn ahead.
constexpr int kAheadLeafObjects = 2000;
/// A slice draws bands until this has passed, then gives the event loop back.
constexpr auto kAheadSlice = std::chrono::milliseconds(8);
/// View pixels past the selection's frame where a press still takes a grip that moves it.
constexpr int kAheadFrameReach = 24;
/// The first slice waits a frame after the paint: a key pressed right after the selection shows
/// (a nudge, a delete) comes first. While the page is drawn sharply after a step, the picture
/// waits as long between tries.
constexpr int kAheadWaitMs = 16;
/// A selection whose objects changed under a pointer at rest (a nudge, an undo, a paste, a drag's
/// release) waits this long before its first slice: a key held down or a run of commands comes
/// sooner, each changing what the picture would show, and a hand that goes from the keys to the
/// button takes about as long. One that only took in or let go of objects (Select All, a rubber
/// band) waits a frame, as after a motion over it: a press that drags what was just selected is
/// what commonly follows, and the commands that may come first (a copy, a nudge) wait at most
/// one slice.
constexpr int kAheadRestWaitMs = 500;
/// The picture a press begins on this thread is sorted into its bands and drawn in the slice
/// that rouses the drawing threads, a millisecond or so later.
constexpr auto kPressedBandsDueWithin = std::chrono::microseconds(2500);

/// The objects a picture of `object` draws, each member of its groups counted, up to `limit`.
int CountDrawnUpTo(const CZM_TalvoObject& object, int limit)
{
    if (!object.HasChildren()) {
        return 1;
    }
    int count = 0;
    for (const auto& child : object.Children()) {
        count += CountDrawnUpTo(*child, limit - count);
        if (count >= limit) {
            break;
        }
    }
    return count;
}

/// A press on the selection passes the matrix of each container it holds (or lies in) down to
/// the members before the drag, which changes what a picture drawn before the press was drawn
/// from: where one holds a matrix other than the identity, as after a drag of a group, the
/// picture would be thrown away at the press.
bool PressPassesAMatrix(const CZM_TalvoSelection& selection)
{
    return std::any_of(selection.Objects().begin(), selection.Objects().end(),
                       [](const CZM_TalvoObject* object) {
                           const CZM_TalvoObject* top = object->GetTopLevelAncestor();
                           top = top != nullptr ? top : object;
                           return HoldsMembers(*top) && !CZM_Matrix::IsIdentity(top->GetMatrix());
                       });
}

/// Appends the members of `object` that draw themselves (the object itself where it holds none).
void AppendLeaves(const CZM_TalvoObject& object, std::vector<const CZM_TalvoObject*>& leaves)
{
    if (!object.HasChildren()) {
        leaves.push_back(&object);
        return;
    }
    for (const auto& child : object.Children()) {
        AppendLeaves(*child, leaves);
    }
}

/// What the highlighted picture of the selection draws from that a pass of matrices may change:
/// each member's boxes and every node of its outline, read in ranges on a few threads, one list a
/// range. Nothing changes the objects meanwhile.
std::vector<std::vector<double>> DrawnGeometry(const CZM_TalvoPage& page)
{
    // Boxes an edit left to be united are united here, before the threads read them.
    (void)page.GetRoot().GetHullBox();
    std::vector<const CZM_TalvoObject*> leaves;
    for (const CZM_TalvoObject* object : page.GetSelection().Objects()) {
        AppendLeaves(*object, leaves);
    }
    const std::size_t parts = PartsFor(leaves.size(), kObjectsPerMovingPart, kMostMovingParts);
    std::vector<std::vector<double>> drawn(parts);
    InParts(leaves.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        std::vector<double>& out = drawn[part];
        for (std::size_t i = begin; i < end; ++i) {
            const CZM_TalvoObject& leaf = *leaves[i];
            for (const CZM_Bounds* box : {&leaf.GetTightBox(), &leaf.GetHullBox()}) {
                out.insert(out.end(), {box->left, box->top, box->right, box->bottom});
            }
            for (const CZM_TalvoPath* path : leaf.GetOutlinePaths(CZM_OutlineRequest::Shadow).Paths()) {
                for (const auto& node : path->Nodes()) {
                    const CZM_PointD point = node->Point();
                    out.insert(out.end(), {point.x, point.y});
                }
            }
        }
    });
    return drawn;
}

}  // namespace

std::optional<CZM_TalvoControlMatUI::SelectionPictureStamp>
CZM_TalvoControlMatUI::CurrentSelectionPictureStamp() const
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || currentToolKind_ != CZM_ToolKind::Arrow
        || page->GetRoot().GetPaintCounts().editedTexts != 0) {
        return std::nullopt;
    }
    for (const auto& list : overlayObjects_) {
        if (!list.empty()) {
            return std::nullopt;
        }
    }
    return SelectionPictureStamp {page,
                                  page->GetSelection().GetMembershipRevision(),
                                  page->GetRoot().GetTreeRevision(),
                                  CZM_TalvoObject::GetChangesEver(),
                                  CurrentPlacement(),
                                  composedView_.GetDeviceScale()};
}

void CZM_TalvoControlMatUI::DrawSelectionPictureAheadUnder(int x, int y)
{
    DrawSelectionPictureAheadUnder(x, y, kAheadWaitMs);
}

bool CZM_TalvoControlMatUI::MayDrawSelectionPictureAhead() const
{
    return !tools_->moving.IsActive() && (dragMode_ == 0 || moveBeforeFirstStep_);
}

void CZM_TalvoControlMatUI::DrawSelectionPictureAheadUnder(int x, int y, int waitMs)
{
    if (!MayDrawSelectionPictureAhead()) {
        return;
    }
    JoinPictureBeside();
    const auto overFrame = [&] {
        ZM_RECT frame;
        return GetSelectionViewRect(frame) && x >= frame.left - kAheadFrameReach
            && x <= frame.right + kAheadFrameReach && y >= frame.top - kAheadFrameReach
            && y <= frame.bottom + kAheadFrameReach;
    };
    const std::optional<SelectionPictureStamp> stamp = CurrentSelectionPictureStamp();
    if (selectionAhead_ && stamp && selectionAhead_->stamp == *stamp) {
        // Drawn, being drawn, or nothing to draw. A picture still waiting for its first slice
        // follows the pointer: one that moves over the frame cuts short a wait begun at rest, and
        // one that leaves it (the hand going on to the panels or the menus after a drag's
        // release) takes the picture back, as no press where it lies would drag the selection.
        // A motion back over the frame asks for it again.
        SelectionPictureAhead& ahead = *selectionAhead_;
        if (ahead.wanted && ahead.picture == nullptr && selectionAheadTimer_ != nullptr
            && selectionAheadTimer_->isActive()) {
            if (!ahead.pressed && !overFrame()) {
                selectionAheadTimer_->stop();
                selectionAhead_.reset();
            } else if (selectionAheadTimer_->remainingTime() > waitMs) {
                selectionAheadTimer_->start(waitMs);
            }
        }
        return;
    }
    selectionAhead_.reset();
    if (!stamp || !overFrame()) {
        return;
    }
    selectionAhead_ = SelectionPictureAhead {*stamp, false, nullptr, {}, 0};
    const CZM_TalvoSelection& selection = stamp->page->GetSelection();
    // Each object listed draws one at least: a list as long needs no count, which would read
    // objects a move of them all has just left in other cores' caches.
    const std::span<CZM_TalvoObject* const> listed = selection.Objects();
    int drawn = listed.size() >= static_cast<std::size_t>(kAheadLeafObjects) ? kAheadLeafObjects : 0;
    for (std::size_t i = 0; i < listed.size() && drawn < kAheadLeafObjects; ++i) {
        drawn += CountDrawnUpTo(*listed[i], kAheadLeafObjects - drawn);
    }
    // Bands are exact only at whole device pixels; elsewhere the picture would be drawn whole,
    // holding the window as long as the first step does.
    if (drawn < kAheadLeafObjects || stamp->deviceScale != std::floor(stamp->deviceScale)) {
        return;
    }
    const CZM_CornerRect box = selection.GetBoundsInUnits();
    const ZM_RECT area = MovingPictureArea({box.x1, box.y1, box.x2, box.y2}, 0, 0);
    if (area.Width() <= 0 || area.Height() <= 0) {
        return;
    }
    selectionAhead_->wanted = true;
    selectionAhead_->area = area;
    if (selectionAheadTimer_ == nullptr) {
        selectionAheadTimer_ = std::make_unique<QTimer>();
        selectionAheadTimer_->setSingleShot(true);
        QObject::connect(selectionAheadTimer_.get(), &QTimer::timeout, [this] {
            if (IsSharpening()) {
                selectionAheadTimer_->start(kAheadWaitMs);
            } else if (DrawSelectionPictureAheadSlice(std::chrono::steady_clock::now() + kAheadSlice)) {
                selectionAheadTimer_->start(0);
            }
        });
    }
    selectionAheadTimer_->start(waitMs);
}

void CZM_TalvoControlMatUI::DrawSelectionPictureAheadUnderResting()
{
    // What the paint before showed: a selection that changed since only in its members, the
    // objects and the view as they were.
    const std::optional<SelectionPictureStamp> stamp = CurrentSelectionPictureStamp();
    const std::optional<SelectionPictureStamp> before = std::exchange(paintedStamp_, stamp);
    const bool onlyMembers = stamp && before && before->membership != stamp->membership
        && before->page == stamp->page && before->tree == stamp->tree && before->changes == stamp->changes
        && before->placement == stamp->placement && before->deviceScale == stamp->deviceScale;
    if (!pointerOverView_ || dragMode_ != 0 || previewShown_ || workspace_ == nullptr
        || workspace_->GetCurrentPage() == nullptr
        || workspace_->GetCurrentPage()->GetSelection().IsEmpty()) {
        return;
    }
    DrawSelectionPictureAheadUnder(pointerOverView_->x, pointerOverView_->y,
                                   onlyMembers ? kAheadWaitMs : kAheadRestWaitMs);
    if (onlyMembers && selectionAhead_ && !selectionAhead_->sorted) {
        // Likely dragged soon: in the bands a press would draw, which walk a group's members
        // fewer times than bands of a few rows each.
        selectionAhead_->weighed = true;
    }
}

void CZM_TalvoControlMatUI::RestPictureAheadOfPress()
{
    // A press let go of before its picture was begun (a click on the selection) leaves no step
    // waiting for it: rather than whole in the event loop's next turn, holding the window as the
    // motion after the press would have waited, it is drawn a frame later in slices between
    // events, in the bands a press would draw, ready for a drag that may follow.
    if (!selectionAhead_ || !selectionAhead_->pressed || !selectionAhead_->wanted
        || selectionAhead_->picture != nullptr) {
        return;
    }
    selectionAhead_->pressed = false;
    selectionAhead_->weighed = true;
    EndBandWorkersRouse();
    if (selectionAheadTimer_ != nullptr && selectionAheadTimer_->isActive()) {
        selectionAheadTimer_->start(kAheadWaitMs);
    }
}

void CZM_TalvoControlMatUI::DrawMovingPictureBeforeTheFirstStep(std::function<void()> save)
{
    // The hand takes a moment between the press and the motion that moves the selection: the
    // picture is begun at once, as after a motion over the selection. The press has passed the
    // containers' matrices down already, so the picture shows the objects the steps will move.
    if (!pointerOverView_ || previewShown_) {
        save();
        return;
    }
    moveBeforeFirstStep_ = true;
    DrawSelectionPictureAheadUnder(pointerOverView_->x, pointerOverView_->y, 0);
    if (selectionAhead_ && !selectionAhead_->sorted) {
        selectionAhead_->pressed = true;
    }
    if (!selectionAhead_ || !selectionAhead_->wanted || selectionAhead_->picture != nullptr
        || QCoreApplication::instance() == nullptr) {
        save();
        return;
    }
    // The save goes with the picture's first slice, beside the events where the picture is drawn
    // so; until then every event but the drag's own motions and paints waits for it. The drawing
    // threads are roused by that slice: roused here, they held the cores the press's own turn
    // ran on, and the press at 10,000 squares took a sixth longer.
    JoinPictureBeside();
    pressSave_ = std::move(save);
    GuardPictureBeside();
}

void CZM_TalvoControlMatUI::PassMatricesUnderPictureAhead()
{
    JoinPictureBeside();
    // Only the arrow tool's press passes the matrices, and it does so before anything else.
    if (!selectionAhead_ || selectionAhead_->picture == nullptr || previousTool_ != nullptr
        || currentTool_ != GetTool(CZM_ToolKind::Arrow)) {
        return;
    }
    const std::optional<SelectionPictureStamp> stamp = CurrentSelectionPictureStamp();
    if (stamp != selectionAhead_->stamp || selectionAhead_->beforePass.empty()
        || selectionAhead_->rowsDrawn != selectionAhead_->area.Height()) {
        return;
    }
    // The pass the press makes, made here: the picture stands for the objects after it where
    // everything it was drawn from came out of the pass to the bit.
    CZM_TalvoToolUI_Arrow::PassSelectionMatricesDown(*this, *workspace_->GetCurrentPage());
    const std::optional<SelectionPictureStamp> passed = CurrentSelectionPictureStamp();
    if (passed && passed->page == stamp->page && passed->membership == stamp->membership
        && passed->placement == stamp->placement && passed->deviceScale == stamp->deviceScale
        && DrawnGeometry(*passed->page) == selectionAhead_->beforePass) {
        selectionAhead_->stamp = *passed;
    }
}

bool CZM_TalvoControlMatUI::DrawSelectionPictureAheadSlice(std::chrono::steady_clock::time_point until)
{
    // A press's save that the picture does not take beside the events runs once this slice is
    // drawn, and the events it held go on.
    struct SaveLeft {
        CZM_TalvoControlMatUI& canvas;
        std::function<void()> save;
        SaveLeft(CZM_TalvoControlMatUI& of, std::function<void()> due)
            : canvas(of)
            , save(std::move(due))
        { }
        SaveLeft(const SaveLeft&) = delete;
        SaveLeft& operator=(const SaveLeft&) = delete;
        ~SaveLeft()
        {
            if (save) {
                canvas.pressSave_ = std::move(save);
                canvas.JoinPictureBeside();
            }
        }
    } left(*this, std::exchange(pressSave_, nullptr));
    JoinPictureBeside();
    if (!selectionAhead_ || !selectionAhead_->wanted) {
        return false;
    }
    SelectionPictureAhead& ahead = *selectionAhead_;
    if (!MayDrawSelectionPictureAhead()) {
        return false;  // a drag's first step draws the rest, if it takes the picture
    }
    if (CurrentSelectionPictureStamp() != ahead.stamp) {
        // The selection, its objects or the view changed: the next paint or the pointer's next
        // motion over it begins again.
        selectionAhead_.reset();
        return false;
    }
    JoinSortBeside();
    CZM_TalvoPage& page = *workspace_->GetCurrentPage();
    CZM_TalvoSelection& selection = page.GetSelection();
    // Where the page paints on threads, each drawing thread takes a band of the slice's rows,
    // this one among them: nothing runs between the events while it waits for the others, so
    // nothing changes what they read, and the window is held as long for more rows.
    const int parts = PaintsOnThreads(page.GetRoot()) ? drawThreads_ : 1;
    if (ahead.picture == nullptr) {
        // Made here rather than when the picture was asked for: a selection that changes before
        // its first slice (a nudge straight after Select All) costs no picture, nor these walks
        // of its objects. A press that passes a matrix down changes the objects; the picture
        // stands for them after it only where the pass changes nothing drawn. A picture begun
        // at the press comes after its pass.
        ahead.passDue = !ahead.pressed && PressPassesAMatrix(selection);
        if (ahead.passDue && !selection.PassesMatricesUnseen()) {
            ahead.wanted = false;
            return false;
        }
        // The motion after a press would wait for the whole picture: where the page's picture
        // can show the selection moved meanwhile, it is made and drawn on the drawing threads
        // beside the events.
        if (ahead.pressed && parts > 1 && DrawPictureBeside(page, left.save)) {
            return false;
        }
        if (ahead.pressed) {
            RouseBandWorkers(kPressedBandsDueWithin);
        }
        auto picture = std::make_unique<CZM_DrawContext>();
        if (!picture->Create(ahead.area.Width(), ahead.area.Height(), CZM_SurfaceKind::Argb32,
                             ahead.stamp.deviceScale)) {
            ahead.wanted = false;
            return false;
        }
        picture->ClearAll();
        ahead.picture = std::move(picture);
    }
    // Each object's box is tested against the bands' rows once, at the first slice, not by every
    // band; what it is sorted by stands as long as the stamp does. After a press the bands are
    // the ones the first step would draw, about as many objects each, and one slice draws them
    // all, each thread taking the next band: the motion that follows would wait for the same
    // work, and few other events come while the button is down. A selection that only took in
    // objects under the pointer is sorted into the same bands, a slice drawing a band a thread.
    if (!ahead.sorted) {
        ahead.sorted
            = SortSelectionIntoBands(selection, ahead.area, ahead.pressed || ahead.weighed ? 2 * parts : 0);
    }
    const SelectionBands* sorted = ahead.sorted ? &*ahead.sorted : nullptr;
    const int height = ahead.area.Height();
    // The drag's first step reads the lines it snaps to from the page: what changed since the
    // last drag (after a release of thousands of objects, every one of them) is read while the
    // last bands are drawn, on this thread as the others take them.
    bool caughtUp = !ThePreferences().snapObjects;
    const std::function<void()> catchUp = [&] {
        tools_->snapper.CatchUp(page);
        caughtUp = true;
    };
    do {
        int bottom = std::min(height, ahead.rowsDrawn + parts * kAheadBandRows);
        int threads = (bottom - ahead.rowsDrawn + kAheadBandRows - 1) / kAheadBandRows;
        if (sorted != nullptr) {
            const std::vector<int>& edges = sorted->edges;
            const auto top = std::find(edges.begin(), edges.end(), ahead.rowsDrawn);
            const std::ptrdiff_t left = edges.end() - top - 1;
            const int bands = static_cast<int>(ahead.pressed ? left : std::min<std::ptrdiff_t>(parts, left));
            bottom = top != edges.end() ? *(top + bands) : height;
            threads = std::min(parts, bands);
        }
        if (!DrawSelectionRows(selection, *ahead.picture, ahead.area, kMovingPictureFlags, ahead.rowsDrawn,
                               bottom, threads, sorted, bottom == height && !caughtUp ? &catchUp : nullptr)) {
            ahead.picture.reset();
            ahead.wanted = false;
            return false;
        }
        ahead.rowsDrawn = bottom;
    } while (ahead.rowsDrawn < height && std::chrono::steady_clock::now() < until);
    // Threads a press roused for these bands sleep again.
    EndBandWorkersRouse();
    if (ahead.rowsDrawn == height && ahead.passDue) {
        // Noted once the picture is whole, for the press that passes the matrices.
        ahead.beforePass = DrawnGeometry(page);
    }
    if (ahead.rowsDrawn == height && !caughtUp) {
        catchUp();
    }
    return ahead.rowsDrawn < height;
}

bool CZM_TalvoControlMatUI::HasSelectionPictureAhead()
{
    JoinPictureBeside();
    return selectionAhead_ && selectionAhead_->picture != nullptr
        && selectionAhead_->rowsDrawn == selectionAhead_->area.Height()
        && CurrentSelectionPictureStamp() == selectionAhead_->stamp;
}

std::optional<int> CZM_TalvoControlMatUI::SelectionPictureAheadWaitMs() const
{
    if (!selectionAhead_ || !selectionAhead_->wanted || selectionAheadTimer_ == nullptr
        || !selectionAheadTimer_->isActive()) {
        return std::nullopt;
    }
    return selectionAheadTimer_->interval();
}

bool CZM_TalvoControlMatUI::TakeSelectionPictureAhead(CZM_MovingSelection& moving, const ZM_RECT& needed)
{
    JoinPictureBeside();
    if (!selectionAhead_) {
        return false;
    }
    // Taken or not, it goes: the step draws its own where it is not taken, and a picture still
    // waiting for its first slice would otherwise wait for a timer no longer running.
    SelectionPictureAhead ahead = std::move(*selectionAhead_);
    selectionAhead_.reset();
    // The lists of its sorting are kept for the next: giving back the memory of 100,000 objects'
    // lists took a tenth of the step.
    struct KeepLists {
        CZM_TalvoControlMatUI& canvas;
        SelectionPictureAhead& ahead;
        ~KeepLists()
        {
            if (ahead.sorted) {
                canvas.spareBands_ = std::move(*ahead.sorted);
            }
        }
    } keep {*this, ahead};
    if (selectionAheadTimer_ != nullptr) {
        selectionAheadTimer_->stop();
    }
    const ZM_RECT& area = ahead.area;
    if (ahead.picture == nullptr || CurrentSelectionPictureStamp() != ahead.stamp || area.left > needed.left
        || area.top > needed.top || needed.right > area.right || needed.bottom > area.bottom) {
        return false;
    }
    CZM_TalvoPage* page = workspace_->GetCurrentPage();
    CZM_TalvoSelection& selection = page->GetSelection();
    // The rows a drag begun early finds missing: in the bands the selection was sorted into, on
    // the drawing threads, or else as the step would draw the whole.
    const int height = area.Height();
    if (ahead.rowsDrawn < height) {
        if (!ahead.sorted || !PaintsOnThreads(page->GetRoot())) {
            DrawSelectionPicture(selection, *ahead.picture, area, kMovingPictureFlags, ahead.rowsDrawn);
        } else if (!DrawSelectionRows(selection, *ahead.picture, area, kMovingPictureFlags, ahead.rowsDrawn,
                                      height, drawThreads_, &*ahead.sorted)) {
            // Some bands may be drawn: the picture is begun again over nothing.
            ahead.picture->ClearAll();
            DrawSelectionPicture(selection, *ahead.picture, area, kMovingPictureFlags);
        }
    }
    moving.picture = std::move(ahead.picture);
    moving.pictureArea = area;
    moving.hasPicture = true;
    return true;
}
