// CZM_DxfTextLayout: DXF text as the program's own text objects. Each run of characters of one line
// becomes a text object in its font, the run's width factor held by its glyphs and its slant by the
// object's transform, scaled so that capitals stand as high as the drawing's text height, laid out
// as the drawing lays it out (one-line alignment, MTEXT attachment, wrapping, line spacing, indents
// and tab stops) and placed on the mat by the text's frame. The lines a run is underlined,
// overlined or struck through with, and the background of an MTEXT block, come back as outlines in
// drawing units for the importer to draw.
//
// Fonts: a TrueType file the drawing names is found among the installed fonts by its file name,
// else by its name without the extension as a family (with fontconfig's stand-ins: arial takes
// Liberation Sans); a family named in the drawing (\f, or the style's extended data) is opened as
// a family; the single-stroke SHX fonts (txt, simplex, romans and the rest) take the system's plain
// sans-serif font, as do characters the chosen font has no glyph for.
#pragma once

#include "exchange/cad/cad_outline.h"
#include "exchange/cad/dxf_text.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CZM_TalvoFont;
class CZM_WorkLimit;
class CZM_TalvoObjectGroupText;

/// What texts draw besides their glyphs, in drawing units: the lines under, over and through
/// their runs, and the filled boxes behind MTEXT blocks, each with its colour (packed).
struct CZM_DxfTextMarks {
    struct Mark {
        CZM_CadOutline outline;
        std::uint32_t colour = 0xFF000000u;
        double alpha = 1.0;
    };
    std::vector<Mark> lines;
    std::vector<Mark> backgrounds;
};

class CZM_DxfTextLayout {
public:
    CZM_DxfTextLayout();
    ~CZM_DxfTextLayout();
    CZM_DxfTextLayout(const CZM_DxfTextLayout&) = delete;
    CZM_DxfTextLayout& operator=(const CZM_DxfTextLayout&) = delete;

    /// The time allowance and Cancel of the import, looked at between glyphs; the caller keeps it
    /// alive while texts are built.
    void SetWorkLimit(const CZM_WorkLimit* limit) { limit_ = limit; }
    /// True once a Build stopped, with nothing built, because the work limit was reached.
    bool StoppedByWorkLimit() const { return stopped_; }

    /// The text objects of the text, in the colours of its runs, placed by `toMat` (the drawing
    /// frame, in drawing units, to the mat, in internal units); its lines and background are added
    /// to `marks`.
    std::vector<std::unique_ptr<CZM_TalvoObjectGroupText>>
    Build(const CZM_DxfText& text, const CZM_Matrix& toMat, CZM_DxfTextMarks& marks);

    /// The installed font that stands for a font the drawing names (a file or a family).
    const CZM_TalvoFont& FontFor(const std::string& name, bool bold, bool italic);

private:
    struct Laid;
    /// The glyphs of the text on their lines, wrapped where the text wraps, each line starting at
    /// x = 0 on its baseline.
    Laid LayOut(const CZM_DxfText& text);

    /// The font for one character: the run's, or the plain sans-serif font where the run's font
    /// has no glyph for it and that one has (Liberation Sans has no diameter sign).
    const CZM_TalvoFont& GlyphFont(const CZM_TalvoFont& font, std::uint16_t code, bool bold, bool italic);

    struct FontMetrics {
        double capHeight = 0.7;  // of the em
        double descent = 0.2;  // of the em
    };
    const FontMetrics& MetricsOf(const CZM_TalvoFont& font);

    std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<CZM_TalvoFont>> fonts_;
    std::map<const CZM_TalvoFont*, FontMetrics> metrics_;
    const CZM_WorkLimit* limit_ = nullptr;
    std::size_t glyphs_ = 0;
    bool stopped_ = false;
};
