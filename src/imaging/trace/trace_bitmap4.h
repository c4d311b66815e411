// CZM_TraceBitmap4: turns an 8-bit picture into vector outlines. It thresholds the settings' source
// rectangle into a bilevel map, runs the outline-tracing stages on it and converts the curve tree
// into one compound path list, optionally without near-duplicate outlines and also written as an
// SVG file. Mode 3 instead wraps all black pixels in one concave hull.
//
// Units: map pixels from the source rectangle's top-left corner, y downward, times resolution / 72.
// Callers convert to document units themselves.
#pragma once

#include "imaging/trace/trace_settings.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

class CZM_BilevelMap;
class CZM_Image;
class CZM_PackedImage;
class CZM_TalvoPathList;
struct potrace_path_s;

/// The outcome of a trace; callers show their own message for anything but Ok.
enum class CZM_TraceStatus : int {
    Ok = 0,
    TraceFailed = -1,  // a tracing stage ran out of memory
    NoInput = 1,  // no picture, pixel data shorter than its size says, or no colours to trace
    NoMemory = 2,  // the bilevel map could not be allocated
    NoPalette = 3,  // colour tracing of a picture without a palette
    SvgNotWritten = 4,  // the trace succeeded but its SVG file could not be written
};

class CZM_TraceBitmap4 {
public:
    CZM_TraceBitmap4();
    virtual ~CZM_TraceBitmap4();
    CZM_TraceBitmap4(const CZM_TraceBitmap4&) = delete;
    CZM_TraceBitmap4& operator=(const CZM_TraceBitmap4&) = delete;

    /// Traces one byte per pixel (rows of rowBytes bytes). bitsPerPixel only picks the exact-match
    /// reference (0 for 8, else 255). Empty pixel data: Ok at once, the result as it was. The source
    /// rectangle is clipped to width × height. With writeSvg the curves also go to svgPath.
    [[nodiscard]] CZM_TraceStatus Trace(std::span<const std::uint8_t> pixels, int width, int height,
                                        int bitsPerPixel, int rowBytes, const std::filesystem::path& svgPath,
                                        const CZM_TraceSettings& settings);
    /// Trace over the picture's pixels; the picture holds 8 bits per pixel.
    [[nodiscard]] virtual CZM_TraceStatus TraceImage(const CZM_Image& image,
                                                     const std::filesystem::path& svgPath,
                                                     const CZM_TraceSettings& settings);

    /// Trace over a packed mask made of grey rows (CZM_ImagePacker::TakeGreyRow), each pixel's grey
    /// its red byte, as Trace reads the same greys a byte each.
    [[nodiscard]] CZM_TraceStatus TraceMask(const CZM_PackedImage& mask, const std::filesystem::path& svgPath,
                                            const CZM_TraceSettings& settings);

    /// The outline of the last successful trace; the caller takes it over.
    std::unique_ptr<CZM_TalvoPathList> TakeResult();
    const CZM_TalvoPathList* GetResult() const { return result_.get(); }

    /// Mode 3: every byte 0 is a point (column, row); the result is one closed polygon around them
    /// in plain pixel coordinates, or no path for fewer than two distinct points.
    void TraceConcaveHull(std::span<const std::uint8_t> pixels, int width, int height, int rowBytes);

    /// Writes the curve tree as an SVG file, coordinates times this trace's resolution / 72.
    [[nodiscard]] bool WriteSvg(const std::filesystem::path& path, const potrace_path_s* tree, double width,
                                double height) const;

protected:
    /// Traces the filled map into the result, and the SVG file with writeSvg.
    [[nodiscard]] CZM_TraceStatus TraceMap(const CZM_BilevelMap& map, const std::filesystem::path& svgPath,
                                           const CZM_TraceSettings& settings);
    double Scale() const { return resolution_ / 72.0; }
    /// Adds every curve of the tree as one closed path, coordinates times scale: each outline, then
    /// its holes, then (recursively) the islands within each hole, then the next outline.
    static void AddPathTree(CZM_TalvoPathList& paths, const potrace_path_s* tree, double scale);

    double resolution_ = 72.0;
    std::unique_ptr<CZM_TalvoPathList> result_;
};

/// True when pixel data of rows of rowBytes bytes holds rows [0, height) of width bytes each.
bool PixelDataCovers(std::span<const std::uint8_t> pixels, int width, int height, int rowBytes);
