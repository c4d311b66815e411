#include "objects/draw/preview_view.h"

#include "geometry/paths/path_command.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"
#include "objects/draw/paint_reach.h"
#include "objects/object.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kU = CZM_TalvoObject::kUnitsPerInch;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;

}  // namespace

void CZM_PreviewView::AddObject(CZM_TalvoObject* object, bool force)
{
    if (object == nullptr || (!force && !object->IsVisible())) {
        return;
    }
    if (object->GetKind() == CZM_ObjectKind::Root || object->IsContainerKind()) {
        for (int i = 0; i < object->GetChildCount(); ++i) {
            AddObject(object->GetChild(i), force);
        }
        return;
    }
    objects_.push_back(object);
}

void CZM_PreviewView::AddObjectList(const std::vector<CZM_TalvoObject*>& objects, bool force)
{
    for (CZM_TalvoObject* object : objects) {
        AddObject(object, force);
    }
}

void CZM_PreviewView::DocumentToPixel(double x, double y, int& px, int& py) const
{
    px = int((x * kU + offsetX_) * zoom_);
    py = int((y * kU + offsetY_) * zoom_);
}

void CZM_PreviewView::PixelToDocument(int px, int py, double& x, double& y) const
{
    x = (px / zoom_ - offsetX_) / kU;
    y = (py / zoom_ - offsetY_) / kU;
}

void CZM_PreviewView::Fit(CZM_DrawContext& context, const ZM_ImageRect& rect, bool withTiling)
{
    double w = 0;
    double h = 0;
    double originX = 0;
    double originY = 0;
    if (objects_.size() == 1) {
        w = objects_.front()->GetWidth();
        h = objects_.front()->GetHeight();
    } else {
        double minX = 999999.0;
        double minY = 999999.0;
        double maxX = -9999999.0;
        double maxY = -9999999.0;
        for (const CZM_TalvoObject* object : objects_) {
            double left = 0;
            double right = 0;
            double top = 0;
            double bottom = 0;
            object->GetBoundsRaw(left, right, top, bottom);
            minX = std::min(minX, left);
            minY = std::min(minY, top);
            maxX = std::max(maxX, right);
            maxY = std::max(maxY, bottom);
        }
        w = (maxX - minX) / kU;
        h = (maxY - minY) / kU;
    }
    if (!objects_.empty()) {
        originX = objects_.front()->GetLeft();
        originY = objects_.front()->GetTop();
        for (const CZM_TalvoObject* object : objects_) {
            originX = std::min(originX, object->GetLeft());
            originY = std::min(originY, object->GetTop());
        }
    }
    if (withTiling && tiling_ != nullptr && !tiling_->tiles.empty()) {
        double left = tiling_->tiles.front().left;
        double top = tiling_->tiles.front().top;
        double right = tiling_->tiles.front().right;
        double bottom = tiling_->tiles.front().bottom;
        for (const auto& tile : tiling_->tiles) {
            left = std::min(left, tile.left);
            top = std::min(top, tile.top);
            right = std::max(right, tile.right);
            bottom = std::max(bottom, tile.bottom);
        }
        originX = left / kU;
        originY = top / kU;
        w = (right - left) / kU;
        h = (bottom - top) / kU;
    }
    // A flat extent would divide by zero: it counts as one inch.
    w = w == 0.0 ? 1.0 : w;
    h = h == 0.0 ? 1.0 : h;
    const double targetW = (rect.right - rect.left) / kU;
    const double targetH = (rect.bottom - rect.top) / kU;
    double fittedW = targetW;
    double fittedH = h / w * targetW;
    if (h / w * targetW > targetH) {
        fittedW = w / h * targetH;
        fittedH = targetH;
    }
    zoom_ = fittedW / w;
    zoomX_ = zoomY_ = zoom_;
    context.Save();
    context.SetScale(zoom_);
    context.Scale(zoom_, zoom_);
    const double mx = (targetW - fittedW) * 0.5 * kU;
    const double my = (targetH - fittedH) * 0.5 * kU;
    marginX_ = int(mx);
    marginY_ = int(my);
    offsetX_ = rect.left / zoom_ - originX * kU + mx / zoom_;
    offsetY_ = rect.top / zoom_ - originY * kU + my / zoom_;
    context.Translate(offsetX_, offsetY_);
    context.SetLineWidth(1.0 / zoom_);
}

void CZM_PreviewView::EndFit(CZM_DrawContext& context)
{
    context.Restore();
}

void CZM_PreviewView::Draw(CZM_DrawContext& context, const ZM_ImageRect& rect, CZM_DrawFlags flags,
                           std::uint32_t a, std::uint32_t b)
{
    Fit(context, rect, true);
    {
        // A design of many small shapes paints them in runs, as the canvas does: a shape that
        // paints within its box and stroke may join one. Nothing is left out for lying outside
        // the picture; what does is clipped.
        const CZM_ShapeRuns runs(context);
        const CZM_DrawFlags within = flags | CZM_DrawFlags::Culled;
        for (CZM_TalvoObject* object : objects_) {
            object->Draw(context, PaintsWithinBoxes(*object) ? within : flags, a, b);
        }
    }
    EndFit(context);
}

void CZM_PreviewView::DrawTiles(CZM_DrawContext& context) const
{
    if (tiling_ == nullptr) {
        return;
    }
    context.Save();
    context.SetScale(zoom_);
    context.Scale(zoomX_, zoomY_);
    context.Translate(offsetX_, offsetY_);
    context.SetLineWidth(1.0 / zoom_);
    for (const auto& tile : tiling_->tiles) {
        context.AddRect(tile.left, tile.top, tile.right - tile.left, tile.bottom - tile.top);
        if (!tile.active) {
            context.SetColorAlpha(0x000000, 0.85);
            context.Fill(true);
        }
        context.SetColor(kRed);
        context.Stroke();
    }
    if (tiling_->hasHighlight) {
        const auto& box = tiling_->highlight;
        context.AddRect(box.left, box.top, box.right - box.left, box.bottom - box.top);
        context.SetColor(kGreen);
        context.Stroke();
    }
    const double ox
        = tiling_->columnOverlapOn && tiling_->columnOverlap > 0 ? int(tiling_->columnOverlap * kU) : 0;
    const double oy = tiling_->rowOverlapOn && tiling_->rowOverlap > 0 ? int(tiling_->rowOverlap * kU) : 0;
    if ((!tiling_->columnOverlapOn && !tiling_->rowOverlapOn) || tiling_->tiles.size() < 2) {
        context.Restore();
        return;
    }
    CZM_PreviewTiling::Tile all = tiling_->tiles.front();
    for (const auto& tile : tiling_->tiles) {
        all.left = std::min(all.left, tile.left);
        all.top = std::min(all.top, tile.top);
        all.right = std::max(all.right, tile.right);
        all.bottom = std::max(all.bottom, tile.bottom);
    }
    context.SetColor(kBlue);
    const double dash[] = {2.0, 2.0};
    context.SetDash(dash);
    for (const auto& tile : tiling_->tiles) {
        const bool left = tile.left > all.left;
        const bool top = tile.top > all.top;
        const bool right = tile.right < all.right;
        const bool bottom = tile.bottom < all.bottom;
        const double x1 = tile.left - (left ? ox : 0);
        const double x2 = tile.right + (right ? ox : 0);
        const double y1 = tile.top - (top ? oy : 0);
        const double y2 = tile.bottom + (bottom ? oy : 0);
        if (tiling_->rowOverlapOn) {
            if (top) {
                context.MoveTo(x1, y1);
                context.LineTo(x2, y1);
            }
            if (bottom) {
                context.MoveTo(x1, y2);
                context.LineTo(x2, y2);
            }
        }
        if (tiling_->columnOverlapOn) {
            if (left) {
                context.MoveTo(x1, y1);
                context.LineTo(x1, y2);
            }
            if (right) {
                context.MoveTo(x2, y1);
                context.LineTo(x2, y2);
            }
        }
    }
    context.Stroke();
    context.Restore();
}

namespace {

void AddMarker(CZM_DrawContext& context, CZM_PointD at)
{
    const double s = context.GetScale() > 0.0 ? context.GetScale() : 1.0;
    const double reach = std::floor(6.0 / s);
    const double size = std::floor(10.0 / s);
    context.AddRect(std::trunc(at.x - reach), std::trunc(at.y - reach), size, size);
}

void StrokeWithMarkers(CZM_DrawContext& context, CZM_PointD start, CZM_PointD end)
{
    context.Stroke();
    AddMarker(context, start);
    AddMarker(context, end);
    context.Fill();
}

}  // namespace

void CZM_PreviewView::DrawCommand(CZM_DrawContext& context, const ZM_ImageRect& rect,
                                  const CZM_TalvoPathCommand& command)
{
    Fit(context, rect, false);
    context.SetColor(kCommandColor);
    switch (command.GetKind()) {
    case CZM_TalvoPathCommand::Kind::Move:
        AddMarker(context, static_cast<const CZM_TalvoPathCommandMove&>(command).point);
        context.Fill();
        break;
    case CZM_TalvoPathCommand::Kind::Line: {
        const auto& line = static_cast<const CZM_TalvoPathCommandLine&>(command);
        context.MoveTo(line.start.x, line.start.y);
        context.LineTo(line.end.x, line.end.y);
        StrokeWithMarkers(context, line.start, line.end);
        break;
    }
    case CZM_TalvoPathCommand::Kind::Cubic: {
        const auto& cubic = static_cast<const CZM_TalvoPathCommandCubic&>(command);
        context.MoveTo(cubic.start.x, cubic.start.y);
        context.CurveTo(cubic.control1.x, cubic.control1.y, cubic.control2.x, cubic.control2.y, cubic.end.x,
                        cubic.end.y);
        StrokeWithMarkers(context, cubic.start, cubic.end);
        break;
    }
    }
    EndFit(context);
}
