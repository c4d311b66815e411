// The one way the self-drawn controls (the cut and tile previews, the dialogs' pictures and
// palettes) put a drawing surface on the screen: a surface made at the widget's size and its
// screen's pixel ratio, shown through a QImage over its own pixels, with no copy.
#pragma once

#include "objects/draw/draw_context.h"

#include <functional>

class QPainter;
class QWidget;

/// (Re)makes the surface at width x height pixels of the widget's screen; false when it cannot.
[[nodiscard]] bool CreateScreenSurface(CZM_DrawContext& surface, const QWidget* widget, int width, int height,
                                       CZM_SurfaceKind kind = CZM_SurfaceKind::Rgb24Screen);
/// Draws the surface with its top-left corner at the painter's origin.
void PaintSurface(QPainter& painter, CZM_DrawContext& surface);
/// The paint event of a control that keeps its picture in `surface`: renders it first when it is
/// missing or no longer has the widget's size, then draws it over the whole widget. A null widget
/// paints nothing.
void PaintSurfaceOnWidget(QWidget* widget, CZM_DrawContext& surface, const std::function<void()>& render);
