// probe trace IN OUT.svg: traces the picture IN as the trace window does with its settings as they
// stand when it first opens: black and white at the middle threshold (a picture with see-through
// pixels by its opacity, as the window's Trace transparency box starts ticked for it), every
// outline kept that the window keeps, and writes the curves to OUT.svg as the window's SVG output.
#include "foundation/images/image.h"
#include "foundation/images/media_importer_registry.h"
#include "imaging/filters/black_white_filter.h"
#include "imaging/trace/trace_bitmap4.h"
#include "imaging/trace/trace_settings.h"
#include "probe_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

int RunTrace(std::span<const std::string> arguments)
{
    if (arguments.size() != 2 || std::filesystem::path(arguments[1]).extension() != ".svg") {
        std::fprintf(stderr, "usage: probe trace IN OUT.svg\n");
        return 2;
    }
    CZM_Image picture;
    if (!ReadPictureFile(arguments[0], picture)) {
        std::fprintf(stderr, "probe trace: cannot read the picture %s\n", arguments[0].c_str());
        return 1;
    }
    CZM_TraceSettings settings;
    // The window shows the threshold as a level and prepares its mask at that level.
    const int level = std::clamp(static_cast<int>(settings.threshold * 255.0 + 1e-9), 0, 255);
    CZM_ImageFilterBlackWhite blackWhite;
    blackWhite.SetThreshold(level);
    CZM_Image mask;
    bool made = false;
    if (picture.HasTransparency()) {
        made = picture.CopyRectConverted(8, mask, nullptr, level);
    } else {
        made = mask.Create(picture.GetWidth(), picture.GetHeight(), 8)
            && blackWhite.ApplyTo(picture, mask, std::nullopt);
    }
    if (!made) {
        std::fprintf(stderr, "probe trace: no mask for a %d x %d picture\n", picture.GetWidth(),
                     picture.GetHeight());
        return 1;
    }
    settings.sourceRect = {0, 0, mask.GetWidth(), mask.GetHeight()};
    settings.writeSvg = 1;
    CZM_TraceBitmap4 tracer;
    const CZM_TraceStatus status = tracer.TraceImage(mask, arguments[1], settings);
    if (status != CZM_TraceStatus::Ok) {
        std::fprintf(stderr, "probe trace: the trace of %s failed (%d)\n", arguments[0].c_str(),
                     static_cast<int>(status));
        return 1;
    }
    return 0;
}

const bool registered = RegisterProbeCommand(
    {"trace", "IN OUT.svg", "traces a picture as the trace window does by default, to an SVG file",
     &RunTrace});

}  // namespace
