// What a tile preview outlines: the tiles of a page's tiling data as the preview scene holds them
// (edges in 1/96 inch, active flags, the highlighted tile and the overlaps). The tiles pane of the
// cut settings and the tiling dialog both draw from it, so the two show a layout the same way.
#pragma once

#include "objects/draw/preview_view.h"

class CZM_TalvoTilingData;

/// The scene of the tiles as they are now.
CZM_PreviewTiling MakePreviewTiling(const CZM_TalvoTilingData& tiling);
