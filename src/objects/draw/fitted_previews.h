// Pictures of a set of objects drawn small into a box: the preview and list icons of design
// files, and the preview of one tile of a tiled cut. The objects paint themselves; these painters
// only fit them into the box, keeping their aspect, and centre them.
#pragma once

#include "objects/object.h"

class CZM_DrawContext;
struct ZM_ImageRect;

/// Paints the objects fitted into the rectangle (device pixels): stroked, filled, hidden ones too.
/// Several objects are fitted by the union of their boxes.
void DrawObjectsFitted(const CZM_ObjectList& objects, CZM_DrawContext& context, const ZM_ImageRect& rect);

/// Paints the part of the objects inside one tile, given by its overlap rectangle (internal
/// units), fitted into the rectangle (device pixels) and clipped to the fitted tile.
void DrawObjectsInTile(const CZM_ObjectList& objects, const ZM_ImageRect& tile, CZM_DrawContext& context,
                       const ZM_ImageRect& rect);
