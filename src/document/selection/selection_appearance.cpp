// The appearance of a selection: one common value per setting, read from every listed object,
// and setters that pass one value to all of them. Containers answer for their children, so a
// group whose children disagree is itself mixed.
#include "document/selection/selection.h"
#include "document/selection/selection_summary.h"

#include "foundation/system/in_parts.h"
#include "objects/groups/child_answers.h"
#include "objects/groups/object_group_base.h"
#include "objects/pens/pen_color.h"
#include "objects/styles/gradient.h"
#include "objects/styles/pattern_fill.h"
#include "objects/visibility_revision.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace {

/// The common answer of a getter `get(object, out) -> CZM_QueryAnswer`, gathered a run of objects
/// at a time so that several settings can be read in one pass over a list. Values compare exactly.
/// On a difference the value becomes `mixed` when the setting has a mixed code, else it keeps the
/// first object's.
template <typename T> class CommonFold {
public:
    // Holds a reference, so `common` must outlive the fold. What it already contains decides how
    // the fold starts: an Empty answer takes the first object added as the reference, while a Same
    // answer compares even the first object with the value already there.
    CommonFold(CZM_CommonValue<T>& common, std::optional<T> mixed = std::nullopt)
        : common_(common)
        , mixed_(mixed)
    { }

    // May be called again and again, as all progress lies in `common_`. Widths 1.0, 1.0, 2.0 go
    // from Empty to Same with 1.0, stay Same, then become Mixed; without a mixed code the value
    // remains 1.0.
    template <typename Get> void Add(std::span<CZM_TalvoObject* const> objects, Get get)
    {
        for (const CZM_TalvoObject* object : objects) {
            // Mixed is final: no later object can undo it, so the remaining getters are not
            // called.
            if (common_.answer == CZM_QueryAnswer::Mixed)
                return;
            // The getter writes straight into the common value here, since there is nothing to
            // compare with yet. Any answer other than Mixed counts as Same.
            if (common_.answer == CZM_QueryAnswer::Empty) {
                common_.answer = CZM_QueryAnswer::Same;
                if (get(*object, common_.value) == CZM_QueryAnswer::Mixed)
                    Differ();
                continue;
            }
            // Starts as a copy of the common value, so a getter that writes nothing compares as
            // equal instead of leaving an uninitialised value to be read.
            T value = common_.value;
            // The getter's own Mixed counts as a difference even when the value it wrote is equal,
            // which is how a group with unlike children makes the whole list mixed. For doubles a
            // NaN differs even from another NaN.
            if (get(*object, value) == CZM_QueryAnswer::Mixed || !(value == common_.value))
                Differ();
        }
    }

private:
    void Differ()
    {
        // Without a mixed code the value still looks like an ordinary one, so callers have to look
        // at the answer before using it.
        common_.answer = CZM_QueryAnswer::Mixed;
        if (mixed_)
            common_.value = *mixed_;
    }

    CZM_CommonValue<T>& common_;
    std::optional<T> mixed_;
};

/// The fold over the whole list; without objects `out` is left as it was.
template <typename T, typename Get>
CZM_QueryAnswer Common(const CZM_ObjectList& objects, T& out, Get get, std::optional<T> mixed = std::nullopt)
{
    // Seeding with the caller's value keeps `out` intact for an empty list, and gives the first
    // getter that value to fall back on if it writes nothing.
    CZM_CommonValue<T> common {out};
    CommonFold(common, mixed).Add(objects, get);
    out = common.value;
    return common.answer;
}

// Runs in list order and ignores whatever `set` returns. The loop walks the list itself, so `set`
// must not add or remove entries.
template <typename Set> void ForEach(const CZM_ObjectList& objects, Set set)
{
    for (CZM_TalvoObject* object : objects)
        set(*object);
}

}  // namespace

// ---- Common values

CZM_QueryAnswer CZM_TalvoSelection::GetCommonStyle(CZM_ObjectStyle& out) const
{
    // On Mixed, `out` receives the Mixed style code, so the caller's earlier value is lost; only
    // an empty list leaves it alone.
    return Common(
        objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetStyle(v); },
        std::optional(CZM_ObjectStyle::Mixed));
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonShadowType(CZM_ShadowCorner& out) const
{
    return Common(
        objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetShadowType(v); },
        std::optional(kMixedShadowCorner));
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonCutDrawType(CZM_CutDrawType& out) const
{
    return Common(
        objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetCutDrawType(v); },
        std::optional(CZM_CutDrawType::Mixed));
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonFillType(CZM_FillType& out)
{
    // Clears the flag that GetCommonKeepProportions may have left set, which is why this getter is
    // not const. Whether the fill types differ is told by the returned answer.
    valuesDiffer_ = false;
    return Common(
        objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetFillType(v); },
        std::optional(CZM_FillType::Mixed));
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonStrokeType(CZM_StrokeType& out)
{
    valuesDiffer_ = false;
    return Common(
        objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetStrokeType(v); },
        std::optional(CZM_StrokeType::Mixed));
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonFillColor(std::uint32_t& out)
{
    valuesDiffer_ = false;
    // Colors have no mixed code: for red followed by blue the answer is Mixed and `out` holds red.
    return Common(objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetFillColor(v); });
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonStrokeColor(std::uint32_t& out)
{
    valuesDiffer_ = false;
    return Common(objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetStrokeColor(v); });
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonFillAlpha(double& out)
{
    valuesDiffer_ = false;
    // Alphas are compared exactly, with no tolerance, so two values that differ only by rounding
    // are reported as Mixed.
    return Common(objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetFillAlpha(v); });
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonStrokeAlpha(double& out)
{
    valuesDiffer_ = false;
    return Common(objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetStrokeAlpha(v); });
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonStrokeWidth(double& out)
{
    valuesDiffer_ = false;
    return Common(objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetStrokeWidth(v); });
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonStrokeCap(CZM_LineCap& out)
{
    valuesDiffer_ = false;
    return Common(objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetStrokeCap(v); });
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonStrokeJoin(CZM_LineJoin& out)
{
    valuesDiffer_ = false;
    return Common(objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetStrokeJoin(v); });
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonStrokeMiter(double& out)
{
    valuesDiffer_ = false;
    return Common(objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetStrokeMiter(v); });
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonShadowMiter(double& out) const
{
    return Common(objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetShadowMiter(v); });
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonShadowSize(double& out) const
{
    return Common(objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetShadowSize(v); });
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonWeld(bool& out) const
{
    return Common(objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetWeld(v); });
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonClipType(CZM_ClipType& out) const
{
    // One listed object that is not a group makes the question Empty for the whole selection,
    // whatever the groups hold, and `out` is not touched.
    for (const CZM_TalvoObject* object : objects_)
        if (object->GetKind() != CZM_ObjectKind::Group)
            return CZM_QueryAnswer::Empty;
    return Common(objects_, out, [](const CZM_TalvoObject& o, auto& v) { return o.GetClipType(v); });
}

// The returned bool has no mixed state, so disagreement is reported through `valuesDiffer_`. For
// true, false, true the result is true with the flag set; an empty selection gives true with the
// flag cleared.
bool CZM_TalvoSelection::GetCommonKeepProportions()
{
    valuesDiffer_ = false;
    if (objects_.empty())
        return true;
    // Everything is compared with this one value, so the outcome does not depend on the order in
    // which the ranges are read.
    const bool first = objects_.front()->GetKeepAspectRatio();
    // A long listing is read in ranges on a few threads, each object once.
    valuesDiffer_
        = !AllInParts(objects_.size(), PartsFor(objects_.size(), kObjectsPerReadingPart, kMostObjectParts),
                      [&](std::size_t i) { return objects_[i]->GetKeepAspectRatio() == first; });
    return first;
}

// Mixed is reported in the value itself, as kMixedRotateType, because there is no separate answer.
// An empty selection gives Rotate.
CZM_RotateType CZM_TalvoSelection::GetCommonRotateType() const
{
    if (objects_.empty())
        return CZM_RotateType::Rotate;
    const CZM_RotateType first = objects_.front()->GetRotateType();
    for (const CZM_TalvoObject* object : objects_)
        if (object->GetRotateType() != first)
            return kMixedRotateType;
    return first;
}

// Styles are compared by address, not by content. A null result has three possible causes: an
// empty selection, objects that disagree, or objects that all have no dash style.
const CZM_TalvoStrokeStyle* CZM_TalvoSelection::GetCommonDashStyle() const
{
    if (objects_.empty())
        return nullptr;
    const CZM_TalvoStrokeStyle* first = objects_.front()->GetDashStyle();
    for (const CZM_TalvoObject* object : objects_)
        if (object->GetDashStyle() != first)
            return nullptr;
    return first;
}

// `out` points at a gradient obtained from one of the objects, so it is borrowed and not for the
// caller to free. It can be non-null with a Mixed answer too, so the pointer alone does not tell
// that the gradient is common.
CZM_QueryAnswer CZM_TalvoSelection::GetCommonGradient(const CZM_TalvoGradient*& out) const
{
    out = nullptr;
    if (objects_.empty())
        return CZM_QueryAnswer::Empty;
    if (objects_.front()->GetFillGradient(out) == CZM_QueryAnswer::Mixed)
        return CZM_QueryAnswer::Mixed;
    for (std::size_t i = 1; i < objects_.size(); ++i) {
        const CZM_TalvoGradient* other = nullptr;
        const CZM_QueryAnswer answer = objects_[i]->GetFillGradient(other);
        // The objects so far had no gradient and this one has: for none, none, G the caller gets G
        // together with Mixed.
        if (!out && other) {
            out = other;
            return CZM_QueryAnswer::Mixed;
        }
        // Past the test above, a null `out` means `other` is null as well, and such a pair counts
        // as equal. On a difference `out` keeps the first object's gradient.
        if (answer == CZM_QueryAnswer::Mixed || (out && !other) || (out && other && out->Differs(*other)))
            return CZM_QueryAnswer::Mixed;
    }
    // Same with a null `out` means that none of the objects has a gradient.
    return CZM_QueryAnswer::Same;
}

// Walks the list as GetCommonGradient does, with the same meaning of `out` for each answer, but
// compares pens with their `!=` operator.
CZM_QueryAnswer CZM_TalvoSelection::GetCommonPenColor(const CZM_TalvoPenColor*& out) const
{
    out = nullptr;
    if (objects_.empty())
        return CZM_QueryAnswer::Empty;
    if (objects_.front()->GetStrokePen(out) == CZM_QueryAnswer::Mixed)
        return CZM_QueryAnswer::Mixed;
    for (std::size_t i = 1; i < objects_.size(); ++i) {
        const CZM_TalvoPenColor* other = nullptr;
        const CZM_QueryAnswer answer = objects_[i]->GetStrokePen(other);
        if (!out && other) {
            out = other;
            return CZM_QueryAnswer::Mixed;
        }
        // The null tests come first so that both pointers are known to be set before they are
        // dereferenced. Two different pen objects with equal contents do not count as a
        // difference.
        if (answer == CZM_QueryAnswer::Mixed || (out && !other) || (out && other && *out != *other))
            return CZM_QueryAnswer::Mixed;
    }
    return CZM_QueryAnswer::Same;
}

CZM_QueryAnswer CZM_TalvoSelection::GetCommonPatternFill(const CZM_TalvoPatternFill*& out) const
{
    out = nullptr;
    if (objects_.empty())
        return CZM_QueryAnswer::Empty;
    (void)objects_.front()->GetPatternFill(out);
    for (std::size_t i = 1; i < objects_.size(); ++i) {
        const CZM_TalvoPatternFill* other = nullptr;
        (void)objects_[i]->GetPatternFill(other);
        // An object without a pattern is passed over here instead of counting as a difference: for
        // P, none, Q the next comparison is P with Q.
        if (!other)
            continue;
        if (!out) {
            out = other;
            return CZM_QueryAnswer::Mixed;
        }
        if (out->Differs(*other))
            return CZM_QueryAnswer::Mixed;
    }
    return CZM_QueryAnswer::Same;
}

namespace {

/// Who answers the summary's style questions for `object`: a container folds its children's
/// answers, so one whose children are plain shapes all alike (AlikePlainChild) answers each
/// question as that child does, which is asked in its place; any other answers itself.
CZM_TalvoObject* AnswersFor(CZM_TalvoObject* object)
{
    // FoldsChildren also guards the cast below: objects it turns down answer for themselves.
    if (!object->HasChildren() || !CZM_ChildStyleFold::FoldsChildren(*object))
        return object;
    // The static_cast is not checked at run time, so it relies on the test above letting through
    // only objects derived from CZM_TalvoObjectGroup_Base.
    CZM_TalvoObject* alike = static_cast<const CZM_TalvoObjectGroup_Base*>(object)->AlikePlainChild();
    return alike != nullptr ? alike : object;
}

/// Every setting of a summary folded over runs of objects. After the first object each object is
/// compared with the first one's value alone, so the folds of separate ranges, each started from
/// the first object's, together give what one fold over the whole list gives.
class SummaryFold {
public:
    /// `first`, when given, is the object whose answers the summary was started from: an object
    /// that shares its plain appearance changes no setting and is passed over.
    explicit SummaryFold(CZM_SelectionSummary& summary, const CZM_TalvoObject* first = nullptr)
        : s_(summary)
        , first_(first)
    { }

    void Add(std::span<CZM_TalvoObject* const> objects)
    {
        // The dash style is asked of the listed objects themselves, not of the children that
        // AnswersFor may put in their place. `s_.dashStyle` must therefore be set before the first
        // call.
        for (const CZM_TalvoObject* object : objects)
            if (object->GetDashStyle() != s_.dashStyle)
                dashShared_ = false;
        // One buffer serves all runs, and only its first `count` entries are passed on, as the
        // rest may be left from the run before. A list of 150 objects is read as runs of 64, 64
        // and 22.
        std::array<CZM_TalvoObject*, kRun> answering {};
        for (std::size_t start = 0; start < objects.size(); start += kRun) {
            const std::size_t count = std::min(kRun, objects.size() - start);
            for (std::size_t i = 0; i < count; ++i)
                answering[i] = AnswersFor(objects[start + i]);
            AddAnswers(std::span<CZM_TalvoObject* const>(answering.data(), count));
        }
    }

    /// A run at a time, each setting over the whole run: a short loop per setting lets the
    /// processor fetch several objects at once, and the run's objects stay cached for the next
    /// setting. A setting found mixed skips the rest. Of a page of alike shapes each is only
    /// compared with the first.
    void AddInRuns(std::span<CZM_TalvoObject* const> objects)
    {
        // How many objects ahead the style is prefetched, so that its data has time to arrive
        // before that object is compared.
        constexpr std::size_t kAhead = 8;
        std::array<CZM_TalvoObject*, kRun> differing {};
        for (std::size_t start = 0; start < objects.size(); start += kRun) {
            const std::span<CZM_TalvoObject* const> run
                = objects.subspan(start, std::min(kRun, objects.size() - start));
            // Without a reference object nothing can be passed over, so each run is folded in full
            // and the listing is not claimed to be alike.
            if (first_ == nullptr) {
                alike_ = false;
                Add(run);
                continue;
            }
            std::size_t count = 0;
            for (std::size_t i = 0; i < run.size(); ++i) {
                // The bound is the whole list and not the run, so the last objects of one run
                // already prefetch the first ones of the next.
                if (start + i + kAhead < objects.size())
                    objects[start + i + kAhead]->PrefetchStyle();
                // An object passed over here also misses the dash comparison in Add.
                // SharesPlainAppearance must therefore cover every setting that Add reads, the
                // dash style included, or a difference would go unnoticed.
                if (!run[i]->SharesPlainAppearance(*first_))
                    differing[count++] = run[i];
            }
            // Only the odd ones out reach the folds: in a run of 64 with two unlike objects the
            // getters are asked for two.
            if (count != 0) {
                alike_ = false;
                Add(std::span<CZM_TalvoObject* const>(differing.data(), count));
            }
        }
    }

    // Says only that no object handed to Add had another dash style; the summary's pointer is not
    // changed here, so the caller has to set it to null.
    bool DashShared() const { return dashShared_; }
    /// Whether AddInRuns found every object to share the first's plain appearance.
    bool Alike() const { return alike_; }

private:
    // Sizes both stack buffers, `answering` and `differing`, so a run must never be longer than
    // this.
    static constexpr std::size_t kRun = 64;

    /// The getters' answers of a run of at most kRun objects.
    void AddAnswers(std::span<CZM_TalvoObject* const> run)
    {
        // The folds are independent, so their order is free. A new setting needs a fold member, a
        // line here and a line in TakeMixed; without the last, a difference found in a threaded
        // reading would be lost.
        fillType_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetFillType(v); });
        fillColor_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetFillColor(v); });
        fillAlpha_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetFillAlpha(v); });
        strokeType_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetStrokeType(v); });
        strokeColor_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetStrokeColor(v); });
        strokeAlpha_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetStrokeAlpha(v); });
        strokeWidth_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetStrokeWidth(v); });
        strokeMiter_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetStrokeMiter(v); });
        strokeCap_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetStrokeCap(v); });
        strokeJoin_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetStrokeJoin(v); });
        style_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetStyle(v); });
        shadowType_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetShadowType(v); });
        shadowSize_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetShadowSize(v); });
        shadowMiter_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetShadowMiter(v); });
        weld_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetWeld(v); });
        cutDrawType_.Add(run, [](const CZM_TalvoObject& x, auto& v) { return x.GetCutDrawType(v); });
    }

    // Has to stay above the folds: members are initialised in order of declaration, and each fold
    // binds a reference into this summary.
    CZM_SelectionSummary& s_;
    const CZM_TalvoObject* first_;
    // Settings with a mixed code pass it to their fold; the others keep the first object's value
    // when they turn out mixed.
    CommonFold<CZM_FillType> fillType_ {s_.fillType, std::optional(CZM_FillType::Mixed)};
    CommonFold<std::uint32_t> fillColor_ {s_.fillColor};
    CommonFold<double> fillAlpha_ {s_.fillAlpha};
    CommonFold<CZM_StrokeType> strokeType_ {s_.strokeType, std::optional(CZM_StrokeType::Mixed)};
    CommonFold<std::uint32_t> strokeColor_ {s_.strokeColor};
    CommonFold<double> strokeAlpha_ {s_.strokeAlpha};
    CommonFold<double> strokeWidth_ {s_.strokeWidth};
    CommonFold<double> strokeMiter_ {s_.strokeMiter};
    CommonFold<CZM_LineCap> strokeCap_ {s_.strokeCap};
    CommonFold<CZM_LineJoin> strokeJoin_ {s_.strokeJoin};
    CommonFold<CZM_ObjectStyle> style_ {s_.style, std::optional(CZM_ObjectStyle::Mixed)};
    CommonFold<CZM_ShadowCorner> shadowType_ {s_.shadowType, std::optional(kMixedShadowCorner)};
    CommonFold<double> shadowSize_ {s_.shadowSize};
    CommonFold<double> shadowMiter_ {s_.shadowMiter};
    CommonFold<bool> weld_ {s_.weld};
    CommonFold<CZM_CutDrawType> cutDrawType_ {s_.cutDrawType, std::optional(CZM_CutDrawType::Mixed)};
    // Starts true and is only ever cleared, so the result holds over several Add calls.
    bool dashShared_ = true;
    // Cleared by AddInRuns alone. A direct call of Add leaves it as it is, so folding the first
    // object that way does not spoil the finding.
    bool alike_ = true;
};

/// Takes a range's mixed answers into the whole summary: a mixed setting holds the same value
/// whichever object it was found mixed at.
void TakeMixed(CZM_SelectionSummary& whole, const CZM_SelectionSummary& part)
{
    // A range that is not mixed holds the first object's value, which `whole` has already, so
    // there is nothing to copy. With ranges Same, Mixed, Same the middle one decides, and a later
    // Same cannot undo it.
    const auto take = [](auto& into, const auto& from) {
        if (from.IsMixed())
            into = from;
    };
    take(whole.fillType, part.fillType);
    take(whole.fillColor, part.fillColor);
    take(whole.fillAlpha, part.fillAlpha);
    take(whole.strokeType, part.strokeType);
    take(whole.strokeColor, part.strokeColor);
    take(whole.strokeAlpha, part.strokeAlpha);
    take(whole.strokeWidth, part.strokeWidth);
    take(whole.strokeMiter, part.strokeMiter);
    take(whole.strokeCap, part.strokeCap);
    take(whole.strokeJoin, part.strokeJoin);
    take(whole.style, part.style);
    take(whole.shadowType, part.shadowType);
    take(whole.shadowSize, part.shadowSize);
    take(whole.shadowMiter, part.shadowMiter);
    take(whole.weld, part.weld);
    take(whole.cutDrawType, part.cutDrawType);
}

}  // namespace

CZM_TalvoSelection::LooksStamp CZM_TalvoSelection::LooksStampNow() const
{
    // Covers both what is listed and how objects look: a change of any of the three revisions
    // makes the stamp differ.
    return {membershipRevision_, {ObjectAppearanceRevision(), ObjectListingRevision()}};
}

// Takes one of three ways: the first object alone when the listing is known to be alike, ranges on
// several threads, or one pass on this thread. An empty selection gives a default summary.
CZM_SelectionSummary ReadSelectionSummary(const CZM_TalvoSelection& selection)
{
    CZM_SelectionSummary summary;
    const CZM_ObjectList& objects = selection.Objects();
    if (objects.empty())
        return summary;
    // Set before any fold runs, because Add compares each object's dash style with it. It stays
    // the first object's unless a difference is found.
    summary.dashStyle = objects.front()->GetDashStyle();
    const std::span<CZM_TalvoObject* const> all(objects.data(), objects.size());
    // Objects that share the first's plain appearance change no answer of it: a listing found so,
    // and unchanged since, is not compared again (Select All after the undo of a move, say).
    if (selection.KeepsListingAlike()) {
        // One object is enough here, as the others would give the same answers. No reference
        // object is passed, since nothing is to be skipped.
        SummaryFold(summary).Add(all.first(1));
        return summary;
    }
    // Read before the comparison: a change while it compares is seen at the next one.
    const CZM_TalvoSelection::LooksStamp begun = selection.LooksStampNow();
    // The first object is left out, since it is folded separately and supplies the values that the
    // others are compared with.
    const std::span<CZM_TalvoObject* const> rest = all.subspan(1);
    // A large selection of objects without children (whose getters read their own settings
    // alone) is read in ranges on a few threads, each range's folds started from the first
    // object's answers; any container among them and the list is read on this thread.
    const std::size_t parts = PartsFor(rest.size(), kObjectsPerStylePart, kMostObjectParts);
    if (parts > 1) {
        // Works on a copy so that `summary` is still unstarted if a container turns up and the
        // list has to be read again below.
        CZM_SelectionSummary first = summary;
        SummaryFold(first).Add(all.first(1));
        // Each range has its own summary, seeded with the first object's answers. With a first
        // width of 1 and a range holding only 2s, that range reports Mixed; started empty, it
        // would report Same with 2 and the difference would be lost.
        std::vector<CZM_SelectionSummary> read(parts, first);
        // Chars rather than bools: std::vector<bool> packs its elements into shared bits, so
        // threads writing neighbouring entries would race. Here each part writes only its own
        // element.
        std::vector<char> dashShared(parts, 1);
        std::vector<char> alike(parts, 1);
        // Atomic because several parts may set it at the same time.
        std::atomic<bool> container = false;
        InParts(rest.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
            const std::span<CZM_TalvoObject* const> range = rest.subspan(begin, end - begin);
            // Each range is searched before any of its objects is compared. The first listed
            // object is not in any range, as its answers were taken on this thread beforehand.
            if (std::any_of(range.begin(), range.end(),
                            [](const CZM_TalvoObject* o) { return !o->Children().empty(); })) {
                // Drops the threaded result as a whole: ranges that did finish are ignored, and
                // the reading below starts afresh.
                container = true;
                return;
            }
            SummaryFold fold(read[part], objects.front());
            fold.AddInRuns(range);
            dashShared[part] = fold.DashShared() ? 1 : 0;
            alike[part] = fold.Alike() ? 1 : 0;
        });
        // The parts' results are read without locks, which relies on InParts returning only after
        // every part has finished.
        if (!container) {
            summary = first;
            for (std::size_t part = 0; part < parts; ++part)
                TakeMixed(summary, read[part]);
            // One range with another dash style is enough, as the summary shows a mixed dash style
            // as null.
            if (std::find(dashShared.begin(), dashShared.end(), 0) != dashShared.end())
                summary.dashStyle = nullptr;
            // Kept only if every range was alike, and under the stamp taken before the comparison,
            // not a fresh one that could hide a change made meanwhile.
            if (std::find(alike.begin(), alike.end(), 0) == alike.end())
                selection.KeepListingAlike(begun);
            return summary;
        }
    }
    // Reached for small selections and for those in which a range met a container.
    SummaryFold fold(summary, objects.front());
    // The first object must go through Add before the rest. AddInRuns passes over objects that
    // look like it, so for an alike listing the summary would otherwise remain Empty.
    fold.Add(all.first(1));
    fold.AddInRuns(rest);
    if (!fold.DashShared())
        summary.dashStyle = nullptr;
    // With a single object `rest` is empty and nothing clears the finding, so that listing is kept
    // as alike too.
    if (fold.Alike())
        selection.KeepListingAlike(begun);
    return summary;
}

// ---- Setters

void CZM_TalvoSelection::SetPatternFill(const CZM_TalvoPatternFill* fill)
{
    ForEach(objects_, [fill](CZM_TalvoObject& o) { (void)o.SetPatternFill(fill); });
}

void CZM_TalvoSelection::SetPenColor(const CZM_TalvoPenColor* pen)
{
    // The pointer goes to every object as it is, null included; there is no test here.
    ForEach(objects_, [pen](CZM_TalvoObject& o) { o.SetStrokePen(pen); });
}

void CZM_TalvoSelection::SetFillColor(std::uint32_t color)
{
    ForEach(objects_, [color](CZM_TalvoObject& o) { o.SetFillColor(color); });
}

void CZM_TalvoSelection::SetFillType(CZM_FillType type)
{
    ForEach(objects_, [type](CZM_TalvoObject& o) { o.SetFillType(type); });
}

void CZM_TalvoSelection::SetFillAlpha(double alpha)
{
    ForEach(objects_, [alpha](CZM_TalvoObject& o) { (void)o.SetFillAlpha(alpha); });
}

void CZM_TalvoSelection::SetGradient(const CZM_TalvoGradient* gradient)
{
    // Measured once, before any object is changed, so all objects receive the same box around the
    // whole selection instead of one each.
    const CZM_CornerRect r = GetBounds();
    const CZM_Bounds box {r.x1, r.y1, r.x2, r.y2};
    // `box` is a local variable: SetFillGradient may use the pointer during the call but must not
    // keep it.
    ForEach(objects_, [&](CZM_TalvoObject& o) { (void)o.SetFillGradient(gradient, &box); });
}

void CZM_TalvoSelection::SetGradientRect(double x1, double y1, double x2, double y2)
{
    // The same rectangle goes to every object unchanged; unlike SetGradient, nothing is measured
    // here.
    ForEach(objects_, [=](CZM_TalvoObject& o) { o.SetFillGradientRect(x1, y1, x2, y2); });
}

void CZM_TalvoSelection::SetStrokeColor(std::uint32_t color)
{
    ForEach(objects_, [color](CZM_TalvoObject& o) { o.SetStrokeColor(color); });
}

void CZM_TalvoSelection::SetStrokeType(CZM_StrokeType type)
{
    ForEach(objects_, [type](CZM_TalvoObject& o) { o.SetStrokeType(type); });
}

void CZM_TalvoSelection::SetStrokeAlpha(double alpha)
{
    ForEach(objects_, [alpha](CZM_TalvoObject& o) { (void)o.SetStrokeAlpha(alpha); });
}

void CZM_TalvoSelection::SetStrokeWidth(double width)
{
    ForEach(objects_, [width](CZM_TalvoObject& o) { (void)o.SetStrokeWidth(width); });
}

void CZM_TalvoSelection::SetStrokeCap(CZM_LineCap cap)
{
    ForEach(objects_, [cap](CZM_TalvoObject& o) { o.SetStrokeCap(cap); });
}

void CZM_TalvoSelection::SetStrokeJoin(CZM_LineJoin join)
{
    ForEach(objects_, [join](CZM_TalvoObject& o) { o.SetStrokeJoin(join); });
}

void CZM_TalvoSelection::SetStrokeMiter(double miter)
{
    ForEach(objects_, [miter](CZM_TalvoObject& o) { (void)o.SetStrokeMiter(miter); });
}

void CZM_TalvoSelection::SetCutDrawType(CZM_CutDrawType type)
{
    ForEach(objects_, [type](CZM_TalvoObject& o) { o.SetCutDrawType(type); });
}

void CZM_TalvoSelection::SetStyle(CZM_ObjectStyle style)
{
    // The two shadow styles need the top-level objects refreshed first, so this has to stay ahead
    // of the loop. Other styles skip that pass.
    if (style == CZM_ObjectStyle::Shadow || style == CZM_ObjectStyle::ShadowBlackout)
        RefreshTopLevelObjects(CZM_TransformFlags::Commit);
    ForEach(objects_, [style](CZM_TalvoObject& o) { o.SetStyle(style); });
}

void CZM_TalvoSelection::SetShadowType(CZM_ShadowCorner type)
{
    ForEach(objects_, [type](CZM_TalvoObject& o) { o.SetShadowType(type); });
}

void CZM_TalvoSelection::SetShadowSize(double inches)
{
    // The size is passed on in inches; no conversion to internal units takes place here.
    ForEach(objects_, [inches](CZM_TalvoObject& o) { (void)o.SetShadowSize(inches); });
}

void CZM_TalvoSelection::SetShadowMiter(double miter)
{
    ForEach(objects_, [miter](CZM_TalvoObject& o) { (void)o.SetShadowMiter(miter); });
}

void CZM_TalvoSelection::SetDashStyle(const CZM_TalvoStrokeStyle* style)
{
    ForEach(objects_, [style](CZM_TalvoObject& o) { o.SetDashStyle(style); });
}

void CZM_TalvoSelection::SetWeld(bool weld)
{
    ForEach(objects_, [weld](CZM_TalvoObject& o) { (void)o.SetWeld(weld); });
}

void CZM_TalvoSelection::SetTool(int tool)
{
    // The number is not checked against a range here, so each object gets it as given.
    ForEach(objects_, [tool](CZM_TalvoObject& o) { o.SetTool(tool); });
}

void CZM_TalvoSelection::SetRotateType(CZM_RotateType type)
{
    ForEach(objects_, [type](CZM_TalvoObject& o) { o.SetRotateType(type); });
}

void CZM_TalvoSelection::SetKeepProportions(bool keep)
{
    // Leaves `valuesDiffer_` alone: the flag keeps its last result until one of the getters that
    // reset it is called.
    ForEach(objects_, [keep](CZM_TalvoObject& o) { o.SetKeepAspectRatio(keep); });
}

void CZM_TalvoSelection::SetVisible(bool visible)
{
    ForEach(objects_, [visible](CZM_TalvoObject& o) { o.SetVisible(visible); });
}

void CZM_TalvoSelection::SetLocked(bool locked)
{
    ForEach(objects_, [locked](CZM_TalvoObject& o) { o.SetLocked(locked); });
}

void CZM_TalvoSelection::ReversePaths()
{
    ForEach(objects_, [](CZM_TalvoObject& o) { o.ReversePaths(); });
}

void CZM_TalvoSelection::CloseOpenPaths()
{
    ForEach(objects_, [](CZM_TalvoObject& o) { o.CloseOpenPaths(); });
}
