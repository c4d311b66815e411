// CZM_TraceBitmap and CZM_TraceBitmapColor: the tracers whose callers import SVG files. The first
// thresholds a picture by brightness and writes its outline as one SVG file; the second reduces a
// picture to a few colours and writes one SVG file per colour layer (or one file of all layers).
// Their maps run bottom-up, line 0 being the picture's bottom row, and the files flip them upright.
#pragma once

#include "foundation/images/image.h"
#include "imaging/trace/trace_bitmap4.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ZM_IndexedImage;

struct potrace_path_s;

class CZM_TraceBitmap {
public:
    CZM_TraceBitmap() = default;
    virtual ~CZM_TraceBitmap() = default;
    CZM_TraceBitmap(const CZM_TraceBitmap&) = delete;
    CZM_TraceBitmap& operator=(const CZM_TraceBitmap&) = delete;

    /// A pixel (8, 24 or 32 bits; alpha ignored) is black when R + G + B is at most 765 × threshold.
    /// On Ok the outline is in the SVG file at svgPath; NoInput without pixels, TraceFailed when a
    /// stage fails, SvgNotWritten when the file cannot be written.
    [[nodiscard]] virtual CZM_TraceStatus Trace(const CZM_Image& image, const std::filesystem::path& svgPath,
                                                const CZM_TraceSettings& settings);

    /// Writes the tree flipped upright, coordinates times resolution / 72.
    [[nodiscard]] bool WriteSvg(const std::filesystem::path& path, const potrace_path_s* tree, double width,
                                double height) const;

protected:
    double resolution_ = 72.0;
};

/// One colour layer of the file-based colour tracer.
struct CZM_TraceLayerFile {
    std::filesystem::path svgPath;  // the layer's own file; empty when the layers share one file
    std::uint32_t color = 0;  // R | G << 8 | B << 16 | 0xFF000000
};

class CZM_TraceBitmapColor : public CZM_TraceBitmap {
public:
    /// Reduces the picture to colorCount colours (smoothed first with smoothColors) and traces each
    /// palette colour, darkest first. Empty layers are dropped, then the last with removeBackground
    /// when more than one is left. With writeSvg all layers go to svgPath as groups "1", "2", ...
    /// from the last layer to the first; otherwise each layer goes to its own file in the program's
    /// temporary folder. NoInput when the picture cannot be reduced.
    [[nodiscard]] CZM_TraceStatus Trace(const CZM_Image& image, const std::filesystem::path& svgPath,
                                        const CZM_TraceSettings& settings) override;

    /// The layers of the last trace, darkest first.
    const std::vector<CZM_TraceLayerFile>& GetLayers() const { return layers_; }

private:
    /// The picture's colours, smoothed first with smoothColors, reduced to at most colorCount;
    /// nothing when the picture cannot be reduced.
    static std::optional<ZM_IndexedImage> QuantizeImage(const CZM_Image& image,
                                                        const CZM_TraceSettings& settings);
    /// Appends the curves of the tree to the path data, depth first: a curve, its children's
    /// subtrees, then its next sibling.
    static void AddCurvesToSvgPath(std::string& pathData, const potrace_path_s* tree);

    std::vector<CZM_TraceLayerFile> layers_;
};
