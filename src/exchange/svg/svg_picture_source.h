// Where the pictures of an SVG drawing come from: a data address in the file (base64 or
// percent-encoded), or a file beside the drawing named by a relative reference. A file is read
// only from the drawing's own folder or a folder below it: a reference that is a URL, an absolute
// path, or leads out of that folder (through ".." or a link) names nothing. A drawing read from
// memory has no folder, and so no linked pictures; nor has a drawing shown as a picture, which is
// drawn on its own, as a picture is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace svg {

/// What a picture's own first bytes say it is.
enum class PictureKind { None, Png, Jpeg, Gif, Webp, Svg };

PictureKind PictureKindOf(std::span<const std::uint8_t> bytes);

/// A picture file or data address holds at most this many bytes; larger ones are left out.
inline constexpr std::size_t kMaxPictureBytes = 64u << 20;

class CZM_SvgPictureSource {
public:
    /// No folder: only data addresses give pictures.
    CZM_SvgPictureSource() = default;
    /// Pictures of the drawing in `folder` and below it, references resolved from it (the
    /// working folder for an empty one).
    explicit CZM_SvgPictureSource(const std::filesystem::path& folder);

    /// The bytes the reference names; nothing for a reference that names no readable picture or
    /// one not allowed.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> Read(std::string_view reference) const;

private:
    std::optional<std::filesystem::path> Resolve(std::string_view reference) const;

    std::filesystem::path root_;  // real path of the drawing's folder; empty for none
};

}  // namespace svg
