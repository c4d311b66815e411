/*
 * Two tracers turn pixels into bilevel maps, have potrace trace them and write the curves as SVG.
 * CZM_TraceBitmap makes one map by comparing brightness with a threshold. CZM_TraceBitmapColor
 * first reduces the picture to a palette, then makes and traces one map per colour, and writes
 * either one document with all layers or one temporary file per layer. Each reports its outcome as
 * a status.
 */
#include "imaging/trace/trace_bitmap.h"

#include "foundation/files/file_path.h"
#include "imaging/filters/quantize_filter.h"
#include "imaging/trace/bilevel_map.h"
#include "imaging/trace/layered_svg.h"
#include "imaging/trace/traced_curve_svg.h"

#include <system_error>

// Relies on resolution_, which Trace stores before it calls this. The curves' scale is given
// relative to 72: a resolution of 144 passes 2.
bool CZM_TraceBitmap::WriteSvg(const std::filesystem::path& path, const potrace_path_s* tree, double width,
                               double height) const
{
    return CZM_TracedCurveSvg::Write(path, tree, width, height, resolution_ / 72.0, true);
}

CZM_TraceStatus CZM_TraceBitmap::Trace(const CZM_Image& image, const std::filesystem::path& svgPath,
                                       const CZM_TraceSettings& settings)
{
    const int step = image.GetBytesPerPixel();
    if (!image.HasData() || (step != 1 && step != 3 && step != 4)) {
        return CZM_TraceStatus::NoInput;
    }
    resolution_ = settings.resolution;
    CZM_BilevelMap map;
    if (!map.Allocate(image.GetWidth(), image.GetHeight())) {
        return CZM_TraceStatus::NoMemory;
    }
    // The limit applies to the sum of three channels. With a threshold of 0.5 it is 382.5, so a
    // grey of 127 (sum 381) turns black and one of 128 (sum 384) does not.
    const double limit = 3.0 * 255.0 * settings.threshold;
    const std::span<const std::uint8_t> pixels = image.GetPixels();
    for (int y = 0; y < map.GetHeight(); ++y) {
        // Map line 0 is the bottom row of the picture.
        const std::uint8_t* row
            = pixels.data() + static_cast<std::size_t>(map.GetHeight() - 1 - y) * image.GetRowBytes();
        for (int x = 0; x < map.GetWidth(); ++x, row += step) {
            // A grey value counts three times, to be measured against the same limit as colour.
            // The fourth byte of a four-byte pixel plays no part.
            const int sum = step == 1 ? 3 * row[0] : row[0] + row[1] + row[2];
            if (sum <= limit) {
                map.SetBlack(x, y);
            }
        }
    }
    const ZM_PotraceState state = map.Trace(settings);
    if (!state) {
        return CZM_TraceStatus::TraceFailed;
    }
    std::error_code ignored;
    // Takes away an earlier result, so that a failed write is less likely to leave an old file
    // that looks like the new one. The error is ignored because usually there is simply no file.
    std::filesystem::remove(svgPath, ignored);
    if (!WriteSvg(svgPath, state->plist, map.GetWidth(), map.GetHeight())) {
        return CZM_TraceStatus::SvgNotWritten;
    }
    return CZM_TraceStatus::Ok;
}

std::optional<ZM_IndexedImage> CZM_TraceBitmapColor::QuantizeImage(const CZM_Image& image,
                                                                   const CZM_TraceSettings& settings)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    std::vector<std::uint32_t> matrix
        = CZM_ImageFilterQuantize2::BuildPixelMatrix(image, ZM_ImageRect {0, 0, width, height});
    // Smoothing has to come before the reduction, as blurring blends neighbouring colours and
    // would bring back shades outside the palette.
    if (settings.smoothColors != 0) {
        matrix = CZM_ImageFilterQuantize2::Blur(std::move(matrix), width, height);
    }
    return CZM_ImageFilterQuantize2::ReduceColors(matrix, width, height, settings.colorCount);
}

// Walks the siblings in a loop and goes down into the children by recursion, so each curve comes
// before those nested in it. All of them join one path's data, which lets holes cut into their
// surrounding shape instead of being painted on top of it.
void CZM_TraceBitmapColor::AddCurvesToSvgPath(std::string& pathData, const potrace_path_s* tree)
{
    for (const potrace_path_t* curve = tree; curve != nullptr; curve = curve->sibling) {
        AppendCurveSvgData(pathData, curve->curve);
        AddCurvesToSvgPath(pathData, curve->childlist);
    }
}

CZM_TraceStatus CZM_TraceBitmapColor::Trace(const CZM_Image& image, const std::filesystem::path& svgPath,
                                            const CZM_TraceSettings& settings)
{
    // Emptied first and filled only after all colours are traced, so an early return leaves no
    // layers from a previous run.
    layers_.clear();
    resolution_ = settings.resolution;
    const int step = image.GetBytesPerPixel();
    if (!image.HasData() || (step != 3 && step != 4)) {
        return CZM_TraceStatus::NoInput;
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const std::optional<ZM_IndexedImage> indexed = QuantizeImage(image, settings);
    if (!indexed) {
        return CZM_TraceStatus::NoInput;
    }

    struct Layer {
        std::uint32_t color;
        std::string pathData;
    };
    std::vector<Layer> traced;
    // Lives across the palette loop on purpose. With stackLayers set, marks are never cleared, so
    // the layer of colour 2 also covers the pixels of colours 0 and 1; without it each layer holds
    // its own colour only.
    std::vector<std::uint8_t> inLayer(indexed->indices.size(), 0);
    for (std::size_t k = 0; k < indexed->palette.size(); ++k) {
        for (std::size_t i = 0; i < inLayer.size(); ++i) {
            if (indexed->indices[i] == k) {
                inLayer[i] = 1;
            } else if (settings.stackLayers == 0) {
                inLayer[i] = 0;
            }
        }
        CZM_BilevelMap map;
        if (!map.Allocate(width, height)) {
            return CZM_TraceStatus::NoMemory;
        }
        // Rows are copied without the flip that CZM_TraceBitmap makes, because the layered
        // document writes the traced coordinates as they are and SVG counts y downward.
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = inLayer.data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                if (row[x] != 0) {
                    map.SetBlack(x, y);
                }
            }
        }
        const ZM_PotraceState state = map.Trace(settings);
        // A layer that fails to trace or holds no curve is left out; the others keep their places.
        if (state && state->plist != nullptr) {
            traced.push_back({(indexed->palette[k] & 0xFFFFFF) | 0xFF000000u, std::string()});
            AddCurvesToSvgPath(traced.back().pathData, state->plist);
        }
    }
    // Drops the last layer that gave curves. With stacking, the last palette colour's layer covers
    // all the colours before it. A single layer is kept, so this step cannot empty the result.
    if (traced.size() > 1 && settings.removeBackground != 0) {
        traced.pop_back();
    }

    std::vector<ZM_SvgLayer> groups;  // last layer first
    // The reversal puts the last layer at the bottom of the drawing, so the smaller stacked layers
    // stay visible above the larger ones. With three layers, traced[2] gets the id 1 and traced[0]
    // the id 3.
    for (std::size_t k = traced.size(); k-- > 0;) {
        groups.push_back({std::to_string(traced.size() - k), traced[k].color & 0xFFFFFF, traced[k].pathData});
    }
    layers_.resize(traced.size());
    // layers_ keeps the order of the palette, unlike groups. The svgPath of its entries is set
    // only when separate files are written below.
    for (std::size_t k = 0; k < traced.size(); ++k) {
        layers_[k].color = traced[k].color;
    }
    if (settings.writeSvg != 0) {
        std::error_code ignored;
        std::filesystem::remove(svgPath, ignored);
        return WriteLayeredSvg(svgPath, width, height, groups, true) ? CZM_TraceStatus::Ok
                                                                     : CZM_TraceStatus::SvgNotWritten;
    }
    for (std::size_t k = 0; k < traced.size(); ++k) {
        CZM_FilePath layerPath;
        (void)layerPath.SetToTempFile("colorsvg_" + std::to_string(k) + ".svg", true);
        // Undoes the reversal to fetch the group of the same layer: with three layers, k = 0 reads
        // groups[2]. Each file has the full picture size, so the separate layers still line up.
        const ZM_SvgLayer& group = groups[traced.size() - 1 - k];
        if (!WriteLayeredSvg(layerPath, width, height, std::span(&group, 1), true)) {
            return CZM_TraceStatus::SvgNotWritten;
        }
        layers_[k].svgPath = layerPath.GetFsPath();
    }
    return CZM_TraceStatus::Ok;
}
