// Splitting an object's paths at their selected nodes into two new objects: the second part is
// the stretch from the first selected node to the second (or to the path's end), the first part
// holds the rest.
#pragma once

#include "objects/object.h"

#include <memory>

/// Why a split failed; Done when it did not.
enum class CZM_SplitStatus : int {
    Done = 0,
    CurveLacksNodes = 1,
    TooManySelected = 2,  // a path has more than two selected nodes
    NoObject = 3,
    TooFewAnchors = 4,  // a part would have fewer than two anchor nodes
};

/// The two parts of a split, owned by the caller until placed; both null unless it succeeded.
struct CZM_SplitResult {
    std::unique_ptr<CZM_TalvoObject> first;
    std::unique_ptr<CZM_TalvoObject> second;
};

CZM_SplitStatus SplitObjectAtSelectedNodes(CZM_SplitResult& result, const CZM_TalvoObject* object);
