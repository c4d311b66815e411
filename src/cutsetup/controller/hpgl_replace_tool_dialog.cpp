/*
 * Guides a tool change through two pages over the controller base. InitPage attaches the controls,
 * connects and, if the cutter was reached, shows page 0, which begins the tool change and moves
 * the head aside. OK or the pad's centre leads to page 1, which ends the tool change, and from
 * there closes the dialog. Cancel closes it from either page, and both ways out pass through
 * EndWith.
 */
#include "cutsetup/controller/hpgl_replace_tool_dialog.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/hpgl_device.h"
#include "ui/base/four_char_code.h"

#include <algorithm>

#include "string_ids/cut_presets.h"
#include "string_ids/framework.h"

std::int32_t CZM_TalvoHpglReplaceToolDialog::Run(QWidget* parent)
{
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    return result == DialogResult::Ok ? result : DialogResult::Cancel;
}

bool CZM_TalvoHpglReplaceToolDialog::InitControls()
{
    return AttachControl(CommonCommand::Ok, ok_) && AttachHelpView();
}

bool CZM_TalvoHpglReplaceToolDialog::InitValues()
{
    SetHintFolder(HintFolder("ReplaceTool"));
    const CZM_TalvoCutterSettings* settings
        = Device().GetCutter() != nullptr ? Device().GetCutter()->GetSettings() : nullptr;
    // Without a cutter or its settings the tool index falls back to 0, which also selects the
    // left-hand intro page.
    tool_ = settings != nullptr ? settings->GetCurrentTool() : 0;
    ShowIntro();
    ok_.SetTitleById(strings::ReplaceToolNext, true);
    reachable_ = Connect();
    // The dialog has already been ended here, so true only means that set-up itself did not fail.
    // InitPage reads reachable_ to avoid sending tool-change commands to a cutter that was not
    // reached.
    if (!reachable_) {
        EndWith(DialogResult::Cancel);
        return true;
    }
    ConnectDevice();
    Pad().SetPadEnabled(true);
    Pad().SetMode(CZM_TalvoControlBladeMoverHpgl::Mode::Ok);
    return true;
}

bool CZM_TalvoHpglReplaceToolDialog::InitPage()
{
    if (!InitControls() || !InitValues()) {
        return false;
    }
    if (reachable_) {
        page_ = 0;
        GoToPage(0);
    }
    return true;
}

void CZM_TalvoHpglReplaceToolDialog::ShowIntro()
{
    ShowHint(tool_ == 1 ? "intro_right" : "intro_left");
}

void CZM_TalvoHpglReplaceToolDialog::ShowPage0()
{
    ShowIntro();
    ok_.SetTitleById(strings::ReplaceToolNext, true);
    Device().BeginToolChange(tool_);
    Device().MoveForToolChange(kChangeX, kChangeY);
}

void CZM_TalvoHpglReplaceToolDialog::ShowPage1()
{
    ShowHint("add_tool");
    ok_.SetTitleById(strings::AlertButtonOk, true);
    Device().EndToolChange();
}

void CZM_TalvoHpglReplaceToolDialog::GoToPage(int page)
{
    page_ = page;
    if (page == 0) {
        ShowPage0();
    } else if (page == 1) {
        ShowPage1();
    }
}

// The target is clamped to the two pages, and the page is run again even if it did not change:
// from page 1 a step of +1 gives 2, is cut to 1 and repeats ShowPage1 with its device call.
void CZM_TalvoHpglReplaceToolDialog::StepBy(int delta)
{
    GoToPage(std::clamp(page_ + delta, 0, 1));
}

void CZM_TalvoHpglReplaceToolDialog::ConnectDevice()
{
    // Guards against initializing the cutter twice. Call it only after Connect has succeeded.
    if (!IsConnected()) {
        Device().InitializeCutter();
        SetConnected(true);
    }
}

bool CZM_TalvoHpglReplaceToolDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        OnCancel();
        return true;
    }
    if (command == CommonCommand::Ok) {
        OnOk();
        return true;
    }
    return false;
}

void CZM_TalvoHpglReplaceToolDialog::OnPadConfirm(int /*x*/, int /*y*/)
{
    OnOk();
}

void CZM_TalvoHpglReplaceToolDialog::OnOk()
{
    if (page_ == 0) {
        StepBy(1);
        return;
    }
    Pad().SetPadEnabled(false);
    EndWith(DialogResult::Ok);
}

void CZM_TalvoHpglReplaceToolDialog::OnCancel()
{
    EndWith(DialogResult::Cancel);
}

// The flag 1 sets bit 0, so the head returns to (0, 0) after OK as well as after Cancel.
void CZM_TalvoHpglReplaceToolDialog::EndWith(std::int32_t result)
{
    FinishAndEnd(result, 1);
}
