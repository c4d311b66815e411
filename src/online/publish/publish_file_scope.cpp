/*
 * Decides whether the files named in a publish set's XML lie in a given list of folders. The
 * constructor resolves the folders once and keeps the usable ones; Admits resolves a file in the
 * same way and compares the two paths, and FindRefused walks the XML tree, asking Admits about
 * each source it meets. Both sides must be resolved, or a link or ".." could make the comparison
 * wrong.
 */
#include "online/publish/publish_file_scope.h"

#include "foundation/files/app_folders.h"
#include "foundation/xml/xml_node.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace {

/// The path with every link and "." or ".." resolved as far as it exists; empty when it cannot be.
std::filesystem::path Resolved(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error) {
        return {};
    }
    return resolved;
}

/// True when `inner` lies below `folder`, and not inside a hidden folder or file there (settings,
/// keys and caches live in those); both resolved.
bool IsInside(const std::filesystem::path& inner, const std::filesystem::path& folder)
{
    // Whole path elements are compared, not characters: for the folder /a/b, the file /a/bc/x
    // differs at "b" and is outside.
    auto [folderAt, innerAt] = std::ranges::mismatch(folder, inner);
    // A trailing separator of the folder gives an empty last element.
    if (folderAt != folder.end() && !(std::next(folderAt) == folder.end() && folderAt->empty())) {
        return false;
    }
    if (innerAt == inner.end()) {
        return false;  // the folder itself is no file
    }
    // Only the elements below the folder are tested, so a folder that itself lies under a hidden
    // one still works: /h/.x/d admits /h/.x/d/a but not /h/.x/d/.k/a.
    return std::none_of(innerAt, inner.end(),
                        [](const std::filesystem::path& part) { return part.native().starts_with('.'); });
}

constexpr std::array kLibraryFolders = {
    CZM_AppFolders::Folder::Projects,
    CZM_AppFolders::Folder::Designs,
    CZM_AppFolders::Folder::Fonts,
    CZM_AppFolders::Folder::Patterns,
    CZM_AppFolders::Folder::DesignDownloads,
    CZM_AppFolders::Folder::PatternDownloads,
    CZM_AppFolders::Folder::FontDownloads,
    CZM_AppFolders::Folder::ProjectDownloads,
    CZM_AppFolders::Folder::CommunityDownloads,
    CZM_AppFolders::Folder::PartnerDownloads,
};

}  // namespace

CZM_PublishFileScope::CZM_PublishFileScope(const std::vector<std::filesystem::path>& folders)
{
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        // An empty folder path has no element that could differ, so it would match files anywhere;
        // the test after resolving keeps out the same case.
        if (folder.empty() || !folder.is_absolute() || !std::filesystem::is_directory(folder, error)) {
            continue;
        }
        if (std::filesystem::path resolved = Resolved(folder); !resolved.empty()) {
            folders_.push_back(std::move(resolved));
        }
    }
}

CZM_PublishFileScope CZM_PublishFileScope::ForSetFile(const std::filesystem::path& setFile)
{
    // Made absolute because the constructor skips relative folders.
    std::vector<std::filesystem::path> folders {std::filesystem::absolute(setFile).parent_path()};
    if (const CZM_AppFolders* appFolders = CZM_AppFolders::Get(0)) {
        for (const CZM_AppFolders::Folder folder : kLibraryFolders) {
            folders.push_back(appFolders->GetFolder(folder).GetFsPath());
        }
    }
    return CZM_PublishFileScope(folders);
}

bool CZM_PublishFileScope::Admits(const std::filesystem::path& file) const
{
    if (!file.is_absolute()) {
        return false;
    }
    const std::filesystem::path resolved = Resolved(file);
    // A path that cannot be resolved comes back empty and is refused.
    return !resolved.empty()
        && std::ranges::any_of(folders_, [&](const auto& folder) { return IsInside(resolved, folder); });
}

std::optional<std::string> CZM_PublishFileScope::FindRefused(const CZM_XmlNode& element) const
{
    CZM_XmlAttributes attributes;
    CZM_XmlNode value;
    // Looked up on every element whatever its name, so a new kind of element that names its file
    // in "src" is covered as well.
    if (element.GetAttributes(attributes) && attributes.Get("src", value)) {
        // An empty source names no file.
        if (std::string text = value.GetTextString(); !text.empty() && !Admits(std::filesystem::path(text))) {
            return text;
        }
    }
    CZM_XmlNodeList children;
    if (!element.GetChildren(children)) {
        return std::nullopt;
    }
    for (int i = 0; i < children.GetCount(); ++i) {
        CZM_XmlNode child;
        if (!children.GetItem(i, child)) {
            continue;
        }
        // The walk is depth first, an element before its children, and ends at the first refusal.
        if (std::optional<std::string> refused = FindRefused(child)) {
            return refused;
        }
    }
    return std::nullopt;
}
