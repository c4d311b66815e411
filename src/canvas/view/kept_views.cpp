// Views kept across zoom steps: a zoom step that leaves a view whose objects layer is a whole sharp
// drawing of the page keeps that layer and the mat under it, so that a later step (the wheel, the
// zoom tool, a menu command or a key) or a scroll that lands on exactly that view shows it at once
// instead of drawing the page again.
//
// A view is kept only where no object changed since the layer was last made to show the page. A
// kept view stands for the page only while nothing that is drawn can have changed: the page is
// the one it was drawn from, at the same tree revision, no object of any page changed since (the
// count of every change, which no step resets), the outline view and the tool that changes how
// strokes are drawn are as they were, and no overlay list, registration marks, preview or text
// being edited paints over the page. The view is the same zoom, origin, scroll position and size
// at the same density, and the mat, drawn for it now, is the kept mat byte for byte, whatever
// changed its look in between. Any change of what is drawn lets every kept view go at the next
// step or scroll.
//
// The surfaces change hands: the step that leaves a view draws a new objects layer and a new mat
// anyway, so the layer and the mat left go into the kept view and the canvas draws the next view
// into the surfaces of the view let go (or of one shown again, or new ones). Every drawing of the
// mat paints each of its pixels opaque, and every whole drawing of the objects layer lays the mat
// under all its rows first, so what a surface showed before is gone by the time it is shown; the
// picture a stand-in is scaled from is taken before the layer goes. Showing a kept view exchanges
// its layer with the canvas's. Keeping costs no copy of any pixel, so every view that may be kept
// is; showing one costs the comparison of the mats.
//
// Memory: at most kMostKeptViews views, their layers and mats together within kKeptViewsBytes,
// the surfaces waiting to be used again included: the layer and the mat of a view of 1920 x 1080
// take 16.6 MB, so four such views are kept, or one of that size at twice the density.
#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "foundation/preferences/preferences.h"
#include "objects/object.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace {

/// Bytes of a comparison below which another thread taking a part costs more than it
/// saves.
constexpr std::size_t kBytesPerPart = std::size_t {1} << 20;

/// Runs `part(begin, end)` over ranges of bytes that together make `size`.
using ByteParts
    = std::function<void(std::size_t size, const std::function<void(std::size_t, std::size_t)>& part)>;

bool SameBytes(CZM_DrawContext& a, CZM_DrawContext& b, const ByteParts& inParts)
{
    a.Flush();
    b.Flush();
    const std::span<const std::uint8_t> first = a.GetPixels();
    const std::span<const std::uint8_t> second = b.GetPixels();
    if (first.empty() || first.size() != second.size() || a.GetStride() != b.GetStride()
        || a.GetDeviceScale() != b.GetDeviceScale()) {
        return false;
    }
    std::atomic<bool> same = true;
    inParts(first.size(), [&](std::size_t begin, std::size_t end) {
        if (!std::equal(first.begin() + static_cast<std::ptrdiff_t>(begin),
                        first.begin() + static_cast<std::ptrdiff_t>(end),
                        second.begin() + static_cast<std::ptrdiff_t>(begin))) {
            same.store(false, std::memory_order_relaxed);
        }
    });
    return same.load(std::memory_order_relaxed);
}

std::size_t BytesOf(const CZM_DrawContext& surface)
{
    return static_cast<std::size_t>(surface.GetStride()) * static_cast<std::size_t>(surface.GetPixelHeight());
}

/// The bytes of a view's layer and mat.
template <typename View> std::size_t ViewBytes(const View& view)
{
    return BytesOf(view.layer) + BytesOf(view.mat);
}

}  // namespace

CZM_TalvoControlMatUI::KeptViewDrawn CZM_TalvoControlMatUI::KeptViewDrawnNow(const CZM_TalvoPage& page) const
{
    return {&page, page.GetRoot().GetTreeRevision(), CZM_TalvoObject::GetChangesEver(),
            ThePreferences().outlinesOnly, currentToolKind_ == CZM_ToolKind::Gradient};
}

bool CZM_TalvoControlMatUI::KeptViewsStand(const CZM_TalvoPage* page)
{
    if (page != nullptr && keptViewsDrawn_ && *keptViewsDrawn_ == KeptViewDrawnNow(*page)) {
        return true;
    }
    // A stand-in scaled from a kept layer keeps its source.
    if (scaleSourceIn_ != nullptr) {
        scaleSource_.Swap(scaleSourceIn_->layer);
        scaleSourceIn_ = nullptr;
    }
    keptViews_.clear();
    keptViewsDrawn_.reset();
    return false;
}

void CZM_TalvoControlMatUI::InByteParts(std::size_t size,
                                        const std::function<void(std::size_t, std::size_t)>& part)
{
    // A view's surfaces are copied and compared on the drawing threads, a range of rows' bytes each.
    const int parts = static_cast<int>(std::min<std::size_t>(size / kBytesPerPart, drawThreads_));
    if (parts < 2) {
        part(0, size);
        return;
    }
    RunBands(parts, [&](int i) {
        part(size * static_cast<std::size_t>(i) / static_cast<std::size_t>(parts),
             size * static_cast<std::size_t>(i + 1) / static_cast<std::size_t>(parts));
    });
}

std::size_t CZM_TalvoControlMatUI::KeptViewsBytes() const
{
    std::size_t total = 0;
    for (const std::unique_ptr<KeptView>& view : keptViews_) {
        total += ViewBytes(*view);
    }
    return spareView_ != nullptr ? total + ViewBytes(*spareView_) : total;
}

void CZM_TalvoControlMatUI::KeepViewBeforeZoom()
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    const bool stand = KeptViewsStand(page);
    const ViewPlacement placement = CurrentPlacement();
    if (page == nullptr || !ObjectsLayerShowsPage() || objectsLayerScaled_ || sharpening_
        || objectsLayerChanges_ != CZM_TalvoObject::GetChangesEver() || registrationMarksShown_
        || objectsLayerPlacement_ != placement || matLayerPlacement_ != placement
        || page->GetRoot().GetPaintCounts().editedTexts != 0
        || BytesOf(objectsLayer_) + BytesOf(matLayer_) > kKeptViewsBytes) {
        return;
    }
    if (!stand) {
        keptViewsDrawn_ = KeptViewDrawnNow(*page);
    }
    // The view kept here before, or else the surfaces a view shown again left, or the view left
    // longest ago where there are as many as may be kept, take the layer and the mat.
    auto same
        = std::find_if(keptViews_.begin(), keptViews_.end(),
                       [&](const std::unique_ptr<KeptView>& view) { return view->placement == placement; });
    std::unique_ptr<KeptView> view;
    if (same != keptViews_.end()) {
        view = std::move(*same);
        keptViews_.erase(same);
    } else if (spareView_ != nullptr) {
        view = std::move(spareView_);
    } else if (keptViews_.size() >= kMostKeptViews) {
        view = std::move(keptViews_.back());
        keptViews_.pop_back();
    } else {
        view = std::make_unique<KeptView>();
    }
    // A page shown scaled first at the step takes its stand-in from the layer kept; otherwise the
    // layer the canvas now has holds no picture of the page.
    scaleSourceIn_ = nullptr;
    const bool scaled = TakeScaleSource(view.get());
    view->placement = placement;
    objectsLayer_.Swap(view->layer);
    matLayer_.Swap(view->mat);
    ++objectsLayerDraws_;
    ++matLayerDraws_;
    objectsLayerCurrent_ = false;
    objectsLayerScaled_ = scaled;
    if (!scaled) {
        objectsLayerPlain_ = false;
        movedStandIn_.reset();
    }
    // Within the budget and the count, the latest view first; those left longest ago go.
    std::size_t total = ViewBytes(*view) + (spareView_ != nullptr ? ViewBytes(*spareView_) : 0);
    std::size_t held = 0;
    while (held < keptViews_.size() && held + 1 < kMostKeptViews
           && total + ViewBytes(*keptViews_[held]) <= kKeptViewsBytes) {
        total += ViewBytes(*keptViews_[held]);
        ++held;
    }
    keptViews_.resize(held);
    keptViews_.insert(keptViews_.begin(), std::move(view));
}

bool CZM_TalvoControlMatUI::ShowKeptView()
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    const ViewPlacement placement = CurrentPlacement();
    if (keptViews_.empty() || !KeptViewsStand(page) || previewShown_ || registrationMarksShown_
        || !std::all_of(overlayObjects_.begin(), overlayObjects_.end(),
                        [](const auto& list) { return list.empty(); })
        || page->GetRoot().GetPaintCounts().editedTexts != 0 || matLayerPlacement_ != placement) {
        return false;
    }
    const auto inParts = [this](std::size_t size, const std::function<void(std::size_t, std::size_t)>& part) {
        InByteParts(size, part);
    };
    const auto found
        = std::find_if(keptViews_.begin(), keptViews_.end(), [&](const std::unique_ptr<KeptView>& view) {
              return view->placement == placement
                  && view->layer.GetPixelWidth() == objectsLayer_.GetPixelWidth()
                  && view->layer.GetPixelHeight() == objectsLayer_.GetPixelHeight()
                  && view->layer.GetKind() == objectsLayer_.GetKind()
                  && view->layer.GetDeviceScale() == objectsLayer_.GetDeviceScale()
                  && SameBytes(view->mat, matLayer_, inParts);
          });
    if (found == keptViews_.end()) {
        return false;
    }
    // The layer becomes the whole drawing the view was, as a sharp drawing would leave it; the
    // view takes the layer the canvas had and waits to keep the next view left.
    CancelSharpening();
    scaleSourceIn_ = nullptr;
    objectsLayer_.Swap((*found)->layer);
    spareView_ = std::move(*found);
    keptViews_.erase(found);
    ++objectsLayerDraws_;
    SharpDrawingDone({placement, page, page->GetRoot().GetTreeRevision()});
    return true;
}
