/*
 * Turns mouse events on a palette button into a tool choice and, after a hold, into a list of
 * variants. OnAttach has to run first: it installs the filter that routes the widget's events
 * here, fills the variants and builds the list. A press starts a timer; the timer, drag and
 * release handlers then work from pressed_ and moved_ to decide whether the list opens and what a
 * release means. Changes of state end in Invalidate, and Paint draws purely from the flags, the
 * icons and current_.
 */
#include "canvas/palette/talvo_tools_button.h"

#include "canvas/palette/talvo_tools_extras_dialog.h"
#include "canvas/palette/talvo_tools_ui.h"
#include "canvas/tools/canvas_tools.h"
#include "ui/controls/paint_hover_filter.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kFaceInset = 3;
constexpr int kToolIconSize = 16;
constexpr int kMarkerSize = 7;  // the variants marker in the bottom-right corner

struct VariantSpec {
    CZM_ToolKind kind;
    const char* icon;  // icon file; null for the bundle resource
    // Read only when icon is null.
    int resource;
    int nameId;
};

/// The variants of the buttons that have more than their own tool, in list order.
std::vector<VariantSpec> VariantsOf(CZM_ToolKind button)
{
    using K = CZM_ToolKind;
    // A kind with a single entry gets its icon this way but no list, since HasVariants needs more
    // than one. A kind without a case gets no variants at all, so Paint has no tool icon for it.
    switch (button) {
    case K::Arrow:
        return {{K::Arrow, "tool_arrow.icns", 0, 0}};
    case K::ArrowNode:
        return {{K::ArrowNode, "tool_arrownode.icns", 0, 0}};
    case K::Text:
        return {{K::Text, "tool_text.icns", 0, 1135},
                {K::TextVertical, "tool_textvert.icns", 0, 1136},
                {K::TextPath, "tool_textpath.icns", 0, 1157},
                {K::TextArch, "tool_textarch.icns", 0, 1263}};
    case K::Zoom:
        return {{K::Zoom, "tool_zoomin3.icns", 0, 0}};
    case K::ZoomOut:
        return {{K::ZoomOut, nullptr, 6005, 0}};
    case K::Hand:
        return {{K::Hand, "tool_hand3.icns", 0, 0}};
    case K::DrawBezier:
        return {{K::DrawBezier, "tool_bezier.icns", 0, 0}};
    case K::Distort:
        return {{K::Distort, "tool_distort.icns", 0, 0}};
    case K::Cut:
        // Crop is offered here as a variant and also has a case of its own, for a button that
        // stands for it alone.
        return {{K::Cut, "tool_knife.icns", 0, 1261}, {K::Crop, "tool_crop.icns", 0, 1262}};
    case K::Dropper:
        return {{K::Dropper, "tool_dropper.icns", 0, 0}};
    case K::Freehand:
        return {{K::Freehand, "tool_freehand.icns", 0, 0}};
    case K::Lasso:
        return {{K::Lasso, "tool_lasso.icns", 0, 0}};
    case K::Brush:
        return {{K::Brush, "tool_brush.icns", 0, 0}};
    case K::Erase:
        return {{K::Erase, "tool_erase.icns", 0, 0}};
    case K::Gradient:
        return {{K::Gradient, "tool_gradient.icns", 0, 0}};
    case K::Ruler:
        return {{K::Ruler, "tool_ruler.icns", 0, 0}};
    case K::Crop:
        return {{K::Crop, "tool_crop.icns", 0, 0}};
    case K::ShapeRect:
        return {{K::ShapeRect, "tool_rect.icns", 0, 1246},
                {K::ShapeRoundRect, "tool_roundrect.icns", 0, 1247},
                {K::ShapeCircle, "tool_circle.icns", 0, 1248},
                {K::ShapeTriangle, "tool_triangle.icns", 0, 1249},
                {K::ShapePolygon, "tool_polygon.icns", 0, 1251},
                {K::ShapeStar, "tool_star.icns", 0, 1250},
                {K::ShapeSpiral, "tool_swirl.icns", 0, 1313}};
    case K::Stencil:
        return {{K::Stencil, "tool_stencil.icns", 0, 0}};
    default:
        return {};
    }
}

}  // namespace

/// Hands the control's mouse events to the button, and its paint and hover events as every
/// custom-drawn control does.
class ToolsButtonFilter final : public CZM_PaintHoverFilter {
public:
    ToolsButtonFilter(QWidget& widget, CZM_TalvoToolsButton& button)
        : CZM_PaintHoverFilter(
            widget, [&button] { button.Paint(); }, [&button](bool hover) { button.SetHover(hover); })
        , button_(button)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsWatched(watched)) {
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt reports the second press of a quick pair as a double click; without this case that
        // press would be lost.
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // A disabled button still consumes the left press but starts nothing.
                if (button_.IsEnabled()) {
                    button_.OnPress(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                }
                return true;
            }
            return false;
        case QEvent::MouseMove:
            // Plain movement without a press is left to the widget.
            if (button_.IsPressed()) {
                button_.OnDrag(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                button_.OnRelease(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                return true;
            }
            return false;
        default:
            return CZM_PaintHoverFilter::eventFilter(watched, event);
        }
    }

private:
    CZM_TalvoToolsButton& button_;
};

CZM_TalvoToolsButton::CZM_TalvoToolsButton(CZM_TalvoToolsUI& palette, CZM_ToolKind kind)
    : CZM_TalvoToolsButtonUI(palette, kind)
{ }

CZM_TalvoToolsButton::~CZM_TalvoToolsButton() = default;

bool CZM_TalvoToolsButton::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    filter_ = std::make_unique<ToolsButtonFilter>(*widget, *this);
    selected_ = false;
    hover_ = false;
    // Variants are added only while there are none, so attaching again neither duplicates them nor
    // replaces the records current_ points to.
    if (variants_.empty()) {
        AddVariantsOfKind();
    }
    // Tested after the variants are filtered by HasTool, so a button left with one tool gets no
    // list.
    if (HasVariants() && !extras_) {
        extras_ = std::make_unique<CZM_TalvoToolsExtrasDialog>(*this);
        if (!extras_->CreateModeless(CZM_TalvoToolsExtrasDialog::kWindowName, widget->window(),
                                     CZM_TalvoToolsExtrasDialog::kDialogNumber)) {
            // Without a list the button still works for clicks; the hold, drag and release
            // handlers all test extras_ before using it.
            extras_.reset();
        } else {
            extras_->SetHighlightKind(kind_);
        }
    }
    hoverIcon_.LoadFromFile("tool_hover.icns", 0);
    selectedIcon_.LoadFromFile("tool_selected.icns", 0);
    extrasIcon_.LoadFromFile("tool_extras.icns", 0);
    return true;
}

void CZM_TalvoToolsButton::AddVariantsOfKind()
{
    for (const VariantSpec& spec : VariantsOf(kind_)) {
        // The palette offers only the tools the program has.
        if (!CZM_CanvasTools::HasTool(spec.kind)) {
            continue;
        }
        if (spec.icon != nullptr) {
            AddVariantWithIcon(spec.kind, spec.icon, StringId {spec.nameId});
        } else {
            AddVariant(spec.kind, spec.resource, StringId {spec.nameId});
        }
    }
    // The first variant that passed the HasTool test becomes current: if Cut were not available,
    // its button would start on Crop.
    current_ = variants_.empty() ? nullptr : variants_.front().get();
}

void CZM_TalvoToolsButton::SetSelected(bool selected, CZM_ToolKind kind)
{
    CZM_TalvoToolsButtonUI::SetSelected(selected, kind);
    Invalidate();
}

bool CZM_TalvoToolsButton::FindToolByKey(CZM_ToolKind kind)
{
    // On an unknown kind the palette's active button stays as it is.
    if (!CZM_TalvoToolsButtonUI::FindToolByKey(kind)) {
        return false;
    }
    palette_.SetActiveButton(this);
    Invalidate();
    return true;
}

void CZM_TalvoToolsButton::SetToolRecord(const ZM_TOOLVARIANT* variant)
{
    CZM_TalvoToolsButtonUI::SetToolRecord(variant);
    Invalidate();
}

void CZM_TalvoToolsButton::OnPress(const QPoint& global)
{
    // The button becomes active on the press itself, before it is known whether this is a click or
    // a hold.
    palette_.SetActiveButton(this);
    selected_ = true;
    pressed_ = true;
    pressX_ = global.x();
    pressY_ = global.y();
    // Cleared for each press, so an earlier drag cannot make this release pick a row.
    moved_ = false;
    Invalidate();
    // The filter is the timer's context object, so destroying it cancels the pending call and the
    // captured this is not used afterwards. A release does not stop the timer; OnHoldTimer checks
    // pressed_ instead.
    QTimer::singleShot(kHoldDelayMs, filter_.get(), [this] { OnHoldTimer(); });
}

void CZM_TalvoToolsButton::OnHoldTimer()
{
    if (pressed_ && extras_) {
        extras_->ShowNextToButton();
    }
}

void CZM_TalvoToolsButton::OnDrag(const QPoint& global)
{
    // Manhattan length adds both axes: with a drag distance of 10, moving 6 right and 4 down
    // counts. Once set, moved_ stays set until the next press, even if the pointer comes back.
    if ((global - QPoint(pressX_, pressY_)).manhattanLength() >= QApplication::startDragDistance()) {
        moved_ = true;
    }
    if (extras_ && extras_->IsVisible()) {
        extras_->OnMouseMove(global.x(), global.y(), 0);
    }
}

void CZM_TalvoToolsButton::OnRelease(const QPoint& global)
{
    if (extras_ && extras_->IsVisible()) {
        // Movement made before the list opened counts too, since OnDrag records it whether or not
        // the list is visible.
        if (moved_) {
            extras_->OnMouseUp(global.x(), global.y(), 0);
        } else {
            extras_->WaitForClick();
        }
    }
    pressed_ = false;
    Invalidate();
}

void CZM_TalvoToolsButton::SetHover(bool hover)
{
    hover_ = hover;
    Invalidate();
}

void CZM_TalvoToolsButton::Paint()
{
    QWidget* widget = GetWidget();
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect face = widget->rect().adjusted(kFaceInset, kFaceInset, -kFaceInset, -kFaceInset);
    // Painting order matters: the selected face lies lowest, then the hover face and the marker,
    // with the tool icon on top.
    if (selected_ && selectedIcon_.HasIconRef()) {
        selectedIcon_.IconRef().paint(&painter, face);
    }
    if (hover_ && hoverIcon_.HasIconRef()) {
        hoverIcon_.IconRef().paint(&painter, face);
    }
    if (HasVariants() && extrasIcon_.HasIconRef()) {
        // QRect::right() is left plus width minus 1, hence the + 1. A face 22 wide starting at 3
        // has right 24, so the marker covers columns 18 to 24.
        const QRect corner(face.right() - kMarkerSize + 1, face.bottom() - kMarkerSize + 1, kMarkerSize,
                           kMarkerSize);
        extrasIcon_.IconRef().paint(&painter, corner);
    }
    // Centres the icon by trimming equal margins. A face 22 wide gives dx 3 and an icon 16 wide;
    // at 21, the halving rounds down to 2 and the icon becomes 17 wide.
    const int dx = (face.width() - kToolIconSize) / 2;
    const int dy = (face.height() - kToolIconSize) / 2;
    const QRect iconRect = face.adjusted(dx, dy, -dx, -dy);
    if (current_ != nullptr && current_->icon.HasIconRef()) {
        current_->icon.IconRef().paint(&painter, iconRect, Qt::AlignCenter,
                                       widget->isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
}
