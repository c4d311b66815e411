#include "document/snap_targets.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/system/in_parts.h"
#include "objects/child_list_changes.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/clip_runs.h"
#include "objects/object.h"
#include "objects/tree_box_log.h"
#include "objects/visibility_revision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace {

/// The ranks of neighbouring children as a page is read whole, and the first one: a child put in
/// the list takes a rank between its neighbours', so that lines of equal coordinates keep the
/// page's order without every child ranked again.
constexpr std::uint64_t kRankStep = std::uint64_t {1} << 20;
constexpr std::uint64_t kFirstRank = std::uint64_t {1} << 40;

CZM_SnapSettings& MutableSettings()
{
    static CZM_SnapSettings settings;
    return settings;
}

constexpr std::uint32_t kGuideColor = 0xFFFF0000;  // 0x00BBGGRR with the high byte set: blue

}  // namespace

const CZM_SnapSettings& SnapSettings()
{
    return MutableSettings();
}

void SetSnapToCenters(bool on)
{
    MutableSettings().toCentres = on;
}

void SetSnapInsideGroups(bool on)
{
    MutableSettings().insideGroups = on;
}

void SetSnapToGrid(bool on)
{
    MutableSettings().toGrid = on;
}

void SetSnapGridSpacing(double inches)
{
    if (inches > 0.0 && std::isfinite(inches)) {
        MutableSettings().gridSpacing = inches;
    }
}

int CZM_TalvoSnapResult::Count() const
{
    return int(left != nullptr) + int(centreX != nullptr) + int(right != nullptr) + int(top != nullptr)
        + int(centreY != nullptr) + int(bottom != nullptr);
}

/// What a store following a page keeps of it beside its sources: one source a top-level object
/// that gives lines, none for the others.
struct CZM_TalvoSnapTargets::Following {
    const CZM_TalvoObject* root = nullptr;
    CZM_TreeBoxLog log;
    bool centres = false;  // whether the sources' centre lines were taken
    std::vector<const CZM_TalvoObject*> children;  // the root's, as they were read
    std::vector<std::uint8_t> visible;  // each child's, as it was read
    std::uint64_t visibility = 0;  // the objects' visibility revision when `visible` was read
    std::vector<std::int32_t> sourceOf;  // each child's source, or -1
    std::vector<std::uint64_t> place;  // each child's rank, rising along the list
    std::vector<std::uint64_t> rank;  // each source's: its child's when it was made
    /// A source read again since the buckets were laid, or added since, or gone with its child.
    std::vector<std::uint8_t> dead;
    std::vector<std::uint8_t> gone;  // a source whose child left the root's list
    std::size_t goneCount = 0;
    std::vector<std::uint8_t> skipped;  // a source of a selected object
    std::vector<std::uint32_t> skippedList;
    /// The sources read again, and their lines on each axis (vertical first) as coordinate and
    /// name: the buckets hold their old lines, which no longer stand.
    std::vector<std::uint32_t> loose;
    std::array<std::vector<std::pair<double, std::uint32_t>>, 2> looseLines;
    /// What the page was when it was last followed: while all of it stands, following it again
    /// would read what it read then.
    struct Stamp {
        std::uint64_t tree = 0;  // the root's tree revision
        std::uint64_t membership = 0;  // the selection's
        std::uint64_t visibility = 0;
        std::uint64_t changes = 0;  // every change of an object counted
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> followed;
};

CZM_TalvoSnapTargets::CZM_TalvoSnapTargets() = default;
CZM_TalvoSnapTargets::~CZM_TalvoSnapTargets() = default;
CZM_TalvoSnapTargets::CZM_TalvoSnapTargets(CZM_TalvoSnapTargets&&) noexcept = default;
CZM_TalvoSnapTargets& CZM_TalvoSnapTargets::operator=(CZM_TalvoSnapTargets&&) noexcept = default;

bool CZM_TalvoSnapTargets::IsEmpty() const
{
    return following_ ? following_->skippedList.size() + following_->goneCount == sources_.size()
                      : sources_.empty();
}

bool CZM_TalvoSnapTargets::IsLater(std::uint32_t name, std::uint32_t other) const
{
    const std::uint64_t a = following_->rank[name / 3];
    const std::uint64_t b = following_->rank[other / 3];
    return a != b ? a > b : name % 3 > other % 3;
}

bool CZM_TalvoSnapTargets::Stands(std::uint32_t name) const
{
    if (!following_) {
        return true;
    }
    const std::uint32_t source = name / 3;
    return following_->dead[source] == 0 && following_->skipped[source] == 0;
}

void CZM_TalvoSnapTargets::Refollow(const CZM_TalvoPage& page)
{
    auto following = std::make_unique<Following>();
    const CZM_TalvoObject& root = page.GetRoot();
    const auto& children = root.Children();
    // Read before the objects are: a change after it is seen at the next drag.
    following->visibility = ObjectVisibilityRevision();
    Collect(page, false, &following->visible);
    following->root = &root;
    following->centres = SnapSettings().toCentres;
    following->children.reserve(children.size());
    following->sourceOf.reserve(children.size());
    following->place.reserve(children.size());
    following->rank.reserve(sources_.size());
    // Without snapping inside groups each top-level object gives one source or none, in order.
    std::size_t next = 0;
    for (const auto& child : children) {
        following->place.push_back(kFirstRank + following->children.size() * kRankStep);
        following->children.push_back(child.get());
        const bool gives = next < sources_.size() && sources_[next].object == child.get();
        following->sourceOf.push_back(gives ? static_cast<std::int32_t>(next++) : -1);
        if (gives) {
            following->rank.push_back(following->place.back());
        }
    }
    following->dead.assign(sources_.size(), 0);
    following->gone.assign(sources_.size(), 0);
    following->skipped.assign(sources_.size(), 0);
    (void)following->log.Watch(root);
    following_ = std::move(following);
    // The axes' buckets have nothing in common: a large page lays them side by side.
    InParts(2, children.size() >= kObjectsPerReadingPart ? 2 : 1,
            [this](std::size_t, std::size_t begin, std::size_t end) {
                for (std::size_t axis = begin; axis < end; ++axis) {
                    Lay(axis == 0);
                }
            });
}

void CZM_TalvoSnapTargets::ReadChildren(const CZM_TalvoSelection& selection,
                                        std::vector<std::uint32_t>& changed,
                                        std::vector<std::uint32_t>& selected)
{
    Following& f = *following_;
    std::vector<const CZM_TalvoObject*> noted(f.log.Noted().begin(), f.log.Noted().end());
    std::sort(noted.begin(), noted.end());
    changed.clear();
    selected.clear();
    const std::size_t count = f.children.size();
    // With no object shown or hidden since the children were read, those the log names are the
    // changed ones, and the selected ones are among the selection's: the children are found by
    // their addresses alone, none of them read.
    const std::uint64_t visibility = ObjectVisibilityRevision();
    std::vector<const CZM_TalvoObject*> chosen;
    if (visibility == f.visibility && selection.Objects().size() <= kMostSelectedFoundByAddress) {
        for (const CZM_TalvoObject* object : selection.Objects()) {
            if (object->GetParent() == f.root) {
                chosen.push_back(object);
            }
        }
        std::sort(chosen.begin(), chosen.end());
        noted.erase(std::unique(noted.begin(), noted.end()), noted.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        if (noted.size() + chosen.size() <= kMostChildrenFoundOneByOne) {
            // A few children: each found by a scan of the addresses, which costs less than
            // asking of every child whether it is one of them.
            const auto find = [&f](const CZM_TalvoObject* object, std::vector<std::uint32_t>& into) {
                const auto at = std::find(f.children.begin(), f.children.end(), object);
                if (at != f.children.end()) {
                    into.push_back(static_cast<std::uint32_t>(at - f.children.begin()));
                }
            };
            for (const CZM_TalvoObject* object : noted) {
                find(object, changed);
            }
            for (const CZM_TalvoObject* object : chosen) {
                find(object, selected);
            }
            std::erase_if(selected, [&f](std::uint32_t i) {
                return f.sourceOf[i] < 0 || !f.children[i]->IsSelected();
            });
            std::sort(changed.begin(), changed.end());
            std::sort(selected.begin(), selected.end());
            return;
        }
        const auto holds
            = [](const std::vector<const CZM_TalvoObject*>& list, const CZM_TalvoObject* object) {
                  return !list.empty() && std::binary_search(list.begin(), list.end(), object);
              };
        for (std::size_t i = 0; i < count; ++i) {
            const CZM_TalvoObject* child = f.children[i];
            if (holds(noted, child)) {
                changed.push_back(static_cast<std::uint32_t>(i));
            }
            if (f.sourceOf[i] >= 0 && holds(chosen, child) && child->IsSelected()) {
                selected.push_back(static_cast<std::uint32_t>(i));
            }
        }
        return;
    }
    f.visibility = visibility;
    // Which children the log names or whose visibility changed (which the log does not hear
    // of), and which are selected; read in ranges on threads on a large page.
    const std::size_t parts = PartsFor(count, kObjectsPerReadingPart, kMostObjectParts);
    std::vector<std::array<std::vector<std::uint32_t>, 2>> found(std::max<std::size_t>(parts, 1));
    const auto read = [&](std::size_t part, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const CZM_TalvoObject* child = f.children[i];
            if ((child->IsVisible() ? 1 : 0) != f.visible[i]
                || (!noted.empty() && std::binary_search(noted.begin(), noted.end(), child))) {
                found[part][0].push_back(static_cast<std::uint32_t>(i));
            }
            if (f.sourceOf[i] >= 0 && child->IsSelected()) {
                found[part][1].push_back(static_cast<std::uint32_t>(i));
            }
        }
    };
    InParts(count, parts, read);
    for (const auto& [partChanged, partSelected] : found) {
        changed.insert(changed.end(), partChanged.begin(), partChanged.end());
        selected.insert(selected.end(), partSelected.begin(), partSelected.end());
    }
}

bool CZM_TalvoSnapTargets::ReadNoted(const std::vector<std::uint32_t>& changed)
{
    Following& f = *following_;
    for (const std::uint32_t i : changed) {
        const CZM_TalvoObject* child = f.children[i];
        const CZM_Bounds& box = child->GetTightBox();
        const bool gives = child->IsVisible() && box.right >= box.left && box.bottom >= box.top;
        const std::int32_t source = f.sourceOf[i];
        if (gives != (source >= 0)) {
            return false;
        }
        f.visible[i] = child->IsVisible() ? 1 : 0;
        if (gives) {
            sources_[source].box = box;
            if (f.dead[source] == 0) {
                f.dead[source] = 1;
                f.loose.push_back(static_cast<std::uint32_t>(source));
            }
        }
    }
    f.log.Clear();
    return true;
}

bool CZM_TalvoSnapTargets::FollowChildren(const CZM_TalvoObject& root)
{
    Following& f = *following_;
    const auto& children = root.Children();
    const std::size_t count = children.size();
    const std::size_t before = f.children.size();
    // The children the list still holds where it held them, most often all of them.
    std::size_t same = 0;
    while (same < std::min(count, before) && children[same].get() == f.children[same]) {
        ++same;
    }
    if (same == count && same == before) {
        return true;
    }
    // The list from the first change on, walked beside the old one: an old child missing from
    // the new list left (a restacked one leaves and comes back), a new one missing from the old
    // came. Those that came take ranks between those of the children kept around them.
    std::vector<const CZM_TalvoObject*> objects;
    std::vector<std::uint8_t> visible;
    std::vector<std::int32_t> sourceOf;
    std::vector<std::uint64_t> place;
    objects.reserve(count - same);
    visible.reserve(count - same);
    sourceOf.reserve(count - same);
    place.reserve(count - same);
    std::size_t run = 0;  // where in the new list the children that came since the last kept start
    bool ranked = true;
    const auto rankRun = [&](const std::uint64_t* high) {
        const std::size_t came = objects.size() - run;
        if (came == 0 || !ranked) {
            return;
        }
        const std::uint64_t* low = run > 0 ? &place[run - 1] : same > 0 ? &f.place[same - 1] : nullptr;
        const std::uint64_t room = (came + 1) * kRankStep;
        if ((low == nullptr && (high == nullptr || *high <= room))
            || (high == nullptr && *low >= std::numeric_limits<std::uint64_t>::max() / 2)) {
            ranked = false;
            return;
        }
        const std::uint64_t from = low != nullptr ? *low : *high - room;
        const std::uint64_t to = high != nullptr ? *high : from + room;
        const std::uint64_t step = to > from ? (to - from) / (came + 1) : 0;
        ranked = step > 0;
        for (std::size_t k = 0; k < came && ranked; ++k) {
            place[run + k] = from + step * (k + 1);
            if (sourceOf[run + k] >= 0) {
                f.rank[static_cast<std::size_t>(sourceOf[run + k])] = place[run + k];
            }
        }
    };
    const bool centres = SnapSettings().toCentres;
    const auto come = [&](std::size_t i) {
        const CZM_TalvoObject* child = children[i].get();
        const CZM_Bounds& box = child->GetTightBox();
        const bool gives = child->IsVisible() && box.right >= box.left && box.bottom >= box.top;
        objects.push_back(child);
        visible.push_back(child->IsVisible() ? 1 : 0);
        place.push_back(0);
        sourceOf.push_back(gives ? static_cast<std::int32_t>(sources_.size()) : -1);
        if (gives) {
            // Its lines are searched beside the buckets, as those of an object read again.
            f.loose.push_back(static_cast<std::uint32_t>(sources_.size()));
            sources_.push_back({box, child, centres});
            f.rank.push_back(0);
            f.dead.push_back(1);
            f.gone.push_back(0);
            f.skipped.push_back(0);
        }
    };
    const auto leave = [&](std::size_t j) {
        const std::int32_t source = f.sourceOf[j];
        if (source >= 0) {
            f.dead[static_cast<std::size_t>(source)] = 1;
            f.gone[static_cast<std::size_t>(source)] = 1;
            ++f.goneCount;
        }
    };
    const auto keep = [&](std::size_t, std::size_t j) {
        rankRun(&f.place[j]);
        objects.push_back(f.children[j]);
        visible.push_back(f.visible[j]);
        sourceOf.push_back(f.sourceOf[j]);
        place.push_back(f.place[j]);
        run = objects.size();
    };
    if (!WalkChildListChanges(
            same, count, before, [&children](std::size_t i) { return children[i].get(); },
            [&f](std::size_t j) { return f.children[j]; }, keep, come, leave,
            [&f](std::size_t changes) {
                return changes + f.goneCount + f.loose.size() <= CZM_TreeBoxLog::kRoom;
            })) {
        return false;
    }
    rankRun(nullptr);
    if (!ranked) {
        return false;
    }
    std::erase_if(f.loose, [&f](std::uint32_t source) { return f.gone[source] != 0; });
    const auto replace = [same](auto& list, const auto& with) {
        list.resize(same);
        list.insert(list.end(), with.begin(), with.end());
    };
    replace(f.children, objects);
    replace(f.visible, visible);
    replace(f.sourceOf, sourceOf);
    replace(f.place, place);
    return true;
}

bool CZM_TalvoSnapTargets::Follows(const CZM_TalvoPage& page) const
{
    const CZM_TalvoObject& root = page.GetRoot();
    return following_ && following_->root == &root && following_->log.GetTop() == &root
        && !following_->log.IsLost() && following_->centres == SnapSettings().toCentres;
}

void CZM_TalvoSnapTargets::FollowPage(const CZM_TalvoPage& page)
{
    const CZM_SnapSettings& settings = SnapSettings();
    const CZM_TalvoObject& root = page.GetRoot();
    if (settings.insideGroups) {
        CollectFromPage(&page, true);
        return;
    }
    const Following* kept = following_.get();
    // Boxes an edit left to be united are united here, before anything reads them.
    (void)root.GetTightBox();
    bool whole = kept == nullptr || kept->root != &root || kept->log.GetTop() != &root || kept->log.IsLost()
        || kept->centres != settings.toCentres || kept->loose.size() > CZM_TreeBoxLog::kRoom;
    const Following::Stamp stamp {root.GetTreeRevision(), page.GetSelection().GetMembershipRevision(),
                                  ObjectVisibilityRevision(), CZM_TalvoObject::GetChangesEver()};
    // A drag's first step follows the page the picture drawn at its press followed, where
    // reading which children are selected went through every one of a page selected whole.
    if (!whole && kept->followed == stamp && kept->log.Noted().empty()) {
        return;
    }
    // Children put in or taken out of the list are followed; too many read the page whole.
    if (!whole) {
        whole = !FollowChildren(root);
    }
    std::vector<std::uint32_t> changed;
    std::vector<std::uint32_t> selected;
    if (!whole) {
        ReadChildren(page.GetSelection(), changed, selected);
        whole = !ReadNoted(changed);
    }
    if (whole) {
        Refollow(page);
        ReadChildren(page.GetSelection(), changed, selected);
    }
    Following& f = *following_;
    for (const std::uint32_t source : f.skippedList) {
        f.skipped[source] = 0;
    }
    f.skippedList.clear();
    for (const std::uint32_t i : selected) {
        const auto source = static_cast<std::uint32_t>(f.sourceOf[i]);
        f.skipped[source] = 1;
        f.skippedList.push_back(source);
    }
    for (int axis = 0; axis < 2; ++axis) {
        std::vector<std::pair<double, std::uint32_t>>& lines = f.looseLines[axis];
        lines.clear();
        for (const std::uint32_t source : f.loose) {
            const CZM_Bounds& box = sources_[source].box;
            const double first = axis == 0 ? box.left : box.top;
            const double second = axis == 0 ? box.right : box.bottom;
            lines.emplace_back(first, source * 3);
            lines.emplace_back(second, source * 3 + 1);
            if (f.centres) {
                lines.emplace_back(first + (second - first) * 0.5, source * 3 + 2);
            }
        }
    }
    verticalOrdered_ = false;
    horizontalOrdered_ = false;
    f.followed = stamp;
}

void CZM_TalvoSnapTargets::Clear()
{
    following_.reset();
    sources_.clear();
    for (Lines* lines : {&verticalLines_, &horizontalLines_}) {
        lines->coordinate.clear();
        lines->name.clear();
        lines->bucketStart.clear();
        lines->byBucket.clear();
        lines->laid = false;
    }
    vertical_.clear();
    horizontal_.clear();
    verticalOrdered_ = true;
    horizontalOrdered_ = true;
    searches_ = 0;
}

void CZM_TalvoSnapTargets::CollectFromPage(const CZM_TalvoPage* page, bool skipSelected)
{
    Clear();
    if (page != nullptr) {
        Collect(*page, skipSelected, nullptr);
    }
}

void CZM_TalvoSnapTargets::Collect(const CZM_TalvoPage& page, bool skipSelected,
                                   std::vector<std::uint8_t>* visible)
{
    Clear();
    const CZM_TalvoObject& root = page.GetRoot();
    const auto& children = root.Children();
    if (visible != nullptr) {
        visible->assign(children.size(), 0);
    }
    // Each child's visibility is read beside its lines, in the same range.
    const std::size_t parts = PartsFor(children.size(), kObjectsPerReadingPart, kMostObjectParts);
    if (parts <= 1) {
        sources_.reserve(children.size());
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (visible != nullptr) {
                (*visible)[i] = children[i]->IsVisible() ? 1 : 0;
            }
            AddObject(children[i].get(), skipSelected);
        }
        return;
    }
    // Boxes an edit left to be united are united here, before the threads read them.
    (void)root.GetTightBox();
    // Each range of the root's children is read into a store of its own, as sources alone; the
    // sources then follow one another in the page's order, as one walk would have added them,
    // and their lines are taken from them in that order.
    // The stores are kept from one filling to the next, with the memory they took.
    std::vector<CZM_TalvoSnapTargets>& stores = parts_;
    stores.resize(parts);
    InParts(children.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        CZM_TalvoSnapTargets& store = stores[part];
        store.sources_.clear();
        store.sources_.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
            const CZM_TalvoObject* child = children[i].get();
            if (visible != nullptr) {
                (*visible)[i] = child->IsVisible() ? 1 : 0;
            }
            store.AddSources(child, skipSelected);
        }
    });
    std::size_t count = 0;
    for (const CZM_TalvoSnapTargets& store : stores) {
        count += store.sources_.size();
    }
    sources_.reserve(count);
    for (const CZM_TalvoSnapTargets& store : stores) {
        sources_.insert(sources_.end(), store.sources_.begin(), store.sources_.end());
    }
    const std::size_t lines = count * (SnapSettings().toCentres ? 3 : 2);
    for (Lines* axis : {&verticalLines_, &horizontalLines_}) {
        axis->coordinate.reserve(lines);
        axis->name.reserve(lines);
    }
    for (std::size_t source = 0; source < count; ++source) {
        AddLines(source);
    }
    verticalOrdered_ = sources_.empty();
    horizontalOrdered_ = sources_.empty();
}

void CZM_TalvoSnapTargets::AddObject(const CZM_TalvoObject* object, bool skipSelected)
{
    following_.reset();
    const std::size_t first = sources_.size();
    AddSources(object, skipSelected);
    if (sources_.size() == first) {
        return;
    }
    for (std::size_t source = first; source < sources_.size(); ++source) {
        AddLines(source);
    }
    searches_ = 0;
    verticalLines_.laid = false;
    horizontalLines_.laid = false;
    verticalOrdered_ = false;
    horizontalOrdered_ = false;
}

void CZM_TalvoSnapTargets::AddSources(const CZM_TalvoObject* object, bool skipSelected,
                                      const std::optional<CZM_Bounds>& shown)
{
    if (object == nullptr || !object->IsVisible()) {
        return;
    }
    // A selected container moves with the selection: its members are no targets either.
    if (skipSelected && object->IsSelected()) {
        return;
    }
    const CZM_SnapSettings& settings = SnapSettings();
    if (settings.insideGroups && object->IsContainerKind()) {
        // The members show through their clip outlines as the group's own box counts them: the
        // parts a clip hides give no line a user could not see.
        CZM_ClipWalk clips(*object);
        std::optional<CZM_Bounds> within = shown;
        bool hidesAll = false;
        for (const auto& child : object->Children()) {
            if (clips.Step(*child)) {
                const CZM_Bounds& clip = child->GetTightBox();
                within = child->GetHullBox().IsAllZero() ? std::nullopt
                    : shown                              ? IntersectionOf(*shown, clip)
                                                         : std::optional(clip);
                hidesAll = !within;
                continue;
            }
            if (!hidesAll) {
                AddSources(child.get(), skipSelected, within);
            }
        }
        return;
    }
    CZM_Bounds box = object->GetTightBox();
    if (!(box.right >= box.left && box.bottom >= box.top)) {
        return;  // nothing drawn
    }
    if (shown) {
        const std::optional<CZM_Bounds> part = IntersectionOf(box, *shown);
        if (!part) {
            return;  // all of it hidden
        }
        box = *part;
    }
    sources_.push_back({box, object, settings.toCentres});
}

void CZM_TalvoSnapTargets::AddLines(std::size_t source)
{
    const Source& from = sources_[source];
    const CZM_Bounds& box = from.box;
    const auto name = static_cast<std::uint32_t>(source * 3);
    const auto add = [name, centres = from.centres](Lines& lines, double first, double second) {
        lines.coordinate.push_back(first);
        lines.name.push_back(name);
        lines.coordinate.push_back(second);
        lines.name.push_back(name + 1);
        if (centres) {
            lines.coordinate.push_back(first + (second - first) * 0.5);
            lines.name.push_back(name + 2);
        }
    };
    add(verticalLines_, box.left, box.right);
    add(horizontalLines_, box.top, box.bottom);
}

CZM_TalvoSnapTarget CZM_TalvoSnapTargets::TargetOf(bool vertical, std::uint32_t name) const
{
    const Source& source = sources_[name / 3];
    const CZM_Bounds& box = source.box;
    const double cx = box.left + (box.right - box.left) * 0.5;
    const double cy = box.top + (box.bottom - box.top) * 0.5;
    const auto target = [&source](double coordinate, double from, double to) {
        return CZM_TalvoSnapTarget {coordinate, from, to, source.object, CZM_SnapTargetKind::Object};
    };
    switch (name % 3) {
    case 0:
        return vertical ? target(box.left, box.top, box.bottom) : target(box.top, box.left, box.right);
    case 1:
        return vertical ? target(box.right, box.top, box.bottom) : target(box.bottom, box.left, box.right);
    default:
        return vertical ? target(cx, cy, cy) : target(cy, cx, cx);
    }
}

void CZM_TalvoSnapTargets::Lay(bool vertical)
{
    Lines& lines = vertical ? verticalLines_ : horizontalLines_;
    if (lines.laid) {
        return;
    }
    lines.laid = true;
    // A line at no finite place is never within reach of an edge: it lies in no bucket.
    double low = 0.0;
    double high = 0.0;
    std::size_t count = 0;
    for (const double coordinate : lines.coordinate) {
        if (std::isfinite(coordinate)) {
            low = count == 0 ? coordinate : std::min(low, coordinate);
            high = count == 0 ? coordinate : std::max(high, coordinate);
            ++count;
        }
    }
    // Buckets as wide as the reach, or wider on a page spread far: at most two a line.
    const double width = std::max(kSnapDistance, (high - low) / static_cast<double>(2 * count + 1));
    lines.low = low;
    lines.perUnit = std::isfinite(width) && width > 0.0 ? 1.0 / width : 0.0;
    const std::size_t buckets
        = lines.perUnit > 0.0 ? static_cast<std::size_t>(std::floor((high - low) * lines.perUnit)) + 1 : 1;
    lines.bucketStart.assign(buckets + 1, 0);
    const auto bucketOf = [&lines, buckets](double coordinate) {
        const double at = std::floor((coordinate - lines.low) * lines.perUnit);
        return at > 0.0 ? static_cast<std::size_t>(std::min(at, static_cast<double>(buckets - 1))) : 0;
    };
    for (const double coordinate : lines.coordinate) {
        if (std::isfinite(coordinate)) {
            ++lines.bucketStart[bucketOf(coordinate) + 1];
        }
    }
    for (std::size_t b = 0; b < buckets; ++b) {
        lines.bucketStart[b + 1] += lines.bucketStart[b];
    }
    // Each bucket keeps its lines in the order they were added, until a search first reads it.
    std::vector<std::uint32_t> next(lines.bucketStart.begin(), lines.bucketStart.end() - 1);
    lines.byBucket.resize(count);
    for (std::size_t i = 0; i < lines.coordinate.size(); ++i) {
        if (std::isfinite(lines.coordinate[i])) {
            lines.byBucket[next[bucketOf(lines.coordinate[i])]++] = static_cast<std::uint32_t>(i);
        }
    }
    lines.bucketSorted.assign(buckets, 0);
}

const CZM_TalvoSnapTarget* CZM_TalvoSnapTargets::Nearest(bool vertical, double value, double reach,
                                                         CZM_TalvoSnapTarget& slot)
{
    Lay(vertical);
    Lines& lines = vertical ? verticalLines_ : horizontalLines_;
    // Lines read again since the buckets were laid stand apart from them.
    if (!std::isfinite(value) || (lines.byBucket.empty() && (!following_ || following_->loose.empty()))) {
        return nullptr;
    }
    // The buckets within reach, and one more on each side for the rounding of the bounds.
    const double last = static_cast<double>(lines.bucketStart.size() - 2);
    const auto bucketAt = [&](double coordinate, double step) {
        const double at = std::floor((coordinate - lines.low) * lines.perUnit) + step;
        return at > 0.0 ? static_cast<std::size_t>(std::min(at, last)) : 0;
    };
    const std::size_t first = bucketAt(value - reach, -1.0);
    const std::size_t end = bucketAt(value + reach, 1.0) + 1;
    // A bucket read for the first time is put in order by coordinate, equal ones in the order
    // they were added; the buckets follow one another by coordinate, so the run of them is in
    // that order too.
    const auto byLine = [&lines](std::uint32_t a, std::uint32_t b) {
        return lines.coordinate[a] != lines.coordinate[b] ? lines.coordinate[a] < lines.coordinate[b] : a < b;
    };
    for (std::size_t b = first; b < end; ++b) {
        if (lines.bucketSorted[b] == 0) {
            lines.bucketSorted[b] = 1;
            std::sort(lines.byBucket.begin() + lines.bucketStart[b],
                      lines.byBucket.begin() + lines.bucketStart[b + 1], byLine);
        }
    }
    const auto runBegin = lines.byBucket.begin() + lines.bucketStart[first];
    const auto runEnd = lines.byBucket.begin() + lines.bucketStart[end];
    const auto before = [&lines](std::uint32_t i, double v) { return lines.coordinate[i] < v; };
    const auto after = [&lines](double v, std::uint32_t i) { return v < lines.coordinate[i]; };
    // The first line at or above the value (the latest added of equal ones), and the last one
    // below it (the earliest added of equal ones), as the ordered list has them beside the value.
    // Lines that no longer stand are passed over, as far as the reach.
    constexpr std::uint32_t kNone = UINT32_MAX;
    std::uint32_t above = kNone;
    std::uint32_t below = kNone;
    const auto at = std::lower_bound(runBegin, runEnd, value, before);
    for (auto from = at; above == kNone && from != runEnd && lines.coordinate[*from] - value <= reach;) {
        const auto to = std::upper_bound(from, runEnd, lines.coordinate[*from], after);
        for (auto i = to; i != from && above == kNone;) {
            --i;
            if (Stands(lines.name[*i])) {
                above = *i;
            }
        }
        from = to;
    }
    for (auto to = at;
         below == kNone && to != runBegin && value - lines.coordinate[*std::prev(to)] <= reach;) {
        const auto from = std::lower_bound(runBegin, to, lines.coordinate[*std::prev(to)], before);
        for (auto i = from; i != to && below == kNone; ++i) {
            if (Stands(lines.name[*i])) {
                below = *i;
            }
        }
        to = from;
    }
    double aboveAt = above != kNone ? lines.coordinate[above] : 0.0;
    double belowAt = below != kNone ? lines.coordinate[below] : 0.0;
    std::uint32_t aboveName = above != kNone ? lines.name[above] : kNone;
    std::uint32_t belowName = below != kNone ? lines.name[below] : kNone;
    // The lines of objects read again or added since the buckets were laid, as the ordered list
    // would have them among the others: by coordinate, then the later in the page above, the
    // earlier below.
    if (following_) {
        for (const auto& [coordinate, name] : following_->looseLines[vertical ? 0 : 1]) {
            if (following_->skipped[name / 3] != 0) {
                continue;
            }
            if (coordinate >= value) {
                if (aboveName == kNone || coordinate < aboveAt
                    || (coordinate == aboveAt && IsLater(name, aboveName))) {
                    aboveAt = coordinate;
                    aboveName = name;
                }
            } else if (coordinate < value) {
                if (belowName == kNone || coordinate > belowAt
                    || (coordinate == belowAt && IsLater(belowName, name))) {
                    belowAt = coordinate;
                    belowName = name;
                }
            }
        }
    }
    std::uint32_t best = kNone;
    double bestDistance = 0.0;
    for (const auto& [name, coordinate] : {std::pair {aboveName, aboveAt}, std::pair {belowName, belowAt}}) {
        if (name == kNone) {
            continue;
        }
        const double d = std::abs(coordinate - value);
        if (d <= reach && (best == kNone || d < bestDistance)) {
            best = name;
            bestDistance = d;
        }
    }
    if (best == kNone) {
        return nullptr;
    }
    slot = TargetOf(vertical, best);
    return &slot;
}
void CZM_TalvoSnapTargets::Scan(const std::array<bool, 6>& asked, const std::array<double, 6>& values,
                                double reach, std::array<const CZM_TalvoSnapTarget*, 6>& found)
{
    constexpr std::uint32_t kNone = UINT32_MAX;
    for (std::size_t q = 0; q < found.size(); ++q) {
        found[q] = nullptr;
        if (!asked[q]) {
            continue;
        }
        const bool vertical = q != 2 && q != 3 && q != 5;
        const Lines& lines = vertical ? verticalLines_ : horizontalLines_;
        const double value = values[q];
        // The first line at or above the value (the latest added of equal ones) and the last one
        // below it (the earliest added of equal ones), as the ordered list has them; a line at
        // no finite place is never within reach.
        std::uint32_t above = kNone;
        std::uint32_t below = kNone;
        double aboveAt = std::numeric_limits<double>::infinity();
        double belowAt = -std::numeric_limits<double>::infinity();
        const std::vector<double>& coordinates = lines.coordinate;
        for (std::size_t i = 0; i < coordinates.size(); ++i) {
            const double coordinate = coordinates[i];
            if (coordinate >= value) {
                if (coordinate <= aboveAt) {
                    aboveAt = coordinate;
                    above = static_cast<std::uint32_t>(i);
                }
            } else if (coordinate > belowAt) {
                belowAt = coordinate;
                below = static_cast<std::uint32_t>(i);
            }
        }
        std::uint32_t best = kNone;
        double bestDistance = 0.0;
        for (const auto& [i, at] : {std::pair {above, aboveAt}, std::pair {below, belowAt}}) {
            const double d = std::abs(at - value);
            if (i != kNone && d <= reach && (best == kNone || d < bestDistance)) {
                best = i;
                bestDistance = d;
            }
        }
        if (best != kNone) {
            hits_[q] = TargetOf(vertical, lines.name[best]);
            found[q] = &hits_[q];
        }
    }
}

const std::vector<CZM_TalvoSnapTarget>& CZM_TalvoSnapTargets::Ordered(bool vertical)
{
    std::vector<CZM_TalvoSnapTarget>& list = vertical ? vertical_ : horizontal_;
    bool& ordered = vertical ? verticalOrdered_ : horizontalOrdered_;
    if (ordered) {
        return list;
    }
    ordered = true;
    list.clear();
    // A followed page's sources stand in the page's order by their ranks.
    std::vector<std::uint32_t> order(sources_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<std::uint32_t>(i);
    }
    if (following_) {
        const Following& f = *following_;
        std::erase_if(order, [&f](std::uint32_t i) { return f.skipped[i] != 0 || f.gone[i] != 0; });
        std::sort(order.begin(), order.end(),
                  [&f](std::uint32_t a, std::uint32_t b) { return f.rank[a] < f.rank[b]; });
    }
    for (const std::uint32_t i : order) {
        const auto name = static_cast<std::uint32_t>(i * 3);
        for (std::uint32_t which = 0; which < (sources_[i].centres ? 3u : 2u); ++which) {
            list.push_back(TargetOf(vertical, name + which));
        }
    }
    // Reversed first, so that a stable sort puts the later of two equal lines in front.
    std::reverse(list.begin(), list.end());
    std::stable_sort(list.begin(), list.end(),
                     [](const CZM_TalvoSnapTarget& a, const CZM_TalvoSnapTarget& b) {
                         return a.coordinate < b.coordinate;
                     });
    return list;
}

const std::vector<CZM_TalvoSnapTarget>& CZM_TalvoSnapTargets::VerticalTargets()
{
    return Ordered(true);
}

const std::vector<CZM_TalvoSnapTarget>& CZM_TalvoSnapTargets::HorizontalTargets()
{
    return Ordered(false);
}

int CZM_TalvoSnapTargets::SnapToGrid(const CZM_Bounds& rect, std::uint32_t flags, CZM_TalvoSnapResult& result)
{
    const double step = SnapSettings().gridSpacing * CZM_TalvoObject::kUnitsPerInch;
    const double reach = (flags & SnapEdge::Exact) != 0 ? 0.0 : kSnapDistance;
    // The nearest grid line, above or below.
    const auto line = [step](double value) { return std::round(value / step) * step; };
    const auto snapsAt = [&](double value, double& at) {
        at = line(value);
        return std::abs(at - value) <= reach;
    };
    bool snappedX = false;
    bool snappedY = false;
    double at = 0.0;
    if ((flags & SnapEdge::Left) != 0 && snapsAt(rect.left, at)) {
        gridX_.coordinate = at;
        result.left = &gridX_;
        snappedX = true;
    } else if ((flags & SnapEdge::Right) != 0 && snapsAt(rect.right, at)) {
        gridX_.coordinate = at;
        result.right = &gridX_;
        snappedX = true;
    }
    if ((flags & SnapEdge::Top) != 0 && snapsAt(rect.top, at)) {
        gridY_.coordinate = at;
        result.top = &gridY_;
        snappedY = true;
    } else if ((flags & SnapEdge::Bottom) != 0 && snapsAt(rect.bottom, at)) {
        gridY_.coordinate = at;
        result.bottom = &gridY_;
        snappedY = true;
    }
    return int(snappedX) + int(snappedY);
}

int CZM_TalvoSnapTargets::Snap(const CZM_Bounds& rect, std::uint32_t flags, CZM_TalvoSnapResult& result)
{
    result = {};
    const CZM_SnapSettings& settings = SnapSettings();
    if (settings.toGrid) {
        const int snapped = SnapToGrid(rect, flags, result);
        if (snapped > 0) {
            return snapped;
        }
    }
    const double reach = (flags & SnapEdge::Exact) != 0 ? 0.0 : kSnapDistance;
    // Left, right, top, bottom, the centres across and down: the value each snaps, if asked.
    const std::array<bool, 6> asked {(flags & SnapEdge::Left) != 0,
                                     (flags & SnapEdge::Right) != 0,
                                     (flags & SnapEdge::Top) != 0,
                                     (flags & SnapEdge::Bottom) != 0,
                                     settings.toCentres,
                                     settings.toCentres};
    const std::array<double, 6> values {rect.left,
                                        rect.right,
                                        rect.top,
                                        rect.bottom,
                                        rect.left + (rect.right - rect.left) * 0.5,
                                        rect.top + (rect.bottom - rect.top) * 0.5};
    std::array<const CZM_TalvoSnapTarget*, 6> found {};
    // The first searches of a filling read every line, which together cost about what laying
    // them out does; a drag that goes on lays them out.
    if (!following_ && ++searches_ <= kSearchesBeforeLaying) {
        Scan(asked, values, reach, found);
    } else {
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (asked[i]) {
                found[i] = Nearest(i != 2 && i != 3 && i != 5, values[i], reach, hits_[i]);
            }
        }
    }
    result.left = found[0];
    result.right = found[1];
    result.top = found[2];
    result.bottom = found[3];
    result.centreX = found[4];
    result.centreY = found[5];
    return result.Count();
}

int CZM_TalvoSnapTargets::DrawGuides(const CZM_Bounds& selectionBox, const CZM_TalvoSnapResult& result,
                                     CZM_DrawContext& context, CZM_Bounds& drawn) const
{
    const CZM_Bounds& s = selectionBox;
    const double sx = (s.left + s.right) * 0.5;
    const double sy = (s.top + s.bottom) * 0.5;
    int lines = 0;
    const auto addLine = [&](double x0, double y0, double x1, double y1) {
        context.MoveTo(x0, y0);
        context.LineTo(x1, y1);
        const CZM_Bounds extent {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
        drawn = lines == 0
            ? extent
            : CZM_Bounds {std::min(drawn.left, extent.left), std::min(drawn.top, extent.top),
                          std::max(drawn.right, extent.right), std::max(drawn.bottom, extent.bottom)};
        ++lines;
    };
    const auto vertical = [&](const CZM_TalvoSnapTarget* hit, double from, double to) {
        if (hit != nullptr) {
            addLine(hit->coordinate, std::min(hit->from, from), hit->coordinate, std::max(hit->to, to));
        }
    };
    const auto horizontal = [&](const CZM_TalvoSnapTarget* hit, double from, double to) {
        if (hit != nullptr) {
            addLine(std::min(hit->from, from), hit->coordinate, std::max(hit->to, to), hit->coordinate);
        }
    };
    vertical(result.left, s.top, s.bottom);
    vertical(result.right, s.top, s.bottom);
    horizontal(result.top, s.left, s.right);
    horizontal(result.bottom, s.left, s.right);
    vertical(result.centreX, sy, sy);
    horizontal(result.centreY, sx, sx);
    if (lines > 0) {
        context.Save();
        context.SetColor(kGuideColor);
        context.SetLineWidth(1.0);
        context.Stroke();
        context.Restore();
    }
    return lines;
}
