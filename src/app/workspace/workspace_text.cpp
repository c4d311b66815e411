// The window's side of typing: the current text settings and the typing operations of the text
// tools and of pasting, with the canvas keeping a new text in view and showing the caret.
#include "app/workspace/workspace_dialog.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"

#include <QString>
#include <string>

namespace {

/// A new text starts where the user can see it: at the canvas's place for new objects when the
/// insertion point lies outside the view.
void KeepInView(const CZM_TalvoControlMatUI* canvas, CZM_PointD& at)
{
    if (canvas != nullptr && !canvas->IsDocumentPointVisible(at.x, at.y)) {
        canvas->GetNewObjectPosition(at.x, at.y);
    }
}

}  // namespace

CZM_TalvoTextFormat& CZM_TalvoWorkspaceDialog::GetCurrentTextFormat()
{
    return text_.GetFormat();
}

bool CZM_TalvoWorkspaceDialog::IsTextFormatPending() const
{
    return text_.IsFormatPending();
}

void CZM_TalvoWorkspaceDialog::SetTextFormatPending(bool pending)
{
    text_.SetFormatPending(pending);
}

void CZM_TalvoWorkspaceDialog::SetTextFont(const CZM_TalvoFont& font)
{
    text_.SetFont(font);
}

void CZM_TalvoWorkspaceDialog::SetTextFormat(const CZM_TalvoTextFormat& format)
{
    text_.SetFormat(format);
}

void CZM_TalvoWorkspaceDialog::SetTextSize(double size)
{
    text_.SetSize(size);
}

void CZM_TalvoWorkspaceDialog::ApplyTextFont(const CZM_TalvoFont& font, std::int32_t index,
                                             CZM_ApplyFontFlags flags)
{
    text_.ApplyTextFont(font, index, flags);
}

bool CZM_TalvoWorkspaceDialog::ApplyTextSize(double size)
{
    return text_.ApplyTextSize(size);
}

CZM_FontLists& CZM_TalvoWorkspaceDialog::GetFontLists()
{
    return text_.GetFontLists();
}

void CZM_TalvoWorkspaceDialog::ReloadFonts()
{
    text_.GetFontLists().Reload();
}

void CZM_TalvoWorkspaceDialog::AddFontFiles()
{
    // The menu's Add Fonts command chooses and reads the files into the list of all fonts.
    (void)GetFontLists().Manager();
    (void)commands_.Dispatch(cmd::AddFonts);
    GetFontLists().NotifyFontsAdded();
}

bool CZM_TalvoWorkspaceDialog::TypeGlyphCharacter(const CZM_TalvoObjectGlyph& glyph)
{
    const CZM_TalvoControlMatUI* canvas = GetMatControl();
    text_.SetInsertionPointCheck([canvas](CZM_PointD& at) { KeepInView(canvas, at); });
    return text_.TypeGlyphCharacter(glyph);
}

bool CZM_TalvoWorkspaceDialog::TypeCharacter(std::uint16_t character, CZM_ToolKind toolKind)
{
    const CZM_TalvoControlMatUI* canvas = GetMatControl();
    text_.SetInsertionPointCheck([canvas](CZM_PointD& at) { KeepInView(canvas, at); });
    return text_.TypeCharacter(character, toolKind);
}

bool CZM_TalvoWorkspaceDialog::DeleteTextCharacter(bool backward)
{
    return text_.DeleteTextCharacter(backward);
}

bool CZM_TalvoWorkspaceDialog::LastStepEmptiedText() const
{
    return text_.LastStepEmptiedText();
}

bool CZM_TalvoWorkspaceDialog::GetSelectedText(std::string& out) const
{
    return text_.GetSelectedText(out);
}

bool CZM_TalvoWorkspaceDialog::SetSelectedText(std::u16string_view text)
{
    CZM_TalvoControlMatUI* canvas = GetMatControl();
    text_.SetInsertionPointCheck([canvas](CZM_PointD& at) { KeepInView(canvas, at); });
    const bool done = text_.SetSelectedText(text);
    if (canvas != nullptr) {
        canvas->RestoreTextCaret();
    }
    return done;
}

bool CZM_TalvoWorkspaceDialog::PasteText(std::string_view utf8)
{
    CZM_TalvoControlMatUI* canvas = GetMatControl();
    text_.SetInsertionPointCheck([canvas](CZM_PointD& at) { KeepInView(canvas, at); });
    const std::u16string text
        = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
    const bool pasted = text_.PasteText(text, canvas != nullptr && canvas->IsBlinking());
    if (canvas != nullptr) {
        canvas->RestoreTextCaret();
    }
    return pasted;
}
