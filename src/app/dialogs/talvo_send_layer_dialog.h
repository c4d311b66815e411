// CZM_TalvoSendLayerDialog: moves the selected objects of the current page to another page of the
// document, or copies them there. It shows what is sent, lists the other pages and offers a copy
// option; the move or copy is one undo step, recorded from the moment the dialog opens.
#pragma once

#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <memory>
#include <string_view>
#include <vector>

class CZM_TalvoPage;
class CZM_TalvoWorkspaceUI;
class CZM_UndoAction_Talvo;

class CZM_TalvoSendLayerDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_SEND_LAYER";
    static constexpr std::int32_t kDialogNumber = 2114;

    /// Lets go of the canvas's tools and opens the undo step.
    explicit CZM_TalvoSendLayerDialog(CZM_TalvoWorkspaceUI& workspace);
    /// Drops the undo step when nothing was sent.
    ~CZM_TalvoSendLayerDialog() override;

    bool InitControls() override;
    bool InitValues() override { return true; }
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// Sends the selection to the chosen page; false without a chosen page.
    bool Send();

private:
    CZM_ControlStaticText what_;
    CZM_ControlDropList target_;
    CZM_ControlCheckBox copy_;
    CZM_TalvoWorkspaceUI& workspace_;
    std::vector<CZM_TalvoPage*> pages_;
    std::unique_ptr<CZM_UndoAction_Talvo> action_;
};

/// The send-to-page command: with fewer than two pages nothing happens; otherwise the dialog runs
/// over the main window. Answers its result (-1 when it did not open).
std::int32_t RunSendLayerDialog(CZM_TalvoWorkspaceUI& workspace);
