// The appearance the properties panel shows of a selection, read in one pass over its objects:
// for each setting the common value or "mixed", and the shared dash style. Each answer is exactly
// the one the matching CZM_TalvoSelection getter gives, so a panel refresh can read the selection
// once and hand the same summary to every section. The box and the keep-proportions answer are
// not here: the position section reads them in two short walks of its own, which cost about what
// carrying them through this pass would, and leave that section free of the others.
#pragma once

#include "document/selection/selection.h"

/// One setting's common value. `answer` and `value` are what the selection's GetCommon getter
/// answers and leaves in its `out` when `out` starts at the given default.
template <typename T> struct CZM_CommonValue {
    T value;
    CZM_QueryAnswer answer = CZM_QueryAnswer::Empty;

    bool IsMixed() const { return answer == CZM_QueryAnswer::Mixed; }
};

/// Each setting starts at the value the panel's sections start its getter from.
struct CZM_SelectionSummary {
    CZM_CommonValue<CZM_FillType> fillType {CZM_FillType::Color};
    CZM_CommonValue<std::uint32_t> fillColor {0};
    CZM_CommonValue<double> fillAlpha {1.0};
    CZM_CommonValue<CZM_StrokeType> strokeType {CZM_StrokeType::Color};
    CZM_CommonValue<std::uint32_t> strokeColor {0};
    CZM_CommonValue<double> strokeAlpha {1.0};
    CZM_CommonValue<double> strokeWidth {1.0};
    CZM_CommonValue<double> strokeMiter {1.0};
    CZM_CommonValue<CZM_LineCap> strokeCap {CZM_LineCap::Butt};
    CZM_CommonValue<CZM_LineJoin> strokeJoin {CZM_LineJoin::Miter};
    CZM_CommonValue<CZM_ObjectStyle> style {CZM_ObjectStyle::Normal};
    CZM_CommonValue<CZM_ShadowCorner> shadowType {CZM_ShadowCorner::Pointed};
    CZM_CommonValue<double> shadowSize {0.1};
    CZM_CommonValue<double> shadowMiter {1.0};
    CZM_CommonValue<bool> weld {false};
    CZM_CommonValue<CZM_CutDrawType> cutDrawType {CZM_CutDrawType::Cut};
    /// GetCommonDashStyle: the one style record every object shares, or null.
    const CZM_TalvoStrokeStyle* dashStyle = nullptr;
};

/// Reads every answer of the summary in one pass over the selection's listed objects.
CZM_SelectionSummary ReadSelectionSummary(const CZM_TalvoSelection& selection);
