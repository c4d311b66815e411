// CZM_ChildListEdit: a run of children put into one container or taken out of it, each at its
// index as InsertChild or RemoveChild of each in turn would put or find it, with the container's
// list shifted once for the run instead of once for each child. The undo of a deletion of every
// other member of a large group puts each member back through its own item, and its redo takes
// each out again: one at a time, each shifted the members above it.
//
// Until the edit closes, the container's list is not what the children give: a child put in
// knows its parent, page and layer colour and stands in no list yet, and a child taken out leaves
// its place in the list empty. The owner closes the edit (Close, or the destructor) before
// anything reads that list.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class CZM_TalvoObject;

class CZM_ChildListEdit {
public:
    explicit CZM_ChildListEdit(CZM_TalvoObject& container);
    ~CZM_ChildListEdit();
    CZM_ChildListEdit(const CZM_ChildListEdit&) = delete;
    CZM_ChildListEdit& operator=(const CZM_ChildListEdit&) = delete;

    /// Up to this many children put into one parent, taken out of it or restacked in it are
    /// handled one at a time, each a search and a shift of its siblings, here and by the tree's
    /// own passes for many: those look up or list every sibling, which would cost a large parent
    /// more than a few searches.
    static constexpr std::size_t kHandledOneByOne = 16;

    CZM_TalvoObject& Container() const { return container_; }
    /// Whether the child may go into the container or out of it through an edit: the container
    /// clips nothing, so the order of its children decides nothing of its boxes, and the child is
    /// no clip outline.
    static bool Handles(const CZM_TalvoObject& container, const CZM_TalvoObject& child);
    /// InsertChild of the child at `index` among the children as the edit has left them so far
    /// (clamped as InsertChild clamps it); answers the child. Children taken out before are
    /// closed up first.
    CZM_TalvoObject* Put(std::unique_ptr<CZM_TalvoObject> child, int index);
    /// RemoveChild of the child, which stands at `index` among the children as the edit has left
    /// them so far; one found elsewhere is searched for. Null for a stranger. Children put in
    /// before go into the list first.
    std::unique_ptr<CZM_TalvoObject> Take(CZM_TalvoObject& child, int index);
    /// Brings the container's list up to date with what the edit put in or took out.
    void Close();

private:
    /// Counts of the places still taken in a list, to find the k-th of them (a Fenwick tree).
    class Places {
    public:
        /// `count` places, every one taken.
        void Reset(std::size_t count);
        /// The places of the list, those holding a child taken.
        void Reset(const std::vector<std::unique_ptr<CZM_TalvoObject>>& list);
        bool IsSet() const { return !tree_.empty(); }
        void Clear() { tree_.clear(); }
        /// The place that is the `rank`-th still taken (from 0), which must exist.
        std::size_t Find(std::size_t rank) const;
        void Free(std::size_t place);

    private:
        std::vector<std::size_t> tree_;  // from 1, as Fenwick trees count
        std::size_t highBit_ = 0;
    };
    struct Placed {
        std::unique_ptr<CZM_TalvoObject> child;
        std::size_t index = 0;
    };
    void PutPlaced();
    void CloseTaken();

    CZM_TalvoObject& container_;
    // A run's first few children are put in or taken out at once, one search or shift each:
    // the passes cost a long list more than those few.
    std::size_t handledAtOnce_ = 0;
    std::vector<Placed> placed_;  // put in, not yet in the list, in the order put
    std::size_t taken_ = 0;  // places left empty in the list
    // While taken_ > 0, once a child was found neither before every place left empty nor after
    // them: the places of the list not left empty.
    Places left_;
    bool grown_ = false;  // the container's boxes grew by a child put in, not its ancestors'
    bool uniteWhenClosed_ = false;  // a child left without its boxes' layout waiting for it
};
