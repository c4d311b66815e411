// CZM_TalvoTilingData: the tiling settings of a page and its tiles, the pieces a design larger
// than the mat is cut in. The page holds it; the tiling dialog fills it; project files store it.
#pragma once

#include "geometry/math/bounds.h"

#include <vector>

struct CZM_TalvoTile {
    CZM_Bounds area;  // inches
    bool selected = true;
};

struct CZM_TalvoTilingData {
    std::vector<CZM_TalvoTile> tiles;

    void ClearTiles() { tiles.clear(); }
};
