// The words of DXF drawings: TEXT, ATTRIB and ATTDEF entities (one line) and MTEXT entities
// (paragraphs, wrapped to a width), read from their groups into runs of characters that share a
// font, height, width and colour, with the frame they stand in. The control codes of one-line text
// (%%d, %%p, %%c, %%nnn, \U+XXXX, %%u, %%o, %%k) and the inline formatting of MTEXT (\P, \~, \f,
// \H, \W, \C, \S, \L, \O, \K, \T, \p, tabs and the braces) are worked out here, as is MTEXT's
// background. The importer lays the runs out with the fonts they name.
#pragma once

#include "exchange/cad/dxf_groups.h"
#include "geometry/math/matrix.h"

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// An entry of the drawing's STYLE table.
struct CZM_DxfTextStyle {
    std::string font = "txt";  // the primary font file (group 3): a TrueType file or an SHX name
    std::string family;  // the family the file names in its extended data, when it does
    bool bold = false;
    bool italic = false;
    double height = 0.0;  // a fixed height, or 0
    double widthFactor = 1.0;
    double oblique = 0.0;  // degrees
    int generation = 0;  // 2: written backwards, 4: upside down
};

using CZM_DxfTextStyles = std::map<std::string, CZM_DxfTextStyle>;

/// The style table entry of STYLE groups.
std::pair<std::string, CZM_DxfTextStyle> ReadDxfTextStyle(const CZM_DxfGroups& groups);

struct CZM_DxfTextRun {
    std::u32string characters;
    std::string font;  // font file or family name, as the style or \f names it
    bool bold = false;
    bool italic = false;
    double height = 1.0;  // height of capitals, drawing units
    double widthFactor = 1.0;
    double oblique = 0.0;  // degrees, positive leaning right
    double tracking = 1.0;  // factor of the advance from one character to the next
    std::optional<std::uint32_t> colour;  // packed; unset: the text's own colour
    bool underline = false;  // lines drawn under, over and through the run's glyphs
    bool overline = false;
    bool strikeThrough = false;

    auto operator<=>(const CZM_DxfTextRun&) const = default;  // NOLINT(modernize-use-nullptr)
};

/// A paragraph of text: its runs and, for MTEXT, how its lines are indented and where its tabs
/// stop, in drawing units.
struct CZM_DxfParagraph {
    std::vector<CZM_DxfTextRun> runs;
    double firstIndent = 0.0;  // of the first line, from the left indent
    double leftIndent = 0.0;  // of the other lines
    double rightIndent = 0.0;
    std::vector<double> tabStops;  // from the left edge, ascending
    double tabSpacing = 0.0;  // of the stops past the last of those; 0: none
};

struct CZM_DxfText {
    enum class Kind { Line, Block };
    enum class Horizontal { Left = 0, Centre = 1, Right = 2, Aligned = 3, Middle = 4, Fit = 5 };
    enum class Vertical { Baseline = 0, Bottom = 1, Middle = 2, Top = 3 };

    Kind kind = Kind::Line;
    std::vector<CZM_DxfParagraph> paragraphs;  // one for a Line
    /// The text frame (origin at the point the text is aligned to, x along the baseline, y up, in
    /// drawing units) to the drawing, mirror flags included.
    CZM_Matrix placement;

    // Kind::Line
    Horizontal horizontal = Horizontal::Left;
    Vertical vertical = Vertical::Baseline;
    double baselineLength = 0.0;  // aligned and fit: from the first alignment point to the second

    // Kind::Block
    double wrapWidth = 0.0;  // 0: lines are not wrapped
    int attachment = 1;  // 1 to 9: top left, top centre, ... bottom right
    double lineSpacing = 1.0;  // factor of the standard spacing of 5/3 of the height
    /// The filled box behind the block: its column, grown on every side by `backgroundMargin`
    /// (drawing units), in this colour (packed); unset: no background.
    std::optional<std::uint32_t> background;
    double backgroundMargin = 0.0;
    double backgroundAlpha = 1.0;  // 0 lets what lies under show through, 1 hides it
    bool frame = false;  // a line in the text's colour around the background's box

    std::uint32_t colour = 0xFF000000u;  // packed, set when the text is placed
    bool printedOnly = false;  // the text of a line type, printed with its line but not cut
};

/// A run of the style's font, slant and width at the height (drawing units), with no characters.
CZM_DxfTextRun DxfStyleRun(const CZM_DxfTextStyle& style, double height);

/// What a one-line text shows: its value (group 1), or an attribute definition's tag (group 2).
enum class CZM_DxfLineContent { None, Value, Tag };

/// The text of a TEXT, ATTRIB or ATTDEF entity; nullopt when it draws nothing (an invisible
/// attribute, no characters, or a height past any mat).
std::optional<CZM_DxfText> ReadDxfLineText(const CZM_DxfGroups& groups, const CZM_DxfTextStyles& styles,
                                           CZM_DxfLineContent content = CZM_DxfLineContent::Value);
/// The text of an MTEXT entity; nullopt when it draws nothing.
std::optional<CZM_DxfText> ReadDxfMText(const CZM_DxfGroups& groups, const CZM_DxfTextStyles& styles);

/// The characters of one-line text with its control codes worked out: %%d °, %%p ±, %%c ⌀,
/// %%% %, %%nnn the character of that code, \U+XXXX the character of that code point; %%u, %%o
/// and %%k (underline, overline, strike-through) show nothing. Bytes that are no UTF-8 are read as
/// Latin-1.
std::u32string DecodeDxfText(std::string_view text);

/// One-line text as DecodeDxfText reads it, in runs like `base`: %%u, %%o and %%k turn the
/// underline, overline and strike-through of the characters after them on or off.
std::vector<CZM_DxfTextRun> DecodeDxfLineRuns(std::string_view text, const CZM_DxfTextRun& base);

/// The paragraphs of MTEXT content with its inline formatting worked out, runs starting from
/// `base`, whose height is the one indents and tab stops are given in.
std::vector<CZM_DxfParagraph> ParseDxfMText(std::string_view content, const CZM_DxfTextRun& base);
