// CZM_TalvoNodeSelection: the nodes the user has selected for node editing, in the order they
// were selected. The node tool, the pen, select-all and the node-kind and delete commands act
// through it; it moves, converts and deletes the nodes on their paths and tells the owning
// objects to refresh. Undo recording is the callers' business.
//
// An entry names an anchor, and optionally one of its control points when that was what the user
// picked, so one anchor may appear twice: once plain and once through a handle.
#pragma once

#include "geometry/paths/path_flags.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CZM_TalvoObject;
class CZM_TalvoPath;
struct CZM_TalvoPathNode;

struct CZM_TalvoNodeSelectionEntry {
    CZM_TalvoObject* object = nullptr;  // owns `path`
    CZM_TalvoPathNode* anchor = nullptr;  // never null while selected
    CZM_TalvoPathNode* control = nullptr;  // the picked handle of `anchor`, or null
    CZM_TalvoPath* path = nullptr;
};

/// Options of CZM_TalvoNodeSelection::ToggleNode.
enum class CZM_NodeToggle : std::uint32_t {
    Add = 0,
    Toggle = 1,  // a node already selected leaves the selection
    IgnoreControls = 2,  // control points are not selected
};
template <> struct CZM_IsFlagSet<CZM_NodeToggle> : std::true_type { };

class CZM_TalvoNodeSelection {
public:
    using PathOwners = std::unordered_map<CZM_TalvoPath*, CZM_TalvoObject*>;

    CZM_TalvoNodeSelection() = default;
    /// Frees the entries without touching their nodes, which may be gone by then.
    ~CZM_TalvoNodeSelection() = default;
    CZM_TalvoNodeSelection(const CZM_TalvoNodeSelection&) = delete;
    CZM_TalvoNodeSelection& operator=(const CZM_TalvoNodeSelection&) = delete;

    const std::vector<std::unique_ptr<CZM_TalvoNodeSelectionEntry>>& Entries() const { return entries_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    bool IsEmpty() const { return entries_.empty(); }

    /// Adds the node (a control point through its anchor); an anchor already selected stays, or
    /// leaves under Toggle. Null objects or nodes, and control points under IgnoreControls, are
    /// not selected.
    void ToggleNode(CZM_TalvoObject* object, CZM_TalvoPathNode* node, CZM_TalvoPath* path,
                    CZM_NodeToggle flags);
    /// Forgets the picked handles; the anchors stay selected.
    void ClearControlNodes();
    /// Empties the selection, clearing the anchors' selected marks.
    void Clear();
    /// Drops the entries in decorations (a lattice's mesh, a shadow) of `object` or of objects
    /// inside it, clearing their anchors' marks: a rebuilt decoration frees its nodes.
    void ForgetDecorationsOf(const CZM_TalvoObject& object);
    /// Exactly one entry, and its anchor has a handle.
    bool IsSingleAnchorWithHandles() const;
    /// What an edit of the selected nodes changes: the objects that own them, each once, and the
    /// objects whose decorations (a lattice's mesh, a shadow) those are.
    std::vector<CZM_TalvoObject*> EditedObjects() const;
    /// ExpandStyle once on each owning object.
    void ExpandOwnerStyles();
    /// Deletes every selected anchor. A path left with fewer than two anchors is removed from its
    /// object, and an object left without outline paths is appended to `emptied`. `survivors`,
    /// when given, maps each edited path that survived to its object. The selection ends empty.
    void DeleteSelectedNodes(std::vector<CZM_TalvoObject*>& emptied, PathOwners* survivors = nullptr);
    /// Returns how many anchors were made cusps.
    int MakeSelectedNodesCusp();
    /// Returns how many anchors were converted.
    int SetNodeKind(CZM_NodeKind kind);
    /// Moves one node by (dx, dy) storage units with what hangs on it: an anchor's handles, or a
    /// handle's opposite handle around a smooth or symmetric anchor.
    static void MoveNodeBy(CZM_TalvoPathNode& node, double dx, double dy);
    /// Moves every selected node by (dx, dy) inches, each node once, keeping closed paths closed;
    /// then each edited path and object is refreshed once.
    void MoveSelectedNodes(double dx, double dy);

private:
    /// How many entries name each anchor; select-all over many nodes asks this for every node.
    std::unordered_map<const CZM_TalvoPathNode*, int> anchorCounts_;
    std::vector<std::unique_ptr<CZM_TalvoNodeSelectionEntry>> entries_;
};
