// The text that complex DXF line types place along their lines: in each repeat of the pattern,
// at the end of the element that carries it, moved by its offsets along and across the line and
// turned with the line or standing at its own angle.
#pragma once

#include "exchange/cad/cad_outline.h"
#include "exchange/cad/dxf_reader.h"
#include "exchange/cad/dxf_text.h"

#include <cstddef>
#include <vector>

/// The texts the look's line type places along the outline, in drawing units, in the look's
/// colour and printed only. The pattern repeats from the outline's start as the line's dash style
/// repeats it, a dot counting as a dash `dot` drawing units long. At most `budget` characters
/// are placed, and the budget shrinks by those that are.
std::vector<CZM_DxfText> PlaceDxfLineTypeTexts(const CZM_CadOutline& outline, const CZM_DxfLineLook& look,
                                               double dot, std::size_t& budget);
