// How the object dialogs that edit the page under one undo step end.
#pragma once

#include <cstdint>
#include <memory>

class CZM_Dialog;
class CZM_TalvoWorkspaceUI;
class CZM_UndoBracket;

/// Keeps the dialog's undo step on OK and drops it on any other answer (the caller has put the
/// page back first), lets the canvas and the panel show the page as it now is, and ends the
/// dialog with the answer. A dialog without a step only redraws and ends.
void CloseObjectDialog(CZM_Dialog& dialog, CZM_TalvoWorkspaceUI& workspace,
                       std::unique_ptr<CZM_UndoBracket>& undo, std::int32_t code);
