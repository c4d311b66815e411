/*
 * Prepares a page's cut layout, groups its objects by colour and turns the groups into the
 * sub-jobs that are cut one after the other. Setup fills the layout and the groups; sub-jobs are
 * then made from the groups or appended, and SplitByTool and SplitIntoTiles replace that list with
 * finer ones. Sub-jobs and groups point at objects the layout may own, so both are emptied before
 * the layout is cleared or prepared again. The counts of repeated copies are worked out from the
 * bounds of the checked groups, and with fill on they are recounted when the layout, the extents
 * or the gaps change.
 */
#include "cutting/layout/cut_job.h"

#include "document/document.h"
#include "document/page.h"
#include "objects/operations/object_utils_crop.h"
#include "objects/pens/pen_set_group.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>
#include <unordered_set>

// Inactive tiles stay in the list, because SplitIntoTiles numbers its sub-jobs by position in it.
std::vector<CZM_TalvoCutTile> CutTilesOf(const CZM_TalvoTilingData& tiling)
{
    std::vector<CZM_TalvoCutTile> tiles;
    for (int i = 0; i < tiling.GetTileCount(); ++i) {
        const CZM_TalvoTilingData_Tile& tile = *tiling.GetTile(i);
        tiles.push_back({tile.GetOverlapRect(), tile.active});
    }
    return tiles;
}

// Members are destroyed in reverse order of declaration and subJobs_ is declared before layout_,
// so without this clear the layout would go first.
CZM_TalvoCutJob::~CZM_TalvoCutJob()
{
    // Sub-jobs refer to the layout's objects: they go first.
    subJobs_.clear();
}

// The copies settings, the mirror flags and the selected-only choice outlive a clear.
void CZM_TalvoCutJob::Clear()
{
    subJobs_.clear();
    groups_.Clear();
    layout_.Clear();
}

void CZM_TalvoCutJob::DeleteSubJobs()
{
    subJobs_.clear();
}

bool CZM_TalvoCutJob::Setup(const CZM_TalvoDocument& document, CZM_TalvoPage& page,
                            const CZM_TalvoCutLayoutOptions& options)
{
    page.RenumberObjects();
    // Sub-jobs made from an earlier preparation would point at objects the layout is about to
    // delete.
    subJobs_.clear();
    // Forgets how the previous sub-jobs were made, so that a later PrepareAgain does not remake
    // them for this page.
    colorMode_.reset();
    groups_.Clear();
    layout_.Clear();
    if (options.includeImages)
        layout_.AddObjectsAndImages(&page);
    else
        layout_.AddObjects(&page);
    // Extents and orientation must be set before FillGroups, which with fill on counts the copies
    // against them.
    const CZM_SizePair<double> mat = document.GetMatSizeSwapped();
    extentA_ = mat.first;
    extentB_ = mat.second;
    swapped_ = document.GetMatOrientation() == CZM_MatOrientation::Horizontal;
    FillGroups(options);
    return true;
}

namespace {

/// What a colour group is found by again after a new preparation, and what the user chose for it.
struct GroupChoice {
    CZM_TalvoCutByColor::GroupKind kind;
    std::uint32_t color;
    const CZM_TalvoObject* pattern;
    const CZM_TalvoGradient* gradient;
    bool checked;

    // Patterns and gradients are compared by address only, so such a group is found again only if
    // the new preparation yields the same object.
    bool Matches(const CZM_TalvoCutByColor::ColorGroup& group) const
    {
        return group.kind == kind && group.color == color && group.pattern == pattern
            && group.gradient == gradient;
    }
};

}  // namespace

void CZM_TalvoCutJob::PrepareAgain(const CZM_TalvoCutLayoutOptions& options)
{
    if (options == layout_.GetOptions())
        return;
    // The keys and checks are copied out because clearing the groups destroys them. The saved
    // pointers are only compared afterwards, never followed.
    std::vector<GroupChoice> choices;
    for (const CZM_TalvoCutByColor::ColorGroup* group : groups_.CopyGroupList())
        choices.push_back({group->kind, group->color, group->pattern, group->gradient, group->checked});
    // Has to be read before the sub-jobs are cleared. Sub-jobs that did not come from the colour
    // groups have no mode to be remade in.
    const bool remake = !subJobs_.empty() && colorMode_.has_value();
    const CZM_ColorJobMode mode = colorMode_.value_or(CZM_ColorJobMode::AllInOne);
    subJobs_.clear();
    groups_.Clear();
    FillGroups(options);
    // The groups the user saw come first, in the order and with the checks given them; groups
    // the new preparation adds (colours that lie wholly outside the cut area) follow, checked.
    int placed = 0;
    // Say the user had red, blue, green and the new order is green, red, black, blue. Red moves to
    // 0, blue to 1, green is already at 2, and black is left last. A choice whose group no longer
    // exists leaves `placed` where it is.
    for (const GroupChoice& choice : choices) {
        // Groups before `placed` are already settled, so the search skips them and no group is
        // matched twice.
        for (int i = placed; i < groups_.GetGroupCount(); ++i) {
            if (choice.Matches(*groups_.GetGroup(i))) {
                // The check is set before the move, since afterwards index i may hold another
                // group.
                groups_.GetGroup(i)->checked = choice.checked;
                (void)groups_.MoveGroup(i, placed);
                ++placed;
                break;
            }
        }
    }
    if (remake)
        MakeSubJobsOfGroups(mode);
}

// The flag is stored even when false is returned: HasContent, GetCutBounds and CropsWhatItCuts
// apply it themselves, without a new preparation.
bool CZM_TalvoCutJob::SetSelectedOnly(bool on)
{
    selectedOnly_ = on;
    CZM_TalvoCutLayoutOptions options = layout_.GetOptions();
    if (options.selectedOnly == on)
        return false;
    // The choice changes only what is welded.
    const auto sources = layout_.GetSourceObjects();
    const bool welds
        = options.weld && std::any_of(sources.begin(), sources.end(), [](const CZM_TalvoObject* object) {
              bool weld = false;
              return object->GetWeld(weld) == CZM_QueryAnswer::Same && weld;
          });
    // With nothing to weld the layout keeps its old selectedOnly option, so its options can differ
    // from selectedOnly_.
    if (!welds)
        return false;
    options.selectedOnly = on;
    PrepareAgain(options);
    return true;
}

// Both callers have emptied the sub-jobs and groups first. Objects are collected only after
// Prepare, as the groups must point at the prepared ones; print-only objects are left out either
// way.
void CZM_TalvoCutJob::FillGroups(const CZM_TalvoCutLayoutOptions& options)
{
    layout_.Prepare(options);
    CZM_ObjectList collected;
    if (options.includeImages)
        CollectCutObjectsAndImages(layout_, collected, CZM_CutFilter::SkipPrintOnly);
    else
        CollectCutObjects(layout_, collected, CZM_CutFilter::SkipImages | CZM_CutFilter::SkipPrintOnly);
    groups_.Build(collected);
    // The design's bounds may have changed with the new preparation, and the copies are counted
    // from them.
    if (fill_)
        RecountCopies();
}

bool CZM_TalvoCutJob::AddSubJob(std::unique_ptr<CZM_TalvoCutSubJob> subJob)
{
    if (!subJob)
        return false;
    subJobs_.push_back(std::move(subJob));
    return true;
}

CZM_TalvoCutSubJob* CZM_TalvoCutJob::GetSubJob(int index) const
{
    if (index < 0 || index >= GetSubJobCount())
        return nullptr;
    return subJobs_[static_cast<std::size_t>(index)].get();
}

void CZM_TalvoCutJob::AddSubJobOfGroups(bool checkedOnly)
{
    auto subJob = std::make_unique<CZM_TalvoCutSubJob>();
    CZM_ObjectList objects;
    if (checkedOnly)
        groups_.CollectCheckedObjects(objects);
    else
        groups_.CollectAllObjects(objects);
    // Objects shared by every colour (the colour key) are cut once in a joined job: each is kept
    // where it first stands. A set, as a page may hold thousands of them in every group.
    const CZM_ObjectList& sharedList = groups_.GetSharedObjects();
    const std::unordered_set<const CZM_TalvoObject*> shared(sharedList.begin(), sharedList.end());
    std::unordered_set<const CZM_TalvoObject*> taken;
    CZM_ObjectList unique;
    unique.reserve(objects.size());
    // With shared object K in both red {r1, K} and blue {b1, K}, the collected r1, K, b1, K
    // becomes r1, K, b1. Objects that are not shared pass on the first test and are never looked
    // up in `taken`.
    for (CZM_TalvoObject* object : objects) {
        if (!shared.contains(object) || taken.insert(object).second)
            unique.push_back(object);
    }
    subJob->SetObjects(std::move(unique));
    subJobs_.push_back(std::move(subJob));
}

// Each sub-job gets its group's full list, so an object shared by every colour is cut again with
// each one, unlike in the joined job.
void CZM_TalvoCutJob::AddSubJobsByColor()
{
    for (CZM_TalvoCutByColor::ColorGroup* group : groups_.CopyGroupList()) {
        if (!group->checked)
            continue;
        auto subJob = std::make_unique<CZM_TalvoCutSubJob>();
        subJob->SetObjects(group->objects);
        subJobs_.push_back(std::move(subJob));
    }
}

bool CZM_TalvoCutJob::MakeColorSubJobs(CZM_ColorJobMode mode)
{
    if (groups_.CountChecked() == 0)
        return false;
    MakeSubJobsOfGroups(mode);
    return true;
}

void CZM_TalvoCutJob::MakeSubJobsOfGroups(CZM_ColorJobMode mode)
{
    subJobs_.clear();
    // Remembered so that PrepareAgain can make the same kind of sub-jobs from the new groups.
    colorMode_ = mode;
    if (mode == CZM_ColorJobMode::OnePerColor)
        AddSubJobsByColor();
    else
        AddSubJobOfGroups(true);
}

void CZM_TalvoCutJob::RemoveEmptySubJobs()
{
    std::erase_if(subJobs_, [](const auto& subJob) { return !subJob->HasMappedObjects(); });
}

bool CZM_TalvoCutJob::HasContent() const
{
    for (const auto& subJob : subJobs_) {
        for (CZM_TalvoObject* object : subJob->GetObjects()) {
            // An object without a mapping is not cut in this sub-job. Selection is asked of the
            // mapped object, which is what gets cut, and not of the listed one.
            const CZM_TalvoObject* mapped = subJob->MapObject(object);
            if (mapped && (!selectedOnly_ || mapped->IsSelected()))
                return true;
        }
    }
    return false;
}

bool CZM_TalvoCutJob::GetCutBounds(CZM_Bounds& out) const
{
    CZM_ObjectList cut;
    for (const auto& subJob : subJobs_) {
        CZM_ObjectList objects;
        subJob->CollectMappedObjects(objects);
        std::copy_if(
            objects.begin(), objects.end(), std::back_inserter(cut),
            [this](const CZM_TalvoObject* object) { return !selectedOnly_ || object->IsSelected(); });
    }
    return CZM_TalvoObject::GetUnionBounds(cut, out);
}

// With a red part at 0 to 1 inch and a blue one at 3 to 4, both step by the 4-inch box of the
// whole design; stepping by their own widths would pull the colours apart from the second copy on.
std::optional<CZM_Bounds> CZM_TalvoCutJob::GetCopiesDesign(const CZM_TalvoCutSubJob& subJob) const
{
    CZM_Bounds design;
    if (subJobs_.size() < 2 || subJob.IsTile() || !GetCutBounds(design))
        return std::nullopt;
    return design;
}

// Looks at the layout and the groups, not at the sub-jobs, so the answer does not depend on
// whether any have been made.
bool CZM_TalvoCutJob::CropsWhatItCuts() const
{
    const CZM_ObjectList& cropped = layout_.GetCroppedObjects();
    return std::any_of(cropped.begin(), cropped.end(), [this](const CZM_TalvoObject* object) {
        return object->IsVisible() && CutDrawTypeOf(*object) != CZM_CutDrawType::PrintCutPrint
            && (!selectedOnly_ || object->IsSelected()) && groups_.IsCut(*object);
    });
}

// A sub-job stays in the list even when this leaves it nothing to cut; RemoveEmptySubJobs drops
// those.
void CZM_TalvoCutJob::RemoveDrawObjects(int tool)
{
    for (const auto& subJob : subJobs_)
        subJob->RemoveDrawObjects(tool, nullptr);
}

void CZM_TalvoCutJob::RemoveCutObjects(int tool)
{
    for (const auto& subJob : subJobs_)
        subJob->RemoveCutObjects(tool, nullptr);
}

void CZM_TalvoCutJob::RemoveUnselectedObjects()
{
    for (const auto& subJob : subJobs_)
        subJob->KeepSelected(nullptr);
}

void CZM_TalvoCutJob::RemovePatternImageObjects()
{
    for (const auto& subJob : subJobs_)
        subJob->RemovePatternObjects(nullptr);
}

std::vector<std::unique_ptr<CZM_TalvoCutSubJob>>
CZM_TalvoCutJob::MakePenSubJobs(const CZM_ObjectList& objects, CZM_TalvoCutSubJob& source) const
{
    const CZM_TalvoPenSetGroup* pens = FindPenSetGroup(0);
    // Pen id -> the objects it draws, in the order they came; objects for which no pen can be
    // found (no pen sets at all) are drawn together, first, with no pen prompt.
    constexpr int kNoPen = std::numeric_limits<int>::min();
    // The map sorts by pen id, which gives the ascending pen order, and the smallest int puts the
    // objects without a pen first. Objects with pens 5, 2, 5 give a job for pen 2, then one for
    // pen 5 with two objects.
    std::map<int, std::pair<CZM_ObjectList, const CZM_TalvoPenColor*>> byPen;
    for (CZM_TalvoObject* object : objects) {
        const CZM_TalvoPenColor* pen = nullptr;
        object->GetStrokePen(pen);
        // The nearest pen is written to the object itself, so the choice outlasts this call.
        if (!pen && pens) {
            std::uint32_t color = 0;
            object->GetStrokeColor(color);
            if (const CZM_TalvoPenColor* nearest = pens->FindNearestPen(color)) {
                object->SetStrokePen(nearest);
                object->GetStrokePen(pen);
            }
        }
        auto& entry = byPen[pen ? pen->GetPenId() : kNoPen];
        if (entry.first.empty())
            entry.second = pen;
        entry.first.push_back(object);
    }
    std::vector<std::unique_ptr<CZM_TalvoCutSubJob>> made;
    for (auto& [penId, entry] : byPen) {
        auto subJob = std::make_unique<CZM_TalvoCutSubJob>(CZM_CutSubJobKind::Pen);
        subJob->SetName(source.GetName());
        subJob->SetPen(entry.second);
        // Split from a tile, the pen job still cuts the tile's pieces only.
        if (source.IsTile()) {
            // Pieces are moved out of the source, which therefore can no longer cut them. This has
            // to run before entry.first is moved away below.
            subJob->SetTileRect(source.GetTileRect());
            for (CZM_TalvoObject* object : entry.first)
                subJob->SetPiece(object, source.TakePiece(object));
        }
        subJob->SetObjects(std::move(entry.first));
        made.push_back(std::move(subJob));
    }
    return made;
}

void CZM_TalvoCutJob::SplitByTool(int tool, bool withCutObjects)
{
    // The old list is set aside and a new one built, so the pen jobs added here are not split in
    // turn.
    std::vector<std::unique_ptr<CZM_TalvoCutSubJob>> previous = std::move(subJobs_);
    subJobs_.clear();
    for (auto& subJob : previous) {
        CZM_ObjectList work;
        subJob->RemoveDrawObjects(tool, &work);
        if (withCutObjects)
            subJob->RemoveCutObjects(tool, &work);
        if (!work.empty()) {
            // Needs the sub-job still in hand, for its name, tile and pieces; it is moved into the
            // list only afterwards, which also puts drawing before the remaining cutting.
            for (auto& penJob : MakePenSubJobs(work, *subJob)) {
                penJob->SetToolIndex(tool);
                subJobs_.push_back(std::move(penJob));
            }
        }
        subJobs_.push_back(std::move(subJob));
    }
}

namespace {

// Touching counts as meeting, and the box is truncated to whole units: for a tile ending at 2000,
// a box starting at 2000.7 meets it and one at 2001 does not. This is a coarse test; the crop
// decides what is really inside.
bool Meets(const CZM_TileRectI& tile, const CZM_Bounds& box)
{
    return tile.right >= std::trunc(box.left) && tile.left <= std::trunc(box.right)
        && tile.bottom >= std::trunc(box.top) && tile.top <= std::trunc(box.bottom);
}

/// The rectangle a tile's pieces are cropped to, storage units. A line lying exactly on a tile's
/// edge is kept by the tile on one side of that edge only; on the outer edges of the tiling there
/// is no tile on the other side, so those edges reach out by a hair (far less than the cutter's
/// step) and keep it, where it would otherwise be cut by no tile at all.
CZM_Bounds CropRect(const CZM_TileRectI& tile, const CZM_TileRectI& outer)
{
    constexpr double kHair = 0.05;
    // For tiles 0 to 1000 and 1000 to 2000, the first is cropped to -0.05 to 1000 and the second
    // to 1000 to 2000.05: only the outer edges move.
    const auto reach = [](int edge, int outerEdge, double out) {
        return edge == outerEdge ? edge + out : static_cast<double>(edge);
    };
    return {reach(tile.left, outer.left, -kHair), reach(tile.top, outer.top, -kHair),
            reach(tile.right, outer.right, kHair), reach(tile.bottom, outer.bottom, kHair)};
}

}  // namespace

bool CZM_TalvoCutJob::SplitIntoTiles(std::span<const CZM_TalvoCutTile> tiles)
{
    if (tiles.empty())
        return true;
    std::vector<std::unique_ptr<CZM_TalvoCutSubJob>> made;
    CZM_TalvoObjectUtilsCrop crop;
    // Each tile is cut on fresh material: its corner goes where the cut area starts.
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    // The cut area is in inches and tile rectangles are in storage units, so the origin is brought
    // to storage units here.
    const double originX = layout_.GetOptions().areaLeft * k;
    const double originY = layout_.GetOptions().areaTop * k;
    CZM_TileRectI outer = tiles.front().rect;
    for (const CZM_TalvoCutTile& tile : tiles) {
        outer.left = std::min(outer.left, tile.rect.left);
        outer.top = std::min(outer.top, tile.rect.top);
        outer.right = std::max(outer.right, tile.rect.right);
        outer.bottom = std::max(outer.bottom, tile.rect.bottom);
    }
    for (const auto& source : subJobs_) {
        CZM_Bounds bounds;
        if (!source->GetObjectBounds(bounds))
            continue;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const CZM_TalvoCutTile& tile = tiles[i];
            if (!tile.active || !Meets(tile.rect, bounds))
                continue;
            auto piece = std::make_unique<CZM_TalvoCutSubJob>(source->GetKind());
            // The piece lists all of the source's objects, but only those given a piece below are
            // cut in this tile.
            piece->SetObjects(source->GetObjects());
            piece->SetToolIndex(source->GetToolIndex());
            piece->SetPen(source->GetPen());
            piece->SetTileRect(tile.rect);
            for (CZM_TalvoObject* object : source->GetObjects()) {
                // Objects that miss the tile get no piece and so are not cut in it.
                const CZM_TalvoObject* mapped = source->MapObject(object);
                if (!mapped || !Meets(tile.rect, mapped->GetTightBox()))
                    continue;
                std::unique_ptr<CZM_TalvoObject> cropped
                    = crop.Crop(*mapped, CropRect(tile.rect, outer), CZM_CropMethod::Boolean);
                if (!cropped)
                    continue;
                // Cut type, tool and selection are set from the mapped object, so that later
                // filters treat the piece as they would the whole.
                cropped->SetCutDrawType(CutDrawTypeOf(*mapped));
                cropped->SetTool(ToolOf(*mapped));
                cropped->SetSelected(mapped->IsSelected(), false);
                // Translate takes inches. With the cut area starting at 0.5 inch and the tile at
                // 10 inches, the piece moves by -9.5.
                cropped->Translate((originX - tile.rect.left) / k, (originY - tile.rect.top) / k,
                                   CZM_TransformFlags::Store);
                piece->SetPiece(object, std::move(cropped));
            }
            char suffix[32];
            // Counts positions in the given list, inactive tiles included: if the first tile is
            // off, the names start at " Tile 2".
            std::snprintf(suffix, sizeof suffix, " Tile %d", static_cast<int>(i + 1));
            piece->SetName(std::string(std::string_view(source->GetName())) + suffix);
            made.push_back(std::move(piece));
        }
    }
    if (!made.empty())
        subJobs_ = std::move(made);
    return true;
}

// When the axes are swapped, a design 3 wide and 5 high gives A = 5 and B = 3. Without bounds the
// outputs are left untouched, so callers set them to 0 first.
bool CZM_TalvoCutJob::GetDesignExtents(double& alongA, double& alongB) const
{
    // The copies repeat what is cut: the checked colours.
    CZM_Bounds bounds;
    if (!groups_.GetCheckedBounds(bounds))
        return false;
    alongA = swapped_ ? bounds.Height() : bounds.Width();
    alongB = swapped_ ? bounds.Width() : bounds.Height();
    return true;
}

// A step is the design plus one gap. On 12 inches, a step of 3.1 gives 3 copies from 0 and 2 from
// a start of 3. A start beyond the extent gives 0, and a step of zero or less gives 1 instead of
// dividing by it.
int CZM_TalvoCutJob::CopiesThatFit(double extent, double start, double step)
{
    if (step <= 0.0)
        return 1;
    return std::max(0, static_cast<int>(std::trunc((extent - start) / step)));
}

// With no checked bounds the previous counts stay.
void CZM_TalvoCutJob::RecountCopies()
{
    double alongA = 0.0;
    double alongB = 0.0;
    if (!GetDesignExtents(alongA, alongB))
        return;
    double startA = 0.0;
    double startB = 0.0;
    GetCopiesStart(startA, startB);
    // A design wider than the area still gives one copy: the job itself.
    columns_ = std::max(1, CopiesThatFit(extentA_, startA, alongA + gapA_));
    rows_ = std::max(1, CopiesThatFit(extentB_, startB, alongB + gapB_));
}

void CZM_TalvoCutJob::SetCopiesFollowDesign(bool follow)
{
    followDesign_ = follow;
    if (fill_)
        RecountCopies();
}

void CZM_TalvoCutJob::GetCopiesStart(double& alongA, double& alongB) const
{
    alongA = alongB = 0.0;
    CZM_Bounds bounds;
    if (!followDesign_ || !groups_.GetCheckedBounds(bounds))
        return;
    // The axes are swapped as in GetDesignExtents, so that start and extent are measured along the
    // same side.
    alongA = swapped_ ? bounds.top : bounds.left;
    alongB = swapped_ ? bounds.left : bounds.top;
}

// Unlike RecountCopies this does not raise the result to 1, so a caller can tell that not even one
// copy fits.
void CZM_TalvoCutJob::GetCopiesThatFit(int& across, int& down) const
{
    double alongA = 0.0;
    double alongB = 0.0;
    (void)GetDesignExtents(alongA, alongB);
    double startA = 0.0;
    double startB = 0.0;
    GetCopiesStart(startA, startB);
    across = CopiesThatFit(extentA_, startA, alongA + gapA_);
    down = CopiesThatFit(extentB_, startB, alongB + gapB_);
}

bool CZM_TalvoCutJob::SetCopiesExtentA(double inches)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(inches >= 1.0))
        return false;
    extentA_ = inches;
    if (fill_)
        RecountCopies();
    return true;
}

bool CZM_TalvoCutJob::SetCopiesExtentB(double inches)
{
    if (!(inches >= 1.0))
        return false;
    extentB_ = inches;
    if (fill_)
        RecountCopies();
    return true;
}

bool CZM_TalvoCutJob::SetCopyGapA(double inches)
{
    // NaN fails this comparison as well and is refused.
    if (!(inches >= 0.0))
        return false;
    gapA_ = inches;
    if (fill_)
        RecountCopies();
    return true;
}

bool CZM_TalvoCutJob::SetCopyGapB(double inches)
{
    if (!(inches >= 0.0))
        return false;
    gapB_ = inches;
    if (fill_)
        RecountCopies();
    return true;
}

// Fill is not switched off by this: while it is on, the next recount replaces the number. The same
// goes for SetRows.
bool CZM_TalvoCutJob::SetColumns(int columns)
{
    if (columns < 1)
        return false;
    columns_ = columns;
    return true;
}

bool CZM_TalvoCutJob::SetRows(int rows)
{
    if (rows < 1)
        return false;
    rows_ = rows;
    return true;
}

// Turning fill off keeps the counts last worked out.
void CZM_TalvoCutJob::SetFillWithCopies(bool fill)
{
    fill_ = fill;
    if (fill)
        RecountCopies();
}

bool CZM_TalvoCutJob::GetCopiesSize(double& width, double& height) const
{
    double alongA = 0.0;
    double alongB = 0.0;
    const bool found = GetDesignExtents(alongA, alongB);
    width = (alongA + gapA_) * columns_;
    height = (alongB + gapB_) * rows_;
    return found;
}
