// CZM_TalvoNodeFinder: what lies under a document point for the tools that edit outlines: the
// object a click picks, and the node or segment of a selected outline nearest to the point. The
// node tool, the text tools and the distort tool share these searches; they keep no state.
//
// Units: points are inches; distances are 1/96 inch. The nodes, segments and objects a hit names
// belong to the page.
#pragma once

#include "geometry/paths/path_hit.h"

#include <cstdint>

class CZM_TalvoObject;
class CZM_TalvoPage;
struct CZM_TalvoPathNode;

/// A node or a segment found near a point, and its object.
struct CZM_TalvoNodeHit {
    double distance = 0.0;  // 1/96 inch, to the node or the segment
    CZM_TalvoPathNode* node = nullptr;  // the node found, or null
    CZM_TalvoPathHit* segment = nullptr;  // &segmentRecord when a segment won, else null
    CZM_TalvoObject* object = nullptr;  // the object tested
    CZM_TalvoPathHit segmentRecord;

    CZM_TalvoNodeHit() = default;
    CZM_TalvoNodeHit(const CZM_TalvoNodeHit& other) { *this = other; }
    CZM_TalvoNodeHit& operator=(const CZM_TalvoNodeHit& other);
};

/// Options of FindObjectAt.
namespace NodeFinderFlag {
inline constexpr std::uint32_t OutlineOfLayers = 0x4;  // layer objects must also pass the outline test
inline constexpr std::uint32_t WideOutline = 0x20;  // the outline test widens its tolerance
inline constexpr std::uint32_t TextsOnly = 0x80;
}  // namespace NodeFinderFlag

class CZM_TalvoNodeFinder {
public:
    /// A node this near always wins over a segment.
    static constexpr double kSureNodeDistance = 3.0;
    static constexpr double kSegmentSearchDistance = 4.0;

    /// The object a click at (x, y) picks: a selected object whose outline is hit, else the
    /// topmost object of the visible, unlocked layers whose box is hit, else a selected object
    /// whose box holds the point. Null when none.
    static CZM_TalvoObject* FindObjectAt(double x, double y, CZM_TalvoPage& page, std::uint32_t flags);
    /// The same search inside one object: layer folders are searched child by child from the top.
    static CZM_TalvoObject* FindObjectInLayer(double x, double y, CZM_TalvoObject& object,
                                              std::uint32_t flags);
    /// The nearest node or segment of the selected objects (the path of a text on a path), else of
    /// the topmost object under the point. False, with the hit's object cleared, when none.
    /// `reachScale` widens every search distance (the node tool keeps its reach a few pixels wide
    /// when zoomed out).
    static bool FindNodeInSelection(double x, double y, CZM_TalvoPage& page, CZM_TalvoNodeHit& hit,
                                    double reachScale = 1.0);
    /// The nearest node or segment of one object's outline. False, with the hit cleared, when
    /// neither lies within reach.
    static bool FindNodeInObject(double x, double y, CZM_TalvoObject& object, CZM_TalvoNodeHit& hit,
                                 double reachScale = 1.0);
};
