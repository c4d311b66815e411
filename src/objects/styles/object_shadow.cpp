// Shadow and blackout outlines of a drawing object: the rounded shadow grown through the polygon
// engine, the blackout's classification of inner paths, and the own-path edits beside them.
#include "objects/object.h"

#include "geometry/paths/path.h"
#include "geometry/polygon/engine_shape.h"
#include "objects/object_engine_shape.h"
#include "objects/object_shape.h"
#include "objects/operations/object_utils_offset.h"

namespace {

constexpr double kRoundedShadowStep = 5.0;  // internal units per growth step
constexpr double kShadowPolygonTolerance = 0.1;

unsigned JoinFor(const CZM_TalvoObject& object)
{
    CZM_ShadowCorner corner = CZM_ShadowCorner::Rounded;
    object.GetShadowType(corner);
    const int code = static_cast<int>(corner);
    return static_cast<unsigned>(code < 0 ? 0 : (code > 2 ? 2 : code));
}

bool ShowsShadow(CZM_ObjectStyle style)
{
    return style == CZM_ObjectStyle::Shadow || style == CZM_ObjectStyle::ShadowBlackout;
}

}  // namespace

void CZM_TalvoObject::DeleteInnerPaths()
{
    paths_.RemoveContainedPaths();
}

void CZM_TalvoObject::BuildShadow()
{
    if (Rare().shadow || paths_.GetNodeCount() == 0)
        return;
    CZM_TalvoOffsetSettings settings;
    settings.distance = GetShadowSizeInternal();
    switch (shadowType_) {
    case CZM_ShadowCorner::Straight:
        settings.joinKind = 0;
        break;
    case CZM_ShadowCorner::Rounded:
        settings.joinKind = 1;
        break;
    case CZM_ShadowCorner::Pointed:
        settings.joinKind = 2;
        settings.miterLimit = shadowMiter_;
        break;
    }
    // The offset reads the original points, so the grown outline is mapped like the own one.
    CZM_TalvoObjectUtilsOffset offset;
    std::unique_ptr<CZM_TalvoObjectShape> grown = offset.OffsetObject(this, settings);
    if (!grown || grown->GetPathList().GetNodeCount() == 0)
        return;
    SetShadowObject(std::move(grown));
    Rare().shadow->paths_.TransformAll(matrix_);
    Rare().shadow->TakeBoxesFromOutline();
}

void CZM_TalvoObject::RefreshShadow()
{
    if (!ShowsShadow(style_)) {
        ResetRare(&RarePart::shadow);
        PaintKindChanged();
        return;
    }
    ResetRare(&RarePart::shadow);
    BuildShadow();
    PaintKindChanged();
    if (style_ == CZM_ObjectStyle::ShadowBlackout)
        ApplyBlackout(true);
    SetTransform(matrix_, CZM_TransformFlags::None);
}

void CZM_TalvoObject::BuildRoundedShadow()
{
    if (Rare().shadow || paths_.GetNodeCount() == 0)
        return;
    const double limit = shadowSize_ / 100.0 * 1024.0;
    if (limit <= kRoundedShadowStep)
        return;
    // Growth works in this object's original frame, each step from the last step's outline;
    // the finished outline is then mapped like the own paths.
    std::unique_ptr<CZM_TalvoObject> grown;
    const CZM_TalvoObject* source = this;
    for (double reached = kRoundedShadowStep; reached < limit; reached += kRoundedShadowStep) {
        CZM_TalvoObjectEngineShape engine;
        if (!engine.BuildFromObject(source, CZM_EngineSource::OriginalPoints))
            break;
        const std::unique_ptr<EngineShape> offset
            = engine.MakeOffsetShape(kRoundedShadowStep, JoinFor(*source));
        auto next = std::make_unique<CZM_TalvoObjectEngineShape>();
        if (!next->SetPathsFromPolygon(offset.get(), false, kShadowPolygonTolerance))
            break;
        grown = std::move(next);
        source = grown.get();
    }
    if (!grown)
        return;
    SetShadowObject(std::move(grown));
    Rare().shadow->paths_.CloseAllIfEndsMeet();
    Rare().shadow->paths_.TransformAll(matrix_);
    Rare().shadow->TakeBoxesFromOutline();
    TakeBoxesFromOutline();
}

void CZM_TalvoObject::ApplyBlackout(bool onShadow)
{
    if (blackout_)
        return;
    CZM_TalvoObject* target = onShadow ? Rare().shadow.get() : this;
    if (!target)
        return;
    target->paths_.ClassifyContainment();
}

int CZM_TalvoObject::RemoveOwnPath(CZM_TalvoPath* path)
{
    if (!path || path->GetOwnerList() != &paths_)
        return 0;
    paths_.RemovePath(path);
    return 1;
}
