/*
 * Combines outlines through the clipper adapter and builds the knockout on top of those
 * combinations. The two-object runs follow one path: TakeFrontAndBack orders the inputs,
 * reference_ is set to the input whose place the result may take, MakeCutter reduces one or both
 * sides to a single outline, and Finish hands the result over. Styles have to be copied from the
 * inputs before Finish, because a replacing run deletes them. Merge gathers paths without any
 * clipping, which lets it stand in when a union gives nothing. The knockout runs the other
 * operations on temporary utilities without Replace, so its inputs stay as they were.
 */
#include "document/operations/object_utils_bool_op.h"

#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "objects/operations/clipper_adapter.h"
#include "objects/operations/object_utils_offset.h"
#include "objects/operations/offset_settings.h"

#include <algorithm>

namespace {

// Fill, stroke, visibility, lock and layer colour; with the names for the eraser's pieces.
constexpr CZM_PropertyFlags kStyle
    = CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke | CZM_PropertyFlags::LayerAttributes;
constexpr CZM_PropertyFlags kStyleAndName = kStyle | CZM_PropertyFlags::Names;

// The choice matters to callers that unwrap the result later: AsGroup looks for a layer folder,
// while a run with PlainGroup already delivers a plain group.
std::unique_ptr<CZM_TalvoObject> NewContainer(CZM_BoolOpFlags flags, std::string_view name)
{
    std::unique_ptr<CZM_TalvoObject> container;
    if (Has(flags, CZM_BoolOpFlags::PlainGroup))
        container = std::make_unique<CZM_TalvoObjectGroup>();
    else
        container = std::make_unique<CZM_TalvoObjectGroupFolder>();
    container->SetName(name);
    return container;
}

CZM_ObjectList OutlinesOf(CZM_TalvoObject* object)
{
    CZM_ObjectList outlines;
    CZM_TalvoObjectUtilsBase::CollectOutlineObjectsOf(object, outlines);
    return outlines;
}

/// The object as one outline to cut with: itself when it is a single path without children,
/// else the union of its outlines, or their merge when that fails or `mergeOnly` asks for it.
/// `made` owns a temporary cutter.
CZM_TalvoObject* MakeCutter(CZM_TalvoObject* object, bool mergeOnly, std::unique_ptr<CZM_TalvoObject>& made)
{
    // Returning the input itself leaves `made` empty, so the cutter still belongs to its present
    // owner. In the other cases it lives in `made`, which the caller must keep alive for as long
    // as it uses the pointer.
    if (object->GetPathCount(true) <= 1 && !object->HasChildren())
        return object;
    if (!mergeOnly)
        made = CZM_TalvoObjectUtilsBoolOp::UniteOutlines(object);
    // Reached when a merge was asked for or the union gave nothing. Run without Replace, the merge
    // leaves the object where it is and hands its shape back in `owned`.
    if (!made) {
        CZM_TalvoObjectUtilsMerge merge;
        merge.AddObject(object, CZM_LeafFilter::All);
        made = std::move(merge.Merge(CZM_BoolOpFlags::None).owned);
    }
    // If even the merge copied no path, the object itself serves as the cutter, so a non-null
    // object never gives a null cutter.
    return made ? made.get() : object;
}

// Operand order carries meaning: the two-object runs pass the front object's side first, whichever
// of the two sides is the cutter. Swapping the arguments would turn a subtraction round.
std::unique_ptr<CZM_TalvoObject> Combine(const CZM_TalvoObject* first, const CZM_TalvoObject* second,
                                         CZM_ClipCombine code, CZM_BoolOpFlags flags,
                                         double threshold = clipping::kFitTolerance)
{
    return CZM_TalvoClipperAdapter::CombineTwo(first, second, code, Has(flags, CZM_BoolOpFlags::Smooth),
                                               threshold);
}

/// The container, given one piece per outline: the cutter combined with the outline (the outline
/// as the first operand when `outlineFirst`), styled as its outline. Outlines that leave nothing
/// give no piece.
std::unique_ptr<CZM_TalvoObject> CutEachOutline(std::unique_ptr<CZM_TalvoObject> container,
                                                const CZM_TalvoObject* cutter, const CZM_ObjectList& outlines,
                                                CZM_ClipCombine code, bool outlineFirst,
                                                CZM_BoolOpFlags flags, double threshold)
{
    for (CZM_TalvoObject* outline : outlines) {
        std::unique_ptr<CZM_TalvoObject> piece = outlineFirst
            ? Combine(outline, cutter, code, flags, threshold)
            : Combine(cutter, outline, code, flags, threshold);
        if (!piece)
            continue;
        // Style is copied piece by piece, so a red and a blue outline cut by the same cutter stay
        // red and blue. The names are left out, since the container carries the name of the
        // operation.
        outline->CopyPropertiesTo(*piece, kStyle);
        container->AddChild(std::move(piece));
    }
    // The container comes back even when no outline left a piece, so a non-null answer does not
    // prove that it has children.
    return container;
}

}  // namespace

// On failure neither pointer is written, so callers must return before using them. An example of
// the ordering: with order indices 7 and 3 the first input is the front, with 3 and 7 the second
// is.
bool CZM_TalvoObjectUtilsBoolOp::TakeFrontAndBack(CZM_TalvoObject*& front, CZM_TalvoObject*& back)
{
    const CZM_ObjectList& inputs = GetInputObjects();
    if (inputs.size() != 2 || !inputs[0] || !inputs[1]) {
        SetLastError(CZM_UtilsError::NeedsTwoObjects);
        return false;
    }
    const bool firstInFront = inputs[0]->GetOrderIndex() >= inputs[1]->GetOrderIndex();
    front = firstInFront ? inputs[0] : inputs[1];
    back = firstInFront ? inputs[1] : inputs[0];
    return true;
}

// Callers set reference_ first, as it tells a replacing run whose place the result takes. A null
// result passes through as an empty answer and leaves the inputs untouched.
CZM_OperationResult CZM_TalvoObjectUtilsBoolOp::Finish(std::unique_ptr<CZM_TalvoObject> result,
                                                       CZM_BoolOpFlags flags)
{
    CZM_OperationResult answer;
    if (!result)
        return answer;
    // The raw pointer is taken before the move, because `result` is empty afterwards and the
    // answer still has to name the object once the document owns it.
    answer.object = result.get();
    if (!Has(flags, CZM_BoolOpFlags::Replace)) {
        answer.owned = std::move(result);
        return answer;
    }
    // A failed replacement has already taken the result out of our hands, so the pointer is
    // cleared rather than returned without an owner.
    if (!ReplaceInputsWithResult(std::move(result)))
        answer.object = nullptr;
    return answer;
}

CZM_OperationResult CZM_TalvoObjectUtilsBoolOp::Union(CZM_BoolOpFlags flags, double threshold)
{
    CZM_ObjectList outlines;
    CollectOutlineObjects(outlines);
    // A picture is printed, never cut: its frame only bounds its pixels, and welded in it would
    // become a line the blade follows.
    std::erase_if(outlines,
                  [](const CZM_TalvoObject* outline) { return outline->GetKind() == CZM_ObjectKind::Image; });
    // Tested after the pictures are dropped, so a selection of nothing but pictures ends here with
    // an error. Past this point there is at least one outline, and min_element below has something
    // to point at.
    if (outlines.empty()) {
        SetLastError(CZM_UtilsError::NothingToWorkOn);
        return {};
    }
    reference_ = GetInputObjects().front();
    std::vector<const CZM_TalvoObject*> operands(outlines.begin(), outlines.end());
    std::unique_ptr<CZM_TalvoObject> united
        = CZM_TalvoClipperAdapter::CombineMany(operands, Has(flags, CZM_BoolOpFlags::Smooth), threshold);
    if (!united)
        return {};
    // With equal order indices min_element keeps the earliest outline in the list, so for indices
    // 4, 2, 2 the second outline gives the style.
    const CZM_TalvoObject* backMost = *std::min_element(
        outlines.begin(), outlines.end(), [](const CZM_TalvoObject* a, const CZM_TalvoObject* b) {
            return a->GetOrderIndex() < b->GetOrderIndex();
        });
    // Must come before Finish: `backMost` points at an outline of the inputs, which a replacing
    // run deletes.
    backMost->CopyPropertiesTo(*united, kStyle);
    united->SetName("<Union>");
    return Finish(std::move(united), flags);
}

CZM_OperationResult CZM_TalvoObjectUtilsBoolOp::Intersect(CZM_BoolOpFlags flags, double threshold)
{
    CZM_TalvoObject* front = nullptr;
    CZM_TalvoObject* back = nullptr;
    if (!TakeFrontAndBack(front, back))
        return {};
    // The back object is the one being cut, so the result takes its place rather than the front's.
    reference_ = back;
    std::unique_ptr<CZM_TalvoObject> made;
    const CZM_TalvoObject* cutter = MakeCutter(front, false, made);
    const CZM_ObjectList outlines = OutlinesOf(back);
    if (outlines.empty())
        return {};
    // The cutter is the front side and goes first, hence false for `outlineFirst`. The pieces
    // follow the back object's outlines: a front circle over a back group of three squares gives
    // up to three pieces, each styled like its square.
    return Finish(CutEachOutline(NewContainer(flags, "<Intersection>"), cutter, outlines,
                                 CZM_ClipCombine::Intersection, false, flags, threshold),
                  flags);
}

CZM_OperationResult CZM_TalvoObjectUtilsBoolOp::Exclude(CZM_BoolOpFlags flags, double threshold)
{
    CZM_TalvoObject* front = nullptr;
    CZM_TalvoObject* back = nullptr;
    if (!TakeFrontAndBack(front, back))
        return {};
    reference_ = front;
    std::unique_ptr<CZM_TalvoObject> madeFront;
    std::unique_ptr<CZM_TalvoObject> madeBack;
    // Both sides are merged rather than united, so neither is passed through a union before the
    // exclusive or. Each needs its own owner, as both cutters are in use at the same time.
    const CZM_TalvoObject* frontCutter = MakeCutter(front, true, madeFront);
    const CZM_TalvoObject* backCutter = MakeCutter(back, true, madeBack);
    std::unique_ptr<CZM_TalvoObject> result
        = Combine(frontCutter, backCutter, CZM_ClipCombine::ExclusiveOr, flags, threshold);
    if (!result)
        return {};
    // For a compound front object the style comes from its merged shape, which took it from the
    // object itself. It is read here while `madeFront` still holds that shape.
    frontCutter->CopyPropertiesTo(*result, kStyle);
    result->SetName("<Exclude>");
    return Finish(std::move(result), flags);
}

CZM_OperationResult CZM_TalvoObjectUtilsBoolOp::FrontMinusBack(CZM_BoolOpFlags flags, double threshold)
{
    CZM_TalvoObject* front = nullptr;
    CZM_TalvoObject* back = nullptr;
    if (!TakeFrontAndBack(front, back))
        return {};
    reference_ = front;
    std::unique_ptr<CZM_TalvoObject> made;
    // The roles are turned round compared with the other subtraction: the back object becomes the
    // cutter and the front object's outlines are walked. That is why `outlineFirst` is true below,
    // which keeps the front side as the first operand.
    const CZM_TalvoObject* cutter = MakeCutter(back, false, made);
    const CZM_ObjectList outlines = OutlinesOf(front);
    if (outlines.empty())
        return {};
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    folder->SetName("<F-B>");
    return Finish(CutEachOutline(std::move(folder), cutter, outlines, CZM_ClipCombine::FrontMinusBack, true,
                                 flags, threshold),
                  flags);
}

CZM_OperationResult CZM_TalvoObjectUtilsBoolOp::BackMinusFront(CZM_BoolOpFlags flags, double threshold)
{
    CZM_TalvoObject* front = nullptr;
    CZM_TalvoObject* back = nullptr;
    if (!TakeFrontAndBack(front, back))
        return {};
    reference_ = back;
    std::unique_ptr<CZM_TalvoObject> made;
    const CZM_TalvoObject* cutter = MakeCutter(front, false, made);
    const CZM_ObjectList outlines = OutlinesOf(back);
    if (outlines.empty())
        return {};
    // CutAsLines changes just the clip code. The cutter stays a filled area, while the outlines of
    // the back object are treated as open lines, so cutting one leaves line stretches instead of a
    // closed remainder.
    const CZM_ClipCombine code = Has(flags, CZM_BoolOpFlags::CutAsLines)
        ? CZM_ClipCombine::OpenLinesMinusFront
        : CZM_ClipCombine::BackMinusFront;
    return Finish(
        CutEachOutline(NewContainer(flags, "<B-F>"), cutter, outlines, code, false, flags, threshold), flags);
}

CZM_OperationResult CZM_TalvoObjectUtilsBoolOp::SubtractFirstFromOthers(CZM_BoolOpFlags flags)
{
    // Taken as a copy, because with Replace the loop below replaces or deletes targets while it
    // walks this list.
    const CZM_ObjectList inputs = GetInputObjects();
    if (inputs.size() < 2 || !inputs[0] || !inputs[1]) {
        SetLastError(CZM_UtilsError::NeedsTwoObjects);
        return {};
    }
    const bool firstInFront = inputs[0]->GetOrderIndex() >= inputs[1]->GetOrderIndex();
    std::unique_ptr<CZM_TalvoObject> made;
    const CZM_TalvoObject* cutter = MakeCutter(firstInFront ? inputs[0] : inputs[1], false, made);
    reference_ = firstInFront ? inputs[1] : inputs[0];
    const bool inPlace = Has(flags, CZM_BoolOpFlags::Replace);
    std::unique_ptr<CZM_TalvoObject> collected;
    // The container exists just for runs that are not in place; its absence is what makes the
    // method return an empty answer at the end.
    if (!inPlace)
        collected = NewContainer(CZM_BoolOpFlags::None, "");
    const CZM_ClipCombine code = Has(flags, CZM_BoolOpFlags::CutAsLines)
        ? CZM_ClipCombine::OpenLinesMinusFront
        : CZM_ClipCombine::BackMinusFront;
    for (std::size_t i = 1; i < inputs.size(); ++i) {
        CZM_TalvoObject* target = inputs[i];
        if (!target)
            continue;
        reference_ = target;
        const CZM_ObjectList outlines = OutlinesOf(target);
        // A target without outlines is left as it is in the document, which differs from one that
        // was cut away completely and is deleted.
        if (outlines.empty())
            continue;
        std::unique_ptr<CZM_TalvoObject> result;
        for (CZM_TalvoObject* outline : outlines) {
            std::unique_ptr<CZM_TalvoObject> piece = Combine(cutter, outline, code, flags);
            // A shape without paths counts as nothing left, otherwise an invisible object would
            // stay in the document.
            if (piece && piece->GetPathCount(true) == 0)
                piece.reset();
            if (piece)
                outline->CopyPropertiesTo(*piece, kStyleAndName);
            // A target with a single outline is replaced by the piece itself, without a folder
            // around it. The piece may be null here, which the test after the loop treats as
            // erased.
            if (outlines.size() == 1) {
                result = std::move(piece);
                break;
            }
            // The folder is made at the first outline even if that one left no piece, so it can
            // end up without children.
            if (!result) {
                result = std::make_unique<CZM_TalvoObjectGroupFolder>();
                result->SetName(target->GetName());
            }
            if (piece)
                result->AddChild(std::move(piece));
        }
        // Covers both ways of being erased. One outline wiped out leaves `result` null; three
        // outlines wiped out leave a folder without children. If one of the three survives, the
        // folder stays with that single piece.
        const bool empty = !result || (outlines.size() > 1 && !result->HasChildren());
        if (inPlace) {
            if (empty) {
                if (CZM_TalvoObject* parent = target->GetParent())
                    (void)parent->DeleteChild(target);
            } else {
                (void)ReplaceObject(target, std::move(result));
            }
        } else if (!empty) {
            collected->AddChild(std::move(result));
        }
    }
    if (!collected)
        return {};
    CZM_OperationResult answer;
    answer.object = collected.get();
    answer.owned = std::move(collected);
    return answer;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectUtilsBoolOp::UniteOutlines(CZM_TalvoObject* object)
{
    // A utility of its own keeps the caller's inputs and reference object out of this union.
    CZM_TalvoObjectUtilsBoolOp utility;
    utility.AddObject(object, CZM_LeafFilter::All);
    CZM_ObjectList outlines;
    utility.CollectOutlineObjects(outlines);
    if (outlines.empty())
        return nullptr;
    std::vector<const CZM_TalvoObject*> operands(outlines.begin(), outlines.end());
    // No smoothing here: the outline serves as a cutter, and refitting it would add a deviation on
    // top of the one from the final combination.
    std::unique_ptr<CZM_TalvoObject> united = CZM_TalvoClipperAdapter::CombineMany(operands, false);
    if (united)
        outlines.front()->CopyPropertiesTo(*united, CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke);
    return united;
}

CZM_OperationResult CZM_TalvoObjectUtilsMerge::Merge(CZM_BoolOpFlags flags)
{
    const CZM_ObjectList& inputs = GetInputObjects();
    if (inputs.empty() || !inputs.front()) {
        SetLastError(CZM_UtilsError::NothingToWorkOn);
        return {};
    }
    auto merged = std::make_unique<CZM_TalvoObjectShape>();
    inputs.front()->CopyPropertiesTo(*merged, kStyle);
    merged->SetName("<Merge>");
    CZM_ObjectList walked;
    for (CZM_TalvoObject* input : inputs)
        if (input)
            CollectOutlineObjectsOf(input, walked);
    // Counts copied paths over all outlines, as inputs can be present and still contribute none.
    // Such a run returns before anything in the document is touched.
    int copied = 0;
    for (const CZM_TalvoObject* object : walked) {
        copied += merged->GetPathList().AppendCopies(&object->GetOutlinePaths(CZM_OutlineRequest::Any),
                                                     CZM_PathCopy::BakeCurrent);
        merged->MergePatternImageIds(*object);
    }
    if (copied == 0)
        return {};
    CZM_OperationResult answer;
    answer.object = merged.get();
    if (Has(flags, CZM_BoolOpFlags::Replace)) {
        if (!ReplaceInputsWithResult(std::move(merged)))
            answer.object = nullptr;
    } else {
        answer.owned = std::move(merged);
    }
    return answer;
}

namespace {

/// The front object's outline grown (or shrunk) by the distance in inches.
std::unique_ptr<CZM_TalvoObject> KnockoutOutline(CZM_TalvoObject* front, double distance)
{
    CZM_TalvoOffsetSettings settings;
    settings.joinKind = 2;
    settings.miterLimit = 8.0;
    settings.precision = 0.1;
    settings.fitCurves = true;
    // The distance changes from inches to storage units and keeps its sign. At 96 units to the
    // inch, 0.125 becomes 12 and grows the outline, while -0.125 becomes -12 and shrinks it.
    settings.distance = distance * CZM_TalvoObject::kUnitsPerInch;
    CZM_TalvoObjectUtilsOffset offset;
    offset.AddObject(front, CZM_LeafFilter::All);
    return offset.BuildUnionOutline(settings);
}

/// Two-object boolean of fresh inputs, the result handed back owned.
template <typename Run>
std::unique_ptr<CZM_TalvoObject> Pair(CZM_TalvoObject* first, CZM_TalvoObject* second, Run run)
{
    // Which object is the front is decided by order index, not by argument position; the position
    // counts only when the indices are equal. `run` must not use Replace, since `owned` would then
    // be empty and the result lost to the caller.
    CZM_TalvoObjectUtilsBoolOp utility;
    utility.AddObject(first, CZM_LeafFilter::All);
    utility.AddObject(second, CZM_LeafFilter::All);
    return std::move(run(utility).owned);
}

/// An intersection result as a plain group of its pieces.
std::unique_ptr<CZM_TalvoObject> AsGroup(std::unique_ptr<CZM_TalvoObject> result)
{
    // A null result fails the cast and is returned as null, so callers can pass on whatever Pair
    // gave them.
    if (auto* folder = dynamic_cast<CZM_TalvoObjectGroupFolder*>(result.get()))
        return folder->MoveChildrenToNewGroup();
    return result;
}

}  // namespace

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectUtilsKnockout::Knockout(const CZM_KnockoutParameters& parameters)
{
    CZM_ObjectList inputs;
    for (CZM_TalvoObject* input : GetInputObjects())
        if (input)
            inputs.push_back(input);
    if (inputs.size() < 2)
        return nullptr;
    // The code relies on an order from back to front: the last entry is taken as the front object,
    // and after the pop `inputs` holds just the objects behind it.
    CZM_TalvoObject::SortObjectsByOrder(inputs);
    CZM_TalvoObject* front = inputs.back();
    inputs.pop_back();
    auto result = std::make_unique<CZM_TalvoObjectGroupFolder>();
    result->SetName("<Knockout>");

    std::unique_ptr<CZM_TalvoObject> gap;
    if (parameters.distance > 0.0) {
        gap = KnockoutOutline(front, parameters.distance);
        // The outline is a new object with no place among the inputs. The very high order index
        // makes TakeFrontAndBack choose it as the front, so it cuts the back object and not the
        // other way round.
        if (gap)
            gap->SetOrderIndex(9999999);
    }
    // With a distance of zero or less, or if no outline could be built, the backs are cut by the
    // unchanged front object. A negative distance opens its gap later, by shrinking the front
    // piece.
    CZM_TalvoObject* cutter = gap ? gap.get() : front;
    for (CZM_TalvoObject* back : inputs) {
        std::unique_ptr<CZM_TalvoObject> piece = Pair(back, cutter, [](CZM_TalvoObjectUtilsBoolOp& u) {
            return u.BackMinusFront(CZM_BoolOpFlags::Smooth | CZM_BoolOpFlags::PlainGroup);
        });
        if (!piece)
            continue;
        piece->SetName("Back");
        result->AddChild(std::move(piece));
    }

    // Intersect accepts exactly two inputs, so several back objects are first united into one. If
    // that gives nothing, the rearmost back object is used.
    std::unique_ptr<CZM_TalvoObject> united;
    {
        CZM_TalvoObjectUtilsBoolOp utility;
        utility.AddObjects(inputs, CZM_LeafFilter::All);
        united = std::move(utility.Union(CZM_BoolOpFlags::Smooth).owned);
    }
    CZM_TalvoObject* backs = united ? united.get() : inputs.front();
    std::unique_ptr<CZM_TalvoObject> overlap = AsGroup(Pair(
        backs, front, [](CZM_TalvoObjectUtilsBoolOp& u) { return u.Intersect(CZM_BoolOpFlags::Smooth); }));
    if (parameters.distance < 0.0) {
        // The front piece is the shrunk front object, clipped to the overlap.
        std::unique_ptr<CZM_TalvoObject> inset = KnockoutOutline(front, parameters.distance);
        // The overlap found above now serves as the cutter for the shrunk outline, so it is moved
        // aside and `overlap` is free for the final piece.
        std::unique_ptr<CZM_TalvoObject> full = std::move(overlap);
        // Shrunk to nothing, the front keeps no piece of its own.
        overlap.reset();
        if (inset && full && inset->GetPathList().GetPathCount() > 0) {
            // The low order index is there to put the shrunk outline behind the overlap. Intersect
            // then walks the outlines of the shrunk front and cuts each to the overlap.
            inset->SetOrderIndex(-999);
            overlap = AsGroup(Pair(inset.get(), full.get(), [](CZM_TalvoObjectUtilsBoolOp& u) {
                return u.Intersect(CZM_BoolOpFlags::Smooth);
            }));
        }
    }
    if (overlap) {
        // Intersect styles its pieces from its back operand, which here is not the front object,
        // so the front's own style is copied over the group.
        front->CopyPropertiesTo(*overlap, kStyle);
        overlap->SetName("Front");
        result->AddChild(std::move(overlap));
    }
    return result;
}
