/*
 * Paints a pattern fill as tiles placed at this object's position. SetPatternFill supplies the
 * description and owner that both paint routes read, and DrawPatternFill picks the route. The
 * screen route passes a surface kept between calls to the renderer, the output route a local one
 * that ends with the call.
 */
#include "objects/object_pattern.h"

#include "geometry/paths/path_list.h"

CZM_TalvoObjectPattern::CZM_TalvoObjectPattern()
{
    SetKind(CZM_ObjectKind::Image);
}

CZM_TalvoObjectPattern::~CZM_TalvoObjectPattern() = default;

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectPattern::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectPattern>();
}

// The owner is kept as a bare pointer, so it must outlive its use in painting. Clearing the list
// first keeps a second call from adding another rectangle to the old one.
bool CZM_TalvoObjectPattern::SetPatternFill(const CZM_TalvoPatternFill& fill, const CZM_TalvoObject* owner)
{
    fill_ = fill;
    owner_ = owner;
    CZM_TalvoPathList& paths = GetPathList();
    paths.Clear();
    const double right = fill_.GetWidth() * kUnitsPerInch;
    const double bottom = fill_.GetHeight() * kUnitsPerInch;
    paths.MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
    paths.LineTo(right, 0.0);
    paths.LineTo(right, bottom);
    paths.LineTo(0.0, bottom);
    paths.EndPath(CZM_PathEnd::Close);
    SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    RefreshGeometry(CZM_TransformFlags::None);
    return true;
}

void CZM_TalvoObjectPattern::DrawPattern(CZM_DrawContext& context)
{
    if (!fill_.RenderTiles(tiles_, owner_, CZM_PatternRender::None))
        return;
    const CZM_PointD position = GetPosition();
    // The tiles were painted at the owner's fill opacity already: they are composited as they are.
    context.Save();
    tiles_.PaintOnto(position.x * kUnitsPerInch, position.y * kUnitsPerInch, context);
    context.Restore();
}

void CZM_TalvoObjectPattern::DrawPatternForOutput(CZM_DrawContext& context)
{
    CZM_DrawContext output;
    if (!fill_.RenderTiles(output, owner_, CZM_PatternRender::FullImage))
        return;
    const CZM_PointD resolution = GetRenderResolution();
    const CZM_PointD position = GetPosition();
    context.Save();
    // Makes one tile pixel cover 1/resolution of an inch. At resolution 300, a position of 2
    // inches is passed as 600 pixels, which this scale brings back to 2 * kUnitsPerInch.
    context.Scale(kUnitsPerInch / resolution.x, kUnitsPerInch / resolution.y);
    output.PaintOnto(position.x * resolution.x, position.y * resolution.y, context);
    context.Restore();
}

void CZM_TalvoObjectPattern::DrawPatternFill(CZM_DrawContext& context, bool forOutput)
{
    if (forOutput)
        DrawPatternForOutput(context);
    else
        DrawPattern(context);
}
