/*
 * Turns the primary button into edits of the stencil box and keeps the picture in an off-screen
 * surface that paint events show on the widget. Each render refits the scene through the view with
 * a callback that paints nothing; pixel and page conversions rely on that fit, so a render has to
 * come before them. A press enters Tracking, drags move the guide, and a release or new content
 * returns to Idle. Mode, line kind and bridge width are read from the owner when they are needed.
 */
#include "properties/dialogs/stencil_bridge_preview.h"

#include "document/operations/object_utils_stencil_bridge_box.h"
#include "properties/dialogs/stencil_bridge_dialog.h"
#include "ui/controls/paint_resize_filter.h"
#include "ui/controls/screen_surface.h"

#include <QWidget>

#include <algorithm>

namespace {

/// Lets the view fit the scene into the picture without painting it.
struct FitOnly {
    void Draw(CZM_DrawContext& /*context*/) { }
};

}  // namespace

CZM_TalvoControlStencilBridgePreview::CZM_TalvoControlStencilBridgePreview(
    CZM_TalvoStencilBridgeDialog& owner)
    : owner_(owner)
{ }

CZM_TalvoControlStencilBridgePreview::~CZM_TalvoControlStencilBridgePreview() = default;

bool CZM_TalvoControlStencilBridgePreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    filter_ = std::make_unique<CZM_PaintResizeFilter>(
        *widget, [this] { PaintToScreen(); }, [this] { Render(); },
        CZM_PaintResizeFilter::LeftDrag {[this](int x, int y) { OnPress(x, y); },
                                         [this](int x, int y, bool) { OnDrag(x, y); },
                                         [this](int x, int y) { OnRelease(x, y); }});
    // Makes the surface and the first fit now, so that a press before the first paint already has
    // a fit to convert with.
    Render();
    return true;
}

void CZM_TalvoControlStencilBridgePreview::SetContent(const CZM_ObjectList* objects,
                                                      CZM_TalvoObjectStencilBox* box)
{
    box_ = box;
    // Takes the former objects and box out of the view first; with two nulls it stays empty, and
    // the render below no longer reaches what the window may be about to release.
    view_.ClearObjects();
    if (objects != nullptr) {
        view_.AddObjectList(*objects, false);
    }
    if (box != nullptr) {
        view_.AddObject(box, true);
    }
    // Drops a drag still in progress: its release then finds Idle and places no line in the new
    // box.
    state_ = State::Idle;
    Redraw();
}

void CZM_TalvoControlStencilBridgePreview::Redraw()
{
    Render();
    (void)Invalidate();
}

void CZM_TalvoControlStencilBridgePreview::Render()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr
        || !surface_.Create(std::max(widget->width(), 1), std::max(widget->height(), 1),
                            CZM_SurfaceKind::Rgb24Screen, std::max(widget->devicePixelRatioF(), 1.0))) {
        return;
    }
    surface_.PaintColor(kBackground);
    FitOnly fit;
    // Run for its fit alone, and before the guide, which converts through it.
    view_.DrawWithCallback(fit, surface_, ZM_ImageRect {0, 0, surface_.GetWidth(), surface_.GetHeight()});
    if (state_ == State::Tracking) {
        DrawGuide();
    }
    surface_.Flush();
}

void CZM_TalvoControlStencilBridgePreview::DrawGuide()
{
    const double width = surface_.GetWidth();
    const double height = surface_.GetHeight();
    // Half a pixel in, so that a one-pixel line covers one row or column.
    const auto strokeRow = [&](int y, std::uint32_t color) {
        surface_.SetColor(color);
        surface_.MoveTo(0.0, y + 0.5);
        surface_.LineTo(width, y + 0.5);
        surface_.Stroke();
    };
    surface_.Save();
    surface_.SetLineWidth(1.0);
    // Whatever is not a horizontal mode comes here, the remove modes included.
    if (!owner_.IsHorizontalMode()) {
        surface_.SetColor(kGuideColor);
        surface_.MoveTo(pointerX_ + 0.5, 0.0);
        surface_.LineTo(pointerX_ + 0.5, height);
        surface_.Stroke();
    } else {
        strokeRow(pointerY_, kGuideColor);
        double x = 0.0;
        double y = 0.0;
        PixelToDocument(pointerX_, pointerY_, x, y);
        // The offsets are taken in inches and then converted, so the red lines follow the scale of
        // the fit: a 0.5 inch bridge with the pointer at y = 3 gives rows at 2.75 and 3.25.
        const double half = owner_.GetBridgeWidth() / 2.0;
        int px = 0;
        int above = 0;
        int below = 0;
        DocumentToPixel(x, y - half, px, above);
        DocumentToPixel(x, y + half, px, below);
        strokeRow(above, kWidthColor);
        strokeRow(below, kWidthColor);
    }
    surface_.Restore();
}

void CZM_TalvoControlStencilBridgePreview::PaintToScreen()
{
    PaintSurfaceOnWidget(GetWidget(), surface_, [this] { Render(); });
}

void CZM_TalvoControlStencilBridgePreview::PixelToDocument(int x, int y, double& inchX, double& inchY) const
{
    view_.PixelToDocument(x, y, inchX, inchY);
}

void CZM_TalvoControlStencilBridgePreview::DocumentToPixel(double inchX, double inchY, int& x, int& y) const
{
    view_.DocumentToPixel(inchX, inchY, x, y);
}

void CZM_TalvoControlStencilBridgePreview::OnPress(int x, int y)
{
    pointerX_ = x;
    pointerY_ = y;
    if (box_ != nullptr) {
        double inchX = 0.0;
        double inchY = 0.0;
        PixelToDocument(x, y, inchX, inchY);
        // Done in the placing modes too. What was taken off is not remembered: a horizontal line
        // pressed in a vertical mode comes back as a vertical one.
        box_->RemoveLine(box_->FindLine(inchX, inchY));
    }
    state_ = State::Tracking;
    Redraw();
}

void CZM_TalvoControlStencilBridgePreview::OnDrag(int x, int y)
{
    if (state_ != State::Tracking) {
        return;
    }
    pointerX_ = x;
    pointerY_ = y;
    Redraw();
}

void CZM_TalvoControlStencilBridgePreview::OnRelease(int x, int y)
{
    if (state_ != State::Tracking) {
        return;
    }
    // Set before the redraw below, which would otherwise still paint the guide.
    state_ = State::Idle;
    if (box_ != nullptr) {
        double inchX = 0.0;
        double inchY = 0.0;
        PixelToDocument(x, y, inchX, inchY);
        // A release outside the box adds nothing; the remove modes only take lines away.
        if (const std::optional<CZM_StencilLineKind> kind = owner_.GetLineKind()) {
            (void)(owner_.IsHorizontalMode() ? box_->AddHorizontalLine(inchX, inchY, *kind)
                                             : box_->AddVerticalLine(inchX, inchY, *kind));
        }
    }
    Redraw();
}
