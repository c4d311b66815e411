// probe weld IN OUT.svg [--offset INCHES]: imports the drawing IN and selects it whole, as a click
// on it after File > Import does, then unites every outline of it as Path > Union does, with the
// user's simplify preference, and writes the result as an SVG of filled outlines. With --offset
// the selection is outlined instead, as Path > Offset does with round corners at that distance
// (negative insets), and every offset outline is written. With --open, OPEN.svg gets the
// drawing's open outlines, filled as a renderer fills them and stroked. The SVG has the drawing's page as its
// view box and size, so that it lies over a rendering of IN; outlines are flattened into straight
// segments at the polygon engine's step and filled by the even-odd rule, as the canvas fills them.
// Standard output tells how many outline objects the drawing holds.
#include "app/workspace/simplify_preferences.h"
#include "document/document.h"
#include "document/operations/object_utils_bool_op.h"
#include "document/page.h"
#include "document/page_order.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/preferences/preferences.h"
#include "geometry/clipping/polygon_clipping.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/object.h"
#include "objects/object_shape.h"
#include "objects/operations/object_utils_offset.h"
#include "probe_command.h"
#include "probe_input.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

/// A number in storage units as SVG text.
void AppendNumber(std::string& out, double value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, error == std::errc {} ? end : buffer);
}

/// One <path> of every closed outline of the list, filled even-odd; or of every open one, filled
/// and stroked, so that a straight line shows too.
void AppendOutlines(std::string& svg, const CZM_TalvoPathList& list, bool open = false)
{
    std::string data;
    CZM_IntPolygon polygon;
    for (const CZM_TalvoPath* path : list.Paths()) {
        if (path->IsClosed() == open)
            continue;
        PathToPolygon(*path, polygon, false, true);
        if (polygon.size() < (open ? 2u : 3u))
            continue;
        char command = 'M';
        for (const CZM_IntPoint& point : polygon) {
            data += command;
            AppendNumber(data, static_cast<double>(point.x) / clipping::kScale);
            data += ' ';
            AppendNumber(data, static_cast<double>(point.y) / clipping::kScale);
            command = 'L';
        }
        data += 'Z';
    }
    if (!data.empty())
        svg += std::string("<path fill-rule=\"evenodd\"") + (open ? " stroke=\"#000\"" : "") + " d=\"" + data
            + "\"/>\n";
}

std::string Document(const CZM_Bounds& page, const std::string& body)
{
    std::string svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    AppendNumber(svg, page.Width() / CZM_TalvoObject::kUnitsPerInch);
    svg += "in\" height=\"";
    AppendNumber(svg, page.Height() / CZM_TalvoObject::kUnitsPerInch);
    svg += "in\" viewBox=\"";
    for (const double value : {page.left, page.top, page.Width(), page.Height()}) {
        AppendNumber(svg, value);
        svg += ' ';
    }
    svg.back() = '"';
    svg += " preserveAspectRatio=\"none\">\n" + body + "</svg>\n";
    return svg;
}

/// How many outline objects the object holds, itself included.
std::size_t OutlineCount(CZM_TalvoObject* object)
{
    CZM_ObjectList outlines;
    CZM_TalvoObjectUtilsBase::CollectOutlineObjectsOf(object, outlines);
    return outlines.size();
}

/// The outlines Union makes of the selection, or nullopt when it made none.
std::optional<std::string> Weld(const CZM_ObjectList& selected)
{
    NumberInPageOrder(selected);
    CZM_TalvoObjectUtilsBoolOp utility;
    utility.AddObjects(selected, CZM_LeafFilter::All);
    const CZM_PreferenceSettings& preferences = ThePreferences();
    // The result stays out of the page: Replace would put it in the drawing's place.
    const CZM_BoolOpFlags flags = Has(BooleanFlags(preferences), CZM_BoolOpFlags::Smooth)
        ? CZM_BoolOpFlags::Smooth
        : CZM_BoolOpFlags::None;
    const CZM_OperationResult result = utility.Union(flags, SimplifyThreshold(preferences));
    if (!result.object)
        return std::nullopt;
    std::string body;
    AppendOutlines(body, result.object->GetOutlinePaths(CZM_OutlineRequest::Own));
    return body;
}

std::string Offset(const CZM_ObjectList& selected, double inches)
{
    CZM_TalvoObjectUtilsOffset utility;
    utility.AddObjects(selected, CZM_LeafFilter::All);
    CZM_TalvoOffsetSettings settings;
    settings.joinKind = 1;
    settings.distance = inches * CZM_TalvoObject::kUnitsPerInch;
    (void)utility.BuildOffsets(settings);
    std::string body;
    for (const CZM_TalvoOffsetEntry& entry : utility.Entries())
        if (entry.result)
            AppendOutlines(body, entry.result->GetPathList());
    return body;
}

/// The open outlines of the selection, filled as if closed: where a renderer fills a drawing's
/// open paths, which the operations take as lines.
std::string OpenOutlines(const CZM_ObjectList& selected)
{
    CZM_ObjectList outlines;
    for (CZM_TalvoObject* object : selected)
        CZM_TalvoObjectUtilsBase::CollectOutlineObjectsOf(object, outlines);
    std::string body;
    for (const CZM_TalvoObject* outline : outlines)
        AppendOutlines(body, outline->GetOutlinePaths(CZM_OutlineRequest::Any), true);
    return body;
}

int RunWeld(std::span<const std::string> arguments)
{
    std::vector<std::string> files;
    std::optional<double> offset;
    std::string openFile;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--open" && i + 1 < arguments.size()) {
            openFile = arguments[++i];
            continue;
        }
        if (arguments[i] == "--offset" && i + 1 < arguments.size()) {
            const std::string& text = arguments[++i];
            double inches = 0.0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), inches);
            if (error != std::errc {} || end != text.data() + text.size() || inches == 0.0) {
                std::fprintf(stderr, "probe weld: --offset takes a distance in inches, not \"%s\"\n",
                             text.c_str());
                return 2;
            }
            offset = inches;
        } else {
            files.push_back(arguments[i]);
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: probe weld IN OUT.svg [--offset INCHES] [--open OPEN.svg]\n");
        return 2;
    }
    LoadLineStyles();
    std::optional<CZM_Bounds> pageBox;
    std::unique_ptr<CZM_TalvoObject> drawing
        = ImportDrawing(files[0], "weld", CZM_ImportFlags::KeepPlacement, 1, &pageBox);
    if (!drawing)
        return 1;
    if (!pageBox) {
        std::fprintf(stderr, "probe weld: %s gives no page to lay the result on\n", files[0].c_str());
        return 1;
    }
    CZM_TalvoDocument document;
    std::unique_ptr<CZM_TalvoPage> page = document.CreatePage();
    CZM_TalvoObject* selected = drawing.get();
    page->GetRoot().AddChild(std::move(drawing));
    if (!document.AppendPage(std::move(page)))
        return 1;
    const CZM_ObjectList selection {selected};
    std::printf("outlines %zu\n", OutlineCount(selected));
    std::optional<std::string> body = offset ? Offset(selection, *offset) : Weld(selection);
    if (!body) {
        if (!offset && OutlineCount(selected) < 2)
            std::fprintf(stderr, "probe weld: %s holds one outline object, which Union leaves as it is\n",
                         files[0].c_str());
        else
            std::fprintf(stderr, "probe weld: Union made nothing of %s\n", files[0].c_str());
        return 1;
    }
    const bool written = CZM_SafeFileWriter::WriteWholeFile(files[1], Document(*pageBox, *body))
        && (openFile.empty()
            || CZM_SafeFileWriter::WriteWholeFile(openFile, Document(*pageBox, OpenOutlines(selection))));
    if (!written) {
        std::fprintf(stderr, "probe weld: cannot write %s\n", files[1].c_str());
        return 1;
    }
    return 0;
}

const bool registered = RegisterProbeCommand({"weld", "IN OUT.svg [--offset INCHES] [--open OPEN.svg]",
                                              "unites (or offsets) a drawing's outlines as the Path menu "
                                              "does and writes the filled result",
                                              &RunWeld});

}  // namespace
