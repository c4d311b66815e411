// CZM_TalvoMenuButton: the small square button with a menu icon that panels put beside their lists
// (the layers panel's layer menu, the page button, the library window). A click first lets the
// owner prepare the menu (enable or disable items), then the menu pops up; the chosen item's
// command is announced to listeners and, when the item carries one, also reaches the window around
// the button as an ordinary menu command.
#pragma once

#include "foundation/events/event.h"
#include "ui/controls/control_button.h"
#include "ui/resources/icon.h"

#include <QPointer>

#include <memory>

class CZM_Menu;
class QMenu;
class QObject;

class CZM_TalvoMenuButton : public CZM_ControlButton {
public:
    /// Called on every click before the menu opens; true suppresses the clicked event (the menu
    /// still opens).
    using MenuHandler = bool (*)(CZM_TalvoMenuButton* button, void* context);

    CZM_TalvoMenuButton();
    ~CZM_TalvoMenuButton() override;

    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    /// Loads the menu and hover icons and takes over the button's drawing, hover and clicks.
    bool OnAttach() override;

    void SetMenuHandler(MenuHandler handler, void* context);
    /// Makes the menu the button's pop-up menu (the CZM_Menu keeps owning it). Returns the menu the
    /// button had before; null, with nothing changed, when the button is unbound or the menu empty.
    QMenu* SetMenu(CZM_Menu& menu, bool flag);
    QMenu* GetMenu() const { return menu_.data(); }

    TZM_Event<CZM_TalvoMenuButton*>& ClickedEvent() { return clicked_; }
    TZM_Event<unsigned long>& CommandEvent() { return command_; }

    bool IsHovered() const { return hover_; }
    bool GetFlag() const { return flag_; }

    /// The click as the user makes it: the handler or the clicked event, then the menu pops up
    /// below the button (without waiting for the choice).
    void Click();
    /// A choice in the pop-up menu (also from a submenu): announces the item's command and sends
    /// it to the window around the button.
    void OnItemChosen(std::uint32_t command);

private:
    void Paint();
    void SetHover(bool hover);

    TZM_Event<CZM_TalvoMenuButton*> clicked_;
    TZM_Event<unsigned long> command_;
    MenuHandler handler_ = nullptr;
    void* handlerContext_ = nullptr;
    CZM_Icon menuIcon_ {2};
    CZM_Icon hoverIcon_ {2};
    bool hover_ = false;
    bool flag_ = false;
    QPointer<QMenu> menu_;
    std::unique_ptr<QObject> menuConnections_;
    std::unique_ptr<QObject> filter_;
};
