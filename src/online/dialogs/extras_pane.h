// CZM_TalvoPublishExtrasPane: the Extras tab of the publish editor. A design can carry extra
// designs that the store delivers with it, grouped in named categories ("Pieces", "Borders", ...);
// here the single selected item's categories are added, renamed and removed, and the designs of
// the current category are added from SVG files or the canvas selection, titled and removed.
#pragma once

#include "ui/controls/control_button.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_list_view.h"
#include "ui/controls/control_radio_button.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoPublishDataItem;
class CZM_TalvoPublishDialog;
class CZM_TalvoPublishExtraCategory;
class CZM_TalvoPublishItem;

class CZM_TalvoPublishExtrasPane : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PUBLISH_EXTRAS_PANE";
    static constexpr std::int32_t kDialogNumber = 4103;

    explicit CZM_TalvoPublishExtrasPane(CZM_TalvoPublishDialog& editor);
    ~CZM_TalvoPublishExtrasPane() override;

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// Leaving the title field gives the current design its title.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    /// Follows the editor's selection: one item made from a drawing or the canvas, else nothing.
    void ShowSelection();
    /// Titles are taken as the field is left: nothing waits. Always true.
    bool Commit() { return true; }

    CZM_TalvoPublishItem* GetCurrentItem() const { return item_; }
    CZM_TalvoPublishExtraCategory* GetCurrentCategory() const { return category_; }
    CZM_TalvoPublishDataItem* GetCurrentDataItem() const { return dataItem_; }

private:
    void FillCategories();
    void FillDataItems();
    void MakeCategoryCurrent(CZM_TalvoPublishExtraCategory* category);
    void MakeDataItemCurrent(CZM_TalvoPublishDataItem* dataItem);
    void EnableDataControls(bool enable);
    void AddCategory();
    void RenameCategory();
    void RemoveCategory();
    void RemoveAllCategories();
    void AddFiles();
    void AddCanvasSelection();
    void RemoveDataItem();
    void RemoveAllDataItems();
    bool Confirm(std::string_view message);

    CZM_TalvoPublishDialog& editor_;
    CZM_TalvoPublishItem* item_ = nullptr;  // none of the three is owned: the set owns them
    CZM_TalvoPublishExtraCategory* category_ = nullptr;
    CZM_TalvoPublishDataItem* dataItem_ = nullptr;
    CZM_ControlButton addCategory_;
    CZM_ControlButton removeCategory_;
    CZM_ControlButton removeAllCategories_;
    CZM_ControlButton renameCategory_;
    CZM_ControlListView categories_;
    CZM_ControlEditBox title_;
    CZM_ControlButton addFiles_;
    CZM_ControlButton addSelection_;
    CZM_ControlButton remove_;
    CZM_ControlButton removeAll_;
    CZM_ControlListView dataItems_;
    CZM_ControlImage preview_;
};
