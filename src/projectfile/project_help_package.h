// The help of a shared project: the package of HTML help files a project file carries, the help
// page made from a text help, and the checks a project passes before it is shared.
//
// Package layout, little-endian: file count (u16), body length (u32), then per file its name (u8
// length and the bytes, the file name only), its size (u32) and its bytes. A package comes from
// files of unknown origin, so unpacking writes only plain names straight into the target folder
// and believes no size beyond the bytes that are there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

/// The package of the files, in order. A file that cannot be read is stored with size 0.
std::vector<std::uint8_t> WriteHelpPackage(std::span<const std::filesystem::path> files);

/// Writes the package's files into the folder, replacing files of the same names, and returns
/// the paths written. Names are reduced to their last component; empty names and "." or ".."
/// are skipped. Unpacking stops at the first entry that runs past the end of the package.
std::vector<std::filesystem::path> UnpackHelpPackage(std::span<const std::uint8_t> package,
                                                     const std::filesystem::path& folder);

/// Writes "index.html" into the folder: the title as a heading, then the help text, both
/// escaped. False when the file cannot be written.
[[nodiscard]] bool WriteHelpPage(const std::filesystem::path& folder, std::string_view title,
                                 std::string_view text);

/// Why a project cannot be shared yet.
enum class CZM_UploadStatus : std::int32_t {
    Ready = 0,
    NoTitle = 1,
    TitleTooLong = 2,  // more than 30 bytes of UTF-8
    NoCategory = 3,
};

CZM_UploadStatus CheckUploadFields(std::string_view title, std::string_view category);

/// How a video of a shared project is linked.
enum class CZM_VideoLinkKind : std::int32_t {
    DirectFile = 0,  // an http(s) address of a video file
    Embedded = 1,  // the embed address of the video site
};

/// True for a link of the given kind that the sharing service can show.
bool IsValidVideoLink(std::string_view link, CZM_VideoLinkKind kind);
