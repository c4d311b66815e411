// CZM_TalvoSnapTargets: the lines of a page that a moving or resizing selection snaps to: the left
// and right edges of the other objects (vertical lines), their top and bottom edges (horizontal
// lines), optionally their centres, and the grid. Each page owns one store; the canvas fills it
// when a drag starts (CollectFromPage) and asks it at every step (Snap).
//
// Following a page (FollowPage) keeps what it read from one drag to the next: it reads again only
// the top-level objects the page's box log names and those put in the page's list, forgets those
// taken out, and leaves the selected ones out by marking them, so that a drag on a full page reads
// its few changed objects instead of every one.
//
// Filling reads each object's box once and keeps it. The first few searches of a filling read
// every line; a drag that goes on lays each axis's lines into buckets as wide as the snap's reach,
// once, so that a search then reads only the lines within reach of the edges it snaps.
//
// Units: 1/96 inch throughout. A target's extent along the other axis (from, to) is where a
// guide line is drawn. The targets are owned by the store; a snap result points into it and is
// valid until the next snap or until the store is filled again.
#pragma once

#include "geometry/math/bounds.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CZM_DrawContext;
class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_TalvoSelection;

enum class CZM_SnapTargetKind : int { Object = 0, Grid = 1 };

struct CZM_TalvoSnapTarget {
    double coordinate = 0.0;  // x of a vertical line, y of a horizontal one
    double from = 0.0;  // extent along the other axis
    double to = 0.0;
    const CZM_TalvoObject* object = nullptr;  // not owned; null for a grid line
    CZM_SnapTargetKind kind = CZM_SnapTargetKind::Object;
};

/// The target each edge and centre of a rectangle snapped to, or null.
struct CZM_TalvoSnapResult {
    const CZM_TalvoSnapTarget* left = nullptr;
    const CZM_TalvoSnapTarget* centreX = nullptr;
    const CZM_TalvoSnapTarget* right = nullptr;
    const CZM_TalvoSnapTarget* top = nullptr;
    const CZM_TalvoSnapTarget* centreY = nullptr;
    const CZM_TalvoSnapTarget* bottom = nullptr;

    int Count() const;
};

/// Edges of a snap request; Exact snaps only what already lies on a target.
namespace SnapEdge {
inline constexpr std::uint32_t Left = 0x1;
inline constexpr std::uint32_t Top = 0x2;
inline constexpr std::uint32_t Right = 0x4;
inline constexpr std::uint32_t Bottom = 0x8;
inline constexpr std::uint32_t All = 0xF;
inline constexpr std::uint32_t Exact = 0x100;
}  // namespace SnapEdge

/// The program-wide snap settings (the View menu's snap switches and the grid spacing).
struct CZM_SnapSettings {
    bool toCentres = false;
    bool insideGroups = false;
    bool toGrid = false;
    bool optionD = false;  // kept for the View menu; no snap reads it
    double gridSpacing = 1.0;  // inches
};
const CZM_SnapSettings& SnapSettings();
void SetSnapToCenters(bool on);
void SetSnapInsideGroups(bool on);
void SetSnapToGrid(bool on);
/// Ignored unless positive.
void SetSnapGridSpacing(double inches);

class CZM_TalvoSnapTargets {
public:
    /// How near an edge must come to a line to snap.
    static constexpr double kSnapDistance = 10.0;

    CZM_TalvoSnapTargets();
    ~CZM_TalvoSnapTargets();
    CZM_TalvoSnapTargets(CZM_TalvoSnapTargets&&) noexcept;
    CZM_TalvoSnapTargets& operator=(CZM_TalvoSnapTargets&&) noexcept;

    /// Forgets the object targets; the grid targets stay.
    void Clear();
    /// Clears, then takes the targets of every top-level object of the page (none without one),
    /// skipping selected objects when asked.
    void CollectFromPage(const CZM_TalvoPage* page, bool skipSelected);
    /// Adds the targets of one object: with snapping inside groups, of each object in a
    /// container instead of the container's own box, each cut to what the clip outlines of its
    /// groups let show (one they hide whole gives none). Hidden objects give none.
    void AddObject(const CZM_TalvoObject* object, bool skipSelected);
    /// Gives the targets CollectFromPage(page, true) would, keeping the page's lines from the last
    /// call: only the top-level objects changed or put in since are read again. A page read
    /// another way (snapping inside groups, another page, more changes than the page's box log
    /// keeps) is read whole.
    void FollowPage(const CZM_TalvoPage& page);
    /// Whether the store follows the page, so that FollowPage reads only what changed.
    bool Follows(const CZM_TalvoPage& page) const;

    /// Snaps the edges named by the flags to the nearest grid line within reach; returns how many
    /// axes snapped (0 to 2). On each axis the first edge (left, top) is tried before the second.
    int SnapToGrid(const CZM_Bounds& rect, std::uint32_t flags, CZM_TalvoSnapResult& result);
    /// Snaps the rectangle: to the grid when that is on and snaps, else each named edge (and the
    /// centres when snapping to centres) to the nearest object line within reach. Returns the
    /// number of hits.
    int Snap(const CZM_Bounds& rect, std::uint32_t flags, CZM_TalvoSnapResult& result);
    /// Strokes one blue guide per hit, from the target's extent to the selection's box (1/96
    /// inch), and returns the number of lines; `drawn` becomes the area they cover (1/96 inch).
    int DrawGuides(const CZM_Bounds& selectionBox, const CZM_TalvoSnapResult& result,
                   CZM_DrawContext& context, CZM_Bounds& drawn) const;

    /// No object gives a line.
    bool IsEmpty() const;
    /// Ordered by coordinate; among equal coordinates the target added last comes first.
    const std::vector<CZM_TalvoSnapTarget>& VerticalTargets();
    const std::vector<CZM_TalvoSnapTarget>& HorizontalTargets();

private:
    /// An object that gives lines: its tight box, and whether its centre lines were taken.
    struct Source {
        CZM_Bounds box;
        const CZM_TalvoObject* object = nullptr;
        bool centres = false;
    };
    /// The lines of one axis, each named by its source and which of the source's lines it is
    /// (first edge, second edge, centre), in the order they were added; and, once laid, the
    /// buckets they lie in, each a run of `byBucket`.
    struct Lines {
        std::vector<double> coordinate;
        std::vector<std::uint32_t> name;  // source * 3 + which
        double low = 0.0;  // the first bucket's start
        double perUnit = 0.0;  // buckets a unit
        std::vector<std::uint32_t> bucketStart;  // one more than the buckets
        std::vector<std::uint32_t> byBucket;  // indices into `coordinate`
        std::vector<std::uint8_t> bucketSorted;  // whether a bucket's run is in order by coordinate
        bool laid = false;
    };
    /// Adds the sources an object gives, as AddObject takes them, without their lines. `shown`
    /// is where the clips of the groups around the object let it show; none where nothing clips.
    void AddSources(const CZM_TalvoObject* object, bool skipSelected,
                    const std::optional<CZM_Bounds>& shown = std::nullopt);
    /// Adds the lines of a source, on both axes.
    void AddLines(std::size_t source);
    /// The target of the line `name` of an axis.
    CZM_TalvoSnapTarget TargetOf(bool vertical, std::uint32_t name) const;
    /// Takes each source's lines of the axis and lays them into buckets, once a filling.
    void Lay(bool vertical);
    /// The nearest line within reach of the value, as a list ordered by coordinate (the later of
    /// equal lines first) gives it: the first line at or above the value, else the one below it,
    /// whichever is nearer, the one above on a tie. Put into the slot's target; null without one.
    const CZM_TalvoSnapTarget* Nearest(bool vertical, double value, double reach, CZM_TalvoSnapTarget& slot);
    /// Snaps each value asked (left, right, top, bottom, the centres across and down) as Nearest
    /// does, reading every line once.
    void Scan(const std::array<bool, 6>& asked, const std::array<double, 6>& values, double reach,
              std::array<const CZM_TalvoSnapTarget*, 6>& found);
    /// Fills the ordered list of one axis from the sources, when asked for.
    const std::vector<CZM_TalvoSnapTarget>& Ordered(bool vertical);
    /// Whether a line of the buckets still stands for its source as it is now, unselected.
    bool Stands(std::uint32_t name) const;
    /// Whether the line `name` comes after `other` in a followed page's order.
    bool IsLater(std::uint32_t name, std::uint32_t other) const;
    /// Brings the followed page's children up to the root's list: those that left give no more
    /// lines, those that came give theirs beside the buckets. False when too much changed.
    bool FollowChildren(const CZM_TalvoObject& root);
    /// Fills the store from the page's top-level objects as CollectFromPage does, and each
    /// child's visibility into `visible` when given.
    void Collect(const CZM_TalvoPage& page, bool skipSelected, std::vector<std::uint8_t>* visible);
    /// Reads the page whole, without leaving the selected out, and starts following it.
    void Refollow(const CZM_TalvoPage& page);
    /// The top-level objects of the followed page that changed since they were read (named by
    /// the log, or shown or hidden), and the selected ones among those that give lines.
    void ReadChildren(const CZM_TalvoSelection& selection, std::vector<std::uint32_t>& changed,
                      std::vector<std::uint32_t>& selected);
    /// Reads the changed objects again; false when one no longer gives lines where it did, or
    /// now gives some where it did not.
    bool ReadNoted(const std::vector<std::uint32_t>& changed);

    struct Following;
    /// Set while the store follows a page.
    std::unique_ptr<Following> following_;

    /// A selection of up to this many objects is found among the followed page's children by
    /// their addresses; a larger one costs more to sort than reading every child does.
    static constexpr std::size_t kMostSelectedFoundByAddress = 1024;
    /// Up to this many children named or selected are each found by a scan of the addresses.
    static constexpr std::size_t kMostChildrenFoundOneByOne = 8;
    /// Searches of a filling that read every line before the lines are laid into buckets.
    static constexpr int kSearchesBeforeLaying = 4;

    std::vector<Source> sources_;
    int searches_ = 0;  // since the store was last filled
    /// The stores the ranges of a large page are read into, kept with their memory.
    std::vector<CZM_TalvoSnapTargets> parts_;
    Lines verticalLines_;
    Lines horizontalLines_;
    std::vector<CZM_TalvoSnapTarget> vertical_;
    std::vector<CZM_TalvoSnapTarget> horizontal_;
    bool verticalOrdered_ = true;
    bool horizontalOrdered_ = true;
    /// The targets the last snap hit: left, right, top, bottom, the centres across and down.
    std::array<CZM_TalvoSnapTarget, 6> hits_ {};
    CZM_TalvoSnapTarget gridX_ {0.0, 0.0, 0.0, nullptr, CZM_SnapTargetKind::Grid};
    CZM_TalvoSnapTarget gridY_ {0.0, 0.0, 0.0, nullptr, CZM_SnapTargetKind::Grid};
};
