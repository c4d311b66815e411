// How an imported leaf is painted and cut, in a few letters, so that tests of the readers can list
// a drawing's leaves in one line: "f" filled, "s" stroked, "/print" printed but not cut.
#pragma once

#include "objects/object.h"

#include <string>

namespace marlo::test {

inline std::string LeafPaint(const CZM_TalvoObject& leaf)
{
    CZM_FillType fill = CZM_FillType::None;
    CZM_StrokeType stroke = CZM_StrokeType::None;
    CZM_CutDrawType cut = CZM_CutDrawType::Cut;
    (void)leaf.GetFillType(fill);
    (void)leaf.GetStrokeType(stroke);
    (void)leaf.GetCutDrawType(cut);
    return std::string(fill != CZM_FillType::None ? "f" : "") + (stroke != CZM_StrokeType::None ? "s" : "")
        + (cut == CZM_CutDrawType::PrintCutPrint ? "/print" : "");
}

}  // namespace marlo::test
