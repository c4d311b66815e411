// What the tools draw their feedback with: the composed view is their overlay, the objects layer
// the page picture that wipes it.
#include "canvas/view/control_mat_ui.h"

void CZM_TalvoControlMatUI::ClearOverlay()
{
    objectsLayer_.PaintOnto(0, 0, composedView_);
}

void CZM_TalvoControlMatUI::ClearOverlay(double left, double top, double width, double height)
{
    objectsLayer_.PaintRegionOnto(left, top, left, top, width, height, composedView_);
}

void CZM_TalvoControlMatUI::RedrawPagePicture()
{
    DrawDocument(objectsLayer_, 255);
}

void CZM_TalvoControlMatUI::PaintPagePicture(CZM_DrawContext& context)
{
    objectsLayer_.PaintOnto(0, 0, context);
}

void CZM_TalvoControlMatUI::PaintMatPicture(CZM_DrawContext& context)
{
    matLayer_.PaintOnto(0, 0, context);
}
