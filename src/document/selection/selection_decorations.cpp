// The decorations of a selection: rhinestones, lattices, line fills and pierce marks, read as one
// common record and written to every listed object. Nothing here records undo items: the
// decoration dialogs record the listed objects' appearance before they call these.
#include "document/selection/selection.h"

#include "objects/decorations/lattice_settings.h"
#include "objects/decorations/line_fill_settings.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/operations/object_utils_rhinestone_counter.h"

#include "foundation/system/in_parts.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace {

/// Copies the first listed object's record that exists into `out`; `differs` becomes true when a
/// later object's record differs from it. Objects without a record are skipped, and `differs` is
/// never cleared: the caller starts it.
template <typename Settings, typename Get>
void CommonSettings(const CZM_ObjectList& objects, Settings& out, bool& differs, Get get)
{
    if (objects.empty())
        return;
    if (const Settings* first = get(*objects.front()))
        out = *first;
    for (std::size_t i = 1; i < objects.size(); ++i) {
        const Settings* other = get(*objects[i]);
        if (other != nullptr && other->Differs(out)) {
            differs = true;
            return;
        }
    }
}

/// A decoration replaced or removed frees its paths: nodes picked on them leave the selection first.
void ForgetDecorationNodes(CZM_TalvoNodeSelection& nodes, const CZM_ObjectList& objects)
{
    for (const CZM_TalvoObject* object : objects)
        nodes.ForgetDecorationsOf(*object);
}

}  // namespace

void CZM_TalvoSelection::GetCommonRhinestone(CZM_TalvoRhinestoneSettings& out, bool& differs) const
{
    CommonSettings(objects_, out, differs,
                   [](const CZM_TalvoObject& o) { return o.GetRhinestoneSettings(); });
}

void CZM_TalvoSelection::GetCommonLattice(CZM_TalvoLatticeSettings& out, bool& differs) const
{
    CommonSettings(objects_, out, differs, [](const CZM_TalvoObject& o) { return o.GetLatticeSettings(); });
}

void CZM_TalvoSelection::GetCommonLineFill(CZM_TalvoLineFillSettings& out, bool& differs) const
{
    CommonSettings(objects_, out, differs, [](const CZM_TalvoObject& o) { return o.GetLineFillSettings(); });
}

void CZM_TalvoSelection::GetCommonPierce(CZM_TalvoPierceSettings& out, bool& differs) const
{
    CommonSettings(objects_, out, differs, [](const CZM_TalvoObject& o) { return o.GetPierceSettings(); });
}

bool CZM_TalvoSelection::HasDecorations() const
{
    // The menus ask this after every change of a selection; most selections hold no decoration.
    // Children listed by SelectAllChildren lie in their parent's tree, whose kept count says at
    // once when none of its objects holds one. Any other large selection is read to its end, in
    // ranges on a few threads; each object answers from its own records and its children's.
    if (objects_.empty())
        return false;
    if (listedChildren_ && listedChildren_->membership == membershipRevision_
        && listedChildren_->parent->GetPaintCounts().decorated == 0)
        return false;
    constexpr std::size_t kRun = 256;
    std::atomic<bool> found = false;
    InParts(objects_.size(), PartsFor(objects_.size(), kObjectsPerStylePart, kMostObjectParts),
            [&](std::size_t, std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end && !found.load(std::memory_order_relaxed); i += kRun) {
                    const auto last = objects_.begin() + static_cast<std::ptrdiff_t>(std::min(end, i + kRun));
                    if (std::any_of(objects_.begin() + static_cast<std::ptrdiff_t>(i), last,
                                    [](const CZM_TalvoObject* o) { return o->HasDecorations(); }))
                        found = true;
                }
            });
    return found;
}

void CZM_TalvoSelection::SetRhinestone(const CZM_TalvoRhinestoneSettings& settings, int* stoneCount)
{
    ForgetDecorationNodes(nodes_, objects_);
    CZM_TalvoObjectUtilsRhinestoneCounter counter;
    counter.AddObjects(objects_, CZM_LeafFilter::All);
    for (CZM_TalvoObject* object : objects_)
        (void)object->SetRhinestone(&settings, true);
    if (stoneCount != nullptr)
        *stoneCount = counter.CountStones();
}

void CZM_TalvoSelection::SetLattice(const CZM_TalvoLatticeSettings& settings)
{
    ForgetDecorationNodes(nodes_, objects_);
    for (CZM_TalvoObject* object : objects_)
        (void)object->SetLattice(&settings, true);
}

void CZM_TalvoSelection::SetLineFill(const CZM_TalvoLineFillSettings& settings)
{
    ForgetDecorationNodes(nodes_, objects_);
    for (CZM_TalvoObject* object : objects_)
        (void)object->SetLineFill(&settings, true);
}

void CZM_TalvoSelection::SetPierce(const CZM_TalvoPierceSettings& settings)
{
    ForgetDecorationNodes(nodes_, objects_);
    for (CZM_TalvoObject* object : objects_)
        (void)object->SetPierce(&settings, true);
}

void CZM_TalvoSelection::RemoveDecorations(std::uint32_t kinds)
{
    ForgetDecorationNodes(nodes_, objects_);
    for (CZM_TalvoObject* object : objects_)
        object->RemoveDecorations(kinds);
}

void CZM_TalvoSelection::UpdateAttachments()
{
    for (CZM_TalvoObject* object : objects_) {
        nodes_.ForgetDecorationsOf(*object);
        object->RebuildDecorations();
    }
}

void CZM_TalvoSelection::RebuildDecorationsAfter(CZM_LatticeUpdate change)
{
    const bool asks = nodes_.IsEmpty() && !objects_.empty();
    RebuildDecorationsAfter(change,
                            asks ? CZM_TalvoObject::AskEach(objects_, &CZM_TalvoObject::LooksAlikeWhenMoved)
                                 : std::vector<std::uint8_t> {});
}

void CZM_TalvoSelection::RebuildDecorationsAfter(CZM_LatticeUpdate change,
                                                 const std::vector<std::uint8_t>& alike)
{
    if (!nodes_.IsEmpty() || objects_.empty()) {
        ForEachSetFlag(change);
        UpdateAttachments();
        ForEachSetFlag(CZM_LatticeUpdate::None);
        return;
    }
    // Groups of plain shapes hold no decoration to lay again, nor any whose nodes could be picked:
    // each of their objects is left as the rebuild leaves it, with nothing to do, and only the
    // others are rebuilt (a decoration reads its own object's mark alone).
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (alike[i] == 2)
            objects_[i]->SetLatticeUpdateState(CZM_LatticeUpdate::None);
        else
            objects_[i]->SetLatticeUpdateStateRecursive(alike[i] != 0 ? CZM_LatticeUpdate::None : change);
    }
    for (std::size_t i = 0; i < count; ++i)
        if (alike[i] == 0)
            objects_[i]->RebuildDecorations();
    for (std::size_t i = 0; i < count; ++i)
        if (alike[i] == 0)
            objects_[i]->SetLatticeUpdateStateRecursive(CZM_LatticeUpdate::None);
}
