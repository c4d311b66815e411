/*
 * Draws a tool button by hand and runs its pop-up menu. OnAttach loads the icons and installs the
 * filter that sends paint and hover here; a click asks the handler, perhaps fires the clicked
 * event, and opens the menu. A choice comes back through the menu's triggered signal to
 * OnItemChosen, which passes the command to listeners first and then to the nearest dialog.
 */
#include "ui/controls/talvo_menu_button.h"

#include "ui/controls/paint_hover_filter.h"
#include "ui/dialogs/dialog.h"
#include "ui/menus/menu.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr int kIconSquare = 24;
constexpr int kIconInset = 3;
}  // namespace

CZM_TalvoMenuButton::CZM_TalvoMenuButton()
    : CZM_ControlButton(0)
{ }

CZM_TalvoMenuButton::~CZM_TalvoMenuButton()
{
    // The menu belongs to someone else and can outlive the button; without its context object the
    // connection is gone and no choice reaches a dead button.
    menuConnections_.reset();
}

bool CZM_TalvoMenuButton::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                 std::string_view /*title*/)
{
    // A menu button is made without the title a plain button takes.
    if (!CZM_Control::Create(dialog, signature, bounds, {})) {  // NOLINT(bugprone-parent-virtual-call)
        return false;
    }
    auto* button = new QToolButton;
    button->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return BindCreated(dialog, signature, button) && OnAttach();
}

bool CZM_TalvoMenuButton::OnAttach()
{
    auto* button = qobject_cast<QAbstractButton*>(GetWidget());
    if (button == nullptr) {
        return false;
    }
    hover_ = false;
    menuIcon_.LoadFromFile("menu.icns", 0);
    hoverIcon_.LoadFromFile("tool_hover.icns", 0);
    filter_ = std::make_unique<CZM_PaintHoverFilter>(
        *button, [this] { Paint(); }, [this](bool hover) { SetHover(hover); });
    // The filter is the connection's context, so attaching again, which replaces the filter, also
    // drops the old click connection and a click is not counted twice.
    QObject::connect(button, &QAbstractButton::clicked, filter_.get(), [this] { Click(); });
    return true;
}

void CZM_TalvoMenuButton::SetMenuHandler(MenuHandler handler, void* context)
{
    handler_ = handler;
    handlerContext_ = context;
}

QMenu* CZM_TalvoMenuButton::SetMenu(CZM_Menu& menu, bool flag)
{
    if (IsUnbound() || menu.GetMenu() == nullptr) {
        return nullptr;
    }
    flag_ = flag;
    QMenu* previous = menu_.data();
    // Destroying the previous context object cuts off the previous menu, so only the latest one
    // reports its choices.
    menuConnections_ = std::make_unique<QObject>();
    menu_ = menu.GetMenu();
    // A submenu's item announces itself on every menu above it, so one connection hears them all,
    // each with its own command.
    QObject::connect(menu_, &QMenu::triggered, menuConnections_.get(),
                     [this](QAction* action) { OnItemChosen(MenuItemCommand(action)); });
    return previous;
}

void CZM_TalvoMenuButton::Click()
{
    const bool handled = handler_ != nullptr && handler_(this, handlerContext_);
    // The IsFiring test keeps a listener that clicks the button again from firing the event inside
    // itself.
    if (!handled && clicked_.IsEnabled() && !clicked_.IsFiring()) {
        clicked_.Fire(this);
    }
    QWidget* widget = GetWidget();
    if (menu_ && widget != nullptr) {
        menu_->popup(widget->mapToGlobal(QPoint(0, widget->height())));
    }
}

void CZM_TalvoMenuButton::OnItemChosen(std::uint32_t command)
{
    if (command_.IsEnabled() && !command_.IsFiring()) {
        command_.Fire(command);
    }
    // Command 0 is announced to listeners but never sent to a dialog.
    if (command == 0) {
        return;
    }
    for (QWidget* widget = GetWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (CZM_Dialog* dialog = CZM_Dialog::FromRootWidget(widget)) {
            dialog->SendCommand(command);
            return;
        }
    }
}

void CZM_TalvoMenuButton::SetHover(bool hover)
{
    hover_ = hover;
    Invalidate();
}

void CZM_TalvoMenuButton::Paint()
{
    QWidget* widget = GetWidget();
    QPainter painter(widget);
    const int w = widget->width();
    const int h = widget->height();
    painter.fillRect(0, 0, w, h / 2, QColor(135, 135, 135));
    // The lower half takes the odd row: a height of 25 splits into 12 and 13.
    painter.fillRect(0, h / 2, w, h - h / 2, QColor(150, 150, 150));
    // A one-pixel outline reaches x + width, so with w = 24 the right edge falls on -3 + 26 = 23,
    // the last column.
    painter.setPen(QColor(100, 100, 100));
    // The left edge lies outside the view, so the button joins the strip on its left.
    painter.drawRect(-3, 0, w + 2, h - 1);
    const QRect square(0, 0, kIconSquare, kIconSquare);
    if (hover_ && hoverIcon_.HasIconRef()) {
        hoverIcon_.IconRef().paint(&painter, square);
    }
    if (menuIcon_.HasIconRef()) {
        // The inset leaves the menu icon 24 - 2 * 3 = 18 units square, centred on the hover icon.
        menuIcon_.IconRef().paint(&painter,
                                  square.adjusted(kIconInset, kIconInset, -kIconInset, -kIconInset));
    }
}
