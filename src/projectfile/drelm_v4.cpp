/*
 * Turns a document into the outer levels of a version 4 project file and applies those levels to a
 * document again. Save makes the preview first, then streams notes, preview, help and data through
 * one writer, and only at the end decides between discarding the result and putting it in place.
 * Load only translates flags into the load mode and hands over to ReadProject; ReadDataSettings,
 * PlacePages and FinishData are the steps that change the document, in that order. The steps share
 * the codec's state: the save and load modes, the largest ids read and the failure flags. The
 * preview renderer and the cutter names come from two process-wide functions that other layers
 * install beforehand.
 */
#include "projectfile/drelm_v4.h"

#include "document/document.h"
#include "document/page.h"
#include "foundation/binary/base64.h"
#include "foundation/xml/xml_writer.h"
#include "objects/draw/draw_context.h"
#include "projectfile/drelm_v4_xml.h"
#include "projectfile/mat_picture.h"

#include <array>
#include <string>

using drelm_v4::Attribute;
using drelm_v4::AttributeWriter;
using drelm_v4::ForEachChild;
using drelm_v4::TextAttribute;

namespace {

// The position of a word is the number kept in the project info's cutType, so the order is part of
// the meaning: "pattern" is 2. A new word belongs at the end, or the existing numbers would be
// written with different words.
constexpr std::array<std::string_view, 5> kCutTypes {"cut", "print2cut", "pattern", "font", "draw"};
// Indexed by the value of CZM_DisplayUnits, so the order has to follow that enumeration.
constexpr std::array<std::string_view, 3> kUnits {"in", "mm", "cm"};

struct ToolName {
    CZM_ToolKind kind;
    std::string_view name;
};

// Each entry carries its own kind, so the order is free here, unlike in the two word lists above.
// Both directions search the whole table, which needs every kind and every name to appear once.
// The count has to match the entries: a larger one would add entries with an empty name, and those
// would match an empty tool_type on reading.
constexpr std::array<ToolName, 28> kToolNames {{
    {CZM_ToolKind::Arrow, "arrow"},
    {CZM_ToolKind::ArrowNode, "arrow_node"},
    {CZM_ToolKind::Text, "text"},
    {CZM_ToolKind::TextVertical, "text_vert"},
    {CZM_ToolKind::TextPath, "text_path"},
    {CZM_ToolKind::Zoom, "zoom"},
    {CZM_ToolKind::ZoomOut, "zoom_out"},
    {CZM_ToolKind::Hand, "hand"},
    {CZM_ToolKind::DrawBezier, "draw_bezier"},
    {CZM_ToolKind::Distort, "distort"},
    {CZM_ToolKind::Cut, "cut"},
    {CZM_ToolKind::Dropper, "dropper"},
    {CZM_ToolKind::Freehand, "freehand"},
    {CZM_ToolKind::Lasso, "lasso"},
    {CZM_ToolKind::Brush, "brush"},
    {CZM_ToolKind::Erase, "erase"},
    {CZM_ToolKind::Gradient, "gradient"},
    {CZM_ToolKind::Ruler, "ruler"},
    {CZM_ToolKind::Crop, "crop"},
    {CZM_ToolKind::ShapeRect, "shape_rect"},
    {CZM_ToolKind::ShapeCircle, "shape_circle"},
    {CZM_ToolKind::ShapeStar, "shape_star"},
    {CZM_ToolKind::ShapeTriangle, "shape_triangle"},
    {CZM_ToolKind::ShapeRoundRect, "shape_roundrect"},
    {CZM_ToolKind::ShapePolygon, "shape_polygon"},
    {CZM_ToolKind::Stencil, "stencil"},
    {CZM_ToolKind::TextArch, "text_arch"},
    {CZM_ToolKind::ShapeSpiral, "shape_spiral"},
}};

// An index outside the list gives an empty word instead of reading past the array. With kUnits, 1
// gives "mm", while -1 and 3 give an empty view.
template <std::size_t N> std::string_view WordOf(const std::array<std::string_view, N>& words, int index)
{
    return index >= 0 && index < static_cast<int>(N) ? words[static_cast<std::size_t>(index)]
                                                     : std::string_view();
}

// The comparison is exact and case-sensitive: in kUnits "cm" gives 2 and "CM" gives -1. Callers
// have to handle -1 before using the result as an enumeration value.
template <std::size_t N> int IndexOfWord(const std::array<std::string_view, N>& words, std::string_view word)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (words[i] == word)
            return static_cast<int>(i);
    }
    return -1;
}

CZM_PageThumbnailRenderer& ThumbnailRenderer()
{
    // A static inside the function is built on the first call, so another file's start-up code can
    // install a renderer without depending on the order in which globals are initialised. It
    // starts empty, which MakePreview tests for.
    static CZM_PageThumbnailRenderer renderer;
    return renderer;
}

CZM_CutterNamesSource& CutterNames()
{
    static CZM_CutterNamesSource source;
    return source;
}

bool HasFlag(std::uint32_t flags, CZM_DrelmSaveFlags flag)
{
    // The flags are distinct bits, so several can be set at once. Asking for None, which is 0,
    // gives false whatever the flags are.
    return (flags & static_cast<std::uint32_t>(flag)) != 0;
}

bool HasFlag(std::uint32_t flags, CZM_DrelmLoadFlags flag)
{
    return (flags & static_cast<std::uint32_t>(flag)) != 0;
}

}  // namespace

void CZM_TalvoDrelmV4::SetPageThumbnailRenderer(CZM_PageThumbnailRenderer renderer)
{
    // Replaces the renderer for every codec in the process. An empty function takes it away again,
    // and previews then show the mat even when a save asks for the thumbnail.
    ThumbnailRenderer() = std::move(renderer);
}

void CZM_TalvoDrelmV4::SetCutterNamesSource(CZM_CutterNamesSource source)
{
    // With an empty function here, WriteData leaves out the cutter attributes.
    CutterNames() = std::move(source);
}

// ---- Saving

std::vector<std::uint8_t> CZM_TalvoDrelmV4::MakePreview(CZM_TalvoDocument& document, std::uint32_t saveFlags)
{
    // Stays empty on any failure below, which is how both branches report one.
    std::vector<std::uint8_t> bytes;
    // Both conditions are needed for a page picture: a save that asks for a thumbnail while no
    // renderer is installed falls through to the mat picture. A renderer that fails does not fall
    // through; it leaves the preview empty.
    if (HasFlag(saveFlags, CZM_DrelmSaveFlags::ThumbnailPreview) && ThumbnailRenderer()) {
        CZM_DrawContext surface;
        if (surface.Create(kPreviewSize, kPreviewSize, CZM_SurfaceKind::Argb32)
            && ThumbnailRenderer()(document, 0, surface))
            bytes = surface.EncodePngScaled(kPreviewSize, kPreviewSize);
    } else {
        // The zoom belongs to the document, so it is remembered here and put back below whether or
        // not Render succeeds. WriteData stores the zoom later in the same save, so without the
        // restore the file could hold 0.5 instead of the user's value.
        const double zoom = document.GetZoom();
        (void)document.SetZoom(0.5);
        CZM_TalvoMatPicture picture;
        picture.SetFactor(0.5);
        const CZM_SizePair<double> mat = document.GetMatSizeInches();
        ZM_MatPictureSetup setup;
        setup.cutAreaLeft = document.GetCutAreaLeft();
        setup.cutAreaTop = document.GetCutAreaTop();
        setup.vertical = document.GetMatOrientation() == CZM_MatOrientation::Vertical;
        if (picture.Render(mat.first, mat.second, !setup.vertical, setup))
            bytes = picture.EncodePng(kPreviewSize, kPreviewSize);
        (void)document.SetZoom(zoom);
    }
    // This records the error without ending the save: Save goes on and leaves out the preview
    // element.
    if (bytes.empty())
        SetError(CZM_DrelmError::Preview);
    return bytes;
}

bool CZM_TalvoDrelmV4::Save(const std::filesystem::path& path, CZM_TalvoDocument& document,
                            std::uint32_t saveFlags)
{
    // A codec can be used for more than one save, so everything an earlier one left behind is
    // cleared first. The object writers return nothing and report trouble only through these
    // flags, so a stale flag would make a good save fail.
    SetError(CZM_DrelmError::None);
    SetSavedStamp(std::nullopt);
    writeFailed_ = false;
    writeTooDeep_ = false;
    writePictureUnreadable_ = false;
    writeDepth_ = 0;
    State().document = &document;
    std::vector<std::uint8_t> preview;
    if (!HasFlag(saveFlags, CZM_DrelmSaveFlags::NoPreview))
        preview = MakePreview(document, saveFlags);

    // The file goes to the disk as it is written: the writer keeps the old file until Close puts
    // the new one in its place, and drops the new one when an object cannot be stored. A file the
    // folder refuses is still written out, into nothing, so that a full disk can be told how
    // much room the project needs.
    CZM_XmlWriter writer;
    (void)writer.Open(path, CZM_XmlWriterOptions(), true);
    // The expected stamp has to reach the writer before Close, which is where the new file takes
    // the place of the old one and a changed target is reported.
    if (IsGuarded())
        writer.GuardReplace(ExpectedStamp());
    // The start tag stays open after this call so that attributes can follow. The text ending in
    // ">" below closes it, so new attributes of the root have to go before that text.
    writer.WriteElementStart("zorvek_file", false);
    AttributeWriter root(writer, false);
    root.Int("version_major", kVersionMajor);
    root.Int("version_minor", kVersionMinor);
    writer.WriteText("product=\"marlo\">\n");
    if (!HasFlag(saveFlags, CZM_DrelmSaveFlags::NoNotes))
        WriteProjectNotes(document.GetProjectInfo(), writer);
    if (!preview.empty()) {
        writer.WriteElementStart("preview", false).WriteText("data=\"");
        writer.WriteBase64(preview);
        writer.WriteText("\" />\n");
    }
    if (!HasFlag(saveFlags, CZM_DrelmSaveFlags::NoNotes))
        WriteProjectHelp(document.GetProjectInfo(), writer);
    // Zero means every page. If CurrentPageOnly were left over from another use of the codec,
    // WritePages would drop all the other pages from the project.
    State().saveMode = 0;
    WriteData(document, writer);
    writer.WriteText("</zorvek_file>\n");
    // Checked only after the whole body is written, because an object that is refused does not
    // stop the ones after it. The most specific cause wins: too deep, then an unreadable picture,
    // then an object kind that cannot be stored.
    if (writeFailed_) {
        writer.Discard();
        SetError(writeTooDeep_                 ? CZM_DrelmError::TooDeep
                     : writePictureUnreadable_ ? CZM_DrelmError::PictureUnreadable
                                               : CZM_DrelmError::Unsupported);
        return false;
    }
    // Failures on disk show up here. The two causes that concern the target file are asked for
    // first; anything else is reported as a write error together with the size of the output.
    if (!writer.Close()) {
        if (writer.TargetChanged())
            SetError(CZM_DrelmError::ChangedOnDisk);
        else if (writer.TargetBusy())
            SetError(CZM_DrelmError::SavingElsewhere);
        else
            SetWriteError(writer.Error(), writer.Size());
        return false;
    }
    // The stamp was emptied at the start, so it holds a value only after a save that was
    // committed.
    SetSavedStamp(writer.CommittedStamp());
    return true;
}

std::string_view CZM_TalvoDrelmV4::UnitsWord(CZM_DisplayUnits units)
{
    return WordOf(kUnits, static_cast<int>(units));
}

std::optional<CZM_DisplayUnits> CZM_TalvoDrelmV4::UnitsOfWord(std::string_view word)
{
    const int index = IndexOfWord(kUnits, word);
    // The -1 of an unknown word is turned into no value before the cast, so a caller can keep its
    // current units.
    return index >= 0 ? std::optional(static_cast<CZM_DisplayUnits>(index)) : std::nullopt;
}

std::string_view CZM_TalvoDrelmV4::OrientationWord(CZM_MatOrientation orientation)
{
    // Any value other than Horizontal is written as "vertical", so the attribute is never empty.
    return orientation == CZM_MatOrientation::Horizontal ? "horizontal" : "vertical";
}

std::optional<CZM_MatOrientation> CZM_TalvoDrelmV4::OrientationOfWord(std::string_view word)
{
    if (word == "horizontal")
        return CZM_MatOrientation::Horizontal;
    if (word == "vertical")
        return CZM_MatOrientation::Vertical;
    return std::nullopt;
}

void CZM_TalvoDrelmV4::WriteProjectNotes(const CZM_TalvoProjectInfo& info, CZM_XmlWriter& writer)
{
    writer.WriteElementStart("project_notes", false);
    AttributeWriter a(writer, false);
    a.Text("title", info.title);
    a.Text("author", info.author);
    a.Text("email", info.email);
    a.Text("website", info.website);
    a.Text("notes", info.notes);
    a.Text("category", info.category);
    // The names count from 1 while the list counts from 0: keywords[0] is written as keyword1.
    for (std::size_t i = 0; i < info.keywords.size(); ++i)
        a.Text("keyword" + std::to_string(i + 1), info.keywords[i]);
    a.Text("description", info.description);
    a.Text("cut_type", WordOf(kCutTypes, info.cutType));
    a.Text("help", info.helpKind == 2 ? "html" : info.helpKind == 1 ? "text" : "none");
    writer.WriteText("/>\n");
}

bool CZM_TalvoDrelmV4::ReadProjectNotes(CZM_TalvoProjectInfo& info, const CZM_XmlNode& element)
{
    // Clearing first means that an attribute missing from the element leaves the cleared value,
    // not one from an earlier project.
    info.Clear();
    // The setter runs only when the attribute exists, so an empty attribute and a missing one are
    // different cases.
    const auto take = [&element](std::string_view name, auto set) {
        if (const auto text = TextAttribute(element, name))
            set(CZM_String(*text));
    };
    take("title", [&info](const CZM_String& text) { info.SetTitle(text); });
    take("author", [&info](const CZM_String& text) { info.SetAuthor(text); });
    take("email", [&info](const CZM_String& text) { info.email = text; });
    take("website", [&info](const CZM_String& text) { info.website = text; });
    take("notes", [&info](const CZM_String& text) { info.notes = text; });
    take("category", [&info](const CZM_String& text) { info.SetCategory(text); });
    take("keyword1", [&info](const CZM_String& text) { info.SetKeyword1(text); });
    take("keyword2", [&info](const CZM_String& text) { info.SetKeyword2(text); });
    take("keyword3", [&info](const CZM_String& text) { info.SetKeyword3(text); });
    take("keyword4", [&info](const CZM_String& text) { info.SetKeyword4(text); });
    take("description", [&info](const CZM_String& text) { info.SetDescription(text); });
    if (const auto id = Attribute(element, "id"))
        info.SetId(id->GetUInt(0));
    // An unknown word gives -1, which is raised to 0, the entry "cut". A missing attribute does
    // not reach this and keeps the cleared value.
    if (const auto cutType = TextAttribute(element, "cut_type"))
        info.SetCutType(std::max(IndexOfWord(kCutTypes, *cutType), 0));
    const auto help = TextAttribute(element, "help");
    // Mirrors the words written by WriteProjectNotes: "text" is 1, "html" is 2, and "none", an
    // unknown word or a missing attribute is 0.
    info.SetHelpType(!help ? 0 : *help == "text" ? 1 : *help == "html" ? 2 : 0);
    return true;
}

void CZM_TalvoDrelmV4::WriteProjectHelp(const CZM_TalvoProjectInfo& info, CZM_XmlWriter& writer)
{
    if (info.helpKind == 0)
        return;
    writer.WriteElementStart("project_help", false);
    AttributeWriter a(writer, false);
    if (info.helpKind == 1) {
        a.Text("type", "text");
        a.Text("txt", info.helpContent);
    } else if (info.helpKind == 2) {
        a.Text("type", "html");
        // Base64 uses no quotes, angle brackets or ampersands, so the HTML can stand in an
        // attribute without escaping.
        writer.WriteText("data=\"");
        writer.WriteBase64Text(info.helpContent);
        writer.WriteText("\" ");
    } else {
        // A kind other than 0, 1 or 2 is written with an empty type, which ReadProjectHelp takes
        // as 0, no help.
        a.Text("type", "");
    }
    writer.WriteText("/>\n");
}

bool CZM_TalvoDrelmV4::ReadProjectHelp(CZM_TalvoProjectInfo& info, const CZM_XmlNode& element)
{
    const auto type = TextAttribute(element, "type");
    // Sets the kind again from this element, so it overrides what the notes said. The branches
    // below depend on it, so the type has to be set before the content is read.
    info.SetHelpType(!type ? 0 : *type == "text" ? 1 : *type == "html" ? 2 : 0);
    if (info.helpKind == 1) {
        info.SetHelpText(CZM_String(TextAttribute(element, "txt").value_or(std::string())));
    } else if (info.helpKind == 2) {
        const auto data = Attribute(element, "data");
        const std::vector<std::uint8_t> package = data ? data->GetBinary() : std::vector<std::uint8_t>();
        // The length comes from the decoded bytes, so they need no terminating zero, and a missing
        // data attribute gives an empty text.
        info.SetHelpText(
            CZM_String(std::string_view(reinterpret_cast<const char*>(package.data()), package.size())));
    }
    return true;
}

void CZM_TalvoDrelmV4::WriteData(CZM_TalvoDocument& document, CZM_XmlWriter& writer)
{
    // Both ends are included, so a code always has four digits.
    std::uniform_int_distribution<int> matCode(1000, 9999);
    const CZM_SizePair<int> mat = document.GetMatSizeMilliWH();
    const CZM_SizePair<int> material = document.GetMaterialSizeMilli();
    writer.WriteElementStart("talvo4_data", false);
    AttributeWriter a(writer, false);
    a.Int("mat_wu", mat.first);
    a.Int("mat_hu", mat.second);
    a.Int("material_wu", material.first);
    a.Int("material_hu", material.second);
    // The two codes are drawn in separate statements, which fixes their order, and before the
    // pages, whose point texts draw from the same generator. After SeedDraws, adding, removing or
    // moving a draw here changes the bytes of everything drawn later.
    a.UInt("mat_f", static_cast<std::uint32_t>(matCode(Draws())));
    a.UInt("mat_c", static_cast<std::uint32_t>(matCode(Draws())));
    a.Text("mat_orientation", OrientationWord(document.GetMatOrientation()));
    a.Text("mat_units", UnitsWord(document.GetUnits()));
    a.Real("mat_zoom", document.GetZoom());
    std::string company;
    std::string model;
    if (CutterNames() && CutterNames()(company, model)) {
        a.Text("cut_machine", company);
        a.Text("cut_model", model);
    }
    // A tool missing from the table leaves this empty. The attribute is still written, and since
    // no entry has an empty name, reading it back leaves the tool unchanged.
    std::string_view tool;
    for (const ToolName& entry : kToolNames) {
        if (entry.kind == document.GetToolData().currentTool)
            tool = entry.name;
    }
    a.Text("tool_type", tool);
    writer.WriteText(">\n");
    WritePages(document, writer);
    writer.WriteText("</talvo4_data>\n");
}

// ---- Loading (the reading of the file itself is in drelm_v4_project_reader.cpp)

bool CZM_TalvoDrelmV4::Load(const std::filesystem::path& path, CZM_TalvoDocument& document,
                            std::uint32_t loadFlags)
{
    State().projectFile = CZM_FilePath(path);
    State().document = &document;
    SetError(CZM_DrelmError::None);
    // Built up from zero, so a plain load after an insert does not inherit its mode. The two page
    // options are looked at only together with Insert; alone they have no effect.
    State().loadMode = 0;
    if (HasFlag(loadFlags, CZM_DrelmLoadFlags::Insert)) {
        State().loadMode |= static_cast<std::uint32_t>(CZM_DrelmLoadMode::Insert);
        if (HasFlag(loadFlags, CZM_DrelmLoadFlags::KeepPagesApart))
            State().loadMode |= static_cast<std::uint32_t>(CZM_DrelmLoadMode::KeepPagesApart);
        if (HasFlag(loadFlags, CZM_DrelmLoadFlags::ReplaceLoneEmptyPage))
            State().loadMode |= static_cast<std::uint32_t>(CZM_DrelmLoadMode::ReplaceLoneEmptyPage);
    }
    return ReadProject(path, document);
}

void CZM_TalvoDrelmV4::ReadDataSettings(CZM_TalvoDocument& document, const CZM_XmlNode& element)
{
    const bool insert = HasMode(State().loadMode, CZM_DrelmLoadMode::Insert);
    if (!insert)
        document.Reset();
    // FinishData raises the id counters from these two, so they have to start from zero before the
    // pages of this element are read.
    State().largestPageId = 0;
    State().largestObjectId = 0;
    const auto unsignedValue = [&element](std::string_view name, std::int32_t& field) {
        if (const auto value = Attribute(element, name))
            field = static_cast<std::int32_t>(value->GetUInt(0));
    };
    // Read for an insert as well, because these values go into the codec's state and not into the
    // open document. A missing attribute leaves the field as it was.
    unsignedValue("mat_f", State().matF);
    unsignedValue("mat_c", State().matC);
    // An insert keeps the open document's mat, material, units and tool; only a document loaded
    // from scratch takes them from the file.
    if (!insert) {
        // Whole thousandths win over the attribute in inches, which is converted: without mat_wu,
        // a mat_w of 12 gives 12000. The fallback is used only when both are missing.
        const auto milli = [&element](std::string_view thousandths, std::string_view inches, int fallback) {
            if (const auto value = Attribute(element, thousandths))
                return value->GetInt(0);
            if (const auto value = Attribute(element, inches))
                return CZM_TalvoDocument::InchesToThousandths(value->GetDouble(0.0));
            return fallback;
        };
        // These are taken before any setter runs, since setting the mat size resets the material.
        // A file without material attributes therefore gets back the size the document had before
        // that reset.
        const CZM_SizePair<int> mat = document.GetMatSizeMilliWH();
        const CZM_SizePair<int> material = document.GetMaterialSizeMilli();
        const CZM_SizePair<int> offset = document.GetMaterialOffsetMilli();
        const int matWidth = milli("mat_wu", "mat_w", mat.first);
        const int matHeight = milli("mat_hu", "mat_h", mat.second);
        const int offsetX
            = Attribute(element, "material_xu") ? Attribute(element, "material_xu")->GetInt(0) : offset.first;
        const int offsetY = Attribute(element, "material_yu") ? Attribute(element, "material_yu")->GetInt(0)
                                                              : offset.second;
        const int materialWidth = Attribute(element, "material_wu")
            ? Attribute(element, "material_wu")->GetInt(0)
            : material.first;
        const int materialHeight = Attribute(element, "material_hu")
            ? Attribute(element, "material_hu")->GetInt(0)
            : material.second;
        // A mat size out of range keeps the new document's mat. The mat size resets the material,
        // so the material read from the file comes after it.
        (void)document.SetMatSizeMilli(matWidth, matHeight);
        (void)document.SetMaterialSizeMilli(materialWidth, materialHeight);
        document.SetMaterialOffsetMilli(offsetX, offsetY);
        // An unknown word gives no orientation and leaves the document's own; the units below are
        // treated the same way.
        if (const auto word = TextAttribute(element, "mat_orientation"))
            if (const std::optional<CZM_MatOrientation> orientation = OrientationOfWord(*word))
                document.SetMatOrientation(*orientation, false);
        if (const auto units = TextAttribute(element, "mat_units")) {
            if (const std::optional<CZM_DisplayUnits> read = UnitsOfWord(*units))
                document.SetUnits(*read);
        }
        if (const auto tool = TextAttribute(element, "tool_type")) {
            for (const ToolName& entry : kToolNames) {
                if (entry.name == *tool)
                    document.SetCurrentTool(entry.kind);
            }
        }
    }
}

void CZM_TalvoDrelmV4::FinishData(CZM_TalvoDocument& document)
{
    // The page is added before the cut area is updated and the page counter raised, so both steps
    // work on a document that has at least one page.
    if (document.GetPageCount() == 0)
        document.AppendPage(document.CreatePage());
    document.UpdateCutArea();
    document.RaiseNextPageId(State().largestPageId);
    // This counter is static and so shared by all documents. It has to pass the ids read from the
    // file, or a new object could get the id of a loaded one.
    CZM_TalvoObject::RaiseNextId(State().largestObjectId);
}

// ---- Pages

void CZM_TalvoDrelmV4::WritePages(CZM_TalvoDocument& document, CZM_XmlWriter& writer)
{
    writer.WriteElementStart("pages", false);
    // Without a current page the attribute is left out, so no index is written that points
    // nowhere.
    if (document.GetCurrentPage() != nullptr)
        writer.WriteText("current=\"").WriteLong(document.GetCurrentPageIndex()).WriteText("\"");
    writer.WriteText(">\n");
    const bool currentOnly = HasMode(State().saveMode, CZM_DrelmSaveMode::CurrentPageOnly);
    for (int i = 0; i < document.GetPageCount(); ++i) {
        CZM_TalvoPage* page = document.GetPageAt(i);
        if (!currentOnly || page == document.GetCurrentPage())
            WritePage(*page, writer);
    }
    writer.WriteText("</pages>\n");
}

// Takes over the pages and handles them in file order. A load from scratch, or an insert with
// KeepPagesApart, appends each one; that mode is tested first, so it wins over
// ReplaceLoneEmptyPage when both are set.
void CZM_TalvoDrelmV4::PlacePages(CZM_TalvoDocument& document,
                                  std::vector<std::unique_ptr<CZM_TalvoPage>> pages, int current)
{
    const std::uint32_t mode = State().loadMode;
    const bool insert = HasMode(mode, CZM_DrelmLoadMode::Insert);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        std::unique_ptr<CZM_TalvoPage>& page = pages[index];
        // Has to happen before the page is moved into the document, as the pointer is empty
        // afterwards. The source label marks which pages came from the insert.
        if (insert)
            page->SetName(std::string(std::string_view(page->GetName()))
                          + std::string(std::string_view(document.GetSourceLabel())));
        // Each page refreshed its geometry as its element ended; walking every object again here
        // would give the same outlines and boxes.
        if (!insert || HasMode(mode, CZM_DrelmLoadMode::KeepPagesApart)) {
            document.AppendPage(std::move(page));
        } else if (HasMode(mode, CZM_DrelmLoadMode::ReplaceLoneEmptyPage)) {
            // Looked up afresh for every page, because the page count changes as the loop runs.
            // Three filled pages inserted into a document with one empty page give three pages:
            // the first replaces the empty one, and the other two find no lone empty page and are
            // appended.
            CZM_TalvoPage* lone = document.GetPageCount() == 1 ? document.GetPageAt(0) : nullptr;
            if (lone != nullptr && lone->IsEmpty())
                document.ReplacePageById(std::move(page), lone->GetId());
            else
                document.AppendPage(std::move(page));
            // The page just placed becomes the current one, so after several the last of them is
            // shown. In the example above the index goes 0, 1, 2.
            current = document.GetPageCount() - 1;
        } else if (index > 0) {
            // In a plain insert only the first page of the file is merged into the current page;
            // the later ones become pages of their own.
            document.AppendPage(std::move(page));
            current = document.GetPageCount() - 1;
        } else if (CZM_TalvoPage* target = document.GetCurrentPage()) {
            // The objects change owner one by one, from the page read to the current page. What is
            // left of the read page, without its objects, is destroyed together with the vector.
            for (auto& object : page->GetRoot().RemoveAllChildren())
                target->GetRoot().AddChild(std::move(object));
            current = document.GetCurrentPageIndex();
        }
    }
    // Set once after the loop, when all pages are in place, since an index could refer to a page
    // that had not been added yet.
    document.SetCurrentPageIndex(current);
}
