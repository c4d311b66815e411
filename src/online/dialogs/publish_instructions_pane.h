// CZM_TalvoPublishInstructionsPane: the Instructions tab of the publish editor, where the one
// selected item gets its help content: none, a plain text, or a set of web files. The item takes
// the chosen kind and text only when the editor commits the panes; Preview writes the content into
// the editor's help folder and shows it in the help viewer.
#pragma once

#include "ui/controls/control_button.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_list_view.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoPublishDialog;
class CZM_TalvoPublishItem;

class CZM_TalvoPublishInstructionsPane : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PUBLISH_INSTRUCTIONS_PANE";
    static constexpr std::int32_t kDialogNumber = 4102;

    explicit CZM_TalvoPublishInstructionsPane(CZM_TalvoPublishDialog& editor);
    ~CZM_TalvoPublishInstructionsPane() override;

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// Shows the single selected item's help; with none or several every control is disabled.
    void ShowSelection();
    /// Stores the chosen help kind and the text into the current item. Always true.
    bool Commit();
    /// One row per help file of the current item.
    void FillList();
    CZM_TalvoPublishItem* GetCurrentItem() const { return item_; }

private:
    void ShowControlsFor(int helpType);
    void EnableAll(bool enable);
    void AddFiles();
    void RemoveSelectedFile();
    void Preview();

    CZM_TalvoPublishDialog& editor_;
    CZM_TalvoPublishItem* item_ = nullptr;  // not owned; the set owns it
    CZM_ControlDropList helpType_;
    CZM_ControlTextViewBox text_;
    CZM_ControlButton preview_;
    CZM_ControlButton add_;
    CZM_ControlButton remove_;
    CZM_ControlButton removeAll_;
    CZM_ControlListView files_;
};
