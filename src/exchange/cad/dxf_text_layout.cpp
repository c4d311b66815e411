#include "exchange/cad/dxf_text_layout.h"

#include "foundation/progress/work_limit.h"
#include "foundation/strings/ascii_case.h"
#include "objects/object.h"
#include "objects/text/font.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/system_font_face.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
constexpr double kLineSpacing = 5.0 / 3.0;  // MTEXT lines, in text heights
constexpr std::size_t kGlyphsPerLimitCheck = 512;

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return out;
}

/// One glyph laid on a line, or the room a tab leaves (no glyph): its run and where it starts, in
/// drawing units along the baseline from the line's start.
struct Placed {
    std::unique_ptr<CZM_TalvoObjectGlyph> glyph;
    std::size_t run = 0;
    double x = 0.0;
    double advance = 0.0;
    bool space = false;  // a space or a tab, where the line may break
};

struct Line {
    std::vector<Placed> glyphs;
    double indent = 0.0;  // where the line starts, from the left edge of the block
    double width = 0.0;
    double height = 0.0;  // the tallest capitals of the line
};

/// A run of the text with the font it is set in and its em, in drawing units.
struct RunFont {
    const CZM_DxfTextRun* run;
    const CZM_TalvoFont* font;
    double em;
    double descent;
};

/// Moves the words after the line's last space (`breakAt` glyphs stay) down to a new line starting
/// at `indent`, which it answers; the spaces at the end of the line stay behind.
Line BreakLine(Line& line, std::size_t breakAt, double indent)
{
    Line next;
    next.indent = indent;
    std::move(line.glyphs.begin() + static_cast<std::ptrdiff_t>(breakAt), line.glyphs.end(),
              std::back_inserter(next.glyphs));
    line.glyphs.resize(breakAt);
    while (!line.glyphs.empty() && line.glyphs.back().space) {
        line.glyphs.pop_back();
    }
    for (Placed& placed : next.glyphs) {
        placed.x = next.width;
        next.width += placed.advance;
    }
    return next;
}

/// Where a tab at `x` (from the left edge of the block) takes the line: to the paragraph's next
/// stop past it, else to the next multiple of its tab spacing.
double TabStop(const CZM_DxfParagraph& paragraph, double x)
{
    for (const double stop : paragraph.tabStops) {
        if (stop > x + 1e-9) {
            return stop;
        }
    }
    const double spacing = paragraph.tabSpacing;
    return spacing > 0.0 ? (std::floor(x / spacing + 1e-9) + 1.0) * spacing : x;
}

/// Where a one-line text's baseline starts in its frame, and the scaling of aligned and fitted
/// text to its baseline.
CZM_PointD LineOrigin(const CZM_DxfText& text, const Line& line, double descent, CZM_Matrix& fit)
{
    double x = 0.0;
    switch (text.horizontal) {
    case CZM_DxfText::Horizontal::Centre:
    case CZM_DxfText::Horizontal::Middle:
        x = -line.width / 2.0;
        break;
    case CZM_DxfText::Horizontal::Right:
        x = -line.width;
        break;
    case CZM_DxfText::Horizontal::Aligned:
        if (line.width > 0.0) {
            fit = CZM_Matrix::Scaling(text.baselineLength / line.width, text.baselineLength / line.width);
        }
        break;
    case CZM_DxfText::Horizontal::Fit:
        if (line.width > 0.0) {
            fit = CZM_Matrix::Scaling(text.baselineLength / line.width, 1.0);
        }
        break;
    case CZM_DxfText::Horizontal::Left:
        break;
    }
    if (text.horizontal == CZM_DxfText::Horizontal::Middle) {
        return {x, -line.height / 2.0};
    }
    switch (text.vertical) {
    case CZM_DxfText::Vertical::Bottom:
        return {x, descent};
    case CZM_DxfText::Vertical::Middle:
        return {x, -line.height / 2.0};
    case CZM_DxfText::Vertical::Top:
        return {x, -line.height};
    case CZM_DxfText::Vertical::Baseline:
        break;
    }
    return {x, 0.0};
}

/// Where each line of an MTEXT block starts: lines go down from the first one's capitals, the
/// block standing on its point by its attachment.
std::vector<CZM_PointD> BlockOrigins(const CZM_DxfText& text, const std::vector<Line>& lines)
{
    std::vector<CZM_PointD> origins;
    double y = 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        y -= i == 0 ? lines[i].height : kLineSpacing * lines[i].height * text.lineSpacing;
        origins.push_back({0.0, y});
    }
    const int column = (text.attachment - 1) % 3;
    const int row = (text.attachment - 1) / 3;
    const double depth = -y;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        origins[i].x = column == 1 ? -lines[i].width / 2.0 : column == 2 ? -lines[i].width : lines[i].indent;
        origins[i].y += row == 1 ? depth / 2.0 : row == 2 ? depth : 0.0;
    }
    return origins;
}

/// The text object of glyphs [start, end) of a line, its first glyph's baseline start at `at` in
/// the text frame, placed on the mat by `frame`.
std::unique_ptr<CZM_TalvoObjectGroupText> RunObject(std::vector<Placed>& glyphs, std::size_t start,
                                                    std::size_t end, const RunFont& runFont, CZM_PointD at,
                                                    const CZM_Matrix& frame, std::uint32_t colour,
                                                    CZM_CutDrawType cut)
{
    auto object = std::make_unique<CZM_TalvoObjectGroupText>();
    (void)object->SetFont(*runFont.font, nullptr, true);
    (void)object->SetFontSize(runFont.em / kInch, CZM_TextSetFlags::None, true);
    {
        CZM_TalvoObjectGroupText::GlyphBatch batch(*object);
        // The lines are laid out once, after the last letter, rather than after each.
        const bool typing = object->BeginTypingBatch();
        for (std::size_t k = start; k < end; ++k) {
            object->SetCaret(object->GetGlyphCount());
            (void)object->InsertGlyph(std::move(glyphs[k].glyph), nullptr);
        }
        if (typing)
            object->EndTypingBatch();
    }
    // The run is built with its baseline along y = 0, y down, one internal unit to one drawing
    // unit; the text frame runs y up. A slant leans the run's capitals right.
    CZM_Matrix slant;
    slant.m[1][0] = std::tan(runFont.run->oblique * std::numbers::pi / 180.0);
    const CZM_Matrix local
        = DxfThen(DxfThen(CZM_Matrix::Scaling(1.0, -1.0), slant), CZM_Matrix::Translation(at.x, at.y));
    object->Transform(DxfThen(local, frame), CZM_TransformFlags::Store);
    const auto paint = [colour, cut](CZM_TalvoObject& o) {
        o.SetFillColor(colour);
        o.SetFillType(CZM_FillType::Color);
        o.SetStrokeType(CZM_StrokeType::None);
        o.SetCutDrawType(cut);
    };
    paint(*object);
    for (const auto& child : object->Children()) {
        paint(*child);
    }
    object->UpdateBoundsFromChildren();
    return object;
}

/// Adds the lines under, over and through the runs of one laid line whose baseline starts at
/// `origin` of the text frame, mapped into the drawing by `frame`. A line runs from the first to the
/// last glyph of the run that is no space, a fifth of the run's height below its baseline, above its
/// capitals, or through their middle.
void AddRunLines(const std::vector<Placed>& glyphs, const std::vector<RunFont>& runs, CZM_PointD origin,
                 const CZM_Matrix& frame, std::uint32_t textColour, CZM_DxfTextMarks& marks)
{
    for (std::size_t start = 0; start < glyphs.size();) {
        std::size_t end = start;
        while (end < glyphs.size() && glyphs[end].run == glyphs[start].run) {
            ++end;
        }
        const CZM_DxfTextRun& run = *runs[glyphs[start].run].run;
        std::size_t first = start, last = end;
        while (first < last && glyphs[first].space) {
            ++first;
        }
        while (last > first && glyphs[last - 1].space) {
            --last;
        }
        if (first < last) {
            const double left = origin.x + glyphs[first].x;
            const double right = origin.x + glyphs[last - 1].x + glyphs[last - 1].advance;
            const double h = run.height;
            for (const auto& [drawn, y] :
                 {std::pair {run.underline, -h / 5.0}, std::pair {run.overline, h * 1.2},
                  std::pair {run.strikeThrough, h / 2.0}}) {
                if (!drawn) {
                    continue;
                }
                CZM_CadOutline outline;
                outline.MoveTo(frame.Map({left, origin.y + y}));
                outline.LineTo(frame.Map({right, origin.y + y}));
                marks.lines.push_back({std::move(outline), run.colour.value_or(textColour)});
            }
        }
        start = end;
    }
}

/// The box behind an MTEXT block: the column the lines stand in (the wrapping width, or the widest
/// line), from the first line's capitals to the last baseline, grown by the margin and placed by the
/// attachment as the lines are.
CZM_CadOutline BackgroundBox(const CZM_DxfText& text, const std::vector<Line>& lines,
                             const std::vector<CZM_PointD>& origins, const CZM_Matrix& frame)
{
    double width = text.wrapWidth;
    if (width <= 0.0) {
        for (const Line& line : lines) {
            width = std::max(width, line.indent + line.width);
        }
    }
    const int column = (text.attachment - 1) % 3;
    const double left = column == 1 ? -width / 2.0 : column == 2 ? -width : 0.0;
    const double top = origins.front().y + lines.front().height;
    const double bottom = origins.back().y;
    const double m = text.backgroundMargin;
    CZM_CadOutline box;
    box.MoveTo(frame.Map({left - m, top + m}));
    box.LineTo(frame.Map({left + width + m, top + m}));
    box.LineTo(frame.Map({left + width + m, bottom - m}));
    box.LineTo(frame.Map({left - m, bottom - m}));
    box.closed = true;
    return box;
}

}  // namespace

/// The laid-out lines of a text and the fonts of its runs.
struct CZM_DxfTextLayout::Laid {
    std::vector<RunFont> runs;
    std::vector<Line> lines;
};

CZM_DxfTextLayout::CZM_DxfTextLayout() = default;
CZM_DxfTextLayout::~CZM_DxfTextLayout() = default;

const CZM_TalvoFont& CZM_DxfTextLayout::FontFor(const std::string& name, bool bold, bool italic)
{
    auto& font = fonts_[{name, bold, italic}];
    if (font) {
        return *font;
    }
    font = std::make_unique<CZM_TalvoFont>();
    font->SetBold(bold);
    font->SetItalic(italic);
    const auto opens = [&font](const std::string& candidate) {
        font->SetSystemFont(candidate);
        return font->GetSystemFace() != nullptr;
    };
    const std::filesystem::path path(name);
    const std::string extension = Lower(path.extension().string());
    const bool trueType = extension == ".ttf" || extension == ".ttc" || extension == ".otf";
    const bool shx = extension == ".shx";
    const std::string stem = trueType || shx ? path.stem().string() : path.filename().string();
    if (trueType) {
        const std::string installed = CZM_SystemFontFace::NameOfFile(path.filename().string());
        if (!installed.empty() && opens(installed)) {
            return *font;
        }
    }
    if (!shx && !stem.empty()) {
        if (opens(stem)) {
            return *font;
        }
        for (const std::string& standIn : CZM_SystemFontFace::BoundFamilies(stem)) {
            if (standIn != stem && opens(standIn)) {
                return *font;
            }
        }
    }
    if (opens(CZM_SystemFontFace::MatchFamily("sans-serif"))) {
        return *font;
    }
    font->SetDefault();
    return *font;
}

const CZM_TalvoFont& CZM_DxfTextLayout::GlyphFont(const CZM_TalvoFont& font, std::uint16_t code, bool bold,
                                                  bool italic)
{
    const CZM_SystemFontFace* face = font.GetSystemFace();
    if (face == nullptr || !face->HasCharacterSet() || face->HasCharacter(code)) {
        return font;
    }
    const CZM_TalvoFont& plain = FontFor({}, bold, italic);
    const CZM_SystemFontFace* plainFace = plain.GetSystemFace();
    if (plainFace != nullptr && plainFace->HasCharacter(code)) {
        return plain;
    }
    // Neither has it (a Japanese word in a Latin style): the font the system draws it with,
    // rather than the style font's blank box, which would be cut.
    const std::string fallback = CZM_SystemFontFace::FallbackFor(face->GetFamily(), code);
    if (fallback.empty()) {
        return font;
    }
    const CZM_TalvoFont& holding = FontFor(fallback, bold, italic);
    const CZM_SystemFontFace* holdingFace = holding.GetSystemFace();
    return holdingFace != nullptr && holdingFace->HasCharacter(code) ? holding : font;
}

const CZM_DxfTextLayout::FontMetrics& CZM_DxfTextLayout::MetricsOf(const CZM_TalvoFont& font)
{
    const auto found = metrics_.find(&font);
    if (found != metrics_.end()) {
        return found->second;
    }
    FontMetrics metrics;
    CZM_TalvoGlyphRequest request;
    request.code = u'H';
    request.font = &font;
    request.size = 1.0;
    CZM_TalvoObjectGlyph capital;
    if (capital.BuildFromFont(request)) {
        const double height = capital.GetTightBox().Height() / kInch;
        if (height > 0.05 && height < 2.0) {
            metrics.capHeight = height;
        }
    }
    if (const CZM_SystemFontFace* face = font.GetSystemFace(); face && face->GetUnitsPerEm() > 0.0) {
        metrics.descent = std::clamp(face->GetDescender() / face->GetUnitsPerEm(), 0.0, 1.0);
    }
    return metrics_.emplace(&font, metrics).first->second;
}

CZM_DxfTextLayout::Laid CZM_DxfTextLayout::LayOut(const CZM_DxfText& text)
{
    Laid laid;
    const bool wraps = text.kind == CZM_DxfText::Kind::Block && text.wrapWidth > 0.0;
    for (const CZM_DxfParagraph& paragraph : text.paragraphs) {
        laid.lines.emplace_back().indent = paragraph.leftIndent + paragraph.firstIndent;
        std::size_t breakAt = 0;  // 1 + the index of the last space of the line
        for (const CZM_DxfTextRun& run : paragraph.runs) {
            const CZM_TalvoFont& font = FontFor(run.font, run.bold, run.italic);
            const FontMetrics& metrics = MetricsOf(font);
            const double em = run.height / metrics.capHeight;
            laid.runs.push_back({&run, &font, em, metrics.descent * em});
            for (const char32_t c : run.characters) {
                if (c == U'\t' && text.kind == CZM_DxfText::Kind::Block) {
                    Line& line = laid.lines.back();
                    const double advance
                        = TabStop(paragraph, line.indent + line.width) - line.indent - line.width;
                    line.glyphs.push_back({nullptr, laid.runs.size() - 1, line.width, advance, true});
                    line.width += advance;
                    breakAt = line.glyphs.size();
                    continue;
                }
                if (c > 0xFFFF || c < 0x20) {
                    continue;  // the text model holds characters of the basic plane
                }
                if (++glyphs_ % kGlyphsPerLimitCheck == 0 && limit_ != nullptr && limit_->Reached()) {
                    stopped_ = true;
                    return {};
                }
                const bool space = c == U' ' || c == U'\u00A0';
                CZM_TalvoGlyphRequest request;
                request.code = static_cast<std::uint16_t>(c == U'\u00A0' ? U' ' : c);
                request.font = &GlyphFont(font, request.code, run.bold, run.italic);
                request.size = em / kInch;
                request.width = run.widthFactor;
                request.tracking = run.widthFactor * run.tracking;
                auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
                if (!glyph->BuildFromFont(request)) {
                    continue;
                }
                const double advance = glyph->GetAdvanceWidth() * kInch;
                const Line& current = laid.lines.back();
                if (wraps && !space && breakAt > 0
                    && current.indent + current.width + advance > text.wrapWidth - paragraph.rightIndent) {
                    laid.lines.push_back(BreakLine(laid.lines.back(), breakAt, paragraph.leftIndent));
                    breakAt = 0;
                }
                Line& line = laid.lines.back();
                line.glyphs.push_back({std::move(glyph), laid.runs.size() - 1, line.width, advance, space});
                line.width += advance;
                if (space) {
                    breakAt = line.glyphs.size();
                }
            }
        }
    }
    for (Line& line : laid.lines) {
        line.width = 0.0;
        for (const Placed& placed : line.glyphs) {
            line.width = placed.x + placed.advance;
            line.height = std::max(line.height, laid.runs[placed.run].run->height);
        }
        if (line.height == 0.0 && !laid.runs.empty()) {
            line.height = laid.runs.front().run->height;
        }
    }
    return laid;
}

std::vector<std::unique_ptr<CZM_TalvoObjectGroupText>>
CZM_DxfTextLayout::Build(const CZM_DxfText& text, const CZM_Matrix& toMat, CZM_DxfTextMarks& marks)
{
    Laid laid = LayOut(text);
    if (laid.lines.empty()) {
        return {};
    }
    std::vector<CZM_PointD> origins;
    CZM_Matrix fit;
    if (text.kind == CZM_DxfText::Kind::Line) {
        double descent = 0.0;
        for (const RunFont& runFont : laid.runs) {
            descent = std::max(descent, runFont.descent);
        }
        origins.push_back(LineOrigin(text, laid.lines.front(), descent, fit));
    } else {
        origins = BlockOrigins(text, laid.lines);
    }
    // One text object for each run of each line.
    std::vector<std::unique_ptr<CZM_TalvoObjectGroupText>> out;
    const CZM_Matrix inDrawing = DxfThen(fit, text.placement);
    const CZM_Matrix frame = DxfThen(inDrawing, toMat);
    if (text.background || text.frame) {
        CZM_CadOutline box = BackgroundBox(text, laid.lines, origins, inDrawing);
        if (text.frame) {
            marks.lines.push_back({box, text.colour});
        }
        if (text.background) {
            marks.backgrounds.push_back({std::move(box), *text.background, text.backgroundAlpha});
        }
    }
    for (std::size_t i = 0; i < laid.lines.size(); ++i) {
        std::vector<Placed>& glyphs = laid.lines[i].glyphs;
        AddRunLines(glyphs, laid.runs, origins[i], inDrawing, text.colour, marks);
        // A tab ends a text object: the glyphs after it stand at its stop.
        for (std::size_t start = 0; start < glyphs.size();) {
            if (!glyphs[start].glyph) {
                ++start;
                continue;
            }
            std::size_t end = start;
            while (end < glyphs.size() && glyphs[end].run == glyphs[start].run && glyphs[end].glyph) {
                ++end;
            }
            const RunFont& runFont = laid.runs[glyphs[start].run];
            const CZM_PointD at {origins[i].x + glyphs[start].x, origins[i].y};
            auto object
                = RunObject(glyphs, start, end, runFont, at, frame, runFont.run->colour.value_or(text.colour),
                            text.printedOnly ? CZM_CutDrawType::PrintCutPrint : CZM_CutDrawType::Cut);
            if (object->GetGlyphCount() > 0) {
                out.push_back(std::move(object));
            }
            start = end;
        }
    }
    return out;
}
