/*
 * Splits a picture into one mask per selected palette colour and traces each into its own path
 * list. TraceImage first gives each pixel a palette index, then builds the masks in palette order,
 * calls TraceLayer for each and stores the outlines in reverse order in layers_, from which the
 * SVG is written too. The resolution has to be stored before the first layer, since TraceLayer
 * scales by it. The outlines go to layers_ alone; the base class's result_ is not touched by a
 * colour trace.
 */
#include "imaging/trace/trace_bitmap4_color.h"

#include "foundation/images/image.h"
#include "geometry/paths/path_list.h"
#include "imaging/trace/bilevel_map.h"
#include "imaging/trace/layered_svg.h"

#include <system_error>

CZM_TraceBitmap4Color::CZM_TraceBitmap4Color() = default;
CZM_TraceBitmap4Color::~CZM_TraceBitmap4Color() = default;

std::vector<CZM_TraceLayer> CZM_TraceBitmap4Color::TakeLayers()
{
    return std::move(layers_);
}

// A null return always comes with failed set; a mask without black pixels is no failure.
std::unique_ptr<CZM_TalvoPathList> CZM_TraceBitmap4Color::TraceLayer(const std::vector<std::uint8_t>& inLayer,
                                                                     int width, int height,
                                                                     const CZM_TraceSettings& settings,
                                                                     bool& failed) const
{
    failed = false;
    CZM_BilevelMap map;
    if (!map.Allocate(width, height)) {
        failed = true;
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = inLayer.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // Only marked pixels are written, so the loop counts on Allocate handing out a white
            // map.
            if (row[x] != 0) {
                map.SetBlack(x, y);
            }
        }
    }
    const ZM_PotraceState state = map.Trace(settings);
    if (!state) {
        failed = true;
        return nullptr;
    }
    auto paths = std::make_unique<CZM_TalvoPathList>();
    AddPathTree(*paths, state->plist, Scale());
    return paths;
}

void CZM_TraceBitmap4Color::AddShapeToSvgGroup(const CZM_TraceLayer& layer, std::vector<ZM_SvgLayer>& group)
{
    // The mask strips the 0xFF000000 that TraceImage puts on a layer's colour, leaving the 24
    // colour bits.
    group.push_back({"", layer.color & 0xFFFFFF, PathListToSvgData(*layer.paths)});
}

CZM_TraceStatus CZM_TraceBitmap4Color::TraceImage(const CZM_Image& image,
                                                  const std::filesystem::path& svgPath,
                                                  const CZM_TraceSettings& settings)
{
    // Cleared before the checks, so that a refused picture leaves no layers of an earlier trace
    // behind.
    layers_.clear();
    resolution_ = settings.resolution;
    const std::vector<std::uint32_t>& palette = image.GetPalette();
    if (palette.empty()) {
        return CZM_TraceStatus::NoPalette;
    }
    const int step = image.GetBytesPerPixel();
    if (!image.HasData() || (step != 3 && step != 4)) {
        return CZM_TraceStatus::NoInput;
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const std::size_t pixelCount = static_cast<std::size_t>(width) * height;

    // Each pixel's palette index, found once for all layers (-1: no palette colour).
    std::vector<std::int16_t> index(pixelCount, -1);
    {
        const std::span<const std::uint8_t> pixels = image.GetPixels();
        // No 24-bit colour equals ~0u, so the first pixel is sure to search the palette. After
        // that a run of equal pixels reuses the last answer, a miss (-1) included.
        std::uint32_t lastColor = ~0u;
        std::int16_t lastIndex = -1;
        for (std::size_t i = 0; i < pixelCount; ++i) {
            const std::uint8_t* p = pixels.data() + i * static_cast<std::size_t>(step);
            const std::uint32_t color = p[0] | (std::uint32_t {p[1]} << 8) | (std::uint32_t {p[2]} << 16);
            if (color != lastColor) {
                lastColor = color;
                lastIndex = -1;
                // The first matching entry wins, which the search for first below relies on. Only
                // 256 entries are looked at, as in the loop over the selection.
                for (std::size_t k = 0; k < palette.size() && k < 256; ++k) {
                    if ((palette[k] & 0xFFFFFF) == color) {
                        lastIndex = static_cast<std::int16_t>(k);
                        break;
                    }
                }
            }
            index[i] = lastIndex;
        }
    }

    struct Traced {
        std::uint32_t color;
        std::unique_ptr<CZM_TalvoPathList> paths;
    };
    std::vector<Traced> traced;
    // Lives across the layers on purpose: with stackLayers the marks of earlier colours stay set.
    // With entries 0 and 2 selected out of three, the second mask covers the pixels of both, while
    // those of entry 1 stay unmarked.
    std::vector<std::uint8_t> inLayer(pixelCount, 0);
    for (std::size_t j = 0; j < palette.size() && j < 256; ++j) {
        if (settings.colorSelection[j] == 0) {
            continue;
        }
        // A colour listed twice in the palette: its pixels carry the first entry's index.
        std::size_t first = 0;
        // Ends at j at the latest, where the colour equals itself. If entries 2 and 5 are the same
        // colour, j = 5 stops at 2, the index its pixels carry.
        while ((palette[first] & 0xFFFFFF) != (palette[j] & 0xFFFFFF)) {
            ++first;
        }
        for (std::size_t i = 0; i < pixelCount; ++i) {
            if (index[i] == static_cast<std::int16_t>(first)) {
                inLayer[i] = 1;
            } else if (settings.stackLayers == 0) {
                inLayer[i] = 0;
            }
        }
        bool failed = false;
        std::unique_ptr<CZM_TalvoPathList> paths = TraceLayer(inLayer, width, height, settings, failed);
        // A layer that failed or came out empty is left out; the others keep their places.
        if (!failed && paths && paths->GetNodeCount() > 0) {
            traced.push_back({(palette[j] & 0xFFFFFF) | 0xFF000000u, std::move(paths)});
        }
    }
    // Runs after the empty layers are gone, so it takes the last layer that has an outline, and a
    // lone layer is kept.
    if (traced.size() >= 2 && settings.removeBackground != 0) {
        traced.pop_back();
    }

    // Bottom first: the last (lightest, widest) layer is "1" and the darkest lies on top.
    for (std::size_t k = traced.size(); k-- > 0;) {
        // The loop tests k before lowering it, so k runs from size - 1 down to 0 without wrapping.
        // With three layers, k = 2 is named "1" and k = 0 is named "3".
        layers_.push_back({std::to_string(traced.size() - k), traced[k].color, std::move(traced[k].paths)});
    }

    if (settings.writeSvg != 0) {
        std::vector<ZM_SvgLayer> svg;
        // The group keeps the order of layers_, so the bottom layer is written first and later
        // ones are painted over it.
        for (const CZM_TraceLayer& layer : layers_) {
            AddShapeToSvgGroup(layer, svg);
        }
        std::error_code ignored;
        std::filesystem::remove(svgPath, ignored);
        // The layers are already stored, so they can still be taken when the file could not be
        // written.
        if (!WriteLayeredSvg(svgPath, width, height, svg, false)) {
            return CZM_TraceStatus::SvgNotWritten;
        }
    }
    return CZM_TraceStatus::Ok;
}
