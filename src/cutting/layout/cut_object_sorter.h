// CZM_TalvoCutObjectSorter: the order in which the paths of one sub-job reach the command builder.
// Paths are nested inside the closed paths that contain them, so holes, letter counters and small
// pieces inside an outline are always cut before the outline around them. Each level is then
// ordered by a walk that starts at a corner or side of the layout and moves either to the next
// corner-most piece or to a strictly nearer one. Draw and score work can go ahead as lists of
// their own.
//
// Units: every box is in internal units (1/96 inch) of the paths' tight boxes, y growing down.
// Ownership: entries own their children; the lists own their entries. Paths and objects belong
// to the caller's objects and must outlive the sorter.
#pragma once

#include "cutting/layout/cut_walk.h"
#include "geometry/math/bounds.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZM_TalvoCommandBuilderBase;
class CZM_TalvoCutObjectSorter;
class CZM_TalvoCutObjectSorterEntry;
class CZM_TalvoCutter;
class CZM_TalvoObject;
class CZM_TalvoPath;

class CZM_TalvoCutNestIndex;

/// One level of the nesting: the entries in their order, and the entry that holds the level.
/// Long levels keep a grid of their boxes, so that a new entry meets only the entries that may
/// contain it or lie inside it; the answers and their order are those of a scan of the level.
class CZM_TalvoCutObjectSorterEntryList {
public:
    static constexpr double kBand = 96.0;  // one inch: tops closer than this count as one row

    explicit CZM_TalvoCutObjectSorterEntryList(CZM_TalvoCutObjectSorterEntry* owner = nullptr);
    ~CZM_TalvoCutObjectSorterEntryList();
    CZM_TalvoCutObjectSorterEntryList(const CZM_TalvoCutObjectSorterEntryList&) = delete;
    CZM_TalvoCutObjectSorterEntryList& operator=(const CZM_TalvoCutObjectSorterEntryList&) = delete;

    const std::vector<std::unique_ptr<CZM_TalvoCutObjectSorterEntry>>& Entries() const { return entries_; }
    bool IsEmpty() const { return entries_.empty(); }
    double Band() const { return kBand; }

    /// Appends the entry and makes this list its parent list.
    void Append(std::unique_ptr<CZM_TalvoCutObjectSorterEntry> entry);
    /// Deletes every entry.
    void Clear();
    /// Hands every entry over, in order; the list is left empty.
    std::vector<std::unique_ptr<CZM_TalvoCutObjectSorterEntry>> TakeAll();
    /// Offers the entry to the entries of the list, else appends it and adopts the entries it
    /// contains. `parent`, when given, grows by the new entry's box.
    void InsertNested(std::unique_ptr<CZM_TalvoCutObjectSorterEntry> entry,
                      CZM_TalvoCutObjectSorterEntry* parent);
    /// The same among compounds only, by their boxes; any other entry is refused (false).
    bool InsertCompound(std::unique_ptr<CZM_TalvoCutObjectSorterEntry> entry);
    /// Offers `entry` to the entries that may contain it, in list order (only to compounds with
    /// `compoundsOnly`); true when one took it.
    bool OfferToEntries(std::unique_ptr<CZM_TalvoCutObjectSorterEntry>& entry, bool compoundsOnly);
    /// Moves every other entry that `added` contains into its children, in list order; true when
    /// any moved.
    bool AdoptInto(CZM_TalvoCutObjectSorterEntry& added, bool compoundsOnly);
    /// Orders every level below, then this one, by the sorter's mode.
    void Sort(const CZM_TalvoCutObjectSorter& sorter, int depth);

private:
    void OrderByWalk(const CZM_TalvoCutObjectSorter& sorter);
    /// The entries that may contain `entry` or lie inside it, in list order.
    std::vector<CZM_TalvoCutObjectSorterEntry*> Containers(const CZM_TalvoCutObjectSorterEntry& entry);
    std::vector<CZM_TalvoCutObjectSorterEntry*> Contained(const CZM_TalvoCutObjectSorterEntry& entry);
    void Renumber();

    std::vector<std::unique_ptr<CZM_TalvoCutObjectSorterEntry>> entries_;
    CZM_TalvoCutObjectSorterEntry* owner_;
    std::unique_ptr<CZM_TalvoCutNestIndex> index_;  // built once the level is long
    std::uint64_t nextNumber_ = 0;  // list numbers grow with the list order
};

/// Entry types, as the builder is told.
enum class CZM_CutEntryType : int { Cut = 0, Draw = 1, Score = 2, Image = 3 };

/// A piece of the cut: one path, or (for image entries) one object.
class CZM_TalvoCutObjectSorterEntry {
public:
    static constexpr double kEmptyMin = 999999999.0;
    static constexpr double kEmptyMax = -999999999.0;

    CZM_TalvoCutObjectSorterEntry(CZM_CutEntryType type = CZM_CutEntryType::Cut, int tool = 0);
    virtual ~CZM_TalvoCutObjectSorterEntry();
    CZM_TalvoCutObjectSorterEntry(const CZM_TalvoCutObjectSorterEntry&) = delete;
    CZM_TalvoCutObjectSorterEntry& operator=(const CZM_TalvoCutObjectSorterEntry&) = delete;

    /// 0 for a plain entry, 1 for a compound.
    virtual int GetKind() const { return 0; }
    bool IsCompound() const { return GetKind() == 1; }
    /// Plain: both have paths and the own closed path contains the other's (tolerant test; the
    /// inner path is marked inner). Compound: the other's box lies inside the own, edges included.
    virtual bool Contains(CZM_TalvoCutObjectSorterEntry& other) const;
    /// Takes `entry` (and then ownership) when this entry contains it; nests it below the child
    /// that contains it, or among the children, adopting the children it contains.
    bool Insert(std::unique_ptr<CZM_TalvoCutObjectSorterEntry>& entry);
    /// Sends the entry to the builder: action and tool, the children, then the own path.
    virtual void Emit(const CZM_TalvoCutter* cutter, CZM_TalvoCommandBuilderBase& builder) const;

    /// The path and its freshly computed tight box; false for a null path.
    bool SetPath(CZM_TalvoPath* path);
    /// The object (an image to engrave), its first path and its box; false for a null object.
    bool SetObject(const CZM_TalvoObject* object);
    void ClearVisited();
    /// The box becomes the union of the children's; all zero without children.
    void UpdateBoundsFromChildren();
    /// Moves path, type, tool, box, visited flag, object and children into `target`.
    void TransferTo(CZM_TalvoCutObjectSorterEntry& target);
    /// Grows the box by another box.
    void Widen(const CZM_Bounds& box);

    CZM_TalvoPath* GetPath() const { return path_; }
    const CZM_TalvoObject* GetObject() const { return object_; }
    CZM_TalvoCutObjectSorterEntryList& Children() { return children_; }
    const CZM_TalvoCutObjectSorterEntryList& Children() const { return children_; }
    void SetParentList(CZM_TalvoCutObjectSorterEntryList* list) { parentList_ = list; }
    const CZM_Bounds& Box() const { return box_; }
    void SetBox(const CZM_Bounds& box) { box_ = box; }
    CZM_CutEntryType GetType() const { return type_; }
    int GetTool() const { return tool_; }
    void SetVisited(bool visited) { visited_ = visited; }
    /// Position key in the holding list: grows with the list order.
    std::uint64_t GetListNumber() const { return listNumber_; }
    void SetListNumber(std::uint64_t number) { listNumber_ = number; }

protected:
    /// After children left for a new entry: a pathless entry's box follows its children.
    void RefreshBoxAfterAdoption();

    CZM_TalvoPath* path_ = nullptr;
    const CZM_TalvoObject* object_ = nullptr;
    CZM_TalvoCutObjectSorterEntryList children_ {this};
    CZM_TalvoCutObjectSorterEntryList* parentList_ = nullptr;
    CZM_Bounds box_ {kEmptyMin, kEmptyMin, kEmptyMax, kEmptyMax};
    CZM_CutEntryType type_;
    int tool_;
    bool visited_ = false;
    std::uint64_t listNumber_ = 0;
};

/// All paths of one object, nested among themselves; compounds nest by their boxes.
class CZM_TalvoCutObjectSorterEntryCompound : public CZM_TalvoCutObjectSorterEntry {
public:
    using CZM_TalvoCutObjectSorterEntry::CZM_TalvoCutObjectSorterEntry;

    int GetKind() const override { return 1; }
    bool Contains(CZM_TalvoCutObjectSorterEntry& other) const override;
    /// Insert among compounds only; false for an entry that is not a compound or not inside.
    bool InsertCompound(std::unique_ptr<CZM_TalvoCutObjectSorterEntry>& entry);
    void Emit(const CZM_TalvoCutter* cutter, CZM_TalvoCommandBuilderBase& builder) const override;
};

/// Sort flags.
enum class CZM_CutSortFlags : int {
    None = 0,
    Compound = 2,  // the paths of one object stay together under one compound
    ScoreList = 8,  // score objects go to the score list
    Images = 16,  // image objects become image entries
    DrawList = 32,  // draw objects go to the draw list
};

class CZM_TalvoCutObjectSorter {
public:
    static constexpr double kThreshold = 296.0;  // internal units: the gate of the nearest step

    /// The cutter is handed to image engraving and path output; not owned, may be null.
    explicit CZM_TalvoCutObjectSorter(const CZM_TalvoCutter* cutter);
    ~CZM_TalvoCutObjectSorter();
    CZM_TalvoCutObjectSorter(const CZM_TalvoCutObjectSorter&) = delete;
    CZM_TalvoCutObjectSorter& operator=(const CZM_TalvoCutObjectSorter&) = delete;

    /// With `replace` the source objects are forgotten first; the objects are not owned.
    void AddObjects(const std::vector<CZM_TalvoObject*>& objects, bool replace);
    /// Builds the entries of the source objects and orders every list. `flags` are
    /// CZM_CutSortFlags bits; unknown bits are ignored.
    void Sort(CZM_CutSortMode mode, int flags);
    /// The draw list, then the score list, then the main list.
    void Emit(const CZM_TalvoCutter* cutter, CZM_TalvoCommandBuilderBase& builder) const;

    CZM_CutSortMode GetMode() const { return mode_; }
    bool HasFlag(CZM_CutSortFlags flag) const { return (flags_ & static_cast<int>(flag)) != 0; }
    double GetThresholdX() const { return thresholdX_; }
    double GetThresholdY() const { return thresholdY_; }
    const CZM_TalvoCutObjectSorterEntryList& MainList() const { return main_; }
    const CZM_TalvoCutObjectSorterEntryList& DrawList() const { return draw_; }
    const CZM_TalvoCutObjectSorterEntryList& ScoreList() const { return score_; }

private:
    void AddObject(CZM_TalvoObject& object);
    void AddPaths(const std::vector<CZM_TalvoPath*>& paths, CZM_CutEntryType type, int tool,
                  CZM_TalvoCutObjectSorterEntryList& target);
    /// One path of an object whose paths stay together: offered to the gathering entry first,
    /// else nested among its children, which widens the gathering entry's box.
    static void AddNestedPath(CZM_TalvoCutObjectSorterEntry& gathering,
                              std::unique_ptr<CZM_TalvoCutObjectSorterEntry> entry);
    void DeleteEntries();

    std::vector<CZM_TalvoObject*> objects_;
    CZM_CutSortMode mode_ = CZM_CutSortMode::TopLeft;
    int flags_ = 0;
    CZM_TalvoCutObjectSorterEntryList main_;
    CZM_TalvoCutObjectSorterEntryList draw_;
    CZM_TalvoCutObjectSorterEntryList score_;
    double thresholdX_ = kThreshold;
    double thresholdY_ = kThreshold;
    const CZM_TalvoCutter* cutter_;
};
