// CZM_ControlButtonMenu: an icon button that pops up a menu. A click fires the click event before
// the menu opens (owners adjust the items there); a choice fires the command event with the item's
// command, a submenu's item included (0 for an item without one).
#pragma once

#include "foundation/events/event.h"
#include "ui/controls/control.h"

#include <QIcon>
#include <QPointer>

#include <memory>
#include <string_view>

class CZM_Menu;
class QMenu;
class QObject;

class CZM_ControlButtonMenu : public CZM_Control {
public:
    CZM_ControlButtonMenu();
    ~CZM_ControlButtonMenu() override;

    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    bool OnAttach() override;
    bool Destroy() override;

    /// Gives the button the menu's items; returns the menu it had before (null when none).
    QMenu* SetMenu(CZM_Menu& menu, bool keep);
    bool SetIcon(std::string_view fileName, std::uint32_t id);

    TZM_Event<CZM_ControlButtonMenu*>& ClickEvent() { return clickEvent_; }
    TZM_Event<unsigned long>& CommandEvent() { return commandEvent_; }

private:
    void Forget();

    TZM_Event<CZM_ControlButtonMenu*> clickEvent_;
    TZM_Event<unsigned long> commandEvent_;
    std::unique_ptr<QObject> connections_;
    QPointer<QMenu> menu_;
    QIcon icon_;
    std::uint32_t iconId_ = 0;
    bool keep_ = false;
};
