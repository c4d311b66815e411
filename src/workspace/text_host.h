// CZM_TextHost: what the main window offers the text tools and the text panels: the current text
// settings that new text takes, and typing and deleting characters in the text being edited.
#pragma once

#include "document/tool_data.h"
#include "geometry/paths/path_flags.h"

#include <cstdint>
#include <string>
#include <string_view>

class CZM_FontLists;
class CZM_TalvoFont;
class CZM_TalvoObjectGlyph;
class CZM_TalvoTextFormat;

/// What ApplyTextFont does besides setting the font; the first of 1, 2, 4, 0x10 that is set
/// decides what is refreshed.
enum class CZM_ApplyFontFlags : std::uint32_t {
    None = 0,
    RefreshAll = 0x1,  // the panels, and the font shown in the library's font pane
    SelectInLibrary = 0x2,  // only the library's font pane
    RefreshProperties = 0x4,  // only the panels
    Undoable = 0x8,  // the change of the selected texts is one undo step
    RefreshAllAgain = 0x10,  // as RefreshAll
};

template <> struct CZM_IsFlagSet<CZM_ApplyFontFlags> : std::true_type { };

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
    /// Sets the font on the selected texts (whole texts unless the text tool edits part of one)
    /// and in the current settings. `index` is the font's place in the list it was chosen from.
    virtual void ApplyTextFont(const CZM_TalvoFont& font, std::int32_t index, CZM_ApplyFontFlags flags) = 0;
    /// The size command of the Text menu: the size (inches) goes to the current settings and, as
    /// one undo step, to the selected texts. False for a size that is not above 0.
    virtual bool ApplyTextSize(double size) = 0;
    /// The favourites, fonts in use and recently used fonts, and who follows them.
    virtual CZM_FontLists& GetFontLists() = 0;
    /// Reads the installed fonts again; the font lists' listeners follow.
    virtual void ReloadFonts() = 0;
    /// Asks for font files and adds them to the list of all fonts.
    virtual void AddFontFiles() = 0;

    /// Adds one glyph of the character at the insertion point (into the text being edited, or a
    /// new text) as one undo step; 10 is a line break. A character the font lacks is dropped.
    virtual bool TypeCharacter(std::uint16_t character, CZM_ToolKind toolKind) = 0;
    /// Types the glyph's character with the current tool, as chosen from a character map.
    virtual bool TypeGlyphCharacter(const CZM_TalvoObjectGlyph& glyph) = 0;
    /// Deletes the selected characters, or one before (backward) or after the caret, of the text
    /// being edited, as one undo step.
    virtual bool DeleteTextCharacter(bool backward) = 0;
    /// Whether the latest undo step rubbed out the last letter of the text being edited: the
    /// removal of the emptied text then joins that step, so that undo never gives back a text
    /// with nothing in it.
    virtual bool LastStepEmptiedText() const = 0;
    /// The characters of the single selected text, each outside 33..125 written as "_"; false
    /// when no single text is selected.
    virtual bool GetSelectedText(std::string& out) const = 0;
    /// Makes the single selected text show the text, or types it as a new text: one layout, one
    /// redraw and one undo step for the whole text.
    virtual bool SetSelectedText(std::u16string_view text) = 0;
};
