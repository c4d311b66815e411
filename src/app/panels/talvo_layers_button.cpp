#include "app/panels/talvo_layers_button.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace {
constexpr int kInset = 3;
}  // namespace

/// Hands the button's paint and hover events to it.
class LayersButtonFilter final : public QObject {
public:
    explicit LayersButtonFilter(CZM_TalvoLayersButton& button)
        : button_(button)
    { }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != button_.GetWidget()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Paint:
            button_.Paint();
            return true;
        case QEvent::Enter:
            button_.SetHover(true);
            return false;
        case QEvent::Leave:
            button_.SetHover(false);
            return false;
        default:
            return false;
        }
    }

private:
    CZM_TalvoLayersButton& button_;
};

CZM_TalvoLayersButton::CZM_TalvoLayersButton(CZM_TalvoLayersUI& panel, Kind kind)
    : panel_(panel)
    , kind_(kind)
{ }

CZM_TalvoLayersButton::~CZM_TalvoLayersButton()
{
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoLayersButton::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    filter_ = std::make_unique<LayersButtonFilter>(*this);
    widget->installEventFilter(filter_.get());
    widget->setAttribute(Qt::WA_Hover);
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
    const QRect face = widget->rect().adjusted(kInset, kInset, -kInset, -kInset);
    if (hover_ && hoverIcon_.HasIconRef()) {
        hoverIcon_.IconRef().paint(&painter, face);
    }
    if (icon_.HasIconRef()) {
        icon_.IconRef().paint(&painter, face.adjusted(kInset, kInset, -kInset, -kInset), Qt::AlignCenter,
                              widget->isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
}
