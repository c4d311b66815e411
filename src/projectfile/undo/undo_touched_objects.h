// CZM_UndoTouchedObjects: an edit of a few objects of a page, recorded as those objects instead of
// the whole page. Before the edit it writes the objects that hold what the edit will touch, as
// they stand, each with its place (parent and index); once the edit is done it finds what now
// stands in their places and whatever the edit added. The step takes the written objects out and
// puts those in; its undo does the reverse. A command of a few objects then costs the same on a
// page of 100,000.
//
// What is written are the page's units: the children of the root, or of the layer folders on the
// way down to a touched object (a touched layer folder is a unit itself). A touched object inside
// a group brings the whole top group. Everything outside the units must keep its content and its
// order among its siblings; FindAfter checks that by counting every container's children, and a
// step that broke it is refused rather than kept wrong.
//
// The pass after the edit reads only the children that joined a child list meanwhile (a shape
// log watching the page tells them, and an object made at a freed address joins too); any other
// child stood where it stands, and is judged by what the pass before the edit read of it.
//
// Ownership: the page and its objects are the caller's; the live pointers are read only while the
// edit runs, between construction and FindAfter.
#pragma once

#include "geometry/math/bounds.h"
#include "objects/object.h"
#include "objects/tree_shape_log.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CZM_TalvoDrelmV4;
class CZM_TalvoPage;

class CZM_UndoTouchedObjects {
public:
    /// A unit as it stood before the edit.
    struct Before {
        int id = -1;
        int parentId = -1;
        int index = -1;
        std::string form;  // its object element, as the codec writes it
    };

    /// Writes the units holding `objects` with the codec (set up for undo files), before the edit.
    /// `arriving` are objects made before the edit and not yet on the page, which the edit puts
    /// there: they count as added, as the objects the edit makes do.
    CZM_UndoTouchedObjects(CZM_TalvoPage& page, const CZM_ObjectList& objects, CZM_TalvoDrelmV4& codec,
                           const CZM_ObjectList& arriving = {});

    CZM_TalvoPage& GetPage() const { return page_; }
    /// The units in an order that takes them out one after the other at their recorded indices
    /// (within a parent, the last first), handed over once.
    std::vector<Before> TakeBefore() { return std::move(before_); }
    /// The live units, valid until the edit starts.
    const CZM_ObjectList& GetUnits() const { return units_; }
    /// Once the edit is done: every object that now stands where the units stood or that the
    /// edit added, with its index, each parent's in the order they stand. Nothing when objects
    /// outside the units changed place (the counts disagree): the step cannot be kept.
    using After = std::vector<std::pair<CZM_TalvoObject*, int>>;
    std::optional<After> FindAfter() const;
    /// Internal units: where drawing the units reached before the edit and drawing `after`
    /// reaches now. Nothing when one of them may paint outside its box, or when there is none.
    std::optional<CZM_Bounds> ChangedArea(const After& after) const;

private:
    /// A container the units may stand in, and how many of its children are no unit.
    struct Kept {
        const CZM_TalvoObject* container;
        std::size_t others;
        bool operator<(const Kept& other) const
        {
            return container != other.container ? container < other.container : others < other.others;
        }
        bool operator==(const Kept& other) const = default;
    };
    /// A set asked once for every child of every container: most answers are no, and a test of
    /// its least and greatest value gives them without a lookup.
    template <typename T> class SortedSet {
    public:
        void Add(T value) { values_.push_back(value); }
        /// Sorts what was added; call before the first Contains.
        void Seal()
        {
            std::sort(values_.begin(), values_.end(), std::less<T> {});
            values_.erase(std::unique(values_.begin(), values_.end()), values_.end());
        }
        bool Contains(T value) const
        {
            const std::less<T> less;
            return !values_.empty() && !less(value, values_.front()) && !less(values_.back(), value)
                && std::binary_search(values_.begin(), values_.end(), value, less);
        }
        const std::vector<T>& Values() const { return values_; }

    private:
        std::vector<T> values_;
    };

    /// True for what the edit touched or made, as it stands after the edit.
    bool IsTouched(const CZM_TalvoObject& object) const;

    CZM_TalvoPage& page_;
    int firstNewId_;  // every object the edit makes has an id at least this
    CZM_ObjectList units_;
    std::vector<Before> before_;
    SortedSet<const CZM_TalvoObject*> members_;  // the units and everything in them
    SortedSet<int> memberIds_;
    std::vector<Kept> kept_;  // sorted
    /// What the pass before the edit read of the containers' children, for the pass after it:
    /// the containers it walked and the layer folders among their children. The log tells which
    /// children joined a list since, and only those are read again.
    SortedSet<const CZM_TalvoObject*> recorded_;
    SortedSet<const CZM_TalvoObject*> folders_;
    CZM_TreeShapeLog log_;
    std::optional<CZM_Bounds> reachBefore_;  // nothing until a unit reaches somewhere
    bool reachKnown_ = true;
};
