/*
 * Prepares the user's folders and fills the cutter catalogue and the pen sets from them.
 * CreateUserFolders comes first, because the loaders look up their paths in the folder set it
 * fills. Cutter presets are moved from the shared folder before they are loaded, and pen sets come
 * from the shipped resources before the user's own folder.
 */
#include "app/workspace/user_folders.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "foundation/files/app_folders.h"
#include "foundation/strings/ascii_case.h"
#include "objects/pens/pen_set_group.h"

#include <algorithm>
#include <string>

namespace fs = std::filesystem;

namespace {

// Only regular files count, so a folder called "old.xml" is passed over, while "Vinyl.XML" is
// lowered to ".xml" and accepted.
bool IsPresetFile(const fs::directory_entry& entry)
{
    std::error_code error;
    if (!entry.is_regular_file(error)) {
        return false;
    }
    std::string extension = entry.path().extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return AsciiToLower(c); });
    return extension == ".xml";
}

}  // namespace

CZM_AppFolders& CreateUserFolders(const fs::path& userFolder)
{
    CZM_AppFolders& folders = CZM_AppFolders::GetOrCreate(0);
    folders.FillFromUserFolder(CZM_FilePath(userFolder));
    // A folder that cannot be made is simply missing; whoever reads it later finds nothing.
    (void)folders.CreateFolders();
    return folders;
}

int MoveOldPresets(const fs::path& oldFolder, const fs::path& userPresets)
{
    std::error_code error;
    // Without an old folder the answer is 0 and the presets folder is not created here.
    if (!fs::is_directory(oldFolder, error)) {
        return 0;
    }
    fs::create_directories(userPresets, error);
    int moved = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(oldFolder, error)) {
        if (!IsPresetFile(entry)) {
            continue;
        }
        // Each file has its own error code, so a failed rename is left out of the count and the
        // loop goes on.
        std::error_code renameError;
        fs::rename(entry.path(), userPresets / entry.path().filename(), renameError);
        if (!renameError) {
            ++moved;
        }
    }
    // Only an empty folder goes: anything that did not move stays where the user can find it.
    if (moved > 0 && fs::is_empty(oldFolder, error)) {
        fs::remove(oldFolder, error);
    }
    return moved;
}

void LoadCutterPresets(const CZM_AppFolders& folders)
{
    const fs::path userPresets = folders.GetFolder(CZM_AppFolders::Folder::Presets).GetFsPath();
    (void)MoveOldPresets(folders.GetFolder(CZM_AppFolders::Folder::SharedData).GetFsPath() / "Presets",
                         userPresets);
    // The move has to come before this load, or presets just brought over would be missing from
    // the catalogue.
    if (CZM_TalvoCutterGroup* catalogue = FindCutterGroup(CZM_TalvoCutterGroup::kCatalogue)) {
        (void)catalogue->LoadPresets(userPresets);
    }
}

void LoadPenSets(const CZM_AppFolders& folders, const fs::path& resources)
{
    // An existing group 0 ends the call, so the sets are not loaded twice.
    if (FindPenSetGroup(0) != nullptr) {
        return;
    }
    if (CZM_TalvoPenSetGroup* group = CreatePenSetGroup(0)) {
        LoadPenSetsInto(*group, folders, resources);
    }
}

void LoadPenSetsInto(CZM_TalvoPenSetGroup& group, const CZM_AppFolders& folders, const fs::path& resources)
{
    group.LoadFolder(resources / "Pens");
    const fs::path userPens = folders.GetFolder(CZM_AppFolders::Folder::Pens).GetFsPath();
    group.SetFolder(userPens);
    group.LoadFolder(userPens);
}
