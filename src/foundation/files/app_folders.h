// CZM_AppFolders: the table of the program's working folders: where installed content lies and
// where the user's designs, projects, fonts, patterns, mats, downloads, logs, recovery files,
// presets and cut plug-ins go, plus two scratch folders in this running copy's private temporary
// folder. Sets are found by id; the program uses set 0. Folders are created private (0700);
// recovery files live below the user folder, so they outlive a reboot.
#pragma once

#include "foundation/files/file_path.h"

#include <array>
#include <cstdint>

class CZM_AppFolders {
public:
    enum class Folder : std::uint8_t {
        Assets = 0,  // temporary
        Installed = 1,  // installed content (not created)
        User = 2,
        SharedData = 3,  // not created
        Logs = 4,
        Projects = 5,
        Designs = 6,
        Fonts = 7,
        Patterns = 8,
        Mats = 9,
        Favorites = 10,
        ProgramData = 11,
        Prefs = 12,
        Recovery = 13,
        DesignDownloads = 14,
        PatternDownloads = 15,
        FontDownloads = 16,
        ProjectDownloads = 17,
        CommunityDownloads = 18,
        PartnerDownloads = 19,
        Data = 20,
        DeviceTest = 21,  // temporary
        Pens = 22,
        Palettes = 23,  // not created
        UserMats = 24,  // not created
        Gradients = 25,
        LineStyles = 26,
        Presets = 27,
        Unused = 28,
        CutPlugins = 29,
    };
    static constexpr std::size_t kFolderCount = 30;

    /// Thirty empty paths.
    CZM_AppFolders() = default;

    /// The set with that id (id 0 also takes the first set there is); otherwise a new set with
    /// the two temporary entries filled, or left empty while this copy has no temporary folder
    /// of its own. Either way it becomes the current set.
    static CZM_AppFolders& GetOrCreate(std::int32_t id);
    /// The set with that id, the first set for id 0 when none matches, else null.
    static CZM_AppFolders* Get(std::int32_t id);
    /// The set last returned by GetOrCreate, or null.
    static CZM_AppFolders* GetCurrent();

    /// The user's own folder when the program chooses it: the XDG data folder plus "Marlo".
    static CZM_FilePath DefaultUserFolder();
    /// Fills the installed, shared and user entries: the folder holding the installed data, the
    /// per-user shared data plus "VelMara", and the user folder with the folders below it.
    void FillFromUserFolder(const CZM_FilePath& userFolder);

    /// Creates the missing folders; false when the user folder cannot be made (then nothing
    /// below it is tried) or any other folder could not be made. Palettes, user mats and the
    /// unused entry are never created, and the cut plug-in folder does not count.
    [[nodiscard]] bool CreateFolders();

    /// The installed "Library", "Patterns" and "Mats" folders.
    void GetLibraryFolder(CZM_FilePath& out) const;
    void GetPatternsFolder(CZM_FilePath& out) const;
    void GetMatsFolder(CZM_FilePath& out) const;

    /// The Assets entry of set 0: the folder for the pictures of imports, pastes and patterns,
    /// this running copy's own. An entry the start left empty (it could make no temporary folder
    /// of its own: a full disk) is filled now when the folder can be made. Empty while it cannot,
    /// with the last file error saying why: never a folder that other copies share.
    static CZM_FilePath PictureFolder();

    /// Deletes the files inside the folder, keeping its sub-folders and the folder itself, when
    /// it lies in this running copy's own temporary subfolder. Any other folder (one that other
    /// copies may share) is left as it is: false, with EPERM as the last file error.
    static bool ClearAssets(const CZM_FilePath& folder);

    const CZM_FilePath& GetFolder(Folder folder) const { return folders_[static_cast<std::size_t>(folder)]; }
    CZM_FilePath& GetFolder(Folder folder) { return folders_[static_cast<std::size_t>(folder)]; }
    std::int32_t GetId() const { return id_; }

private:
    void SetChild(Folder folder, Folder parent, std::string_view name);

    std::array<CZM_FilePath, kFolderCount> folders_;
    std::int32_t id_ = 0;
};
