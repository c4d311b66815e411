// CZM_TalvoPageDialog: asks for a page's name and colour. Opened for a new page it proposes the
// document's next name and colour and, on OK, adds the page as the last and current one in one
// undo step; opened for an existing page it renames and recolours it, which makes no undo step.
#pragma once

#include "foundation/strings/string.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "ui/controls/control_color_button.h"
#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/dialog.h"

#include <cstddef>
#include <memory>
#include <string_view>

class CZM_TalvoPage;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoPageDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PAGE";
    static constexpr std::int32_t kDialogNumber = 2106;
    /// The longest name kept, in bytes; a longer one is cut at a character boundary.
    static constexpr std::size_t kMaxNameBytes = 511;

    /// `page` null asks for a new page of the current document. Opens the undo step.
    CZM_TalvoPageDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoPage* page);
    ~CZM_TalvoPageDialog() override;

    bool InitControls() override;
    bool InitValues() override { return true; }
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// Shows the page's name and colour, or the next ones of the document for a new page.
    void LoadValues();
    /// Reads the fields; an empty name is refused with a message and the dialog stays open.
    bool Validate();
    /// Applies what Validate read and ends the dialog with `result`.
    void Finish(std::int32_t result);

    CZM_ControlColorButton& GetColorButton() { return colorButton_; }
    const CZM_String& GetName() const { return name_; }
    std::uint32_t GetColor() const { return color_; }

private:
    void AddNewPage();

    CZM_TalvoPage* page_;
    CZM_String name_;
    std::uint32_t color_ = 0;
    CZM_ControlEditBox nameBox_;
    CZM_ControlColorButton colorButton_;
    CZM_TalvoWorkspaceUI& workspace_;
    std::unique_ptr<CZM_UndoAction_Talvo> undo_;
};
