// Design packages of the two content providers: a zip archive is given to the provider whose
// word its name (or its entries' top folder) carries, and unpacked into that provider's downloads
// folder. A package with an entry that would land outside that folder is refused whole, before
// anything is written.
#pragma once

#include "foundation/files/file_path.h"

#include <filesystem>
#include <optional>
#include <string_view>

/// The downloads folders of the two providers.
struct CZM_ContentFolders {
    CZM_FilePath community;
    CZM_FilePath partner;
};

class CZM_ContentPackages {
public:
    static constexpr std::string_view kCommunityWord = "community";
    static constexpr std::string_view kPartnerWord = "partner";

    explicit CZM_ContentPackages(CZM_ContentFolders folders);

    /// Unpacks the package into its provider's folder: into the archive's own top folder, or a
    /// new folder named after the package when its entries have none. The folder the designs
    /// landed in, or nothing (empty, unknown provider, unsafe or unreadable package).
    std::optional<std::filesystem::path> OpenContentFolder(const std::filesystem::path& package) const;

    /// True when no entry name climbs out of the folder it is unpacked into.
    static bool AreEntryNamesSafe(const std::filesystem::path& package);

private:
    CZM_ContentFolders folders_;
};
