#include "canvas/tools/text_tool.h"

#include "canvas/tools/page_hit_test.h"
#include "canvas/tools/tool_canvas.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/text_format.h"
#include "string_ids/text_typing.h"
#include "ui/dialogs/dialog.h"
#include "workspace/edited_area.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <QChar>

namespace {

constexpr double kPerInch = 96.0;
constexpr double kHoverTolerance = 3.0;  // 1/96 inch
constexpr int kTextEditCursor = 19;

CZM_ToolKind ToolKindFor(CZM_TextKind kind)
{
    switch (kind) {
    case CZM_TextKind::Vertical:
        return CZM_ToolKind::TextVertical;
    case CZM_TextKind::OnPath:
        return CZM_ToolKind::TextPath;
    case CZM_TextKind::OnArc:
        return CZM_ToolKind::TextArch;
    default:
        return CZM_ToolKind::Text;
    }
}

/// Whether the glyph at the index is a mark typed after its letter (an accent, a vowel sign). A
/// letter and its marks are one step of the caret: a letter typed between them would take the
/// marks.
bool IsMarkAt(const CZM_TalvoObjectGroupText& text, int index)
{
    return index >= 0 && index < text.GetGlyphCount()
        && QChar(char16_t(text.GetGlyph(index)->GetCode())).isMark();
}

/// Selects the letter after the caret with its marks, the caret at its end, as Delete takes them
/// together; true when the letter has marks. The document's insertion point follows the caret.
bool SelectLetterWithMarks(CZM_TalvoObjectGroupText& text)
{
    int start = 0;
    int end = 0;
    text.GetSelectionRange(start, end);
    if (start != end || !IsMarkAt(text, start + 1)) {
        return false;
    }
    do {
        text.MoveCaret(1);
    } while (IsMarkAt(text, text.GetCaretIndex()));
    text.SetSelection(text.GetCaretIndex(), start);
    return true;
}

/// The cursor over empty mat for the current text tool.
int MatCursorFor(CZM_ToolKind kind)
{
    switch (kind) {
    case CZM_ToolKind::TextPath:
        return 23;
    case CZM_ToolKind::TextVertical:
        return 22;
    default:
        return 21;
    }
}

}  // namespace

// ---- Helpers

CZM_TalvoObjectGroupText* CZM_TalvoToolUI_Text::TextOf(CZM_TalvoObject* object)
{
    if (object == nullptr) {
        return nullptr;
    }
    if (CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(object)) {
        return text;
    }
    // A text laid on a path is grouped with its path.
    if (object->IsTextOnPath()) {
        for (int i = 0; i < object->GetChildCount(); ++i) {
            if (CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(object->GetChild(i))) {
                return text;
            }
        }
    }
    return nullptr;
}

CZM_TalvoToolUI_Text::Pick CZM_TalvoToolUI_Text::TextAt(CZM_TalvoObject* picked, double x, double y)
{
    if (picked == nullptr) {
        return {};
    }
    if (CZM_TalvoObjectGroupText* text = TextOf(picked)) {
        return {picked, text};
    }
    if (picked->GetKind() == CZM_ObjectKind::Group) {
        // The members are shown through the group's matrix, as their outlines are held.
        const auto& members = picked->Children();
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            CZM_TalvoObject& member = **it;
            if (!member.IsVisible() || member.IsLocked() || !member.HitTestBounds(x, y, 0.0, 0.0)) {
                continue;
            }
            if (CZM_TalvoObjectGroupText* text = TextOf(&member)) {
                // On a letter's cell, or on its outline where that reaches past the cell.
                if (text->HitTestSide(x * kPerInch, y * kPerInch) != 0
                    || member.HitTestOutline(x, y, CZM_HitTest::Wide)) {
                    return {&member, text};
                }
            } else if (const Pick inside = TextAt(&member, x, y); inside.text != nullptr) {
                return inside;
            }
        }
    }
    return {picked, nullptr};
}

bool CZM_TalvoToolUI_Text::SwitchToolFor(const CZM_TalvoObjectGroupText& text)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    const CZM_TalvoDocument* document = workspace->GetDocument();
    const CZM_ToolKind wanted = ToolKindFor(text.GetTextKind());
    if (document != nullptr && document->GetToolData().currentTool != wanted) {
        workspace->SelectToolById(wanted);
        return true;
    }
    return false;
}

void CZM_TalvoToolUI_Text::ReleaseOldText(CZM_TalvoObject* previous, const CZM_TalvoObjectGroupText* hit)
{
    CZM_TalvoObjectGroupText* old = TextOf(previous);
    if (old != nullptr && old != hit) {
        old->SetCaret(0);
        old->SetCaretFlag(false);
    }
}

void CZM_TalvoToolUI_Text::AdoptFormatAtCaret(CZM_TalvoObjectGroupText& text)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (workspace->IsTextFormatPending()) {
        return;
    }
    CZM_TalvoTextFormat format;
    text.CollectSelectedGlyphs(format);
    format.ClearGlyphs();
    workspace->SetTextFormat(format);
}

void CZM_TalvoToolUI_Text::SetInsertionCaret(double x, double y, double s)
{
    // A vertical line rising from the baseline.
    Canvas().SetRubberBandRect(x * kPerInch, y * kPerInch, x * kPerInch, y * kPerInch - s * kPerInch);
}

void CZM_TalvoToolUI_TextVert::SetInsertionCaret(double x, double y, double s)
{
    // A horizontal line centred on the point.
    Canvas().SetRubberBandRect(x * kPerInch - s * kPerInch / 2, y * kPerInch, x * kPerInch + s * kPerInch / 2,
                               y * kPerInch);
}

void CZM_TalvoToolUI_Text::PlaceInsertionPoint(double x, double y)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoDocument* document = workspace->GetDocument();
    if (document == nullptr) {
        return;
    }
    document->SetInsertionPoint(x, y);
    CZM_TalvoTextFormat& format = workspace->GetCurrentTextFormat();
    workspace->SetTextFont(format);
    SetInsertionCaret(x, y, format.GetSize());
    Canvas().SetBlinkTimer(true);
}

// ---- Editing's end

void CZM_TalvoToolUI_Text::CommitTextEdit()
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace->GetCurrentPage();
    if (page == nullptr) {
        return;
    }
    bool removed = false;
    {
        const bool joins = workspace->LastStepEmptiedText();
        CZM_UndoBracket undo(*workspace, CZM_String(strings::UndoTextEdit));
        removed = page->RemoveEmptyContainers(CZM_EmptyKinds::Texts, undo.Recorder()) > 0;
        if (!removed) {
            undo.Cancel();
        } else if (undo.Action() != nullptr) {
            undo.Action()->SetJoinsPrevious(joins);
        }
    }
    if (removed) {
        workspace->RefreshProperties(false);
    }
}

void CZM_TalvoToolUI_Text::FinishPendingWork()
{
    dragText_ = nullptr;
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr || !Canvas().IsBlinking()) {
        return;
    }
    Canvas().SetBlinkTimer(false);
    CZM_TalvoSelection& selection = page->GetSelection();
    // Ending the edit changes how the texts edited paint (their selected letters) and nothing
    // else, unless an empty one goes: then the page is drawn whole.
    const CZM_EditedArea edited(*workspace, selection.Objects());
    bool removed = false;
    if (selection.AreAllTexts() || selection.AreAllTextPathPairs()) {
        {
            const bool joins = workspace->LastStepEmptiedText();
            CZM_UndoBracket undo(*workspace, CZM_String(strings::UndoTextEdit));
            removed = selection.DeleteEmptyTexts(*page, undo.Recorder());
            if (!removed) {
                undo.Cancel();
            } else if (undo.Action() != nullptr) {
                undo.Action()->SetJoinsPrevious(joins);
            }
        }
        if (removed) {
            workspace->RefreshProperties(false);
        }
        selection.ClearTextEditFlags();
    }
    if (removed)
        workspace->RedrawCanvas(false);
    else
        edited.Redraw();
}

// ---- Pointer

bool CZM_TalvoToolUI_Text::OnMouseDown(int x, int y, std::uint32_t /*modifiers*/)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return false;
    }
    double dx = 0;
    double dy = 0;
    Canvas().ViewToDocument(x, y, dx, dy);
    return PressAt(dx, dy, *page);
}

bool CZM_TalvoToolUI_Text::PressAt(double x, double y, CZM_TalvoPage& page)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoSelection& selection = page.GetSelection();
    CZM_TalvoObject* previous = page.GetSingleSelectedObject();
    const Pick hit = TextAt(HitTestPageObjects(Canvas(), page, x, y, 0.0), x, y);
    CZM_TalvoObjectGroupText* text = hit.text;
    if (hit.object != nullptr) {
        selection.Clear();
        selection.Add(hit.object, false, false);
    }
    if (text != nullptr) {
        ReleaseOldText(previous, text);
        const bool handedOn = SwitchToolFor(*text);
        if (text->SetCaretFromPoint(x * kPerInch, y * kPerInch) == nullptr) {
            Canvas().SetBlinkTimer(true);
            return false;
        }
        text->SetCaretFlag(true);
        double x0 = 0;
        double y0 = 0;
        double x1 = 0;
        double y1 = 0;
        text->GetCaretRect(x0, y0, x1, y1);
        Canvas().SetRubberBandRect(x0, y0, x1, y1);
        // The drag's moves and release go to the tool that now has the pointer; this one keeps no
        // text that could be gone by the time it has the pointer again.
        dragText_ = handedOn ? nullptr : text;
        Canvas().RestoreTextCaret();
        workspace->RedrawCanvas(false);
        return true;
    }

    // Empty mat, or an object that is no text: a new insertion point.
    ReleaseOldText(previous, nullptr);
    CommitTextEdit();
    selection.Clear();
    // The panels, the menus and the bar's Cut and Copy follow: nothing is selected now.
    (void)workspace->OnSelectionChanged(&selection, 0);
    workspace->RedrawCanvas(false);
    if (CZM_TalvoDocument* document = workspace->GetDocument()) {
        document->SetUndoInsertionPoint(x, y);
    }
    PlaceInsertionPoint(x, y);
    return false;
}

void CZM_TalvoToolUI_Text::ExtendTextSelection(int x, int y)
{
    if (dragText_ == nullptr) {
        return;
    }
    double dx = 0;
    double dy = 0;
    Canvas().ViewToDocument(x, y, dx, dy);
    (void)dragText_->ExtendSelectionToPoint(dx * kPerInch, dy * kPerInch);
    Canvas().UpdateTextCaret();
    Canvas().GetWorkspace()->RedrawCanvas(false);
}

bool CZM_TalvoToolUI_Text::OnMouseReleased(int x, int y, std::uint32_t /*modifiers*/)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return false;
    }
    if (dragText_ != nullptr) {
        ExtendTextSelection(x, y);
        AdoptFormatAtCaret(*dragText_);
        workspace->SetTextFormatPending(false);
        workspace->OnSelectionChanged(&page->GetSelection(), 0);
        dragText_ = nullptr;
    }
    Canvas().SetBlinkTimer(true);
    return true;
}

bool CZM_TalvoToolUI_Text::OnMouseMoved(int x, int y, std::uint32_t /*modifiers*/)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return false;
    }
    if (dragText_ != nullptr) {
        ExtendTextSelection(x, y);
        return false;
    }
    if (Canvas().GetToolMode() != CZM_CanvasToolMode::TextReady) {
        return false;
    }
    double dx = 0;
    double dy = 0;
    Canvas().ViewToDocument(x, y, dx, dy);
    CZM_TalvoObject* hit = HitTestPageObjects(Canvas(), *page, dx, dy, kHoverTolerance);
    if (hit == nullptr) {
        const CZM_TalvoDocument* document = workspace->GetDocument();
        Canvas().SetCursor(
            MatCursorFor(document != nullptr ? document->GetToolData().currentTool : CZM_ToolKind::Text),
            false);
    } else if (TextAt(hit, dx, dy).text != nullptr) {
        Canvas().SetCursor(kTextEditCursor, false);
    }
    return false;
}

bool CZM_TalvoToolUI_Text::OnMouseHover(int x, int y, std::uint32_t /*modifiers*/)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return false;
    }
    double dx = 0;
    double dy = 0;
    Canvas().ViewToDocument(x, y, dx, dy);
    CZM_TalvoObject* previous = page->GetSingleSelectedObject();
    const Pick hit = TextAt(HitTestPageObjects(Canvas(), *page, dx, dy, 0.0), dx, dy);
    page->GetSelection().Clear();
    if (hit.object != nullptr) {
        page->GetSelection().Add(hit.object, false, false);
    }
    CZM_TalvoObjectGroupText* text = hit.text;
    if (text == nullptr) {
        return false;
    }
    ReleaseOldText(previous, text);
    SwitchToolFor(*text);
    text->SelectAll();
    Canvas().UpdateTextCaret();
    workspace->RedrawCanvas(false);
    return true;
}

bool CZM_TalvoToolUI_Text::OnDoubleClick(int x, int y, std::uint32_t /*modifiers*/)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return false;
    }
    double dx = 0;
    double dy = 0;
    Canvas().ViewToDocument(x, y, dx, dy);
    CZM_TalvoObjectGroupText* text = TextAt(HitTestPageObjects(Canvas(), *page, dx, dy, 0.0), dx, dy).text;
    CZM_TalvoSelection& selection = page->GetSelection();
    if (text == nullptr) {
        // Only a text left without characters goes; any other object stays where it is.
        CZM_TalvoObjectGroupText* single = TextOf(page->GetSingleSelectedObject());
        if (single != nullptr && single->GetGlyphCount() == 0) {
            (void)page->DeleteLayer(single, nullptr);
        }
        selection.Clear();
        workspace->RedrawCanvas(false);
        PlaceInsertionPoint(dx, dy);
        return true;
    }
    selection.Clear();
    selection.Add(text, true, false);
    workspace->OnSelectionChanged(&selection, 1);
    workspace->RedrawCanvas(false);
    workspace->RefreshProperties(false);
    return true;
}

bool CZM_TalvoToolUI_Text::OnTripleClick(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    return workspace != nullptr && workspace->GetCurrentPage() != nullptr;
}

bool CZM_TalvoToolUI_Text::OnMagnifyGestureBegin(int x, int y, double amount, std::uint32_t modifiers)
{
    (void)Canvas().BeginZoomGesture(x, y, amount, modifiers);
    return true;
}

// ---- Keys

bool CZM_TalvoToolUI_Text::OnModifiersChanged(std::uint32_t modifiers)
{
    // Ctrl shows the arrow only when no text is being typed: the arrow would end the typing before
    // the shortcut Ctrl is held for, and a paste would then become a text of its own.
    if ((modifiers & KeyModifier::Command) != 0 && !Canvas().HasTemporaryTool() && !TypingUnderWay()) {
        Canvas().SelectArrowTool();
        return true;
    }
    return false;
}

bool CZM_TalvoToolUI_Text::TypingUnderWay()
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    const CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr || !Canvas().IsBlinking()) {
        return false;
    }
    const CZM_TalvoSelection& selection = page->GetSelection();
    return selection.AreAllTexts() || selection.AreAllTextPathPairs();
}

bool CZM_TalvoToolUI_Text::OnKeyChar(std::uint32_t character, std::uint32_t modifiers)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoDocument* document = workspace != nullptr ? workspace->GetDocument() : nullptr;
    if (document == nullptr || workspace->GetCurrentPage() == nullptr) {
        return false;
    }
    // Shortcuts with Ctrl belong to the menus; control characters and Delete come through their
    // own keys; glyphs hold 16-bit characters.
    if ((modifiers & KeyModifier::Command) != 0 || character < 32 || character == 127 || character > 0xFFFF) {
        return character != 0 && (modifiers & KeyModifier::Command) == 0;
    }
    (void)workspace->TypeCharacter(static_cast<std::uint16_t>(character),
                                   document->GetToolData().currentTool);
    Canvas().RestoreTextCaret();
    return true;
}

bool CZM_TalvoToolUI_Text::OnReturnKey()
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (workspace == nullptr || workspace->GetCurrentPage() == nullptr) {
        return false;
    }
    (void)workspace->TypeCharacter(10, CZM_ToolKind::Text);
    Canvas().RestoreTextCaret();
    return true;
}

bool CZM_TalvoToolUI_Text::OnCancel()
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (workspace == nullptr || workspace->GetCurrentPage() == nullptr) {
        return false;
    }
    workspace->SelectToolById(CZM_ToolKind::Arrow);
    return true;
}

bool CZM_TalvoToolUI_Text::DeleteCharacter(bool backward)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return false;
    }
    if (page->GetSelection().AreAllTexts()) {
        // Backspace takes off the last mark alone, to mend an accent; Delete takes the letter.
        if (CZM_TalvoObjectGroupText* text
            = CZM_TalvoObjectGroupText::FromObject(page->GetSingleSelectedObject());
            text != nullptr && !backward) {
            (void)SelectLetterWithMarks(*text);
        }
        // The texts stay on the page, emptied or not, until the edit ends: only where they were
        // and are is drawn again.
        const CZM_EditedArea edited(*workspace, page->GetSelection().Objects());
        (void)workspace->DeleteTextCharacter(backward);
        Canvas().UpdateTextCaret();
        edited.Redraw();
    }
    return true;
}

bool CZM_TalvoToolUI_Text::MoveCaret(int direction)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return false;
    }
    CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(page->GetSingleSelectedObject());
    if (text == nullptr) {
        return true;
    }
    switch (direction) {
    case 1:
        do {
            text->MoveCaret(1);
        } while (IsMarkAt(*text, text->GetCaretIndex()));
        break;
    case 2:
        text->MoveCaretUp(false);
        break;
    case 3:
        text->MoveCaretDown(false);
        break;
    default:
        text->MoveCaret(-1);
        break;
    }
    // The caret lands before a letter, never between it and its marks.
    while (text->GetCaretIndex() > 0 && IsMarkAt(*text, text->GetCaretIndex())) {
        text->MoveCaret(-1);
    }
    Canvas().UpdateTextCaret();
    AdoptFormatAtCaret(*text);
    workspace->RedrawCanvas(false);
    return true;
}

bool CZM_TalvoToolUI_Text::OnArrowLeft()
{
    return MoveCaret(0);
}

bool CZM_TalvoToolUI_Text::OnArrowRight()
{
    return MoveCaret(1);
}

bool CZM_TalvoToolUI_Text::OnArrowUp()
{
    return MoveCaret(2);
}

bool CZM_TalvoToolUI_Text::OnArrowDown()
{
    return MoveCaret(3);
}
