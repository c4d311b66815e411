// Conversions between an object's outline (CZM_TalvoPathList) and the polygon engine's path. Both
// work on current points in the list's units; the engine stores cubics as derivatives, three times
// the offsets of the control points from their anchors.
#pragma once

#include "geometry/polygon/engine_path.h"

#include <span>

class CZM_TalvoPath;
class CZM_TalvoPathList;

/// Appends every path of the list to the engine path: a move per path with at least one segment,
/// a line or cubic per segment, and a close for a closed path.
void AppendPathListToEnginePath(const CZM_TalvoPathList& list, EnginePath& path);
/// The same for some of a list's paths.
void AppendPathsToEnginePath(std::span<const CZM_TalvoPath* const> paths, EnginePath& path);

/// Appends the engine path's commands to the list, one path per subpath with a segment; a close
/// command closes its path. Answers the number of paths added.
int AppendEnginePathToPathList(const EnginePath& path, CZM_TalvoPathList& list);
/// The same for commands kept apart from their path.
int AppendEngineCommandsToPathList(std::span<const EnginePathCommand> commands, CZM_TalvoPathList& list);
