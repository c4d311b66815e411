// Identity, class-wide settings and change tracking of drawing objects.
#include "objects/object.h"

#include "objects/draw/draw_context.h"
#include "objects/pens/pen_color.h"
#include "objects/root_union_deferral.h"
#include "objects/styles/gradient.h"
#include "objects/tree_box_log.h"
#include "objects/tree_shape_log.h"
#include "objects/visibility_revision.h"

#include <algorithm>
#include <bit>
#include <cstdint>

// A page holds an object for every shape: what few of them hold lies in their parts, so that a
// plain shape with its outline's list takes a 480-byte block of the allocator.
static_assert(sizeof(CZM_TalvoObject) <= 472, "a plain shape stays within 472 bytes");

namespace {

/// The size of a cache line: a counter that threads write stays alone on one, so that writing it
/// does not take from other cores the settings and counters they only read beside it.
constexpr std::size_t kCacheLine = 64;

// Only nextId is atomic. The other settings are plain values and must not be written while another
// thread reads them.
struct ObjectSettings {
    double defaultShadowSize = 0.05;  // inches
    bool defaultKeepAspectRatio = false;
    double fadedAlpha = 0.8;
    double viewZoom = 1.0;
    CZM_PointD renderResolution {96.0, 96.0};
    alignas(kCacheLine) std::atomic<int> nextId = 1;  // objects may be made on an import's worker
};

// The running count and the sum of what resets removed; GetChangesEver adds the two, so a reset
// does not lower its answer.
struct alignas(kCacheLine) ChangeCount {
    std::atomic<int> value = 0;
    std::uint64_t beforeReset = 0;  // what the resets took away, summed (main thread)
};

ChangeCount& TheChangeCount()
{
    static ChangeCount counter;
    return counter;
}

ObjectSettings& Settings()
{
    static ObjectSettings settings;
    return settings;
}

// Set while an IdsTakenLater lives on this thread.
thread_local bool idsTakenLater = false;

// Gives 0 as a placeholder while ids are put off; TakeNextId supplies the real number later. The
// counter starts at 1, so it does not hand out 0 at first, which the root adopts as its own id.
int NewId()
{
    return idsTakenLater ? 0 : Settings().nextId++;
}

}  // namespace

std::atomic<int>& CZM_TalvoObject::ChangeCounter()
{
    return TheChangeCount().value;
}

int CZM_TalvoObject::GetChangeCount(bool reset)
{
    const int count = ChangeCounter();
    if (reset)
        ResetChangeCount();
    return count;
}

void CZM_TalvoObject::ResetChangeCount()
{
    ChangeCount& counter = TheChangeCount();
    // The exchange reads and zeroes in one step, so a change counted by another thread lands
    // either in the sum or in the new count. AddToChangeCount can take the count below zero, and a
    // negative value cast to unsigned would be huge, hence the floor of 0. After 5 changes, a
    // reset and 3 more, GetChangesEver gives 5 + 3 = 8.
    counter.beforeReset += static_cast<std::uint64_t>(std::max(counter.value.exchange(0), 0));
}

std::uint64_t CZM_TalvoObject::GetChangesEver()
{
    const ChangeCount& counter = TheChangeCount();
    return counter.beforeReset + static_cast<std::uint64_t>(std::max(counter.value.load(), 0));
}

void CZM_TalvoObject::RaiseNextId(int id)
{
    std::atomic<int>& next = Settings().nextId;
    int seen = next.load();
    // Only ever raises the counter: with next at 10, id 25 makes it 26 and id 4 leaves it at 10. A
    // failed exchange reloads `seen`, so the test is repeated against what another thread has just
    // stored.
    while (id >= seen && !next.compare_exchange_weak(seen, id + 1)) { }
}

void CZM_TalvoObject::AddToChangeCount(int n)
{
    ChangeCounter() += n;
}

void CZM_TalvoObject::SetDefaultShadowSize(double inches)
{
    // Read by the constructor only, so objects that already exist keep the size they took.
    Settings().defaultShadowSize = inches;
}

double CZM_TalvoObject::GetDefaultShadowSize()
{
    return Settings().defaultShadowSize;
}

void CZM_TalvoObject::SetDefaultKeepAspectRatio(bool keep)
{
    Settings().defaultKeepAspectRatio = keep;
}

void CZM_TalvoObject::SetFadedAlpha(double alpha)
{
    Settings().fadedAlpha = std::clamp(alpha, 0.0, 1.0);
}

double CZM_TalvoObject::GetFadedAlpha()
{
    return Settings().fadedAlpha;
}

void CZM_TalvoObject::SetViewZoom(double zoom)
{
    Settings().viewZoom = zoom;
}

double CZM_TalvoObject::GetViewZoom()
{
    return Settings().viewZoom;
}

void CZM_TalvoObject::SetRenderResolution(double x, double y)
{
    Settings().renderResolution = {x, y};
}

CZM_PointD CZM_TalvoObject::GetRenderResolution()
{
    return Settings().renderResolution;
}

bool CZM_TalvoObject::IsContainerKind(CZM_ObjectKind kind)
{
    // Narrower than IsGroup: the root answers true there, but its kind is not listed here.
    return kind == CZM_ObjectKind::Group || kind == CZM_ObjectKind::LayerFolder
        || kind == CZM_ObjectKind::ClipChild;
}

// savedKeepAspectRatio_ is initialised from keepAspectRatio_, so the class must declare
// keepAspectRatio_ first.
CZM_TalvoObject::CZM_TalvoObject()
    : keepAspectRatio_(Settings().defaultKeepAspectRatio)
    , savedKeepAspectRatio_(keepAspectRatio_)
    , id_(NewId())
    , shadowSize_(Settings().defaultShadowSize)
{ }

CZM_TalvoObject::IdsTakenLater::IdsTakenLater()
{
    // The flag is a bool and not a depth: ids are given again as soon as one instance on the
    // thread ends, so keep to one at a time.
    idsTakenLater = true;
}

CZM_TalvoObject::IdsTakenLater::~IdsTakenLater()
{
    idsTakenLater = false;
}

void CZM_TalvoObject::TakeNextId()
{
    id_ = Settings().nextId++;
}

const CZM_TalvoObject::SeldomPart& CZM_TalvoObject::Seldom() const
{
    // Objects without the part share this one read-only set of defaults. A reference taken from
    // here does not follow a later EditSeldom, which creates the object's own part.
    static const SeldomPart defaults;
    return seldom_ ? *seldom_ : defaults;
}

CZM_TalvoObject::SeldomPart& CZM_TalvoObject::EditSeldom()
{
    // Allocates on first use, so call it only when there is something to write; reading goes
    // through Seldom.
    if (!seldom_)
        seldom_ = std::make_unique<SeldomPart>();
    return *seldom_;
}

CZM_TalvoObject::RarePart::RarePart() = default;
CZM_TalvoObject::RarePart::~RarePart() = default;

CZM_TalvoObject::RarePart& CZM_TalvoObject::EditRare()
{
    if (!rare_)
        rare_ = std::make_unique<RarePart>();
    return *rare_;
}

CZM_TalvoObject::~CZM_TalvoObject()
{
    // Children go first and learn that their parent is gone before they are destroyed, so no
    // child ever reaches back into a half-destroyed container.
    for (auto& child : children_)
        child->parent_ = nullptr;
    children_.clear();
    if (boundsStale_ || boundsDeferred_)
        ForgetBulkEditState();
    // The loop above cleared the children's parent_, so each of them passes this test in its own
    // destructor and is noted as well.
    if (!parent_) {
        CZM_TreeShapeLog::NoteDestroyed(*this);
        CZM_TreeBoxLog::NoteDestroyed(*this);
        if (CZM_RootUnionDeferral::Active())
            CZM_RootUnionDeferral::Forget(*this);
    }
}

void CZM_TalvoObject::SetName(std::string_view name)
{
    // An equal name neither counts as a change nor allocates the part.
    if (std::string_view(GetName()) == name)
        return;
    EditGiven().name = CZM_String(name);
    ++ChangeCounter();
}

CZM_TalvoObject::GivenPart& CZM_TalvoObject::EditGiven()
{
    if (!given_)
        given_ = std::make_unique<GivenPart>();
    return *given_;
}

void CZM_TalvoObject::SetAuxiliaryValue(int value)
{
    // Without the part the value counts as 0, so a 0 need not allocate it. Once the part exists, 0
    // must be written too: after 7, a skipped 0 would leave the 7 in place. The setters below
    // follow the same pattern with their own defaults.
    if (given_ || value != 0)
        EditGiven().auxiliaryValue = value;
}

void CZM_TalvoObject::SetRotationCenter(double x, double y)
{
    // Bit for bit, so that a centre of -0 is kept as it was given.
    if (given_ || std::bit_cast<std::uint64_t>(x) != 0 || std::bit_cast<std::uint64_t>(y) != 0)
        EditGiven().rotationCenter = {x, y};
}

void CZM_TalvoObject::SetStoredSourceOrigin(CZM_PointD origin)
{
    // The default is 1, not 0: reading a legacy group uses x as its scale factor, and 1 leaves the
    // size alone.
    if (given_ || origin.x != 1.0 || origin.y != 1.0)
        EditGiven().storedSourceOrigin = origin;
}

void CZM_TalvoObject::SetSourceScale(double scale)
{
    if (given_ || scale != 1.0)
        EditGiven().sourceScale = scale;
}

void CZM_TalvoObject::SetClipChild(CZM_TalvoObject* child)
{
    if (given_ || child)
        EditGiven().clipChild = child;
}

void CZM_TalvoObject::SetLibraryName(std::string_view name)
{
    if (std::string_view(GetLibraryName()) == name)
        return;
    EditRare().libraryName = CZM_String(name);
    ++ChangeCounter();
}

void CZM_TalvoObject::SetPermanentGroup(bool permanent)
{
    if (permanent == permanentGroup_)
        return;
    permanentGroup_ = permanent;
    ++ChangeCounter();
}

void CZM_TalvoObject::SetPathLink(CZM_TalvoObject* link)
{
    if (rare_ || link)
        EditRare().pathLink = link;
}

void CZM_TalvoObject::SetExpanded(bool expanded)
{
    const bool was = expanded_;
    // A text group stays collapsed whatever is asked. The log compares the stored result and not
    // the request, so a refused expansion is not noted.
    expanded_ = expanded && !IsTextGroup();
    if (expanded_ != was)
        CZM_TreeShapeLog::NoteExpanded(*this);
}

void CZM_TalvoObject::SetModified()
{
    // Every level up to the root counts one more: a change to an object directly in a layer adds
    // 3, for object, layer and root. The count shows that something changed, not how many edits
    // were made.
    ++ChangeCounter();
    modified_ = true;
    if (parent_)
        parent_->SetModified();
}

void CZM_TalvoObject::AddPatternImageId(int id, bool keepOthers)
{
    // Clearing comes before the test for 0, so id 0 without keepOthers simply empties the list.
    if (!keepOthers && rare_)
        rare_->patternImageIds.clear();
    if (id == 0)
        return;
    std::vector<int>& ids = EditRare().patternImageIds;
    // Keeps the list sorted and free of duplicates: adding 5 to 3, 8 gives 3, 5, 8, and adding 8
    // again changes nothing.
    const auto at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at == ids.end() || *at != id)
        ids.insert(at, id);
}

void CZM_TalvoObject::MergePatternImageIds(const CZM_TalvoObject& other)
{
    for (int id : other.GetPatternImageIds())
        AddPatternImageId(id, true);
}

bool CZM_TalvoObject::UsesPatternImages() const
{
    if (!GetPatternImageIds().empty())
        return true;
    return std::any_of(children_.begin(), children_.end(),
                       [](const auto& child) { return child->UsesPatternImages(); });
}

void CZM_TalvoObject::SetShadowObject(std::unique_ptr<CZM_TalvoObject> shadow)
{
    // Null removes the shadow, and on an object without the rare part it allocates nothing.
    if (shadow || rare_) {
        RarePart& rare = EditRare();
        rare.shadow = std::move(shadow);
        if (rare.shadow)
            rare.shadow->SetDecorationOwner(this);
    }
    PaintKindChanged();
}

namespace {

void Install(std::unique_ptr<CZM_TalvoObject>& slot, std::unique_ptr<CZM_TalvoObject> object,
             CZM_TalvoObject* owner)
{
    // The slot takes ownership, and the object it held before is destroyed here.
    slot = std::move(object);
    if (slot)
        slot->SetDecorationOwner(owner);
}

/// Install, for a decoration, whose owner then moves alone no more where it had none.
void InstallDecoration(std::unique_ptr<CZM_TalvoObject>& slot, std::unique_ptr<CZM_TalvoObject> object,
                       CZM_TalvoObject* owner)
{
    // Must come before Install, which fills the slot and hides that it was empty. Replacing or
    // removing a decoration is not noted.
    if (object && !slot)
        NoteObjectMakeupChange(*owner);
    Install(slot, std::move(object), owner);
}

}  // namespace

void CZM_TalvoObject::SetRhinestoneObject(std::unique_ptr<CZM_TalvoObject> object)
{
    if (object || rare_)
        InstallDecoration(EditRare().rhinestone, std::move(object), this);
    PaintKindChanged();
}

void CZM_TalvoObject::SetLatticeObject(std::unique_ptr<CZM_TalvoObject> object)
{
    if (object || rare_)
        InstallDecoration(EditRare().lattice, std::move(object), this);
    PaintKindChanged();
}

void CZM_TalvoObject::SetLineFillObject(std::unique_ptr<CZM_TalvoObject> object)
{
    if (object || rare_)
        InstallDecoration(EditRare().lineFill, std::move(object), this);
    PaintKindChanged();
}

void CZM_TalvoObject::SetPierceObject(std::unique_ptr<CZM_TalvoObject> object)
{
    if (object || rare_)
        InstallDecoration(EditRare().pierce, std::move(object), this);
    PaintKindChanged();
}

void CZM_TalvoObject::SetDashObject(std::unique_ptr<CZM_TalvoObject> object)
{
    // Uses plain Install, so unlike the decorations above, a dash object notes no makeup change
    // and does not call PaintKindChanged.
    if (object || rare_)
        Install(EditRare().dash, std::move(object), this);
}

void CZM_TalvoObject::SetPatternObject(std::unique_ptr<CZM_TalvoObject> object)
{
    if (object || rare_)
        Install(EditRare().pattern, std::move(object), this);
}

void CZM_TalvoObject::SetLinkedPathObject(std::unique_ptr<CZM_TalvoObject> object)
{
    // No decoration owner is set on a linked path, unlike the objects installed above.
    if (object || rare_)
        EditRare().linkedPath = std::move(object);
}
