#include "app/panels/talvo_quickbar_button.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace {
constexpr int kIconInset = 2;
}  // namespace

/// Hands the button's paint and hover events to it.
class QuickbarButtonFilter final : public QObject {
public:
    explicit QuickbarButtonFilter(CZM_TalvoQuickbarButton& button)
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
    CZM_TalvoQuickbarButton& button_;
};

CZM_TalvoQuickbarButton::CZM_TalvoQuickbarButton(CZM_TalvoQuickbarUI& owner)
    : owner_(owner)
{ }

CZM_TalvoQuickbarButton::~CZM_TalvoQuickbarButton()
{
    if (QWidget* widget = GetWidget(); widget != nullptr && filter_) {
        widget->removeEventFilter(filter_.get());
    }
}

bool CZM_TalvoQuickbarButton::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    filter_ = std::make_unique<QuickbarButtonFilter>(*this);
    widget->installEventFilter(filter_.get());
    widget->setAttribute(Qt::WA_Hover);
    hover_ = false;
    hoverIcon_.LoadFromFile("tool_hover.icns", 0);
    selectedIcon_.LoadFromFile("tool_selected.icns", 0);
    return true;
}

bool CZM_TalvoQuickbarButton::Enable(bool enabled)
{
    const bool done = CZM_ControlButton::Enable(enabled);
    Refresh();
    return done;
}

bool CZM_TalvoQuickbarButton::SetIconFromFile(std::string_view name, std::uint32_t id)
{
    return normal_.LoadFromFile(name, id);
}

bool CZM_TalvoQuickbarButton::SetIconFromBundle(int resource, std::uint32_t id)
{
    return normal_.LoadFromBundle(resource, id);
}

bool CZM_TalvoQuickbarButton::SetDisabledIconFromFile(std::string_view name, std::uint32_t id)
{
    return disabled_.LoadFromFile(name, id);
}

bool CZM_TalvoQuickbarButton::SetDisabledIconFromBundle(int resource, std::uint32_t id)
{
    return disabled_.LoadFromBundle(resource, id);
}

void CZM_TalvoQuickbarButton::SetHover(bool hover)
{
    if (hover && hoverSuppressed_) {
        return;
    }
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
        return;
    }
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
