// The folder that holds publishing's temporary files: generated previews, pictures read from
// publish set files, the help page of a text help, bundle parts and the upload archive. It lies
// in this running copy's private temporary folder (0700), so two copies of the program never
// share or overwrite each other's files, and nothing in it has a name another user can guess
// in advance.
#pragma once

#include "foundation/files/file_path.h"

#include <string_view>

/// The work folder "_ex", with one trailing slash; created (0700) when missing.
const CZM_FilePath& GetPublishWorkFolder();

/// Another folder of that name beside the work folder, with one trailing slash; created (0700)
/// when missing.
CZM_FilePath GetPublishScratchFolder(std::string_view name);

/// A path for the name inside the work folder.
CZM_FilePath PublishWorkFile(std::string_view name);

/// Deletes everything inside the work folder. Links inside it are removed, never followed, so
/// cleaning cannot reach files elsewhere. False when an item could not be deleted.
[[nodiscard]] bool CleanPublishWorkFolder();

/// A number no other call in this running copy returns: it names generated files in the work
/// folder, so a file of one item is never taken for another's.
int NextPublishFileNumber();
