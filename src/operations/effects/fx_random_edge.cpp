#include "operations/effects/fx_random_edge.h"

#include "geometry/math/plane_geometry.h"
#include "objects/object_shape.h"
#include "objects/operations/clipper_adapter.h"

#include <cmath>
#include <limits>

bool CZM_TalvoFxRandomEdgeSettings::SetMaximum(double maximum)
{
    if (!(maximum >= 0.0) || !std::isfinite(maximum)) {
        return false;
    }
    maximum_ = maximum;
    return true;
}

void CZM_TalvoTranslateCurve_Random::MapPoint(double x, double y, double& outX, double& outY) const
{
    // A maximum below 1 leaves no range to draw from: the points stay.
    const double whole = std::trunc(std::min(maximum, static_cast<double>(std::numeric_limits<int>::max())));
    const int n = static_cast<int>(whole);
    if (n < 1) {
        outX = x;
        outY = y;
        return;
    }
    std::uniform_int_distribution<int> draw(0, n - 1);
    const int dx = draw(generator_) - 3;
    const int dy = draw(generator_) - 3;
    outX = x + dx;
    outY = y + dy;
}

// Seeded from the program's generator, which start-up seeds once: every effect and every new
// preview draws a new edge, and the program started again from the same seed draws the same ones.
CZM_TalvoFxRandomEdge::CZM_TalvoFxRandomEdge()
    : seed_(static_cast<std::uint32_t>(RandomInt()))
{ }

void CZM_TalvoFxRandomEdge::DrawNewNumbers()
{
    seed_ = static_cast<std::uint32_t>(RandomInt());
}

bool CZM_TalvoFxRandomEdge::Apply()
{
    rebuilder_.maximum = settings_.GetMaximum();
    rebuilder_.Seed(seed_);
    return ApplyWith(rebuilder_);
}

void CZM_TalvoFxRandomEdge::PostProcessShape(CZM_TalvoObjectShape& shape)
{
    (void)CZM_TalvoClipperAdapter::CleanObject(&shape, CZM_TalvoClipOptions {});
}
