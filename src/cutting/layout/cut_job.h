// CZM_TalvoCutJob: everything one cut command sends: the prepared cut layout of a page, its colour
// groups, and the sub-jobs the cut flow sends one after the other (one per colour, pen, tool or
// tile, or one for everything), with the settings of repeated copies in a grid and the mirror
// flags. The cut-settings panes fill it, the cut flow filters and splits it, and each cutter device
// takes one sub-job at a time.
//
// Units: copies extents and gaps are inches; bounds of sub-jobs and tiles are storage units.
// Ownership: the job owns its sub-jobs, its layout and the pieces its tile sub-jobs hold; the
// objects are the page's (or the layout's).
#pragma once

#include "cutting/layout/cut_by_color.h"
#include "cutting/layout/cut_layout.h"
#include "cutting/layout/cut_sub_job.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

class CZM_TalvoDocument;
class CZM_TalvoPage;

/// One tile as the job cuts it: the tile's rectangle widened by its overlaps, and whether it is cut.
struct CZM_TalvoCutTile {
    CZM_TileRectI rect;
    bool active = true;
};

/// How the cut-by-colour pane turns the checked colour groups into sub-jobs.
enum class CZM_ColorJobMode : int { AllInOne = 0, OnePerColor = 1 };

/// The tiles of a page's tiling as a cut takes them: each widened by its overlaps.
std::vector<CZM_TalvoCutTile> CutTilesOf(const CZM_TalvoTilingData& tiling);

class CZM_TalvoCutJob {
public:
    CZM_TalvoCutJob() = default;
    ~CZM_TalvoCutJob();
    CZM_TalvoCutJob(const CZM_TalvoCutJob&) = delete;
    CZM_TalvoCutJob& operator=(const CZM_TalvoCutJob&) = delete;

    /// Deletes the sub-jobs and clears the layout and the colour groups.
    void Clear();
    /// Deletes the sub-jobs; layout and groups stay.
    void DeleteSubJobs();
    /// Takes the page's objects into the layout, prepares it with the options and groups the cut
    /// objects by colour. The copies extents become the mat's.
    bool Setup(const CZM_TalvoDocument& document, CZM_TalvoPage& page,
               const CZM_TalvoCutLayoutOptions& options);
    /// Prepares the layout again with other options (a tiled cut takes the whole design, not only
    /// what lies in the cut area). The colour groups keep their order and checks, and colour
    /// sub-jobs are made again as they were; other sub-jobs are dropped, as they pointed into the
    /// old preparation. Nothing happens when the options are those of the last preparation.
    void PrepareAgain(const CZM_TalvoCutLayoutOptions& options);

    // ---- Sub-jobs
    /// Appends; false for null.
    bool AddSubJob(std::unique_ptr<CZM_TalvoCutSubJob> subJob);
    /// Null for an index outside 0 .. count - 1.
    CZM_TalvoCutSubJob* GetSubJob(int index) const;
    int GetSubJobCount() const { return static_cast<int>(subJobs_.size()); }
    /// A sub-job of everything the colour groups hold (one kind-0 sub-job), or of the checked
    /// groups only.
    void AddSubJobOfGroups(bool checkedOnly);
    /// One sub-job per checked colour group, in group order.
    void AddSubJobsByColor();
    /// Replaces the sub-jobs by the checked groups' in the mode; false, and nothing changed, when
    /// no group is checked.
    [[nodiscard]] bool MakeColorSubJobs(CZM_ColorJobMode mode);
    /// Deletes the sub-jobs through which nothing is cut, keeping the order of the others.
    void RemoveEmptySubJobs();
    /// Some sub-job cuts something (a selected object, under selected-only).
    bool HasContent() const;
    /// The box of everything the sub-jobs cut (the selected objects, under selected-only),
    /// inches; false when they cut nothing.
    bool GetCutBounds(CZM_Bounds& out) const;
    /// The box the sub-job's copies step by, inches, when it cuts one part of the design (one
    /// colour or one pen of several): the whole design's, so that the parts of a copy land in
    /// register. None for a sub-job that is the whole design, or a tile, cut as a design of its own.
    std::optional<CZM_Bounds> GetCopiesDesign(const CZM_TalvoCutSubJob& subJob) const;
    /// Something the job would cut lies partly or wholly beyond the cut area, where the
    /// preparation cropped it: a visible object that is not print-only, in a checked colour
    /// group (selected, under selected-only). A cut of this job would lose that part.
    bool CropsWhatItCuts() const;

    // ---- Filters over every sub-job (tool -1: any tool)
    void RemoveDrawObjects(int tool);
    void RemoveCutObjects(int tool);
    void RemoveUnselectedObjects();
    void RemovePatternImageObjects();
    /// Moves each sub-job's draw objects of the tool (and with `withCutObjects` its cut objects)
    /// into new sub-jobs, one per pen and in pen order, placed before what is left of it.
    void SplitByTool(int tool, bool withCutObjects);
    /// Replaces the sub-jobs by one sub-job per sub-job and active tile it meets, each cutting the
    /// pieces inside the tile, moved so that the tile's top-left corner lies on the top-left
    /// corner of the layout's cut area: each tile is cut on the material as a design of its own.
    /// Nothing changes when no tile meets anything.
    bool SplitIntoTiles(std::span<const CZM_TalvoCutTile> tiles);

    // ---- Settings
    /// Cut the selection only, or everything. A prepared job with objects to weld is prepared
    /// again for the choice (see PrepareAgain): true then, and the objects taken from it before
    /// are gone.
    bool SetSelectedOnly(bool on);
    bool GetSelectedOnly() const { return selectedOnly_; }
    void SetViewFlag1(bool on) { mirrorVertically_ = on; }
    void SetViewFlag2(bool on) { mirrorHorizontally_ = on; }
    /// Mirror the job vertically (first) or horizontally (second view flag).
    bool GetViewFlag1() const { return mirrorVertically_; }
    bool GetViewFlag2() const { return mirrorHorizontally_; }
    void SetCopiesEnabled(bool on) { copiesEnabled_ = on; }
    bool GetCopiesEnabled() const { return copiesEnabled_; }
    /// Refused below 1 inch; with fill on the counts follow.
    [[nodiscard]] bool SetCopiesExtentA(double inches);
    [[nodiscard]] bool SetCopiesExtentB(double inches);
    /// Refused below 0.
    [[nodiscard]] bool SetCopyGapA(double inches);
    [[nodiscard]] bool SetCopyGapB(double inches);
    /// Refused below 1.
    [[nodiscard]] bool SetColumns(int columns);
    [[nodiscard]] bool SetRows(int rows);
    /// Columns and rows follow from the extents, the design and the gaps.
    void SetFillWithCopies(bool fill);
    /// Cut where it lies on the mat (on by default), the first copy is the design in its place and
    /// the others follow it to the right and down, so fewer fit the further in it lies; moved to
    /// the cutter's origin, the copies start at the media's corner. With fill on the counts follow.
    void SetCopiesFollowDesign(bool follow);
    void SetSwapped(bool swapped) { swapped_ = swapped; }
    double GetCopiesExtentA() const { return extentA_; }
    double GetCopiesExtentB() const { return extentB_; }
    double GetCopyGapA() const { return gapA_; }
    double GetCopyGapB() const { return gapB_; }
    int GetColumns() const { return columns_; }
    int GetRows() const { return rows_; }
    bool GetFillWithCopies() const { return fill_; }
    bool GetSwapped() const { return swapped_; }
    /// The area the copies take, inches: (design extent + gap) x count on each side. False when
    /// the design has no bounds.
    bool GetCopiesSize(double& width, double& height) const;
    /// Where the first copy starts on the media, inches from its corner along A and B.
    void GetCopiesStart(double& alongA, double& alongB) const;
    /// How many copies fit on the media from where the first starts, across and down (0 when not
    /// even the first does).
    void GetCopiesThatFit(int& across, int& down) const;

    CZM_TalvoCutLayout& GetLayout() { return layout_; }
    const CZM_TalvoCutLayout& GetLayout() const { return layout_; }
    CZM_TalvoCutByColor::CUT_COLOR_GROUPS& GetColorGroups() { return groups_; }
    const CZM_TalvoCutByColor::CUT_COLOR_GROUPS& GetColorGroups() const { return groups_; }

private:
    void FillGroups(const CZM_TalvoCutLayoutOptions& options);
    /// The design's extents along A and B, inches; false without bounds.
    bool GetDesignExtents(double& alongA, double& alongB) const;
    /// The copies that fit on `extent` inches from `start`, each `step` long.
    static int CopiesThatFit(double extent, double start, double step);
    void RecountCopies();
    /// The sub-jobs the cut-by-colour choice makes from the checked groups.
    void MakeSubJobsOfGroups(CZM_ColorJobMode mode);
    /// Sub-jobs of kind Pen, one per pen id in ascending order, from the objects.
    std::vector<std::unique_ptr<CZM_TalvoCutSubJob>> MakePenSubJobs(const CZM_ObjectList& objects,
                                                                    CZM_TalvoCutSubJob& source) const;

    std::vector<std::unique_ptr<CZM_TalvoCutSubJob>> subJobs_;
    CZM_TalvoCutLayout layout_;
    CZM_TalvoCutByColor::CUT_COLOR_GROUPS groups_;
    std::optional<CZM_ColorJobMode> colorMode_;  // how the sub-jobs were made from the groups
    double extentA_ = 1.0;
    double extentB_ = 1.0;
    bool copiesEnabled_ = false;
    int columns_ = 1;
    int rows_ = 1;
    double gapA_ = 0.1;
    double gapB_ = 0.1;
    bool fill_ = false;
    bool followDesign_ = true;
    bool swapped_ = false;
    bool selectedOnly_ = false;
    bool mirrorVertically_ = false;
    bool mirrorHorizontally_ = false;
};
