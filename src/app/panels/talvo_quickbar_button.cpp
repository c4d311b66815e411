/*
 * Draws one quick bar button by hand. Once the button is attached, an event filter on its widget
 * calls back for painting and for hover, and Paint builds the face from the stored pictures and
 * the hover and selected flags. The flag setters only record the state and invalidate, so drawing
 * stays in Paint.
 */
#include "app/panels/talvo_quickbar_button.h"

#include "ui/controls/paint_hover_filter.h"
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace {
constexpr int kIconInset = 2;
}  // namespace

CZM_TalvoQuickbarButton::CZM_TalvoQuickbarButton(CZM_TalvoQuickbarUI& owner)
    : owner_(owner)
{ }

CZM_TalvoQuickbarButton::~CZM_TalvoQuickbarButton() = default;

bool CZM_TalvoQuickbarButton::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    // The callbacks capture this, so the filter must not outlive the button; the button owns it
    // through filter_.
    filter_ = std::make_unique<CZM_PaintHoverFilter>(
        *widget, [this] { Paint(); }, [this](bool hover) { SetHover(hover); });
    hover_ = false;
    hoverIcon_.LoadFromFile("tool_hover.icns", 0);
    selectedIcon_.LoadFromFile("tool_selected.icns", 0);
    return true;
}

bool CZM_TalvoQuickbarButton::Enable(bool enabled)
{
    // Asked with every refresh of the menus: the button is drawn again only when it changed.
    const bool was = IsEnabled();
    const bool done = CZM_ControlButton::Enable(enabled);
    // The state is read back and compared, so the argument alone does not decide the redraw.
    if (IsEnabled() != was) {
        Refresh();
    }
    return done;
}

bool CZM_TalvoQuickbarButton::SetIconFromFile(std::string_view name, std::uint32_t id)
{
    return normal_.LoadFromFile(name, id);
}

bool CZM_TalvoQuickbarButton::SetDisabledIconFromFile(std::string_view name, std::uint32_t id)
{
    return disabled_.LoadFromFile(name, id);
}

void CZM_TalvoQuickbarButton::SetHover(bool hover)
{
    hover_ = hover;
    Invalidate();
}

void CZM_TalvoQuickbarButton::SetSelected(bool selected)
{
    selected_ = selected;
    Invalidate();
}

void CZM_TalvoQuickbarButton::Paint()
{
    QWidget* widget = GetWidget();
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect bounds = widget->rect();
    const QRect inner = bounds.adjusted(kIconInset, kIconInset, -kIconInset, -kIconInset);
    if (!widget->isEnabled()) {
        if (disabled_.HasIconRef()) {
            disabled_.IconRef().paint(&painter, inner);
        } else if (normal_.HasIconRef()) {
            normal_.IconRef().paint(&painter, inner, Qt::AlignCenter, QIcon::Disabled);
        }
        // Returning here keeps the hover and selected faces off a disabled button, even while
        // their flags are set.
        return;
    }
    // Layers go from back to front: selected face, hover face, then the picture, inset by 2 pixels
    // so the faces show around it.
    if (selected_ && selectedIcon_.HasIconRef()) {
        selectedIcon_.IconRef().paint(&painter, bounds);
    }
    if (hover_ && hoverIcon_.HasIconRef()) {
        hoverIcon_.IconRef().paint(&painter, bounds);
    }
    if (normal_.HasIconRef()) {
        normal_.IconRef().paint(&painter, inner);
    }
}
