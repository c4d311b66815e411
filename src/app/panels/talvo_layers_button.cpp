/*
 * Paints a small icon button itself, with a hover face behind its picture. Attaching loads the
 * picture for the button's kind and installs a filter that calls back for painting and hover
 * changes; a hover change stores the flag and asks for the repaint that reads it.
 */
#include "app/panels/talvo_layers_button.h"

#include "ui/controls/paint_hover_filter.h"
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace {
constexpr int kInset = 3;
}  // namespace

CZM_TalvoLayersButton::CZM_TalvoLayersButton(CZM_TalvoLayersUI& panel, Kind kind)
    : panel_(panel)
    , kind_(kind)
{ }

CZM_TalvoLayersButton::~CZM_TalvoLayersButton() = default;

bool CZM_TalvoLayersButton::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    // The callbacks capture this button, so the filter must not outlive it; filter_ ties the two
    // together.
    filter_ = std::make_unique<CZM_PaintHoverFilter>(
        *widget, [this] { Paint(); }, [this](bool hover) { SetHover(hover); });
    hover_ = false;
    switch (kind_) {
    case Kind::Delete:
        icon_.LoadFromFile("layer_trash.icns", 0);
        break;
    case Kind::NewFolder:
        icon_.LoadFromFile("layer_folderadd.icns", 0);
        break;
    case Kind::NewLayer:
        icon_.LoadFromFile("layer_single.icns", 0);
        break;
    }
    hoverIcon_.LoadFromFile("tool_hover.icns", 0);
    return true;
}

void CZM_TalvoLayersButton::SetHover(bool hover)
{
    hover_ = hover;
    Invalidate();
}

void CZM_TalvoLayersButton::Paint()
{
    QWidget* widget = GetWidget();
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture is inset once more inside this face: a 24-pixel widget gets an 18-pixel hover
    // face and a 12-pixel picture.
    const QRect face = widget->rect().adjusted(kInset, kInset, -kInset, -kInset);
    if (hover_ && hoverIcon_.HasIconRef()) {
        hoverIcon_.IconRef().paint(&painter, face);
    }
    if (icon_.HasIconRef()) {
        icon_.IconRef().paint(&painter, face.adjusted(kInset, kInset, -kInset, -kInset), Qt::AlignCenter,
                              widget->isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
}
