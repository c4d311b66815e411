/*
 * Keeps the strips' picture in an off-screen surface: new shapes, a resize or an attach renders
 * it, and a paint event shows it through the filter on the widget. The shapes are read again at
 * each render, from a view of the caller's array; neither the array nor the shapes are copied. One
 * flag picks both the background and the strip colour.
 */
#include "properties/dialogs/talvo_control_lattice_preview.h"

#include "objects/draw/draw_flags.h"
#include "objects/object_shape.h"
#include "ui/controls/screen_surface.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <limits>

// Refers to the control without owning it, so it must not stay on the widget after the control is
// gone.
class LatticePreviewFilter final : public QObject {
public:
    explicit LatticePreviewFilter(CZM_TalvoControlLatticePreview& control)
        : control_(control)
    { }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            control_.Paint();
            // Ends the event here: the widget's own painting would otherwise run next and could
            // cover the picture.
            return true;
        }
        if (event->type() == QEvent::Resize) {
            control_.Render();
        }
        return false;
    }

private:
    CZM_TalvoControlLatticePreview& control_;
};

CZM_TalvoControlLatticePreview::CZM_TalvoControlLatticePreview() = default;

CZM_TalvoControlLatticePreview::~CZM_TalvoControlLatticePreview()
{
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoControlLatticePreview::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    if (!filter_) {
        filter_ = std::make_unique<LatticePreviewFilter>(*this);
    }
    // Qt ignores the removal of a filter that is not installed, so this pair serves a first and a
    // repeated attach alike.
    widget->removeEventFilter(filter_.get());
    widget->installEventFilter(filter_.get());
    Render();
    return true;
}

void CZM_TalvoControlLatticePreview::SetShapes(std::span<CZM_TalvoObjectShape* const> shapes, bool invert)
{
    shapes_ = shapes;
    invert_ = invert;
    Render();
    Invalidate();
}

void CZM_TalvoControlLatticePreview::Clear()
{
    // The invert flag stays as it was, so a picture emptied after an inverted one keeps the dark
    // blue background.
    shapes_ = {};
    Render();
    Invalidate();
}

void CZM_TalvoControlLatticePreview::Render()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr
        || !surface_.Create(std::max(widget->width(), 1), std::max(widget->height(), 1),
                            CZM_SurfaceKind::Rgb24Screen, std::max(widget->devicePixelRatioF(), 1.0))) {
        return;
    }
    surface_.PaintColor(invert_ ? kStripColor : kWhite);
    surface_.SetLineWidth(1.0);
    // The strips are laid over an area of the control's size in internal units; their union is
    // centred inside a margin of a twentieth of the width, and whatever reaches past is cut off.
    double left = std::numeric_limits<double>::max();
    double top = std::numeric_limits<double>::max();
    // lowest() and not min(), which for a double is the smallest positive value and would spoil a
    // union at negative coordinates.
    double right = std::numeric_limits<double>::lowest();
    double bottom = std::numeric_limits<double>::lowest();
    for (const CZM_TalvoObjectShape* shape : shapes_) {
        const CZM_Bounds& box = shape->GetTightBox();
        left = std::min(left, box.left);
        top = std::min(top, box.top);
        right = std::max(right, box.right);
        bottom = std::max(bottom, box.bottom);
    }
    // With no shapes the limits are still reversed, and a union without width or height is not
    // drawn; both leave the bare background.
    if (!shapes_.empty() && right > left && bottom > top) {
        const double margin = 0.05 * surface_.GetWidth();
        const double innerWidth = surface_.GetWidth() - 2.0 * margin;
        const double innerHeight = surface_.GetHeight() - 2.0 * margin;
        surface_.Save();
        surface_.ClipToRect(0, 0, surface_.GetWidth(), surface_.GetHeight());
        // Moves without scaling. On a 200 by 100 surface the margin is 10; a union from x 20 to
        // 140 moves by 10 + (180 - 120) / 2 - 20 = 20 and lies from 40 to 160. A union wider than
        // the surface overhangs both sides equally.
        surface_.Translate(margin + (innerWidth - (right - left)) / 2.0 - left,
                           margin + (innerHeight - (bottom - top)) / 2.0 - top);
        const std::uint32_t color = invert_ ? kWhite : kStripColor;
        const auto flags
            = static_cast<CZM_DrawFlags>(static_cast<std::uint32_t>(CZM_DrawFlags::Fill)
                                         | static_cast<std::uint32_t>(CZM_DrawFlags::Contents)
                                         | static_cast<std::uint32_t>(CZM_DrawFlags::GivenFillColor)
                                         | static_cast<std::uint32_t>(CZM_DrawFlags::GivenStrokeColor));
        for (CZM_TalvoObjectShape* shape : shapes_) {
            shape->Draw(surface_, flags, color, color);
        }
        surface_.Restore();
    }
    surface_.Flush();
}

void CZM_TalvoControlLatticePreview::Paint()
{
    PaintSurfaceOnWidget(GetWidget(), surface_, [this] { Render(); });
}
