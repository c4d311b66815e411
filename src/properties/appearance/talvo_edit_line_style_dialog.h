// CZM_TalvoEditLineStyleDialog: edits a dash pattern as four dash and four gap lengths (whole
// pixels, 0 ends the pattern) with a live preview. Add appends the pattern to the stroke-style list
// as a new custom style; Replace, offered only for a custom style, overwrites the edited one. Both
// save the custom styles to "custom_strokes.xml" at once, so they are there after a restart.
// Cancel changes nothing. Afterwards GetStyle is the style added, replaced or, when cancelled,
// the style given.
#pragma once

#include "objects/styles/stroke_style.h"
#include "properties/appearance/talvo_control_line_style_preview.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/dialog.h"

#include <array>
#include <string_view>

class CZM_TalvoEditLineStyleDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_EDIT_LINE_STYLE";
    static constexpr std::int32_t kDialogNumber = 2121;

    /// `style` (not owned, may be null for a new pattern) belongs to the list.
    CZM_TalvoEditLineStyleDialog(CZM_TalvoStrokeStyleList& styles, CZM_TalvoStrokeStyle* style);
    ~CZM_TalvoEditLineStyleDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    using CZM_Dialog::InitValues;
    /// Shows the style's first eight lengths and makes the working copy.
    void InitValues(bool);

    CZM_TalvoStrokeStyle* GetStyle() const { return style_; }
    const CZM_TalvoStrokeStyle& GetWorkingStyle() const { return working_; }

private:
    /// The eight fields into lengths 0 to 7 of the working style, recounted; 8 and 9 stay.
    void ReadFields();
    void Finish();

    std::array<CZM_ControlEditBox, 8> fields_;  // dash 1, gap 1, ..., dash 4, gap 4
    CZM_TalvoControlLineStylePreview preview_;
    CZM_ControlButton replace_;
    CZM_TalvoStrokeStyleList& styles_;
    CZM_TalvoStrokeStyle* style_;
    CZM_TalvoStrokeStyle working_;
};
