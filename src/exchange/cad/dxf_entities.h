// The outlines of the smaller DXF entities the reader works out from their groups: the filled
// corners of SOLID and TRACE entities, the edges of 3DFACE entities and the path and arrow of
// LEADER entities.
#pragma once

#include "exchange/cad/cad_outline.h"
#include "exchange/cad/dxf_groups.h"

#include <optional>
#include <vector>

/// The filled triangle or quadrilateral of a SOLID or TRACE, in its plane. The file gives the
/// corners crosswise (first, second, then the third under the first), so the outline runs 1, 2, 4,
/// 3; a fourth corner equal to the third, or missing, makes a triangle.
std::optional<CZM_CadOutline> ReadDxfSolid(const CZM_DxfGroups& groups);

/// The visible edges of a 3DFACE, seen from above: one closed outline when all four show, else
/// each visible edge alone.
std::vector<CZM_CadOutline> ReadDxfFaceEdges(const CZM_DxfGroups& groups);

struct CZM_DxfLeader {
    CZM_CadOutline path;  // through its vertices, straight or as the cubic through them
    std::optional<CZM_CadOutline> arrow;  // the filled arrowhead at the first vertex
};

/// The leader of the groups, its arrowhead `arrowSize` long; nullopt for fewer than two vertices.
std::optional<CZM_DxfLeader> ReadDxfLeader(const CZM_DxfGroups& groups, double arrowSize);
