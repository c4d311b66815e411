// CZM_TextTyping: the window's text settings and typing, shared by every workspace. It keeps the
// current text format and builds a glyph for each typed character, which the page adds to the
// text being edited (or to a new text at the document's insertion point).
#pragma once

#include "geometry/math/point.h"
#include "objects/text/text_format.h"
#include "workspace/font_lists.h"
#include "workspace/text_host.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

class CZM_TalvoObjectGroupText;
class CZM_TalvoUndoRecorder;
class CZM_TalvoWorkspaceUI;

class CZM_TextTyping {
public:
    explicit CZM_TextTyping(CZM_TalvoWorkspaceUI& workspace)
        : workspace_(workspace)
    { }

    /// Before a new text starts, the window may move the insertion point into view.
    void SetInsertionPointCheck(std::function<void(CZM_PointD&)> check)
    {
        insertionCheck_ = std::move(check);
    }

    CZM_TalvoTextFormat& GetFormat() { return format_; }
    bool IsFormatPending() const { return pending_; }
    void SetFormatPending(bool pending) { pending_ = pending; }
    void SetFont(const CZM_TalvoFont& font);
    void SetFormat(const CZM_TalvoTextFormat& format);
    void SetSize(double size);
    /// See CZM_TextHost::ApplyTextFont.
    void ApplyTextFont(const CZM_TalvoFont& font, std::int32_t index, CZM_ApplyFontFlags flags);
    /// See CZM_TextHost::ApplyTextSize.
    bool ApplyTextSize(double size);
    /// With the arrow or node tool and only texts selected, the current settings take the
    /// selected texts' values (marking those they disagree on as mixed).
    void AdoptSelectionFormat();
    CZM_FontLists& GetFontLists() { return fonts_; }

    bool TypeCharacter(std::uint16_t character, CZM_ToolKind toolKind);
    bool TypeGlyphCharacter(const CZM_TalvoObjectGlyph& glyph);
    bool DeleteTextCharacter(bool backward);
    /// Whether the latest undo step rubbed out the last letter of the text being edited, so that
    /// the removal of the emptied text joins it: undoing both gives back the letter.
    bool LastStepEmptiedText() const;
    bool GetSelectedText(std::string& out) const;
    bool SetSelectedText(std::u16string_view text);
    /// Text another program put on the clipboard: typed at the caret of the text being edited,
    /// over its selected letters, else as a new text at the insertion point; one undo step and
    /// one redraw. `typing`: the caret blinks in the view, so that the single selected text is
    /// being typed and is edited even where no click into it marked it so. Line ends of any
    /// platform break lines, a tab is a space, and what the text model cannot hold (other
    /// control characters, characters beyond the basic plane) is left out. False when nothing
    /// was left to paste.
    bool PasteText(std::u16string_view text, bool typing);

private:
    /// Builds the glyph and hands it to the page; false when the font lacks the character or the
    /// page refused it.
    bool AddGlyph(std::uint16_t character, CZM_ToolKind toolKind, CZM_TalvoUndoRecorder* undo);
    /// Says in the status bar which of the characters just added no installed font holds, if
    /// any, and forgets them.
    void TellCharactersInNoFont();
    /// Moves a new text's insertion point below the mat's top edge and into view.
    void PrepareInsertionPoint();

    CZM_TalvoWorkspaceUI& workspace_;
    /// Whether the value goes to every letter of the selected texts: the arrow tools set whole
    /// texts, the text tool only the letters it has selected.
    bool WholeText() const;

    /// Whether a character typed now into `into` (null: a new text) goes on with the word typed
    /// just before it, so that its step joins that word's: the last step is the last letter
    /// typed, into the same text, which was no space, and not long ago. A space ends the word it
    /// follows.
    bool ContinuesWord(const CZM_TalvoObjectGroupText* into) const;

    /// The last letter typed: the undo step it made (where the stack held it), the text it went
    /// into and when.
    struct LastTyped {
        const void* step = nullptr;  // compared only, never followed
        int position = -1;
        int textId = -1;
        std::uint16_t character = 0;
        std::chrono::steady_clock::time_point at;
    };
    LastTyped lastTyped_;
    /// The step that rubbed out the edited text's last letter, where the stack held it.
    struct Emptying {
        const void* step = nullptr;  // compared only, never followed
        int position = -1;
    };
    Emptying emptying_;
    CZM_TalvoTextFormat format_;
    CZM_FontLists fonts_;
    /// Characters added since the last word to the user that no installed font holds, each once.
    std::u16string inNoFont_;
    bool pending_ = false;
    bool fontChosenWhileEditing_ = false;
    std::function<void(CZM_PointD&)> insertionCheck_;
};
