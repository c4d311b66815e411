#include "app/workspace/menu_bar.h"

#include "ui/base/localized_text.h"
#include "workspace/command_table.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

constexpr char kMenuBarName[] = "IDR_MENU4";
// Items whose commands are numbered (recent files, cutters, fonts, ...) are built in code and
// always shown.
constexpr std::uint32_t kFirstFourCharCode = 0x01000000;

/// Every action of the menu and of its submenus, depth first.
void CollectActions(const QMenu& menu, std::vector<QAction*>& out)
{
    for (QAction* action : menu.actions()) {
        out.push_back(action);
        if (const QMenu* sub = action->menu()) {
            CollectActions(*sub, out);
        }
    }
}

/// Shows the items that have a handler; returns whether anything in the menu stays visible.
bool ShowHandledItems(QMenu& menu, const std::function<bool(std::uint32_t)>& handled)
{
    bool anyVisible = false;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            continue;
        }
        bool visible = false;
        if (QMenu* sub = action->menu()) {
            // A submenu that code fills (recent files, fonts, cutters) shows once it has items.
            visible = ShowHandledItems(*sub, handled);
        } else {
            const std::uint32_t command = MenuItemCommand(action);
            visible = command != 0 && (command < kFirstFourCharCode || handled(command));
        }
        action->setVisible(visible);
        anyVisible = anyVisible || visible;
    }
    return anyVisible;
}

}  // namespace

CZM_WorkspaceMenuBar::CZM_WorkspaceMenuBar() = default;

CZM_WorkspaceMenuBar::~CZM_WorkspaceMenuBar() = default;

bool CZM_WorkspaceMenuBar::Load(QWidget& window)
{
    auto* bar = new QMenuBar(&window);
    if (!LoadMenuBarFromNib(kMenuBarName, *bar)) {
        delete bar;
        return false;
    }
    if (QLayout* layout = window.layout()) {
        layout->setMenuBar(bar);
    }
    bar_ = bar;
    menus_.clear();
    for (const MenuId id :
         {MenuId::File, MenuId::Edit, MenuId::Object, MenuId::Effects, MenuId::Page, MenuId::View,
          MenuId::Cutter, MenuId::Window, MenuId::Path, MenuId::Text, MenuId::Layer, MenuId::Help}) {
        auto menu = std::make_unique<CZM_Menu>();
        if (!menu->AttachById(static_cast<int>(id))) {
            return false;
        }
        menus_.push_back(std::move(menu));
    }
    return true;
}

CZM_Menu* CZM_WorkspaceMenuBar::GetMenu(MenuId id)
{
    for (const auto& menu : menus_) {
        const QMenu* qmenu = menu->GetMenu();
        if (qmenu != nullptr && qmenu->property("menuId").toInt() == static_cast<int>(id)) {
            return menu.get();
        }
    }
    return nullptr;
}

void CZM_WorkspaceMenuBar::Refresh(const CZM_CommandTable& table, const OwnCode& ownCode)
{
    if (!bar_) {
        return;
    }
    const auto handled
        = [&](std::uint32_t command) { return table.Contains(command) || (ownCode && ownCode(command)); };
    for (QAction* top : bar_->actions()) {
        if (QMenu* menu = top->menu()) {
            top->setVisible(ShowHandledItems(*menu, handled));
        }
    }
    ApplyStates(table);
}

void CZM_WorkspaceMenuBar::ApplyStates(const CZM_CommandTable& table)
{
    if (!bar_) {
        return;
    }
    std::vector<QAction*> actions;
    for (QAction* top : bar_->actions()) {
        if (const QMenu* menu = top->menu()) {
            CollectActions(*menu, actions);
        }
    }
    for (QAction* action : actions) {
        const std::optional<CZM_CommandState> state = table.StateOf(MenuItemCommand(action));
        if (!state) {
            continue;
        }
        action->setEnabled(state->enabled);
        if (action->isCheckable()) {
            action->setChecked(state->checked);
        }
    }
}

QMenu* CZM_WorkspaceMenuBar::FindSubmenuWith(std::uint32_t command) const
{
    if (!bar_) {
        return nullptr;
    }
    std::vector<QAction*> actions;
    for (QAction* top : bar_->actions()) {
        if (const QMenu* menu = top->menu()) {
            CollectActions(*menu, actions);
        }
    }
    for (QAction* action : actions) {
        if (MenuItemCommand(action) == command) {
            return qobject_cast<QMenu*>(action->parent());
        }
    }
    return nullptr;
}

QMenu* CZM_WorkspaceMenuBar::FindSubmenuByTitleId(int stringId) const
{
    if (!bar_) {
        return nullptr;
    }
    const QString title = QString::fromStdString(UiText(StringId(stringId)));
    std::vector<QAction*> actions;
    for (QAction* top : bar_->actions()) {
        if (const QMenu* menu = top->menu()) {
            CollectActions(*menu, actions);
        }
    }
    for (QAction* action : actions) {
        if (action->menu() != nullptr && action->text() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

namespace {

QAction* FindAction(const QMenuBar* bar, std::uint32_t command)
{
    if (bar == nullptr || command == 0) {
        return nullptr;
    }
    std::vector<QAction*> actions;
    for (QAction* top : bar->actions()) {
        if (const QMenu* menu = top->menu()) {
            CollectActions(*menu, actions);
        }
    }
    for (QAction* action : actions) {
        if (MenuItemCommand(action) == command) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

bool CZM_WorkspaceMenuBar::CheckItem(std::uint32_t command, bool checked)
{
    QAction* action = FindAction(bar_, command);
    if (action == nullptr) {
        return false;
    }
    action->setCheckable(true);
    action->setChecked(checked);
    return true;
}

bool CZM_WorkspaceMenuBar::EnableItem(std::uint32_t command, bool enabled)
{
    QAction* action = FindAction(bar_, command);
    if (action == nullptr) {
        return false;
    }
    action->setEnabled(enabled);
    return true;
}

bool CZM_WorkspaceMenuBar::IsItemChecked(std::uint32_t command) const
{
    const QAction* action = FindAction(bar_, command);
    return action != nullptr && action->isChecked();
}

bool CZM_WorkspaceMenuBar::IsItemEnabled(std::uint32_t command) const
{
    const QAction* action = FindAction(bar_, command);
    return action != nullptr && action->isEnabled();
}

bool CZM_WorkspaceMenuBar::IsItemShown(std::uint32_t command) const
{
    const QAction* action = FindAction(bar_, command);
    if (action == nullptr || !action->isVisible()) {
        return false;
    }
    // Visible only when every menu around it is visible too.
    for (auto* menu = qobject_cast<QMenu*>(action->parent()); menu != nullptr;
         menu = qobject_cast<QMenu*>(menu->parent())) {
        if (QAction* owner = menu->menuAction(); owner != nullptr && !owner->isVisible()) {
            return false;
        }
    }
    return true;
}

std::vector<std::uint32_t> CZM_WorkspaceMenuBar::AllCommands() const
{
    std::vector<std::uint32_t> commands;
    if (!bar_) {
        return commands;
    }
    std::vector<QAction*> actions;
    for (QAction* top : bar_->actions()) {
        if (const QMenu* menu = top->menu()) {
            CollectActions(*menu, actions);
        }
    }
    for (const QAction* action : actions) {
        if (const std::uint32_t command = MenuItemCommand(action); command != 0) {
            commands.push_back(command);
        }
    }
    return commands;
}
