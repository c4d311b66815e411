// Colours of any PostScript colour space as RGB, for the operators that take colours other than
// through setcolor: shadings and their functions, and the picture operators, which paint samples.
#pragma once

#include "postscript/postscript_gstate.h"
#include "postscript/postscript_object.h"

#include <optional>
#include <span>
#include <string>

class CZM_PostscriptVM;

/// The family of a colour space given by name or as an array ("DeviceRGB", "Indexed", ...).
std::string PsColorSpaceFamily(const CZM_PsRef& space);

/// How many components a colour in the space (a name or an array) takes.
int PsComponentCount(const CZM_PsRef& space);

/// The RGB colour of the components in the space, as setcolor would set it: spot colours through
/// their tint transforms and indexed ones through their tables (an index as its number), a
/// procedure running in `vm`. Nothing for a space without a colour (a pattern space) or a
/// transform that fails.
std::optional<CZM_PsRgb> PsColorIn(CZM_PostscriptVM& vm, const CZM_PsRef& space,
                                   std::span<const double> components);
