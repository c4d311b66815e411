#include "ui/controls/control_little_arrows.h"

#include "ui/controls/control_edit_box.h"

#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

/// Keeps the arrows beside their field when a layout moves or resizes it after they were made
/// (a pane laid out only once its tab shows), and hidden while the field is. The arrows are the
/// field's sibling, so a pane that hides or shows takes both with it: only the field's own hiding
/// and showing is followed, or each showing of the pane would show the arrows twice.
class FollowField final : public QObject {
public:
    FollowField(QWidget* field, QWidget* arrows)
        : QObject(arrows)
        , arrows_(arrows)
    {
        field->installEventFilter(this);
    }

    static void Place(const QWidget* field, QWidget* arrows)
    {
        const QRect bounds = field->geometry();
        arrows->setGeometry(bounds.right() + 1 + 6, bounds.top() - 2, 13, 21);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* field = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            Place(field, arrows_);
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            arrows_->setVisible(event->type() == QEvent::ShowToParent);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* arrows_;
};

}  // namespace

bool CZM_ControlLittleArrows::CreateBeside()
{
    QWidget* field = field_.GetWidget();
    if (field == nullptr || !IsUnbound()) {
        return false;
    }
    auto* arrows = new QWidget(field->parentWidget());
    FollowField::Place(field, arrows);
    new FollowField(field, arrows);
    auto* layout = new QVBoxLayout(arrows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
        auto* part = new QToolButton(arrows);
        part->setArrowType(arrow);
        part->setAutoRepeat(true);
        part->setObjectName(arrow == Qt::UpArrow ? "up" : "down");
        part->setFocusPolicy(Qt::NoFocus);
        part->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(part);
    }
    arrows->setVisible(!field->isHidden());
    return BindOwned(arrows) && OnAttach();
}

bool CZM_ControlLittleArrows::OnAttach()
{
    QWidget* arrows = GetWidget();
    if (arrows == nullptr) {
        return false;
    }
    for (auto* part : arrows->findChildren<QToolButton*>()) {
        const int code = part->arrowType() == Qt::UpArrow ? kUpPart : kDownPart;
        QObject::connect(part, &QToolButton::clicked, arrows, [this, code] { Hit(code); });
    }
    return true;
}

void CZM_ControlLittleArrows::Hit(int part)
{
    if (part == kUpPart) {
        field_.StepValue(1);
    } else if (part == kDownPart) {
        field_.StepValue(-1);
    }
}
