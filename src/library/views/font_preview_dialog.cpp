/*
 * Runs the modal window around the font grid and turns its controls' commands into calls on the
 * grid. The grid holds the picks and reports back through EnableChange after a click, while the
 * dialog holds the selection and applies the chosen font through the workspace. Controls are
 * attached first, then the slider gets its range, and only then does the grid receive the selected
 * text.
 */
#include "library/views/font_preview_dialog.h"

#include "document/selection/selection.h"
#include "workspace/workspace_ui.h"

namespace {

/// The sample size slider, percent.
constexpr int kSmallest = 25;
constexpr int kLargest = 200;
constexpr int kActualSize = 100;

}  // namespace

CZM_TalvoFontPreviewDialog::CZM_TalvoFontPreviewDialog(CZM_TalvoWorkspaceUI& workspace,
                                                       CZM_TalvoSelection* selection)
    : workspace_(workspace)
    , selection_(selection)
    , grid_(workspace, this)
{ }

std::int32_t CZM_TalvoFontPreviewDialog::Run()
{
    return DoModal(kWindowName, workspace_.GetMainDialog().GetWindowRef(), kDialogNumber);
}

bool CZM_TalvoFontPreviewDialog::InitControls()
{
    // The attach call stands to the left of the && in the lines below, so the remaining controls
    // are still attached after one has failed.
    bool all = AttachControl(kSize, size_);
    all = AttachControl(kPickedOnly, pickedOnly_) && all;
    all = AttachControl(kChange, change_) && all;
    all = AttachControl(CommonCommand::Cancel, cancel_) && all;
    all = AttachControl(kClearPicks, clearPicks_) && all;
    all = AttachControl(kScrollView, scrollView_) && all;
    // The grid joins its scroll view before it is bound, so that binding finds the view to tell.
    grid_.SetScrollView(&scrollView_);
    all = AttachControl(kGrid, grid_) && all;
    scrollView_.SetContent(&grid_);
    return all;
}

bool CZM_TalvoFontPreviewDialog::InitValues()
{
    (void)size_.SetRange(kSmallest, kLargest, false);
    (void)size_.SetValue(kActualSize, false);
    return true;
}

// SetSampleObject redraws but leaves the scroll view alone, so OnContentChanged follows to pass on
// the new height.
bool CZM_TalvoFontPreviewDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    EnableChange(false);
    grid_.SetSampleObject(selection_ != nullptr ? selection_->GetSingleText() : nullptr);
    grid_.OnContentChanged();
    return true;
}

bool CZM_TalvoFontPreviewDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kChange:
        Change();
        return true;
    case kClearPicks:
        ClearPicks();
        return true;
    case kPickedOnly:
        grid_.SetShowSelectedOnly(pickedOnly_.IsChecked());
        return true;
    case kSize:
        // Percent to factor: the slider's range of 25 to 200 becomes 0.25 to 2.0.
        grid_.SetZoom(size_.GetValue() / 100.0);
        return true;
    case CommonCommand::Cancel:
        Finish(DialogResult::Cancel);
        return true;
    default:
        return false;
    }
}

bool CZM_TalvoFontPreviewDialog::OnSize(int, int)
{
    // The window's layout places the controls; the grid's extent follows its new width.
    grid_.SendScrollInfoChanged();
    return false;
}

void CZM_TalvoFontPreviewDialog::EnableChange(bool enabled)
{
    (void)change_.Enable(enabled);
}

// Without exactly one usable pick this does nothing and the window stays open. The font belongs to
// the font list, so it is applied before the dialog ends.
void CZM_TalvoFontPreviewDialog::Change()
{
    std::int32_t index = -1;
    const CZM_TalvoFont* font = grid_.GetSingleSelectedFont(index);
    if (font == nullptr) {
        return;
    }
    workspace_.ApplyTextFont(*font, index,
                             CZM_ApplyFontFlags::Undoable | CZM_ApplyFontFlags::RefreshAllAgain);
    workspace_.RedrawCanvas(false);
    workspace_.RefreshProperties(false);
    Finish(DialogResult::Ok);
}

void CZM_TalvoFontPreviewDialog::ClearPicks()
{
    // Must be read before the box is unchecked, since it decides whether the grid still needs
    // redrawing.
    const bool wasPickedOnly = pickedOnly_.IsChecked();
    pickedOnly_.SetCheck(0, true);
    grid_.ClearSelection();
    EnableChange(false);
    // In this case ClearSelection has dropped the filter without drawing; otherwise it has already
    // restroked the frames.
    if (wasPickedOnly) {
        grid_.SetShowSelectedOnly(false);
    }
}

void CZM_TalvoFontPreviewDialog::Finish(std::int32_t result)
{
    (void)EndDialog(result);
}
