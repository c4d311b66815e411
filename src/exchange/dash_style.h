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
