// The user's folders and the libraries that start-up loads from them: the folder set (projects,
// designs, fonts, downloads, presets, recovery, ...) and the cutter presets, including those an
// older version left in the shared folder.
#pragma once

#include <filesystem>

class CZM_AppFolders;
class CZM_TalvoPenSetGroup;

/// Fills the program's folder set from the user folder and creates what is missing. The set is
/// the current one afterwards.
CZM_AppFolders& CreateUserFolders(const std::filesystem::path& userFolder);

/// Moves every preset file (*.xml, any case) of the old folder into the user's presets folder.
/// The old folder goes only when nothing is left in it, so files that did not move are kept.
/// Returns the number of files moved.
int MoveOldPresets(const std::filesystem::path& oldFolder, const std::filesystem::path& userPresets);

/// Makes the program's pen sets (group 0) once: the sets shipped in <resources>/Pens, then the
/// user's, whose folder also takes the sets the user makes.
void LoadPenSets(const CZM_AppFolders& folders, const std::filesystem::path& resources);
/// The same for any group.
void LoadPenSetsInto(CZM_TalvoPenSetGroup& group, const CZM_AppFolders& folders,
                     const std::filesystem::path& resources);

/// Moves the presets an older version kept in the shared folder, then lets the cutters of the
/// catalogue load theirs from the user's presets folder.
void LoadCutterPresets(const CZM_AppFolders& folders);
