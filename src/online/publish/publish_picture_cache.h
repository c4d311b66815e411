// CZM_TalvoPublishPictureCache: the pictures of a publish set's items, decoded once and kept
// fitted to the sizes they are drawn at. Only a copy fitted into the preview square is kept of
// each file (never the full picture, which may be tens of megabytes), and the smaller grid cells
// are fitted from it. The collection entry's grid is drawn again on
// every change to the set; the cache lets it redraw without reading and decoding every picture
// file again. An entry is read anew when its file's size or modification time changes.
#pragma once

#include "foundation/images/image.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

class CZM_TalvoPublishPictureCache {
public:
    /// The largest box kept: the side of the generated previews.
    static constexpr int kMasterSide = 240;

    /// The picture of the file at 24 bits, fitted into width × height (at most kMasterSide on
    /// each side) keeping its aspect; null
    /// when no picture importer reads the file. The cache keeps the picture.
    const CZM_Image* GetFitted(const std::filesystem::path& file, int width, int height);
    /// How many times a file was decoded since the cache was made.
    int GetDecodeCount() const { return decodeCount_; }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        std::uintmax_t fileSize = 0;
        std::filesystem::file_time_type modified;
        std::unique_ptr<CZM_Image> master;  // fitted into kMasterSide × kMasterSide
        /// Fitted copies by box size: an item's preview and its grid cell each keep theirs.
        std::map<std::pair<int, int>, std::unique_ptr<CZM_Image>> fitted;
    };
    std::map<std::filesystem::path, Entry> entries_;
    int decodeCount_ = 0;
};

/// Reads a picture file at 24 bits through the program's picture importers; false when none
/// reads it.
[[nodiscard]] bool ReadPublishPicture(const std::filesystem::path& file, CZM_Image& image);
