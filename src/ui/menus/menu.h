// CZM_Menu: one menu: a menu of the menu bar, a submenu, a named menu of resources/menus
// (IDR_NAME.json), or a new empty one. Items are addressed by 0-based position or by command id
// (the first item carrying it). Commands are 32-bit ids, as a rule four-character codes.
//
// A menu file holds {"items": [...]}, each item one of
//   {"command": "mNew", "stringId": 3001, "shortcut": "Ctrl+N", "icon": "new"}
// where "shortcut" may also be a list (the menu shows the first) and "standardKey" names one of
// Qt's standard keys ("Undo", "SelectAll", ...) whose platform key sequences are added.
//   {"separator": true}
//   {"stringId": 3002, "items": [...]}                  a submenu
// and a menu bar file {"menus": [{"id": 1000, "stringId": 3000, "items": [...]}, ...]}.
#pragma once

#include "foundation/events/event.h"
#include "foundation/strings/string.h"
#include "foundation/strings/string_id.h"
#include "ui/resources/icon.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

/// Modifier bits of a menu shortcut; the Command key (Ctrl) is implied unless NoCommand is set.
namespace MenuModifier {
inline constexpr std::uint32_t Shift = 0x1;
inline constexpr std::uint32_t Option = 0x2;
inline constexpr std::uint32_t Control = 0x4;
inline constexpr std::uint32_t NoCommand = 0x8;
}  // namespace MenuModifier

class CZM_Menu {
public:
    /// The icon and text an owner draws an item with.
    struct MENU_ITEM_DRAW {
        CZM_String text;
        CZM_Icon icon {1};
        std::int32_t value = 0;
    };

    explicit CZM_Menu(QMenu* menu = nullptr);
    virtual ~CZM_Menu();
    CZM_Menu(const CZM_Menu&) = delete;
    CZM_Menu& operator=(const CZM_Menu&) = delete;

    /// The menu bar's menu with that id (from the last LoadMenuBarFromNib).
    bool AttachById(int menuId);
    /// Builds the named menu of resources/menus; false when there is none or it does not read.
    bool LoadFromNib(std::string_view name);
    void Detach();

    int GetItemCount() const;
    int FindCommand(std::uint32_t command) const;
    /// Attaches the target to the item's submenu; true also for an item without one (target kept).
    bool GetSubMenu(int position, CZM_Menu& target) const;
    /// Inserts after the item at `after` (0 = after the first).
    bool InsertItem(int after, std::uint32_t command, std::string_view text, std::uint32_t modifiers = 0,
                    char key = 0, bool virtualKey = false);
    bool DeleteItem(std::uint32_t key, bool byIndex);
    bool DeleteLastItem();
    bool DeleteAllItems();
    bool CheckItem(std::uint32_t key, bool byIndex, bool mark);
    bool UncheckAllItems();
    /// By command it changes every item carrying the command.
    bool EnableItem(std::uint32_t key, bool byIndex, bool enable);
    bool SetItemText(std::string_view text, std::uint32_t key, bool byIndex);
    bool SetItemTextString(const CZM_String& text, std::uint32_t key, bool byIndex);
    bool SetItemTextById(StringId id, std::uint32_t key, bool byIndex);
    bool IsItemChecked(std::uint32_t key, bool byIndex) const;
    bool IsItemEnabled(std::uint32_t key, bool byIndex) const;

    /// Adds one draw record per current item (subclasses fill their own).
    virtual void BuildItemDrawList();
    /// Shows the icon of resources/icons (by the file's base name) on the item of a draw record.
    bool SetItemIcon(std::string_view fileName, int position);
    const std::vector<std::unique_ptr<MENU_ITEM_DRAW>>& ItemRecords() const { return records_; }

    /// Pops the menu up at the global point and waits. Returns the chosen command, or -1 when the
    /// user chose nothing; the handler, when given, becomes the chosen-command event's only listener.
    std::int64_t TrackPopup(int x, int y, TZM_Event<unsigned long>::Handler handler = {});

    QMenu* GetMenu() const { return menu_.data(); }

private:
    QAction* ItemAt(std::uint32_t key, bool byIndex) const;
    QAction* MakeItem(std::uint32_t command, std::string_view text, std::uint32_t modifiers, char key);

    std::unique_ptr<TZM_Event<unsigned long>> chosen_;
    std::unique_ptr<QMenu> owned_;
    QPointer<QMenu> menu_;
    std::string title_;
    std::vector<std::unique_ptr<MENU_ITEM_DRAW>> records_;
};

/// The command an item carries, 0 for none.
std::uint32_t MenuItemCommand(const QAction* action);
/// Fills the bar with the named menu bar of resources/menus; false when there is none.
bool LoadMenuBarFromNib(std::string_view name, QMenuBar& bar);
/// Builds a named menu (see the file form above); null when there is none.
std::unique_ptr<QMenu> LoadMenuFile(std::string_view name);
/// The names of every menu file the program carries, sorted.
std::vector<std::string> MenuFileNames();
