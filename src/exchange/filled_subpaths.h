// Closing the open subpaths of a filled outline. SVG and PDF fill every subpath as if it were
// closed, and artists often leave filled outlines open; the object model fills closed paths only,
// so the readers close them as they come in. The closed outline bounds the area the file fills,
// and it is the line a cutter must follow.
#pragma once

class CZM_TalvoPathList;

/// Closes every open path of the list that encloses some area. A path whose points all lie
/// within half a unit of one line (a single segment, as a line element draws, or a lone point)
/// fills nothing and stays open, so that it is cut once rather than there and back. Answers how
/// many paths it closed; the caller recomputes bounds and containment.
int CloseFilledSubpaths(CZM_TalvoPathList& paths);
