// CZM_TalvoPuzzleGeneratorDialog: makes a jigsaw puzzle as a new cut shape. The user gives the
// puzzle's width, height and corner radius (in the document's units), the numbers of columns and
// rows and a variation, looks at the preview (Update builds a fresh one: every build varies), and
// OK places exactly the puzzle last previewed on the current page as one undo step. Cancel changes
// nothing. The fields start from the current mat.
#pragma once

#include "document/operations/puzzle_builder.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/dialogs/dialog.h"
#include "ui/views/talvo_control_object_preview.h"

#include <memory>
#include <string_view>
#include <vector>

class CZM_TalvoObjectShape;
class CZM_TalvoWorkspaceUI;

class CZM_TalvoPuzzleGeneratorDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PUZZLE";
    static constexpr std::int32_t kDialogNumber = 2983;

    explicit CZM_TalvoPuzzleGeneratorDialog(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoPuzzleGeneratorDialog() override;

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    /// 'bUpd' reads the fields and builds a new preview; 'ok  ' places the previewed puzzle;
    /// 'not!' cancels.
    bool OnCommand(std::uint32_t command) override;
    /// Leaving the width or height shows the typed value again with three decimals.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    /// Fills the fields from the current mat and builds the first preview.
    void ShowSettings();
    /// Takes every field that parses, in order; false at the first value that makes no puzzle.
    bool ReadSettings();
    void RebuildPreview();

private:
    CZM_TalvoWorkspaceUI& workspace_;
    double unitFactor_ = 1.0;
    CZM_TalvoControlObjectPreview preview_;
    CZM_ControlEditBoxMeasure width_;
    CZM_ControlEditBoxMeasure height_;
    CZM_ControlEditBoxMeasure radius_;
    CZM_ControlEditBox columns_;
    CZM_ControlEditBox rows_;
    CZM_ControlEditBox variation_;
    CZM_ControlButton update_;
    CZM_ControlButton ok_;
    CZM_ControlButton cancel_;
    CZM_TalvoPuzzleParams params_;
    std::unique_ptr<CZM_TalvoObjectShape> shape_;  // owned until OK hands it to the page
    std::vector<CZM_TalvoObject*> shown_;
};

/// The Puzzle command: runs the dialog over the main window; its result, -1 when it did not open.
std::int32_t RunPuzzleGeneratorDialog(CZM_TalvoWorkspaceUI& workspace);
