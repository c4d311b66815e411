// CZM_WorkspaceMenuBar: the main window's menu bar, loaded from the menu file IDR_MENU4. It keeps
// the menus in step with the command table: an item whose command no family handles is hidden
// (so the bar never offers what the program cannot do), and every visible item takes its enabled
// and checked state from the table. Submenus are found by a command they hold, never by position.
#pragma once

#include "app/workspace/menu_state.h"
#include "ui/menus/menu.h"

#include <QMenuBar>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CZM_CommandTable;
class QMenuBar;
class QWidget;

class CZM_WorkspaceMenuBar {
public:
    /// The menu ids of the bar's menus.
    enum class MenuId : int {
        File = 1000,
        Edit = 1001,
        Object = 1002,
        Effects = 1003,
        Page = 1004,
        View = 1005,
        Cutter = 1006,
        Window = 1007,
        Path = 1008,
        Text = 1009,
        Layer = 1010,
        Help = 9999,
    };

    /// True for a command the menu offers: it has a handler and the window does not leave it out.
    using Offered = std::function<bool(std::uint32_t)>;
    /// The menu state's narrowing of an item's enabled and checked state.
    using Rules = std::function<CZM_MenuRule(std::uint32_t)>;

    CZM_WorkspaceMenuBar();
    ~CZM_WorkspaceMenuBar();
    CZM_WorkspaceMenuBar(const CZM_WorkspaceMenuBar&) = delete;
    CZM_WorkspaceMenuBar& operator=(const CZM_WorkspaceMenuBar&) = delete;

    /// Loads IDR_MENU4 into a bar at the top of the window's layout and binds the menus.
    bool Load(QWidget& window);

    /// Shows the offered items and hides the others (and submenus and menus left empty).
    void ShowOffered(const Offered& offered);
    /// The enabled and checked states: the table's, narrowed by the rules.
    void ApplyStates(const CZM_CommandTable& table, const Rules& rules);
    /// The same for a menu outside the bar (a context menu about to pop up).
    static void ApplyStatesTo(QMenu& menu, const CZM_CommandTable& table, const Rules& rules);

    /// The bar's menu with the id; null before Load.
    CZM_Menu* GetMenu(MenuId id);
    /// The submenu holding the command, or the submenu item (by its title's string id) that is
    /// still empty; null when there is none.
    QMenu* FindSubmenuWith(std::uint32_t command) const;
    QMenu* FindSubmenuByTitleId(StringId title) const;

    bool CheckItem(std::uint32_t command, bool checked);
    bool EnableItem(std::uint32_t command, bool enabled);
    bool IsItemChecked(std::uint32_t command) const;
    bool IsItemEnabled(std::uint32_t command) const;
    /// Whether a visible item of the bar carries the command.
    bool IsItemShown(std::uint32_t command) const;
    /// Every command that an item of the bar carries (numbered items included), in bar order.
    std::vector<std::uint32_t> AllCommands() const;

private:
    QPointer<QMenuBar> bar_;
    std::vector<std::unique_ptr<CZM_Menu>> menus_;
};
