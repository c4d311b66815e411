// The file choosers of the main window: which filters, title and folder each one offers, and
// running it over the window. The options are built apart from the run, so what a chooser offers
// is checked without a display.
#pragma once

#include "foundation/files/file_path.h"
#include "geometry/paths/path_flags.h"
#include "ui/dialogs/file_dialog.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

class QWidget;

/// What ChooseFilesToOpen offers.
enum class CZM_OpenFileKinds : std::uint32_t {
    None = 0,
    Several = 0x1,  // the user may pick more than one file
    Svg = 0x2,
    Projects = 0x4,
    Images = 0x8,
    Fonts = 0x10,
};

template <> struct CZM_IsFlagSet<CZM_OpenFileKinds> : std::true_type { };

namespace CZM_FileChoosers {

/// The project extension of this edition and the save chooser's type codes.
inline constexpr std::string_view kProjectPattern = "*.mq4";

CZM_FileDialogOptions ProjectOpenOptions();
/// The "My Projects" folder of the user folder set, whose projects the library window lists, so
/// that a project saved where the save chooser starts shows there; before that set is made, the
/// preferences' "My Projects".
CZM_FilePath ProjectsFolder();
/// Proposes the name in the folder (the user's "My Projects"); the caller's name keeps its
/// extension.
CZM_FileDialogOptions ProjectSaveOptions(std::string_view proposedName, const CZM_FilePath& folder);
CZM_FileDialogOptions FilesToOpenOptions(CZM_OpenFileKinds kinds);
/// The pictures Import Image places: every picture format that is read, then all files.
CZM_FileDialogOptions ImageFileOptions();
CZM_FileDialogOptions FontFileOptions();
CZM_FileDialogOptions LibraryPackageOptions();

/// Runs an open chooser, a picture of the file under the cursor beside its list (unless the
/// options draw their own); the chosen paths, first first, or nothing when cancelled.
std::optional<std::vector<std::filesystem::path>> RunOpen(const CZM_FileDialogOptions& options,
                                                          QWidget* parent);
/// The chooser of FilesToOpenOptions over the window: the chosen files, or nothing when
/// cancelled.
std::optional<std::vector<std::filesystem::path>> ChooseFilesToOpen(CZM_OpenFileKinds kinds, QWidget* parent);
/// Runs a save chooser; the chosen path, or nothing when cancelled.
std::optional<std::filesystem::path> RunSave(const CZM_FileDialogOptions& options, QWidget* parent);

}  // namespace CZM_FileChoosers
