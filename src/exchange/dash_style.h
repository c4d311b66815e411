// Dashes as the drawings bring them, as the dash styles of the object model.
#pragma once

#include <vector>

class CZM_TalvoObject;
class CZM_TalvoStrokeStyleList;

/// Gives the object the dash style of the lengths (storage units, dash and gap in turn; an odd
/// count is repeated once to make whole pairs) starting the offset (storage units, any sign or
/// size) into them, found in the list or added to it as a custom style. A pattern the model
/// cannot hold (more than five pairs, a length out of its range), an empty pattern or no list
/// leaves the line as it was.
void ApplyDashLengths(std::vector<double> lengths, double offset, CZM_TalvoStrokeStyleList* list,
                      CZM_TalvoObject& object);

/// True when ApplyDashLengths gives an object a dash style of the lengths: the model can hold
/// them as a pattern.
[[nodiscard]] bool DashLengthsFit(std::vector<double> lengths);

/// Makes the curves of the object's outline at whose ends its dashes would stop short into
/// straight lines, so that the pattern runs on over them as drawings dash their outlines. The
/// model ends a dash or gap at the end of a curve shorter than what is left of it (see
/// CZM_TalvoObjectDash), where a drawing carries the rest over to the next segment; a line carries
/// it over in both. The lines lie within a cutter's step of the curve. Call it once the object
/// has its dash style and its outline; an object without dashes, or whose curves all take the
/// pattern on, keeps its outline. True when the outline changed.
bool RunDashesOverShortCurves(CZM_TalvoObject& object);
