// The binary records of groups: the group's own record, then its children's.
#include "foundation/binary/bit_reader.h"
#include "objects/groups/object_canvas.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"

namespace {

std::unique_ptr<CZM_TalvoObject> NewChildOfKind(std::uint8_t kind)
{
    switch (static_cast<CZM_ObjectKind>(kind)) {
    case CZM_ObjectKind::LayerFolder:
        return std::make_unique<CZM_TalvoObjectGroupFolder>();
    case CZM_ObjectKind::Image:
        return std::make_unique<CZM_TalvoObjectImage>();
    case CZM_ObjectKind::Canvas:
        return std::make_unique<CZM_TalvoObjectCanvas>();
    // A record keeps the outlines of a text or a group on a path, not its letters or its path
    // settings: it reads back as a group of those outlines.
    case CZM_ObjectKind::Group:
    case CZM_ObjectKind::Text:
    case CZM_ObjectKind::GroupPath:
        return std::make_unique<CZM_TalvoObjectGroup>();
    default:
        return std::make_unique<CZM_TalvoObjectShape>();
    }
}

}  // namespace

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObject::ReadBinaryChild(CZM_BitReader& reader, std::uint32_t key)
{
    const std::uint8_t kind = reader.ReadUInt8();
    std::unique_ptr<CZM_TalvoObject> child = NewChildOfKind(kind);
    child->ReadBinary(reader, key);
    // A clipping outline is a shape that clips the siblings drawn after it.
    if (static_cast<CZM_ObjectKind>(kind) == CZM_ObjectKind::ClipChild)
        child->SetKind(CZM_ObjectKind::ClipChild);
    return child;
}

void CZM_TalvoObjectGroup_Base::ReadBinary(CZM_BitReader& reader, std::uint32_t key)
{
    const int children = ReadRecordBinary(reader, key);
    // Every child needs at least its kind byte and a record header: a count beyond what is left
    // is damage, and only what the data holds is read.
    for (int i = 0; i < children && reader.GetRemaining() > 0; ++i)
        AddChild(ReadBinaryChild(reader, key));
}

void CZM_TalvoObjectGroup::ReadLegacyBinary(CZM_BitReader& reader, std::uint32_t key)
{
    const std::uint32_t children = ReadLegacyRecordBinary(reader, key);
    for (std::uint32_t i = 0; i < children && reader.GetRemaining() > 0; ++i) {
        auto child = std::make_unique<CZM_TalvoObjectShape>();
        child->ReadLegacyBinary(reader, key);
        AddChild(std::move(child));
    }
    const double factor = GetStoredSourceOrigin().x;
    Scale(factor, factor, CZM_TransformFlags::None);
}
