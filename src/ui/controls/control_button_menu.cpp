/*
 * Attaches a menu to a tool button and turns the menu's signals into the click and command events.
 * SetMenu ties both signal connections to one helper object, connections_, and deleting that
 * object cuts them together. Forget undoes SetMenu and runs before the widget or this object goes
 * away, because the connected lambdas hold a pointer to this object.
 */
#include "ui/controls/control_button_menu.h"

#include "ui/menus/menu.h"
#include "ui/resources/icon.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

CZM_ControlButtonMenu::CZM_ControlButtonMenu() = default;

CZM_ControlButtonMenu::~CZM_ControlButtonMenu()
{
    Forget();
    if (iconId_ != 0) {
        UnregisterIcon(iconId_, icon_);
    }
}

bool CZM_ControlButtonMenu::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                   std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    auto* button = new QToolButton;
    button->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return BindCreated(dialog, signature, button) && OnAttach();
}

bool CZM_ControlButtonMenu::OnAttach()
{
    auto* button = WidgetAs<QToolButton>();
    if (button == nullptr) {
        return false;
    }
    // With InstantPopup a press opens the menu directly, which is why the click event hangs on the
    // menu's aboutToShow and not on the button's clicked signal.
    button->setPopupMode(QToolButton::InstantPopup);
    return true;
}

// Detaches the menu without deleting it, since a QToolButton does not own its menu. Calling it
// again, or with nothing attached, is harmless.
void CZM_ControlButtonMenu::Forget()
{
    connections_.reset();
    if (auto* button = WidgetAs<QToolButton>()) {
        button->setMenu(nullptr);
    }
    menu_.clear();
}

bool CZM_ControlButtonMenu::Destroy()
{
    // This has to come first: once the base unbinds the widget, the button can no longer be
    // reached to drop its menu.
    Forget();
    return CZM_Control::Destroy();
}

// A null result means either that nothing was attached before or that the call was refused; a
// refusal leaves the present menu and its connections as they were. A previous menu that has since
// been deleted also reads as null through the QPointer.
QMenu* CZM_ControlButtonMenu::SetMenu(CZM_Menu& menu, bool keep)
{
    auto* button = WidgetAs<QToolButton>();
    if (button == nullptr || menu.GetMenu() == nullptr) {
        return nullptr;
    }
    keep_ = keep;
    QMenu* previous = menu_.data();
    // Replacing the helper object drops the connections to the previous menu, so that one stops
    // firing this button's events.
    connections_ = std::make_unique<QObject>();
    menu_ = menu.GetMenu();
    button->setMenu(menu_);
    QObject::connect(menu_, &QMenu::aboutToShow, connections_.get(), [this] { clickEvent_.Fire(this); });
    // Items of submenus announce themselves on every menu above them, so one connection hears all.
    QObject::connect(menu_, &QMenu::triggered, connections_.get(),
                     [this](QAction* action) { commandEvent_.Fire(MenuItemCommand(action)); });
    return previous;
}

bool CZM_ControlButtonMenu::SetIcon(std::string_view fileName, std::uint32_t id)
{
    QIcon icon;
    auto* button = WidgetAs<QToolButton>();
    if (button == nullptr || !RegisterIconFile(fileName, id, icon)) {
        return false;
    }
    // A repeated id now belongs to the new icon and must not be unregistered.
    if (iconId_ != 0 && iconId_ != id) {
        UnregisterIcon(iconId_, icon_);
    }
    iconId_ = id;
    icon_ = icon;
    button->setIcon(icon_);
    return true;
}
