#include "ui/controls/control_placeholder.h"

#include "ui/resources/interface_file.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr const char* kSplitImages[]
    = {"HSplitter",         "VSplitter",         "HRidges",         "VRidges",
       "HSplitterDisabled", "VSplitterDisabled", "HRidgesDisabled", "VRidgesDisabled"};

/// The picture of a resource by base name, at the size it was drawn (SVG, else PNG).
QImage LoadPicture(const char* name)
{
    for (const char* extension : {".svg", ".png"}) {
        const QString path = FindIconFile(std::string(name) + extension);
        if (!path.isEmpty()) {
            return QImage(path);
        }
    }
    LoadNamedIcon(name);  // remembered as missing
    return {};
}

}  // namespace

bool CZM_ControlPlaceholder::ReplaceWith(QWidget* view)
{
    QWidget* placeholder = GetWidget();
    if (placeholder == nullptr || view == nullptr || placeholder->parentWidget() == nullptr) {
        return false;
    }
    QWidget* parent = placeholder->parentWidget();
    QLayout* layout = parent->layout();
    QLayoutItem* replaced = layout != nullptr ? layout->replaceWidget(placeholder, view) : nullptr;
    if (replaced != nullptr) {
        delete replaced;
    } else {
        view->setParent(parent);
        view->setGeometry(placeholder->geometry());
    }
    view->show();
    RemoveFromSuperview();
    placeholder->deleteLater();
    return true;
}

bool CZM_TalvoControlPlaceholder::OnAttach()
{
    QWidget* placeholder = GetWidget();
    if (placeholder == nullptr) {
        return false;
    }
    QPalette palette = placeholder->palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 0));
    placeholder->setPalette(palette);
    placeholder->setAutoFillBackground(true);
    return true;
}

/// Paints the bar and turns the mouse into the drag's press, moves and release.
class SplitBarFilter final : public QObject {
public:
    explicit SplitBarFilter(CZM_ControlSplitBar& bar)
        : bar_(bar)
    { }
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            bar_.Paint();
            return true;
        case QEvent::MouseButtonPress: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            bar_.TrackDrag(at.x(), at.y(), 0);
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            bar_.OnDragged(at.x(), at.y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            bar_.EndTracking();
            return true;
        default:
            return false;
        }
    }

private:
    CZM_ControlSplitBar& bar_;
};

CZM_ControlSplitBar::CZM_ControlSplitBar(int orientation)
    : orientation_(orientation)
{ }

CZM_ControlSplitBar::~CZM_ControlSplitBar()
{
    if (QWidget* bar = GetWidget(); bar != nullptr && filter_) {
        bar->removeEventFilter(filter_.get());
    }
}

bool CZM_ControlSplitBar::CreatePane(const ZM_RECT& bounds, QWidget* parentView)
{
    if (!IsUnbound() || parentView == nullptr) {
        return false;
    }
    auto* pane = new QWidget(parentView);
    pane->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    BindOwned(pane);
    OnAttach();
    pane->show();
    return true;
}

bool CZM_ControlSplitBar::OnAttach()
{
    QWidget* bar = GetWidget();
    if (bar == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < images_.size(); ++i) {
        images_[i] = LoadPicture(kSplitImages[i]);
        if (images_[i].isNull()) {
            return false;
        }
    }
    thickness_ = images_[1].width();
    bar->setCursor(orientation_ == kVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    if (!filter_) {
        filter_ = std::make_unique<SplitBarFilter>(*this);
    }
    bar->removeEventFilter(filter_.get());
    bar->installEventFilter(filter_.get());
    return true;
}

bool CZM_ControlSplitBar::TrackDrag(int, int, std::uint32_t)
{
    tracking_ = true;
    return true;
}

int CZM_ControlSplitBar::OnDragged(int x, int y)
{
    if (tracking_) {
        OnDragStep(x, y);
    }
    return 0;
}

int CZM_ControlSplitBar::EndTracking()
{
    tracking_ = false;
    return 0;
}

void CZM_ControlSplitBar::Paint()
{
    QWidget* bar = GetWidget();
    if (bar == nullptr) {
        return;
    }
    QPainter painter(bar);
    const QImage& background = images_[orientation_ == kHorizontal ? 0 : 1];
    const QImage& ridges = images_[orientation_ == kHorizontal ? 2 : 3];
    painter.drawImage(bar->rect(), background);
    const QPoint centre = bar->rect().center();
    painter.drawImage(QPoint(centre.x() - ridges.width() / 2, centre.y() - ridges.height() / 2), ridges);
}
