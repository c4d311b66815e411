// probe convert IN OUT [--dpi N]: imports IN and writes OUT, each chosen by its extension. Drawings
// (.svg) are exported at their true size in inches. Pictures (.png) show the artwork cropped to its extent,
// stroke included, on white, at N pixels per inch (96 by default). Unitless SVG sizes are read as CSS pixels,
// 96 to the inch, so a picture can be set beside what other SVG renderers make of the same file.
#include "document/document.h"
#include "document/page.h"
#include "exchange/svg/object_exporter_svg.h"
#include "exchange/svg/object_importer_svg.h"
#include "foundation/files/safe_file_writer.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_root.h"
#include "objects/styles/stroke_style.h"
#include "probe_command.h"
#include "probe_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

/// The widest stroke below the object, internal units.
double WidestStroke(const CZM_TalvoObject& object)
{
    double widest = 0.0;
    CZM_StrokeType type {};
    double width = 0.0;
    if (!object.IsGroup() && object.GetStrokeType(type) == CZM_QueryAnswer::Same
        && type != CZM_StrokeType::None && object.GetStrokeWidth(width) == CZM_QueryAnswer::Same) {
        widest = width;
    }
    for (const auto& child : object.Children()) {
        widest = std::max(widest, WidestStroke(*child));
    }
    return widest;
}

bool WritePng(CZM_TalvoObject& root, const std::filesystem::path& out, double dpi)
{
    const double s = dpi / CZM_TalvoObject::kUnitsPerInch;
    const double pad = WidestStroke(root) / 2.0;
    const CZM_Bounds& box = root.GetTightBox();
    const double left = std::floor((box.left - pad) * s);
    const double top = std::floor((box.top - pad) * s);
    const double right = std::ceil((box.right + pad) * s);
    const double bottom = std::ceil((box.bottom + pad) * s);
    const double width = std::max(1.0, right - left);
    const double height = std::max(1.0, bottom - top);
    if (width * height > 400e6) {
        std::fprintf(stderr, "probe convert: a %.0f x %.0f picture is too large\n", width, height);
        return false;
    }
    CZM_DrawContext context;
    if (!context.Create(static_cast<int>(width), static_cast<int>(height), CZM_SurfaceKind::Argb32)) {
        std::fprintf(stderr, "probe convert: no surface for the picture\n");
        return false;
    }
    context.PaintColor(0xFFFFFFFF);
    context.Translate(-left, -top);
    context.Scale(s, s);
    context.SetScale(s);
    root.Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
    const std::vector<std::uint8_t> png = context.EncodePng();
    CZM_SafeFileWriter writer(out);
    if (png.empty() || !writer.Open()
        || !writer.Write(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))
        || !writer.Commit()) {
        std::fprintf(stderr, "probe convert: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

int RunConvert(std::span<const std::string> arguments)
{
    double dpi = 96.0;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--dpi" && i + 1 < arguments.size()) {
            const std::string& text = arguments[++i];
            const auto result = std::from_chars(text.data(), text.data() + text.size(), dpi);
            if (result.ec != std::errc() || !(dpi > 0.0 && dpi <= 2400.0)) {
                std::fprintf(stderr, "probe convert: bad --dpi %s\n", text.c_str());
                return 2;
            }
        } else {
            files.push_back(arguments[i]);
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: probe convert IN OUT [--dpi N]\n");
        return 2;
    }
    auto root
        = ImportDrawing(files[0], "convert", CZM_ImportFlags::Resolution96 | CZM_ImportFlags::KeepPlacement);
    if (!root) {
        return 1;
    }
    if (LowerExtension(files[1]) == ".png") {
        return WritePng(*root, files[1], dpi) ? 0 : 1;
    }
    if (LowerExtension(files[1]) == ".svg") {
        CZM_TalvoDocument document;
        CZM_TalvoPage page(document);
        page.GetRoot().AddChild(std::move(root));
        CZM_TalvoExportOptions options;
        options.sizeUnit = CZM_ExportSizeUnit::Inches;
        if (!CZM_TalvoObjectExporterSvg().Export(&document, &page, files[1], options)) {
            std::fprintf(stderr, "probe convert: cannot write %s\n", files[1].c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "probe convert: cannot write %s files\n", LowerExtension(files[1]).c_str());
    return 1;
}

const bool registered = RegisterProbeCommand(
    {"convert", "IN OUT [--dpi N]", "imports IN and writes OUT, each by its extension", &RunConvert});

}  // namespace
