// CZM_TalvoCustomMatSizeDialog: sets the mat to a size of the user's choosing in inches,
// centimetres or millimetres, optionally saving it under a name for the mat size menu, and
// manages the saved sizes.
//
// The dialog's "width" edits the document's mat height and its "height" the mat width, in the
// order the document and the mat command exchange them (first the height); a saved size keeps
// that order, so opening the dialog and pressing OK leaves the mat as it was.
#pragma once

#include "foundation/preferences/custom_mat_size_list.h"
#include "foundation/strings/string.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_list_view.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CZM_TalvoWorkspaceUI;

class CZM_TalvoCustomMatSizeDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUSTOM_MAT_SIZE";
    static constexpr std::int32_t kDialogNumber = 2151;

    /// What OK does with the window: set the mat (first the dialog's width, then its height, in
    /// 1/1000 inch) and rebuild the mat size menu.
    struct Actions {
        std::function<void(std::int32_t first, std::int32_t second)> setMatSize;
        std::function<void()> rebuildMatSizeMenu;
    };

    CZM_TalvoCustomMatSizeDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoCustomMatSizeList& sizes,
                                 Actions actions);
    ~CZM_TalvoCustomMatSizeDialog() override;

    /// Runs over the main window: 'ok  ' or 'not!'.
    std::int32_t Run();

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// Checks the shown values and keeps them; saves or offers to replace a named size. True when
    /// the dialog may end with OK.
    bool Validate();
    CZM_CustomMatUnit GetUnit() const { return unit_; }
    bool ListChanged() const { return listChanged_; }

private:
    void FillList();
    void ShowCurrentSize();
    void ShowValues(double width, double height);
    void ChangeUnit(CZM_CustomMatUnit unit);
    /// Ends the dialog: on OK the mat takes the size; a changed list rebuilds the menu.
    void Finish(std::int32_t result);

    CZM_ControlEditBox widthField_;
    CZM_ControlEditBox heightField_;
    CZM_ControlDropList unitList_;
    CZM_ControlCheckBox saveBox_;
    CZM_ControlEditBox nameField_;
    CZM_ControlListView sizeList_;
    CZM_ControlButton removeButton_;
    CZM_ControlButton removeAllButton_;

    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoCustomMatSizeList& sizes_;
    Actions actions_;
    CZM_CustomMatUnit unit_ = CZM_CustomMatUnit::Inches;
    std::int32_t width_ = 12000;
    std::int32_t height_ = 12000;
    CZM_String name_;
    bool listChanged_ = false;
};
