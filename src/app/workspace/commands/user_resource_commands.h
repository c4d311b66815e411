// Fonts and library packages the user adds from files: 'mTlf' adds font files to the fonts the
// program offers, 'mLct' copies a library package into the user's library folder.
#pragma once

#include "app/workspace/commands/document_command_context.h"
#include "foundation/files/file_path.h"

#include <filesystem>
#include <vector>

class CZM_CommandTable;
class CZM_DocumentWindowServices;

class CZM_UserResources {
public:
    explicit CZM_UserResources(CZM_DocumentWindowServices& window);

    /// Asks for a font file and adds it; true also when the user cancelled.
    bool CmdAddFontFiles();
    /// Adds the font file: its fonts become available and the user is told so the first time
    /// (every time for a font package, whose contents may have changed). False for a file that is
    /// not a font.
    bool AddFontFile(const std::filesystem::path& path);
    const std::vector<std::filesystem::path>& GetAddedFontFiles() const { return addedFontFiles_; }

    /// Asks for a library package and copies it into the library folder.
    bool CmdInstallLibraryPackage(const CZM_FilePath& libraryFolder);
    bool InstallLibraryPackage(const std::filesystem::path& package, const CZM_FilePath& libraryFolder);

private:
    CZM_DocumentWindowServices& window_;
    std::vector<std::filesystem::path> addedFontFiles_;
};

/// Registers 'mTlf' and 'mLct' (into the preferences' user library folder).
void RegisterUserResourceCommands(CZM_CommandTable& table, CZM_UserResources& resources);
