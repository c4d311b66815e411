// The main window's routing of window events, tool choices and selection changes to the canvas,
// the status line and the menus.
#include "app/workspace/workspace_dialog.h"

#include "app/panels/properties_panel_place.h"
#include "app/workspace/commands/finish_tool_edit.h"
#include "app/workspace/document_session.h"
#include "canvas/optionbar/footer_ui.h"
#include "canvas/tools/tools_panel.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"
#include "string_ids/shell.h"
#include "ui/base/localized_text.h"
#include "workspace/undo_bracket.h"

#include <optional>

namespace {

/// The status line hint of a tool; nothing for tools without one.
std::optional<StringId> ToolHint(CZM_ToolKind tool)
{
    switch (tool) {
    case CZM_ToolKind::Arrow:
        return strings::HintArrowTool;
    case CZM_ToolKind::ArrowNode:
        return strings::HintNodeTool;
    case CZM_ToolKind::Text:
        return strings::HintTextTool;
    case CZM_ToolKind::TextVertical:
        return strings::HintVerticalTextTool;
    case CZM_ToolKind::Zoom:
        return strings::HintZoomTool;
    case CZM_ToolKind::ZoomOut:
        return strings::HintZoomOutTool;
    case CZM_ToolKind::Hand:
        return strings::HintHandTool;
    case CZM_ToolKind::DrawBezier:
        return strings::HintDrawTool;
    default:
        return std::nullopt;
    }
}

bool AllTexts(const CZM_TalvoSelection& selection)
{
    return !selection.IsEmpty() && selection.AreAllTexts();
}

}  // namespace

bool CZM_TalvoWorkspaceDialog::OnKeyDown(const CZM_KeyEvent& event)
{
    // Command-key combinations belong to the menus, never to the canvas.
    if (canvas_ == nullptr || (event.modifiers & KeyModifier::Command) != 0) {
        return false;
    }
    // A key may edit the page, which the cut preview holds.
    EndCutPreview();
    // The arrows carry no text: the canvas knows its special keys by their key codes.
    const int special = CZM_TalvoControlMatUI::SpecialKeyCode(event.key);
    const int character
        = special != 0 ? special : (event.text.size() == 1 ? static_cast<unsigned char>(event.text[0]) : 0);
    if (character != 0 && canvas_->OnSpecialKey(character)) {
        return false;
    }
    return canvas_->OnRawKeyDown(event);
}

bool CZM_TalvoWorkspaceDialog::OnKeyUp(const CZM_KeyEvent& /*event*/)
{
    if (canvas_ != nullptr) {
        (void)canvas_->PopTemporaryTool();
    }
    return false;
}

bool CZM_TalvoWorkspaceDialog::OnModifiersChanged(std::uint32_t modifiers)
{
    if (canvas_ != nullptr) {
        (void)canvas_->OnModifiersChanged(modifiers);
    }
    return false;
}

void CZM_TalvoWorkspaceDialog::FinishToolEdit()
{
    FinishToolEditKeepingTyping(*this);
}

void CZM_TalvoWorkspaceDialog::SelectToolById(CZM_ToolKind tool)
{
    CZM_TalvoDocument* document = GetDocument();
    if (document == nullptr) {
        return;
    }
    EndCutPreview();
    document->SetCurrentTool(tool);
    if (canvas_ != nullptr) {
        canvas_->SelectTool(tool, true);
    }
    if (toolsPanel_ != nullptr) {
        toolsPanel_->ActivateToolButton(tool);
    }
    if (footer_ != nullptr) {
        footer_->ShowSectionForToolKind(tool);
    }
    if (GetCurrentPage() == nullptr) {
        return;
    }
    if (tool == CZM_ToolKind::Arrow) {
        (void)OnSelectionChanged(&GetCurrentPage()->GetSelection(), 0);
    }
    if (properties_) {
        properties_->ShowHintForTool(tool);
    }
    if (const std::optional<StringId> hint = ToolHint(tool)) {
        SetStatusMessage(UiText(*hint));
    }
}

bool CZM_TalvoWorkspaceDialog::OnSelectionChanged(CZM_TalvoSelection* selection, int /*flags*/)
{
    CZM_TalvoPage* page = GetCurrentPage();
    if (selection != nullptr && page != nullptr && AllTexts(*selection)
        && !(session_ && session_->IsShowingUndoneStep())) {
        // Texts whose glyphs were all deleted go away with the selection, as one undo step, or
        // within the step of the rub-out that emptied them.
        const bool joins = LastStepEmptiedText();
        CZM_UndoBracket undo(*this, CZM_String(strings::UndoDeleteEmptyTexts));
        if (!selection->DeleteEmptyTexts(*page, undo.Recorder())) {
            undo.Cancel();
        } else {
            if (undo.Action() != nullptr)
                undo.Action()->SetJoinsPrevious(joins);
            (void)undo.Commit();
            RedrawCanvas(false);
        }
    }
    text_.AdoptSelectionFormat();
    ShowTabsForSelection(selection);
    RefreshProperties(false);
    FollowSelection(selection);
    return true;
}

void CZM_TalvoWorkspaceDialog::ShowTabsForSelection(const CZM_TalvoSelection* selection)
{
    if (properties_ && preferences_.autoPropertyTabs) {
        properties_->ShowTabsForSelection(selection != nullptr && !selection->IsEmpty());
    }
}

void CZM_TalvoWorkspaceDialog::FollowSelection(CZM_TalvoSelection* selection)
{
    UpdateMenus();
    if (footer_ != nullptr) {
        footer_->ForwardTextOptionChanged(selection);
    }
}
