/*
 * Unpacks a design archive into the folder of the provider it belongs to. OpenContentFolder lists
 * the entries, refuses the archive if one name fails the check, finds the provider by a word in
 * the names, works out the target and only then writes. Each failure on the way gives an empty
 * result, without telling which step it was.
 */
#include "app/workspace/content_packages.h"

#include "foundation/archives/zip_utility.h"
#include "foundation/strings/ascii_case.h"

#include <algorithm>
#include <string>

namespace {

// Lowers the letters through unsigned char, since a negative char would turn into a negative int
// on its way to AsciiToLower.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return lower;
}

/// The first path component of an entry name, cut at '/' or '\\'.
std::string_view TopComponent(std::string_view name)
{
    // Without a separator find_first_of gives npos, and substr then returns the whole name.
    return name.substr(0, name.find_first_of("/\\"));
}

// Refuses empty names, names that start at a root, names with a colon (as in "C:x"), and those
// with ".." as a whole component. So "a/../b" fails, while "a..b/c" passes because the dots are
// only part of a component.
bool IsSafeEntryName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\'
        || name.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        // The min turns npos into the name's length, so the last component is tested as well;
        // start then becomes size + 1 and ends the loop.
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

CZM_ContentPackages::CZM_ContentPackages(CZM_ContentFolders folders)
    : folders_(std::move(folders))
{ }

// Also false when the archive cannot be listed; an archive without entries gives true, so
// OpenContentFolder tests for that on its own.
bool CZM_ContentPackages::AreEntryNamesSafe(const std::filesystem::path& package)
{
    ZipUtility zip;
    ZipNameList names;
    if (!zip.ListZipEntries(CZM_FilePath(package), names))
        return false;
    return std::all_of(names.names.begin(), names.names.end(),
                       [](const auto& name) { return IsSafeEntryName(std::string_view(name)); });
}

std::optional<std::filesystem::path>
CZM_ContentPackages::OpenContentFolder(const std::filesystem::path& package) const
{
    ZipUtility zip;
    ZipNameList names;
    if (!zip.ListZipEntries(CZM_FilePath(package), names) || names.names.GetCount() == 0)
        return std::nullopt;
    if (!AreEntryNamesSafe(package))
        return std::nullopt;

    const auto providerOf = [this](std::string_view text) -> const CZM_FilePath* {
        // The community word is looked for first and wins when a name holds both.
        const std::string lower = Lower(text);
        if (lower.find(kCommunityWord) != std::string::npos)
            return &folders_.community;
        if (lower.find(kPartnerWord) != std::string::npos)
            return &folders_.partner;
        return nullptr;
    };
    // The archive's own file name takes precedence; the entries are consulted only when it names
    // no provider, and then the first match decides.
    const CZM_FilePath* provider = providerOf(package.filename().string());
    for (const auto& name : names.names) {
        if (provider)
            break;
        provider = providerOf(TopComponent(std::string_view(name)));
    }
    if (!provider || provider->IsEmpty())
        return std::nullopt;

    std::filesystem::path target = provider->GetFsPath();
    std::filesystem::path landed;
    CZM_String root;
    // With a common root "Roses" the files go straight into the provider's folder and land in its
    // "Roses". Without one, "roses.zip" gets a folder "roses" of its own, so loose entries don't
    // mix with other packages.
    if (zip.GetZipCommonRootFolder(names, &root)) {
        landed = target / std::string_view(root);
    } else {
        target /= package.stem();
        landed = target;
    }
    std::error_code error;
    // A folder that is already there sets no error, so a package can be opened again.
    std::filesystem::create_directories(target, error);
    if (error || !zip.UnzipToFolder(CZM_FilePath(package), CZM_FilePath(target), true))
        return std::nullopt;
    return landed;
}
