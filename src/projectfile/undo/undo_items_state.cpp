#include "projectfile/undo/undo_items_state.h"

#include "document/page.h"
#include "document/page_hooks.h"
#include "foundation/system/in_parts.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"
#include "geometry/math/matrix.h"
#include "objects/object.h"
#include "objects/object_clip_shape.h"
#include "objects/pens/pen_color.h"
#include "objects/styles/gradient.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/object_group_text_path.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_xml.h"
#include "projectfile/undo/undo_items_layers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

using drelm_v4::ForEachChild;
using undo_xml::IntAttr;
using undo_xml::RealAttr;

namespace {

constexpr std::array<std::string_view, 9> kLetters {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
constexpr auto kAllProperties = static_cast<CZM_PropertyFlags>(0xFFFF);

/// Makes a step's copy of an object. The copy is the step's record, no change of the document:
/// what its setters count is taken back, so that an edit that then changes nothing leaves no step.
template <class Copy> void CopyUncounted(Copy&& copy)
{
    const int changes = CZM_TalvoObject::GetChangeCount(false);
    copy();
    CZM_TalvoObject::AddToChangeCount(changes - CZM_TalvoObject::GetChangeCount(false));
}

CZM_ClipType ClipTypeOf(const CZM_TalvoObject& object)
{
    CZM_ClipType clip = CZM_ClipType::None;
    (void)object.GetClipType(clip);
    return clip;
}

const CZM_TalvoPenColor* PenOf(const CZM_TalvoObject& object)
{
    const CZM_TalvoPenColor* pen = nullptr;
    (void)object.GetStrokePen(pen);
    return pen;
}

/// Whether a stroke's copy of the object may take its pen as the item's element reads it back.
bool PenReadsBackWhole(const CZM_TalvoObject& object)
{
    const CZM_TalvoPenColor* pen = PenOf(object);
    return pen == nullptr
        || (CZM_TalvoDrelmV4::ReadsBackWhole(pen->GetName().str())
            && CZM_TalvoDrelmV4::ReadsBackWhole(pen->GetSetName().str()));
}

/// The attribute names of the four matrices of a transform element.
enum class MatrixSet : std::size_t { Before = 0, After = 1, GradientBefore = 2, GradientAfter = 3 };

const std::string& MatrixAttribute(MatrixSet set, std::size_t cell)
{
    static const std::array<std::array<std::string, 9>, 4> names = [] {
        std::array<std::array<std::string, 9>, 4> out;
        for (std::size_t i = 0; i < kLetters.size(); ++i) {
            out[0][i] = std::string(kLetters[i]);
            out[1][i] = std::string(kLetters[i]) + "2";
            out[2][i] = "g" + std::string(kLetters[i]);
            out[3][i] = "g" + std::string(kLetters[i]) + "2";
        }
        return out;
    }();
    return names[static_cast<std::size_t>(set)][cell];
}

/// Writes the cells that differ from the identity's: a reader starts from the identity, so the
/// rest need no bytes, and a moved shape's step stays a few attributes long.
void WriteMatrix(CZM_XmlWriter& writer, const CZM_Matrix& matrix, MatrixSet set)
{
    const CZM_Matrix identity;
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        const double cell = matrix.m[i / 3][i % 3];
        if (cell != identity.m[i / 3][i % 3])
            undo_xml::Real(writer, MatrixAttribute(set, i), cell);
    }
}

/// The matrix set and cell an attribute name stands for ("a".."i", then "2" for the after set,
/// "g" before for the gradient's); false for any other name.
bool MatrixCellOf(std::string_view name, MatrixSet& set, std::size_t& cell)
{
    const auto plain = [&cell](std::string_view letters, bool& after) {
        after = letters.size() == 2 && letters[1] == '2';
        if (letters.size() != (after ? 2u : 1u) || letters[0] < 'a' || letters[0] > 'i')
            return false;
        cell = static_cast<std::size_t>(letters[0] - 'a');
        return true;
    };
    bool after = false;
    // "g2" is the after set's cell g, not a gradient cell.
    if (plain(name, after)) {
        set = after ? MatrixSet::After : MatrixSet::Before;
        return true;
    }
    if (name.size() >= 2 && name.front() == 'g' && plain(name.substr(1), after)) {
        set = after ? MatrixSet::GradientAfter : MatrixSet::GradientBefore;
        return true;
    }
    return false;
}

/// Sets the cells whose attributes are present, in one pass over the element's attributes; a
/// set whose nine cells all read -1 is the identity.
void ReadMatrices(const CZM_XmlNode& element, std::array<CZM_Matrix*, 4> matrices)
{
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes))
        return;
    std::array<int, 4> minusOnes {};
    attributes.ForEach([&](std::string_view name, std::string_view value) {
        MatrixSet set {};
        std::size_t cell = 0;
        if (!MatrixCellOf(name, set, cell))
            return;
        // Exact digits back: from_chars ignores the locale and rounds correctly.
        double parsed = 0.0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        if (error != std::errc())
            return;
        const auto index = static_cast<std::size_t>(set);
        matrices[index]->m[cell / 3][cell % 3] = parsed;
        if (parsed == -1.0)
            ++minusOnes[index];
    });
    for (std::size_t i = 0; i < matrices.size(); ++i)
        if (minusOnes[i] == 9)
            matrices[i]->SetIdentity();
}

/// What ReadMatrices gives of the cells WriteMatrix writes of `matrix`: a cell equal to the
/// identity's is not written and reads back as the identity's (a negative zero as a zero), and
/// nine cells of -1 read back as the identity. False where a cell is not a finite number.
bool MatrixAsWritten(const CZM_Matrix& matrix, CZM_Matrix& read)
{
    const CZM_Matrix identity;
    int minusOnes = 0;
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        const double cell = matrix.m[i / 3][i % 3];
        if (!std::isfinite(cell))
            return false;
        const double identityCell = identity.m[i / 3][i % 3];
        read.m[i / 3][i % 3] = cell == identityCell ? identityCell : cell;
        minusOnes += cell == -1.0 ? 1 : 0;
    }
    if (minusOnes == 9)
        read.SetIdentity();
    return true;
}

/// ` rotate=".." keep=".." rotate2=".." keep2=".."` when the edit changed the object's rotate
/// type or keep-aspect flag; nothing, as for every other edit, when it did not.
void WriteTransformSettings(CZM_XmlWriter& writer, const CZM_TalvoObject& object)
{
    if (object.GetSavedRotateType() == object.GetRotateType()
        && object.GetSavedKeepAspectRatio() == object.GetKeepAspectRatio())
        return;
    undo_xml::Int(writer, "rotate", static_cast<int>(object.GetSavedRotateType()));
    undo_xml::Int(writer, "keep", object.GetSavedKeepAspectRatio() ? 1 : 0);
    undo_xml::Int(writer, "rotate2", static_cast<int>(object.GetRotateType()));
    undo_xml::Int(writer, "keep2", object.GetKeepAspectRatio() ? 1 : 0);
}

/// One side's settings; none unless both attributes are there and the rotate type is known.
std::optional<CZM_UndoTransformNode::Settings>
ReadTransformSettings(const CZM_XmlNode& element, std::string_view rotate, std::string_view keep)
{
    if (!undo_xml::HasAttr(element, rotate) || !undo_xml::HasAttr(element, keep))
        return std::nullopt;
    const int type = IntAttr(element, rotate, -1);
    if (type != static_cast<int>(CZM_RotateType::Rotate) && type != static_cast<int>(CZM_RotateType::Skew))
        return std::nullopt;
    return CZM_UndoTransformNode::Settings {static_cast<CZM_RotateType>(type),
                                            IntAttr(element, keep, 0) != 0};
}

/// The common start of the state items: ` e=".."` when given, then pg and i, and the bracket.
/// Where the object stands, as `p` (its parent's id) and `x` (its index there); an item read
/// without them finds the object by its id alone.
void WritePlace(CZM_XmlWriter& writer, const CZM_UndoPlaces::Place& place)
{
    if (place.parentId < 0 || place.index < 0)
        return;
    undo_xml::Int(writer, "p", place.parentId);
    undo_xml::Int(writer, "x", place.index);
}

CZM_UndoPlaces::Place ReadPlace(const CZM_XmlNode& element)
{
    return {IntAttr(element, "p", -1), IntAttr(element, "x", -1)};
}

void WriteStateStart(CZM_XmlWriter& writer, const int* edit, int pageId, int objectId)
{
    if (edit)
        undo_xml::Int(writer, "e", *edit);
    undo_xml::Int(writer, "pg", pageId);
    undo_xml::Int(writer, "i", objectId);
    writer.WriteText(">\n");
}

}  // namespace

// ---- Transform tree

void CZM_UndoTransformNode::Apply(CZM_TalvoObject& object, bool useAfter) const
{
    object.StoreMatrix(useAfter ? after : before);
    if (const std::optional<Settings>& settings = useAfter ? settingsAfter : settingsBefore) {
        object.SetRotateType(settings->rotateType);
        object.SetKeepAspectRatio(settings->keepAspectRatio);
    }
    if (CZM_TalvoGradient* gradient = object.GetFillGradient())
        gradient->PlaceByMatrix(useAfter ? gradientAfter : gradientBefore);
    if (children.empty() || object.GetChildCount() != static_cast<int>(children.size()))
        return;
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i].Apply(*object.GetChild(static_cast<int>(i)), useAfter);
}

CZM_UndoTransformNode::ShownChange CZM_UndoTransformNode::MarkChanged(CZM_TalvoObject& object,
                                                                      bool useAfter) const
{
    return MarkChanged(object, useAfter, CZM_Matrix(), CZM_Matrix());
}

CZM_UndoTransformNode::ShownChange CZM_UndoTransformNode::MarkChanged(CZM_TalvoObject& object, bool useAfter,
                                                                      const CZM_Matrix& above,
                                                                      const CZM_Matrix& aboveApplied) const
{
    using Kind = ShownChange::Kind;
    // Internal units: rounding apart, as the products are summed.
    constexpr double kLinear = 1e-9;
    constexpr double kShift = 1e-6;
    const CZM_Matrix shown = CZM_Matrix::Product(object.GetMatrix(), above);
    const CZM_Matrix applied = CZM_Matrix::Product(useAfter ? after : before, aboveApplied);
    ShownChange change;
    // Apply leaves the children of a level whose count changed as they are: they show the
    // products of this level.
    if (children.empty() || object.GetChildCount() != static_cast<int>(children.size())) {
        bool linearKept = true;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                linearKept = linearKept && std::abs(shown.m[row][column] - applied.m[row][column]) <= kLinear;
        change.shift = {applied.m[2][0] - shown.m[2][0], applied.m[2][1] - shown.m[2][1]};
        change.kind = !linearKept                                                      ? Kind::More
            : std::abs(change.shift.x) <= kShift && std::abs(change.shift.y) <= kShift ? Kind::Nothing
                                                                                       : Kind::OneShift;
    } else {
        for (std::size_t i = 0; i < children.size(); ++i) {
            const ShownChange member
                = children[i].MarkChanged(*object.GetChild(static_cast<int>(i)), useAfter, shown, applied);
            if (i == 0 || member.kind == Kind::More) {
                change = member;
            } else if (change.kind != Kind::More
                       && (std::abs(member.shift.x - change.shift.x) > kShift
                           || std::abs(member.shift.y - change.shift.y) > kShift)) {
                change.kind = Kind::More;
            }
        }
    }
    if (change.kind == Kind::More)
        object.SetModified();
    return change;
}

CZM_UndoActionItem_Talvo_EditObjectTransform::CZM_UndoActionItem_Talvo_EditObjectTransform()
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditObjectTransform)
{ }

CZM_UndoActionItem_Talvo_EditObjectTransform::CZM_UndoActionItem_Talvo_EditObjectTransform(
    CZM_TalvoObject& object)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditObjectTransform)
    , live_(&object)
    , objectId_(object.GetId())
{
    SetPageId(PageIdOf(object));
}

void CZM_UndoActionItem_Talvo_EditObjectTransform::WriteTransformElement(const CZM_TalvoObject& object,
                                                                         CZM_XmlWriter& writer)
{
    writer.WriteText("<transform");
    WriteMatrix(writer, object.GetSavedMatrix(), MatrixSet::Before);
    WriteMatrix(writer, object.GetMatrix(), MatrixSet::After);
    WriteTransformSettings(writer, object);
    if (const CZM_TalvoGradient* gradient = object.GetFillGradient()) {
        WriteMatrix(writer, gradient->GetSavedMatrix(), MatrixSet::GradientBefore);
        WriteMatrix(writer, gradient->GetCurrentMatrix(), MatrixSet::GradientAfter);
    }
    writer.WriteText(" >\n");
    for (const auto& child : object.Children())
        WriteTransformElement(*child, writer);
    writer.WriteText("</transform>\n");
}

void CZM_UndoActionItem_Talvo_EditObjectTransform::ReadTransformElement(const CZM_XmlNode& element,
                                                                        CZM_UndoTransformNode& node)
{
    // Cells left out are the identity's, as the node's matrices start.
    ReadMatrices(element, {&node.before, &node.after, &node.gradientBefore, &node.gradientAfter});
    node.settingsBefore = ReadTransformSettings(element, "rotate", "keep");
    node.settingsAfter = ReadTransformSettings(element, "rotate2", "keep2");
    ForEachChild(element, [&node](const CZM_XmlNode& child, const std::string& name) {
        if (name == "transform")
            ReadTransformElement(child, node.children.emplace_back());
    });
}

bool CZM_UndoActionItem_Talvo_EditObjectTransform::NodeAsWritten(const CZM_TalvoObject& object,
                                                                 CZM_UndoTransformNode& node)
{
    if (!MatrixAsWritten(object.GetSavedMatrix(), node.before)
        || !MatrixAsWritten(object.GetMatrix(), node.after))
        return false;
    // Written only when the edit changed them, and read back only as a rotate type there is.
    if (object.GetSavedRotateType() != object.GetRotateType()
        || object.GetSavedKeepAspectRatio() != object.GetKeepAspectRatio()) {
        const auto settings
            = [](CZM_RotateType type, bool keep) -> std::optional<CZM_UndoTransformNode::Settings> {
            if (type != CZM_RotateType::Rotate && type != CZM_RotateType::Skew)
                return std::nullopt;
            return CZM_UndoTransformNode::Settings {type, keep};
        };
        node.settingsBefore = settings(object.GetSavedRotateType(), object.GetSavedKeepAspectRatio());
        node.settingsAfter = settings(object.GetRotateType(), object.GetKeepAspectRatio());
    }
    if (const CZM_TalvoGradient* gradient = object.GetFillGradient()) {
        if (!MatrixAsWritten(gradient->GetSavedMatrix(), node.gradientBefore)
            || !MatrixAsWritten(gradient->GetCurrentMatrix(), node.gradientAfter))
            return false;
    }
    node.children.reserve(object.Children().size());
    for (const auto& child : object.Children())
        if (!NodeAsWritten(*child, node.children.emplace_back()))
            return false;
    return true;
}

void CZM_UndoActionItem_Talvo_EditObjectTransform::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4&)
{
    if (!live_)
        return;
    WriteStart(writer);
    // Kept as the reader takes it back: a place written only in full.
    place_ = CZM_UndoPlaces::Of(*live_);
    if (place_.parentId < 0 || place_.index < 0)
        place_ = {};
    WritePlace(writer, place_);
    WriteStateStart(writer, nullptr, GetPageId(), objectId_);
    WriteTransformElement(*live_, writer);
    writer.WriteText("</item>\n");
    // What the element reads back as, for the step's next apply; a cell written as a word is
    // read back from the file.
    root_ = {};
    asItsFile_ = NodeAsWritten(*live_, root_);
    if (!asItsFile_)
        root_ = {};
}

bool CZM_UndoActionItem_Talvo_EditObjectTransform::ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext&)
{
    SetPageId(IntAttr(element, "pg", -1));
    objectId_ = IntAttr(element, "i", -1);
    place_ = ReadPlace(element);
    ForEachChild(element, [this](const CZM_XmlNode& child, const std::string& name) {
        if (name == "transform")
            ReadTransformElement(child, root_);
    });
    asItsFile_ = true;
    return true;
}

void CZM_UndoActionItem_Talvo_EditObjectTransform::Undo(CZM_UndoApplyContext& context)
{
    Apply(context, false);
}

void CZM_UndoActionItem_Talvo_EditObjectTransform::Redo(CZM_UndoApplyContext& context)
{
    Apply(context, true);
}

void CZM_UndoActionItem_Talvo_EditObjectTransform::Apply(CZM_UndoApplyContext& context, bool after)
{
    applied_.reset();
    CZM_TalvoObject* object = context.FindObjectAt(GetPageId(), place_.parentId, place_.index, objectId_);
    if (object == nullptr)
        return;
    const CZM_UndoTransformNode::ShownChange change = ApplySide(*object, after);
    RefreshPlaced(*object, context);
    // A move of the whole object, as a nudge of a small group leaves it, tells the view the
    // offset; settings put back would change what the panels show of it.
    if (change.kind == CZM_UndoTransformNode::ShownChange::Kind::OneShift && !root_.settingsBefore
        && !root_.settingsAfter && StandsOnThePageOrALayer(*object))
        applied_ = CZM_UndoAppliedMove {GetPageId(), change.shift, 1, std::nullopt};
}

CZM_UndoTransformNode::ShownChange
CZM_UndoActionItem_Talvo_EditObjectTransform::ApplySide(CZM_TalvoObject& object, bool after) const
{
    // The matrices go in unmarked, and a refresh through a group's identity marks no member: the
    // thumbnails of what changed shape are drawn again. A member moved at all changes how the
    // groups holding it look.
    const CZM_UndoTransformNode::ShownChange change = root_.MarkChanged(object, after);
    if (change.kind == CZM_UndoTransformNode::ShownChange::Kind::OneShift
        && object.GetTopLevelAncestor() != nullptr)
        object.GetParent()->SetModified();
    if (after)
        root_.ApplyAfter(object);
    else
        root_.ApplyBefore(object);
    return change;
}

void CZM_UndoActionItem_Talvo_EditObjectTransform::RefreshPlaced(CZM_TalvoObject& object,
                                                                 CZM_UndoApplyContext& context)
{
    // A top-level object is laid out with the others of the step that only placed matrices.
    if (object.GetTopLevelAncestor() == nullptr) {
        context.RefreshTopLater(object, false);
        return;
    }
    if (CZM_UndoApplyContext::LaysOutAlone(object)) {
        context.RefreshMember(object);
        return;
    }
    object.RefreshGeometry(CZM_TransformFlags::NoPropagate);
    context.RefreshTop(object);
}

// ---- A group moved whole

CZM_UndoActionItem_Talvo_ShiftGroup::CZM_UndoActionItem_Talvo_ShiftGroup()
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::ShiftGroup)
{ }

CZM_UndoActionItem_Talvo_ShiftGroup::CZM_UndoActionItem_Talvo_ShiftGroup(CZM_TalvoObject& group,
                                                                         CZM_PointD offset)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::ShiftGroup)
    , live_(&group)
    , objectId_(group.GetId())
    , before_(group.GetSavedMatrix())
    , after_(group.GetMatrix())
    , offset_(offset)
{
    SetPageId(PageIdOf(group));
}

namespace {

/// What a shift item gives back of a member besides its matrix: rotation handles, aspect and a
/// fill ramp's placing must be as they were.
bool SettingsKept(const CZM_TalvoObject& object)
{
    return object.GetSavedRotateType() == object.GetRotateType()
        && object.GetSavedKeepAspectRatio() == object.GetKeepAspectRatio()
        && object.GetFillGradient() == nullptr;
}

}  // namespace

std::optional<CZM_PointD> CZM_UndoActionItem_Talvo_ShiftGroup::FirstMemberShift(const CZM_TalvoObject& group,
                                                                                bool& ruledOut)
{
    ruledOut = true;
    if (!HoldsMembers(group) || !SettingsKept(group))
        return std::nullopt;
    // The offset is that of the first member holding no others that a walk from the last member
    // meets, into each container from its last member; the containers before it must have kept
    // their matrices. Each container open on the way keeps how many of its members are still to
    // be met: a long group's walk reads its last member, not a list of them all.
    struct Open {
        const CZM_TalvoObject* container;
        std::size_t left;
    };
    std::vector<Open> open {{&group, group.Children().size()}};
    while (!open.empty()) {
        if (open.back().left == 0) {
            open.pop_back();
            continue;
        }
        const CZM_TalvoObject& member = *open.back().container->Children()[--open.back().left];
        if (!SettingsKept(member))
            return std::nullopt;
        if (HoldsMembers(member)) {
            if (!member.IsMovedExactlyBy({}))
                return std::nullopt;
            open.push_back({&member, member.Children().size()});
            continue;
        }
        if (member.HasChildren())
            return std::nullopt;  // a member that passes its matrix on to others of its own
        ruledOut = false;
        const CZM_Matrix& before = member.GetSavedMatrix();
        const CZM_Matrix& after = member.GetMatrix();
        return CZM_PointD {after.m[2][0] - before.m[2][0], after.m[2][1] - before.m[2][1]};
    }
    ruledOut = false;
    return std::nullopt;
}

std::optional<CZM_PointD> CZM_UndoActionItem_Talvo_ShiftGroup::MembersShift(const CZM_TalvoObject& group)
{
    bool ruledOut = false;
    const std::optional<CZM_PointD> offset = FirstMemberShift(group, ruledOut);
    if (ruledOut)
        return std::nullopt;
    if (!offset)
        return CZM_PointD {};
    // Then every member, a long list of them in ranges on a few threads.
    const std::function<bool(const CZM_TalvoObject&)> holds = [&](const CZM_TalvoObject& container) {
        const auto& children = container.Children();
        return AllInParts(children.size(),
                          PartsFor(children.size(), kObjectsPerReadingPart, kMostObjectParts),
                          [&](std::size_t i) {
                              const CZM_TalvoObject& member = *children[i];
                              if (!SettingsKept(member))
                                  return false;
                              if (HoldsMembers(member))
                                  return member.IsMovedExactlyBy({}) && holds(member);
                              return !member.HasChildren() && member.IsMovedExactlyBy(*offset);
                          });
    };
    if (!holds(group))
        return std::nullopt;
    return offset;
}

void CZM_UndoActionItem_Talvo_ShiftGroup::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4&)
{
    if (!live_)
        return;
    WriteStart(writer);
    WritePlace(writer, CZM_UndoPlaces::Of(*live_));
    undo_xml::Real(writer, "dx", offset_.x);
    undo_xml::Real(writer, "dy", offset_.y);
    WriteStateStart(writer, nullptr, GetPageId(), objectId_);
    // The group's own matrices in an element of their own, as a transform item holds them.
    writer.WriteText("<transform");
    WriteMatrix(writer, before_, MatrixSet::Before);
    WriteMatrix(writer, after_, MatrixSet::After);
    writer.WriteText(" />\n</item>\n");
}

bool CZM_UndoActionItem_Talvo_ShiftGroup::ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext&)
{
    SetPageId(IntAttr(element, "pg", -1));
    objectId_ = IntAttr(element, "i", -1);
    place_ = ReadPlace(element);
    offset_ = {RealAttr(element, "dx", 0.0), RealAttr(element, "dy", 0.0)};
    bool found = false;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (found || name != "transform")
            return;
        found = true;
        CZM_Matrix gradientBefore;  // a group with a fill ramp takes a transform item
        CZM_Matrix gradientAfter;
        ReadMatrices(child, {&before_, &after_, &gradientBefore, &gradientAfter});
    });
    return found;
}

void CZM_UndoActionItem_Talvo_ShiftGroup::Apply(CZM_UndoApplyContext& context, bool after)
{
    applied_.reset();
    CZM_TalvoObject* group = context.FindGroupToShift(GetPageId(), place_.parentId, place_.index, objectId_);
    if (group == nullptr)
        return;
    // The whole group moves by one offset: a group of plain shapes keeps its thumbnail.
    const bool unmodified = !group->IsModified();
    // Each member that holds no others moves back or again by the offset, which gives its
    // matrix on the other side of the step to the bit (MembersShift made sure of it).
    CZM_Matrix shift = after ? CZM_Matrix::Translation(offset_.x, offset_.y)
                             : CZM_Matrix::Translation(-offset_.x, -offset_.y);
    // A press on the group or the frame measured over it since may have passed the group's
    // matrix down to its members, who then hold it on top of their own: it comes off them
    // before the offset, as the group takes its matrix of the other side back.
    const CZM_Matrix& left = after ? before_ : after_;
    CZM_Matrix undone;
    if (group->GetMatrix() != left && CZM_Matrix::InvertAffine(left, undone)) {
        shift = CZM_Matrix::Product(CZM_Matrix::Product(group->GetMatrix(), undone), shift);
    }
    group->StoreMatrix(after ? after_ : before_);
    // A top-level group is shifted and laid out with the other groups of the step, their
    // members shifted and their shapes mapped together on threads.
    context.ShiftMembersAndRefreshTop(*group, shift, unmodified);
    // A member at p lies at p + offset + t after the step and at p + t' before it, where t and t'
    // are the group's translations, when neither of its matrices does more than move it.
    if (CZM_Matrix::IsTranslation(before_) && CZM_Matrix::IsTranslation(after_)) {
        const CZM_PointD shown {offset_.x + after_.m[2][0] - before_.m[2][0],
                                offset_.y + after_.m[2][1] - before_.m[2][1]};
        const CZM_PointD moved = after ? shown : CZM_PointD {-shown.x, -shown.y};
        // Its members' boxes and strokes moved by that alone: so did where the group paints.
        context.NoteShiftedBy(*group, moved);
        if (StandsOnThePageOrALayer(*group))
            applied_ = CZM_UndoAppliedMove {GetPageId(), moved, 1, std::nullopt};
    }
}

// ---- Whole copies (kinds 7, 9 and 13)

CZM_UndoActionItem_Talvo_EditObject::CZM_UndoActionItem_Talvo_EditObject()
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditObject)
{ }

CZM_UndoActionItem_Talvo_EditObject::CZM_UndoActionItem_Talvo_EditObject(CZM_UndoItemKind kind,
                                                                         CZM_TalvoObject* live, int edit)
    : CZM_UndoActionItem_Talvo(kind)
    , live_(live)
    , edit_(edit)
{
    if (live) {
        SetPageId(PageIdOf(*live));
        objectId_ = live->GetId();
        before_ = CloneForStep(*live);
    }
}

CZM_UndoActionItem_Talvo_EditObject::~CZM_UndoActionItem_Talvo_EditObject() = default;

void CZM_UndoActionItem_Talvo_EditObject::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec)
{
    if (!live_ || !before_)
        return;
    WriteStart(writer);
    const bool withEdit = GetKind() == CZM_UndoItemKind::EditObjectAppearance;
    WriteStateStart(writer, withEdit ? &edit_ : nullptr, GetPageId(), objectId_);
    writer.WriteText("<attr0>\n");
    codec.WriteObject(*before_, writer);
    writer.WriteText("</attr0>\n<attr1>\n");
    codec.WriteObject(*live_, writer);
    writer.WriteText("</attr1>\n</item>\n");
}

std::unique_ptr<CZM_TalvoObject>
CZM_UndoActionItem_Talvo_EditObject::ReadObjectCopy(const CZM_XmlNode& element, CZM_TalvoDrelmV4& codec)
{
    std::unique_ptr<CZM_TalvoObject> copy;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        // Every element name the project reader knows, texts and images among them.
        if (!copy)
            copy = codec.CreateObjectForElement(name, child);
    });
    return copy;
}

namespace {

/// The element of an object copy that an apply in the direction gives back.
std::string_view CopyGivenBack(CZM_UndoDirection direction)
{
    return direction == CZM_UndoDirection::Undo ? "attr0" : "attr1";
}

}  // namespace

CZM_RecordReading CZM_UndoActionItem_Talvo_EditObject::ReadsAhead(CZM_UndoApplyContext& context)
{
    context.Codec().State().loadMode |= static_cast<std::uint32_t>(CZM_DrelmLoadMode::KeepEmptyTexts);
    // An apply copies the copy's properties onto the object, which grows its own shadow from
    // them; a text's copy takes the text's place, shadows and all.
    return {CZM_RecordContents::ObjectIn, CopyGivenBack(context.Direction()),
            GetKind() != CZM_UndoItemKind::EditText};
}

bool CZM_UndoActionItem_Talvo_EditObject::ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context)
{
    SetPageId(IntAttr(element, "pg", -1));
    edit_ = IntAttr(element, "e", 0);
    objectId_ = IntAttr(element, "i", -1);
    CZM_TalvoDrelmV4& codec = context.Codec();
    codec.State().loadMode |= static_cast<std::uint32_t>(CZM_DrelmLoadMode::KeepEmptyTexts);
    const std::string_view given = CopyGivenBack(context.Direction());
    std::unique_ptr<CZM_TalvoObject>& slot
        = context.Direction() == CZM_UndoDirection::Undo ? before_ : after_;
    bool found = false;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (found || name != given)
            return;
        found = true;
        slot = ReadObjectCopy(child, codec);
    });
    // An item without the copy gives nothing back; one whose copy cannot be read is damaged.
    return !found || slot != nullptr;
}

void CZM_UndoActionItem_Talvo_EditObject::CopyPropertiesTree(const CZM_TalvoObject& copy,
                                                             CZM_TalvoObject& object)
{
    copy.CopyPropertiesTo(object, kAllProperties);
    if (!copy.HasChildren() || !object.HasChildren())
        return;
    std::unordered_map<int, CZM_TalvoObject*> byId;
    byId.reserve(object.Children().size());
    for (const auto& child : object.Children())
        byId.try_emplace(child->GetId(), child.get());
    std::vector<CZM_TalvoObject*> members;
    std::vector<const CZM_TalvoObject*> copies;
    for (const auto& child : copy.Children())
        if (const auto found = byId.find(child->GetId()); found != byId.end()) {
            members.push_back(found->second);
            copies.push_back(child.get());
        }
    // One bulk edit: a member whose boxes change unites the object's once, at the end, instead
    // of once for each member (a group of 100,000 took half a minute).
    std::size_t next = 0;
    CZM_TalvoObject::EditEach(members,
                              [&](CZM_TalvoObject& member) { CopyPropertiesTree(*copies[next++], member); });
}

void CZM_UndoActionItem_Talvo_EditObject::ReleaseHeldObject()
{
    live_ = nullptr;
    before_.reset();
    after_.reset();
}

void CZM_UndoActionItem_Talvo_EditObject::Apply(CZM_UndoApplyContext& context, const CZM_TalvoObject* copy)
{
    if (!copy)
        return;
    if (CZM_TalvoObject* object = context.FindObject(GetPageId(), objectId_)) {
        CopyPropertiesTree(*copy, *object);
        context.RefreshTop(*object);
    }
}

CZM_UndoActionItem_Talvo_EditObjectAppearance::CZM_UndoActionItem_Talvo_EditObjectAppearance()
    : CZM_UndoActionItem_Talvo_EditObject(CZM_UndoItemKind::EditObjectAppearance, nullptr, 0)
{ }

CZM_UndoActionItem_Talvo_EditObjectAppearance::CZM_UndoActionItem_Talvo_EditObjectAppearance(
    CZM_TalvoObject& object, int edit)
    : CZM_UndoActionItem_Talvo_EditObject(CZM_UndoItemKind::EditObjectAppearance, &object, edit)
{ }

CZM_UndoActionItem_Talvo_EditText::CZM_UndoActionItem_Talvo_EditText()
    : CZM_UndoActionItem_Talvo_EditObject(CZM_UndoItemKind::EditText, nullptr, 0)
{ }

CZM_UndoActionItem_Talvo_EditText::CZM_UndoActionItem_Talvo_EditText(CZM_TalvoObject& text)
    : CZM_UndoActionItem_Talvo_EditObject(CZM_UndoItemKind::EditText, &text, 0)
{ }

bool CZM_UndoActionItem_Talvo_EditText::ClonesAsItsFileGives(const CZM_TalvoObject& text)
{
    const CZM_TalvoObjectGroupText* straight = CZM_TalvoObjectGroupText::FromObject(&text);
    if (straight == nullptr || straight->GetTextKind() != CZM_TextKind::Straight
        || dynamic_cast<const CZM_TalvoObjectGroupTextPath*>(straight) != nullptr || !straight->HasChildren()
        || !straight->GetFullJustifySettings().SameAs(CZM_TalvoFullJustifySettings {})
        || straight->HasDecorations())
        return false;
    return std::all_of(straight->Children().begin(), straight->Children().end(), [](const auto& child) {
        return CZM_UndoActionItem_Talvo_AddGlyph::ClonesAsItsFileGives(*child);
    });
}

bool CZM_UndoActionItem_Talvo_EditText::HoldsCopyFor(CZM_UndoDirection direction) const
{
    const std::unique_ptr<CZM_TalvoObject>& copy = direction == CZM_UndoDirection::Undo ? before_ : after_;
    return copy != nullptr && ClonesAsItsFileGives(*copy);
}

void CZM_UndoActionItem_Talvo_EditText::Apply(CZM_UndoApplyContext& context, bool redo)
{
    const bool clonesLive = std::exchange(clonesLive_, false) && !redo;
    std::unique_ptr<CZM_TalvoObject>& copy = redo ? after_ : before_;
    CZM_TalvoObject* object = context.FindObject(GetPageId(), objectId_);
    CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(object);
    if (!copy || !text)
        return;
    // The text as the step left it is what the file's copy for a redo was written from.
    if (clonesLive && !after_ && ClonesAsItsFileGives(*text))
        after_ = CloneForStep(*text);
    if (!keepsCopies_) {
        Replace(context, *text, *copy);
        copy.reset();
        return;
    }
    const std::unique_ptr<CZM_TalvoObject> given = CloneForStep(*copy);
    Replace(context, *text, *given);
}

void CZM_UndoActionItem_Talvo_EditText::Replace(CZM_UndoApplyContext& context, CZM_TalvoObjectGroupText& text,
                                                CZM_TalvoObject& copy)
{
    if (CZM_TalvoPage* page = context.FindPage(GetPageId()))
        for (const auto& glyph : text.Children())
            page->GetSelection().Forget(*glyph);
    for (const auto& glyph : text.Children())
        context.NoteRemoved(*glyph);
    // The glyphs that go take their fonts' uses with them and those that come bring theirs, so
    // undoing a change of font gives the old font back its place among the fonts in use.
    CZM_TalvoFontManager* fonts = CZM_TalvoFontManager::GetCurrent();
    if (fonts)
        fonts->ReleaseUsedFonts(&text);
    text.SelectAll();
    (void)text.DeleteGlyphs(CZM_DeleteDirection::Forward, nullptr);
    copy.CopyPropertiesTo(text, kAllProperties);
    // A text on a path read alone parks its glyphs until its path comes, which it never does
    // here: they are taken as they are, and laid along the live text's path below.
    if (auto* parked = dynamic_cast<CZM_TalvoObjectGroupTextPath*>(&copy))
        parked->AdoptPendingGlyphs();
    for (std::unique_ptr<CZM_TalvoObject>& child : copy.RemoveAllChildren()) {
        if (!dynamic_cast<CZM_TalvoObjectGlyph*>(child.get()))
            continue;
        std::unique_ptr<CZM_TalvoObjectGlyph> glyph(static_cast<CZM_TalvoObjectGlyph*>(child.release()));
        CZM_TalvoObjectGlyph* inserted = glyph.get();
        if (text.InsertGlyphAsIs(std::move(glyph)))
            context.NoteInserted(*inserted);
    }
    if (fonts)
        fonts->AddUsedFonts(&text);
    // The copy gave back the text's name with its other properties.
    text.RelayoutOnPath();
    context.RefreshTop(text);
}

// ---- Attributes of one object (kinds 10 and 14)

CZM_UndoActionItem_Talvo_ObjectAttributes::CZM_UndoActionItem_Talvo_ObjectAttributes(CZM_UndoItemKind kind,
                                                                                     ElementForm form)
    : CZM_UndoActionItem_Talvo(kind)
    , form_(form)
{ }

CZM_UndoActionItem_Talvo_ObjectAttributes::CZM_UndoActionItem_Talvo_ObjectAttributes(CZM_UndoItemKind kind,
                                                                                     ElementForm form,
                                                                                     CZM_TalvoObject& object,
                                                                                     int edit)
    : CZM_UndoActionItem_Talvo(kind)
    , form_(form)
    , live_(&object)
    , edit_(edit)
    , objectId_(object.GetId())
    , before_(std::make_unique<CZM_TalvoObject>())
{
    SetPageId(PageIdOf(object));
    CopyUncounted([&] { object.CopyPropertiesTo(*before_, kAllProperties); });
}

CZM_UndoActionItem_Talvo_ObjectAttributes::~CZM_UndoActionItem_Talvo_ObjectAttributes() = default;

void CZM_UndoActionItem_Talvo_ObjectAttributes::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec)
{
    if (!live_)
        return;
    const bool selfClosing = form_ == ElementForm::SelfClosing;
    WriteStart(writer);
    WriteStateStart(writer, &edit_, GetPageId(), objectId_);
    writer.WriteText("<attr0");
    WriteAttributes(codec, *before_, writer);
    writer.WriteText(selfClosing ? " />\n<attr1" : " >\n</attr0>\n<attr1");
    WriteAttributes(codec, *live_, writer);
    writer.WriteText(selfClosing ? " />\n</item>\n" : " >\n</attr1>\n</item>\n");
}

bool CZM_UndoActionItem_Talvo_ObjectAttributes::ReadXml(const CZM_XmlNode& element,
                                                        CZM_UndoApplyContext& context)
{
    SetPageId(IntAttr(element, "pg", -1));
    edit_ = IntAttr(element, "e", 0);
    objectId_ = IntAttr(element, "i", -1);
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        std::unique_ptr<CZM_TalvoObject>* slot = name == "attr0" ? &before_
            : name == "attr1"                                    ? &after_
                                                                 : nullptr;
        if (!slot)
            return;
        *slot = std::make_unique<CZM_TalvoObject>();
        ReadAttributes(context.Codec(), **slot, child);
    });
    copiesAsItsFile_ = true;
    return true;
}

void CZM_UndoActionItem_Talvo_ObjectAttributes::ReleaseHeldObject()
{
    live_ = nullptr;
    before_.reset();
    after_.reset();
    copiesAsItsFile_ = false;
}

bool CZM_UndoActionItem_Talvo_ObjectAttributes::HoldsCopyFor(CZM_UndoDirection direction) const
{
    if (copiesAsItsFile_)
        return (direction == CZM_UndoDirection::Undo ? before_ : after_) != nullptr;
    // Recorded and written: KeepCopies takes both copies from what the file was written of.
    return live_ != nullptr && before_ != nullptr && CopiesAsWritten(*before_, *live_);
}

void CZM_UndoActionItem_Talvo_ObjectAttributes::KeepCopies()
{
    if (copiesAsItsFile_ || live_ == nullptr || before_ == nullptr || !CopiesAsWritten(*before_, *live_))
        return;
    // The file's attr0 was written of the copy before the change, its attr1 of the live object
    // as it stands now.
    before_ = CopyAsWritten(*before_);
    after_ = CopyAsWritten(*live_);
    live_ = nullptr;
    copiesAsItsFile_ = true;
}

std::unique_ptr<CZM_TalvoObject>
CZM_UndoActionItem_Talvo_ObjectAttributes::CopyAsWritten(const CZM_TalvoObject&) const
{
    return nullptr;
}

// ---- Common attributes of one object (kind 10)

CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple::CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple()
    : CZM_UndoActionItem_Talvo_ObjectAttributes(CZM_UndoItemKind::EditObjectAppearanceSimple,
                                                ElementForm::EmptyBody)
{ }

CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple::CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple(
    CZM_TalvoObject& object, int edit)
    : CZM_UndoActionItem_Talvo_ObjectAttributes(CZM_UndoItemKind::EditObjectAppearanceSimple,
                                                ElementForm::EmptyBody, object, edit)
{ }

void CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple::WriteAttributes(CZM_TalvoDrelmV4& codec,
                                                                          const CZM_TalvoObject& object,
                                                                          CZM_XmlWriter& writer) const
{
    codec.WriteObjectAttributes(object, writer);
    // A project's element holds no clip type of a plain object's own: the copy read back would
    // take off a clip outline's. Written only where there is one, so an element without it
    // reads as none.
    if (const CZM_ClipType clip = ClipTypeOf(object); clip != CZM_ClipType::None)
        undo_xml::Int(writer, "clip_type", static_cast<int>(clip));
    // Nor the pen an outline draws with, which a copy of the stroke carries over: a stroke's
    // undo would take it off, and the redo of a pen chosen would give none.
    const CZM_TalvoPenColor* pen = GetEdit() == 2 ? PenOf(object) : nullptr;
    if (pen != nullptr) {
        undo_xml::UInt(writer, "pen_color", pen->GetColor());
        undo_xml::Int(writer, "pen_id", pen->GetPenId());
        undo_xml::Int(writer, "pen_set_id", pen->GetSetId());
        undo_xml::Text(writer, "pen_name", pen->GetName().str());
        undo_xml::Text(writer, "pen_set_name", pen->GetSetName().str());
    }
}

void CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple::ReadAttributes(CZM_TalvoDrelmV4& codec,
                                                                         CZM_TalvoObject& copy,
                                                                         const CZM_XmlNode& element) const
{
    (void)codec.ReadObjectAttributes(copy, element);
    const int clip = IntAttr(element, "clip_type", 0);
    if (clip == static_cast<int>(CZM_ClipType::ClipPath) || clip == static_cast<int>(CZM_ClipType::ClipMask))
        (void)copy.SetClipType(static_cast<CZM_ClipType>(clip));
    if (GetEdit() == 2 && undo_xml::HasAttr(element, "pen_color")) {
        CZM_TalvoPenColor pen;
        pen.SetColor(undo_xml::UIntAttr(element, "pen_color", 0));
        pen.SetPenId(IntAttr(element, "pen_id", pen.GetPenId()));
        pen.SetSetId(IntAttr(element, "pen_set_id", 0));
        pen.SetName(drelm_v4::TextAttribute(element, "pen_name").value_or(std::string()));
        pen.SetSetName(drelm_v4::TextAttribute(element, "pen_set_name").value_or(std::string()));
        copy.SetStrokePen(&pen);
    }
}

void CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple::Apply(CZM_UndoApplyContext& context,
                                                                const CZM_TalvoObject* holder)
{
    if (!holder)
        return;
    const CZM_PropertyFlags mask = GetEdit() == 1 ? CZM_PropertyFlags::Fill
        : GetEdit() == 2                          ? CZM_PropertyFlags::Stroke
                                                  : CZM_PropertyFlags::None;
    CZM_TalvoObject* object = GetEdit() == kWeld ? context.FindObjectUnseen(GetPageId(), GetObjectId())
                                                 : context.FindObject(GetPageId(), GetObjectId());
    // A container's values are its members', and every member has an item of its own: setting
    // the container would paint over the members the items before it restored. A text keeps a
    // weld, cut type and tool of its own besides its letters', and they come back too.
    const bool ownValues = mask == CZM_PropertyFlags::None && object && object->IsTextGroup();
    if (object && (!object->HasChildren() || ownValues))
        holder->CopyPropertiesTo(*object, mask);
}

bool CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple::CopiesAsWritten(const CZM_TalvoObject& before,
                                                                          const CZM_TalvoObject& now) const
{
    return GetEdit() != 1 && (GetEdit() != 2 || (PenReadsBackWhole(before) && PenReadsBackWhole(now)));
}

std::unique_ptr<CZM_TalvoObject>
CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple::CopyAsWritten(const CZM_TalvoObject& source) const
{
    auto copy = std::make_unique<CZM_TalvoObject>();
    CopyUncounted([&] {
        CZM_TalvoDrelmV4::CopyWrittenCutSettings(source, *copy);
        (void)copy->SetClipType(ClipTypeOf(source));
        if (GetEdit() == 2) {
            CZM_TalvoDrelmV4::CopyWrittenStroke(source, *copy);
            copy->SetStrokePen(PenOf(source));
        }
    });
    return copy;
}

// ---- Layer attributes (kind 14)

CZM_UndoActionItem_Talvo_EditObjectLayerAttributes::CZM_UndoActionItem_Talvo_EditObjectLayerAttributes()
    : CZM_UndoActionItem_Talvo_ObjectAttributes(CZM_UndoItemKind::EditObjectLayerAttributes,
                                                ElementForm::SelfClosing)
{ }

CZM_UndoActionItem_Talvo_EditObjectLayerAttributes::CZM_UndoActionItem_Talvo_EditObjectLayerAttributes(
    CZM_TalvoObject& object, int edit)
    : CZM_UndoActionItem_Talvo_ObjectAttributes(CZM_UndoItemKind::EditObjectLayerAttributes,
                                                ElementForm::SelfClosing, object, edit)
{ }

void CZM_UndoActionItem_Talvo_EditObjectLayerAttributes::WriteAttributes(CZM_TalvoDrelmV4& codec,
                                                                         const CZM_TalvoObject& object,
                                                                         CZM_XmlWriter& writer) const
{
    codec.WriteLayerAttributes(object, writer);
}

void CZM_UndoActionItem_Talvo_EditObjectLayerAttributes::ReadAttributes(CZM_TalvoDrelmV4& codec,
                                                                        CZM_TalvoObject& copy,
                                                                        const CZM_XmlNode& element) const
{
    (void)codec.ReadLayerAttributes(copy, element);
}

void CZM_UndoActionItem_Talvo_EditObjectLayerAttributes::Apply(CZM_UndoApplyContext& context,
                                                               const CZM_TalvoObject* holder)
{
    CZM_TalvoObject* object = holder ? context.FindObject(GetPageId(), GetObjectId()) : nullptr;
    if (!object)
        return;
    if (GetEdit() == kColour) {
        object->SetLayerColor(holder->GetLayerColor());
        return;
    }
    PutLayerProperties(*holder, *object, (GetEdit() & 1) != 0, (GetEdit() & 0xE) != 0);
}

bool CZM_UndoActionItem_Talvo_EditObjectLayerAttributes::CopiesAsWritten(const CZM_TalvoObject& before,
                                                                         const CZM_TalvoObject& now) const
{
    return CZM_TalvoDrelmV4::WritesNamesWhole(before) && CZM_TalvoDrelmV4::WritesNamesWhole(now);
}

std::unique_ptr<CZM_TalvoObject>
CZM_UndoActionItem_Talvo_EditObjectLayerAttributes::CopyAsWritten(const CZM_TalvoObject& source) const
{
    auto copy = std::make_unique<CZM_TalvoObject>();
    CopyUncounted([&] { CZM_TalvoDrelmV4::CopyWrittenLayerAttributes(source, *copy); });
    return copy;
}

// ---- Visibility and lock of one object (kind 18)

CZM_UndoActionItem_Talvo_EditObjectFlags::CZM_UndoActionItem_Talvo_EditObjectFlags()
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditObjectFlags)
{ }

CZM_UndoActionItem_Talvo_EditObjectFlags::CZM_UndoActionItem_Talvo_EditObjectFlags(CZM_TalvoObject& object)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditObjectFlags)
    , live_(&object)
    , objectId_(object.GetId())
    , before_(Read(object))
{
    SetPageId(PageIdOf(object));
}

CZM_UndoActionItem_Talvo_EditObjectFlags::Flags
CZM_UndoActionItem_Talvo_EditObjectFlags::Read(const CZM_TalvoObject& object)
{
    return {object.IsVisible(), object.IsLocked()};
}

void CZM_UndoActionItem_Talvo_EditObjectFlags::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4&)
{
    if (!live_)
        return;
    after_ = Read(*live_);
    WriteStart(writer);
    // Kept as the reader takes it back: a place written only in full.
    place_ = CZM_UndoPlaces::Of(*live_);
    if (place_.parentId < 0 || place_.index < 0)
        place_ = {};
    WritePlace(writer, place_);
    undo_xml::Int(writer, "pg", GetPageId());
    undo_xml::Int(writer, "i", objectId_);
    undo_xml::Int(writer, "v0", before_.visible ? 1 : 0);
    undo_xml::Int(writer, "l0", before_.locked ? 1 : 0);
    undo_xml::Int(writer, "v1", after_.visible ? 1 : 0);
    undo_xml::Int(writer, "l1", after_.locked ? 1 : 0);
    writer.WriteText(" />\n");
    // An element the reader refuses is read again from the file, to fail there.
    asItsFile_ = objectId_ >= 0;
}

bool CZM_UndoActionItem_Talvo_EditObjectFlags::ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext&)
{
    SetPageId(IntAttr(element, "pg", -1));
    objectId_ = IntAttr(element, "i", -1);
    place_ = ReadPlace(element);
    before_ = {IntAttr(element, "v0", 1) != 0, IntAttr(element, "l0", 0) != 0};
    after_ = {IntAttr(element, "v1", 1) != 0, IntAttr(element, "l1", 0) != 0};
    asItsFile_ = objectId_ >= 0;
    return asItsFile_;
}

void CZM_UndoActionItem_Talvo_EditObjectFlags::Apply(CZM_UndoApplyContext& context, const Flags& flags) const
{
    CZM_TalvoObject* object = context.FindObjectAt(GetPageId(), place_.parentId, place_.index, objectId_);
    if (!object)
        return;
    // The setters reach down into the children: what lies inside keeps the flags it has, and
    // its own items put back those the edit changed. Parents come before their children, so
    // each put back reaches only below it.
    std::vector<std::pair<CZM_TalvoObject*, Flags>> inside;
    std::vector<CZM_TalvoObject*> stack;
    for (auto it = object->Children().rbegin(); it != object->Children().rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        CZM_TalvoObject* each = stack.back();
        stack.pop_back();
        inside.emplace_back(each, Read(*each));
        for (auto it = each->Children().rbegin(); it != each->Children().rend(); ++it)
            stack.push_back(it->get());
    }
    object->SetVisible(flags.visible);
    object->SetLocked(flags.locked);
    for (const auto& [each, own] : inside) {
        each->SetVisible(own.visible);
        each->SetLocked(own.locked);
    }
}

// ---- Text on an arc (kind 15)

CZM_UndoActionItem_Talvo_EditTextArchProperties::CZM_UndoActionItem_Talvo_EditTextArchProperties()
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditTextArchProperties)
{ }

CZM_UndoActionItem_Talvo_EditTextArchProperties::CZM_UndoActionItem_Talvo_EditTextArchProperties(
    CZM_TalvoObject& text)
    : CZM_UndoActionItem_Talvo(CZM_UndoItemKind::EditTextArchProperties)
    , live_(&text)
    , objectId_(text.GetId())
    , before_(Read(text))
{
    SetPageId(PageIdOf(text));
}

CZM_UndoActionItem_Talvo_EditTextArchProperties::Arc
CZM_UndoActionItem_Talvo_EditTextArchProperties::Read(const CZM_TalvoObject& text)
{
    Arc arc;
    if (const CZM_TalvoTextHooks* hooks = CZM_TalvoPage::GetTextHooks()) {
        arc.radius = hooks->GetArcSetting(text, CZM_ArcSetting::Radius);
        arc.angle = static_cast<int>(hooks->GetArcSetting(text, CZM_ArcSetting::Angle));
        arc.placement = static_cast<int>(hooks->GetArcSetting(text, CZM_ArcSetting::Placement));
    }
    return arc;
}

void CZM_UndoActionItem_Talvo_EditTextArchProperties::WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4&)
{
    if (!live_)
        return;
    after_ = Read(*live_);
    WriteStart(writer);
    WriteStateStart(writer, nullptr, GetPageId(), objectId_);
    const auto write = [&writer](std::string_view tag, const Arc& arc) {
        writer.WriteText("<").WriteText(tag);
        undo_xml::Real(writer, "r", arc.radius);
        undo_xml::Int(writer, "a", arc.angle);
        undo_xml::Int(writer, "p", arc.placement);
        writer.WriteText(" />\n");
    };
    write("attr0", before_);
    write("attr1", after_);
    writer.WriteText("</item>\n");
}

bool CZM_UndoActionItem_Talvo_EditTextArchProperties::ReadXml(const CZM_XmlNode& element,
                                                              CZM_UndoApplyContext&)
{
    SetPageId(IntAttr(element, "pg", -1));
    objectId_ = IntAttr(element, "i", -1);
    ForEachChild(element, [this](const CZM_XmlNode& child, const std::string& name) {
        Arc* arc = name == "attr0" ? &before_ : name == "attr1" ? &after_ : nullptr;
        if (!arc)
            return;
        arc->radius = RealAttr(child, "r", arc->radius);
        arc->angle = IntAttr(child, "a", 0);
        arc->placement = IntAttr(child, "p", 0);
    });
    return true;
}

void CZM_UndoActionItem_Talvo_EditTextArchProperties::Apply(CZM_UndoApplyContext& context, const Arc& arc)
{
    CZM_TalvoTextHooks* hooks = CZM_TalvoPage::GetTextHooks();
    CZM_TalvoObject* text = context.FindObject(GetPageId(), objectId_);
    if (!hooks || !text || !text->IsTextGroup() || hooks->GetTextKind(*text) != CZM_TextKind::OnArc)
        return;
    (void)hooks->SetArcSetting(*text, CZM_ArcSetting::Placement, arc.placement);
    (void)hooks->SetArcSetting(*text, CZM_ArcSetting::Angle, arc.angle);
    (void)hooks->SetArcSetting(*text, CZM_ArcSetting::Radius, arc.radius);
}
