// Colours of any PostScript colour space as RGB, for the operators that take colours other than
// through setcolor (shadings and their functions).
#pragma once

#include "postscript/postscript_gstate.h"
#include "postscript/postscript_object.h"

#include <optional>
#include <span>

class CZM_PostscriptVM;

/// How many components a colour in the space (a name or an array) takes.
int PsComponentCount(const CZM_PsRef& space);

/// The RGB colour of the components in the space, as setcolor would set it; a tint transform or
/// lookup procedure runs in `vm`. Nothing for a space without a colour (a pattern space).
std::optional<CZM_PsRgb> PsColorIn(CZM_PostscriptVM& vm, const CZM_PsRef& space,
                                   std::span<const double> components);
