// probe weld IN OUT.svg [--op OP] [--offset INCHES] [--open OPEN.svg] [--inputs PREFIX]: imports
// the drawing IN and selects it whole, as a click on it after File > Import does, then unites
// every outline of it as Path > Union does, with the user's simplify preference, and writes the
// result as an SVG of filled outlines. With --offset the selection is outlined instead, as
// Path > Offset does with round corners at that distance (negative insets), and every offset
// outline is written. With --op (intersect, exclude, minus-front, minus-back) the drawing's members
// are parted into two groups, the first half at the back and the rest at the front, both are
// selected and the Path menu's command of that name combines them; --inputs then writes each
// group's outlines to PREFIX-back.svg and PREFIX-front.svg, each outline object its own path (for
// exclude, which takes each group as one compound outline, all of them one path); without --op,
// it writes the drawing's outlines to PREFIX-all.svg, each outline object its own path. With --open,
// OPEN.svg gets the drawing's open outlines, filled as a renderer fills them and stroked.
//
// Every SVG has the drawing's page as its view box and size, so that it lies over a rendering of
// IN; outlines are flattened into straight segments at the polygon engine's step and filled by the
// even-odd rule, as the canvas fills them. Standard output tells how many outline objects the
// drawing holds.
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
#include "objects/groups/object_group.h"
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
#include <string_view>
#include <utility>
#include <vector>

namespace {

/// A number in storage units as SVG text.
void AppendNumber(std::string& out, double value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, error == std::errc {} ? end : buffer);
}

/// The path data of every closed outline of the list, or of every open one.
void AppendPathData(std::string& data, const CZM_TalvoPathList& list, bool open)
{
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
}

/// One <path> of the data, filled even-odd; open outlines are stroked too, so that a straight
/// line shows.
void AppendPath(std::string& svg, const std::string& data, bool open = false)
{
    if (!data.empty())
        svg += std::string("<path fill-rule=\"evenodd\"") + (open ? " stroke=\"#000\"" : "") + " d=\"" + data
            + "\"/>\n";
}

/// One <path> of every closed outline of the list, or of every open one.
void AppendOutlines(std::string& svg, const CZM_TalvoPathList& list, bool open = false)
{
    std::string data;
    AppendPathData(data, list, open);
    AppendPath(svg, data, open);
}

/// The closed outlines of every outline object under the object: each its own <path>, or all
/// of them one when `merged`.
std::string OutlinesOf(CZM_TalvoObject* object, bool merged = false)
{
    CZM_ObjectList outlines;
    CZM_TalvoObjectUtilsBase::CollectOutlineObjectsOf(object, outlines);
    std::string body;
    std::string data;
    for (const CZM_TalvoObject* outline : outlines) {
        if (!merged)
            data.clear();
        AppendPathData(data, outline->GetOutlinePaths(CZM_OutlineRequest::Any), false);
        if (!merged)
            AppendPath(body, data);
    }
    if (merged)
        AppendPath(body, data);
    return body;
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

using BoolOp = CZM_TalvoObjectUtilsBoolOp;

/// A Path menu combination by the name --op gives it.
struct Operation {
    std::string_view name;
    CZM_OperationResult (BoolOp::*run)(CZM_BoolOpFlags, double);
};
constexpr Operation kUnion {"union", &BoolOp::Union};
constexpr Operation kOperations[] = {
    kUnion,
    {"intersect", &BoolOp::Intersect},
    {"exclude", &BoolOp::Exclude},
    {"minus-front", &BoolOp::BackMinusFront},
    {"minus-back", &BoolOp::FrontMinusBack},
};

const Operation* OperationNamed(std::string_view name)
{
    for (const Operation& operation : kOperations)
        if (name == operation.name)
            return &operation;
    return nullptr;
}

/// The outlines the Path menu's command makes of the selection, or nullopt when it made none.
std::optional<std::string> Combine(const CZM_ObjectList& selected, const Operation& operation)
{
    NumberInPageOrder(selected);
    BoolOp utility;
    utility.AddObjects(selected, CZM_LeafFilter::All);
    const CZM_PreferenceSettings& preferences = ThePreferences();
    // The result stays out of the page: Replace would put it in the drawing's place.
    const CZM_BoolOpFlags flags = Has(BooleanFlags(preferences), CZM_BoolOpFlags::Smooth)
        ? CZM_BoolOpFlags::Smooth
        : CZM_BoolOpFlags::None;
    const CZM_OperationResult result = (utility.*operation.run)(flags, SimplifyThreshold(preferences));
    if (!result.object)
        return std::nullopt;
    return OutlinesOf(result.object);
}

/// Parts the drawing's members (those of its one member, where it has one) into a back group (the
/// first half) and a front group, which take its place; nulls when it has fewer than two members.
std::pair<CZM_TalvoObject*, CZM_TalvoObject*> PartInTwo(CZM_TalvoObject* drawing)
{
    while (drawing->GetChildCount() == 1 && drawing->GetChild(0)->GetChildCount() > 1)
        drawing = drawing->GetChild(0);
    CZM_TalvoObject* page = drawing->GetParent();
    const int count = drawing->GetChildCount();
    if (!page || count < 2)
        return {nullptr, nullptr};
    auto back = std::make_unique<CZM_TalvoObjectGroup>();
    auto front = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CZM_TalvoObject> member = drawing->RemoveChild(drawing->GetChild(0));
        (i < count / 2 ? *back : *front).AddChild(std::move(member));
    }
    CZM_TalvoObject* backAdded = page->AddChild(std::move(back));
    CZM_TalvoObject* frontAdded = page->AddChild(std::move(front));
    (void)page->DeleteChild(drawing);
    return {backAdded, frontAdded};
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
    // A clip outline grows with what it clips but is never cut: it draws no line of its own.
    for (const CZM_TalvoOffsetEntry& entry : utility.Entries())
        if (entry.result && !(entry.owner && entry.owner->GetKind() == CZM_ObjectKind::ClipChild))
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

struct WeldOptions {
    std::vector<std::string> files;
    const Operation* operation = &kUnion;
    std::optional<double> offset;  // inches
    std::string openFile;
    std::string inputsPrefix;
};

/// Reads the arguments; prints the reason and answers nullopt on a bad one.
std::optional<WeldOptions> ParseWeldArguments(std::span<const std::string> arguments)
{
    WeldOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!argument.starts_with("--")) {
            options.files.push_back(argument);
            continue;
        }
        if (i + 1 >= arguments.size()) {
            std::fprintf(stderr, "probe weld: %s needs a value\n", argument.c_str());
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        double inches = 0.0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), inches);
        if (argument == "--open") {
            options.openFile = value;
        } else if (argument == "--inputs") {
            options.inputsPrefix = value;
        } else if (argument == "--op" && OperationNamed(value)) {
            options.operation = OperationNamed(value);
        } else if (argument == "--offset" && error == std::errc {} && end == value.data() + value.size()
                   && inches != 0.0) {
            options.offset = inches;
        } else {
            std::fprintf(stderr, "probe weld: %s does not take \"%s\"\n", argument.c_str(), value.c_str());
            return std::nullopt;
        }
    }
    if (options.files.size() != 2) {
        std::fprintf(stderr,
                     "usage: probe weld IN OUT.svg [--op OP] [--offset INCHES] [--open OPEN.svg] "
                     "[--inputs PREFIX]\n");
        return std::nullopt;
    }
    return options;
}

/// Says why the operation made nothing.
void ReportNothing(const WeldOptions& options, std::size_t outlines)
{
    const char* file = options.files[0].c_str();
    const bool unites = options.operation == &kUnion;
    if (unites && !options.offset && outlines < 2)
        std::fprintf(stderr, "probe weld: %s holds one outline object, which Union leaves as it is\n", file);
    else if (!unites && !options.offset && outlines < 2)
        std::fprintf(stderr, "probe weld: %s holds one member, which cannot be parted in two\n", file);
    else
        std::fprintf(stderr, "probe weld: the operation made nothing of %s\n", file);
}

bool Write(const std::string& file, const CZM_Bounds& page, const std::string& body)
{
    if (CZM_SafeFileWriter::WriteWholeFile(file, Document(page, body)))
        return true;
    std::fprintf(stderr, "probe weld: cannot write %s\n", file.c_str());
    return false;
}

int RunWeld(std::span<const std::string> arguments)
{
    const std::optional<WeldOptions> options = ParseWeldArguments(arguments);
    if (!options)
        return 2;
    LoadLineStyles();
    std::optional<CZM_Bounds> pageBox;
    std::unique_ptr<CZM_TalvoObject> drawing
        = ImportDrawing(options->files[0], "weld", CZM_ImportFlags::KeepPlacement, 1, &pageBox);
    if (!drawing)
        return 1;
    if (!pageBox) {
        std::fprintf(stderr, "probe weld: %s gives no page to lay the result on\n",
                     options->files[0].c_str());
        return 1;
    }
    CZM_TalvoDocument document;
    std::unique_ptr<CZM_TalvoPage> page = document.CreatePage();
    CZM_TalvoObject* selected = page->GetRoot().AddChild(std::move(drawing));
    if (!document.AppendPage(std::move(page)))
        return 1;
    std::size_t outlines = OutlineCount(selected);
    std::printf("outlines %zu\n", outlines);
    CZM_ObjectList selection {selected};
    const bool parted = !options->offset && options->operation != &kUnion;
    if (parted) {
        const auto [back, front] = PartInTwo(selected);
        if (!back) {
            ReportNothing(*options, 1);
            return 1;
        }
        selection = {back, front};
        const bool merged = options->operation->name == "exclude";
        if (!options->inputsPrefix.empty()
            && !(Write(options->inputsPrefix + "-back.svg", *pageBox, OutlinesOf(back, merged))
                 && Write(options->inputsPrefix + "-front.svg", *pageBox, OutlinesOf(front, merged))))
            return 1;
    } else if (!options->inputsPrefix.empty()
               && !Write(options->inputsPrefix + "-all.svg", *pageBox, OutlinesOf(selected))) {
        return 1;
    }
    const std::string open = options->openFile.empty() ? std::string() : OpenOutlines(selection);
    std::optional<std::string> body
        = options->offset ? Offset(selection, *options->offset) : Combine(selection, *options->operation);
    if (!body) {
        ReportNothing(*options, outlines);
        return 1;
    }
    return Write(options->files[1], *pageBox, *body)
            && (options->openFile.empty() || Write(options->openFile, *pageBox, open))
        ? 0
        : 1;
}

const bool registered = RegisterProbeCommand(
    {"weld", "IN OUT.svg [--op OP] [--offset INCHES] [--open OPEN.svg] [--inputs PREFIX]",
     "combines (or offsets) a drawing's outlines as the Path menu does and writes the filled result",
     &RunWeld});

}  // namespace
