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
// Neither end reads every object of the page: where the folders lie is kept from one step to the
// next, and a log of the page's child lists tells which lists changed and which objects joined
// one since. A list that did not change keeps its units where they stood; one that did is read as
// addresses alone, asking only the objects that joined or were units. A lost log reads the page.
//
// Ownership: the page and its objects are the caller's; the live pointers are read only while the
// edit runs, between construction and FindAfter.
#pragma once

#include "document/selection/object_set.h"
#include "geometry/math/bounds.h"
#include "objects/object.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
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
    /// A container the walk before the edit visited: its units with their indices, in order.
    struct Visited {
        std::vector<std::pair<CZM_TalvoObject*, int>> units;
        std::size_t others = 0;
    };
    /// True for what the edit touched or made, as it stands after the edit.
    bool IsTouched(const CZM_TalvoObject& object) const;
    /// FindAfter reading every child of every container.
    std::optional<After> FindAfterByWalk() const;

    CZM_TalvoPage& page_;
    int firstNewId_;  // every object the edit makes has an id at least this
    CZM_ObjectList units_;
    std::vector<Before> before_;
    CZM_ObjectSet members_;  // the units and everything in them
    std::vector<int> memberIds_;  // their ids, sorted
    std::vector<Kept> kept_;  // sorted
    std::optional<CZM_Bounds> reachBefore_;  // nothing until a unit reaches somewhere
    std::vector<const CZM_TalvoObject*> arriving_;  // addresses only: the edit may destroy them
    std::unordered_map<const CZM_TalvoObject*, Visited> visited_;
    std::uint64_t followed_ = 0;  // the folders' reading the walk before the edit took
    bool reachKnown_ = true;
};
