#include "objects/object_clones.h"

#include "foundation/system/in_parts.h"
#include "geometry/paths/node_reserve.h"
#include "objects/object_shape.h"

#include <typeinfo>

namespace {

/// Fewer objects than this are cloned in turn: a clone is a few microseconds, so a second thread
/// pays for itself only past some thousands.
constexpr std::size_t kFewestAhead = kObjectsPerMovingPart;

}  // namespace

bool ClonesAlone(const CZM_TalvoObject& object)
{
    return typeid(object) == typeid(CZM_TalvoObjectShape) && !object.HasChildren()
        && object.GetPatternObject() == nullptr && object.GetShadowObject() == nullptr
        && object.GetLinkedPathObject() == nullptr && object.GetDashObject() == nullptr
        && object.GetDashStyle() == nullptr && !object.HasDecorations();
}

std::vector<std::unique_ptr<CZM_TalvoObject>> CloneAhead(std::span<const CZM_TalvoObject* const> objects,
                                                         CZM_CloneFlags what, CZM_PropertyFlags properties)
{
    const std::size_t count = objects.size();
    std::vector<std::unique_ptr<CZM_TalvoObject>> clones(count);
    const std::size_t threads = PartsFor(count, kObjectsPerMovingPart, kMostMovingParts);
    if (count < kFewestAhead || threads <= 1 || Has(what, CZM_CloneFlags::KeepId))
        return clones;
    InTakenParts(count, TakenPartsFor(count, kObjectsPerMovingPart, kMostMovingParts), threads,
                 [&](std::size_t, std::size_t begin, std::size_t end) {
                     const CZM_TalvoObject::IdsTakenLater later;
                     // The range's nodes are taken from the pool at once: the threads side by side
                     // would otherwise wait for its lock once a path.
                     std::size_t nodes = 0;
                     for (std::size_t i = begin; i < end; ++i)
                         if (ClonesAlone(*objects[i]))
                             nodes += static_cast<std::size_t>(objects[i]->GetPathList().GetNodeCount());
                     const CZM_NodeReserve reserve(nodes);
                     for (std::size_t i = begin; i < end; ++i)
                         if (ClonesAlone(*objects[i]))
                             clones[i] = objects[i]->Clone(what, properties);
                 });
    return clones;
}
