// What the tools draw their feedback with: they draw on the composed view, and the objects layer
// wipes it.
#include "canvas/view/control_mat_ui.h"

void CZM_TalvoControlMatUI::ClearFeedback()
{
    objectsLayer_.PaintOnto(0, 0, composedView_);
}

void CZM_TalvoControlMatUI::ClearFeedback(double left, double top, double width, double height)
{
    objectsLayer_.PaintRegionOnto(left, top, left, top, width, height, composedView_);
}

void CZM_TalvoControlMatUI::RedrawObjectsLayer()
{
    DrawDocument(objectsLayer_, 255);
}

void CZM_TalvoControlMatUI::PaintObjectsLayer(CZM_DrawContext& context)
{
    objectsLayer_.PaintOnto(0, 0, context);
}

void CZM_TalvoControlMatUI::PaintMatLayer(CZM_DrawContext& context)
{
    matLayer_.PaintOnto(0, 0, context);
}
