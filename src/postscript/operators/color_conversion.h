// The colour spaces as the operators that paint samples of them (the picture operators) see
// them: how many components a colour takes, and its RGB colour, converted as the colour operators
// convert a colour that is set.
#pragma once

#include "postscript/postscript_gstate.h"
#include "postscript/postscript_object.h"

#include <optional>
#include <string>
#include <vector>

class CZM_PostscriptVM;

/// The family of a colour space given by name or as an array ("DeviceRGB", "Indexed", ...).
std::string PsColorSpaceFamily(const CZM_PsRef& space);
/// How many components a colour in the space takes.
int PsComponentCount(const CZM_PsRef& space);
/// The RGB colour of the components in the space: spot colours through their tint transforms,
/// indexed ones through their tables (an index as its number). Nothing for a pattern space or a
/// transform that fails.
std::optional<CZM_PsRgb> PsColorOfComponents(CZM_PostscriptVM& vm, const CZM_PsRef& space,
                                             std::vector<double> components);
