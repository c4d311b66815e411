// CZM_CanvasCullIndex: a grid over the boxes of a page's top-level objects, so that drawing a
// small part of the view again visits the few objects near it instead of every object of the
// page. It gives every top-level object that may paint into that part (and may give a few more,
// which the culling then leaves out), in the page's order. A large group or layer folder among
// them gets an index of its own over its children, kept the same way, so that a page whose
// objects lie in one group is culled by what the part meets too (ChildrenNear).
//
// It follows the page through a box log (CZM_TreeBoxLog) and the root's child list: after an
// edit it reads again only the objects the log names and those that joined the root; the others
// keep their places in the grid. Too many changes, another root or a lost log read every object
// again. A shape without children is kept by its box widened by its widest stroke, mitre tips
// included (WidestStroke), so that it can be judged by what it may paint; a container by its box
// widened by its stroke as the culling widens it (StrokePad).
//
// Main thread only: the drawing threads get the list it returns. Units: 1/96 inch.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/box_grid.h"
#include "geometry/math/point.h"
#include "objects/tree_box_log.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CZM_TalvoObject;

class CZM_CanvasCullIndex {
public:
    /// The root's children whose widened box lies within `pad` of `visible` (within `shapePad`
    /// for a shape without children), front to back as the root holds them. `shapePad` is at most
    /// `pad`.
    const std::vector<CZM_TalvoObject*>& ObjectsNear(const CZM_TalvoObject& root, const CZM_Bounds& visible,
                                                     double pad, double shapePad);
    /// ObjectsNear with no pad, for a pick that asks each object itself: the children of its
    /// containers are not looked for, and ChildrenNear gives none until the next ObjectsNear.
    /// A pick after an edit inside a large group would read the group's index again, 20-30 ms
    /// at 100,000 members, for children it never asks.
    const std::vector<CZM_TalvoObject*>& TopObjectsNear(const CZM_TalvoObject& root, const CZM_Bounds& box);

    /// The children of `container` that may paint into the part the last ObjectsNear was given,
    /// in their order, where the container is one of the large ones it gave (at any depth);
    /// nothing where the container's children are to be walked whole. Safe from several threads
    /// at once until the next ObjectsNear.
    const std::vector<CZM_TalvoObject*>* ChildrenNear(const CZM_TalvoObject& container) const;
    /// How many children ChildrenNear gives of the part's own containers, all together.
    std::size_t CountChildrenNear() const;

    /// Brings the index up to the root's children as the next ObjectsNear would, so that it
    /// finds them at once.
    void Prepare(const CZM_TalvoObject& root) { Follow(root); }

    /// The root's tree revision where the index stands for the root's children as they are, so
    /// that the next call reads no object again; nothing otherwise.
    std::optional<std::uint64_t> StandsAt(const CZM_TalvoObject& root) const;
    /// After a step that did nothing but move every child of the root by `by` (1/96 inch), taken
    /// where StandsAt gave `before`: every entry moves with its object, at once, and the index
    /// stands for the root again. Nothing happens where the index has followed the root since.
    void TakeMoveOfEverything(const CZM_TalvoObject& root, std::uint64_t before, CZM_PointD by);

    /// How many times the objects were all read since the index was made: for tests.
    int GetRebuildCount() const { return rebuilds_; }

private:
    struct Entry {
        CZM_TalvoObject* object = nullptr;
        CZM_Bounds box;  // the hull box widened by the stroke (the widest, for a shape)
        double mitre = 0;  // how far `box` reaches past the stroke's width, which the grid leaves out
        // Orders the entries as the root's list does. Ranks are spaced apart, so that objects put in
        // or moved in the list take ranks between their neighbours' and the others keep theirs.
        std::uint64_t rank = 0;
        bool live = true;  // still a child of the root (its object is never read otherwise)
        bool gridded = false;  // listed in the grid's cells with `box` less its mitre
        bool boxed = true;  // `box` says where it paints (not all-zero, finite, no layer or text)
        bool shape = false;  // no children: judged by the shape's pad
    };
    void Follow(const CZM_TalvoObject& root);
    /// The root's children near `visible`, as ObjectsNear gives them, into objects_.
    void FindObjectsNear(const CZM_TalvoObject& root, const CZM_Bounds& visible, double pad, double shapePad);
    /// Gives the large containers among the objects found their children near the part.
    void FindChildrenNear(const CZM_Bounds& visible, double pad, double shapePad);
    /// Brings the entries into the root's order; false when too much changed.
    bool FollowChildren(const CZM_TalvoObject& root);
    /// Gives the entries order_[first, last), put in since the last call, ranks between their
    /// neighbours'; false when the neighbours leave no room.
    bool RankBetween(std::size_t first, std::size_t last);
    /// Spaces every entry's rank apart again, in the root's order.
    void RankAll();
    void Rebuild(const CZM_TalvoObject& root);
    /// A new entry for a child of the root, kept outside the grid.
    std::uint32_t AddLoose(CZM_TalvoObject& object);
    /// Reads the object's box again; the entry leaves the grid.
    void Reread(std::uint32_t id);
    /// Reads the entry's box and how it is culled from its object; safe on several threads.
    static void Read(Entry& entry);
    /// Widens the box Read gave by where the object's shadows and decorations paint (CullBox),
    /// which are objects of their own outside the tree; main thread only.
    static void WidenPastBox(Entry& entry);

    const CZM_TalvoObject* root_ = nullptr;
    std::uint64_t revision_ = 0;
    /// Where every entry's object stands from where its `box` and the grid say: the moves of
    /// everything taken since the grid was laid, added up. Each box read is kept less it.
    CZM_PointD offset_;
    CZM_TreeBoxLog log_;
    int rebuilds_ = 0;
    /// Entries of objects that left the root since the grid was laid.
    std::size_t gone_ = 0;
    std::vector<Entry> entries_;
    /// The entries of the root's children, in the root's order, and their objects: a list that
    /// did not change is told by one pass over two arrays of addresses.
    std::vector<std::uint32_t> order_;
    std::vector<const CZM_TalvoObject*> orderObjects_;
    /// Entries outside the grid, asked at every call: boxes over many cells, unboxed objects and
    /// those read again or added since the grid was laid.
    std::vector<std::uint32_t> loose_;
    CZM_BoxGrid grid_;
    /// The widest `mitre` of the entries in the grid, by which a call widens the cells it asks.
    double gridMitre_ = 0;
    /// Cell c holds cellEntries_[cellStart_[c] .. cellStart_[c + 1]).
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellEntries_;
    /// The call that last took each entry, so an entry in several cells is taken once.
    std::vector<std::uint32_t> seen_;
    std::uint32_t call_ = 0;
    std::vector<std::uint32_t> found_;
    std::vector<CZM_TalvoObject*> objects_;

    /// The indexes of the large containers met lately, the least lately met replaced first.
    struct Inner {
        std::unique_ptr<CZM_CanvasCullIndex> index;
        std::uint32_t lastCall = 0;
    };
    std::vector<Inner> inner_;
    /// The containers the last call gave their children for, and the index that gave them.
    std::vector<std::pair<const CZM_TalvoObject*, const CZM_CanvasCullIndex*>> near_;
};
