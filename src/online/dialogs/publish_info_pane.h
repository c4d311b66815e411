// CZM_TalvoPublishInfoPane: the Info tab of the publish editor, where the store data of the items
// selected in the editor's list is edited: title, cut type, category, SKU, keywords, description,
// price, individual purchase and the lock flag. With several items selected a field whose value
// differs between them is shown empty, and only the fields the user changed are written back, so
// merely selecting and leaving several items never blanks or overwrites what each one has.
#pragma once

#include "foundation/strings/string.h"
#include "library/designfile/design_categories.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_radio_button.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class CZM_TalvoPublishDialog;
struct CZM_TalvoPublishEdits;

class CZM_TalvoPublishInfoPane : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PUBLISH_INFO_PANE";
    static constexpr std::int32_t kDialogNumber = 4100;
    /// The prices offered, in US cents, by list entry; entry 0 is "no price" (-1).
    static constexpr std::array<int, 25> kPrices
        = {-1,  0,    49,   99,   149,  199,  299,  399,  499,  599,  699,  799, 899,
           999, 1099, 1199, 1299, 1399, 1499, 1599, 1699, 1799, 1899, 1999, 2099};

    explicit CZM_TalvoPublishInfoPane(CZM_TalvoPublishDialog& editor);
    ~CZM_TalvoPublishInfoPane() override;

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    /// Shows the editor's selection; called after every change of it.
    void ShowSelection();
    /// Enables or disables the editing controls; `clear` empties the text fields.
    void EnableControls(bool enable, bool clear);
    /// Writes the changed fields into the selected items. False, with a message when asked and
    /// nothing written, for a single item whose title is empty or longer than kMaxPublishTitleBytes.
    [[nodiscard]] bool ApplyToSelection(bool showMessages);

    /// The list entry of a price: 0 for no price or a price the list does not offer.
    static int PriceEntry(int cents);
    /// The price of a list entry; 0 cents past the end of the list.
    static int PriceOfEntry(int entry);

private:
    /// What the fields showed when the selection was last shown, to find what the user changed.
    struct Shown {
        CZM_String title;
        int cutType = -1;
        int category = 0;
        CZM_String sku;
        std::array<CZM_String, 4> keywords;
        CZM_String description;
        int individual = 0;  // 0, 1, or 2 for mixed
        int price = 0;
        int locked = 0;
    };

    void FillLists();
    void ShowFields();
    void RememberShown();
    /// The fields whose controls differ from what was shown.
    CZM_TalvoPublishEdits CollectEdits() const;
    /// Applies the edits and takes the fields' values as the new baseline.
    void Apply(const CZM_TalvoPublishEdits& edits);
    void ShowPreview();
    CZM_String FieldText(const CZM_ControlEditBox& field) const;

    CZM_TalvoPublishDialog& editor_;
    CZM_TalvoDesignCategories categories_;  // entry 0 is the placeholder
    Shown shown_;
    CZM_ControlStaticText source_;
    CZM_ControlButton replaceFromFile_;
    CZM_ControlButton replaceFromCanvas_;
    CZM_ControlDropList cutType_;
    CZM_ControlDropList category_;
    CZM_ControlEditBox title_;
    CZM_ControlEditBox sku_;
    std::array<CZM_ControlEditBox, 4> keywords_;
    CZM_ControlTextViewBox description_;
    CZM_ControlCheckBox individual_;
    CZM_ControlCheckBox locked_;
    CZM_ControlDropList price_;
    CZM_ControlImage preview_;
};
