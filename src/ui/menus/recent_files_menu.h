// CZM_RecentFilesMenu: the submenu of recently opened projects. It pairs a recent-file list (newest
// first) with a menu whose items carry consecutive commands, and maps a chosen command back to
// its path.
#pragma once

#include "foundation/preferences/recent_file_list.h"
#include "ui/menus/menu.h"

#include <cstdint>

class CZM_FilePath;

class CZM_RecentFilesMenu {
public:
    static constexpr std::uint32_t kDefaultFirstCommand = 5000;

    CZM_RecentFilesMenu() = default;

    /// Creates the submenu with the id and makes it the submenu of the parent's item at the
    /// 0-based index; its items carry firstCommand, firstCommand + 1, ... False when the parent
    /// has no such item.
    bool AttachAsSubmenu(CZM_Menu& parent, int itemIndex, int menuId, std::uint32_t firstCommand);
    /// Puts the path at the front of the list; the menu follows when refresh is set. Always true.
    bool AddFile(const CZM_FilePath& path, bool refresh);
    /// Rebuilds the items: one per visible entry, showing its full path. Always true.
    bool Refresh();
    /// The path of a command of this menu, or null for any other command.
    const CZM_FilePath* GetEntryForCommand(std::uint32_t command) const;
    /// The menu's list becomes a copy of `list` (copying reverses the order; the menu is not
    /// refreshed).
    void CopyFrom(const CZM_RecentFileList& list) { files_ = list; }
    /// `list` becomes a copy of the menu's list.
    void CopyTo(CZM_RecentFileList& list) const { list = files_; }
    void SetMaxCount(std::uint32_t count, bool refresh);

    const CZM_RecentFileList& Files() const { return files_; }
    CZM_Menu& Menu() { return menu_; }

private:
    CZM_RecentFileList files_;
    CZM_Menu menu_;
    std::uint32_t firstCommand_ = kDefaultFirstCommand;
};
