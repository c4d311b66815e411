/*
 * Keeps two pixel surfaces of the control's size: one with the white ground, the grid and the
 * fitted design, the other with that picture and the overlay on top, which a paint event copies to
 * the screen. LayoutSurface makes both anew and ends in Repaint; Repaint alone copies the kept
 * picture and draws the overlay again, so a drag need not draw the design. The filter made in
 * OnAttach ties the widget's paint, resize and mouse events to these methods.
 */
#include "cutsetup/preview/talvo_control_design_preview.h"

#include "ui/controls/paint_resize_filter.h"
#include "ui/controls/screen_surface.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGridColor = 0xEEEEEE;
constexpr std::uint32_t kGuideColor = 0x0080FF;  // orange, 0x00BBGGRR
constexpr int kGridStep = 16;  // pixels
constexpr double kMargin = 0.05;  // of the width, on every side
}  // namespace

CZM_TalvoControlDesignPreview::CZM_TalvoControlDesignPreview(CZM_DrawFlags flags, bool grid)
    : flags_(flags)
    , grid_(grid)
{ }

CZM_TalvoControlDesignPreview::~CZM_TalvoControlDesignPreview() = default;

bool CZM_TalvoControlDesignPreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    // The left button's drag and the hover reach the preview while it is enabled.
    filter_ = std::make_unique<CZM_PaintResizeFilter>(
        *widget, [this] { PaintToScreen(); }, [this] { LayoutSurface(); },
        CZM_PaintResizeFilter::LeftDrag {[this](int x, int y) {
                                             if (IsEnabled())
                                                 OnPress(x, y);
                                         },
                                         [this](int x, int y, bool) {
                                             if (IsEnabled())
                                                 OnDrag(x, y);
                                         },
                                         [this](int x, int y) {
                                             if (IsEnabled())
                                                 OnRelease(x, y);
                                         },
                                         [this](int x, int y) {
                                             if (IsEnabled())
                                                 OnHover(x, y);
                                         }});
    // Qt then does not clear the background before a paint, so the surface has to cover the whole
    // widget; the white ground sees to that.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking Qt sends moves only while a button is held, and OnHover would not be
    // reached.
    widget->setMouseTracking(true);
    LayoutSurface();
    return true;
}

bool CZM_TalvoControlDesignPreview::Enable(bool enabled)
{
    // The filter asks IsEnabled at each event, so a change takes effect with the next one, even in
    // the middle of a drag.
    enabled_ = enabled;
    return true;
}

void CZM_TalvoControlDesignPreview::SetDesign(const CZM_ObjectList* objects)
{
    TakeDesign(objects);
    LayoutSurface();
}

void CZM_TalvoControlDesignPreview::SetCutDesignBeforeShowing(CZM_TalvoObject& root)
{
    view_.ClearObjects();
    view_.AddCuttableOf(root);
    // A widget not shown yet gets its size as it shows, with the resize that lays it out again.
    const QWidget* widget = GetWidget();
    // The layout is put off only for a hidden widget whose resize is still pending. In the other
    // cases no later resize can be relied on, so it happens here.
    if (widget == nullptr || widget->isVisible() || !widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        LayoutSurface();
    }
}

void CZM_TalvoControlDesignPreview::TakeDesign(const CZM_ObjectList* objects)
{
    view_.ClearObjects();
    // A null list leaves the view empty, and by default a layout then shows only the ground and
    // the grid.
    if (objects != nullptr) {
        view_.AddObjectList(*objects, false);
    }
}

void CZM_TalvoControlDesignPreview::LayoutSurface()
{
    // Comes first because HasScene and the drawing below read the scene that a subclass may change
    // here.
    PrepareScene();
    ZM_RECT client;
    GetClientRect(client);
    // A collapsed control still gets surfaces of one pixel rather than none.
    width_ = std::max(client.Width(), 1);
    height_ = std::max(client.Height(), 1);
    const QWidget* widget = GetWidget();
    if (!CreateScreenSurface(surface_, widget, width_, height_)
        || !CreateScreenSurface(design_, widget, width_, height_)) {
        return;
    }
    design_.PaintColor(kWhite);
    design_.SetLineWidth(1.0);
    if (grid_) {
        DrawGrid();
    }
    DrawContent();
    Repaint();
}

void CZM_TalvoControlDesignPreview::DrawContent()
{
    if (!HasScene()) {
        return;
    }
    // The same inset, a share of the width, on all four sides.
    const int inset = static_cast<int>(kMargin * width_);
    // A control of 200 by 100 pixels has an inset of 10, so the design is fitted between (10, 10)
    // and (190, 90).
    view_.Draw(design_, {inset, inset, width_ - inset, height_ - inset}, flags_, 0, 0);
    ++designDraws_;
}

void CZM_TalvoControlDesignPreview::DrawGrid()
{
    // Lines on pixel centres, so that each covers one whole column or row of pixels.
    design_.SetColor(kGridColor);
    // Starting one step in leaves the edge free: a width of 50 gives lines at 16, 32 and 48.
    for (int x = kGridStep; x < width_; x += kGridStep) {
        design_.MoveTo(x + 0.5, 0);
        design_.LineTo(x + 0.5, height_);
    }
    for (int y = kGridStep; y < height_; y += kGridStep) {
        design_.MoveTo(0, y + 0.5);
        design_.LineTo(width_, y + 0.5);
    }
    design_.Stroke();
}

void CZM_TalvoControlDesignPreview::Repaint()
{
    if (!surface_.IsValid() || !design_.IsValid()) {
        return;
    }
    design_.Flush();
    // The kept picture covers the last overlay, so this copy has to come before DrawOverlay.
    design_.PaintOnto(0, 0, surface_);
    DrawOverlay(surface_);
    surface_.Flush();
    Invalidate();
}

void CZM_TalvoControlDesignPreview::DrawGuideLine(CZM_DrawContext& surface, int x, int y,
                                                  bool horizontal) const
{
    // Save and Restore keep the guide's colour and line width out of what the subclass draws next.
    surface.Save();
    surface.SetColor(kGuideColor);
    surface.SetLineWidth(1.0);
    if (horizontal) {
        surface.MoveTo(0, y + 0.5);
        surface.LineTo(width_, y + 0.5);
    } else {
        surface.MoveTo(x + 0.5, 0);
        surface.LineTo(x + 0.5, height_);
    }
    surface.Stroke();
    surface.Restore();
}

void CZM_TalvoControlDesignPreview::PixelToInches(int x, int y, double& inchX, double& inchY) const
{
    view_.PixelToDocument(x, y, inchX, inchY);
}

void CZM_TalvoControlDesignPreview::InchesToPixel(double inchX, double inchY, int& x, int& y) const
{
    view_.DocumentToPixel(inchX, inchY, x, y);
}

void CZM_TalvoControlDesignPreview::PaintToScreen()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return;
    }
    QPainter painter(widget);
    PaintSurface(painter, surface_);
}
