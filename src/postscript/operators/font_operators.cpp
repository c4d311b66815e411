// Font, text and font-cache operators. Fonts are dictionaries as the language has them, so that
// prologs can copy and re-encode them; each names the font that draws it under /BaseFont, which
// copies keep: a font the file carries itself (a Type 1 program, whose encrypted part `eexec`
// hands to FreeType with the rest of the program, or a Type 42 font's TrueType tables), or else
// the installed font that fontconfig finds by its PostScript name. A Type 3 font draws each glyph
// by running its procedure. `show` and its relatives fill the outlines of the glyphs in the
// current colour, `charpath` adds them to the path, and `stringwidth` measures them. A font whose
// glyphs cannot be found draws nothing and measures nothing, and the run goes on.
#include "exchange/pdf/font_encodings.h"
#include "exchange/pdf/outline_font.h"
#include "postscript/operators/operand_helpers.h"
#include "postscript/operators/operator_registry.h"
#include "postscript/postscript_dict.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <optional>

using namespace ps_operands;

namespace {

constexpr std::string_view kBaseFontKey = "BaseFont";
/// The longest cleartext part of a Type 1 program looked back through for its header.
constexpr std::size_t kMaxCleartextBytes = 64 * 1024;
static_assert(kMaxCleartextBytes < CZM_PostscriptVM::kBytesKeptBehind,
              "the run keeps the cleartext it looks back over");
/// Bytes of a font program handed to FreeType per unit of the run's budget.
constexpr std::size_t kProgramBytesPerUnit = 64;

/// Installed fonts by PostScript name, opened once per thread (outline caches are not shared).
std::shared_ptr<CZM_OutlineFont> InstalledFont(const std::string& name)
{
    thread_local std::map<std::string, std::shared_ptr<CZM_OutlineFont>> fonts;
    auto [it, added] = fonts.try_emplace(name);
    if (added)
        it->second = CZM_OutlineFont::FromInstalled(name);
    return it->second;
}

CZM_PsRef MakeEncoding(CZM_PostscriptVM& vm, CZM_FontEncoding encoding)
{
    auto array = vm.MakeArray(256);
    if (!array)
        return nullptr;
    const auto& names = FontEncodingNames(encoding);
    for (int code = 0; code < 256; ++code)
        (void)array->PutElement(code, MakePsName(std::string(names[code])));
    return array;
}

CZM_PsRef MakeNumberArray(CZM_PostscriptVM& vm, std::span<const double> numbers)
{
    CZM_PostscriptVM_Object_Array::Storage elements;
    for (const double number : numbers)
        elements.push_back(MakePsReal(number));
    return vm.MakeArray(std::move(elements));
}

/// The encoding of an installed font that encodes its characters itself (Symbol, ZapfDingbats),
/// as its program gives it; null for a font of the standard encoding.
CZM_PsRef OwnEncoding(CZM_PostscriptVM& vm, const std::string& name)
{
    thread_local std::map<std::string, std::vector<std::string>> encodings;
    auto [it, added] = encodings.try_emplace(name);
    if (added) {
        if (const auto font = InstalledFont(name))
            it->second = font->BuiltInEncodingNames();
    }
    if (it->second.empty())
        return nullptr;
    auto array = vm.MakeArray(it->second.size());
    if (!array)
        return nullptr;
    for (std::size_t code = 0; code < it->second.size(); ++code)
        (void)array->PutElement(static_cast<std::int64_t>(code), MakePsName(it->second[code]));
    return array;
}

/// A new font dictionary for an installed font, in its own encoding (the standard one for text
/// fonts) at a size of 1.
CZM_PsDictRef MakeFont(CZM_PostscriptVM& vm, const std::string& name)
{
    static std::atomic<std::int32_t> nextId = 1;
    CZM_PsDictRef font = vm.MakeDict();
    CZM_PsRef encoding = OwnEncoding(vm, name);
    if (!encoding)
        encoding = MakeEncoding(vm, CZM_FontEncoding::Standard);
    const double matrix[6] = {0.001, 0, 0, 0.001, 0, 0};
    const double box[4] = {-200, -250, 1200, 1000};
    CZM_PsRef fontMatrix = MakeNumberArray(vm, matrix);
    CZM_PsRef fontBox = MakeNumberArray(vm, box);
    if (!font || !encoding || !fontMatrix || !fontBox)
        return nullptr;
    font->PutText("FontName", MakePsName(name));
    font->PutText("FontType", MakePsInt(1));
    font->PutText("PaintType", MakePsInt(0));
    font->PutText("FontMatrix", std::move(fontMatrix));
    font->PutText("FontBBox", std::move(fontBox));
    font->PutText("Encoding", std::move(encoding));
    font->PutText("FID", MakePsInt(nextId++));
    font->PutText(kBaseFontKey, MakePsName(name));
    return font;
}

/// A copy of the font dictionary whose matrix is the font's followed by `m`.
CZM_PsDictRef TransformFont(CZM_PostscriptVM& vm, const CZM_PostscriptVM_Object_Dict& font,
                            const std::array<double, 6>& m)
{
    CZM_PsDictRef copy = vm.MakeDict();
    if (!copy || !vm.Charge(static_cast<std::uint64_t>(font.GetLength())))
        return nullptr;
    for (const auto& [key, value] : font.SortedEntries())
        copy->Put(key, value);
    std::array<double, 6> f = {0.001, 0, 0, 0.001, 0, 0};
    if (const CZM_PsRef* matrix = font.Lookup("FontMatrix")) {
        if (const auto* array = AsPsArray(*matrix); array != nullptr && array->Size() >= 6) {
            for (std::size_t i = 0; i < 6; ++i)
                f[i] = array->At(i)->GetReal();
        }
    }
    const double product[6]
        = {f[0] * m[0] + f[1] * m[2], f[0] * m[1] + f[1] * m[3],        f[2] * m[0] + f[3] * m[2],
           f[2] * m[1] + f[3] * m[3], f[4] * m[0] + f[5] * m[2] + m[4], f[4] * m[1] + f[5] * m[3] + m[5]};
    CZM_PsRef matrix = MakeNumberArray(vm, product);
    if (!matrix)
        return nullptr;
    copy->PutText("FontMatrix", std::move(matrix));
    return copy;
}

bool IsType42(const CZM_PostscriptVM_Object_Dict& font)
{
    const CZM_PsRef* type = font.Lookup("FontType");
    return type != nullptr && (*type)->Is(CZM_PsKind::Integer) && (*type)->GetInt() == 42;
}

/// One glyph to show: a character of a string, by its code and the name the font's encoding
/// gives it (empty past the encoding's end), or a glyph chosen by name, of no code.
struct ShownGlyph {
    std::string name;
    int code = -1;
};

/// The glyphs of a string's characters in the font's encoding.
std::vector<ShownGlyph> CharactersOf(const CZM_PostscriptVM_Object_Dict& font, std::string_view text)
{
    const CZM_PsRef* entry = font.Lookup("Encoding");
    const auto* encoding = entry != nullptr ? AsPsArray(*entry) : nullptr;
    std::vector<ShownGlyph> glyphs;
    glyphs.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<std::uint8_t>(c);
        const bool named = encoding != nullptr && code < encoding->Size() && encoding->At(code)->IsText();
        glyphs.push_back({named ? encoding->At(code)->ToText() : std::string(), code});
    }
    return glyphs;
}

/// What drawing with the current font needs: its glyphs and its matrix.
struct FontView {
    std::shared_ptr<CZM_OutlineFont> outlines;
    const CZM_PostscriptVM_Object_Dict* glyphIndices = nullptr;  // a Type 42 font's CharStrings
    /// Advances by glyph name that replace the program's (a prolog's widths, rounded to its
    /// printer's pixels, say): a width, [side-bearing width] or [x y side-bearings, x y widths].
    const CZM_PostscriptVM_Object_Dict* metrics = nullptr;
    std::array<double, 6> matrix = {0.001, 0, 0, 0.001, 0, 0};
    double unitsPerEm = 1000.0;  // glyph space: 1000 to the em, or 1 for a Type 42 font

    /// A point of an outline (em units) in glyph space.
    CZM_Point<double> FromEm(const CZM_Point<double>& em) const
    {
        return {em.x * unitsPerEm, em.y * unitsPerEm};
    }
    /// A glyph's advance in glyph space.
    double AdvanceOf(const ShownGlyph& shown, unsigned glyph) const
    {
        if (metrics != nullptr) {
            if (const CZM_PsRef* given = metrics->Lookup(shown.name)) {
                if ((*given)->IsNumber())
                    return (*given)->GetReal();
                const auto* array = AsPsArray(*given);
                if (array != nullptr && (array->Size() == 2 || array->Size() == 4)
                    && array->At(array->Size() / 2)->IsNumber())
                    return array->At(array->Size() / 2)->GetReal();
            }
        }
        return outlines->AdvanceOf(glyph) * unitsPerEm;
    }
    /// Glyph space to user space.
    CZM_Point<double> Map(double x, double y) const
    {
        return {matrix[0] * x + matrix[2] * y + matrix[4], matrix[1] * x + matrix[3] * y + matrix[5]};
    }
    CZM_Point<double> MapVector(double x, double y) const
    {
        return {matrix[0] * x + matrix[2] * y, matrix[1] * x + matrix[3] * y};
    }
    /// The font's glyph for the one shown, 0 (its .notdef) where it has none.
    unsigned GlyphOf(const ShownGlyph& shown) const
    {
        const std::string& name = shown.name;
        if (name == ".notdef")
            return 0;
        if (glyphIndices != nullptr) {
            const CZM_PsRef* index = glyphIndices->Lookup(name);
            return index != nullptr && (*index)->Is(CZM_PsKind::Integer) && (*index)->GetInt() > 0
                ? static_cast<unsigned>((*index)->GetInt())
                : 0;
        }
        unsigned glyph = outlines->GlyphOfName(name);
        if (glyph == 0 && !name.empty()) {
            if (const auto unicode = GlyphNameToUnicode(name))
                glyph = outlines->GlyphOfUnicode(*unicode);
        }
        if (glyph == 0 && name.empty() && shown.code >= 0)
            glyph = outlines->GlyphOfBuiltInCode(static_cast<unsigned>(shown.code));
        return glyph;
    }
};

std::optional<FontView> CurrentFontView(CZM_PostscriptVM& vm)
{
    const auto* font = AsPsDict(vm.GState().font);
    if (font == nullptr)
        return std::nullopt;
    const CZM_PsRef* base = font->Lookup(kBaseFontKey);
    if (base == nullptr || !(*base)->IsText())
        return std::nullopt;
    FontView view;
    view.outlines = vm.EmbeddedFont((*base)->ToText());
    if (view.outlines && IsType42(*font)) {
        if (const CZM_PsRef* charStrings = font->Lookup("CharStrings"))
            view.glyphIndices = AsPsDict(*charStrings);
        view.unitsPerEm = 1.0;
    }
    if (!view.outlines)
        view.outlines = InstalledFont((*base)->ToText());
    if (!view.outlines)
        return std::nullopt;
    if (const CZM_PsRef* metrics = font->Lookup("Metrics"))
        view.metrics = AsPsDict(*metrics);
    if (const CZM_PsRef* matrix = font->Lookup("FontMatrix")) {
        if (const auto* array = AsPsArray(*matrix); array != nullptr && array->Size() >= 6) {
            for (std::size_t i = 0; i < 6; ++i)
                view.matrix[i] = array->At(i)->GetReal();
        }
    }
    return view;
}

/// Adds the glyph's outline to the current path with its origin at (x, y) in user space.
bool AddGlyph(CZM_PostscriptVM& vm, const FontView& view, unsigned glyph, double x, double y)
{
    using Kind = CZM_OutlineFont::Segment::Kind;
    const CZM_OutlineFont::Outline& outline = view.outlines->OutlineOf(glyph);
    if (!vm.Charge(3 * outline.size()))
        return false;
    CZM_PostscriptVM_GState& state = vm.GState();
    auto at = [&](const CZM_Point<double>& em) {
        const CZM_Point<double> glyphSpace = view.FromEm(em);
        const CZM_Point<double> p = view.Map(glyphSpace.x, glyphSpace.y);
        return CZM_Point<double> {p.x + x, p.y + y};
    };
    for (const CZM_OutlineFont::Segment& segment : outline) {
        const CZM_Point<double> p = at(segment.points[0]);
        switch (segment.kind) {
        case Kind::Move:
            state.MoveTo(p.x, p.y);
            break;
        case Kind::Line:
            state.LineTo(p.x, p.y);
            break;
        case Kind::Cubic: {
            const CZM_Point<double> b = at(segment.points[1]);
            const CZM_Point<double> c = at(segment.points[2]);
            state.CurveTo(p.x, p.y, b.x, b.y, c.x, c.y);
            break;
        }
        case Kind::Close:
            state.ClosePath();
            break;
        }
    }
    return true;
}

/// How far each character moves the current point beyond its own width.
struct Spacing {
    double ax = 0.0;  // every character
    double ay = 0.0;
    double cx = 0.0;  // the one character `widthCode` only
    double cy = 0.0;
    int widthCode = -1;
    const CZM_PostscriptVM_Object_Array* displacements = nullptr;  // xshow, xyshow, yshow
    int perCharacter = 0;  // numbers of `displacements` a character takes: 1 or 2
    bool displacementIsY = false;  // yshow
};

/// The width of the glyphs in user space.
CZM_Point<double> Measure(const FontView& view, std::span<const ShownGlyph> glyphs)
{
    double width = 0.0;
    for (const ShownGlyph& shown : glyphs) {
        if (const unsigned glyph = view.GlyphOf(shown))
            width += view.AdvanceOf(shown, glyph);
    }
    return view.MapVector(width, 0.0);
}

/// A Type 42 font's TrueType tables, joined from its /sfnts strings: a string of odd length ends
/// in one byte of padding, which is left out.
std::vector<std::uint8_t> TrueTypeOfType42(const CZM_PostscriptVM_Object_Dict& font)
{
    std::vector<std::uint8_t> program;
    const CZM_PsRef* sfnts = font.Lookup("sfnts");
    const auto* strings = sfnts != nullptr ? AsPsArray(*sfnts) : nullptr;
    for (std::size_t i = 0; strings != nullptr && i < strings->Size(); ++i) {
        const auto* string = AsPsString(strings->At(i));
        if (string == nullptr)
            return {};
        std::string_view part = string->View();
        if (part.size() % 2 != 0)
            part.remove_suffix(1);
        program.insert(program.end(), part.begin(), part.end());
    }
    return program;
}

/// The length of a Type 42 font's /sfnts strings: its tables' size, with their padding bytes.
std::size_t TablesLength(const CZM_PostscriptVM_Object_Dict& font)
{
    const CZM_PsRef* sfnts = font.Lookup("sfnts");
    const auto* strings = sfnts != nullptr ? AsPsArray(*sfnts) : nullptr;
    std::size_t length = 0;
    for (std::size_t i = 0; strings != nullptr && i < strings->Size(); ++i) {
        if (const auto* string = AsPsString(strings->At(i)))
            length += string->Size();
    }
    return length;
}

/// The name a font dictionary gives itself, empty when it gives none.
std::string FontNameOf(const CZM_PostscriptVM_Object_Dict& font)
{
    const CZM_PsRef* name = font.Lookup("FontName");
    return name != nullptr && (*name)->IsText() ? (*name)->ToText() : std::string();
}

/// Enters a font the file carries under its name: its dictionary draws with the glyphs FreeType
/// reads from the program. A program FreeType cannot read leaves the name to the installed fonts.
void AddCarriedFont(CZM_PostscriptVM& vm, CZM_PostscriptVM_Object_Dict& font,
                    std::vector<std::uint8_t> program)
{
    const std::string name = FontNameOf(font);
    if (name.empty() || program.empty())
        return;
    if (std::shared_ptr<CZM_OutlineFont> outlines = CZM_OutlineFont::FromProgram(std::move(program))) {
        vm.AddEmbeddedFont(name, std::move(outlines));
        font.PutText(kBaseFontKey, MakePsName(name));
    }
}

/// The procedure that draws a Type 3 font's glyphs, and whether it takes glyph names
/// (BuildGlyph) or character codes (BuildChar); null for a font of another type.
std::pair<CZM_PsRef, bool> GlyphProcedure(const CZM_PostscriptVM_Object_Dict& font)
{
    const CZM_PsRef* type = font.Lookup("FontType");
    if (type == nullptr || !(*type)->IsNumber() || (*type)->GetInt() != 3)
        return {nullptr, false};
    for (const bool byName : {true, false}) {
        const CZM_PsRef* procedure = font.Lookup(byName ? "BuildGlyph" : "BuildChar");
        if (procedure != nullptr && (*procedure)->IsProcedure())
            return {*procedure, byName};
    }
    return {nullptr, false};
}

/// What a Type 3 glyph's procedure paints: its fills are the glyph's outline, gathered into one
/// path in device space; its strokes are strokes of the text's colour, painted at once (none
/// without an outer painter, as for `charpath` and `stringwidth`).
class GlyphCollector final : public CZM_PostscriptVM_Painter {
public:
    GlyphCollector(CZM_PostscriptVM_Painter* outer, const CZM_PsRgb& color)
        : outer_(outer)
        , color_(color)
    { }
    void SetRgbColor(double, double, double) override { }  // glyphs take the text's colour
    void SetLineStyle(const CZM_PsLineStyle& style) override
    {
        if (outer_ != nullptr)
            outer_->SetLineStyle(style);
    }
    void PaintPathList(const CZM_PostscriptVM_Path& path, double lineWidth) override
    {
        if (outer_ != nullptr) {
            outer_->SetRgbColor(color_.r, color_.g, color_.b);
            outer_->PaintPathList(path, lineWidth);
        }
    }
    void PaintPathList2(const CZM_PostscriptVM_Path& path) override
    {
        for (const CZM_PostscriptVM_SubPath& subpath : path.SubPaths())
            outline.AppendSubPath(subpath);
    }
    /// A bitmap glyph's mask is its outline, so that the text stays one shape that can be cut.
    bool MasksAsOutlines() const override { return true; }
    void PaintPicture(const CZM_Image& picture, const CZM_PostscriptVM_Matrix& placement,
                      bool smooth) override
    {
        if (outer_ != nullptr)
            outer_->PaintPicture(picture, placement, smooth);
    }

    CZM_PostscriptVM_Path outline;

private:
    CZM_PostscriptVM_Painter* outer_;
    CZM_PsRgb color_;
};

/// Runs a Type 3 glyph's procedure with its origin at (x, y) in user space, as `show` runs it: in
/// a saved graphics state whose matrix is the font's followed by the user space, with the font
/// and the code (or the glyph's name) on the stack, painting through `collector`. Gives the
/// glyph's advance in user space; nothing when the procedure failed (its error is set).
std::optional<CZM_Point<double>> RunGlyphProcedure(CZM_PostscriptVM& vm, const CZM_PsRef& font,
                                                   const CZM_PsRef& procedure, CZM_PsRef glyph,
                                                   const CZM_PostscriptVM_Matrix& fontMatrix, double x,
                                                   double y, GlyphCollector& collector)
{
    if (vm.GStates().Depth() >= CZM_PostscriptVM::kMaxSavedStates) {
        (void)vm.Fail(CZM_PsError::LimitCheck);
        return std::nullopt;
    }
    CZM_PostscriptVM_Painter* outer = vm.GetPainter();
    const std::size_t depth = vm.GStates().Depth();
    const std::size_t operands = vm.Operands().Count();
    vm.GStates().Push();
    CZM_PostscriptVM_GState& state = vm.GState();
    CZM_PostscriptVM_Matrix user = state.ctm;
    user.Translate(x, y);
    CZM_PostscriptVM_Matrix glyphSpace = fontMatrix;
    glyphSpace.Multiply(user);
    state.ctm = glyphSpace;
    state.NewPath();
    vm.glyphWidth.reset();
    vm.SetPainter(&collector);
    vm.Push(font);
    vm.Push(std::move(glyph));
    const bool ran = vm.ExecuteValue(procedure);
    vm.SetPainter(outer);
    while (vm.GStates().Depth() > depth && vm.GStates().Pop()) { }
    while (vm.Operands().Count() > operands)
        (void)vm.Pop();
    if (!ran)
        return std::nullopt;
    const std::array<double, 2> width = vm.glyphWidth.value_or(std::array<double, 2> {0.0, 0.0});
    double dx = width[0];
    double dy = width[1];
    fontMatrix.TransformVector(dx, dy);
    return CZM_Point<double> {dx, dy};
}

/// The user-space advance of the i-th glyph shown after its own width: the spacing's
/// displacements replace that width, its added spaces follow it.
CZM_Point<double> Advance(const Spacing& spacing, std::size_t i, const ShownGlyph& shown,
                          CZM_Point<double> width)
{
    if (spacing.displacements != nullptr) {
        const std::size_t at = i * static_cast<std::size_t>(spacing.perCharacter);
        const double first
            = at < spacing.displacements->Size() ? spacing.displacements->At(at)->GetReal() : 0;
        const double second
            = at + 1 < spacing.displacements->Size() ? spacing.displacements->At(at + 1)->GetReal() : 0;
        width = spacing.perCharacter == 2 ? CZM_Point<double> {first, second}
            : spacing.displacementIsY     ? CZM_Point<double> {0.0, first}
                                          : CZM_Point<double> {first, 0.0};
    }
    const bool widened = shown.code >= 0 && shown.code == spacing.widthCode;
    return {width.x + spacing.ax + (widened ? spacing.cx : 0.0),
            width.y + spacing.ay + (widened ? spacing.cy : 0.0)};
}

/// The first code the font's encoding gives the name; none when it gives it none.
std::optional<std::int32_t> CodeOfName(const CZM_PostscriptVM_Object_Dict& font, std::string_view name)
{
    const CZM_PsRef* entry = font.Lookup("Encoding");
    const auto* encoding = entry != nullptr ? AsPsArray(*entry) : nullptr;
    for (std::size_t code = 0; encoding != nullptr && code < encoding->Size() && code < 256; ++code) {
        if (encoding->At(code)->IsText() && encoding->At(code)->ToText() == name)
            return static_cast<std::int32_t>(code);
    }
    return std::nullopt;
}

/// What a Type 3 font's procedure is given for a glyph: its name for BuildGlyph; for BuildChar
/// its code, or for a glyph chosen by name the code the encoding gives that name, or else the
/// one it gives .notdef (none when it gives neither).
std::optional<CZM_PsRef> GlyphOperand(const CZM_PostscriptVM_Object_Dict& font, const ShownGlyph& shown,
                                      bool byName)
{
    if (byName)
        return MakePsName(shown.name.empty() ? std::string(".notdef") : shown.name);
    if (shown.code >= 0)
        return MakePsInt(shown.code);
    std::optional<std::int32_t> code = CodeOfName(font, shown.name);
    if (!code)
        code = CodeOfName(font, ".notdef");
    if (!code)
        return std::nullopt;
    return MakePsInt(*code);
}

/// A Type 3 font's share of ShowGlyphs: each glyph is its procedure's drawing. Shown, the
/// glyphs' fills are one shape in the current colour; as `charpath`, they join the path;
/// measured (`advanceOnly`), nothing is drawn. Gives the advance of all the glyphs.
std::optional<CZM_Point<double>> ShowType3(CZM_PostscriptVM& vm, std::span<const ShownGlyph> glyphs,
                                           const Spacing& spacing, bool paint, bool advanceOnly)
{
    const CZM_PsRef font = vm.GState().font;
    const auto& dict = *AsPsDict(font);
    const auto [procedure, byName] = GlyphProcedure(dict);
    CZM_PostscriptVM_Matrix fontMatrix(0.001, 0, 0, 0.001, 0, 0);
    if (const CZM_PsRef* matrix = dict.Lookup("FontMatrix")) {
        if (const auto* array = AsPsArray(*matrix); array != nullptr && array->Size() >= 6)
            fontMatrix.FromArray(*array);
    }
    double x = 0.0;
    double y = 0.0;
    if (!advanceOnly)
        vm.GState().UserCurrentPoint(x, y);
    const double startX = x;
    const double startY = y;
    GlyphCollector collector(paint && !advanceOnly ? vm.PainterUnderClip() : nullptr,
                             vm.GState().currentColor);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        std::optional<CZM_PsRef> glyph = GlyphOperand(dict, glyphs[i], byName);
        if (!glyph)
            continue;  // a name the font cannot reach is no mark
        const auto width
            = RunGlyphProcedure(vm, font, procedure, std::move(*glyph), fontMatrix, x, y, collector);
        if (!width)
            return std::nullopt;
        const CZM_Point<double> advance = Advance(spacing, i, glyphs[i], *width);
        x += advance.x;
        y += advance.y;
    }
    CZM_PostscriptVM_GState& state = vm.GState();
    if (!advanceOnly && !collector.outline.IsEmpty()) {
        if (!paint) {
            for (const CZM_PostscriptVM_SubPath& subpath : collector.outline.SubPaths())
                state.path.AppendSubPath(subpath);
        } else if (CZM_PostscriptVM_Painter* painter = vm.PainterUnderClip()) {
            painter->SetRgbColor(state.currentColor.r, state.currentColor.g, state.currentColor.b);
            painter->PaintPathList2(collector.outline);
        }
    }
    return CZM_Point<double> {x - startX, y - startY};
}

/// Draws (`paint`) or adds to the path the glyphs from the current point, and moves the current
/// point past them. A character the font lacks is passed over; a glyph chosen by a name the font
/// lacks is its .notdef.
bool ShowGlyphs(CZM_PostscriptVM& vm, std::span<const ShownGlyph> glyphs, const Spacing& spacing, bool paint)
{
    if (const auto* font = AsPsDict(vm.GState().font); font != nullptr && GlyphProcedure(*font).first) {
        if (!vm.GState().HasCurrentPoint())
            return true;
        double x = 0.0;
        double y = 0.0;
        vm.GState().UserCurrentPoint(x, y);
        const auto advance = ShowType3(vm, glyphs, spacing, paint, false);
        if (!advance)
            return false;
        vm.GState().MoveTo(x + advance->x, y + advance->y);
        return true;
    }
    CZM_PostscriptVM_GState& state = vm.GState();
    const std::optional<FontView> view = CurrentFontView(vm);
    double x = 0.0;
    double y = 0.0;
    if (!view || !state.HasCurrentPoint())
        return true;  // nothing to draw with, or nowhere to draw: the text is passed over
    state.UserCurrentPoint(x, y);
    const CZM_PostscriptVM_Path kept = state.path;
    if (paint)
        state.path.Clear();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const unsigned glyph = view->GlyphOf(glyphs[i]);
        if (glyph == 0 && glyphs[i].code >= 0)
            continue;  // a character the font lacks, or the zeros a conversion leaves, is no mark
        if (!AddGlyph(vm, *view, glyph, x, y))
            return false;
        const CZM_Point<double> advance
            = Advance(spacing, i, glyphs[i], view->MapVector(view->AdvanceOf(glyphs[i], glyph), 0.0));
        x += advance.x;
        y += advance.y;
    }
    if (paint) {
        if (CZM_PostscriptVM_Painter* painter = vm.PainterUnderClip();
            painter != nullptr && !state.path.IsEmpty()) {
            painter->SetRgbColor(state.currentColor.r, state.currentColor.g, state.currentColor.b);
            painter->PaintPathList2(state.path);
        }
        state.path = kept;
    }
    state.MoveTo(x, y);
    return true;
}

/// The string's characters, shown as ShowGlyphs shows them.
bool ShowString(CZM_PostscriptVM& vm, const CZM_PsRef& string, const Spacing& spacing, bool paint)
{
    if (!string->Is(CZM_PsKind::String))
        return TypeError(vm);
    const auto* font = AsPsDict(vm.GState().font);
    if (font == nullptr)
        return true;
    return ShowGlyphs(vm, CharactersOf(*font, string->ToText()), spacing, paint);
}

bool OpShow(CZM_PostscriptVM& vm)
{
    CZM_PsRef string;
    return PopAny(vm, string) && ShowString(vm, string, {}, true);
}

bool OpAShow(CZM_PostscriptVM& vm)
{
    CZM_PsRef string;
    double a[2] = {};
    if (!PopAny(vm, string) || !PopReals(vm, a, 2))
        return false;
    Spacing spacing;
    spacing.ax = a[0];
    spacing.ay = a[1];
    return ShowString(vm, string, spacing, true);
}

bool OpWidthShow(CZM_PostscriptVM& vm)
{
    CZM_PsRef string;
    double c[3] = {};
    if (!PopAny(vm, string) || !PopReals(vm, c, 3))
        return false;
    Spacing spacing;
    spacing.cx = c[0];
    spacing.cy = c[1];
    spacing.widthCode = static_cast<int>(c[2]);
    return ShowString(vm, string, spacing, true);
}

bool OpAWidthShow(CZM_PostscriptVM& vm)
{
    CZM_PsRef string;
    double v[5] = {};
    if (!PopAny(vm, string) || !PopReals(vm, v, 5))
        return false;
    Spacing spacing;
    spacing.cx = v[0];
    spacing.cy = v[1];
    spacing.widthCode = static_cast<int>(v[2]);
    spacing.ax = v[3];
    spacing.ay = v[4];
    return ShowString(vm, string, spacing, true);
}

/// kshow and cshow: the string is shown; the procedure between characters is not run.
bool OpProcedureShow(CZM_PostscriptVM& vm)
{
    CZM_PsRef string;
    CZM_PsRef procedure;
    return PopAny(vm, string) && PopAny(vm, procedure) && ShowString(vm, string, {}, true);
}

template <int PerCharacter, bool AlongY> bool OpDisplacedShow(CZM_PostscriptVM& vm)
{
    CZM_PsRef displacements;
    CZM_PsRef string;
    if (!PopAny(vm, displacements) || !PopAny(vm, string))
        return false;
    Spacing spacing;
    spacing.displacements = AsPsArray(displacements);
    if (spacing.displacements == nullptr)
        return TypeError(vm);
    spacing.perCharacter = PerCharacter;
    spacing.displacementIsY = AlongY;
    return ShowString(vm, string, spacing, true);
}

/// name glyphshow: the font's glyph of that name, shown as `show` shows a character. An integer
/// chooses a glyph of a CIDFont, whose glyphs are not read: it is passed over.
bool OpGlyphShow(CZM_PostscriptVM& vm)
{
    CZM_PsRef glyph;
    if (!PopAny(vm, glyph))
        return false;
    if (glyph->Is(CZM_PsKind::Integer)) {
        const auto* font = AsPsDict(vm.GState().font);
        return font != nullptr && font->Lookup("CIDFontType") != nullptr ? true : TypeError(vm);
    }
    if (!glyph->Is(CZM_PsKind::Name))
        return TypeError(vm);
    const ShownGlyph shown[] = {{glyph->ToText()}};
    return ShowGlyphs(vm, shown, {}, true);
}

bool OpCharPath(CZM_PostscriptVM& vm)
{
    CZM_PsRef stroke;
    CZM_PsRef string;
    return PopAny(vm, stroke) && PopAny(vm, string) && ShowString(vm, string, {}, false);
}

bool OpStringWidth(CZM_PostscriptVM& vm)
{
    CZM_PsRef string;
    if (!PopAny(vm, string))
        return false;
    CZM_Point<double> width {0.0, 0.0};
    if (const auto* font = AsPsDict(vm.GState().font); font != nullptr && GlyphProcedure(*font).first) {
        if (!string->Is(CZM_PsKind::String))
            return TypeError(vm);
        const auto advance = ShowType3(vm, CharactersOf(*font, string->ToText()), {}, false, true);
        if (!advance)
            return false;
        width = *advance;
    } else if (const std::optional<FontView> view = CurrentFontView(vm)) {
        width = Measure(*view, CharactersOf(*AsPsDict(vm.GState().font), string->ToText()));
    }
    PushReal(vm, width.x);
    PushReal(vm, width.y);
    return true;
}

bool OpFindFont(CZM_PostscriptVM& vm)
{
    CZM_PsRef key;
    if (!PopAny(vm, key))
        return false;
    const CZM_PsDictRef& directory = vm.GetDictStack().GlobalFontDirectory();
    if (const CZM_PsRef* known = directory->Lookup(*key)) {
        vm.Push(*known);
        return true;
    }
    CZM_PsDictRef font = MakeFont(vm, key->ToText());
    if (!font)
        return vm.Fail(CZM_PsError::LimitCheck);
    directory->Put(key, font);
    vm.Push(std::move(font));
    return true;
}

/// Enters the font dictionary under the key, as `definefont` does; a Type 42 font brings its
/// TrueType tables, which count against the run's budget before they are copied out. False (with
/// LimitCheck set) once the budget is spent.
bool DefineFont(CZM_PostscriptVM& vm, const CZM_PsRef& key, const CZM_PsRef& font)
{
    auto* dict = AsPsDict(font);
    if (dict->Lookup("FID") == nullptr)
        dict->PutText("FID", MakePsInt(0));
    if (IsType42(*dict) && dict->Lookup(kBaseFontKey) == nullptr) {
        if (!vm.Charge(TablesLength(*dict) / kProgramBytesPerUnit))
            return false;
        AddCarriedFont(vm, *dict, TrueTypeOfType42(*dict));
    }
    vm.GetDictStack().GlobalFontDirectory()->Put(key, font);
    return true;
}

bool OpDefineFont(CZM_PostscriptVM& vm)
{
    CZM_PsRef font;
    CZM_PsRef key;
    if (!PopAny(vm, font) || !PopAny(vm, key))
        return false;
    if (AsPsDict(font) == nullptr)
        return TypeError(vm);
    if (!DefineFont(vm, key, font))
        return false;
    vm.Push(std::move(font));
    return true;
}

/// dict file eexec, as a Type 1 font program the file carries runs it: the cleartext part has
/// left the font's dictionary on the stack, and the encrypted part would add its glyphs, define
/// the font and end at the `cleartomark` after it. Instead the whole program, from its header
/// comment to that `cleartomark`, goes to FreeType, the dictionary is defined under its name,
/// and the run goes on after the program.
bool OpEExec(CZM_PostscriptVM& vm)
{
    CZM_PsRef file;
    if (!PopAny(vm, file))
        return false;
    const auto* source
        = file->Is(CZM_PsKind::File) ? static_cast<const CZM_PostscriptVM_Object_File*>(file.get()) : nullptr;
    if (source == nullptr || source->Source() != CZM_PsFileSource::CurrentFile)
        return true;  // nothing to decrypt: what follows runs as it stands
    CZM_PostscriptVM_Scanner& scanner = vm.Scanner();
    const std::string_view data = scanner.Data();
    const std::size_t at = scanner.Position();
    constexpr std::string_view kEnd = "cleartomark";
    // Each program is looked through once: the run goes on after it, or ends with a file that
    // never closes its encrypted part.
    const std::size_t end = data.find(kEnd, at);
    scanner.SkipPast(kEnd);
    const CZM_PsRef* top = vm.Operands().Peek(0);
    if (end == std::string_view::npos || top == nullptr || AsPsDict(*top) == nullptr)
        return true;
    CZM_PsRef font = vm.Pop();
    auto& dict = *AsPsDict(font);
    const std::string name = FontNameOf(dict);
    if (name.empty())
        return true;
    // The cleartext part (a few kilobytes: the dictionary and its encoding) ends here.
    const std::size_t from = at > kMaxCleartextBytes ? at - kMaxCleartextBytes : 0;
    const std::string_view cleartext = data.substr(from, at - from);
    std::size_t start = std::string_view::npos;
    for (const std::string_view header : {"%!PS-AdobeFont", "%!FontType1"}) {
        const std::size_t found = cleartext.rfind(header);
        if (found != std::string_view::npos && (start == std::string_view::npos || found > start))
            start = found;
    }
    if (start != std::string_view::npos) {
        const std::string_view program = data.substr(from + start, end + kEnd.size() - from - start);
        if (!vm.Charge(program.size() / kProgramBytesPerUnit))
            return false;
        AddCarriedFont(vm, dict, {program.begin(), program.end()});
    }
    return DefineFont(vm, MakePsName(name), font);
}

bool PushTransformed(CZM_PostscriptVM& vm, const CZM_PsRef& font, const std::array<double, 6>& m)
{
    const auto* dict = AsPsDict(font);
    if (dict == nullptr)
        return TypeError(vm);
    CZM_PsDictRef copy = TransformFont(vm, *dict, m);
    if (!copy)
        return vm.Fail(CZM_PsError::LimitCheck);
    vm.Push(std::move(copy));
    return true;
}

bool OpScaleFont(CZM_PostscriptVM& vm)
{
    double scale = 0.0;
    CZM_PsRef font;
    if (!PopReals(vm, &scale, 1) || !PopAny(vm, font))
        return false;
    return PushTransformed(vm, font, {scale, 0, 0, scale, 0, 0});
}

bool OpMakeFont(CZM_PostscriptVM& vm)
{
    CZM_PsRef matrix;
    CZM_PsRef font;
    if (!PopAny(vm, matrix) || !PopAny(vm, font))
        return false;
    if (!CheckMatrix(vm, matrix))
        return false;
    const auto* array = AsPsArray(matrix);
    std::array<double, 6> m {};
    for (std::size_t i = 0; i < 6; ++i)
        m[i] = array->At(i)->GetReal();
    return PushTransformed(vm, font, m);
}

bool OpSetFont(CZM_PostscriptVM& vm)
{
    CZM_PsRef font;
    if (!PopAny(vm, font))
        return false;
    if (AsPsDict(font) == nullptr)
        return TypeError(vm);
    vm.GState().font = std::move(font);
    return true;
}

bool OpCurrentFont(CZM_PostscriptVM& vm)
{
    vm.Push(vm.GState().font ? vm.GState().font : MakePsNull());
    return true;
}

/// key size selectfont: findfont, scalefont and setfont in one.
bool OpSelectFont(CZM_PostscriptVM& vm)
{
    CZM_PsRef size;
    if (!PopAny(vm, size) || !OpFindFont(vm))
        return false;
    CZM_PsRef font = vm.Pop();
    std::array<double, 6> m = {size->GetReal(), 0, 0, size->GetReal(), 0, 0};
    if (const auto* array = AsPsArray(size); array != nullptr && array->Size() >= 6) {
        for (std::size_t i = 0; i < 6; ++i)
            m[i] = array->At(i)->GetReal();
    }
    if (!PushTransformed(vm, font, m))
        return false;
    vm.GState().font = vm.Pop();
    return true;
}

bool OpFontDirectory(CZM_PostscriptVM& vm)
{
    vm.Push(vm.GetDictStack().GlobalFontDirectory());
    return true;
}

bool OpStandardEncoding(CZM_PostscriptVM& vm)
{
    CZM_PsRef encoding = MakeEncoding(vm, CZM_FontEncoding::Standard);
    if (!encoding)
        return false;
    vm.Push(std::move(encoding));
    return true;
}

template <int N> bool Drop(CZM_PostscriptVM& vm)
{
    return Consume(vm, N);
}

/// wx wy setcharwidth, and the advance and box of setcachedevice and setcachedevice2: a glyph's
/// advance, which `show` takes from its procedure.
template <int Operands> bool OpSetGlyphWidth(CZM_PostscriptVM& vm)
{
    double v[Operands] = {};
    if (!PopNumbers(vm, v, Operands))
        return false;
    vm.glyphWidth = std::array<double, 2> {v[0], v[1]};
    return true;
}

bool OpCacheStatus(CZM_PostscriptVM& vm)
{
    for (std::int32_t value : {1000, 10000, 1101, 11001, 1202, 12002}) {
        PushInt(vm, value);
    }
    PushInt(vm, vm.cacheLimit);
    return true;
}

bool OpSetCacheLimit(CZM_PostscriptVM& vm)
{
    CZM_PsRef limit;
    if (!PopAny(vm, limit)) {
        return false;
    }
    vm.cacheLimit = limit->GetInt();
    return true;
}

constexpr CZM_PsOperatorEntry kOperators[] = {
    {"definefont", OpDefineFont},
    {"eexec", OpEExec},
    {"findfont", OpFindFont},
    {"scalefont", OpScaleFont},
    {"makefont", OpMakeFont},
    {"setfont", OpSetFont},
    {"selectfont", OpSelectFont},
    {"currentfont", OpCurrentFont},
    {"show", OpShow},
    {"glyphshow", OpGlyphShow},
    {"ashow", OpAShow},
    {"widthshow", OpWidthShow},
    {"awidthshow", OpAWidthShow},
    {"kshow", OpProcedureShow},
    {"stringwidth", OpStringWidth},
    {"FontDirectory", OpFontDirectory},
    {"StandardEncoding", OpStandardEncoding},
    {"cachestatus", OpCacheStatus},
    {"setcachelimit", OpSetCacheLimit},
    {"setcacheparams", Drop<4>},
    {"setcharwidth", OpSetGlyphWidth<2>},
    {"setcachedevice", OpSetGlyphWidth<6>},
    {"setcachedevice2", OpSetGlyphWidth<10>},
    {"charpath", OpCharPath},
    {"xshow", OpDisplacedShow<1, false>},
    {"xyshow", OpDisplacedShow<2, false>},
    {"yshow", OpDisplacedShow<1, true>},
    {"cshow", OpProcedureShow},
};

}  // namespace

std::span<const CZM_PsOperatorEntry> FontOperators()
{
    return kOperators;
}
