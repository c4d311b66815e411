/*
 * Takes in font files and library packages from disk for the user. Each command method asks for a
 * file, treats a cancelled chooser as success, and hands the path to a second method that does the
 * work and can be called without the chooser. That method checks that the file can be read, then
 * loads or copies it, and shows an error when this fails. The list of added fonts lives in the
 * object, so whether a font counts as new depends on what this object has added before.
 */
#include "app/workspace/commands/user_resource_commands.h"

#include "app/workspace/document_session.h"
#include "app/workspace/file_choosers.h"
#include "app/workspace/save_error_message.h"
#include "command_codes.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/ascii_case.h"
#include "objects/text/font.h"
#include "objects/text/font_manager.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "workspace/command_table.h"

#include <algorithm>

namespace {

// Compares the extension in lower case, so "Set.OPF" counts as a package too; a name without an
// extension gives an empty string and does not.
bool IsFontPackage(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return extension == ".opf";
}

}  // namespace

CZM_UserResources::CZM_UserResources(CZM_DocumentWindowServices& window)
    : window_(window)
{ }

bool CZM_UserResources::CmdAddFontFiles()
{
    const std::optional<std::filesystem::path> path
        = window_.ChooseFileToOpen(CZM_FileChoosers::FontFileOptions());
    // Cancelling is no failure, so it returns true and shows nothing.
    if (!path)
        return true;
    return AddFontFile(*path);
}

bool CZM_UserResources::AddFontFile(const std::filesystem::path& path)
{
    if (!CheckReadableFile(window_, path))
        return false;
    // This font is loaded only to prove the file is a font and to get the name for the note; the
    // font manager loads the file itself below.
    CZM_TalvoFont font;
    if (!font.SetFromFile(path)) {
        window_.ShowError(strings::AlertTitleError, strings::FontFileUnreadable, {});
        return false;
    }
    // Paths are compared as written, so the same file reached by another spelling of its path
    // counts as new.
    const bool isNew
        = std::find(addedFontFiles_.begin(), addedFontFiles_.end(), path) == addedFontFiles_.end();
    if (isNew)
        addedFontFiles_.push_back(path);
    // Adding "a.ttf" twice stops here the second time, without a reload or a note. Adding "a.opf"
    // twice goes on, is loaded again and tells the user again, but stays in the list once.
    if (!isNew && !IsFontPackage(path))
        return true;
    // The span covers just this one path, and Append adds to the fonts already loaded instead of
    // replacing them.
    if (CZM_TalvoFontManager* fonts = CZM_TalvoFontManager::GetCurrent())
        (void)fonts->LoadFontFiles(std::span<const std::filesystem::path>(&path, 1), FontLoad::Append);
    window_.ShowNote(strings::FontAddedTitle, strings::FontAddedMessage, {std::string_view(font.GetName())});
    return true;
}

bool CZM_UserResources::CmdInstallLibraryPackage(const CZM_FilePath& libraryFolder)
{
    const std::optional<std::filesystem::path> path
        = window_.ChooseFileToOpen(CZM_FileChoosers::LibraryPackageOptions());
    if (!path)
        return true;
    return InstallLibraryPackage(*path, libraryFolder);
}

bool CZM_UserResources::InstallLibraryPackage(const std::filesystem::path& package,
                                              const CZM_FilePath& libraryFolder)
{
    // The copy would pass over a pipe or a device as having nothing in it, and say nothing.
    if (!CheckReadableFile(window_, package))
        return false;
    // The empty folder is tested first, so no copy is tried without a destination; both cases then
    // share the error message below.
    if (!libraryFolder.IsEmpty() && CZM_FilePath(package).CopyTo(libraryFolder, {}, true))
        return true;
    // With no folder set no copy took place, so the last file error would belong to some earlier
    // operation; 0 is passed in its place.
    const CZM_SaveErrorMessage why = DescribeLibraryPackageCopyError(
        libraryFolder.IsEmpty() ? 0 : GetLastFileError(), package, libraryFolder.GetFsPath());
    window_.ShowError(strings::AlertTitleError, why.message, {why.first, why.second});
    return false;
}

void RegisterUserResourceCommands(CZM_CommandTable& table, CZM_UserResources& resources)
{
    (void)table.Register(cmd::AddFonts, [&resources] { (void)resources.CmdAddFontFiles(); });
    (void)table.Register(cmd::InstallLibraryPackage, [&resources] {
        (void)resources.CmdInstallLibraryPackage(ThePreferences().userLibraryFolder);
    });
}
