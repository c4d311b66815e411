// Feeds arbitrary outlines through the polygon engine: clean build, boolean, offset, conversion back
// to a path and curve fitting. Every result must be a clean polygon or a reported failure.
// links: marlo_geometry
#include "geometry/polygon/engine_path.h"
#include "geometry/polygon/engine_shape.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int rule = data[0] % 4;
    const int op = data[1] % 4;
    data += 2;
    size -= 2;

    // Each point is two signed bytes on a coarse grid, so that collinear and repeated points abound;
    // a point whose first byte is 0x7f starts a new subpath.
    EnginePath path;
    for (std::size_t i = 0; i + 1 < size && i < 2048; i += 2) {
        const double x = static_cast<std::int8_t>(data[i]) * 0.125;
        const double y = static_cast<std::int8_t>(data[i + 1]) * 0.125;
        if (data[i] == 0x7f)
            path.MoveTo(x, y);
        else
            path.LineTo(x, y);
    }
    path.Flatten(0.1);
    EngineShape graph;
    graph.FillFromPath(path, 0, false, true);
    EngineShape clean;
    if (clean.BuildFromGraph(graph, static_cast<EngineFillRule>(rule)) != EngineResult::Done)
        return 0;
    if (!clean.IsEulerian(true))
        std::abort();

    EngineShape square;
    EnginePath squarePath;
    squarePath.MoveTo(-3.0, -3.0);
    squarePath.LineTo(4.0, -3.0);
    squarePath.LineTo(4.0, 5.0);
    squarePath.LineTo(-3.0, 5.0);
    squarePath.Close();
    squarePath.FlattenPlain(0.1);
    EngineShape squareGraph;
    squareGraph.FillFromPath(squarePath, 1, false, true);
    if (square.BuildFromGraph(squareGraph, EngineFillRule::NonZero) != EngineResult::Done)
        std::abort();
    EngineShape combined;
    if (combined.Boolean(clean, square, static_cast<EngineBooleanOp>(op)) == EngineResult::Done
        && !combined.IsEulerian(true))
        std::abort();

    EngineShape offsetRaw;
    if (offsetRaw.MakeOffset(clean, size % 2 ? 0.75 : -0.5, static_cast<EngineJoin>(op % 3), 160.0)
        == EngineResult::Done) {
        EngineShape offset;
        if (offset.BuildFromGraph(offsetRaw, EngineFillRule::Positive) == EngineResult::Done
            && !offset.IsEulerian(true))
            std::abort();
    }

    EnginePath outline;
    clean.ConvertToPath(outline);
    outline.FlattenEven(0.05);
    outline.FitCurvesToPolyline(0.05);
    return 0;
}
