// What a text object tells about its layout to the code below it: the text classes implement it
// beside their object base, so glyph-level code can read a glyph's text without knowing its class.
#pragma once

/// Text kinds, as glyphs and text objects report them.
enum class CZM_TextKind : int { Straight = 0, Vertical = 1, OnPath = 2, OnArc = 3 };

/// Which way a text deletes at its caret when nothing is selected.
enum class CZM_DeleteDirection : int { Backward = 1, Forward = 2 };

/// Justification codes of a text, as stored.
enum class CZM_TextJustification : int {
    Left = 0,
    Centre = 1,
    Right = 2,
    Full = 3,
};

class CZM_TalvoTextLayoutSettings {
public:
    virtual ~CZM_TalvoTextLayoutSettings() = default;
    virtual CZM_TextJustification GetJustification() const = 0;
    /// Inches between lines.
    virtual double GetLineSpacing() const = 0;
};
