// CZM_TalvoCutByColor::CUT_COLOR_GROUPS: the objects of a cut split into groups of one colour (or
// one pattern, one gradient, the images), so that each colour can be cut as a job of its own. The
// order of the groups is the cutting order; it starts as the order in which each group's first
// object stands and the user may change it. A group left unchecked is not cut.
//
// Objects are the cut job's, never owned. Objects of the colour-key cut type belong to every group;
// on a page of nothing else they are grouped by their own colours.
#pragma once

#include "geometry/math/bounds.h"
#include "objects/object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

class CZM_TalvoGradient;

class CZM_TalvoCutByColor {
public:
    /// What the objects of a group share.
    enum class GroupKind : int { NoColor = 0, Color = 1, Pattern = 2, Gradient = 3, Images = 4095 };

    struct ColorGroup {
        GroupKind kind = GroupKind::NoColor;
        std::uint32_t color = 0;  // 0x00BBGGRR, the key of a Color group
        const CZM_TalvoObject* pattern = nullptr;  // the key of a Pattern group, by identity
        const CZM_TalvoGradient* gradient = nullptr;  // the key of a Gradient group, by identity
        bool checked = true;
        CZM_ObjectList objects;
    };

    class CUT_COLOR_GROUPS {
    public:
        CUT_COLOR_GROUPS() = default;
        virtual ~CUT_COLOR_GROUPS() = default;
        CUT_COLOR_GROUPS(const CUT_COLOR_GROUPS&) = delete;
        CUT_COLOR_GROUPS& operator=(const CUT_COLOR_GROUPS&) = delete;

        /// Puts the object in its group, making the group when it is the first of its colour;
        /// false for null or a fill that no group takes.
        virtual bool AddObject(CZM_TalvoObject* object);
        /// AddObject for every object, then the shared objects join every group. Where no other
        /// object made a group, the shared objects are grouped by their own colours instead.
        void Build(std::span<CZM_TalvoObject* const> objects);
        void Clear();

        void SetOriginMode(bool on) { originMode_ = on; }

        int GetGroupCount() const { return static_cast<int>(groups_.size()); }
        /// Null outside 0 .. count - 1.
        ColorGroup* GetGroup(int index) const;
        std::vector<ColorGroup*> CopyGroupList() const;
        const CZM_ObjectList& GetSharedObjects() const { return shared_; }
        /// Moves the group to land before the one at `to` (0 .. count); false for a bad `from`.
        bool MoveGroup(int from, int to);
        int CountChecked() const;
        /// The objects of every checked group, groups in order.
        void CollectCheckedObjects(CZM_ObjectList& out) const;
        /// The objects of every group, groups in order.
        void CollectAllObjects(CZM_ObjectList& out) const;
        /// Bounds of the checked groups' objects, inches; a zero box and false when there are none.
        bool GetCheckedBounds(CZM_Bounds& out) const;
        /// Bounds of every group's objects, inches; false when there are none.
        bool GetBounds(CZM_Bounds& out) const;
        /// Takes the shared objects out of every group but the first checked one, so that joining
        /// the checked groups lists each of them once.
        void RemoveSharedObjects();
        /// Cutting the checked groups cuts the object (one that AddObject would take): the group
        /// of its colour is checked. An object of a colour no group holds lies wholly beyond the
        /// cut area, and preparing the job without the crop adds its group checked: it counts as
        /// cut. A shared object is cut with any checked group.
        bool IsCut(const CZM_TalvoObject& object) const;

    private:
        /// The group an object belongs to, by its fill or else its stroke.
        struct Placement {
            GroupKind kind = GroupKind::NoColor;
            std::uint32_t color = 0;
            const CZM_TalvoObject* pattern = nullptr;
            const CZM_TalvoGradient* gradient = nullptr;
        };
        /// None for an image, a shared object or a fill that no group takes.
        static std::optional<Placement> PlacementOf(const CZM_TalvoObject& object);
        /// The group of the object's colour, also for a shared object.
        static std::optional<Placement> ColourPlacementOf(const CZM_TalvoObject& object);
        static bool IsShared(const CZM_TalvoObject& object);
        ColorGroup& FindOrAdd(const Placement& placement);

        /// What a group is found by: its kind and the key of that kind.
        using Key = std::tuple<GroupKind, std::uint32_t, const void*>;
        static Key KeyOf(const Placement& placement);
        struct KeyHash {
            std::size_t operator()(const Key& key) const;
        };

        std::vector<std::unique_ptr<ColorGroup>> groups_;
        std::unordered_map<Key, ColorGroup*, KeyHash> index_;  // every group but the images'
        CZM_ObjectList shared_;
        bool sharedPlaced_ = false;  // no other object made a group: the shared ones made their own
        ColorGroup* imageGroup_ = nullptr;
        bool originMode_ = false;
    };
};
