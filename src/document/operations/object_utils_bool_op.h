// CZM_TalvoObjectUtilsBoolOp and CZM_TalvoObjectUtilsMerge: the Path menu's combinations of the
// selected outlines (union, intersection, exclusive or, front minus back, back minus front,
// merge), the eraser's cut and the knockout that lets layered vinyl fit together. Of two objects the one with
// the larger order index is the front.
//
// Under Smooth the results are refitted into curves that stray from the exact outline by at most
// the threshold, in storage units (1/96 inch); a larger threshold gives fewer nodes, and zero or
// less keeps the exact outline.
//
// Ownership: results are handed back owned unless Replace put them into the document in place of
// the inputs; the inputs are then deleted and their entries null.
#pragma once

#include "geometry/clipping/polygon_clipping.h"
#include "objects/operations/object_utils_base.h"

#include <memory>

/// Options of one boolean run.
enum class CZM_BoolOpFlags : std::uint32_t {
    None = 0,
    Replace = 1,  // the result takes the reference object's place and the inputs go
    Smooth = 2,  // results are refitted into curves
    CutAsLines = 8,  // the cut objects' outlines are open lines (back minus front, erase)
    PlainGroup = 16,  // a result container is a plain group, not a layer folder
};
template <> struct CZM_IsFlagSet<CZM_BoolOpFlags> : std::true_type { };

/// What a run made: `object` is the result, null when there is none; `owned` holds it unless the
/// run put it into the document in place of its inputs.
struct CZM_OperationResult {
    CZM_TalvoObject* object = nullptr;
    std::unique_ptr<CZM_TalvoObject> owned;

    explicit operator bool() const { return object != nullptr; }
};

class CZM_TalvoObjectUtilsBoolOp : public CZM_TalvoObjectUtilsBase {
public:
    /// "<Union>" of every outline of the inputs but pictures', styled from the back-most outline.
    CZM_OperationResult Union(CZM_BoolOpFlags flags, double threshold = clipping::kFitTolerance);
    /// "<Intersection>": one piece per outline of the back input, cut to the front input.
    CZM_OperationResult Intersect(CZM_BoolOpFlags flags, double threshold = clipping::kFitTolerance);
    /// "<Exclude>": the exclusive or of the two inputs, styled from the front.
    CZM_OperationResult Exclude(CZM_BoolOpFlags flags, double threshold = clipping::kFitTolerance);
    /// "<F-B>": every outline of the front input minus the back input.
    CZM_OperationResult FrontMinusBack(CZM_BoolOpFlags flags, double threshold = clipping::kFitTolerance);
    /// "<B-F>": every outline of the back input minus the front input.
    CZM_OperationResult BackMinusFront(CZM_BoolOpFlags flags, double threshold = clipping::kFitTolerance);
    /// Cuts the first input out of all the others (the eraser): in place with Replace (the answer
    /// is then empty), otherwise into a layer folder of the cut pieces.
    CZM_OperationResult SubtractFirstFromOthers(CZM_BoolOpFlags flags);
    /// The union of every outline below the object, unsmoothed, with the first outline's fill and
    /// stroke; null when it has none or only one.
    static std::unique_ptr<CZM_TalvoObject> UniteOutlines(CZM_TalvoObject* object);

    CZM_TalvoObject* GetReferenceObject() const override { return reference_; }

private:
    /// The inputs' front and back by order index (equal: the first is the front); false, error
    /// 3, unless there are exactly two.
    bool TakeFrontAndBack(CZM_TalvoObject*& front, CZM_TalvoObject*& back);
    /// Places the result at the reference object's place when asked to.
    CZM_OperationResult Finish(std::unique_ptr<CZM_TalvoObject> result, CZM_BoolOpFlags flags);

    CZM_TalvoObject* reference_ = nullptr;
};

class CZM_TalvoObjectUtilsMerge : public CZM_TalvoObjectUtilsBase {
public:
    /// "<Merge>": every outline of the inputs copied into one compound shape, with no boolean.
    /// Null (error 2) without inputs, or when no path was copied.
    CZM_OperationResult Merge(CZM_BoolOpFlags flags);
};

/// What a knockout cuts: a positive distance (inches) leaves a gap around the front object, a
/// negative one shrinks the front piece. `preview` is carried for the caller.
struct CZM_KnockoutParameters {
    double distance = 0.0;
    int preview = 0;
};

class CZM_TalvoObjectUtilsKnockout : public CZM_TalvoObjectUtilsBase {
public:
    /// A "<Knockout>" layer folder: each back object with the front one (and its gap) cut out,
    /// named "Back", and the front object's overlap with the back objects, named "Front". Null
    /// for fewer than two inputs. The inputs are not changed.
    std::unique_ptr<CZM_TalvoObject> Knockout(const CZM_KnockoutParameters& parameters);
};
