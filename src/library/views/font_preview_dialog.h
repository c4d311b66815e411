// CZM_TalvoFontPreviewDialog: the font preview window. It shows every font as a cell of the grid,
// the selected text set in each font when exactly one text is selected; the user zooms the
// samples, picks fonts by clicking them, can show the picked fonts only, and with one font picked
// presses Change to give the selected texts that font (one undo step) and close the window.
#pragma once

#include "library/views/font_preview_control.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_slider.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoSelection;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoFontPreviewDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_FONT_PREVIEW";
    static constexpr std::int32_t kDialogNumber = 2995;

    static constexpr std::uint32_t kSize = FourCharCode("slSz");
    static constexpr std::uint32_t kPickedOnly = FourCharCode("cSel");
    static constexpr std::uint32_t kChange = FourCharCode("bChn");
    static constexpr std::uint32_t kClearPicks = FourCharCode("bDes");
    static constexpr std::uint32_t kScrollView = FourCharCode("uSts");
    static constexpr std::uint32_t kGrid = FourCharCode("uStv");

    /// Over the current page's selection (may be null: every cell is empty).
    CZM_TalvoFontPreviewDialog(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoSelection* selection);

    /// Runs modally over the main window: "ok  " after Change, else "not!" or -1.
    std::int32_t Run();

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool OnSize(int width, int height) override;

    /// The grid calls this after every pick: Change works with exactly one font picked.
    void EnableChange(bool enabled);

    CZM_TalvoControlFontPreview& GetGrid() { return grid_; }

private:
    void Change();
    void ClearPicks();
    void Finish(std::int32_t result);

    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoSelection* selection_;  // not owned
    CZM_TalvoControlFontPreview grid_;
    CZM_ControlScrollView scrollView_;
    CZM_ControlSlider size_;
    CZM_ControlCheckBox pickedOnly_;
    CZM_ControlButton change_;
    CZM_ControlButton cancel_;
    CZM_ControlButton clearPicks_;
};
