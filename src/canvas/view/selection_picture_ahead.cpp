// The picture a drag of a large selection starts from, drawn ahead. A drag shows a picture of the
// selection moving over the page, and its first step would draw it: at 100,000 objects several
// frames. Once the pointer comes over a selection of many objects, on its way to a press that
// may drag it, the picture is drawn in the idle time that follows, a few bands of its rows at a
// time on this thread between events, so nothing changes the objects while they are drawn. The
// first step of a drag takes it where it still shows the selection as it is (the same members,
// no object changed, the view where it was) and draws only the rows a drag begun early finds
// missing.

#include "canvas/tools/moving_selection.h"
#include "canvas/tools/tool_box.h"
#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/draw/paint_reach.h"
#include "workspace/workspace_ui.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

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
    if (dragMode_ != 0 || tools_->moving.IsActive()) {
        return;
    }
    const std::optional<SelectionPictureStamp> stamp = CurrentSelectionPictureStamp();
    if (selectionAhead_ && stamp && selectionAhead_->stamp == *stamp) {
        return;  // drawn, being drawn, or nothing to draw
    }
    selectionAhead_.reset();
    ZM_RECT frame;
    if (!stamp || !GetSelectionViewRect(frame) || x < frame.left - kAheadFrameReach
        || x > frame.right + kAheadFrameReach || y < frame.top - kAheadFrameReach
        || y > frame.bottom + kAheadFrameReach) {
        return;
    }
    selectionAhead_ = SelectionPictureAhead {*stamp, nullptr, {}, 0};
    const CZM_TalvoSelection& selection = stamp->page->GetSelection();
    int drawn = 0;
    for (const CZM_TalvoObject* object : selection.Objects()) {
        drawn += CountDrawnUpTo(*object, kAheadLeafObjects - drawn);
        if (drawn >= kAheadLeafObjects) {
            break;
        }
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
    auto picture = std::make_unique<CZM_DrawContext>();
    if (!picture->Create(area.Width(), area.Height(), CZM_SurfaceKind::Argb32, stamp->deviceScale)) {
        return;
    }
    picture->ClearAll();
    selectionAhead_->picture = std::move(picture);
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
    selectionAheadTimer_->start(kAheadWaitMs);
}

bool CZM_TalvoControlMatUI::DrawSelectionPictureAheadSlice(std::chrono::steady_clock::time_point until)
{
    if (!selectionAhead_ || selectionAhead_->picture == nullptr) {
        return false;
    }
    SelectionPictureAhead& ahead = *selectionAhead_;
    if (dragMode_ != 0) {
        return false;  // a drag's first step draws the rest, if it takes the picture
    }
    if (CurrentSelectionPictureStamp() != ahead.stamp) {
        // The selection, its objects or the view changed: the pointer's next motion over it
        // begins again.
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
    // Each object's box is tested against the bands' rows once, at the first slice, not by every
    // band; what it is sorted by stands as long as the stamp does.
    if (!ahead.sorted) {
        ahead.sorted = SortSelectionIntoBands(selection, ahead.area);
    }
    const SelectionBands* sorted = ahead.sorted ? &*ahead.sorted : nullptr;
    const int height = ahead.area.Height();
    do {
        const int bottom = std::min(height, ahead.rowsDrawn + parts * kAheadBandRows);
        const int bands = (bottom - ahead.rowsDrawn + kAheadBandRows - 1) / kAheadBandRows;
        if (!DrawSelectionRows(selection, *ahead.picture, ahead.area, kMovingPictureFlags, ahead.rowsDrawn,
                               bottom, bands, sorted)) {
            selectionAhead_->picture.reset();
            return false;
        }
        ahead.rowsDrawn = bottom;
    } while (ahead.rowsDrawn < height && std::chrono::steady_clock::now() < until);
    return ahead.rowsDrawn < height;
}

bool CZM_TalvoControlMatUI::HasSelectionPictureAhead() const
{
    return selectionAhead_ && selectionAhead_->picture != nullptr
        && selectionAhead_->rowsDrawn == selectionAhead_->area.Height()
        && CurrentSelectionPictureStamp() == selectionAhead_->stamp;
}

bool CZM_TalvoControlMatUI::TakeSelectionPictureAhead(CZM_MovingSelection& moving, const ZM_RECT& needed)
{
    if (!selectionAhead_ || selectionAhead_->picture == nullptr) {
        return false;
    }
    SelectionPictureAhead ahead = std::move(*selectionAhead_);
    selectionAhead_.reset();
    if (selectionAheadTimer_ != nullptr) {
        selectionAheadTimer_->stop();
    }
    const ZM_RECT& area = ahead.area;
    if (CurrentSelectionPictureStamp() != ahead.stamp || area.left > needed.left || area.top > needed.top
        || needed.right > area.right || needed.bottom > area.bottom) {
        return false;
    }
    CZM_TalvoPage* page = workspace_->GetCurrentPage();
    // The rows a drag begun early finds missing, drawn as the step would draw the whole.
    DrawSelectionPicture(page->GetSelection(), *ahead.picture, area, kMovingPictureFlags, ahead.rowsDrawn);
    moving.picture = std::move(ahead.picture);
    moving.pictureArea = area;
    moving.hasPicture = true;
    return true;
}
