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
// Items whose commands are numbered (recent files, cutters, pages, ...) are built in code and
// always offered.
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

/// Every item of the bar's menus and submenus, in bar order.
std::vector<QAction*> BarActions(const QMenuBar* bar)
{
    std::vector<QAction*> actions;
    if (bar != nullptr) {
        for (QAction* top : bar->actions()) {
            if (const QMenu* menu = top->menu()) {
                CollectActions(*menu, actions);
            }
        }
    }
    return actions;
}

/// The first item of the command in the menu and its submenus, in the order of CollectActions.
QAction* FindActionIn(const QMenu& menu, std::uint32_t command)
{
    for (QAction* action : menu.actions()) {
        if (MenuItemCommand(action) == command) {
            return action;
        }
        if (const QMenu* sub = action->menu()) {
            if (QAction* found = FindActionIn(*sub, command)) {
                return found;
            }
        }
    }
    return nullptr;
}

/// The first item of the command in bar order. The walk stops there: the menus' refresh asks
/// for a few items of the Edit menu each time, near the start of the bar.
QAction* FindAction(const QMenuBar* bar, std::uint32_t command)
{
    if (command == 0 || bar == nullptr) {
        return nullptr;
    }
    for (QAction* top : bar->actions()) {
        if (const QMenu* menu = top->menu()) {
            if (QAction* found = FindActionIn(*menu, command)) {
                return found;
            }
        }
    }
    return nullptr;
}

/// Shows the offered items; returns whether anything in the menu stays visible.
bool ShowOfferedItems(QMenu& menu, const CZM_WorkspaceMenuBar::Offered& offered)
{
    bool anyVisible = false;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            continue;
        }
        bool visible = false;
        if (QMenu* sub = action->menu()) {
            // A submenu that code fills (recent files, cutters, workspaces) shows once it has items.
            visible = ShowOfferedItems(*sub, offered);
        } else {
            const std::uint32_t command = MenuItemCommand(action);
            visible = command != 0 && (command < kFirstFourCharCode || offered(command));
        }
        action->setVisible(visible);
        anyVisible = anyVisible || visible;
    }
    return anyVisible;
}

/// Each item takes its command's state from the table, narrowed by the rules. The table is not
/// asked of an item its rule disables and checks or leaves unchecked: its answer would change
/// nothing, and some answers walk the whole selection.
void ApplyStatesToItems(const std::vector<QAction*>& actions, const CZM_CommandTable& table,
                        const CZM_WorkspaceMenuBar::Rules& rules)
{
    for (QAction* action : actions) {
        const std::uint32_t command = MenuItemCommand(action);
        if (action->menu() != nullptr || !table.Contains(command)) {
            continue;
        }
        const CZM_MenuRule rule = rules ? rules(command) : CZM_MenuRule {};
        const bool settled = rule.enabled.has_value() && !*rule.enabled
            && (!action->isCheckable() || rule.checked.has_value());
        const CZM_CommandState state = settled ? CZM_CommandState {} : *table.StateOf(command);
        action->setEnabled(!settled && state.enabled && rule.enabled.value_or(true));
        if (action->isCheckable()) {
            action->setChecked(rule.checked.value_or(state.checked));
        }
        if (rule.label) {
            action->setText(QString::fromStdString(*rule.label));
        }
    }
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

void CZM_WorkspaceMenuBar::ShowOffered(const Offered& offered)
{
    if (!bar_) {
        return;
    }
    for (QAction* top : bar_->actions()) {
        if (QMenu* menu = top->menu()) {
            top->setVisible(ShowOfferedItems(*menu, offered));
        }
    }
}

void CZM_WorkspaceMenuBar::ApplyStates(const CZM_CommandTable& table, const Rules& rules)
{
    ApplyStatesToItems(BarActions(bar_), table, rules);
}

void CZM_WorkspaceMenuBar::ApplyStatesTo(QMenu& menu, const CZM_CommandTable& table, const Rules& rules)
{
    std::vector<QAction*> actions;
    CollectActions(menu, actions);
    ApplyStatesToItems(actions, table, rules);
}

QMenu* CZM_WorkspaceMenuBar::FindSubmenuWith(std::uint32_t command) const
{
    const QAction* action = FindAction(bar_, command);
    return action != nullptr ? qobject_cast<QMenu*>(action->parent()) : nullptr;
}

QMenu* CZM_WorkspaceMenuBar::FindSubmenuByTitleId(StringId titleId) const
{
    const QString title = QString::fromStdString(UiText(titleId));
    for (QAction* action : BarActions(bar_)) {
        if (action->menu() != nullptr && action->text() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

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
    // Shown only when every menu around it is shown too.
    for (auto* menu = qobject_cast<QMenu*>(action->parent()); menu != nullptr;
         menu = qobject_cast<QMenu*>(menu->parent())) {
        if (const QAction* owner = menu->menuAction(); owner != nullptr && !owner->isVisible()) {
            return false;
        }
    }
    return true;
}

std::vector<std::uint32_t> CZM_WorkspaceMenuBar::AllCommands() const
{
    std::vector<std::uint32_t> commands;
    for (const QAction* action : BarActions(bar_)) {
        if (const std::uint32_t command = MenuItemCommand(action); command != 0) {
            commands.push_back(command);
        }
    }
    return commands;
}
