// CZM_TalvoDrelmV4: the text elements (`group_text`, `group_text_vert`, `group_text_path`,
// `group_text_arch`), the `glyph` element with its font, matrices and cell, and the `group_path`
// element of a text on a path with its path object.
//
// Each glyph carries its own outline, so a file opens with the look it was saved with even where
// its font is missing. Glyph metrics are stored in the glyph's em units (the `em` attribute;
// outlines are built in an em of 96 units), the size in inches of em height.
#include "geometry/math/matrix.h"
#include "objects/text/font.h"
#include "objects/text/font_manager.h"
#include "objects/text/hilite_box.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text_arch.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_path.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_xml.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using drelm_v4::Attribute;
using drelm_v4::AttributeWriter;
using drelm_v4::ForEachChild;
using drelm_v4::TextAttribute;

namespace {

constexpr std::array<std::string_view, 3> kJustifications {"l", "c", "r"};
constexpr std::array<std::string_view, 4> kArchTypes {"ob", "ib", "ot", "it"};
constexpr std::array<std::string_view, 4> kGlyphTypes {"h", "v", "p", "a"};
constexpr std::array<std::string_view, 9> kCells {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
/// The em of glyph elements that do not say theirs.
constexpr double kDefaultEm = 1024.0;
/// Glyph names this long are not a character's.
constexpr std::size_t kLongGlyphName = 11;

template <std::size_t N> std::string_view WordOf(const std::array<std::string_view, N>& words, int index)
{
    return index >= 0 && index < static_cast<int>(N) ? words[static_cast<std::size_t>(index)]
                                                     : std::string_view();
}

/// The index of the attribute's word; -1 when absent or unknown (the value stays).
template <std::size_t N>
int WordAttribute(const CZM_XmlNode& element, std::string_view name,
                  const std::array<std::string_view, N>& words)
{
    const auto text = TextAttribute(element, name);
    if (!text)
        return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == *text)
            return static_cast<int>(i);
    return -1;
}

void WriteMatrixElement(std::string_view name, const CZM_Matrix& matrix, CZM_XmlWriter& writer)
{
    writer.WriteElementStart(name, false);
    AttributeWriter a(writer, true);
    for (std::size_t i = 0; i < kCells.size(); ++i)
        a.Real(kCells[i], matrix.m[i / 3][i % 3]);
    writer.WriteText(" />\n");
}

/// Each present cell `a` to `i` into the matrix; absent cells keep their value.
void ReadCells(CZM_Matrix& matrix, const CZM_XmlNode& element)
{
    for (std::size_t i = 0; i < kCells.size(); ++i)
        if (const auto value = Attribute(element, kCells[i]))
            if (const double cell = value->GetDouble(matrix.m[i / 3][i % 3]); std::isfinite(cell))
                matrix.m[i / 3][i % 3] = cell;
}

/// A real attribute into `value` when present and finite: a NaN or an infinity from a file
/// would spread through every place laid out after it.
bool ReadFinite(const CZM_XmlNode& element, std::string_view name, double& value)
{
    const auto attribute = Attribute(element, name);
    if (!attribute)
        return false;
    const double read = attribute->GetDouble(value);
    if (!std::isfinite(read))
        return false;
    value = read;
    return true;
}

/// The metrics a letter holds in inches, as the program's own files keep them beside the em
/// values: ascent, descent, leading, left and right bearing, advance.
constexpr std::size_t kHeldMetrics = 6;

std::array<double*, kHeldMetrics> HeldMetrics(CZM_TalvoObjectGlyph::StoredMetrics& m)
{
    return {&m.ascent, &m.descent, &m.leading, &m.leftBearing, &m.rightBearing, &m.advanceWidth};
}

/// The six numbers of a `metrics_in` attribute, space-separated, when it holds six finite ones.
std::optional<std::array<double, kHeldMetrics>> ParseHeldMetrics(std::string_view text)
{
    std::array<double, kHeldMetrics> values {};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (std::size_t i = 0; i < kHeldMetrics; ++i) {
        if (i > 0 && (at == end || *at++ != ' '))
            return std::nullopt;
        const auto [next, error] = std::from_chars(at, end, values[i]);
        if (error != std::errc() || !std::isfinite(values[i]))
            return std::nullopt;
        at = next;
    }
    return at == end ? std::optional(values) : std::nullopt;
}

std::string_view FontSource(FontKind kind)
{
    switch (kind) {
    case FontKind::System:
        return "sys";
    case FontKind::File:
        return "file";
    case FontKind::DesignFile:
        return "digi";
    case FontKind::None:
        break;
    }
    return {};
}

std::string_view ElementNameOf(CZM_TextKind kind)
{
    switch (kind) {
    case CZM_TextKind::Vertical:
        return "group_text_vert";
    case CZM_TextKind::OnPath:
        return "group_text_path";
    case CZM_TextKind::OnArc:
        return "group_text_arch";
    case CZM_TextKind::Straight:
        break;
    }
    return "group_text";
}

}  // namespace

// ---- Fonts

void CZM_TalvoDrelmV4::WriteFont(const CZM_TalvoFont& font, CZM_XmlWriter& writer)
{
    writer.WriteElementStart("font", false);
    AttributeWriter a(writer, true);
    a.Text("src", FontSource(font.GetKind()));
    a.Text("name", font.GetName());
    a.Bool("bold", font.IsBold());
    a.Bool("italic", font.IsItalic());
    writer.WriteText(" >\n</font>\n");
}

bool CZM_TalvoDrelmV4::ReadFont(CZM_TalvoFont& font, const CZM_XmlNode& element)
{
    const auto name = TextAttribute(element, "name");
    if (CZM_TalvoFontManager* manager = CZM_TalvoFontManager::GetCurrent(); name && manager) {
        // A font that is not installed keeps its name and no face: the glyphs keep the outlines
        // the file holds, the user is asked for a stand-in once the project is open, and a save
        // without one writes the name back.
        if (const CZM_TalvoFont* found = manager->Resolve(*name))
            font.Assign(*found);
        else
            (void)font.SetSystemFont(*name);
    }
    const auto flag = [&element](std::string_view attribute) {
        const auto text = TextAttribute(element, attribute);
        if (!text || text->size() != 4)
            return false;
        for (std::size_t i = 0; i < 4; ++i)
            if (((*text)[i] | 0x20) != "true"[i])
                return false;
        return true;
    };
    font.SetBold(flag("bold"));
    font.SetItalic(flag("italic"));
    return true;
}

// ---- Glyphs

void CZM_TalvoDrelmV4::WriteGlyph(const CZM_TalvoObjectGlyph& glyph, CZM_XmlWriter& writer)
{
    const CZM_TalvoObjectGlyph::StoredMetrics m = glyph.GetStoredMetrics();
    const double em = CZM_TalvoObjectGlyph::kEm;
    const double toEm = m.size != 0.0 ? em / m.size : 0.0;
    writer.WriteElementStart("glyph", false);
    WriteObjectAttributes(glyph, writer);
    AttributeWriter a(writer, true);
    a.UInt("glyph_id", m.code);
    a.Int("line", glyph.GetLine());
    a.Real("ascent", m.ascent * toEm);
    a.Real("descent", m.descent * toEm);
    a.Real("leading", m.leading * toEm);
    a.Real("left_bearing", m.leftBearing * toEm);
    a.Real("right_bearing", m.rightBearing * toEm);
    a.Real("advance_width", m.advanceWidth * toEm);
    a.Real("font_size", m.size);
    a.Real("font_tracking", m.tracking);
    a.Real("font_voffset", m.baselineOffset);
    a.Real("font_width", m.width);
    a.Real("font_rotate", m.rotation);
    a.Real("font_skew", m.skew);
    a.Real("em", em);
    a.Real("em_xmin", m.emBox.left);
    a.Real("em_xmax", m.emBox.right);
    a.Real("em_ymin", m.emBox.top);
    a.Real("em_ymax", m.emBox.bottom);
    a.Real("justx", m.justifyOffset.x);
    a.Real("justy", m.justifyOffset.y);
    a.Text("glyph_type", WordOf(kGlyphTypes, static_cast<int>(m.type)));
    if (HasMode(State().saveMode, CZM_DrelmSaveMode::ExactPoints)) {
        // The em values are the inches held times em / size, and read back through size / em
        // they come a rounding away from them: a letter back from undo or recovery would move.
        // The program's own files keep the metrics as held too.
        CZM_TalvoObjectGlyph::StoredMetrics held = m;
        writer.WriteText(" metrics_in=\"");
        for (const double* value : HeldMetrics(held)) {
            if (value != &held.ascent)
                writer.WriteText(" ");
            writer.WriteDouble(*value);
        }
        writer.WriteText("\"");
    }
    writer.WriteText(" >\n");
    WriteFont(glyph.GetFont(), writer);
    WriteMatrixElement("transform_glypho", glyph.GetInitialTransform(), writer);
    // A glyph on a path keeps its turn too: a text that lost its baseline shows its glyphs
    // as they were laid, and only this turn says how.
    if (m.type == CZM_GlyphType::OnArc || m.type == CZM_GlyphType::OnPath)
        WriteMatrixElement("transform_pathr", glyph.GetPathRotation(), writer);
    WriteTransform(glyph.GetMatrix(), writer);
    WritePathList(glyph.GetPathList(), ZM_EmSize {em, em}, writer);
    WriteFillsAndDecorations(glyph, writer);

    const CZM_TalvoObjectHiliteBox& box = glyph.GetHiliteBox();
    writer.WriteElementStart("hilite_box", false);
    WriteObjectAttributes(box, writer);
    writer.WriteText(" >\n");
    WriteTransform(box.GetMatrix(), writer);
    WritePathList(box.GetPathList(), ZM_EmSize {}, writer);
    writer.WriteText("</hilite_box>\n</glyph>\n");
}

bool CZM_TalvoDrelmV4::ReadGlyph(CZM_TalvoObjectGlyph& glyph, const CZM_XmlNode& element)
{
    (void)ReadObjectAttributes(glyph, element);
    // The library name of a glyph is its font's name: the caller offers replacements for the
    // names the font manager does not know.
    if (glyph.GetFont().GetName().IsEmpty())
        State().AddUniqueName(glyph.GetLibraryName());
    if (std::string_view(glyph.GetName()).size() >= kLongGlyphName)
        glyph.SetName("");

    CZM_TalvoObjectGlyph::StoredMetrics m = glyph.GetStoredMetrics();
    const auto real = [&element](std::string_view name, double& value) {
        static_cast<void>(ReadFinite(element, name, value));
    };
    if (const auto code = Attribute(element, "glyph_id"))
        m.code = static_cast<std::uint16_t>(code->GetUInt(m.code));
    double ascent = m.ascent;
    double descent = m.descent;
    double leading = m.leading;
    double left = m.leftBearing;
    double right = m.rightBearing;
    double advance = m.advanceWidth;
    real("ascent", ascent);
    real("descent", descent);
    real("leading", leading);
    real("left_bearing", left);
    real("right_bearing", right);
    real("advance_width", advance);
    real("font_size", m.size);
    real("font_tracking", m.tracking);
    real("font_voffset", m.baselineOffset);
    real("font_width", m.width);
    real("font_rotate", m.rotation);
    real("font_skew", m.skew);
    double em = kDefaultEm;
    real("em", em);
    glyph.ResetSourceScale();
    // A size or em a file cannot mean would divide by zero or spread the glyph without bound.
    if (!(m.size > 0.0) || !(m.size < 1e6))
        m.size = 1.0;
    if (!(em > 0.0) || !(em < 1e9))
        em = kDefaultEm;
    // Factors of 0 or below would divide by zero at the next change of the glyph.
    for (double* factor : {&m.tracking, &m.width})
        if (!(*factor > 0.0) || !(*factor < 1e6))
            *factor = 1.0;
    const double toInches = m.size / em;
    m.ascent = ascent * toInches;
    m.descent = descent * toInches;
    m.leading = leading * toInches;
    m.leftBearing = left * toInches;
    m.rightBearing = right * toInches;
    m.advanceWidth = advance * toInches;
    if (const auto held = TextAttribute(element, "metrics_in"))
        if (const auto values = ParseHeldMetrics(*held))
            for (std::size_t i = 0; i < kHeldMetrics; ++i)
                *HeldMetrics(m)[i] = (*values)[i];
    // The em box is kept in the glyph's outline units, an em of 96.
    const double toOutline = CZM_TalvoObjectGlyph::kEm / em;
    CZM_Bounds box {m.emBox.left / toOutline, m.emBox.top / toOutline, m.emBox.right / toOutline,
                    m.emBox.bottom / toOutline};
    real("em_xmin", box.left);
    real("em_xmax", box.right);
    real("em_ymin", box.top);
    real("em_ymax", box.bottom);
    m.emBox = {box.left * toOutline, box.top * toOutline, box.right * toOutline, box.bottom * toOutline};
    real("justx", m.justifyOffset.x);
    real("justy", m.justifyOffset.y);
    if (const int type = WordAttribute(element, "glyph_type", kGlyphTypes); type >= 0)
        m.type = static_cast<CZM_GlyphType>(type);
    glyph.SetStoredMetrics(m);

    bool fontRead = false;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (name == "font") {
            (void)ReadFont(glyph.GetFontForReading(), child);
            fontRead = true;
        } else if (name == "path_list") {
            if (!fontRead)
                (void)glyph.GetFontForReading().SetSystemFont(glyph.GetLibraryName());
            ZM_EmSize size;
            (void)ReadPathList(glyph.GetPathList(), size, child);
        } else if (name == "transform_glypho") {
            (void)ReadGlyphTransform(glyph, child);
        } else if (name == "transform_pathr") {
            (void)ReadGlyphPathTransform(glyph, child);
        } else if (name == "transform") {
            (void)ReadTransform(glyph, child);
        } else if (name == "hilite_box") {
            (void)ReadHiliteBox(glyph.GetHiliteBoxForReading(), child);
        } else {
            (void)ReadFillOrDecoration(glyph, child, name);
        }
    });
    glyph.SetTransform(glyph.GetMatrix(), CZM_TransformFlags::None);
    BuildReadDecorations(glyph);
    const CZM_PointD centre = glyph.GetRotationCenter();
    glyph.SetRotationCenter(centre.x, centre.y);
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    if (glyph.GetStyle(style) == CZM_QueryAnswer::Same)
        glyph.SetStyle(style);
    return true;
}

bool CZM_TalvoDrelmV4::ReadGlyphTransform(CZM_TalvoObjectGlyph& glyph, const CZM_XmlNode& element)
{
    CZM_Matrix matrix = glyph.GetInitialTransform();
    ReadCells(matrix, element);
    glyph.SetInitialTransform(matrix);
    return true;
}

bool CZM_TalvoDrelmV4::ReadGlyphPathTransform(CZM_TalvoObjectGlyph& glyph, const CZM_XmlNode& element)
{
    CZM_Matrix matrix = glyph.GetPathRotation();
    ReadCells(matrix, element);
    glyph.SetPathRotation(matrix);
    return true;
}

bool CZM_TalvoDrelmV4::ReadHiliteBox(CZM_TalvoObjectHiliteBox& box, const CZM_XmlNode& element)
{
    (void)ReadObjectAttributes(box, element);
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        ZM_EmSize size;
        if (name == "path_list") {
            box.GetPathList().Clear();
            (void)ReadPathList(box.GetPathList(), size, child);
        } else if (name == "transform") {
            (void)ReadTransform(box, child);
        }
    });
    box.BindCornerNodes();
    box.SetTransform(box.GetMatrix(), CZM_TransformFlags::None);
    return true;
}

// ---- Texts

void CZM_TalvoDrelmV4::WriteGroupText(const CZM_TalvoObjectGroupText& text, CZM_XmlWriter& writer)
{
    WriteTextStart(text, writer);
    for (const auto& child : text.Children())
        WriteObject(*child, writer);
    WriteTextEnd(text, writer);
}

void CZM_TalvoDrelmV4::WriteTextStart(const CZM_TalvoObjectGroupText& text, CZM_XmlWriter& writer,
                                      const CZM_StyleAnswers* answers)
{
    const std::string_view name = ElementNameOf(text.GetTextKind());
    writer.WriteElementStart(name, false);
    WriteObjectAttributes(text, writer, answers);
    AttributeWriter a(writer, true);
    a.Text("justify", WordOf(kJustifications, static_cast<int>(text.GetJustification())));
    a.Real("lspace", text.GetLineSpacing());
    if (const auto* arc = dynamic_cast<const CZM_TalvoObjectGroupTextArch*>(&text)) {
        a.Text("arch_tp", WordOf(kArchTypes, static_cast<int>(arc->GetArchType())));
        a.Real("arch_radius", arc->GetRadius());
        a.Int("arch_angle", arc->GetAngle());
    }
    if (HasMode(State().saveMode, CZM_DrelmSaveMode::EditingState)) {
        // Undo and recovery give a text back with its caret where the user left it, so that the
        // next letters go on from there.
        a.Int("caret", text.GetCaretIndex());
        a.Int("caret_end", text.GetSelectionEnd());
    }
    writer.WriteText(" >\n");
    WriteTransform(text.GetMatrix(), writer);
}

void CZM_TalvoDrelmV4::WriteTextEnd(const CZM_TalvoObjectGroupText& text, CZM_XmlWriter& writer)
{
    // Glyphs of a text on a path whose path never came stay with it, or a second save would
    // lose them.
    if (const auto* onPath = dynamic_cast<const CZM_TalvoObjectGroupTextPath*>(&text))
        for (const auto& glyph : onPath->GetPendingGlyphs())
            WriteGlyph(*glyph, writer);
    writer.WriteText("</").WriteText(ElementNameOf(text.GetTextKind())).WriteText(">\n");
}

bool CZM_TalvoDrelmV4::ReadGroupText(CZM_TalvoObjectGroupText& text, const CZM_XmlNode& element)
{
    (void)ReadObjectAttributes(text, element);
    const CZM_TextKind kind = text.GetTextKind();
    auto* arc = dynamic_cast<CZM_TalvoObjectGroupTextArch*>(&text);
    auto* onPath = dynamic_cast<CZM_TalvoObjectGroupTextPath*>(&text);
    if (const int j = WordAttribute(element, "justify", kJustifications); j >= 0)
        text.SetJustification(static_cast<CZM_TextJustification>(j));
    if (double spacing = text.GetLineSpacing(); ReadFinite(element, "lspace", spacing))
        (void)text.SetLineSpacing(spacing);
    if (arc) {
        if (const int type = WordAttribute(element, "arch_tp", kArchTypes); type >= 0)
            arc->SetArchType(static_cast<CZM_ArchType>(type), false);
        // A radius not above 0 is refused: the arc keeps its default.
        if (double radius = arc->GetRadius(); ReadFinite(element, "arch_radius", radius))
            (void)arc->SetRadius(radius, false);
        if (const auto angle = Attribute(element, "arch_angle"))
            (void)arc->SetAngle(angle->GetInt(arc->GetAngle()), false);
    }

    CZM_Matrix saved;
    {
        // Glyphs are appended in reading order and shown once at the end.
        CZM_TalvoObjectGroupText::GlyphBatch batch(text);
        ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
            if (name == "glyph") {
                auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
                (void)ReadGlyph(*glyph, child);
                if (onPath) {
                    onPath->AddPendingGlyph(std::move(glyph));
                    return;
                }
                CZM_TalvoObjectGlyph* g = glyph.get();
                // An arc text places what it is given by the advances before it, as typing did.
                if (arc)
                    g->ResetForPath();
                text.SetCaret(text.GetGlyphCount());
                if (text.InsertGlyphAsIs(std::move(glyph)))
                    g->RotateAboutCenter(g->GetRotation(), g->GetSkew(), CZM_TransformFlags::None);
            } else if (name == "transform") {
                (void)ReadMatrix(saved, child);
            }
        });
    }
    if (kind == CZM_TextKind::Straight) {
        int line = 1;
        for (int i = 0; i < text.GetGlyphCount(); ++i) {
            CZM_TalvoObjectGlyph* g = text.GetGlyph(i);
            g->SetLine(line);
            if (g->IsLineBreak())
                ++line;
        }
    }
    if (!onPath && !text.HasChildren() && !HasMode(State().loadMode, CZM_DrelmLoadMode::KeepEmptyTexts)) {
        NoteDamage();
        return false;
    }
    if (arc)
        arc->Relayout();
    text.SetCaret(0);
    if (const auto caret = Attribute(element, "caret")) {
        const int at = caret->GetInt(0);
        const auto end = Attribute(element, "caret_end");
        text.SetSelection(at, end ? end->GetInt(at) : at);
    }
    text.StoreMatrix(saved);
    text.TransformGlyphs(saved, false);
    return true;
}

// ---- Text on a path

void CZM_TalvoDrelmV4::WriteGroupPath(const CZM_TalvoObjectGroupPath& group, CZM_XmlWriter& writer)
{
    writer.WriteElementStart("group_path", false);
    WriteObjectAttributes(group, writer);
    if (const CZM_TalvoObjectGroupTextPath* text = group.GetTextObject(); text && text->GetPathObject()) {
        AttributeWriter a(writer, true);
        a.Real("start_length", text->GetPathOffset());
    }
    writer.WriteText(" >\n");
    WriteTransform(group.GetMatrix(), writer);
    writer.WriteText("<objects>\n");
    for (const auto& child : group.Children())
        WriteObject(*child, writer);
    writer.WriteText("</objects>\n</group_path>\n");
}

bool CZM_TalvoDrelmV4::ReadGroupPath(CZM_TalvoObjectGroupPath& group, const CZM_XmlNode& element)
{
    (void)ReadObjectAttributes(group, element);
    double startLength = 0.0;
    if (const auto length = Attribute(element, "start_length"))
        startLength = length->GetDouble(0.0);
    // A start length a file cannot mean is refused by the text; keep the start of the path.
    if (!(startLength >= 0.0) || !(startLength < 1e9))
        startLength = 0.0;
    CZM_Matrix saved;
    CZM_Matrix textMatrix;
    std::vector<std::unique_ptr<CZM_TalvoObject>> members;
    bool ok = true;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (!ok)
            return;
        if (name == "transform") {
            (void)ReadTransform(group, child);
            saved = group.GetMatrix();
            group.StoreMatrix(CZM_Matrix());
        } else if (name == "objects") {
            ForEachChild(child, [&](const CZM_XmlNode& member, const std::string& memberName) {
                if (!ok)
                    return;
                std::unique_ptr<CZM_TalvoObject> object = CreateObjectForElement(memberName, member);
                if (!object) {
                    ok = Error() == CZM_DrelmError::None;
                    return;
                }
                if (object->GetKind() == CZM_ObjectKind::Text) {
                    textMatrix = object->GetMatrix();
                    object->StoreMatrix(CZM_Matrix());
                } else
                    object->Transform(CZM_Matrix(), CZM_TransformFlags::Store);
                members.push_back(std::move(object));
            });
        }
    });
    if (!ok)
        return false;
    const auto isText
        = [](const std::unique_ptr<CZM_TalvoObject>& m) { return m->GetKind() == CZM_ObjectKind::Text; };
    const auto text = std::find_if(members.begin(), members.end(), isText);
    if (members.size() == 2 && text != members.end() && (*text)->IsTextOnPath()) {
        std::unique_ptr<CZM_TalvoObject> words = std::move(*text);
        std::unique_ptr<CZM_TalvoObject> path = std::move(members[text == members.begin() ? 1 : 0]);
        // The text follows its path's outline in use, a lattice's or fill's where it has one, as
        // when it was typed: that decoration is built before the baseline is taken (and again with
        // the page's, where the groups above place it).
        BuildDecorationsNow(*path);
        group.AddChild(std::move(path));
        auto* text = static_cast<CZM_TalvoObjectGroupTextPath*>(group.AddChild(std::move(words)));
        // A fit or a flip that went into the members may have left the text a matrix of its own,
        // which mirrors or stretches its letters: the text shows under it again.
        text->StoreMatrix(textMatrix);
        // A path whose outline is more than one path (an eraser cut it in two) carries no
        // baseline: the text stays where it was saved, as it stood when it lost its baseline.
        // Under a matrix of its own it is laid along its path taken back into its own frame: its
        // letters stand as they showed.
        if (!group.RelinkChildren(startLength))
            text->AdoptPendingGlyphsInPlace();
        else if (!CZM_Matrix::IsIdentity(textMatrix))
            group.RefitTextToPath();
    } else {
        // Members that are no text and its path (an edit made the text something else) are kept
        // as they stand: nothing the file holds is dropped.
        for (std::unique_ptr<CZM_TalvoObject>& member : members) {
            if (!member)
                continue;
            if (auto* onPath = dynamic_cast<CZM_TalvoObjectGroupTextPath*>(member.get()))
                onPath->AdoptPendingGlyphsInPlace();
            group.AddChild(std::move(member));
        }
    }
    group.StoreMatrix(saved);
    return true;
}
