// CZM_TalvoWorkspaceDialog: the main window. It builds itself from IDD_WORKSPACE4 and the menu bar
// IDR_MENU4, lets each command family register its handlers in the command table, and routes
// every menu, button and key command through it. The state of the window lives in collaborators:
// the menu bar keeps the items in step with the table, the layouts arrange the window.
//
// There is one instance, made by RunMainWindow before the window is created and destroyed after
// the event loop ends.
#pragma once

#include "app/workspace/menu_bar.h"
#include "ui/controls/control_placeholder.h"
#include "ui/dialogs/dialog.h"
#include "workspace/command_table.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

class CZM_TalvoDocument;
class CZM_TalvoWorkspaceDocuments;
class CZM_XAppSplashScreen;

class CZM_TalvoWorkspaceDialog : public CZM_Dialog {
public:
    static constexpr char kWindowName[] = "IDD_WORKSPACE4";
    static constexpr std::int32_t kDialogNumber = 1000;

    CZM_TalvoWorkspaceDialog();
    ~CZM_TalvoWorkspaceDialog() override;

    /// The splash that start-up lines go to while the window builds itself; null for none.
    void SetSplash(CZM_XAppSplashScreen* splash) { splash_ = splash; }

    // ---- CZM_Dialog
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// The close box quits, as the Quit command does.
    bool Close() override;

    /// "Marlo - " and the current document's title.
    void SetWindowTitle();
    /// Menu items follow the command table: handled items show, and take its states.
    void UpdateMenus();

    CZM_CommandTable& Commands() { return commands_; }
    CZM_WorkspaceMenuBar& MenuBar() { return menuBar_; }
    CZM_TalvoDocument* GetDocument() const;

private:
    bool AttachPanes();
    void RegisterCommands();
    bool HandlesOwnCode(std::uint32_t command) const;
    void SetSplashStatus(StringId id);
    void Quit();

    CZM_CommandTable commands_;
    CZM_WorkspaceMenuBar menuBar_;
    CZM_TalvoWorkspaceDocuments* documents_ = nullptr;  // program-wide registry record
    CZM_XAppSplashScreen* splash_ = nullptr;  // not owned
    CZM_ControlPlaceholder canvasPlace_;
    bool initialised_ = false;
};
