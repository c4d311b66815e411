#include "workspace/effect_dialog.h"

#include "foundation/strings/string.h"
#include "ui/base/four_char_code.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

namespace {

// The undo step's name is the effect family's own word, whatever the language.
constexpr std::string_view kUndoName = "FX";

}  // namespace

CZM_EffectDialog::CZM_EffectDialog(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
    , page_(workspace.GetCurrentPage())
{
    if (page_ == nullptr || workspace.GetDocument() == nullptr) {
        return;
    }
    undo_ = std::make_unique<CZM_UndoBracket>(workspace_, CZM_String(kUndoName), CZM_UndoMode::WholePage);
    open_ = true;
}

CZM_EffectDialog::~CZM_EffectDialog()
{
    if (undo_) {
        undo_->Cancel();
    }
}

std::int32_t CZM_EffectDialog::RunWindow(std::string_view window, std::int32_t dialogNumber)
{
    if (!open_ || window.empty()) {
        return -1;
    }
    const std::int32_t result = DoModal(window, workspace_.GetMainDialog().GetWindowRef(), dialogNumber);
    // The close box ends the loop without an answer: that is a Cancel.
    if (open_) {
        CloseWithResult(CommonCommand::Cancel);
    }
    return result;
}
