// CZM_TextHost: what the main window offers the text tools and the text panels: the current text
// settings that new text takes, and typing and deleting characters in the text being edited.
#pragma once

#include "document/tool_data.h"

#include <cstdint>
#include <string>
#include <string_view>

class CZM_TalvoFont;
class CZM_TalvoTextFormat;

class CZM_TextHost {
public:
    virtual ~CZM_TextHost() = default;

    /// The settings new text takes (font, size, spacing, justification).
    virtual CZM_TalvoTextFormat& GetCurrentTextFormat() = 0;
    /// Set when the user chose a format while no characters were selected: caret moves then keep
    /// it instead of adopting the format at the caret.
    virtual bool IsTextFormatPending() const = 0;
    virtual void SetTextFormatPending(bool pending) = 0;
    /// Copies the font into the current settings; the panels follow.
    virtual void SetTextFont(const CZM_TalvoFont& font) = 0;
    /// Copies the whole format into the current settings; the panels follow.
    virtual void SetTextFormat(const CZM_TalvoTextFormat& format) = 0;
    /// Sets the size (inches) when it is above 0; the panels are told either way.
    virtual void SetTextSize(double size) = 0;

    /// Adds one glyph of the character at the insertion point (into the text being edited, or a
    /// new text) as one undo step; 10 is a line break. A character the font lacks is dropped.
    virtual bool TypeCharacter(std::uint16_t character, CZM_ToolKind toolKind) = 0;
    /// Deletes the selected characters, or one before (backward) or after the caret, of the text
    /// being edited, as one undo step.
    virtual bool DeleteTextCharacter(bool backward) = 0;
    /// The characters of the single selected text, each outside 33..125 written as "_"; false
    /// when no single text is selected.
    virtual bool GetSelectedText(std::string& out) const = 0;
    /// Makes the single selected text show the text, or types it as a new text: one layout, one
    /// redraw and one undo step for the whole text.
    virtual bool SetSelectedText(std::u16string_view text) = 0;
};
