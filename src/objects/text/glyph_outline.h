// Builds the outline of one character into a path list, in an em of 96 units with y growing
// downwards, as glyph objects hold it before they are scaled to their font size.
//
// Font files give their outlines through FreeType with y flipped about the em height (the path
// is then moved up by the descent); installed fonts give theirs flipped about the baseline (the
// path is then moved down by the ascent). Single-stroke fonts keep their contours open.
#pragma once

#include "geometry/math/point.h"
#include "objects/text/free_type_library.h"

#include <cstdint>

class CZM_SystemFontFace;
class CZM_TalvoPathList;

/// Sums over the outline as built: the move-to points, the end points of lines and of curves, and
/// the number of segments. Two glyphs with equal signatures have the same outline.
struct CZM_GlyphOutlineSignature {
    CZM_Point<double> moveSum {0.0, 0.0};
    CZM_Point<double> lineSum {0.0, 0.0};
    CZM_Point<double> curveSum {0.0, 0.0};
    int segments = 0;

    friend bool operator==(const CZM_GlyphOutlineSignature&, const CZM_GlyphOutlineSignature&) = default;
};

/// What building an outline tells about the character, in em units (96 to the em).
struct CZM_GlyphOutline {
    double advanceWidth = 0.0;
    double leftBearing = 0.0;
    double unitsPerEm = 0.0;  // of the font file's face; 0 for installed fonts
    CZM_GlyphOutlineSignature signature;
};

class CZM_GlyphOutlineBuilder {
public:
    static constexpr double kEm = 96.0;

    /// The character's outline from a font file's face, appended to `paths`. With `outlineOnly`
    /// (single-stroke fonts) no closing line is added to a contour. False when the glyph cannot
    /// be loaded or a single-stroke contour starts on, or ends within, a cubic control point.
    [[nodiscard]] static bool BuildFromFace(FT_FaceRec_* face, std::uint16_t code, bool outlineOnly,
                                            CZM_TalvoPathList& paths, CZM_GlyphOutline& out);

    /// The character's outline from an installed font, each point multiplied by `pointScale`.
    /// A line feed has an advance but no outline. False when the glyph cannot be loaded.
    [[nodiscard]] static bool BuildFromSystemFont(const CZM_SystemFontFace& font, std::uint16_t code,
                                                  double pointScale, CZM_TalvoPathList& paths,
                                                  CZM_GlyphOutline& out);
};
