/*
 * Links a path list and a menu by position: the item at index i carries firstCommand_ + i, and
 * subtracting firstCommand_ from a chosen command gives the index back. The items are built from
 * the list only in Refresh, so after a list change made with refresh off, call Refresh before
 * looking commands up.
 */
#include "ui/menus/recent_files_menu.h"

#include "foundation/files/file_path.h"

#include <QAction>
#include <QMenu>

bool CZM_RecentFilesMenu::AttachAsSubmenu(CZM_Menu& parent, int itemIndex, int menuId,
                                          std::uint32_t firstCommand)
{
    firstCommand_ = firstCommand;
    QMenu* parentMenu = parent.GetMenu();
    // Checked before menu_ is created, because at() needs an index in range.
    if (parentMenu == nullptr || itemIndex < 0 || itemIndex >= parentMenu->actions().size()) {
        return false;
    }
    if (!menu_.CreateNew(menuId, "tt")) {
        return false;
    }
    parentMenu->actions().at(itemIndex)->setMenu(menu_.GetMenu());
    return true;
}

bool CZM_RecentFilesMenu::AddFile(const CZM_FilePath& path, bool refresh)
{
    files_.Add(path);
    if (refresh) {
        Refresh();
    }
    return true;
}

bool CZM_RecentFilesMenu::Refresh()
{
    menu_.DeleteAllItems();
    for (std::size_t i = 0; i < files_.GetVisibleCount(); ++i) {
        menu_.AppendItem(firstCommand_ + static_cast<std::uint32_t>(i), files_.GetAt(i)->GetText());
    }
    return true;
}

const CZM_FilePath* CZM_RecentFilesMenu::GetEntryForCommand(std::uint32_t command) const
{
    // With firstCommand_ 5000 and three items, 5002 gives index 2 and 5003 gives null.
    if (command < firstCommand_
        || command >= firstCommand_ + static_cast<std::uint32_t>(menu_.GetItemCount())) {
        return nullptr;
    }
    return files_.GetAt(command - firstCommand_);
}

void CZM_RecentFilesMenu::SetMaxCount(std::uint32_t count, bool refresh)
{
    files_.SetMaxCount(count);
    if (refresh) {
        Refresh();
    }
}
