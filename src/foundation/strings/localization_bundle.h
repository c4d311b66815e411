// CZM_LocalizationBundle: the interface texts of one language, read from a language folder.
//
// A language folder holds one or more table files "*.strings" (one per area of the program) and,
// optionally, a "windows" folder of window files laid out for that language (they take the
// place of the built-in windows of the same name). A table line is
//
//     <decimal id> <ConstantName> "<text>"
//
// with "#" starting a comment line and \n, \t, \" and \\ as the escapes of the text. The build
// checks the shipped tables strictly; a folder that a user picks is read leniently: a line that is
// not of that form is passed over and, of two lines with one id, the first read wins.
#pragma once

#include "foundation/strings/string_id.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class CZM_LocalizationBundle {
public:
    /// Reads every table file of the folder, in name order. Null when the folder does not exist
    /// or is not a folder; a folder without tables gives an empty bundle.
    static std::unique_ptr<CZM_LocalizationBundle> Open(const std::filesystem::path& folder);

    /// Adds the lines of one table text; returns how many entries were taken.
    std::size_t AddTable(std::string_view table);

    /// The text of the id, or null when this bundle lacks it. The pointer lives as long as the bundle.
    const std::string* FindText(StringId id) const;
    std::size_t GetTextCount() const { return texts_.size(); }

    const std::filesystem::path& GetFolder() const { return folder_; }
    /// The folder of window files laid out for this language, when the bundle has one.
    std::optional<std::filesystem::path> GetInterfaceFolder() const;

private:
    std::filesystem::path folder_;
    std::unordered_map<std::int32_t, std::string> texts_;
};
