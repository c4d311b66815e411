// The SVG files of colour tracing: each traced colour becomes one path filled and stroked with its
// colour, in absolute coordinates, in a document of the picture's pixel size.
#pragma once

#include <potracelib.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

class CZM_TalvoPathList;

struct ZM_SvgLayer {
    std::string groupId;  // the id of the layer's own group; empty when it shares one
    std::uint32_t color = 0;  // R | G << 8 | B << 16
    std::string pathData;
};

/// The document: with groupPerLayer each layer sits in a group of its own id, otherwise all paths
/// share one group. Layers are written in the order given.
std::string FormatLayeredSvg(int width, int height, std::span<const ZM_SvgLayer> layers, bool groupPerLayer);
/// Writes the document aside and puts it in place; false when it cannot be written.
[[nodiscard]] bool WriteLayeredSvg(const std::filesystem::path& path, int width, int height,
                                   std::span<const ZM_SvgLayer> layers, bool groupPerLayer);

/// Path data of a path list: a move to each path's first anchor, lines to anchors, cubics through
/// each pair of control points, a close for closed paths. A cubic short of nodes ends its path.
std::string PathListToSvgData(const CZM_TalvoPathList& paths);
/// Appends one traced curve in the tracer's own coordinates: a move to its start, lines through
/// each corner, cubics for the smooth segments, a close.
void AppendCurveSvgData(std::string& out, const potrace_curve_t& curve);
