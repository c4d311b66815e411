// Zooming and scrolling a large page without waiting for it: the view first shows the last sharp
// picture of the page scaled and moved to where the page now lies, over the mat as it is now, and
// then draws the page sharply a slice of rows at a time, a few milliseconds of it in each pass of
// the event loop, letting events through between the passes, or, where the page draws within a
// couple of frames, whole right after the paint. The finished drawing replaces the stand-in; it is
// what a whole redraw draws, pixel for pixel. Any step of the view or edit of the page before then
// starts the slices again or draws the view whole.
#include "canvas/tools/tool_ui.h"
#include "canvas/view/control_mat_scroll_view.h"
#include "canvas/view/control_mat_ui.h"
#include "canvas/view/view_culling.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "foundation/system/in_parts.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "workspace/workspace_ui.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <span>
#include <stop_token>
#include <vector>

namespace {

/// Every object of the page, drawn plainly, as the objects layer's drawings name it.
constexpr int kPlainMode = 255;
/// Bands of a slice lower than this, view pixels, are not worth a thread of their own.
constexpr int kMinSharpBandRows = 16;
/// Rows of the moved picture below which another thread making them costs more than it saves.
constexpr int kMinPictureBandRows = 64;
/// Objects below which another thread sorting them into slices costs more than it saves: a small
/// group counts its members. A shape of curves costs the sorting a few cache misses, more where
/// the threads that moved it last wrote it, and a part of this many takes a few tenths of a
/// millisecond.
constexpr std::size_t kObjectsPerSortPart = 2048;
/// How long the drawing threads look for work without sleeping once a sorting beside a step's
/// recording begins: its parts and its first slices' bands follow within it.
constexpr auto kSortBesideBandsDueWithin = std::chrono::microseconds(2000);
/// Children of the page per thread counting the objects a move of everything holds, and the most
/// threads that count.
constexpr std::size_t kChildrenPerCountPart = 8192;
constexpr std::size_t kMostCountParts = 4;

/// How long the drawing threads look for the next pass of the sharp drawing without sleeping.
constexpr auto kSharpPassesRouse = std::chrono::microseconds(1000);

/// True on the thread sorting the page into slices beside a step's recording.
thread_local bool sortsBeside = false;

}  // namespace

bool CZM_TalvoControlMatUI::SortsBeside()
{
    return sortsBeside;
}

CZM_TalvoControlMatUI::ViewPlacement CZM_TalvoControlMatUI::CurrentPlacement() const
{
    return {zoom_, {originX_, originY_}, {scrollX_, scrollY_}, {viewWidth_, viewHeight_}};
}

std::optional<CZM_TalvoControlMatUI::SharpTarget> CZM_TalvoControlMatUI::CurrentSharpTarget() const
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    const bool noOverlays = std::all_of(overlayObjects_.begin(), overlayObjects_.end(),
                                        [](const auto& list) { return list.empty(); });
    if (page == nullptr || previewShown_ || !noOverlays) {
        return std::nullopt;
    }
    return SharpTarget {CurrentPlacement(), page, page->GetRoot().GetTreeRevision()};
}

bool CZM_TalvoControlMatUI::TakeScaleSource(KeptView* keptIn)
{
    // The stand-in comes from the latest picture of the page: the objects layer, sharp or moved
    // after a move of everything, unless it holds a scaled stand-in, whose source is kept.
    if (objectsLayerScaled_ && !movedStandIn_) {
        return true;
    }
    const std::optional<SharpTarget> target = CurrentSharpTarget();
    const SharpTarget source = movedStandIn_.value_or(
        SharpTarget {objectsLayerPlacement_, objectsLayerPage_, objectsLayerRevision_});
    if (!target || !StandInPays() || (!movedStandIn_ && !objectsLayerPlain_) || source.page != target->page
        || source.revision != target->revision || source.placement.size != target->placement.size
        || (keptIn == nullptr
            && !scaleSource_.Create(viewWidth_, viewHeight_, CZM_SurfaceKind::Rgb24Screen, deviceScale_))) {
        return false;
    }
    scaleSourceIn_ = keptIn;
    if (keptIn == nullptr) {
        objectsLayer_.PaintOnto(0, 0, scaleSource_);
    }
    scaleSourceTarget_ = source;
    movedStandIn_.reset();
    return true;
}

bool CZM_TalvoControlMatUI::StandInPays() const
{
    return lastWholeDrawMs_ >= standInThreshold_ && lastWholeDrawMs_ >= standInCostFactor_ * lastStandInMs_;
}

bool CZM_TalvoControlMatUI::ShowScaledObjects()
{
    const std::optional<SharpTarget> target = CurrentSharpTarget();
    if (!target || !StandInPays()) {
        return false;
    }
    if (!TakeScaleSource()) {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    // The source may be of another size than the view (taken before a resize): what it does
    // not cover shows the mat until the sharp drawing comes.
    const ViewPlacement& from = scaleSourceTarget_.placement;
    if (scaleSourceTarget_.page != target->page || scaleSourceTarget_.revision != target->revision
        || from.zoom <= 0.0) {
        return false;
    }
    // A view pixel of the source, v, shows the document at (v - origin + scroll) / zoom.
    const double factor = zoom_ / from.zoom;
    ++objectsLayerDraws_;
    matLayer_.PaintOnto(0, 0, objectsLayer_);
    objectsLayer_.Save();
    objectsLayer_.Translate(originX_ - scrollX_ - (from.origin.x - from.scroll.x) * factor,
                            originY_ - scrollY_ - (from.origin.y - from.scroll.y) * factor);
    objectsLayer_.Scale(factor, factor);
    (scaleSourceIn_ != nullptr ? scaleSourceIn_->layer : scaleSource_).PaintOnto(0, 0, objectsLayer_);
    objectsLayer_.Restore();
    objectsLayerScaled_ = true;
    objectsLayerCurrent_ = false;
    ComposeOverObjects(0);
    lastStandInMs_
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    const bool whole = lastWholeDrawMs_ < sharpWholeWithinMs_;
    StartSharpening(*target, whole ? SharpStart::AfterPaint : SharpStart::FrameAfterPaint);
    sharpening_->whole = whole;
    return true;
}

bool CZM_TalvoControlMatUI::HoldsMovableObjects(const CZM_TalvoObject& root, std::size_t count)
{
    // The page's objects are the layers' and those lying on the page outside any layer. A move of
    // a few on a page of many stops counting once past them; a move of many counts in ranges on
    // a few threads, each child read once.
    const auto& children = root.Children();
    const std::size_t parts
        = PartsFor(std::min(count, children.size()), kChildrenPerCountPart, kMostCountParts);
    std::vector<std::size_t> held(parts, 0);
    InParts(children.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end && held[part] <= count; ++i) {
            const CZM_TalvoObject& child = *children[i];
            held[part] += child.GetKind() == CZM_ObjectKind::LayerFolder ? child.Children().size() : 1;
        }
    });
    std::size_t total = 0;
    for (const std::size_t each : held) {
        total += each;
        if (total > count) {
            return false;
        }
    }
    return total == count;
}

bool CZM_TalvoControlMatUI::ObjectsLayerPicturesPage() const
{
    if (ObjectsLayerShowsPage()) {
        return true;
    }
    // A stand-in stands for the page the slices are drawing, while that is the page as it is.
    const std::optional<SharpTarget> target = CurrentSharpTarget();
    return objectsLayerScaled_ && sharpening_ && target && *target == sharpening_->target;
}

bool CZM_TalvoControlMatUI::MovesEverythingAsPicture() const
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    return page != nullptr && movedPictureLine_.IsSlow() && ObjectsLayerPicturesPage();
}

bool CZM_TalvoControlMatUI::MovedAreaDrawsAfterPaint() const
{
    // The area last drawn tells what this one costs (before any, the whole drawing), in the time
    // it holds the window; a page found too slow once stays so while its areas take half as long.
    return !movedAreaLine_.IsSlow();
}

bool CZM_TalvoControlMatUI::SelectsEverything(const CZM_TalvoSelection& selection) const
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || selection.Objects().empty()) {
        return false;
    }
    // The selection holds every object of the page when it holds as many, each one of them. The
    // page counts a layer folder as the objects in it, so a folder in the selection, empty or not,
    // would throw the count out: an empty one selected with all but one object matches it.
    const CZM_TalvoObject& root = page->GetRoot();
    // A listing that Select All or a nudge read as plain shapes on the page itself, unchanged
    // since, holds every object where it is as long as the root's list: no object is read.
    const std::span<CZM_TalvoObject* const> listed = selection.Objects();
    if (selection.NudgeReadingStands() && listed.size() == root.Children().size()) {
        return true;
    }
    const auto onPage = [&root](const CZM_TalvoObject* object) {
        const CZM_TalvoObject* parent = object->GetParent();
        if (object->GetKind() == CZM_ObjectKind::LayerFolder) {
            return false;
        }
        return parent == &root
            || (parent != nullptr && parent->GetKind() == CZM_ObjectKind::LayerFolder
                && parent->GetParent() == &root);
    };
    // Each listed object is read once, a long listing in ranges on a few threads.
    return HoldsMovableObjects(root, listed.size())
        && AllInParts(listed.size(), PartsFor(listed.size(), kChildrenPerCountPart, kMostCountParts),
                      [&](std::size_t i) { return onPage(listed[i]); });
}

bool CZM_TalvoControlMatUI::ShowPageMoved(CZM_PointD offset, std::size_t moved)
{
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || !movedPictureLine_.IsSlow() || moved == 0
        || !HoldsMovableObjects(page->GetRoot(), moved)) {
        return false;
    }
    // Internal units are view pixels at a zoom of one.
    ShowEverythingMoved(static_cast<int>(std::lround(offset.x * zoom_)),
                        static_cast<int>(std::lround(offset.y * zoom_)));
    return true;
}

void CZM_TalvoControlMatUI::ShowEverythingMoved(int dx, int dy)
{
    ShowMovedSelection(dx, dy);
    // The step shows once the view has painted the moved picture: the first slice, which sorts
    // the whole page and draws a third of it, would otherwise take the main thread first.
    if (sharpening_) {
        const SharpTarget target = sharpening_->target;
        StartSharpening(target, SharpStart::AfterPaint);
    }
}

void CZM_TalvoControlMatUI::ShowEverythingMovedWhile(int dx, int dy, const std::function<void()>& meanwhile,
                                                     CZM_TalvoSelection& movedWhole)
{
    const std::optional<MovedPicture> picture = LayMovedPicture(dx, dy);
    if (!picture) {
        // The picture given up for a whole drawing: the step is recorded after it.
        meanwhile();
        return;
    }
    // The sorting needs the picture laid and the slices started, not the view composed over
    // them: the composition, on this thread alone, goes beside it with the recording.
    StartSharpening(picture->target, SharpStart::AfterPaint);
    SortSlicesWhile(
        [&] {
            ComposeMovedPicture(*picture);
            meanwhile();
        },
        &movedWhole);
}

bool CZM_TalvoControlMatUI::MovedAreaPicturePays() const
{
    // The layer showed the page as it was, plainly, over no overlays (the picture kept of it
    // says so). The area last drawn tells what this one costs (before any, the whole drawing);
    // the picture is worth it where that costs some time and twice what the picture took.
    const double estimate = movedAreaLine_.Last();
    const bool pays = movedAreaPictureThreshold_ <= 0.0
        || (estimate >= movedAreaPictureThreshold_ && estimate >= kStandInCostFactor * lastMovedPictureMs_);
    return pays && moveAcross_ && objectsLayerPlain_;
}

std::optional<std::pair<ZM_ImageRect, CZM_Bounds>>
CZM_TalvoControlMatUI::MovedPartAfterPicture(const CZM_Bounds& reach) const
{
    std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> part = PartToDrawAgain(reach);
    if (!part || part->first.Width() <= 0 || part->first.Height() <= 0) {
        return std::nullopt;
    }
    return part;
}

std::pair<int, int> CZM_TalvoControlMatUI::PictureOffset(CZM_PointD by) const
{
    const double k = zoom_ / CZM_TalvoObject::kUnitsPerInch * kPixelsPerInch;
    return {static_cast<int>(std::lround(by.x * k)), static_cast<int>(std::lround(by.y * k))};
}

bool CZM_TalvoControlMatUI::ShowMovedAreaFromPicture(const CZM_Bounds& before, CZM_PointD by,
                                                     const std::function<void()>& meanwhile)
{
    if (!MovedAreaPicturePays()) {
        return false;
    }
    std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> part = MovedPartAfterPicture(MovedReach(before, by));
    if (!part) {
        return false;
    }
    const auto [dx, dy] = PictureOffset(by);
    ShowMovedSelection(dx, dy, std::move(part), &meanwhile);
    return true;
}

bool CZM_TalvoControlMatUI::MovedAreaWillShowFromPicture(const CZM_Bounds& boxes, CZM_PointD by) const
{
    // Each object reaches at least as far as its box: a part too large to draw alone for the
    // boxes is one for their reach too. Strokes that take the reach past the line are rare.
    return MovedAreaPicturePays() && MovedPartAfterPicture(MovedReach(boxes, by));
}

void CZM_TalvoControlMatUI::ShowMovedAreaReadBeside(const MovedReachRead& read,
                                                    const std::function<void()>& meanwhile)
{
    const auto [dx, dy] = PictureOffset(read.by);
    ShowMovedSelection(dx, dy, std::nullopt, &meanwhile, &read);
}

void CZM_TalvoControlMatUI::DrawMoveShownFromPicture()
{
    if (sharpening_ && sharpening_->movedArea) {
        FinishSharpening();
    }
}

void CZM_TalvoControlMatUI::ShowMovedSelection(int dx, int dy,
                                               std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> area,
                                               const std::function<void()>* beside,
                                               const MovedReachRead* read)
{
    std::optional<MovedPicture> picture = LayMovedPicture(dx, dy, beside, read);
    if (!picture) {
        return;
    }
    if (read != nullptr) {
        area = std::move(picture->readArea);
    }
    ComposeMovedPicture(*picture);
    // The area alone is drawn right after the paint: the move shows at once, and exactly a paint
    // later.
    StartSharpening(picture->target, area ? SharpStart::AfterPaint : SharpStart::AtOnce);
    sharpening_->movedArea = std::move(area);
}

std::optional<CZM_TalvoControlMatUI::MovedPicture>
CZM_TalvoControlMatUI::LayMovedPicture(int dx, int dy, const std::function<void()>* beside,
                                       const MovedReachRead* read)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // The work beside runs once, whichever way the picture is made or given up.
    bool ran = beside == nullptr;
    const std::function<void()> once = [&] {
        if (!ran) {
            ran = true;
            (*beside)();
        }
    };
    const std::optional<SharpTarget> target = CurrentSharpTarget();
    if (!target || !movedPicture_.Create(viewWidth_, viewHeight_, CZM_SurfaceKind::Argb32, deviceScale_)) {
        Redraw(0);
        once();
        return std::nullopt;
    }
    // The picture of the selection is what the objects layer shows over the mat; the rest of the
    // page is the mat alone.
    const std::span<std::uint8_t> shown = objectsLayer_.GetPixels();
    const std::span<std::uint8_t> mat = matLayer_.GetPixels();
    const std::span<std::uint8_t> picture = movedPicture_.GetPixels();
    const int width = objectsLayer_.GetPixelWidth();
    const int height = objectsLayer_.GetPixelHeight();
    if (shown.empty() || mat.empty() || picture.empty() || matLayer_.GetPixelWidth() != width
        || matLayer_.GetPixelHeight() != height) {
        Redraw(0);
        once();
        return std::nullopt;
    }
    // Each row stands alone: a view's rows are taken in bands on the drawing threads.
    const auto pictureRows = [&](int first, int last) {
        for (int row = first; row < last; ++row) {
            const auto* from
                = reinterpret_cast<const std::uint32_t*>(shown.data() + row * objectsLayer_.GetStride());
            const auto* under
                = reinterpret_cast<const std::uint32_t*>(mat.data() + row * matLayer_.GetStride());
            auto* to = reinterpret_cast<std::uint32_t*>(picture.data() + row * movedPicture_.GetStride());
            for (int column = 0; column < width; ++column) {
                const std::uint32_t colour = from[column] & 0x00FFFFFFU;
                to[column] = colour == (under[column] & 0x00FFFFFFU) ? 0U : colour | 0xFF000000U;
            }
        }
    };
    // The layer becomes the mat with the picture moved over it, once every row of the picture is
    // made.
    const auto layMoved = [&] {
        movedPicture_.MarkDirty();
        matLayer_.PaintOnto(0, 0, objectsLayer_);
        movedPicture_.PaintOnto(dx, dy, objectsLayer_);
    };
    // Work beside the bands keeps the calling thread, and the band that ends last lays the moved
    // picture there too; the picture's own time is that of its longest band.
    const bool withBeside = beside != nullptr;
    const int threads = withBeside ? drawThreads_ - 1 : drawThreads_;
    const int bands = std::clamp(height / kMinPictureBandRows, 1, std::max(threads, 1));
    std::array<double, kMaxDrawThreads> bandMs {};
    const auto banded = Clock::now();
    if (bands > 1 || withBeside) {
        std::atomic<int> bandsLeft = bands;
        besideBands_ = withBeside ? &once : nullptr;
        RunBands(bands, [&](int band) {
            const auto begun = Clock::now();
            pictureRows(height * band / bands, height * (band + 1) / bands);
            // The last band's count sees every other band's rows written.
            if (withBeside && bandsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                layMoved();
            }
            bandMs[static_cast<std::size_t>(band)]
                = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
            // What the band reads beside is no part of what the picture costs.
            if (read != nullptr) {
                read->band(band, bands);
            }
        });
        besideBands_ = nullptr;
    } else {
        pictureRows(0, height);
        if (read != nullptr) {
            read->band(0, 1);
        }
    }
    once();
    const auto afterBands = Clock::now();
    std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> readArea;
    if (read != nullptr) {
        const std::optional<CZM_Bounds> before = read->before();
        readArea = before ? MovedPartAfterPicture(MovedReach(*before, read->by)) : std::nullopt;
        if (!readArea) {
            // A part too large to draw alone, or one nowhere known: the whole drawing replaces
            // the picture laid, as it replaces the page's.
            Redraw(0);
            return std::nullopt;
        }
    }
    ++objectsLayerDraws_;
    if (!withBeside) {
        layMoved();
    }
    objectsLayerScaled_ = true;
    objectsLayerCurrent_ = false;
    movedStandIn_ = *target;
    const auto spent = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    // What the picture cost until it is laid, whatever ran beside.
    const double made = spent(start, banded)
        + (withBeside ? *std::max_element(bandMs.begin(), bandMs.end()) : spent(banded, afterBands));
    return MovedPicture {*target, made + spent(afterBands, Clock::now()), std::move(readArea)};
}

void CZM_TalvoControlMatUI::ComposeMovedPicture(const MovedPicture& picture)
{
    // What the picture cost: its making and the view's composition over it.
    const auto composing = std::chrono::steady_clock::now();
    ComposeOverObjects(0);
    lastMovedPictureMs_ = picture.madeMs
        + std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - composing).count();
}

void CZM_TalvoControlMatUI::StartSharpening(const SharpTarget& target, SharpStart start)
{
    JoinSortBeside();
    sharpening_ = Sharpening {target};
    ++sharpStarts_;
    if (sharpTimer_ == nullptr) {
        sharpTimer_ = std::make_unique<QTimer>();
        sharpTimer_->setSingleShot(true);
        QObject::connect(sharpTimer_.get(), &QTimer::timeout, [this] { SharpenSlice(); });
    }
    // A zoom step's stand-in is painted before the first slice, which may take a third of a whole
    // drawing, and the next steps of a turn of the wheel, a few milliseconds apart, are each
    // shown before any slice. A view that paints nothing (not exposed) starts the slices a little
    // later all the same.
    sharpWaitsForPaint_ = start != SharpStart::AtOnce && view_ != nullptr && view_->isVisible();
    sharpAfterPaintMs_ = start == SharpStart::FrameAfterPaint ? kSharpAfterPaintMs : 0;
    sharpTimer_->start(sharpWaitsForPaint_ ? kSharpPaintWaitMs : 0);
}

void CZM_TalvoControlMatUI::StartSharpeningAfterPaint()
{
    if (!sharpWaitsForPaint_) {
        return;
    }
    sharpWaitsForPaint_ = false;
    if (!sharpening_ || sharpTimer_ == nullptr) {
        return;
    }
    if (sharpAfterPaintMs_ > 0) {
        sharpTimer_->start(sharpAfterPaintMs_);
        return;
    }
    // Right after the paint, in the event loop's next pass: a timer due at once may also fire in
    // the pass that painted, which then waits for the drawing before the next input is read. A
    // call posted from the paint is sent only in the pass after it. It stands for this drawing
    // alone: a drawing started or given up meanwhile leaves it nothing to do.
    sharpTimer_->stop();
    QMetaObject::invokeMethod(
        sharpTimer_.get(),
        [this, started = sharpStarts_] {
            if (started == sharpStarts_) {
                SharpenSlice();
            }
        },
        Qt::QueuedConnection);
}

void CZM_TalvoControlMatUI::SharpenSlice(bool timed)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = timed ? Clock::now() + sharpPass_ : Clock::time_point::max();
    JoinSortBeside();
    sharpWaitsForPaint_ = false;
    if (!sharpening_) {
        return;
    }
    const std::optional<SharpTarget> target = CurrentSharpTarget();
    if (!target) {
        CancelSharpening();
        return;
    }
    if (*target != sharpening_->target) {
        // The view or the page moved on without drawing it again: start over where it is now.
        const bool whole = sharpening_->whole;
        sharpening_ = Sharpening {*target};
        sharpening_->whole = whole;
    }
    Sharpening& sharpening = *sharpening_;
    if (sharpening.whole) {
        // A whole drawing replaces the stand-in; it lays the mat where the view now lies.
        const bool matLaid = matLayerPlacement_ == target->placement;
        CancelSharpening();
        Redraw(matLaid ? 0 : 1);
        return;
    }
    if (sharpening.movedArea) {
        if (DrawMovedArea(sharpening)) {
            SharpDrawingDone(sharpening.target);
            return;
        }
        // The whole page in slices, as after any other move shown from its picture.
        sharpening.movedArea.reset();
    }
    const CZM_TalvoObject& root = target->page->GetRoot();
    if (sharpening.slice == 0 && !sharpening.sorted) {
        if (!LaySharpMat(sharpening)) {
            CancelSharpening();
            Redraw(0);
            return;
        }
        SortIntoSlices(root, sharpening);
        sharpening.sorted = true;
        if (Clock::now() >= until) {
            sharpTimer_->start(0);
            return;
        }
    }
    // Slices are drawn until the pass's time is up; the one it begins with draws at least an object
    // of each of its bands, and one left unfinished goes on in the next pass.
    while (sharpening.slice < kSharpSlices && DrawSharpSlice(sharpening, {}, until)) {
        ++sharpening.slice;
        if (Clock::now() >= until) {
            break;
        }
    }
    if (sharpening.slice < kSharpSlices) {
        // The next pass comes at once unless an input comes first: its bands find the drawing
        // threads on their cores, where a thread woken for each pass began its band up to a
        // millisecond late.
        if (sharpening.onThreads) {
            RouseBandWorkers(kSharpPassesRouse);
        }
        sharpTimer_->start(0);
        return;
    }
    // Whole: it becomes the objects layer, as a whole drawing would have left it.
    ++objectsLayerDraws_;
    sharpLayer_.PaintOnto(0, 0, objectsLayer_);
    SharpDrawingDone(sharpening.target);
}

void CZM_TalvoControlMatUI::SharpDrawingDone(const SharpTarget& target)
{
    const SharpTarget done = target;
    sharpening_.reset();
    objectsLayerScaled_ = false;
    movedStandIn_.reset();
    objectsLayerCurrent_ = true;
    objectsLayerPlain_ = true;
    overlayPart_.reset();
    objectsLayerPage_ = done.page;
    objectsLayerRevision_ = done.revision;
    objectsLayerChanges_ = CZM_TalvoObject::GetChangesEver();
    objectsLayerScroll_ = done.placement.scroll;
    objectsLayerPlacement_ = done.placement;
    SettleMoveAcross();
    ComposeOverObjects(0);
    // A drag begun over the stand-in (a rubber band) keeps its marks over the sharp drawing.
    if (dragMode_ != 0 && currentTool_ != nullptr) {
        currentTool_->DrawFeedbackAgain();
    }
}

bool CZM_TalvoControlMatUI::LaySharpMat(const Sharpening& sharpening)
{
    if (!sharpLayer_.Create(viewWidth_, viewHeight_, CZM_SurfaceKind::Rgb24Screen, deviceScale_)) {
        return false;
    }
    // A scroll that came through the scroll bars alone leaves the mat where it was drawn.
    if (matLayerPlacement_ != sharpening.target.placement) {
        DrawMat(matLayer_);
    }
    matLayer_.PaintOnto(0, 0, sharpLayer_);
    return true;
}

void CZM_TalvoControlMatUI::SortSlicesWhile(const std::function<void()>& meanwhile,
                                            CZM_TalvoSelection* movedWhole)
{
    const std::optional<SharpTarget> target = CurrentSharpTarget();
    if (!sharpening_ || sharpening_->slice != 0 || sharpening_->sorted || sortBeside_.Busy() || !target
        || *target != sharpening_->target || deviceScale_ != std::floor(deviceScale_)
        || !PaintsOnThreads(target->page->GetRoot()) || !LaySharpMat(*sharpening_)) {
        meanwhile();
        return;
    }
    // What the sorting would unite or count on its way is taken on this thread (the page's paint
    // counts by the test above, its boxes here), so that the other thread only reads the page.
    const CZM_TalvoObject& root = target->page->GetRoot();
    (void)root.GetHullBox();
    // The slices are drawn on there too, band by band on the drawing threads, until the recording
    // is done; the timer's slices go on from where they stopped. The drawing threads are woken
    // now, so that the sorting's parts start as it reaches them, not a wake later.
    Sharpening& sharpening = *sharpening_;
    // What the move read of its groups' members, handed to the sorting's thread whole: the
    // selection's own copy may go with the recording's changes.
    std::vector<MembersLevelSides> levelSides;
    if (movedWhole != nullptr) {
        std::vector<std::vector<std::uint8_t>> taken = movedWhole->TakeMembersLevelSides();
        const std::vector<CZM_TalvoObject*>& groups = movedWhole->Objects();
        for (std::size_t i = 0; i < taken.size() && i < groups.size(); ++i) {
            if (!taken[i].empty()) {
                levelSides.push_back({groups[i], std::move(taken[i])});
            }
        }
        std::ranges::sort(levelSides, std::less<const CZM_TalvoObject*> {}, &MembersLevelSides::group);
    }
    RouseBandWorkers(kSortBesideBandsDueWithin);
    sortBeside_.Start([this, &root, &sharpening, read = std::move(levelSides)](const std::stop_token& stop) {
        sortsBeside = true;
        SortIntoSlices(root, sharpening, read);
        sharpening.sorted = true;
        while (sharpening.slice < kSharpSlices && !stop.stop_requested()) {
            // A slice of one band is drawn with a clip on the whole surface, on the timer.
            if (sharpening.bands[sharpening.slice] < 2 && !sharpening.objects[sharpening.slice].empty()) {
                break;
            }
            if (!DrawSharpSlice(sharpening, stop)) {
                break;
            }
            ++sharpening.slice;
        }
    });
    struct Join {
        CZM_TalvoControlMatUI& canvas;
        ~Join()
        {
            canvas.JoinSortBeside();
            canvas.EndBandWorkersRouse();
        }
    } join {*this};
    meanwhile();
}

void CZM_TalvoControlMatUI::JoinSortBeside()
{
    if (!SortsBeside()) {
        sortBeside_.Stop();
    }
}

ZM_ImageRect CZM_TalvoControlMatUI::SharpSliceRows(int slice) const
{
    const int rows = (viewHeight_ + kSharpSlices - 1) / kSharpSlices;
    return {0, std::min(viewHeight_, slice * rows), viewWidth_, std::min(viewHeight_, (slice + 1) * rows)};
}

/// What a sorting into slices reads throughout: the slices' parts of the document, the view's
/// flags, and whether plain groups give their members.
struct CZM_TalvoControlMatUI::SharpSort {
    Sharpening& sharpening;
    std::span<const MembersLevelSides> levelSides;
    std::array<CZM_Bounds, kSharpSlices> visible {};
    bool plainView = false;
    bool membersOfGroups = true;
    bool threaded = false;  // some round was sorted in several ranges

    /// Whether StrokesLevelSides holds of each child of the group, as the move read it; null where
    /// it was not read.
    const std::uint8_t* LevelSidesOf(const CZM_TalvoObject& group) const
    {
        const auto found = std::ranges::lower_bound(levelSides, &group, std::less<const CZM_TalvoObject*> {},
                                                    &MembersLevelSides::group);
        return found != levelSides.end() && found->group == &group
                && found->each.size() == group.Children().size()
            ? found->each.data()
            : nullptr;
    }
};

namespace {

/// The slices' bits, one a slice.
constexpr int kEverySlice = (1 << 3) - 1;

/// A container the slices take member by member, as the walk of it would draw them: one that
/// lays no layer of its own, clips nothing and is no text.
bool GivesMembers(const CZM_TalvoObject& object)
{
    if (!object.HasChildren() || object.IsTextGroup() || object.GetKind() == CZM_ObjectKind::ClipChild
        || object.GetClipChild() != nullptr) {
        return false;
    }
    const auto* group = dynamic_cast<const CZM_TalvoObjectGroup*>(&object);
    return group == nullptr || !group->PaintsAsLayer();
}

/// About how many objects the container holds at any depth, read down its first children: the
/// members of a group are most often alike.
std::size_t GuessedMembers(const CZM_TalvoObject& object)
{
    std::size_t guess = 1;
    for (const CZM_TalvoObject* each = &object; each != nullptr && each->HasChildren();
         each = each->GetChild(0)) {
        guess = std::min(guess * (static_cast<std::size_t>(each->GetChildCount()) + 1),
                         kObjectsPerSortPart * 64);
    }
    return guess;
}

}  // namespace

bool CZM_TalvoControlMatUI::SharpGate::Keeps(const CZM_Bounds& visible) const
{
    if (!OutsideView(box, visible, pad)) {
        return true;
    }
    // The stroke's reach of a group asks every member: only where the least pad leaves it out.
    double stroke = reach.load(std::memory_order_relaxed);
    if (std::isnan(stroke)) {
        stroke = StrokePad(*group);
        reach.store(stroke, std::memory_order_relaxed);
    }
    return !OutsideView(box, visible, pad + stroke);
}

void CZM_TalvoControlMatUI::SortIntoSlices(const CZM_TalvoObject& root, Sharpening& sharpening,
                                           std::span<const MembersLevelSides> levelSides)
{
    static_assert(kEverySlice == (1 << kSharpSlices) - 1);
    // Boxes a multi-step edit left to be united are united here, before the threads read them.
    (void)root.GetHullBox();
    sharpening.onThreads = deviceScale_ == std::floor(deviceScale_) && PaintsOnThreads(root);
    SharpSort sort {sharpening, levelSides};
    for (int slice = 0; slice < kSharpSlices; ++slice) {
        sort.visible[slice] = ViewRectToDocument(SharpSliceRows(slice));
        sharpening.bands[slice] = sharpening.onThreads
            ? std::clamp(SharpSliceRows(slice).Height() / kMinSharpBandRows, 1, drawThreads_)
            : 1;
    }
    // A slice walks only the objects that the culling of its rows would keep, in their order. The
    // stroke's reach is asked once for each object, here. A page of many is read in ranges on the
    // drawing threads (where they may read the page), each keeping its own lists for each slice
    // and the weights of their objects over the slice's rows, which place its bands; the ranges'
    // lists, joined in order, are the page's order. A large plain group is read in ranges of its
    // own, its lists joined in its place.
    // A plain shape, drawn in the view's own flags, paints nothing past its box widened by its
    // stroke's reach and its edge's antialiasing: a slice or band whose rows it misses by more
    // leaves it out, where the margin of any other object (overlays, hairlines of outline views
    // and of the gradient tool) would have given a band of 16 rows the objects of 48. A band keeps
    // it only where it may touch the band's rows (CullPadsOf): every band that keeps it builds
    // its path and sets its state for it.
    sort.plainView = CullsPlainShapesToReach();
    sharpWeights_.resize(static_cast<std::size_t>(sharpening.onThreads ? drawThreads_ : 1));
    const auto sortRounds = [&] {
        for (auto& weights : sharpWeights_) {
            for (int slice = 0; slice < kSharpSlices; ++slice) {
                if (sharpening.bands[slice] > 1) {
                    weights[slice] = NoRowWeights(SharpSliceRows(slice));
                }
            }
        }
        if (sharpRounds_.empty()) {
            sharpRounds_.push_back(std::make_unique<SharpRound>());
        }
        *sharpRounds_[0] = {&root, kEverySlice, nullptr, 0, std::move(sharpRounds_[0]->parts)};
        sharpRoundsUsed_ = 1;
        bool whole = true;
        for (std::size_t round = 0; round < sharpRoundsUsed_ && whole; ++round) {
            whole = SortRound(sort, round);
        }
        return whole;
    };
    // A clip child among a group's members shapes those after it: the groups are then walked whole.
    if (!sortRounds()) {
        sort.membersOfGroups = false;
        (void)sortRounds();
    }
    // The lists of each round's ranges, in order, with a large group's in its place.
    const auto visitRound = [this](int slice, const auto& visit) {
        const auto walk = [&](const auto& self, std::size_t round) -> void {
            const SharpRound& each = *sharpRounds_[round];
            for (int part = 0; part < each.partCount; ++part) {
                const SharpPart& found = each.parts[static_cast<std::size_t>(part)];
                for (std::size_t k = 0; k < found.used; ++k) {
                    visit(found.pieces[k].lists[slice]);
                    if (found.pieces[k].group != nullptr) {
                        self(self, found.pieces[k].round);
                    }
                }
            }
        };
        walk(walk, 0);
    };
    for (int slice = 0; slice < kSharpSlices; ++slice) {
        std::vector<CZM_TalvoObject*>& objects = sharpening.objects[slice];
        objects.clear();
        visitRound(slice, [&objects](const std::vector<SharpEntry>& list) {
            for (const SharpEntry& entry : list) {
                objects.push_back(entry.object);
            }
        });
    }
    // On the drawing threads, each band of a slice holds about as many of its objects, as the
    // bands of a whole drawing do, and walks only those reaching into its rows; each slice's bands
    // are sorted on a thread of their own.
    // Where a slice's shapes that cairo rasterises lie in a strip of few rows, bands of a row or
    // two would each fill and stroke most of them whole: the slice takes as many bands as keep
    // the shapes two bands both draw under a quarter of them, two at the least. Squares and other
    // shapes laid from their coverage cost a band that keeps them little and are not counted.
    const auto bandsFor = [&](int slice, const ZM_ImageRect& rows, const RowWeights& weights) {
        const int most = sharpening.bands[slice];
        const auto size = static_cast<std::size_t>(rows.Height()) + 1;
        std::vector<std::uint32_t> firsts(size, 0);
        std::vector<std::uint32_t> ends(size, 0);
        std::size_t count = 0;
        const double at = static_cast<double>(originY_ - scrollY_);
        const auto row = [&rows](double y) {
            const double clamped
                = std::clamp(y, static_cast<double>(rows.top), static_cast<double>(rows.bottom));
            return static_cast<std::size_t>(static_cast<int>(clamped) - rows.top);
        };
        visitRound(slice, [&](const std::vector<SharpEntry>& list) {
            for (const SharpEntry& entry : list) {
                const double top = std::floor((entry.box.top - entry.bandPad) * zoom_ + at);
                const double bottom = std::ceil((entry.box.bottom + entry.bandPad) * zoom_ + at);
                if (entry.levelSides || !(bottom > rows.top && top < rows.bottom)) {
                    continue;
                }
                ++firsts[row(top)];
                ++ends[row(bottom)];
                ++count;
            }
        });
        for (int bands = most; bands > 2; --bands) {
            const std::array<int, kMaxDrawThreads + 1> edges = BandEdges(rows, bands, weights);
            const std::span<const int> inner(edges.data() + 1, static_cast<std::size_t>(bands - 1));
            if (4 * DrawnTwice(firsts, ends, inner, rows.top) <= count) {
                return bands;
            }
        }
        return std::min(most, 2);
    };
    const auto sortBands = [&](int slice) {
        const ZM_ImageRect rows = SharpSliceRows(slice);
        for (auto& list : sharpening.bandObjects[slice]) {
            list.clear();
        }
        if (sharpening.bands[slice] < 2 || sharpening.objects[slice].empty()) {
            return;
        }
        RowWeights& weights = sharpWeights_[0][slice];
        for (std::size_t part = 1; part < sharpWeights_.size(); ++part) {
            const std::vector<double>& more = sharpWeights_[part][slice].steps;
            for (std::size_t row = 0; row < weights.steps.size(); ++row) {
                weights.steps[row] += more[row];
            }
        }
        const int bands = bandsFor(slice, rows, weights);
        sharpening.bands[slice] = bands;
        const std::array<int, kMaxDrawThreads + 1> edges = BandEdges(rows, bands, weights);
        std::array<CZM_Bounds, kMaxDrawThreads> bandVisible {};
        for (int band = 0; band < bands; ++band) {
            sharpening.bandRows[slice][band] = {rows.left, edges[band], rows.right, edges[band + 1]};
            bandVisible[band] = ViewRectToDocument(sharpening.bandRows[slice][band]);
        }
        // The bands that keep a group and those around it, asked once for each group.
        const auto gateBands = [&](const auto& self, const SharpGate* gate) -> int {
            if (gate == nullptr) {
                return (1 << bands) - 1;
            }
            if (gate->bands[slice] < 0) {
                int kept = 0;
                for (int band = 0; band < bands; ++band) {
                    if (gate->Keeps(bandVisible[band])) {
                        kept |= 1 << band;
                    }
                }
                gate->bands[slice] = kept & self(self, gate->outer);
            }
            return gate->bands[slice];
        };
        // The bands lie one under the other across the whole view: an object kept by one and left
        // out by a later one is left out by every band after (as is its group).
        visitRound(slice, [&](const std::vector<SharpEntry>& list) {
            for (const SharpEntry& entry : list) {
                const int allowed = gateBands(gateBands, entry.gate);
                bool kept = false;
                for (int band = 0; band < bands; ++band) {
                    if ((allowed & (1 << band)) != 0
                        && !OutsideView(entry.box, bandVisible[band], entry.bandPad)) {
                        sharpening.bandObjects[slice][band].push_back(entry.object);
                        kept = true;
                    } else if (kept) {
                        break;
                    }
                }
            }
        });
    };
    if (sharpening.onThreads && sort.threaded && drawThreads_ >= kSharpSlices) {
        RunBands(kSharpSlices, sortBands);
    } else {
        for (int slice = 0; slice < kSharpSlices; ++slice) {
            sortBands(slice);
        }
    }
}

bool CZM_TalvoControlMatUI::SortRound(SharpSort& sort, std::size_t round)
{
    Sharpening& sharpening = sort.sharpening;
    SharpRound& sorting = *sharpRounds_[round];
    const auto& children = sorting.container->Children();
    const std::size_t count = children.size();
    // Where each range begins: ranges of as many children, or, among a few, of about as many
    // objects, a small group counting its members.
    std::array<std::size_t, kMaxDrawThreads + 1> starts {};
    int parts = 1;
    if (sharpening.onThreads && count >= kObjectsPerSortPart) {
        parts = std::clamp(static_cast<int>(count / kObjectsPerSortPart), 1, drawThreads_);
        for (int part = 0; part <= parts; ++part) {
            starts[part] = count * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
        }
    } else {
        std::vector<std::size_t> weight(count, 1);
        std::size_t total = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const CZM_TalvoObject& child = *children[i];
            const std::size_t guess = sort.membersOfGroups && GivesMembers(child) ? GuessedMembers(child) : 1;
            // A large group is sorted in a round of its own.
            weight[i] = guess < kObjectsPerSortPart ? guess : 1;
            total += weight[i];
        }
        if (sharpening.onThreads) {
            parts = std::clamp(static_cast<int>(total / kObjectsPerSortPart), 1, drawThreads_);
        }
        std::size_t seen = 0;
        int part = 1;
        for (std::size_t i = 0; i < count && part < parts; ++i) {
            seen += weight[i];
            while (part < parts
                   && seen * static_cast<std::size_t>(parts) >= total * static_cast<std::size_t>(part)) {
                starts[part++] = i + 1;
            }
        }
        for (; part < parts; ++part) {
            starts[part] = count;
        }
        starts[parts] = count;
    }
    sort.threaded = sort.threaded || parts > 1;
    sorting.partCount = parts;
    // A large group sorted in a round of its own, as the move read its members.
    const std::uint8_t* childrenLevelSides = sort.LevelSidesOf(*sorting.container);
    if (sorting.parts.size() < static_cast<std::size_t>(parts)) {
        sorting.parts.resize(static_cast<std::size_t>(parts));
    }
    const auto sortPart = [&](int part) {
        SharpPart& found = sorting.parts[static_cast<std::size_t>(part)];
        found.used = 0;
        found.gates.clear();
        found.clipped = false;
        auto& weights = sharpWeights_[static_cast<std::size_t>(part)];
        const auto nextPiece = [&found]() -> SharpPiece& {
            if (found.used == found.pieces.size()) {
                found.pieces.emplace_back();
            }
            SharpPiece& piece = found.pieces[found.used++];
            for (auto& list : piece.lists) {
                list.clear();
            }
            piece.group = nullptr;
            return piece;
        };
        SharpPiece* piece = &nextPiece();
        // `levelSides`, where not null, tells whether StrokesLevelSides holds of the object.
        const auto visit = [&](const auto& self, const CZM_TalvoObject& object, int slices,
                               const SharpGate* gate, const std::uint8_t* levelSides) -> void {
            if (!object.IsVisible()) {
                return;
            }
            // A clip child inside a group whose members are taken would shape those after it.
            if (gate != nullptr && object.GetKind() == CZM_ObjectKind::ClipChild) {
                found.clipped = true;
            }
            if (sort.membersOfGroups && GivesMembers(object)) {
                SharpGate& inner = found.gates.emplace_back();
                inner.group = &object;
                // A group holding the text being edited paints its member's cells too.
                inner.box
                    = object.GetPaintCounts().editedTexts != 0 ? PaintedBox(object) : object.GetHullBox();
                inner.pad = kCullPadPixels / zoom_;
                inner.outer = gate;
                inner.bands.fill(-1);
                int kept = 0;
                for (int slice = 0; slice < kSharpSlices; ++slice) {
                    if ((slices & (1 << slice)) != 0 && inner.Keeps(sort.visible[slice])) {
                        kept |= 1 << slice;
                    }
                }
                if (kept == 0) {
                    return;
                }
                if (GuessedMembers(object) >= kObjectsPerSortPart) {
                    piece->group = &object;
                    piece->slices = kept;
                    piece->gate = &inner;
                    piece = &nextPiece();
                    return;
                }
                const std::uint8_t* membersLevelSides = sort.LevelSidesOf(object);
                const auto& members = object.Children();
                for (std::size_t k = 0; k < members.size(); ++k) {
                    self(self, *members[k], kept, &inner,
                         membersLevelSides != nullptr ? membersLevelSides + k : nullptr);
                }
                return;
            }
            const CullPads pads = CullPadsOf(object, zoom_, sort.plainView);
            const bool level = sort.plainView && !object.HasChildren() && PaintsWithinBoxes(object)
                && (levelSides != nullptr ? *levelSides != 0 : StrokesLevelSides(object));
            const CZM_Bounds box = object.IsTextGroup() || object.GetPaintCounts().editedTexts != 0
                ? PaintedBox(object)
                : object.GetHullBox();
            for (int slice = 0; slice < kSharpSlices; ++slice) {
                if ((slices & (1 << slice)) != 0 && !OutsideView(box, sort.visible[slice], pads.view)) {
                    piece->lists[slice].push_back(
                        {const_cast<CZM_TalvoObject*>(&object), box, pads.band, gate, level});
                    if (sharpening.bands[slice] > 1) {
                        AddRowWeight(object, weights[slice]);
                    }
                }
            }
        };
        for (std::size_t i = starts[part]; i < starts[part + 1]; ++i) {
            visit(visit, *children[i], sorting.slices, sorting.gate,
                  childrenLevelSides != nullptr ? childrenLevelSides + i : nullptr);
        }
    };
    if (parts > 1) {
        RunBands(parts, sortPart);
    } else {
        sortPart(0);
    }
    // The large groups met are sorted next, each in a round of its own.
    bool whole = true;
    for (int part = 0; part < parts; ++part) {
        SharpPart& found = sorting.parts[static_cast<std::size_t>(part)];
        whole = whole && !found.clipped;
        for (std::size_t k = 0; k < found.used; ++k) {
            SharpPiece& piece = found.pieces[k];
            if (piece.group == nullptr) {
                continue;
            }
            if (sharpRoundsUsed_ == sharpRounds_.size()) {
                sharpRounds_.push_back(std::make_unique<SharpRound>());
            }
            SharpRound& next = *sharpRounds_[sharpRoundsUsed_];
            next = {piece.group, piece.slices, piece.gate, 0, std::move(next.parts)};
            piece.round = sharpRoundsUsed_++;
        }
    }
    return whole;
}

bool CZM_TalvoControlMatUI::DrawSharpSlice(Sharpening& sharpening, const std::stop_token& stop,
                                           std::chrono::steady_clock::time_point until)
{
    using Clock = std::chrono::steady_clock;
    const bool timed = until != Clock::time_point::max();
    // Each band is drawn as the whole would be, moved up by its first row; one taken up again
    // after a stop, or in the next pass once this one's time is up, draws the objects after those
    // it drew, over the same transform, so its pixels are those of a band drawn at once. Each
    // band draws one object at least before the time tells. Returns how many it drew.
    const auto drawRows = [&](CZM_DrawContext& context, const ZM_ImageRect& rows,
                              std::span<CZM_TalvoObject* const> objects) -> std::size_t {
        const double savedScale = context.GetScale();
        context.Save();
        context.Translate(-rows.left, -rows.top);
        context.Scale(zoom_, zoom_);
        context.Translate((originX_ - scrollX_) / zoom_, (originY_ - scrollY_) / zoom_);
        context.SetScale(zoom_);
        const CZM_Bounds visible = ViewRectToDocument(rows);
        std::size_t drawn = 0;
        {
            const CZM_ShapeRuns runs(context);
            for (; drawn < objects.size() && !stop.stop_requested()
                 && (drawn == 0 || !timed || Clock::now() < until);
                 ++drawn) {
                CZM_TalvoObject::AskAheadForDrawing(objects, drawn);
                DrawObjectTree(objects[drawn], context, kPlainMode, visible);
            }
        }
        context.SetScale(savedScale);
        context.Restore();
        context.Flush();
        return drawn;
    };
    const int slice = sharpening.slice;
    const ZM_ImageRect rows = SharpSliceRows(slice);
    auto& drawnOf = sharpening.bandDrawn[slice];
    // A slice of one band is drawn on the whole surface clipped to its rows, counted as the first.
    const auto drawWhole = [&] {
        const std::span<CZM_TalvoObject* const> objects = sharpening.objects[slice];
        sharpLayer_.Save();
        sharpLayer_.ClipToRect(rows.left, rows.top, rows.Width(), rows.Height());
        drawnOf[0] += drawRows(sharpLayer_, {0, 0, viewWidth_, viewHeight_},
                               objects.subspan(std::min(drawnOf[0], objects.size())));
        sharpLayer_.Restore();
        return drawnOf[0] >= objects.size();
    };
    const int bands = sharpening.bands[slice];
    if (bands < 2 || sharpening.objects[slice].empty()) {
        return drawWhole();
    }
    sharpLayer_.Flush();
    const std::array<ZM_ImageRect, kMaxDrawThreads>& rects = sharpening.bandRows[slice];
    bool windows = true;
    for (int i = 0; i < bands && windows; ++i) {
        windows = bandLayers_[i].CreateWindowOnto(sharpLayer_, rects[i]);
    }
    if (windows) {
        // Each thread takes the next band no thread has taken, until none is left: a band whose
        // thread the system starts late is drawn by the first thread done with its own.
        std::atomic<int> next {0};
        RunBands(bands, [&](int) {
            for (int i = next.fetch_add(1, std::memory_order_relaxed); i < bands;
                 i = next.fetch_add(1, std::memory_order_relaxed)) {
                const std::span<CZM_TalvoObject* const> objects = sharpening.bandObjects[slice][i];
                drawnOf[i] += drawRows(bandLayers_[i], rects[i],
                                       objects.subspan(std::min(drawnOf[i], objects.size())));
            }
        });
    }
    // The windows end before the surface under them can change.
    for (int i = 0; i < bands; ++i) {
        bandLayers_[i].Release();
    }
    sharpLayer_.MarkDirty();
    if (!windows) {
        // Bands begun in an earlier pass or beside the recording get their mat back, and the slice
        // is drawn whole from then on.
        if (std::any_of(drawnOf.begin(), drawnOf.end(), [](std::size_t drawn) { return drawn > 0; })) {
            matLayer_.PaintRegionOnto(rows.left, rows.top, rows.left, rows.top, rows.Width(), rows.Height(),
                                      sharpLayer_);
            drawnOf = {};
        }
        sharpening.bands[slice] = 1;
        return drawWhole();
    }
    for (int i = 0; i < bands; ++i) {
        if (drawnOf[i] < sharpening.bandObjects[slice][i].size()) {
            return false;
        }
    }
    return true;
}

void CZM_TalvoControlMatUI::FinishSharpening()
{
    while (sharpening_) {
        SharpenSlice(false);
    }
    if (sharpTimer_ != nullptr) {
        sharpTimer_->stop();
    }
}

void CZM_TalvoControlMatUI::CancelSharpening()
{
    JoinSortBeside();
    sharpening_.reset();
    ++sharpStarts_;
    moveAcross_.reset();
    if (sharpTimer_ != nullptr) {
        sharpTimer_->stop();
    }
}
