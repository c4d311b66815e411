// What the tools draw their feedback with: they draw on the composed view, and the objects layer
// wipes it.
#include "canvas/view/control_mat_ui.h"
#include "canvas/view/view_culling.h"
#include "document/page.h"
#include "foundation/system/in_parts.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <vector>

namespace {

/// A plain group of fewer members is drawn on this thread: at 2,000 squares its outline takes
/// about 2 ms, less than the bands' start.
constexpr int kFeedbackBandMembers = 2000;
/// The fewest rows a band of the feedback takes. A member is stroked by every band within the
/// culling's pad (16 pixels) of it, each band cutting away what lies past its rows: bands of 48
/// rows stroke a small shape about 1.7 times, bands of 24 about 2.3 times.
constexpr int kFeedbackBandRows = 48;

/// Whether the group's drawing with these flags is its members' drawing one after another with
/// the same flags and colours (CZM_TalvoObject::DrawChildren): a plain group, shown, that clips
/// none of its members.
bool DrawsAsItsMembers(const CZM_TalvoObject& group, CZM_DrawFlags flags)
{
    if (typeid(group) != typeid(CZM_TalvoObjectGroup) || !Has(flags, CZM_DrawFlags::Contents)
        || (!group.IsVisible() && !Has(flags, CZM_DrawFlags::DrawHidden))) {
        return false;
    }
    const auto& members = group.Children();
    return std::none_of(members.begin(), members.end(), [](const std::unique_ptr<CZM_TalvoObject>& member) {
        return member->GetKind() == CZM_ObjectKind::ClipChild;
    });
}

}  // namespace

void CZM_TalvoControlMatUI::ClearFeedback()
{
    objectsLayer_.PaintOnto(0, 0, composedView_);
}

void CZM_TalvoControlMatUI::ClearFeedback(double left, double top, double width, double height)
{
    objectsLayer_.PaintRegionOnto(left, top, left, top, width, height, composedView_);
}

void CZM_TalvoControlMatUI::RedrawObjectsLayer()
{
    DrawDocument(objectsLayer_, 255);
}

void CZM_TalvoControlMatUI::PaintObjectsLayer(CZM_DrawContext& context)
{
    objectsLayer_.PaintOnto(0, 0, context);
}

void CZM_TalvoControlMatUI::PaintMatLayer(CZM_DrawContext& context)
{
    matLayer_.PaintOnto(0, 0, context);
}

void CZM_TalvoControlMatUI::DrawFeedbackObject(CZM_TalvoObject& object, CZM_DrawFlags flags, std::uint32_t a,
                                               std::uint32_t b)
{
    // The outline of a group of 100,000 squares took the main thread over 100 ms on its own.
    if (object.GetChildCount() >= kFeedbackBandMembers && DrawFeedbackMembersInBands(object, flags, a, b)) {
        return;
    }
    composedView_.Save();
    ApplyViewTransform(composedView_);
    object.Draw(composedView_, flags, a, b);
    composedView_.Restore();
}

bool CZM_TalvoControlMatUI::DrawFeedbackMembersInBands(CZM_TalvoObject& group, CZM_DrawFlags flags,
                                                       std::uint32_t a, std::uint32_t b)
{
    // Bands of rows, moved by whole device pixels, give every pixel the one drawing's coverage.
    const CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    CZM_DrawContext& view = composedView_;
    const double deviceScale = view.GetDeviceScale();
    if (page == nullptr || drawThreads_ < 2 || deviceScale != std::floor(deviceScale)
        || !PaintsWithinBoxes(page->GetRoot()) || !DrawsAsItsMembers(group, flags)) {
        return false;
    }
    // Boxes an edit left to be united are united here, before the threads read them.
    (void)page->GetRoot().GetHullBox();
    // Each member is kept by a band as the canvas's culling keeps it (its box widened by its
    // stroke's reach and the culling's pad); the rows they reach are the ones banded.
    const auto& members = group.Children();
    const std::size_t count = members.size();
    std::vector<CZM_Bounds> boxes(count);
    std::vector<double> pads(count);
    const double cullPad = kCullPadPixels / zoom_;
    const std::size_t parts = PartsFor(count, kObjectsPerReadingPart, kMostObjectParts);
    struct Reach {
        double top = std::numeric_limits<double>::infinity();
        double bottom = -std::numeric_limits<double>::infinity();
        bool anywhere = false;  // a member holding members of its own, or of no box
    };
    std::vector<Reach> reaches(parts);
    InParts(count, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        Reach& reach = reaches[part];
        for (std::size_t i = begin; i < end; ++i) {
            const CZM_TalvoObject& member = *members[i];
            boxes[i] = member.GetHullBox();
            pads[i] = cullPad + StrokePad(member);
            if (member.HasChildren() || boxes[i].IsAllZero()) {
                reach.anywhere = true;
            }
            reach.top = std::min(reach.top, boxes[i].top - pads[i]);
            reach.bottom = std::max(reach.bottom, boxes[i].bottom + pads[i]);
        }
    });
    const CZM_Bounds all = ViewRectToDocument({0, 0, viewWidth_, viewHeight_});
    const double rowsPerUnit = viewHeight_ / (all.bottom - all.top);
    int top = viewHeight_;
    int bottom = 0;
    for (const Reach& reach : reaches) {
        if (reach.anywhere) {
            top = 0;
            bottom = viewHeight_;
            break;
        }
        if (reach.top <= reach.bottom) {
            const double first = std::floor((reach.top - all.top) * rowsPerUnit) - 1;
            const double last = std::ceil((reach.bottom - all.top) * rowsPerUnit) + 1;
            top = std::min(top, static_cast<int>(std::clamp(first, 0.0, double(viewHeight_))));
            bottom = std::max(bottom, static_cast<int>(std::clamp(last, 0.0, double(viewHeight_))));
        }
    }
    if (bottom <= top) {
        return true;  // every member lies past the view's rows: nothing to draw
    }
    // Rows too few to share out make one band, drawn here: its members still join the runs.
    const int rows = bottom - top;
    const int bands = std::max(1, std::min(2 * drawThreads_, rows / kFeedbackBandRows));
    view.Flush();
    std::atomic<int> next {0};
    std::vector<std::uint8_t> drawn(static_cast<std::size_t>(bands), 0);
    const auto bandRect = [&](int i) {
        return ZM_ImageRect {0, top + rows * i / bands, viewWidth_, top + rows * (i + 1) / bands};
    };
    // A member kept so paints nothing past its box and stroke: a shape of level and upright
    // sides joins the band's runs, where a stroke of its own for each of 100,000 squares held the
    // pointer's arrival over their group for 45 ms.
    const auto drawMembers = [&](CZM_DrawContext& onto, const CZM_Bounds& visible) {
        const CZM_ShapeRuns runs(onto);
        for (std::size_t m = 0; m < count; ++m) {
            if (!OutsideView(boxes[m], visible, pads[m])) {
                CZM_TalvoObject& member = *members[m];
                member.Draw(onto, member.HasChildren() ? flags : flags | CZM_DrawFlags::Culled, a, b);
            }
        }
    };
    const auto drawBands = [&](int) {
        // Each thread draws the next band none has taken through a window of its own.
        CZM_DrawContext onto;
        for (int i = next++; i < bands; i = next++) {
            const ZM_ImageRect rect = bandRect(i);
            if (!onto.CreateWindowOnto(view, rect)) {
                continue;
            }
            onto.Save();
            onto.Translate(0, -rect.top);
            ApplyViewTransform(onto);
            drawMembers(onto, ViewRectToDocument(rect));
            onto.Restore();
            onto.Flush();
            drawn[static_cast<std::size_t>(i)] = 1;
        }
        onto.Release();
    };
    if (bands > 1) {
        RunBands(std::min(drawThreads_, bands), drawBands);
    }
    view.MarkDirty();
    // A band whose window could not be made, or the one band, is drawn here, clipped to its rows.
    for (int i = 0; i < bands; ++i) {
        if (drawn[static_cast<std::size_t>(i)] == 0) {
            const ZM_ImageRect rect = bandRect(i);
            view.Save();
            view.ClipToRect(rect.left, rect.top, rect.Width(), rect.Height());
            ApplyViewTransform(view);
            drawMembers(view, ViewRectToDocument(rect));
            view.Restore();
        }
    }
    return true;
}
