/*
 * Sorts a page's objects into groups that can be checked, ordered and cut one after the other.
 * Build passes each object to AddObject, which puts images in one group, holds colour layer key
 * objects back in shared_, and files the rest by fill or stroke through a hash index; the held
 * objects then join every group. The collecting and bounds methods read those lists, while IsCut
 * works from an object's present colours and the check marks. groups_ owns the groups; index_ and
 * imageGroup_ only point into it.
 */
#include "cutting/layout/cut_by_color.h"

#include <algorithm>

using Groups = CZM_TalvoCutByColor::CUT_COLOR_GROUPS;
using ColorGroup = CZM_TalvoCutByColor::ColorGroup;
using GroupKind = CZM_TalvoCutByColor::GroupKind;

std::size_t Groups::KeyHash::operator()(const Key& key) const
{
    const auto [kind, color, pointer] = key;
    std::size_t h = std::hash<const void*> {}(pointer);
    // The kind sits above the 32 colour bits, so black and no colour, both with colour 0, feed
    // different numbers into the hash.
    h ^= std::hash<std::uint64_t> {}((static_cast<std::uint64_t>(kind) << 32) | color) + 0x9e3779b97f4a7c15ull
        + (h << 6) + (h >> 2);
    return h;
}

Groups::Key Groups::KeyOf(const Placement& placement)
{
    // Pattern and gradient fills are matched by identity, so a page of pattern-filled objects
    // makes as many groups as objects: an index keeps the look-up constant.
    const void* pointer = placement.kind == GroupKind::Pattern ? static_cast<const void*>(placement.pattern)
        : placement.kind == GroupKind::Gradient                ? static_cast<const void*>(placement.gradient)
                                                               : nullptr;
    // Only the part that matters for the kind enters the key, so all objects without colour share
    // one group.
    return {placement.kind, placement.kind == GroupKind::Color ? placement.color : 0u, pointer};
}

ColorGroup& Groups::FindOrAdd(const Placement& placement)
{
    const Key key = KeyOf(placement);
    if (const auto found = index_.find(key); found != index_.end())
        return *found->second;
    auto group = std::make_unique<ColorGroup>();
    group->kind = placement.kind;
    group->color = placement.color;
    group->pattern = placement.pattern;
    group->gradient = placement.gradient;
    groups_.push_back(std::move(group));
    // The index points at the group itself, not at its place in groups_, so it stays valid when
    // the list grows or MoveGroup reorders it.
    index_.emplace(key, groups_.back().get());
    return *groups_.back();
}

bool Groups::IsShared(const CZM_TalvoObject& object)
{
    // Starts as Cut, so an object that reports no type counts as an ordinary one.
    CZM_CutDrawType type = CZM_CutDrawType::Cut;
    object.GetCutDrawType(type);
    return type == CZM_CutDrawType::ColorLayerKeyCut;
}

std::optional<Groups::Placement> Groups::PlacementOf(const CZM_TalvoObject& object)
{
    if (IsShared(object))
        return std::nullopt;
    return ColourPlacementOf(object);
}

// Fill goes before stroke: a red shape with a blue outline belongs to red, and the stroke colour
// counts only without a fill. Key objects are not turned away here, unlike in PlacementOf, so
// Build and IsCut can place them by their own colour.
std::optional<Groups::Placement> Groups::ColourPlacementOf(const CZM_TalvoObject& object)
{
    if (object.GetKind() == CZM_ObjectKind::Image)
        return std::nullopt;
    CZM_FillType fill = CZM_FillType::None;
    object.GetFillType(fill);
    switch (fill) {
    case CZM_FillType::None: {
        CZM_StrokeType stroke = CZM_StrokeType::None;
        object.GetStrokeType(stroke);
        if (stroke == CZM_StrokeType::None)
            return Placement {GroupKind::NoColor};
        std::uint32_t color = 0;
        object.GetStrokeColor(color);
        return Placement {GroupKind::Color, color & 0x00FFFFFFu};
    }
    case CZM_FillType::Color: {
        std::uint32_t color = 0;
        object.GetFillColor(color);
        // The top byte is dropped, so 0xFF112233 and 0x80112233 share the group 0x112233.
        return Placement {GroupKind::Color, color & 0x00FFFFFFu};
    }
    case CZM_FillType::Pattern:
        return Placement {GroupKind::Pattern, 0, object.GetPatternObject()};
    case CZM_FillType::Gradient: {
        const CZM_TalvoGradient* gradient = nullptr;
        object.GetFillGradient(gradient);
        return Placement {GroupKind::Gradient, 0, nullptr, gradient};
    }
    default:
        // Other fills have no group: AddObject answers false for such an object and IsCut says it
        // is not cut.
        return std::nullopt;
    }
}

bool Groups::AddObject(CZM_TalvoObject* object)
{
    if (!object)
        return false;
    // Tested before IsShared, so an image marked as a key object still goes to the image group.
    if (object->GetKind() == CZM_ObjectKind::Image) {
        if (!imageGroup_) {
            groups_.push_back(std::make_unique<ColorGroup>());
            imageGroup_ = groups_.back().get();
            imageGroup_->kind = GroupKind::Images;
        }
        imageGroup_->objects.push_back(object);
        return true;
    }
    if (IsShared(*object)) {
        shared_.push_back(object);
        return true;
    }
    const std::optional<Placement> placement = PlacementOf(*object);
    if (!placement)
        return false;
    FindOrAdd(*placement).objects.push_back(object);
    return true;
}

bool Groups::IsCut(const CZM_TalvoObject& object) const
{
    if (object.GetKind() == CZM_ObjectKind::Image)
        return imageGroup_ == nullptr || imageGroup_->checked;
    // Key objects lie in every group, so one checked group is enough to cut them. Once Build has
    // grouped them by their own colours, they follow their group's check mark like the others.
    if (IsShared(object) && !sharedPlaced_)
        return CountChecked() > 0;
    const std::optional<Placement> placement = ColourPlacementOf(object);
    if (!placement)
        return false;
    const auto found = index_.find(KeyOf(*placement));
    // A colour without a group counts as cut, for instance when the object was recoloured after
    // Build.
    return found == index_.end() || found->second->checked;
}

// Adds to what is already there: without Clear before it, a second run lists the objects twice.
void Groups::Build(std::span<CZM_TalvoObject* const> objects)
{
    for (CZM_TalvoObject* object : objects) {
        if (object)
            AddObject(object);
    }
    if (groups_.empty() && !shared_.empty()) {
        // With no colour to go with, the key objects are all there is to cut: they are grouped by
        // their own colours, as any cut object is, or a page of them alone would cut nothing.
        for (CZM_TalvoObject* object : shared_) {
            if (const std::optional<Placement> placement = ColourPlacementOf(*object))
                FindOrAdd(*placement).objects.push_back(object);
        }
        shared_.clear();
        sharedPlaced_ = true;
        return;
    }
    // Two red objects, one blue and one key object give lists of three and two, with the key
    // object last in both.
    for (const auto& group : groups_)
        group->objects.insert(group->objects.end(), shared_.begin(), shared_.end());
}

void Groups::Clear()
{
    // The index, the image pointer and the groups must go together, or the first two would point
    // at destroyed groups.
    index_.clear();
    groups_.clear();
    shared_.clear();
    sharedPlaced_ = false;
    imageGroup_ = nullptr;
}

ColorGroup* Groups::GetGroup(int index) const
{
    if (index < 0 || index >= GetGroupCount())
        return nullptr;
    return groups_[static_cast<std::size_t>(index)].get();
}

std::vector<ColorGroup*> Groups::CopyGroupList() const
{
    std::vector<ColorGroup*> list;
    for (const auto& group : groups_)
        list.push_back(group.get());
    return list;
}

bool Groups::MoveGroup(int from, int to)
{
    if (from < 0 || from >= GetGroupCount())
        return false;
    if (from == to)
        return true;
    std::unique_ptr<ColorGroup> group = std::move(groups_[static_cast<std::size_t>(from)]);
    groups_.erase(groups_.begin() + from);
    // `to` is a place in the list before the group is taken out, so a move towards the end shifts
    // down by one. With A B C D, 0 to 2 gives B A C D and 0 to 4 gives B C D A; 0 to 1 changes
    // nothing.
    const int at = from < to ? std::max(0, to - 1) : to;
    groups_.insert(groups_.begin() + std::clamp(at, 0, GetGroupCount()), std::move(group));
    return true;
}

int Groups::CountChecked() const
{
    return static_cast<int>(
        std::count_if(groups_.begin(), groups_.end(), [](const auto& g) { return g->checked; }));
}

// A key object comes out once for each checked group, unless RemoveSharedObjects ran first.
void Groups::CollectCheckedObjects(CZM_ObjectList& out) const
{
    for (const auto& group : groups_) {
        if (group->checked)
            out.insert(out.end(), group->objects.begin(), group->objects.end());
    }
}

void Groups::CollectAllObjects(CZM_ObjectList& out) const
{
    for (const auto& group : groups_)
        out.insert(out.end(), group->objects.begin(), group->objects.end());
}

bool Groups::GetCheckedBounds(CZM_Bounds& out) const
{
    CZM_ObjectList objects;
    CollectCheckedObjects(objects);
    return CZM_TalvoObject::GetUnionBounds(objects, out);
}

bool Groups::GetBounds(CZM_Bounds& out) const
{
    CZM_ObjectList objects;
    CollectAllObjects(objects);
    return CZM_TalvoObject::GetUnionBounds(objects, out);
}

// Leaves each key object in one group, so a joined job does not cut it repeatedly. The check marks
// must be settled before the call, as the objects are not put back into the other groups; with no
// group checked, every group loses them.
void Groups::RemoveSharedObjects()
{
    if (shared_.empty())
        return;
    // The first checked group keeps them: the joined job is made of the checked groups.
    const auto keeper
        = std::find_if(groups_.begin(), groups_.end(), [](const auto& g) { return g->checked; });
    for (auto it = groups_.begin(); it != groups_.end(); ++it) {
        if (it == keeper)
            continue;
        std::erase_if((*it)->objects, [&](const CZM_TalvoObject* object) {
            return std::find(shared_.begin(), shared_.end(), object) != shared_.end();
        });
    }
}
