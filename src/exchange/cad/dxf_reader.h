// CZM_DxfReader: reads a text or binary DXF drawing into outlines in drawing units, y up. Lines, arcs,
// circles, ellipses, light-weight and old-style polylines (with their bulges) and splines (with
// their weights) become one outline each; block definitions are drawn only where an INSERT
// places them, with its scale, rotation and array. Entity planes (extrusion) are applied.
// Text (TEXT, MTEXT, and the attributes of block references) comes as runs of characters in the
// frame it stands in; hatches, SOLID and TRACE entities and the arrows of leaders as filled
// areas, pattern hatches as their printed lines, polylines drawn wide as the area of their band; a dimension
// draws the block of lines, arrows and text it names; 3DFACE entities and leaders draw their edges.
// Everything takes the colour its entity gives, its layer's or that of the block reference placing it, and
// lines and curves their weight and line type from the same, with the text a complex line type places along
// them. What stands on a layer that is switched off or frozen, and block references on a frozen layer, draw
// nothing, nor do construction lines and rays.
//
// The parsing itself is the DXF library's; a binary drawing reaches it as the text it stands for.
// Before it sees the text the reader checks that it is a complete DXF whose counts fit its size,
// since the library trusts both.
#pragma once

#include "exchange/cad/cad_outline.h"
#include "exchange/cad/dxf_hatch.h"
#include "exchange/cad/dxf_text.h"

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CZM_WorkLimit;

/// A painted part of the drawing in one colour: a filled area (its loops by odd parity), or lines
/// that are printed but not cut (the pattern of a hatch).
struct CZM_DxfArea {
    enum class Paint { Fill, PrintedLines };
    Paint paint = Paint::Fill;
    std::vector<CZM_CadOutline> outlines;
    std::uint32_t colour = 0xFF000000u;  // packed
    std::optional<CZM_DxfGradient> gradient;  // of a filled area
    double weight = 0.0;  // of printed lines, millimetres; 0 for the default, thin pen
};

/// A text that a line type's pattern places along its lines, scaled as the pattern is.
struct CZM_DxfLineTypeText {
    std::size_t element = 0;  // the element of the pattern at whose end it stands
    double along = 0.0;  // drawing units from there along the line
    double across = 0.0;  // and to its left
    double rotation = 0.0;  // degrees from the line's direction, or from the x axis when absolute
    bool absolute = false;
    CZM_DxfTextRun run;  // its characters, in its style's font at its height

    auto operator<=>(const CZM_DxfLineTypeText&) const = default;  // NOLINT(modernize-use-nullptr)
};

/// How a line is drawn: its colour, its pen's weight and its line type's pattern.
struct CZM_DxfLineLook {
    std::uint32_t colour = 0xFF000000u;  // packed
    double weight = 0.0;  // millimetres; 0 for the default, thin pen
    /// The line type's pattern in drawing units, scaled: dashes positive, gaps negative, dots 0;
    /// empty for a solid line.
    std::vector<double> pattern;
    std::vector<CZM_DxfLineTypeText> texts;  // placed along the line in each repeat of the pattern

    auto operator<=>(const CZM_DxfLineLook&) const = default;  // NOLINT(modernize-use-nullptr)
};

/// The drawing as read, in drawing units, and the $INSUNITS code, when the header has one.
struct CZM_DxfDrawing {
    int unitCode = 4;  // millimetres when the header names none
    bool hasUnitCode = false;
    std::vector<CZM_CadOutline> outlines;  // lines cut as drawn
    std::vector<CZM_DxfLineLook> outlineLooks;  // one per outline (black and solid where missing)
    /// The polylines whose line type's pattern starts again at each vertex (those not marked to
    /// run it on around their vertices), by the index of their outline, in order: the nodes their
    /// segments end at, each segment starting where the one before ends. A closed one that does
    /// not end on its first node closes with a straight segment of its own.
    struct Segments {
        std::size_t outline = 0;
        std::vector<std::uint32_t> ends;
    };
    std::vector<Segments> segmented;
    std::vector<CZM_DxfArea> areas;
    std::vector<CZM_DxfText> texts;
    /// The kinds of entity the reader does not draw, by name, with how many of each the file
    /// holds outside layers that are hidden or not plotted (DEFPOINTS).
    std::map<std::string, std::size_t> leftOut;
    /// The block references left out because they would place a block inside itself, directly or
    /// through other blocks, without end.
    std::size_t selfPlacementsLeftOut = 0;
};

/// The message that names what the drawing left out ("3 entities of kinds IMAGE, POINT were left
/// out."); empty when it left out nothing.
std::string DxfLeftOutMessage(const std::map<std::string, std::size_t>& leftOut);

class CZM_DxfReader {
public:
    /// False with a message when the file is missing, not a complete DXF, damaged, or
    /// places its blocks or text beyond any real drawing; false with no message when the work limit
    /// stopped it.
    [[nodiscard]] bool ReadFile(const std::filesystem::path& path);

    /// The time allowance and Cancel of the import, looked at between the file's groups and
    /// between the blocks it places; the caller keeps it alive while the file is read. Without
    /// one only the bounds below hold.
    void SetWorkLimit(const CZM_WorkLimit* limit) { workLimit_ = limit; }
    /// True when the last ReadFile stopped because its work limit was reached.
    bool StoppedByWorkLimit() const { return stoppedByLimit_; }

    const CZM_DxfDrawing& Drawing() const { return drawing_; }
    CZM_DxfDrawing& Drawing() { return drawing_; }
    const std::string& GetError() const { return error_; }

    /// Empty when the bytes look like a complete text DXF whose counts fit; else why not.
    static std::string CheckText(std::span<const std::uint8_t> bytes);

    /// Most nodes a drawing may hold, its own and those its blocks place; a file asking for more
    /// is refused with kTooManyPoints. Each placed outline counts kNodesPerOutline more, for what
    /// it costs beyond its nodes. A node costs some hundred bytes by the time it is a shape.
    static constexpr std::size_t kMaxNodes = 5'000'000;
    static constexpr std::string_view kTooManyPoints
        = "The DXF drawing holds more than 5 million points, more than a drawing may have.";
    static constexpr std::size_t kNodesPerOutline = 8;
    /// Most vertices of a polyline drawn wide that come in as the area of its band; a longer one
    /// comes in along its middle.
    static constexpr std::size_t kMaxWideVertices = 20'000;
    /// Most block placements a drawing may make, counted as they are made, however deep.
    static constexpr std::size_t kMaxPlacements = 1'000'000;
    /// Most characters of text the drawing may hold, placed blocks included; each becomes a glyph
    /// object of several kilobytes.
    static constexpr std::size_t kMaxCharacters = 100'000;
    /// Deepest nesting of blocks placed inside blocks.
    static constexpr int kMaxBlockDepth = 16;
    /// Groups read, or blocks placed, between two looks at the work limit.
    static constexpr std::size_t kStepsPerLimitCheck = 4096;

private:
    CZM_DxfDrawing drawing_;
    std::string error_;
    const CZM_WorkLimit* workLimit_ = nullptr;
    bool stoppedByLimit_ = false;
};
