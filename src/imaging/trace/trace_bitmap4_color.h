// CZM_TraceBitmap4Color: colour tracing. Over a colour-reduced picture it traces one filled outline
// per selected palette colour and hands them back as a stack of layers that rebuild the picture
// when drawn in order: with stacking, each layer also covers the selected colours before it, so a
// layer never leaves gaps at the seams of the ones above it.
#pragma once

#include "imaging/trace/trace_bitmap4.h"

#include <string>
#include <vector>

struct ZM_SvgLayer;

/// One traced colour: its outline, filled and stroked with its colour.
struct CZM_TraceLayer {
    std::string name;  // "1" for the bottom layer, counting up
    std::uint32_t color = 0;  // R | G << 8 | B << 16 | 0xFF000000
    std::unique_ptr<CZM_TalvoPathList> paths;
};

class CZM_TraceBitmap4Color : public CZM_TraceBitmap4 {
public:
    CZM_TraceBitmap4Color();
    ~CZM_TraceBitmap4Color() override;

    /// The picture holds 24 (or 32) bits per pixel and carries its palette. Traces the selected
    /// colours darkest first; empty layers are dropped, then (with removeBackground and two or
    /// more left) the last, lightest one. NoPalette without a palette; with writeSvg the layers
    /// also go to svgPath.
    [[nodiscard]] CZM_TraceStatus TraceImage(const CZM_Image& image, const std::filesystem::path& svgPath,
                                             const CZM_TraceSettings& settings) override;

    /// The layers of the last trace, bottom first; the caller takes them over.
    std::vector<CZM_TraceLayer> TakeLayers();
    const std::vector<CZM_TraceLayer>& GetLayers() const { return layers_; }

private:
    std::unique_ptr<CZM_TalvoPathList> TraceLayer(const std::vector<std::uint8_t>& inLayer, int width,
                                                  int height, const CZM_TraceSettings& settings,
                                                  bool& failed) const;
    /// The layer's paths as one path of its colour in the SVG file's group.
    static void AddShapeToSvgGroup(const CZM_TraceLayer& layer, std::vector<ZM_SvgLayer>& group);

    std::vector<CZM_TraceLayer> layers_;
};
