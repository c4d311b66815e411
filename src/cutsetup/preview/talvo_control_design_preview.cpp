#include "cutsetup/preview/talvo_control_design_preview.h"

#include "ui/controls/screen_surface.h"

#include <QEvent>
#include <QMouseEvent>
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

/// Hands the widget's paint, resize and mouse events to the preview.
class DesignPreviewFilter final : public QObject {
public:
    explicit DesignPreviewFilter(CZM_TalvoControlDesignPreview& preview)
        : preview_(preview)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != preview_.GetWidget()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Paint:
            preview_.PaintToScreen();
            return true;
        case QEvent::Resize:
            preview_.LayoutSurface();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            Mouse(*static_cast<QMouseEvent*>(event));
            return true;
        default:
            return false;
        }
    }

private:
    void Mouse(const QMouseEvent& mouse)
    {
        if (!preview_.IsEnabled()) {
            return;
        }
        const QPoint at = mouse.position().toPoint();
        if (mouse.type() == QEvent::MouseMove) {
            if ((mouse.buttons() & Qt::LeftButton) != 0) {
                preview_.OnDrag(at.x(), at.y());
            } else {
                preview_.OnHover(at.x(), at.y());
            }
        } else if (mouse.button() == Qt::LeftButton) {
            if (mouse.type() == QEvent::MouseButtonPress) {
                preview_.OnPress(at.x(), at.y());
            } else {
                preview_.OnRelease(at.x(), at.y());
            }
        }
    }

    CZM_TalvoControlDesignPreview& preview_;
};

CZM_TalvoControlDesignPreview::CZM_TalvoControlDesignPreview(CZM_DrawFlags flags, bool grid)
    : flags_(flags)
    , grid_(grid)
{ }

CZM_TalvoControlDesignPreview::~CZM_TalvoControlDesignPreview()
{
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoControlDesignPreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    filter_ = std::make_unique<DesignPreviewFilter>(*this);
    widget->installEventFilter(filter_.get());
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    widget->setMouseTracking(true);
    LayoutSurface();
    return true;
}

bool CZM_TalvoControlDesignPreview::Enable(bool enabled)
{
    enabled_ = enabled;
    return true;
}

void CZM_TalvoControlDesignPreview::SetDesign(const CZM_ObjectList* objects)
{
    view_.ClearObjects();
    if (objects != nullptr) {
        view_.AddObjectList(*objects, false);
    }
    LayoutSurface();
}

void CZM_TalvoControlDesignPreview::LayoutSurface()
{
    PrepareScene();
    ZM_RECT client;
    GetClientRect(client);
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
    view_.Draw(design_, {inset, inset, width_ - inset, height_ - inset}, flags_, 0, 0);
    ++designDraws_;
}

void CZM_TalvoControlDesignPreview::DrawGrid()
{
    // Lines on pixel centres, so that each covers one whole column or row of pixels.
    design_.SetColor(kGridColor);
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
    design_.PaintOnto(0, 0, surface_);
    DrawOverlay(surface_);
    surface_.Flush();
    Invalidate();
}

void CZM_TalvoControlDesignPreview::DrawGuideLine(CZM_DrawContext& surface, int x, int y,
                                                  bool horizontal) const
{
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
