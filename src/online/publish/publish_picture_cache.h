// CZM_TalvoPublishPictureCache: the pictures of a publish set's items, decoded once and kept
// fitted to the size they were last drawn at. The collection entry's grid is drawn again on
// every change to the set; the cache lets it redraw without reading and decoding every picture
// file again. An entry is read anew when its file's size or modification time changes.
#pragma once

#include "foundation/images/image.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

class CZM_TalvoPublishPictureCache {
public:
    /// The picture of the file at 24 bits, fitted into width × height keeping its aspect; null
    /// when no picture importer reads the file. The cache keeps the picture.
    const CZM_Image* GetFitted(const std::filesystem::path& file, int width, int height);
    /// How many times a file was decoded since the cache was made.
    int GetDecodeCount() const { return decodeCount_; }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        std::uintmax_t fileSize = 0;
        std::filesystem::file_time_type modified;
        std::unique_ptr<CZM_Image> decoded;
        std::unique_ptr<CZM_Image> fitted;
        int fittedWidth = 0;
        int fittedHeight = 0;
    };
    std::map<std::filesystem::path, Entry> entries_;
    int decodeCount_ = 0;
};

/// Reads a picture file at 24 bits through the program's picture importers; false when none
/// reads it.
[[nodiscard]] bool ReadPublishPicture(const std::filesystem::path& file, CZM_Image& image);
