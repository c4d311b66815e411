// The frames drawn over the rendered page: the selection's dotted frame with its centre cross and
// eight grips, the distort tool's envelope, and the crop tool's rectangle with its shaded
// surroundings. They go into the composed view only, so a tool refreshes them during a drag by
// composing the view again and drawing the frame once more.

#include "canvas/tools/arrow_tool.h"
#include "canvas/tools/tool_box.h"
#include "canvas/tools/tool_ui.h"
#include "canvas/view/control_mat_ui.h"
#include "canvas/view/selection_frame_picture.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object.h"
#include "ui/resources/icon.h"
#include "workspace/workspace_ui.h"

#include <QWidget>
#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kFrameGrey = 0x888888;
constexpr std::uint32_t kHighlight = 0xFF0000;  // blue (0xBBGGRR)
constexpr std::uint32_t kShade = 0x505050;
constexpr double kShadeAlpha = 0.5;
constexpr double kThinnest = 0.05;  // inches a flat selection's frame still gets

/// A filled square of the given size centred on the point.
void AddHandle(CZM_DrawContext& context, double x, double y, int size)
{
    // Half is rounded down, so an odd size is centred on the point's pixel and an even one on its
    // left edge: at x = 20.7, size 7 covers columns 17 to 23, and size 6 covers 17 to 22.
    const int half = size / 2;
    context.AddRect(std::trunc(x) - half, std::trunc(y) - half, size, size);
}

}  // namespace

// Picks a single frame for the view. A preview list that holds anything hides every frame, so it
// is tested first; then the tool decides between the envelope and the crop rectangle. All other
// cases, the crop tool without a rectangle included, fall through to the selection's own frame,
// which is drawn only when the page's selection has leaf objects.
void CZM_TalvoControlMatUI::DrawSelection(CZM_DrawContext& context)
{
    for (const auto& list : overlayObjects_) {
        if (!list.empty()) {
            return;  // an effect preview is showing: no frame over it
        }
    }
    if (currentToolKind_ == CZM_ToolKind::Distort) {
        DrawEnvelopeFrame(context);
        return;
    }
    const CZM_Bounds* crop = tools_->GetCropFrame();
    if (currentToolKind_ == CZM_ToolKind::Crop && crop != nullptr) {
        DrawCropFrame(context, *crop);
        return;
    }
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || !page->GetSelection().HasLeafObjects()) {
        return;
    }
    const CZM_CornerRect b = page->GetSelection().GetBoundsInUnits();
    const double scale = kPixelsPerInch * zoom_;
    // Only a size of exactly zero gets the substitute, such as the height of a level line; other
    // thin sizes are kept here and held to one pixel below. From here on w and h are view pixels.
    const double w = (b.x2 - b.x1 == 0.0 ? kThinnest : b.x2 - b.x1) * scale;
    const double h = (b.y2 - b.y1 == 0.0 ? kThinnest : b.y2 - b.y1) * scale;
    double x = 0.0;
    double y = 0.0;
    DocumentToView(b.x1, b.y1, x, y);
    const double cx = x + w / 2.0;
    const double cy = y + h / 2.0;

    // The frame's top-left pixel and the pixels to its right and bottom columns and rows; the
    // centre cross's pixel.
    const int left = int(std::floor(x));
    const int top = int(std::floor(y));
    // At least 1, so the left and right columns stay apart when the view is zoomed far out: a w of
    // 0.4 floors to 0 and becomes 1.
    const int width = int(std::max(std::floor(w), 1.0));
    const int height = int(std::max(std::floor(h), 1.0));
    const int crossX = int(std::floor(cx));
    const int crossY = int(std::floor(cy));
    const bool advanced = CZM_TalvoToolUI_Arrow::IsAdvancedGripMode();
    std::vector<CZM_FrameGrip> grips;
    std::array<CZM_GripZone, kGripCount> squares {};
    CZM_GripMetrics metrics;
    if (currentToolKind_ == CZM_ToolKind::Arrow) {
        metrics = CZM_TalvoToolUI_Arrow::GetGripMetrics();
        squares = GripSquares(int(x), int(y), int(w), int(h), metrics);
        // shownGrips_ and squares share one index. The advanced mode gathers no pictures, since it
        // draws plain squares, and a null icon leaves its place without a grip, so grips may hold
        // fewer entries than squares. An entry holds only a pointer, so the pictures must stay
        // where they are until they are painted below.
        for (std::size_t i = 0; i < squares.size() && !advanced; ++i) {
            if (const CZM_Icon* icon = shownGrips_[i]) {
                grips.push_back(
                    {&tools_->GripPicture(*icon, context.GetDeviceScale()), squares[i].left, squares[i].top});
            }
        }
    }
    context.Save();
    // Stroked before the grips. ShowGrips gets the same six numbers, from which it works out the
    // pixels this call inks.
    CZM_SelectionFramePicture::StrokeFrame(context, left, top, width, height, crossX, crossY);
    if (currentToolKind_ == CZM_ToolKind::Arrow) {
        if (advanced) {
            for (const CZM_GripZone& square : squares) {
                // Half a pixel in and one pixel less, so that the one-pixel outline fills the
                // square exactly: at left 10 and size 8 the line runs from 10.5 to 17.5 and covers
                // columns 10 to 17. The line width of 1 and the undotted line are those
                // StrokeFrame left set.
                context.AddRect(square.left + 0.5, square.top + 0.5, metrics.size - 1, metrics.size - 1);
            }
            context.SetColor(0xFFFFFF);
            // White goes in first and the black outline over it, on the same path; the other way
            // round the fill would cover the inner half of the outline.
            context.Fill(true);
            context.SetColor(0x000000);
            // ShowGrips returns false before it has drawn anything on the view, so painting the
            // grips one by one here cannot put a grip down twice.
            context.Stroke();
        } else if (!framePicture_.ShowGrips(context, left, top, width, height, crossX, crossY, grips)) {
            for (const CZM_FrameGrip& grip : grips) {
                CZM_SelectionFramePicture::PaintPicture(context, *grip.picture, grip.left, grip.top);
            }
        }
    }
    context.Restore();
}

// Joins the envelope's four corners, turned into view positions, with a closed dotted line, then
// puts a filled handle on each. The corners come from the tool and not from the selection's
// bounds, but nothing is drawn without selected leaf objects.
void CZM_TalvoControlMatUI::DrawEnvelopeFrame(CZM_DrawContext& context)
{
    CZM_TalvoPage* page = workspace_ != nullptr ? workspace_->GetCurrentPage() : nullptr;
    if (page == nullptr || !page->GetSelection().HasLeafObjects()) {
        return;
    }
    const CZM_EnvelopeFrame& envelope = tools_->envelope;
    std::array<CZM_PointD, 4> corners;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        DocumentToView(envelope.corners[i].x, envelope.corners[i].y, corners[i].x, corners[i].y);
    }
    context.Save();
    context.SetColor(kFrameGrey);
    context.SetLineWidth(1.0);
    context.SetDotted(1);
    context.MoveTo(corners[0].x, corners[0].y);
    for (std::size_t i = 1; i < corners.size(); ++i) {
        context.LineTo(corners[i].x, corners[i].y);
    }
    context.ClosePath();
    context.Stroke();
    context.SetDotted(0);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // Each handle is filled by itself because its colour may differ. The highlighted number
        // counts from 1: 3 marks corners[2], and 0 marks none.
        AddHandle(context, corners[i].x, corners[i].y, envelope.handleSize);
        context.SetColor(envelope.highlighted == int(i) + 1 ? kHighlight : kFrameGrey);
        context.Fill();
    }
    context.Restore();
}

// Repaints the objects layer, shades what lies outside the crop rectangle, then draws the dotted
// outline and its eight handles on top. The order matters: the layer would cover a shade or frame
// drawn before it.
void CZM_TalvoControlMatUI::DrawCropFrame(CZM_DrawContext& context, const CZM_Bounds& crop)
{
    if (workspace_ == nullptr || workspace_->GetCurrentPage() == nullptr) {
        return;
    }
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    DocumentToView(crop.left, crop.top, x1, y1);
    DocumentToView(crop.right, crop.bottom, x2, y2);
    const int W = context.GetWidth();
    const int H = context.GetHeight();

    context.Save();
    objectsLayer_.PaintOnto(0, 0, context);  // the scene under the frame
    // Four strips surround the rectangle and are filled together. In a view of 800 x 600 with a
    // crop from (100, 50) to (300, 250), the left strip is 100 wide and the right one 500, both of
    // full height; between them the top strip is 50 high and the bottom one 350.
    context.AddRect(0, 0, int(x1), H);
    context.AddRect(int(x2), 0, W - int(x2), H);
    context.AddRect(int(x1), 0, int(x2 - x1), int(y1));
    context.AddRect(int(x1), int(y2), int(x2 - x1), H - int(y2));
    context.SetColorAlpha(kShade, kShadeAlpha);
    context.Fill();

    context.SetColor(kFrameGrey);
    context.SetLineWidth(1.0);
    context.SetDotted(1);
    context.MoveTo(x1, y1);
    context.LineTo(x2, y1);
    context.LineTo(x2, y2);
    context.LineTo(x1, y2);
    context.ClosePath();
    context.Stroke();
    context.SetDotted(0);

    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    // Clockwise from the top-left corner, with corners at even indexes and the middles of sides at
    // odd ones. The highlighted number is this index plus 1, so 4 is the middle of the right side;
    // reordering the list would light the wrong handle.
    const std::array<CZM_PointD, 8> handles {
        {{x1, y1}, {cx, y1}, {x2, y1}, {x2, cy}, {x2, y2}, {cx, y2}, {x1, y2}, {x1, cy}}};
    for (std::size_t i = 0; i < handles.size(); ++i) {
        AddHandle(context, handles[i].x, handles[i].y, tools_->cropHandles.handleSize);
        context.SetColor(tools_->cropHandles.highlighted == int(i) + 1 ? kHighlight : kFrameGrey);
        context.Fill();
    }
    context.Restore();
}

// The part of the screen that the selection, its grips and the preview objects take up, cut to the
// view, in global coordinates. Empty when there is no view, no selection rectangle, or nothing of
// the area inside the view.
std::optional<ZM_RECT> CZM_TalvoControlMatUI::EditedAreaOnScreen() const
{
    const QWidget* view = GetViewRef();
    ZM_RECT selection;
    if (view == nullptr || !GetSelectionViewRect(selection)) {
        return std::nullopt;
    }
    // The grips stand outside the frame; a preview may reach past the selection on any side.
    const CZM_GripMetrics grips = CZM_TalvoToolUI_Arrow::GetGripMetrics();
    // A negative offset does not shrink the margin: size 9 with offset 4 reaches 13 pixels, with
    // offset -3 it reaches 9.
    const int reach = grips.size + std::max(grips.offset, 0);
    // A QRect made from two points counts both corners as inside, so 10 to 20 is 11 pixels wide.
    // Swapped corners are put in order before the margin is added, or it would be applied the
    // wrong way.
    QRect shown = QRect(QPoint(selection.left, selection.top), QPoint(selection.right, selection.bottom))
                      .normalized()
                      .adjusted(-reach, -reach, reach, reach);
    for (const auto& list : overlayObjects_) {
        for (const auto& object : list) {
            // Hull boxes are in object units and are divided down to inches before the conversion
            // to view pixels.
            const CZM_Bounds& box = object->GetHullBox();
            const ZM_RECT r = DocumentRectToView(
                {box.left / CZM_TalvoObject::kUnitsPerInch, box.top / CZM_TalvoObject::kUnitsPerInch,
                 box.right / CZM_TalvoObject::kUnitsPerInch, box.bottom / CZM_TalvoObject::kUnitsPerInch});
            shown |= QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).normalized();
        }
    }
    shown &= QRect(0, 0, viewWidth_, viewHeight_);
    if (shown.isEmpty()) {
        return std::nullopt;
    }
    const QPoint topLeft = view->mapToGlobal(shown.topLeft());
    // Right and bottom lie one past the last pixel: a left of 100 and a width of 50 give 150,
    // where QRect's own right() would give 149.
    return ZM_RECT {topLeft.x(), topLeft.y(), topLeft.x() + shown.width(), topLeft.y() + shown.height()};
}
