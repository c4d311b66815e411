// CZM_PublishFileScope: the folders whose files a publish set file may name. Publishing packs a
// set's help pages, font and picture sources into the upload, so a set file from someone else
// could otherwise send any file the user can read to the store. A set file may name files inside
// its own folder and the user's library folders only, and nothing in a hidden folder below them
// (where settings and keys live): every path is resolved (links and "..") before it is compared,
// so neither a link nor a climb leads out. Relative paths are refused, since nothing says what
// they are relative to.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CZM_XmlNode;

class CZM_PublishFileScope {
public:
    /// Files inside any of the folders (and below) are admitted; a folder that does not exist
    /// admits nothing.
    explicit CZM_PublishFileScope(const std::vector<std::filesystem::path>& folders);

    /// The scope of a set file at the path: its own folder and the user's library folders (the
    /// projects, designs, fonts and patterns folders and their download folders).
    [[nodiscard]] static CZM_PublishFileScope ForSetFile(const std::filesystem::path& setFile);

    /// True when the file lies inside one of the folders once resolved.
    [[nodiscard]] bool Admits(const std::filesystem::path& file) const;

    /// The first "src" attribute below the element (the element included) that names a file the
    /// scope does not admit, as written in the file; nothing when every one is admitted.
    [[nodiscard]] std::optional<std::string> FindRefused(const CZM_XmlNode& element) const;

private:
    std::vector<std::filesystem::path> folders_;  // resolved
};
