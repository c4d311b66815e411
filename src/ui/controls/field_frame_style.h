// The style of the text fields: the application's own, except that a field's frame and its ground
// are laid from a picture of them kept for each size, state, set of colours and ground beneath.
// The style draws that frame as an antialiased rounded outline, by far the dearest part of a
// field's paint, and every field of a panel paints it again each time its tab shows. The picture
// is the style's own drawing over a copy of the same ground, so it holds exactly the pixels the
// drawing would leave; it serves only a painter that puts one unit on one pixel of a 32-bit
// image at a whole offset, blends plainly and repaints the whole field.
#pragma once

#include <cstddef>

class QStyle;
class QWidget;

/// Gives the field that style when the application's style is one whose frame pictures are known
/// to match it; leaves it alone otherwise.
void UseFieldFrameStyle(QWidget& field);

/// The shared style UseFieldFrameStyle gives, or null where the application's style is another.
/// It belongs to the application object.
QStyle* FieldFrameStyle();

/// How many frames the style keeps pictures of now: a few dozen at most.
std::size_t GetKeptFieldFrameCount();
