// CZM_GifDecoder turns a GIF file, or a GIF held in memory (a picture embedded in an SVG file), into
// a 24- or 32-bit CZM_Image: the file's first image, coloured through its own table or the global
// one, in its place on a canvas the size of the logical screen. An animation gives its first frame.
// The image's transparent colour, and the canvas it leaves uncovered, are clear: white, with an
// alpha of 0 at 32 bits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

class CZM_Image;

class CZM_GifDecoder {
public:
    enum class Error : int {
        None = 0,
        NoSource = 1,  // the file could not be opened, or no data were given
        ReadFailed = 2,  // the data end early or are damaged
        NotGif = 3,  // not a GIF, or a record of unknown type
        OutOfMemory = 4,  // the picture is larger than the program takes
    };

    /// Reads the signature, the logical screen and its global table; true for a GIF.
    [[nodiscard]] bool Probe(const std::filesystem::path& path);
    /// Decodes the file into the image at depth 24 (R, G, B) or 32 (R, G, B, A).
    [[nodiscard]] bool LoadFile(const std::filesystem::path& path, CZM_Image& image, int depth);
    /// Decodes a whole GIF held in memory. On failure the image is left as it was.
    [[nodiscard]] bool DecodeMemory(std::span<const std::uint8_t> data, CZM_Image& image, int depth);
    Error GetLastError() const { return error_; }
    int GetScreenWidth() const { return screenWidth_; }
    /// True when the last picture decoded has clear pixels.
    bool HasTransparency() const { return hasTransparency_; }

private:
    bool Fail(Error error)
    {
        error_ = error;
        return false;
    }

    Error error_ = Error::None;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    bool hasTransparency_ = false;
};
