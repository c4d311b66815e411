// The picture of a selection of the whole page that a press begins for a drag, drawn on the
// drawing threads beside the window's events. A motion straight after the press would wait for
// that picture: about a millisecond and a half for 10,000 small shapes on eight threads, where the
// press itself takes a third of that. Where every top-level object is selected and all of them lie
// in the view, what the objects layer shows of them over the mat stands in for the picture at the
// steps that come before it is done, moved as the picture would be; the first step after, or the
// canvas itself once the picture is done where the pointer has stopped, takes the picture whole,
// and the view shows exactly what it would have shown from then on.
//
// Nothing may change what the threads read, nor fill a cache they read, while they draw: every
// event but the pointer's motion and the paints waits for the picture first, and so does every
// call into the canvas that does not come from the drag's own steps. The thread first saves the
// objects' transforms for the press, which the steps leave as they are: the release and Escape
// wait for the thread before they read what it saved.

#include "canvas/tools/tool_box.h"
#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/draw/paint_reach.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

namespace {

/// View pixels around the selection's box that the stand-in holds: as far as a step repaints
/// around it.
constexpr int kStandInMargin = 8;
/// The thread rouses the drawing threads as it begins: its bands come after the press's save and
/// the sorting, a few tenths of a millisecond at 10,000 squares.
constexpr auto kBandsDueWithin = std::chrono::microseconds(2500);

/// Events handled at once while the picture is drawn beside: the drag's motions, whose steps
/// note where the selection goes and paint, and the layouts and paints of the window (the canvas
/// and the status bar's position) but for the items of lists. The rest waits for the picture.
/// Before the picture is begun, the timer of its slices goes on too: its first slice takes the
/// press's save beside the events, or runs it.
bool GoesOnBeside(const QObject* watched, QEvent::Type type, const QWidget* viewport, const QObject* slices)
{
    switch (type) {
    case QEvent::Timer:
        return watched != nullptr && watched == slices;
    case QEvent::MouseMove:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::LayoutRequest:
        return true;
    case QEvent::Paint: {
        // The lists of the panels draw their items from what the document holds.
        const auto* widget = qobject_cast<const QWidget*>(watched);
        return widget != nullptr
            && (widget == viewport
                || qobject_cast<const QAbstractItemView*>(widget->parentWidget()) == nullptr);
    }
    default:
        return false;
    }
}

/// Installed on the application while a picture is drawn beside: every event the threads' work
/// may not run beside waits for it.
class PictureBesideGuard final : public QObject {
public:
    explicit PictureBesideGuard(CZM_TalvoControlMatUI& canvas)
        : canvas_(canvas)
    { }
    void SetSlices(const QObject* slices) { slices_ = slices; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!GoesOnBeside(watched, event->type(), canvas_.GetViewRef(), slices_)) {
            canvas_.JoinPictureBeside();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CZM_TalvoControlMatUI& canvas_;
    const QObject* slices_ = nullptr;  // the timer of the picture's slices
};

}  // namespace

void CZM_TalvoControlMatUI::GuardPictureBeside()
{
    if (pictureBesideGuard_ == nullptr) {
        pictureBesideGuard_ = std::make_unique<PictureBesideGuard>(*this);
    }
    static_cast<PictureBesideGuard&>(*pictureBesideGuard_).SetSlices(selectionAheadTimer_.get());
    QCoreApplication::instance()->installEventFilter(pictureBesideGuard_.get());
}

bool CZM_TalvoControlMatUI::DrawPictureBeside(CZM_TalvoPage& page, std::function<void()>& save)
{
    SelectionPictureAhead& ahead = *selectionAhead_;
    CZM_TalvoSelection& selection = page.GetSelection();
    const CZM_TalvoObject& root = page.GetRoot();
    const CZM_CornerRect box = selection.GetBoundsInUnits();
    const ZM_RECT shown = DocumentRectToView(CZM_Bounds {box.x1, box.y1, box.x2, box.y2});
    const ZM_RECT area {shown.left - kStandInMargin, shown.top - kStandInMargin, shown.right + kStandInMargin,
                        shown.bottom + kStandInMargin};
    // Objects outside the view would come into it without the page's picture holding them, and
    // one the drag leaves where it is would move with the rest. A press let go of before its
    // picture was begun, a click, has no steps to show it.
    if (!moveBeforeFirstStep_ || QCoreApplication::instance() == nullptr || area.left < 0 || area.top < 0
        || area.right > viewWidth_ || area.bottom > viewHeight_ || area.Width() <= 0 || area.Height() <= 0
        || !ObjectsLayerShowsPage() || objectsLayerScaled_ || matLayerPlacement_ != objectsLayerPlacement_
        || !PaintsWithinBoxes(root) || !SelectsEverything(selection)) {
        return false;
    }
    // What the threads would unite or count on their way is taken here, so that they only read.
    (void)root.GetHullBox();
    standInArea_ = area;
    standInMade_ = false;
    reachBeside_.reset();
    pictureBesideDone_.store(false, std::memory_order_relaxed);
    GuardPictureBeside();
    const int parts = drawThreads_;
    pictureBeside_.Start(
        [this, &page, &ahead, parts, save = std::exchange(save, nullptr)](const std::stop_token& /*stop*/) {
            CZM_TalvoSelection& selection = page.GetSelection();
            RouseBandWorkers(kBandsDueWithin);
            if (beforePictureBeside) {
                beforePictureBeside();
            }
            if (save) {
                save();
            }
            std::jthread reader = ReadReachBeside(page);
            const int height = ahead.area.Height();
            // A drag let go of during the save has no steps left to show the picture. The picture is
            // made here too: a surface of the selection's area, cleared, took the event a twentieth
            // of a millisecond at 10,000 squares.
            if (!pictureBesideDropped_.load(std::memory_order_relaxed)) {
                auto picture = std::make_unique<CZM_DrawContext>();
                if (picture->Create(ahead.area.Width(), height, CZM_SurfaceKind::Argb32,
                                    ahead.stamp.deviceScale)) {
                    picture->ClearAll();
                    ahead.picture = std::move(picture);
                    ahead.sorted = SortSelectionIntoBands(selection, ahead.area, 2 * parts);
                }
            }
            if (ahead.sorted
                && DrawSelectionRows(selection, *ahead.picture, ahead.area, kMovingPictureFlags, 0, height,
                                     parts, &*ahead.sorted)
                && !pictureBesideDropped_.load(std::memory_order_relaxed)) {
                ahead.rowsDrawn = height;
            } else {
                ahead.picture.reset();  // the first step draws its own, or the drag has ended
            }
            EndBandWorkersRouse();
            if (reader.joinable()) {
                reader.join();
            }
            pictureBesideDone_.store(true, std::memory_order_release);
            // A drag held still after a step that showed the page's picture shows the selection's.
            QMetaObject::invokeMethod(
                pictureBesideGuard_.get(), [this] { ShowMovingPictureDrawnBeside(); }, Qt::QueuedConnection);
        });
    // The lines the first step snaps to, read while the threads draw: what changed since the last
    // drag (after a release of thousands of objects, every one of them).
    if (ThePreferences().snapObjects) {
        tools_->snapper.CatchUp(page);
    }
    return true;
}

std::jthread CZM_TalvoControlMatUI::ReadReachBeside(const CZM_TalvoPage& page)
{
    // The release of a move reads where the objects reached before it, which the drag leaves as
    // it is: the members of a few groups are read for their strokes while the picture is drawn,
    // not by the release. Nothing changes the objects until the picture's thread is joined.
    const CZM_TalvoSelection& selection = page.GetSelection();
    const std::span<CZM_TalvoObject* const> objects = selection.Objects();
    constexpr std::size_t kFewListed = 64;
    if (objects.size() > kFewListed
        || std::none_of(objects.begin(), objects.end(),
                        [](const CZM_TalvoObject* object) { return object->HasChildren(); })) {
        return {};
    }
    return std::jthread([this, &page, &selection, objects] {
        reachBeside_ = ReachBeside {.page = &page,
                                    .tree = page.GetRoot().GetTreeRevision(),
                                    .membership = selection.GetMembershipRevision(),
                                    .changes = CZM_TalvoObject::GetChangesEver(),
                                    .reach = ReachOf(objects)};
    });
}

bool CZM_TalvoControlMatUI::DrawsPictureBeside() const
{
    return pictureBeside_.Busy() && !pictureBesideDone_.load(std::memory_order_acquire);
}

void CZM_TalvoControlMatUI::JoinPictureBeside()
{
    if (!pictureBeside_.Busy() && !pressSave_) {
        return;
    }
    if (pictureBeside_.Busy()) {
        pictureBeside_.Wait();
        if (selectionAhead_ && selectionAhead_->picture == nullptr) {
            selectionAhead_->wanted = false;
        }
    }
    if (pressSave_) {
        std::exchange(pressSave_, nullptr)();
    }
    QCoreApplication::instance()->removeEventFilter(pictureBesideGuard_.get());
}

bool CZM_TalvoControlMatUI::DropPressSave()
{
    // A save handed to the thread of a picture drawn beside has left pressSave_.
    if (!pressSave_ || pictureBeside_.Busy()) {
        return false;
    }
    pressSave_ = nullptr;
    QCoreApplication::instance()->removeEventFilter(pictureBesideGuard_.get());
    return true;
}

void CZM_TalvoControlMatUI::DropPictureBeside()
{
    if (!pictureBeside_.Busy()) {
        return;
    }
    pictureBesideDropped_.store(true, std::memory_order_relaxed);
    JoinPictureBeside();
    pictureBesideDropped_.store(false, std::memory_order_relaxed);
}

bool CZM_TalvoControlMatUI::PaintSelectionStandIn(int dx, int dy, CZM_DrawContext& composed)
{
    if (!DrawsPictureBeside()) {
        return false;
    }
    if (!standInMade_) {
        // The objects layer's pixels of the area that are not the mat's, opaque; the rest clear.
        const double scale = objectsLayer_.GetDeviceScale();
        if (!standIn_.Create(standInArea_.Width(), standInArea_.Height(), CZM_SurfaceKind::Argb32, scale)) {
            return false;
        }
        standIn_.ClearAll();
        const std::span<std::uint8_t> shown = objectsLayer_.GetPixels();
        const std::span<std::uint8_t> mat = matLayer_.GetPixels();
        const std::span<std::uint8_t> out = standIn_.GetPixels();
        if (shown.empty() || mat.empty() || out.empty()
            || matLayer_.GetPixelWidth() != objectsLayer_.GetPixelWidth()
            || matLayer_.GetPixelHeight() != objectsLayer_.GetPixelHeight()) {
            return false;
        }
        const int left = static_cast<int>(standInArea_.left * scale);
        const int top = static_cast<int>(standInArea_.top * scale);
        const int width = std::min(standIn_.GetPixelWidth(), objectsLayer_.GetPixelWidth() - left);
        const int height = std::min(standIn_.GetPixelHeight(), objectsLayer_.GetPixelHeight() - top);
        for (int row = 0; row < height; ++row) {
            const std::size_t at = static_cast<std::size_t>(top + row);
            const auto* page
                = reinterpret_cast<const std::uint32_t*>(shown.data() + at * objectsLayer_.GetStride())
                + left;
            const auto* under
                = reinterpret_cast<const std::uint32_t*>(mat.data() + at * matLayer_.GetStride()) + left;
            auto* to = reinterpret_cast<std::uint32_t*>(
                out.data() + static_cast<std::size_t>(row) * standIn_.GetStride());
            for (int column = 0; column < width; ++column) {
                const std::uint32_t rgb = page[column] & 0x00FFFFFFU;
                to[column] = rgb == (under[column] & 0x00FFFFFFU) ? 0U : rgb | 0xFF000000U;
            }
        }
        standIn_.MarkDirty();
        standInMade_ = true;
    }
    standIn_.PaintOnto(standInArea_.left + dx, standInArea_.top + dy, composed);
    ++standInSteps_;
    return true;
}
