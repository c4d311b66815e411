/*
 * Turns drawing objects into XML elements and back: the object's kind picks the element when
 * writing, and the element's name picks the class when reading. On the way out WriteObject guards
 * the nesting depth, WriteObjectOfKind picks the writer, and a container writes a head, its
 * children through WriteObject again, and an end. On the way in CreateObjectForElement makes an
 * empty object, fills it from its attributes first and its child elements after, and gives it to
 * the caller to place. Write failures gather in flags while writing goes on; a read failure is a
 * null object together with an error, and a null object without one is a skipped element. The
 * CopyWritten methods carry values straight from object to object as a write and a read would, so
 * a change to how an attribute is written or read concerns them too.
 */
#include "geometry/math/matrix.h"
#include "objects/decorations/object_rhinestone.h"
#include "objects/groups/child_answers.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/shape_supply.h"
#include "objects/styles/stroke_style.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text_arch.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_group_text_vertical.h"
#include "objects/text/object_path.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_xml.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

using drelm_v4::Attribute;
using drelm_v4::AttributesOf;
using drelm_v4::AttributeWriter;
using drelm_v4::ForEachChild;
using drelm_v4::kSelectedName;
using drelm_v4::TextAttribute;

namespace {

// In the word tables up to kRotateTypes a word's place is the enum value: the writer indexes by
// the value and the reader casts the index back. "pattern" stands at 2, so it is read as the
// CZM_FillType of value 2. Moving a word or putting one in between changes what existing files
// mean.
constexpr std::array<std::string_view, 4> kFillTypes {"none", "color", "pattern", "gradient"};
constexpr std::array<std::string_view, 3> kStrokeTypes {"none", "color", "pen"};
constexpr std::array<std::string_view, 3> kCaps {"b", "r", "s"};
constexpr std::array<std::string_view, 3> kJoins {"m", "r", "b"};
constexpr std::array<std::string_view, 6> kCutDrawTypes {
    "cut", "draw", "score", "printcut_cut", "printcut_print", "colorlayerkey_cut"};
constexpr std::array<std::string_view, 5> kStyles {"normal", "shadow", "blackout", "shadow_blackout",
                                                   "mixed"};
constexpr std::array<std::string_view, 3> kShadowTypes {"straight", "rounded", "pointed"};
constexpr std::array<std::string_view, 3> kRotateTypes {"angle", "skew", "mixed"};
// The name at place i belongs to length i of a dash style, so stroke_g1 carries GetLengths()[1].
// The size of this table also decides how many lengths CopyWrittenStroke carries over.
constexpr std::array<std::string_view, 8> kDashNames {"stroke_d1", "stroke_g1", "stroke_d2", "stroke_g2",
                                                      "stroke_d3", "stroke_g3", "stroke_d4", "stroke_g4"};
// Row by row: name i is the cell in row i / 3 and column i % 3, so "f", at place 5, is m[1][2].
// WriteTransform and ReadMatrix both rely on this order.
constexpr std::array<std::string_view, 9> kMatrixNames {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
constexpr int kMaxPatternImageIds = 4096;

// An index outside the table, negative ones included, gives an empty view instead of a read past
// the end. The CopyWritten methods test for that empty view to find values that have no word.
template <std::size_t N> std::string_view WordOf(const std::array<std::string_view, N>& words, int index)
{
    return index >= 0 && index < static_cast<int>(N) ? words[static_cast<std::size_t>(index)]
                                                     : std::string_view();
}

/// The index of the attribute's word, or -1 when it is absent or not one of the words.
template <std::size_t N>
int WordAttribute(const CZM_XmlAttributes& attributes, std::string_view name,
                  const std::array<std::string_view, N>& words)
{
    const auto value = Attribute(attributes, name);
    if (!value)
        return -1;
    const std::string_view text = value->AttributeText();
    // The comparison is exact, so a text of "Color" matches no fill word and gives -1. Callers
    // take -1 as a reason to leave the object's value alone, the same as for a missing attribute.
    for (std::size_t i = 0; i < N; ++i) {
        if (words[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

/// Writes a style value only when the object (or every child of a container) has one.
template <typename T, typename Write> void WriteAnswered(const CZM_StyleAnswer<T>& answer, Write write)
{
    // With any other answer the attribute is left out, and the reader then keeps the value its
    // object already has.
    if (answer.answer == CZM_QueryAnswer::Same)
        write(answer.value);
}

/// The pen frame the reader makes of the three values written of one: symmetric, as every
/// frame is once set.
CZM_Matrix FrameAsRead(double xx, double xy, double yy)
{
    // Cells not set here keep what a new matrix holds. Values of 2, 0.5 and 1 give the rows (2,
    // 0.5) and (0.5, 1) in the upper left corner.
    CZM_Matrix frame;
    frame.m[0][0] = xx;
    frame.m[0][1] = frame.m[1][0] = xy;
    frame.m[1][1] = yy;
    return frame;
}

/// The list's dash style for the values written of one. Lengths a file cannot mean (negative, not
/// finite, absurdly small or large) are dropped.
const CZM_TalvoStrokeStyle* DashAsRead(const CZM_TalvoStrokeStyle::Lengths& lengths, double offset,
                                       bool custom, CZM_TalvoStrokeStyleList* styles)
{
    // This local style ends with the call, so it serves just to ask the list for a matching one;
    // the pointer handed out comes from Resolve. Without a list, or with lengths that fail the
    // check, the result is null, and callers pass that null to SetDashStyle.
    CZM_TalvoStrokeStyle stored(lengths, offset);
    stored.SetCustom(custom);
    return styles != nullptr && CZM_TalvoStrokeStyle::AreSoundLengths(lengths) ? styles->Resolve(stored)
                                                                               : nullptr;
}

}  // namespace

// ---- Writing

void CZM_TalvoDrelmV4::RefuseObject()
{
    // Just records the failure. Nothing is thrown, the text already written stays in the writer
    // and the caller goes on with the next object, so the flag has to be looked at before the
    // output is used.
    writeFailed_ = true;
}

// Joins the outcome of a part written by another instance into this one. The flags are or-ed, so a
// part that went well cannot clear a failure taken in earlier. The part is not const because its
// named pictures are taken out of its state.
void CZM_TalvoDrelmV4::TakeWriteOutcome(CZM_TalvoDrelmV4& part)
{
    writeFailed_ = writeFailed_ || part.writeFailed_;
    writeTooDeep_ = writeTooDeep_ || part.writeTooDeep_;
    writePictureUnreadable_ = writePictureUnreadable_ || part.writePictureUnreadable_;
    State().namedPictures.TakeFrom(part.State().namedPictures);
}

// writeDepth_ counts the objects being written around this one, so an object is written at depths
// 0 to kMaxObjectNesting - 1. WriteContainer sends its children through here again, which is what
// makes the count follow the tree.
void CZM_TalvoDrelmV4::WriteObject(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    // A page deeper than the reader takes would save and never open again.
    if (writeDepth_ >= kMaxObjectNesting) {
        // One flag tells the reason and RefuseObject sets the general failure. Nothing of this
        // object has been written yet, so it is left out whole, with everything below it, and the
        // elements around it still close properly.
        writeTooDeep_ = true;
        RefuseObject();
        return;
    }
    ++writeDepth_;
    WriteObjectOfKind(object, writer);
    --writeDepth_;
}

// Where a kind needs a certain class, the cast is checked, and an object whose class does not fit
// its kind is refused rather than written as an element that would read back as something else.
void CZM_TalvoDrelmV4::WriteObjectOfKind(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    switch (object.GetKind()) {
    case CZM_ObjectKind::Group:
    case CZM_ObjectKind::LayerFolder:
        WriteContainer(object, writer);
        break;
    case CZM_ObjectKind::Shape:
    case CZM_ObjectKind::ClipChild:
        WriteXmlShape(object, writer);
        break;
    case CZM_ObjectKind::Glyph:
        if (const auto* glyph = dynamic_cast<const CZM_TalvoObjectGlyph*>(&object))
            WriteGlyph(*glyph, writer);
        else
            RefuseObject();
        break;
    case CZM_ObjectKind::Text:
        if (const auto* text = CZM_TalvoObjectGroupText::FromObject(&object))
            WriteGroupText(*text, writer);
        else
            RefuseObject();
        break;
    case CZM_ObjectKind::GroupPath:
        if (const auto* group = dynamic_cast<const CZM_TalvoObjectGroupPath*>(&object))
            WriteGroupPath(*group, writer);
        else
            RefuseObject();
        break;
    case CZM_ObjectKind::Image:
        if (const auto* image = dynamic_cast<const CZM_TalvoObjectImage*>(&object))
            WriteImage(*image, writer);
        else
            RefuseObject();
        break;
    // These kinds have no element name of their own; WriteContainerHead falls back to object_group
    // or object for them. WritesChildrenAsObjects lists the same kinds that go to WriteContainer
    // here, so the two switches have to change together.
    case CZM_ObjectKind::Root:
    case CZM_ObjectKind::Base:
    case CZM_ObjectKind::Path:
    case CZM_ObjectKind::Rhinestone:
        WriteContainer(object, writer);
        break;
    default:
        // Kinds that keep data of their own that this writer does not know; leaving them out
        // would lose them, so the save fails instead.
        RefuseObject();
        break;
    }
}

// Writes its six values without conditions, and CopyWrittenLayerAttributes copies them without
// conditions for that reason. A value made optional here has to become optional there.
void CZM_TalvoDrelmV4::WriteLayerAttributes(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    AttributeWriter a(writer, true);
    a.Text("name", object.GetName());
    a.Text("library", object.GetLibraryName());
    a.UInt("layer_color", object.GetLayerColor());
    a.Bool("visible", object.IsVisible());
    a.Bool("locked", object.IsLocked());
    a.Bool("expanded", object.IsExpanded());
}

// Adds attributes to a start tag the caller has opened and will close. A caller that already has
// the style answers passes them in; with null they are asked of the object.
void CZM_TalvoDrelmV4::WriteObjectAttributes(const CZM_TalvoObject& object, CZM_XmlWriter& writer,
                                             const CZM_StyleAnswers* answers)
{
    // Held in this scope because style may refer to it. It stays empty when answers were passed,
    // which spares asking the object a second time.
    const CZM_StyleAnswers own = answers ? CZM_StyleAnswers {} : CZM_StyleAnswers::Of(object);
    const CZM_StyleAnswers& style = answers ? *answers : own;
    AttributeWriter a(writer, true);
    a.Int("id", object.GetId());
    WriteLayerAttributes(object, writer);
    WriteAnswered(style.fillType,
                  [&](CZM_FillType v) { a.Text("fill_type", WordOf(kFillTypes, static_cast<int>(v))); });
    WriteAnswered(style.fillColor, [&](std::uint32_t v) { a.UInt("fill_color", v); });
    WriteAnswered(style.fillAlpha, [&](double v) { a.Real("fill_alpha", v); });
    WriteAnswered(style.strokeType, [&](CZM_StrokeType v) {
        a.Text("stroke_type", WordOf(kStrokeTypes, static_cast<int>(v)));
    });
    WriteAnswered(style.strokeColor, [&](std::uint32_t v) { a.UInt("stroke_color", v); });
    WriteAnswered(style.strokeAlpha, [&](double v) { a.Real("stroke_alpha", v); });
    WriteAnswered(style.strokeWidth, [&](double v) { a.Real("stroke_width", v); });
    WriteAnswered(style.strokeMiter, [&](double v) { a.Real("stroke_miter", v); });
    // A pen stretched by the transform its outline was imported under; an even pen, by far the
    // most common, writes nothing, and readers that do not know these draw the stroke even.
    if (const CZM_Matrix& frame = object.GetStrokeFrame(); !CZM_Matrix::IsIdentity(frame)) {
        // The reader takes stroke_frame_xx as the sign that a frame is there at all, so it must
        // not be left out when one of the others is written.
        a.Real("stroke_frame_xx", frame.m[0][0]);
        a.Real("stroke_frame_xy", frame.m[0][1]);
        a.Real("stroke_frame_yy", frame.m[1][1]);
    }
    WriteAnswered(style.strokeCap,
                  [&](CZM_LineCap v) { a.Text("stroke_cap", WordOf(kCaps, static_cast<int>(v))); });
    WriteAnswered(style.strokeJoin,
                  [&](CZM_LineJoin v) { a.Text("stroke_join", WordOf(kJoins, static_cast<int>(v))); });
    WriteAnswered(style.cutDrawType, [&](CZM_CutDrawType v) {
        a.Text("cutdraw_type", WordOf(kCutDrawTypes, static_cast<int>(v)));
    });
    WriteAnswered(style.style,
                  [&](CZM_ObjectStyle v) { a.Text("style", WordOf(kStyles, static_cast<int>(v))); });
    WriteAnswered(style.shadowType, [&](CZM_ShadowCorner v) {
        a.Text("shadow_type", WordOf(kShadowTypes, static_cast<int>(v)));
    });
    WriteAnswered(style.shadowSize, [&](double v) { a.Real("shadow_size", v); });
    // Only a miter other than the one every object starts with: readers that do not know it
    // point the shadow's corners as they always did.
    WriteAnswered(style.shadowMiter, [&](double v) {
        // The comparison is exact, so a miter that differs from the starting value by the smallest
        // step is still written and not lost.
        if (v != child_answer_start::kShadowMiter)
            a.Real("shadow_miter", v);
    });
    a.Bool("keep_aspect_ratio", object.GetKeepAspectRatio());
    // Its value does not come back through ReadObjectAttributes, which deselects the object
    // whenever this attribute is present, whatever it says.
    a.Bool(kSelectedName, object.IsSelected());
    WriteAnswered(style.weld, [&](bool v) { a.Bool("weld", v); });
    WriteAnswered(style.tool, [&](int v) { a.Int("tool", v); });
    a.Bool("perm_group", object.IsPermanentGroup());
    a.Bool("path_object", false);
    a.Text("rotate_type", WordOf(kRotateTypes, static_cast<int>(object.GetRotateType())));
    if (const CZM_TalvoStrokeStyle* dash = object.GetDashStyle()) {
        // The reader looks at the dash attributes only when this count is above zero. The eight
        // lengths are written whatever the count is, so a style with a count of 2 still writes
        // stroke_d2 to stroke_g4 from what its lengths hold there.
        a.Int("stroke_sz", dash->GetCount());
        a.Bool("stroke_custom", dash->IsCustom());
        for (std::size_t i = 0; i < kDashNames.size(); ++i)
            a.Real(kDashNames[i], dash->GetLengths()[i]);
        if (dash->GetOffset() != 0.0)
            a.Real("stroke_offset", dash->GetOffset());
    }
    const std::vector<int>& ids = object.GetPatternImageIds();
    if (!ids.empty()) {
        // The count goes in "z" and the ids in names numbered from 1: the ids 7 and 12 give z=2,
        // z1=7 and z2=12. Each id is cast to unsigned here and cast back to int by the reader.
        a.Int("z", static_cast<std::int64_t>(ids.size()));
        for (std::size_t i = 0; i < ids.size(); ++i)
            a.UInt("z" + std::to_string(i + 1), static_cast<std::uint32_t>(ids[i]));
    }
}

// The nine cells are written in full even for an identity matrix, so the result of reading does
// not depend on what matrix the new object starts with.
void CZM_TalvoDrelmV4::WriteTransform(const CZM_Matrix& matrix, CZM_XmlWriter& writer)
{
    writer.WriteElementStart("transform", false);
    AttributeWriter a(writer, false);
    for (std::size_t i = 0; i < kMatrixNames.size(); ++i)
        a.Real(kMatrixNames[i], matrix.m[i / 3][i % 3]);
    writer.WriteText("/>\n");
}

void CZM_TalvoDrelmV4::WriteXmlShape(const CZM_TalvoObject& shape, CZM_XmlWriter& writer)
{
    writer.WriteElementStart("shape", false);
    WriteObjectAttributes(shape, writer);
    // A clip outline is a shape that clips its later siblings; readers that do not know the
    // attribute show it as a plain shape.
    if (shape.GetKind() == CZM_ObjectKind::ClipChild)
        AttributeWriter(writer, true).Bool("clip", true);
    // Ends the start tag. Attributes have to be written before this line and child elements after
    // it.
    writer.WriteText(" >\n");
    WriteTransform(shape.GetMatrix(), writer);
    WritePathList(shape.GetPathList(), ZM_EmSize {}, writer);
    WriteFillsAndDecorations(shape, writer);
    writer.WriteText("</shape>\n");
}

// Unlike a group, such an object has an outline and decorations of its own, written ahead of its
// children. The children then follow directly, with no "objects" element around them.
void CZM_TalvoDrelmV4::WriteObjectGroupStart(const CZM_TalvoObject& object, CZM_XmlWriter& writer,
                                             const CZM_StyleAnswers* answers)
{
    // WriteObjectGroupEnd asks HasChildren again to choose the closing name, so the object must
    // not gain its first child or lose its last one between the two calls, or the tags would not
    // match.
    writer.WriteElementStart(object.HasChildren() ? "object_group" : "object", false);
    WriteObjectAttributes(object, writer, answers);
    writer.WriteText(" >\n");
    WriteTransform(object.GetMatrix(), writer);
    WritePathList(object.GetPathList(), ZM_EmSize {}, writer);
    WriteFillsAndDecorations(object, writer);
}

void CZM_TalvoDrelmV4::WriteObjectGroupEnd(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    writer.WriteText("</").WriteText(object.HasChildren() ? "object_group" : "object").WriteText(">\n");
}

// Closes the two elements WriteGroupStart leaves open, the inner list first.
void CZM_TalvoDrelmV4::WriteGroupEnd(CZM_XmlWriter& writer)
{
    writer.WriteText("</objects>\n</group>\n");
}

// Leaves both "group" and "objects" open, so whatever is written next becomes part of the group's
// list until WriteGroupEnd. A group without children still gets an empty list.
void CZM_TalvoDrelmV4::WriteGroupStart(const CZM_TalvoObject& group, CZM_XmlWriter& writer,
                                       const CZM_StyleAnswers* answers)
{
    writer.WriteElementStart("group", false);
    WriteObjectAttributes(group, writer, answers);
    // Written only when they differ from a plain group's: files without translucent or mixed
    // groups stay as they were, and readers that do not know the attributes paint the group
    // opaque and over what lies beneath.
    if (const auto* plain = dynamic_cast<const CZM_TalvoObjectGroup*>(&group)) {
        if (plain->GetOpacity() < 1.0)
            AttributeWriter(writer, true).Real("opacity", plain->GetOpacity());
        if (plain->GetBlendMode() != CZM_BlendMode::Normal)
            AttributeWriter(writer, true).Text("blend_mode", BlendModeName(plain->GetBlendMode()));
        if (plain->IsIsolated())
            AttributeWriter(writer, true).Bool("isolated", true);
        if (plain->IsKnockout())
            AttributeWriter(writer, true).Bool("knockout", true);
    }
    writer.WriteText(" >\n");
    WriteTransform(group.GetMatrix(), writer);
    writer.WriteText("<objects>\n");
}

void CZM_TalvoDrelmV4::WriteGroupFolderEnd(CZM_XmlWriter& writer)
{
    writer.WriteText("</objects>\n</group_folder>\n");
}

// Writes no transform, in contrast to WriteGroupStart; ReadContainerChildren likewise passes over
// a transform it finds in a layer folder.
void CZM_TalvoDrelmV4::WriteGroupFolderStart(const CZM_TalvoObject& folder, CZM_XmlWriter& writer,
                                             const CZM_StyleAnswers* answers)
{
    writer.WriteElementStart("group_folder", false);
    WriteObjectAttributes(folder, writer, answers);
    writer.WriteText(" >\n<objects>\n");
}

// Names the kinds whose children are written as ordinary objects between a head and an end. Text
// is not among them because it has its own start and end methods, which WritesInPieces allows for.
bool CZM_TalvoDrelmV4::WritesChildrenAsObjects(const CZM_TalvoObject& object)
{
    switch (object.GetKind()) {
    case CZM_ObjectKind::Group:
    case CZM_ObjectKind::LayerFolder:
    case CZM_ObjectKind::Root:
    case CZM_ObjectKind::Base:
    case CZM_ObjectKind::Path:
    case CZM_ObjectKind::Rhinestone:
        return true;
    default:
        return false;
    }
}

// The head gets no answers here, so the container is asked for its own. The end has to follow for
// the same object, since it closes what the head opened.
void CZM_TalvoDrelmV4::WriteContainer(const CZM_TalvoObject& container, CZM_XmlWriter& writer)
{
    WriteContainerHead(container, writer);
    // The children go out in list order and are added in file order on reading. The order carries
    // meaning: a clip outline clips the siblings after it, so a changed order would clip different
    // ones.
    for (const auto& child : container.Children())
        WriteObject(*child, writer);
    WriteContainerEnd(container, writer);
}

// Tells which objects can be written as a start, their contents and an end in separate calls,
// through WriteContainerStart and WriteContainerEnd. That takes in text as well as the ordinary
// containers.
bool CZM_TalvoDrelmV4::WritesInPieces(const CZM_TalvoObject& object)
{
    return WritesChildrenAsObjects(object) || CZM_TalvoObjectGroupText::FromObject(&object) != nullptr;
}

// False means that nothing was written and the object has to be written whole by other means. True
// means it was dealt with, which includes being refused for its depth: then no head was written
// and writeFailed_ is set. The depth comes from the caller, because this method neither reads nor
// changes writeDepth_; the limit is the same as in WriteObject.
bool CZM_TalvoDrelmV4::WriteContainerStart(const CZM_TalvoObject& object, int depth, CZM_XmlWriter& writer,
                                           const CZM_StyleAnswers* answers)
{
    if (!WritesInPieces(object))
        return false;
    if (depth >= kMaxObjectNesting) {
        writeTooDeep_ = true;
        RefuseObject();
        return true;
    }
    // Text has to be picked out first, since WriteContainerHead would take it through its default
    // branch and write it as object_group or object.
    if (const auto* text = CZM_TalvoObjectGroupText::FromObject(&object))
        WriteTextStart(*text, writer, answers);
    else
        WriteContainerHead(object, writer, answers);
    return true;
}

// A kind given its own start here needs the matching end in WriteContainerEnd. Text does not
// belong here; WriteContainerStart sends it to WriteTextStart.
void CZM_TalvoDrelmV4::WriteContainerHead(const CZM_TalvoObject& object, CZM_XmlWriter& writer,
                                          const CZM_StyleAnswers* answers)
{
    switch (object.GetKind()) {
    case CZM_ObjectKind::Group:
        WriteGroupStart(object, writer, answers);
        break;
    case CZM_ObjectKind::LayerFolder:
        WriteGroupFolderStart(object, writer, answers);
        break;
    default:
        WriteObjectGroupStart(object, writer, answers);
        break;
    }
}

// Closes what either WriteContainerStart or WriteContainerHead opened, which is why it tests for
// text although WriteContainerHead does not.
void CZM_TalvoDrelmV4::WriteContainerEnd(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    if (const auto* text = CZM_TalvoObjectGroupText::FromObject(&object)) {
        WriteTextEnd(*text, writer);
        return;
    }
    switch (object.GetKind()) {
    case CZM_ObjectKind::Group:
        WriteGroupEnd(writer);
        break;
    case CZM_ObjectKind::LayerFolder:
        WriteGroupFolderEnd(writer);
        break;
    default:
        WriteObjectGroupEnd(object, writer);
        break;
    }
}

// ---- Reading

void CZM_TalvoDrelmV4::AddListedObject(CZM_TalvoObject& parent, std::unique_ptr<CZM_TalvoObject> object)
{
    // Only a group on a path gives a text on a path its baseline. Outside one (Ungroup took it
    // out) the text shows its glyphs where they were laid, or they would be lost from view.
    if (auto* onPath = dynamic_cast<CZM_TalvoObjectGroupTextPath*>(object.get()))
        onPath->AdoptPendingGlyphsInPlace();
    // Handed over last, because the step above needs the object while this method still owns it.
    parent.AddChild(std::move(object));
}

// Returns false only when an error is set, which tells the caller to give up. A single object that
// could not be made without an error is passed over and the list still counts as read.
bool CZM_TalvoDrelmV4::ReadObjectList(CZM_TalvoObject& parent, const CZM_XmlNode& element)
{
    // The project reader read the list's objects as their elements ended, and kept them whole.
    if (ReadObjectEntry* read = TakeReadEntry(element)) {
        std::vector<std::unique_ptr<CZM_TalvoObject>> list = std::move(read->list);
        for (std::unique_ptr<CZM_TalvoObject>& object : list)
            AddListedObject(parent, std::move(object));
        return true;
    }
    // Once this turns false, the callback does nothing for the children still to come, so no
    // object is added after the first error.
    bool ok = true;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (!ok)
            return;
        std::unique_ptr<CZM_TalvoObject> object = CreateObjectForElement(name, child);
        if (!object) {
            ok = Error() == CZM_DrelmError::None;
            return;
        }
        AddListedObject(parent, std::move(object));
    });
    return ok;
}

// Gives back null both for an element to skip and for a failed load; the caller tells them apart
// by Error().
std::unique_ptr<CZM_TalvoObject> CZM_TalvoDrelmV4::CreateObjectForElement(std::string_view name,
                                                                          const CZM_XmlNode& element)
{
    // An object read earlier is given out before the depth is looked at, because nothing more is
    // read for it here.
    if (ReadObjectEntry* read = TakeReadEntry(element))
        return std::move(read->object);
    // The same limit as in WriteObject: objects are read at depths 0 to kMaxObjectNesting - 1, so
    // nesting that the writer accepts is accepted here too.
    if (depth_ >= kMaxObjectNesting) {
        SetError(CZM_DrelmError::TooDeep);
        return nullptr;
    }
    return ReadNewObject(NewObjectForElement(name, element), element);
}

// Chooses the class and nothing more; ReadNewObject fills the object afterwards. The class chosen
// matters beyond this point, because ReadObject picks the reading method by the object's kind.
std::unique_ptr<CZM_TalvoObject> CZM_TalvoDrelmV4::NewObjectForElement(std::string_view name,
                                                                       const CZM_XmlNode& element)
{
    if (name == "group")
        return std::make_unique<CZM_TalvoObjectGroup>();
    if (name == "group_folder")
        return std::make_unique<CZM_TalvoObjectGroupFolder>();
    if (name == "group_text")
        return std::make_unique<CZM_TalvoObjectGroupText>();
    if (name == "group_text_vert")
        return std::make_unique<CZM_TalvoObjectGroupTextVertical>();
    if (name == "group_text_arch")
        return std::make_unique<CZM_TalvoObjectGroupTextArch>();
    if (name == "group_text_path")
        return std::make_unique<CZM_TalvoObjectGroupTextPath>();
    if (name == "group_path")
        return std::make_unique<CZM_TalvoObjectGroupPath>();
    if (name == "image")
        return std::make_unique<CZM_TalvoObjectImage>();
    if (name == "shape_rhinestone")
        return std::make_unique<CZM_TalvoObjectRhinestone>();
    if (name == "shape") {
        // Looked at before the supply of shapes, because a clip outline is of another class than
        // the plain shape made for this name otherwise.
        if (const auto clip = Attribute(element, "clip"); clip && clip->GetBool())
            return std::make_unique<CZM_TalvoObjectClipShape>();
        if (shapes_ != nullptr)
            return shapes_->Take();
    }
    // Reached for a shape when there is no supply, and for every name not handled above, "object"
    // and "object_group" among them. An unknown element thus becomes a plain shape instead of an
    // error.
    return std::make_unique<CZM_TalvoObjectShape>();
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoDrelmV4::ReadNewObject(std::unique_ptr<CZM_TalvoObject> object,
                                                                 const CZM_XmlNode& element)
{
    // Has to be kept now, since ReadObjectAttributes replaces it with the id in the file. An
    // object made with id 120 whose element says 5 is matched against the selection as 5; in
    // insert mode it then goes back to 120, otherwise it stays 5.
    const int fresh = object->GetId();
    ++depth_;
    const bool read = ReadObject(*object, element);
    // Lowered before the result is looked at, so an object that failed does not leave the count
    // one too high for its siblings.
    --depth_;
    if (!read)
        return nullptr;
    // The selection names the ids of the file; an inserted object then takes the fresh id it
    // was made with, so that it never shares one with an object already open.
    State().LinkSelectedObject(*object);
    if (HasMode(State().loadMode, CZM_DrelmLoadMode::Insert))
        object->RestoreId(fresh);
    return object;
}

// The casts below are not checked, unlike those in WriteObjectOfKind, and the result of FromObject
// is used without a test. An object's kind must therefore agree with its class before it gets
// here.
bool CZM_TalvoDrelmV4::ReadObject(CZM_TalvoObject& object, const CZM_XmlNode& element)
{
    switch (object.GetKind()) {
    case CZM_ObjectKind::Group:
        return ReadGroup(object, element);
    case CZM_ObjectKind::Shape:
    case CZM_ObjectKind::ClipChild:
        return ReadShape(object, element);
    case CZM_ObjectKind::LayerFolder:
        return ReadGroupFolder(object, element);
    case CZM_ObjectKind::Glyph:
        return ReadGlyph(static_cast<CZM_TalvoObjectGlyph&>(object), element);
    case CZM_ObjectKind::Text:
        return ReadGroupText(*CZM_TalvoObjectGroupText::FromObject(&object), element);
    case CZM_ObjectKind::GroupPath:
        return ReadGroupPath(static_cast<CZM_TalvoObjectGroupPath&>(object), element);
    case CZM_ObjectKind::Image:
        return ReadImage(static_cast<CZM_TalvoObjectImage&>(object), element);
    default:
        return ReadObjectGroup(object, element);
    }
}

// A missing attribute leaves the object's value as it is, so older or shorter elements keep the
// values of a new object. The result is true in every case.
bool CZM_TalvoDrelmV4::ReadLayerAttributes(CZM_TalvoObject& object, const CZM_XmlNode& element)
{
    const CZM_XmlAttributes attributes = AttributesOf(element);
    if (const auto name = TextAttribute(attributes, "name"))
        object.SetName(*name);
    if (const auto library = TextAttribute(attributes, "library"))
        object.SetLibraryName(*library);
    if (const auto color = Attribute(attributes, "layer_color"))
        object.SetLayerColor(color->GetUInt(0));
    if (const auto visible = Attribute(attributes, "visible"))
        object.SetVisible(visible->GetBool());
    if (const auto locked = Attribute(attributes, "locked"))
        object.SetLocked(locked->GetBool());
    if (const auto expanded = Attribute(attributes, "expanded"))
        object.SetExpanded(expanded->GetBool());
    return true;
}

// Accepts the printable ASCII characters 0x20 to 0x7E, and an empty text. "A" (0x41) passes, a tab
// (0x09) does not, and neither does an accented letter in UTF-8: its bytes lie above 0x7F, or
// below zero where char is signed, and fail one of the two tests either way.
bool CZM_TalvoDrelmV4::ReadsBackWhole(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The name and the library are the two layer attributes that are free text. When both pass, the
// plain copy in CopyWrittenLayerAttributes stands for writing and reading them.
bool CZM_TalvoDrelmV4::WritesNamesWhole(const CZM_TalvoObject& source)
{
    return ReadsBackWhole(source.GetName().str()) && ReadsBackWhole(source.GetLibraryName().str());
}

// Does the work of WriteLayerAttributes followed by ReadLayerAttributes without any XML between.
// The id is not one of these values, so the copy keeps its own.
void CZM_TalvoDrelmV4::CopyWrittenLayerAttributes(const CZM_TalvoObject& source, CZM_TalvoObject& copy)
{
    // Every value is written, and read in this order.
    copy.SetName(source.GetName().str());
    copy.SetLibraryName(source.GetLibraryName().str());
    copy.SetLayerColor(source.GetLayerColor());
    copy.SetVisible(source.IsVisible());
    copy.SetLocked(source.IsLocked());
    copy.SetExpanded(source.IsExpanded());
}

// Applies the attributes that are present and leaves the rest of the object alone. The other
// readers call it before they look at child elements, and ReadShape depends on the style being set
// by then. The result is true in every case.
bool CZM_TalvoDrelmV4::ReadObjectAttributes(CZM_TalvoObject& object, const CZM_XmlNode& element)
{
    const CZM_XmlAttributes attributes = AttributesOf(element);
    if (const auto id = Attribute(attributes, "id")) {
        object.RestoreId(id->GetInt(0));
        // Notes the id the object holds after the restore, not the number found in the file.
        State().NoteObjectId(object.GetId());
    }
    (void)ReadLayerAttributes(object, element);
    // Calls the setter only when the attribute exists, so a missing number does not overwrite the
    // object's value with 0.
    const auto real = [&attributes](std::string_view name, auto apply) {
        if (const auto value = Attribute(attributes, name))
            apply(value->GetDouble(0.0));
    };
    if (const int v = WordAttribute(attributes, "fill_type", kFillTypes); v >= 0)
        object.SetFillType(static_cast<CZM_FillType>(v));
    if (const auto v = Attribute(attributes, "fill_color"))
        object.SetFillColor(v->GetUInt(0));
    real("fill_alpha", [&](double v) { (void)object.SetFillAlpha(v); });
    if (const int v = WordAttribute(attributes, "stroke_type", kStrokeTypes); v >= 0)
        object.SetStrokeType(static_cast<CZM_StrokeType>(v));
    if (const auto v = Attribute(attributes, "stroke_color"))
        object.SetStrokeColor(v->GetUInt(0));
    real("stroke_alpha", [&](double v) { (void)object.SetStrokeAlpha(v); });
    real("stroke_width", [&](double v) { (void)object.SetStrokeWidth(v); });
    real("stroke_miter", [&](double v) { (void)object.SetStrokeMiter(v); });
    if (const auto xx = Attribute(attributes, "stroke_frame_xx")) {
        // A frame may come with its first value alone: xx of 2 without the others gives xy 0 and
        // yy 1, a pen stretched along one axis.
        const auto xy = Attribute(attributes, "stroke_frame_xy");
        const auto yy = Attribute(attributes, "stroke_frame_yy");
        // A frame no pen fits in leaves the stroke even.
        (void)object.SetStrokeFrame(
            FrameAsRead(xx->GetDouble(1.0), xy ? xy->GetDouble(0.0) : 0.0, yy ? yy->GetDouble(1.0) : 1.0));
    }
    if (const int v = WordAttribute(attributes, "stroke_cap", kCaps); v >= 0)
        object.SetStrokeCap(static_cast<CZM_LineCap>(v));
    if (const int v = WordAttribute(attributes, "stroke_join", kJoins); v >= 0)
        object.SetStrokeJoin(static_cast<CZM_LineJoin>(v));
    const int cutDraw = WordAttribute(attributes, "cutdraw_type", kCutDrawTypes);
    if (cutDraw >= 0)
        object.SetCutDrawType(static_cast<CZM_CutDrawType>(cutDraw));
    if (const int v = WordAttribute(attributes, "style", kStyles); v >= 0)
        object.SetStyle(static_cast<CZM_ObjectStyle>(v));
    if (const int v = WordAttribute(attributes, "shadow_type", kShadowTypes); v >= 0)
        object.SetShadowType(static_cast<CZM_ShadowCorner>(v));
    real("shadow_size", [&](double v) { (void)object.SetShadowSize(v); });
    real("shadow_miter", [&](double v) { (void)object.SetShadowMiter(v); });
    if (const auto v = Attribute(attributes, "keep_aspect_ratio"))
        object.SetKeepAspectRatio(v->GetBool());
    // The page's selection element says what is selected.
    if (Attribute(attributes, kSelectedName))
        object.SetSelected(false, false);
    if (const auto v = Attribute(attributes, "weld"))
        (void)object.SetWeld(v->GetBool());
    if (const auto v = Attribute(attributes, "tool"))
        object.SetTool(v->GetInt(0));
    if (const auto v = Attribute(attributes, "perm_group"))
        object.SetPermanentGroup(v->GetBool());
    // Only two rotate types exist; "mixed" is a query answer, never an object's own.
    if (const int v = WordAttribute(attributes, "rotate_type", kRotateTypes); v == 0 || v == 1)
        object.SetRotateType(static_cast<CZM_RotateType>(v));

    // May be null; DashAsRead then answers null and the object gets no dash style.
    CZM_TalvoStrokeStyleList* styles = GetStrokeStyleList(0);
    // The count is used just as a switch. Whether it says 2 or 4, the same eight names are looked
    // up, and a length that is missing stays 0.
    if (const auto size = Attribute(attributes, "stroke_sz"); size && size->GetInt(0) > 0) {
        CZM_TalvoStrokeStyle::Lengths lengths {};
        for (std::size_t i = 0; i < kDashNames.size(); ++i) {
            if (const auto length = Attribute(attributes, kDashNames[i]))
                lengths[i] = length->GetDouble(0.0);
        }
        const auto offset = Attribute(attributes, "stroke_offset");
        const auto custom = Attribute(attributes, "stroke_custom");
        object.SetDashStyle(
            DashAsRead(lengths, offset ? offset->GetDouble(0.0) : 0.0, custom && custom->GetBool(), styles));
    }

    // A new object has no pattern image ids, so only the file's ones are added. The count is
    // bounded: an object uses a handful of pattern images, never millions.
    if (const auto count = Attribute(attributes, "z")) {
        // A count of 5000 is cut to 4096, and zero or a negative count runs the loop not at all. A
        // number missing from the sequence is passed over, and the ids after it are still read.
        const int z = std::min(count->GetInt(0), kMaxPatternImageIds);
        for (int i = 1; i <= z; ++i) {
            if (const auto id = Attribute(attributes, "z" + std::to_string(i)))
                object.AddPatternImageId(static_cast<int>(id->GetUInt(0)), true);
        }
    }

    return true;
}

// Gives the copy the cut settings it would have after the source was saved and loaded. A value
// that is not answered, as for a container whose children disagree, leaves the copy's own value in
// place.
void CZM_TalvoDrelmV4::CopyWrittenCutSettings(const CZM_TalvoObject& source, CZM_TalvoObject& copy)
{
    // As the writer and the reader above go: a value written only when answered, a word only
    // when the table has one.
    const CZM_StyleAnswers style = CZM_StyleAnswers::Of(source);
    WriteAnswered(style.cutDrawType, [&](CZM_CutDrawType v) {
        // A value without a word cannot come back from a file: the table has six words, so a value
        // of 6 is not copied.
        if (!WordOf(kCutDrawTypes, static_cast<int>(v)).empty())
            copy.SetCutDrawType(v);
    });
    WriteAnswered(style.weld, [&](bool v) { (void)copy.SetWeld(v); });
    WriteAnswered(style.tool, [&](int v) { copy.SetTool(v); });
}

// Skipped values stay as the copy has them, so the result matches a save and load when the copy
// starts out like the new object the reader would fill.
void CZM_TalvoDrelmV4::CopyWrittenStroke(const CZM_TalvoObject& source, CZM_TalvoObject& copy)
{
    // As the writer and the reader above go, in the reader's order. The reals are written in
    // the shortest form that reads back to the bit, and the reader makes the frame and the dash
    // style of them through the same two helpers.
    const CZM_StyleAnswers style = CZM_StyleAnswers::Of(source);
    WriteAnswered(style.strokeType, [&](CZM_StrokeType v) {
        if (!WordOf(kStrokeTypes, static_cast<int>(v)).empty())
            copy.SetStrokeType(v);
    });
    WriteAnswered(style.strokeColor, [&](std::uint32_t v) { copy.SetStrokeColor(v); });
    WriteAnswered(style.strokeAlpha, [&](double v) { (void)copy.SetStrokeAlpha(v); });
    WriteAnswered(style.strokeWidth, [&](double v) { (void)copy.SetStrokeWidth(v); });
    WriteAnswered(style.strokeMiter, [&](double v) { (void)copy.SetStrokeMiter(v); });
    if (const CZM_Matrix& frame = source.GetStrokeFrame(); !CZM_Matrix::IsIdentity(frame))
        (void)copy.SetStrokeFrame(FrameAsRead(frame.m[0][0], frame.m[0][1], frame.m[1][1]));
    WriteAnswered(style.strokeCap, [&](CZM_LineCap v) {
        if (!WordOf(kCaps, static_cast<int>(v)).empty())
            copy.SetStrokeCap(v);
    });
    WriteAnswered(style.strokeJoin, [&](CZM_LineJoin v) {
        if (!WordOf(kJoins, static_cast<int>(v)).empty())
            copy.SetStrokeJoin(v);
    });
    // The writer gives a style's count and its first lengths alone, and an offset only where it is
    // not zero.
    if (const CZM_TalvoStrokeStyle* dash = source.GetDashStyle(); dash != nullptr && dash->GetCount() > 0) {
        // Starts as zeros and takes the first eight lengths, as many as the file has names for. A
        // length beyond those would not be written, so it is not copied either.
        CZM_TalvoStrokeStyle::Lengths lengths {};
        std::copy_n(dash->GetLengths().begin(), kDashNames.size(), lengths.begin());
        // The test is not idle: -0.0 compares equal to 0.0, so the writer leaves such an offset
        // out and the reader takes plain 0.0. The same happens here, where a direct copy would
        // keep the minus sign.
        copy.SetDashStyle(DashAsRead(lengths, dash->GetOffset() != 0.0 ? dash->GetOffset() : 0.0,
                                     dash->IsCustom(), GetStrokeStyleList(0)));
    }
}

// Cells the element does not give keep the value the matrix came in with.
bool CZM_TalvoDrelmV4::ReadMatrix(CZM_Matrix& matrix, const CZM_XmlNode& element)
{
    const CZM_XmlAttributes attributes = AttributesOf(element);
    bool allMinusOne = true;
    for (std::size_t i = 0; i < kMatrixNames.size(); ++i) {
        double& cell = matrix.m[i / 3][i % 3];
        if (const auto value = Attribute(attributes, kMatrixNames[i]))
            cell = value->GetDouble(0.0);
        // Looks at the cell as it stands after reading, given or not. Nine cells of -1 count as a
        // matrix that was not set and become the identity; no usable transform is lost, since a
        // matrix with equal rows cannot be inverted. A single cell with another value keeps the
        // matrix as read.
        allMinusOne = allMinusOne && cell == -1.0;
    }
    if (allMinusOne)
        matrix.SetIdentity();
    return true;
}

// Starts from the object's present matrix, so an element with some of the cells changes just
// those. The matrix is only stored here; ReadShape and ReadObjectGroup pass it to SetTransform
// after the last child element, so the outline may come before or after the transform.
bool CZM_TalvoDrelmV4::ReadTransform(CZM_TalvoObject& object, const CZM_XmlNode& element)
{
    CZM_Matrix matrix = object.GetMatrix();
    (void)ReadMatrix(matrix, element);
    object.StoreMatrix(matrix);
    return true;
}

// Works in three stages: attributes, child elements in whatever order they come, then the steps
// that need both, namely the transform, the decorations and the shadow. The results of reading the
// child elements are dropped and the method returns true, so ReadNewObject does not discard a
// shape for one of them.
bool CZM_TalvoDrelmV4::ReadShape(CZM_TalvoObject& shape, const CZM_XmlNode& element)
{
    // Taken at once: a pattern or decoration read inside this shape lies in no layer.
    const bool mappedByPage = std::exchange(outlineMappedByPage_, false);
    (void)ReadObjectAttributes(shape, element);
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        // ReadPathList needs a place for an em size; a shape makes no use of what is put there.
        ZM_EmSize em;
        if (name == "path_list")
            (void)ReadPathList(shape.GetPathList(), em, child);
        else if (name == "transform")
            (void)ReadTransform(shape, child);
        else
            (void)ReadFillOrDecoration(shape, child, name);
    });
    // Mapped here as well, the outline of a plain shape in a page's layers would be mapped twice,
    // the second time on several threads for a large layer. A shadow takes its place from the
    // outline here.
    if (!mappedByPage || !shape.MovesAlone() || shape.GetShadowObject() != nullptr)
        shape.SetTransform(shape.GetMatrix(), CZM_TransformFlags::None);
    // Comes after the transform step, so for a shape that maps its own outline the decorations are
    // built on the mapped one.
    BuildReadDecorations(shape);
    // The style, set with the attributes, grows the shadow only now that the outline is read.
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    // SetStyle gets the value the shape already holds, for the effect of the call. It is left out
    // when only properties are read, and when the shape has no single style to answer with.
    if (!readingPropertiesOnly_ && shape.GetStyle(style) == CZM_QueryAnswer::Same)
        shape.SetStyle(style);
    return true;
}

// Reads the kinds that ReadObject does not name. It applies the transform without asking
// outlineMappedByPage_, so the outline is mapped here in every case.
bool CZM_TalvoDrelmV4::ReadObjectGroup(CZM_TalvoObject& object, const CZM_XmlNode& element)
{
    (void)ReadObjectAttributes(object, element);
    bool ok = true;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        ZM_EmSize em;
        // Both names lead to the same path list of the object.
        if (name == "outlines" || name == "path_list")
            (void)ReadPathList(object.GetPathList(), em, child);
        else if (name == "transform")
            (void)ReadTransform(object, child);
        else
            (void)ReadFillOrDecoration(object, child, name);
    });
    object.SetTransform(object.GetMatrix(), CZM_TransformFlags::None);
    BuildReadDecorations(object);
    return ok;
}

// Reads what groups and layer folders have in common. Elements with other names than those below
// are passed over without an error.
bool CZM_TalvoDrelmV4::ReadContainerChildren(CZM_TalvoObject& container, const CZM_XmlNode& element)
{
    bool ok = true;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (!ok)
            return;
        if (name == "objects") {
            ok = ReadObjectList(container, child);
        } else if (name == "shape" || name == "group") {
            // Objects may also stand directly in the container, without an "objects" element
            // around them. They can skip AddListedObject, because its extra step concerns text on
            // a path, which these two names do not make.
            if (std::unique_ptr<CZM_TalvoObject> object = CreateObjectForElement(name, child))
                container.AddChild(std::move(object));
            else
                ok = Error() == CZM_DrelmError::None;
        } else if (name == "transform" && container.GetKind() != CZM_ObjectKind::LayerFolder) {
            (void)ReadTransform(container, child);
        }
    });
    return ok;
}

// Takes the attributes that folders do not have before the children are read.
bool CZM_TalvoDrelmV4::ReadGroup(CZM_TalvoObject& group, const CZM_XmlNode& element)
{
    (void)ReadObjectAttributes(group, element);
    // An opacity outside 0 to 1 cannot be meant: the group is then read opaque. A blend mode
    // this version does not know paints over what lies beneath.
    if (auto* plain = dynamic_cast<CZM_TalvoObjectGroup*>(&group)) {
        if (const auto opacity = Attribute(element, "opacity"))
            (void)plain->SetOpacity(opacity->GetDouble(1.0));
        // A missing attribute leaves the group's blend mode untouched, whereas a name that is not
        // known sets Normal.
        if (const auto mode = TextAttribute(element, "blend_mode"))
            plain->SetBlendMode(BlendModeNamed(*mode).value_or(CZM_BlendMode::Normal));
        if (const auto isolated = Attribute(element, "isolated"))
            plain->SetIsolated(isolated->GetBool());
        if (const auto knockout = Attribute(element, "knockout"))
            plain->SetKnockout(knockout->GetBool());
    }
    // False comes back only with an error set. ReadNewObject then drops this group with the
    // children read so far, and the list around it sees the error and stops as well, up to the
    // outermost one.
    return ReadContainerChildren(group, element);
}

// Shares the attributes and the child reading with groups, but looks for no opacity, blend mode,
// isolation or knockout.
bool CZM_TalvoDrelmV4::ReadGroupFolder(CZM_TalvoObject& folder, const CZM_XmlNode& element)
{
    (void)ReadObjectAttributes(folder, element);
    return ReadContainerChildren(folder, element);
}
