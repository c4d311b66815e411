// The test cut: a small square with a triangle inside, cut with the blade down near the mat's
// corner with the tool values the cutter holds at that moment (blade offset, overcut, speed,
// pressure, passes), so that the user can try them on scrap material before the real job.
#pragma once

#include "cutting/devices/cut_request.h"

#include <vector>

class CZM_TalvoCommandBuilderBase;
class CZM_TalvoCutter;
class CZM_TalvoDevice;
class CZM_TalvoDocument;
class CZM_TalvoObject;
class CZM_TalvoProgress;

/// Sorts the objects in the order the device asked for and emits them into its builder.
void EmitInCutOrder(CZM_TalvoCutter* cutter, const std::vector<CZM_TalvoObject*>& objects,
                    CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder& order);

/// Cuts the test shape through the device, always to the cutter (a file the device was told to
/// write is left for the cut that named it), placed on the document's mat as a cut of the
/// document would be. True when the whole test was sent; otherwise the device's error says why.
/// `cancel`, given, ends the test once it is cancelled; the test shows no progress, and waits on a
/// print queue as a job with no window does.
[[nodiscard]] bool SendTestCut(CZM_TalvoDevice& device, CZM_TalvoCutter& cutter,
                               const CZM_TalvoDocument& document, const CZM_TalvoProgress* cancel = nullptr);
