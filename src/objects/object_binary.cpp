// The binary object records of the design files: the base-class writer and readers, and the
// style, transform and path sections that the container records share.
#include "objects/object.h"

#include "foundation/binary/bit_reader.h"
#include "foundation/binary/bit_stream.h"
#include "foundation/strings/string.h"
#include "geometry/paths/path.h"
#include "objects/object_pattern.h"
#include "objects/styles/pattern_fill.h"
#include "objects/styles/stroke_style.h"
#include "objects/tree_box_log.h"
#include "objects/visibility_revision.h"

#include <algorithm>
#include <random>

namespace {

// Writes a design object as a binary record and reads such records back, in the current layout and
// in a legacy one. Two random seeds stored in the record, together with the caller's key, give
// offsets that are added to the child count, coordinates and node types on writing and subtracted
// on reading. WriteBinary puts out style, matrix, child count, paths and then the children, and
// ReadBinary takes them in that order through ReadRecordBinary. Sections are found by position
// alone, so a change to what one side handles must be made on the other as well.
constexpr std::uint32_t kMarker = 0xAABBCCDD;
constexpr std::size_t kDashLengths = 8;

// The offsets of a record. Each is a whole number: the stored coordinates differ from the true
// ones by whole internal units, and the same seeds and key give them back exactly.
double OriginOffsetX(std::int32_t seed1)
{
    // The low byte of the seed gives 0 to 255, and OriginOffsetY takes the byte above it: a seed
    // of 0x1234 shifts x by 0x34 = 52 and y by 0x12 = 18.
    return static_cast<double>(static_cast<std::uint32_t>(seed1) & 0xFF);
}

double OriginOffsetY(std::int32_t seed1)
{
    return static_cast<double>((static_cast<std::uint32_t>(seed1) >> 8) & 0xFF);
}

double NodeOffsetX(std::uint32_t key, std::int32_t seed1, std::uint32_t p)
{
    // The offset depends on the path through p but not on the node, so a path is shifted as a
    // whole. With key and seed zero, p = 1 gives 0x9E37 & 0x7FFF = 7735.
    return static_cast<double>((key ^ static_cast<std::uint32_t>(seed1) ^ (p * 0x9E37u)) & 0x7FFF);
}

double NodeOffsetY(std::uint32_t key, std::int32_t seed2, std::uint32_t p)
{
    return static_cast<double>(((key >> 7) ^ static_cast<std::uint32_t>(seed2) ^ (p * 0x85EBu)) & 0x7FFF);
}

// A 12-bit offset for the 16-bit type field. With seed2 = 0x120 and p = 3 it is 0x12 ^ 21 = 7, so
// a type of 2 is stored as 9 and comes back as 9 - 7.
std::uint16_t TypeOffset(std::int32_t seed2, std::uint32_t p)
{
    return static_cast<std::uint16_t>(((static_cast<std::uint32_t>(seed2) >> 4) ^ (p * 7u)) & 0xFFF);
}

// The counterpart of TypeOffset for the legacy layout's 32-bit type field: 20 bits wide, the seed
// unshifted and another multiplier, so the two can't stand in for each other.
std::uint32_t LegacyTypeOffset(std::int32_t seed2, std::uint32_t p)
{
    return (static_cast<std::uint32_t>(seed2) ^ (p * 13u)) & 0xFFFFF;
}

bool IsControl(std::uint32_t deOffsetType)
{
    // Only this one bit decides, so 2, 3 and 6 all count as control points, whatever the other
    // bits hold.
    return (deOffsetType & 2u) != 0;
}

}  // namespace

std::int32_t CZM_TalvoObject::DrawBinarySeed()
{
    static std::mt19937 generator {std::random_device {}()};
    // The mask clears the sign bit, so a seed is 0 or more. Fresh seeds are drawn for each record,
    // so writing an unchanged object twice normally gives different bytes.
    return static_cast<std::int32_t>(generator() & 0x7FFFFFFF);
}

void CZM_TalvoObject::WriteBinaryString16(CZM_BitStream& stream, std::string_view text)
{
    // The length field has 16 bits: a longer text is cut to 65535 bytes, so that the length
    // written matches the bytes that follow.
    const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
    stream.WriteUInt16Ordered(static_cast<std::uint16_t>(length));
    stream.WriteBlock(reinterpret_cast<const std::uint8_t*>(text.data()), length);
}

void CZM_TalvoObject::WriteBinary(CZM_BitStream& stream, std::uint32_t key) const
{
    // A generated decoration is what the design keeps of the object.
    if (Rare().rhinestone) {
        Rare().rhinestone->WriteBinary(stream, key);
        return;
    }
    if (Rare().lattice) {
        Rare().lattice->WriteBinary(stream, key);
        return;
    }
    const std::int32_t seed1 = DrawBinarySeed();
    const std::int32_t seed2 = DrawBinarySeed();
    stream.WriteInt32(seed1);
    WriteBinaryString16(stream, GetName());
    stream.WriteInt32(seed2);
    stream.WriteByte(static_cast<std::uint8_t>(kind_));
    stream.WriteByte(static_cast<std::uint8_t>(cutDrawType_));
    stream.WriteByte(static_cast<std::uint8_t>(fillType_));
    stream.WriteUInt32Ordered(fillColor_);
    stream.WriteFloat(static_cast<float>(fillAlpha_));
    // The readers step over this marker without comparing it; it still takes up its place in the
    // layout.
    stream.WriteUInt32Ordered(kMarker);
    if (fillType_ == CZM_FillType::Pattern && Rare().pattern) {
        if (const auto* pattern = dynamic_cast<const CZM_TalvoObjectPattern*>(Rare().pattern.get()))
            pattern->GetFill().WriteBinary(stream);
    }
    stream.WriteByte(static_cast<std::uint8_t>(strokeType_));
    stream.WriteUInt32Ordered(strokeColor_);
    stream.WriteFloat(static_cast<float>(strokeAlpha_));
    stream.WriteFloat(static_cast<float>(strokeWidth_));
    stream.WriteByte(static_cast<std::uint8_t>(strokeCap_));
    stream.WriteByte(static_cast<std::uint8_t>(strokeJoin_));
    const CZM_TalvoStrokeStyle* dashStyle = GetDashStyle();
    if (dashStyle && dashStyle->GetCount() != 0) {
        stream.WriteUInt16Ordered(static_cast<std::uint16_t>(dashStyle->GetCount()));
        stream.WriteByte(dashStyle->IsCustom() ? 1 : 0);
        // All eight lengths are written whatever the count is, as the reader takes eight whenever
        // the count is not zero.
        for (std::size_t i = 0; i < kDashLengths; ++i)
            stream.WriteDouble(dashStyle->GetLengths()[i]);
    } else {
        // A zero count stands for no dash, and neither the custom flag nor any lengths follow it.
        stream.WriteUInt16Ordered(0);
    }
    stream.WriteUInt32Ordered(kMarker);
    WriteTransformBinary(stream);
    // The count stands before the paths although the children come after them. The reader undoes
    // the offset with seed1, which it has by then.
    stream.WriteInt32(static_cast<std::int32_t>(children_.size()) + BinaryChildCountOffset(seed1, key));
    WritePathsBinary(stream, key, seed1, seed2);
    for (const auto& child : children_) {
        // This kind byte comes ahead of the child's record, which holds a kind of its own that
        // ReadRecordBinary skips.
        stream.WriteByte(static_cast<std::uint8_t>(child->GetKind()));
        child->WriteBinary(stream, key);
    }
}

void CZM_TalvoObject::WriteTransformBinary(CZM_BitStream& stream) const
{
    // The path section holds the outline as it stands on the page and readers map it through
    // this matrix: the object's own matrix would place a glyph or a turned shape twice over.
    WriteMatrixBinary(stream, CZM_Matrix());
}

void CZM_TalvoObject::WriteMatrixBinary(CZM_BitStream& stream, const CZM_Matrix& matrix)
{
    for (const auto& row : matrix.m)
        for (const double cell : row)
            stream.WriteDouble(cell);
}

void CZM_TalvoObject::ReadTransformBinary(CZM_BitReader& reader)
{
    for (auto& row : matrix_.m)
        for (double& cell : row)
            cell = reader.ReadDouble();
}

void CZM_TalvoObject::WritePathsBinary(CZM_BitStream& stream, std::uint32_t key, std::int32_t seed1,
                                       std::int32_t seed2) const
{
    const CZM_TalvoPathList* paths = &GetOutlineInUse();
    // The first decoration present supplies the paths in place of the outline in use. Reached
    // through WriteBinary, an object has neither rhinestone nor lattice, as those have already
    // been written in its stead, so there the choice lies between line fill and pierce.
    for (const CZM_TalvoObject* decoration :
         {Rare().rhinestone.get(), Rare().lattice.get(), Rare().lineFill.get(), Rare().pierce.get()}) {
        if (decoration) {
            paths = &decoration->GetPathList();
            break;
        }
    }
    const CZM_PointD origin = GetStoredSourceOrigin();
    stream.WriteDouble(origin.x + OriginOffsetX(seed1));
    stream.WriteDouble(origin.y + OriginOffsetY(seed1));
    // The count is capped before p is worked out from it: the reader sees only the capped count
    // and must arrive at the same p for each path.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(paths->GetPathCount()), 0xFFFF);
    stream.WriteUInt16Ordered(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const CZM_TalvoPath& path = *paths->GetPath(static_cast<std::ptrdiff_t>(i));
        // p runs backwards: of three paths the first has 2, the second 1 and the last 0.
        const auto p = static_cast<std::uint32_t>(count - 1 - i);
        stream.WriteUInt32Ordered(static_cast<std::uint32_t>(path.GetNodeCount()));
        for (const auto& node : path.Nodes()) {
            stream.WriteDouble(node->x + NodeOffsetX(key, seed1, p));
            stream.WriteDouble(node->y + NodeOffsetY(key, seed2, p));
            // The sum may wrap at 16 bits; the reader's subtraction is cut to 16 bits too and
            // wraps back to the same type.
            stream.WriteUInt16Ordered(
                static_cast<std::uint16_t>(static_cast<std::uint16_t>(node->type) + TypeOffset(seed2, p)));
        }
    }
}

void CZM_TalvoObject::ReadPathsBinary(CZM_BitReader& reader, std::uint32_t key, std::int32_t seed1,
                                      std::int32_t seed2)
{
    const double originX = reader.ReadDouble() - OriginOffsetX(seed1);
    SetStoredSourceOrigin({originX, reader.ReadDouble() - OriginOffsetY(seed1)});
    SetSourceScale(1.0);
    const std::uint16_t count = reader.ReadUInt16();
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto p = static_cast<std::uint32_t>(count - 1 - i);
        // A node takes 18 bytes, two doubles and a 16-bit type. With 100 bytes left, 5 nodes are
        // accepted and 6 end the reading, the paths already added being kept.
        const std::uint32_t nodes = reader.ReadUInt32();
        // A count beyond what is left of the data is damage: the reader answers zeros past the
        // end, and so many nodes would only exhaust memory.
        if (nodes > reader.GetRemaining() / 18)
            return;
        struct Node {
            double x, y;
            bool control;
        };
        // Each call uses up one node of the stream and takes its offsets off, so the calls must
        // follow the order of the nodes.
        const auto next = [&] {
            const double x = reader.ReadDouble() - NodeOffsetX(key, seed1, p);
            const double y = reader.ReadDouble() - NodeOffsetY(key, seed2, p);
            const std::uint16_t type = static_cast<std::uint16_t>(reader.ReadUInt16() - TypeOffset(seed2, p));
            return Node {x, y, IsControl(type)};
        };
        auto path = std::make_unique<CZM_TalvoPath>();
        std::uint32_t left = nodes;
        // The first node starts the path whatever its type. A path without nodes is still added,
        // empty.
        if (left > 0) {
            const Node first = next();
            path->StartAt(first.x, first.y);
            --left;
        }
        // An anchor draws a line; a control point opens a curve and takes the next two nodes as
        // second control point and end, without looking at their types. Five nodes typed anchor,
        // control, control, anchor, anchor give a start, one curve and one line.
        while (left > 0) {
            const Node node = next();
            --left;
            if (!node.control) {
                path->LineTo(node.x, node.y);
                continue;
            }
            // A curve cut short is dropped, but its nodes are still read, so that the reader
            // stands at the next path's node count.
            if (left < 2) {
                while (left > 0) {
                    (void)next();
                    --left;
                }
                break;
            }
            const Node second = next();
            const Node end = next();
            left -= 2;
            path->CurveTo(node.x, node.y, second.x, second.y, end.x, end.y);
        }
        (void)path->CloseIfEndsMeet();
        paths_.AddPath(std::move(path));
    }
}

void CZM_TalvoObject::ReadStyleBinary(CZM_BitReader& reader)
{
    NoteObjectAppearanceChange(*this);
    NoteObjectMakeupChange(*this);
    const std::uint8_t fillType = reader.ReadUInt8();
    // A value outside the known range falls back to Color, so a stored 7 never becomes an enum
    // value without a meaning.
    fillType_ = fillType <= 3 ? static_cast<CZM_FillType>(fillType) : CZM_FillType::Color;
    PaintKindChanged();
    fillColor_ = reader.ReadUInt32();
    fillAlpha_ = std::clamp(static_cast<double>(reader.ReadFloat()), 0.0, 1.0);
    (void)reader.ReadUInt32();
    // The pattern's data lies between the marker and the stroke type, so it has to be read at this
    // point for the stroke fields to line up.
    if (fillType_ == CZM_FillType::Pattern) {
        CZM_TalvoPatternFill fill;
        if (fill.ReadBinary(reader))
            (void)SetPatternFill(&fill);
    }
    const std::uint8_t strokeType = reader.ReadUInt8();
    strokeType_ = strokeType <= 2 ? static_cast<CZM_StrokeType>(strokeType) : CZM_StrokeType::Color;
    strokeColor_ = reader.ReadUInt32();
    strokeAlpha_ = std::clamp(static_cast<double>(reader.ReadFloat()), 0.0, 1.0);
    const float width = reader.ReadFloat();
    // Zero, negative, infinite and NaN widths all become 1.0.
    strokeWidth_ = std::isfinite(width) && width > 0.0f ? width : 1.0;
    CZM_TreeBoxLog::Note(*this);
    // Cap and join values above 2 become 2, unlike the fill and stroke types, which fall back to
    // Color.
    strokeCap_ = static_cast<CZM_LineCap>(std::min<std::uint8_t>(reader.ReadUInt8(), 2));
    strokeJoin_ = static_cast<CZM_LineJoin>(std::min<std::uint8_t>(reader.ReadUInt8(), 2));
    // The stored count only tells whether a dash follows; UpdateCount sets the style's count anew
    // from the lengths.
    const std::uint16_t dashCount = reader.ReadUInt16();
    if (dashCount != 0) {
        const bool custom = reader.ReadUInt8() != 0;
        CZM_TalvoStrokeStyle::Lengths lengths {};
        for (std::size_t i = 0; i < kDashLengths; ++i) {
            const double length = reader.ReadDouble();
            lengths[i] = std::isfinite(length) && length >= 0.0 ? length : 0.0;
        }
        auto style = std::make_unique<CZM_TalvoStrokeStyle>(lengths);
        style->SetCustom(custom);
        style->UpdateCount();
        // The object is given a style held by the list, never the local one, which dies with this
        // block. An equal style is reused and an unknown custom one is added; an unknown style
        // that is not custom, or a missing list, leaves the object without a dash.
        const CZM_TalvoStrokeStyle* chosen = nullptr;
        if (CZM_TalvoStrokeStyleList* list = GetStrokeStyleList(0)) {
            chosen = list->FindEqual(*style);
            if (!chosen && custom) {
                // The pointer is taken before the move empties style, and is used only if the list
                // accepted it.
                const CZM_TalvoStrokeStyle* added = style.get();
                if (list->Add(std::move(style)))
                    chosen = added;
            }
        }
        SetDashStyle(chosen, false);
    }
    (void)reader.ReadUInt32();
}

// Reads one record up to its children and returns how many are to follow; their records are left
// in the stream for the caller.
int CZM_TalvoObject::ReadRecordBinary(CZM_BitReader& reader, std::uint32_t key)
{
    const auto seed1 = static_cast<std::int32_t>(reader.ReadUInt32());
    CZM_String name;
    (void)reader.ReadString16(name);
    SetName(std::string_view(name));
    const auto seed2 = static_cast<std::int32_t>(reader.ReadUInt32());
    (void)reader.ReadUInt8();
    const std::uint8_t cutDraw = reader.ReadUInt8();
    cutDrawType_ = cutDraw <= 4 ? static_cast<CZM_CutDrawType>(cutDraw) : CZM_CutDrawType::Cut;
    ReadStyleBinary(reader);
    ReadTransformBinary(reader);
    // Damaged data can make this negative, in which case the loop in ReadBinary doesn't run at
    // all.
    const auto children = static_cast<std::int32_t>(reader.ReadUInt32()) - BinaryChildCountOffset(seed1, key);
    ReadPathsBinary(reader, key, seed1, seed2);
    return children;
}

void CZM_TalvoObject::ReadBinary(CZM_BitReader& reader, std::uint32_t key)
{
    const int children = ReadRecordBinary(reader, key);
    // The check on the remaining data ends the loop early when the count promises more children
    // than the data holds.
    for (int i = 0; i < children && reader.GetRemaining() > 0; ++i)
        (void)ReadBinaryChild(reader, key);
    // Geometry and bounds wait until the children are in, as a container's boxes are the union of
    // theirs.
    RefreshGeometry(CZM_TransformFlags::NoPropagate);
    UpdateBounds();
    // A score line comes back as a cut line drawn with the built-in score dash.
    if (cutDrawType_ == CZM_CutDrawType::Score) {
        cutDrawType_ = CZM_CutDrawType::Cut;
        if (const CZM_TalvoStrokeStyleList* list = GetStrokeStyleList(0))
            SetDashStyle(list->GetAt(1), false);
    }
}

// Reads a single legacy record and drops its child count, so a caller that needs the children has
// to use ReadLegacyRecordBinary itself.
void CZM_TalvoObject::ReadLegacyBinary(CZM_BitReader& reader, std::uint32_t key)
{
    (void)ReadLegacyRecordBinary(reader, key);
    const CZM_PointD origin = GetStoredSourceOrigin();
    Scale(origin.x, origin.y, CZM_TransformFlags::None);
}

// The legacy layout has no kind, style or matrix; its child count comes before the origin, and
// path counts and node types have 32 bits.
std::uint32_t CZM_TalvoObject::ReadLegacyRecordBinary(CZM_BitReader& reader, std::uint32_t key)
{
    const auto seed1 = static_cast<std::int32_t>(reader.ReadUInt32());
    CZM_String name;
    (void)reader.ReadString16(name);
    SetName(std::string_view(name));
    const auto seed2 = static_cast<std::int32_t>(reader.ReadUInt32());
    const std::uint32_t children
        = reader.ReadUInt32() - static_cast<std::uint32_t>(BinaryChildCountOffset(seed1, key));
    const double originX = reader.ReadDouble() - OriginOffsetX(seed1);
    SetStoredSourceOrigin({originX, reader.ReadDouble() - OriginOffsetY(seed1)});
    SetSourceScale(96.0);
    const std::uint32_t count = reader.ReadUInt32();
    // The path count isn't capped here, so the check on the remaining data keeps a damaged count
    // from running on with empty paths.
    for (std::uint32_t i = 0; i < count && reader.GetRemaining() > 0; ++i) {
        const std::uint32_t p = count - 1 - i;
        const std::uint32_t nodes = reader.ReadUInt32();
        // A legacy node takes 20 bytes, as its type has four instead of two. The child count is
        // already known and is returned even when the paths break off.
        if (nodes > reader.GetRemaining() / 20)
            return children;
        auto path = std::make_unique<CZM_TalvoPath>();
        for (std::uint32_t n = 0; n < nodes; ++n) {
            const double x = reader.ReadDouble() - NodeOffsetX(key, seed1, p);
            const double y = reader.ReadDouble() - NodeOffsetY(key, seed2, p);
            const std::uint32_t type = reader.ReadUInt32() - LegacyTypeOffset(seed2, p);
            // Nodes go in one by one with their type reduced to control or anchor; unlike
            // ReadPathsBinary, nothing here groups them into curves or drops an incomplete one.
            path->AddNode(std::make_unique<CZM_TalvoPathNode>(
                x, y, IsControl(type) ? CZM_NodeType::Control : CZM_NodeType::Anchor));
        }
        (void)path->CloseIfEndsMeet();
        paths_.AddPath(std::move(path));
    }
    return children;
}
