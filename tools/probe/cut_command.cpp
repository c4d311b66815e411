// probe cut IN OUT.plt [--model NAME] [--offset STEPS] [--overcut STEPS] [--at X,Y] [--tiles C,R] [--page P]:
// opens or imports IN (a picture as File > Import brings it in; of a PDF, page P, counted from 1, the first
// by default) and saves the bytes that Cut would save for the current page, through the cut flow itself with
// the default settings of the model: the layout welds and crops, the job runs sub-job by sub-job. With --at
// the artwork's top-left corner is moved to X,Y inches first. With --tiles the page is tiled in C even
// columns and R even rows around the artwork, as Edit Tiles lays them out, and the cut is tiled: each tile
// job goes to a file of its own, OUT-1.plt, OUT-2.plt, ... in cut order.
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/cutters/cutter_settings_tool_data.h"
#include "cutting/flow/cut_ui.h"
#include "cutting/flow/file_cut_host.h"
#include "document/document.h"
#include "document/page.h"
#include "document/tiling_data.h"
#include "foundation/files/file_path.h"
#include "foundation/strings/localization.h"
#include "objects/object.h"
#include "probe_command.h"
#include "probe_input.h"
#include "projectfile/drelm_facades.h"
#include "string_ids/cut_flow.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::optional<double> ParseNumber(std::string_view text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

struct CutOptions {
    std::filesystem::path input;
    std::filesystem::path output;
    std::string model;
    std::optional<double> offset;  // steps
    std::optional<double> overcut;  // steps
    std::optional<CZM_PointD> at;  // inches
    std::optional<std::pair<int, int>> tiles;  // columns, rows
    int page = 1;  // of a PDF, counted from 1
};

/// Reads the arguments; prints the reason and answers nullopt on a bad one.
std::optional<CutOptions> ParseArguments(std::span<const std::string> arguments)
{
    CutOptions options;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!argument.starts_with("--")) {
            files.push_back(argument);
            continue;
        }
        if (i + 1 >= arguments.size()) {
            std::fprintf(stderr, "probe cut: %s needs a value\n", arguments[i].c_str());
            return std::nullopt;
        }
        const std::string_view value = arguments[++i];
        if (argument == "--model") {
            options.model = value;
        } else if (argument == "--offset" || argument == "--overcut") {
            const std::optional<double> steps = ParseNumber(value);
            if (!steps || *steps < 0.0) {
                std::fprintf(stderr, "probe cut: %s takes a number of steps, not \"%s\"\n",
                             arguments[i - 1].c_str(), arguments[i].c_str());
                return std::nullopt;
            }
            (argument == "--offset" ? options.offset : options.overcut) = steps;
        } else if (argument == "--at") {
            const std::size_t comma = value.find(',');
            const std::optional<double> x = ParseNumber(value.substr(0, comma));
            const std::optional<double> y
                = comma == std::string_view::npos ? std::nullopt : ParseNumber(value.substr(comma + 1));
            if (!x || !y) {
                std::fprintf(stderr, "probe cut: --at takes X,Y in inches, not \"%s\"\n",
                             arguments[i].c_str());
                return std::nullopt;
            }
            options.at = CZM_PointD {*x, *y};
        } else if (argument == "--page") {
            const std::optional<double> page = ParseNumber(value);
            if (!page || *page < 1.0 || *page > 1e6 || *page != static_cast<int>(*page)) {
                std::fprintf(stderr, "probe cut: --page takes a page number from 1, not \"%s\"\n",
                             arguments[i].c_str());
                return std::nullopt;
            }
            options.page = static_cast<int>(*page);
        } else if (argument == "--tiles") {
            const std::size_t comma = value.find(',');
            const std::optional<double> columns = ParseNumber(value.substr(0, comma));
            const std::optional<double> rows
                = comma == std::string_view::npos ? std::nullopt : ParseNumber(value.substr(comma + 1));
            const double c = columns.value_or(0.0);
            const double r = rows.value_or(0.0);
            const auto whole = [](double n) { return n >= 1.0 && n <= 100.0 && n == static_cast<int>(n); };
            if (!whole(c) || !whole(r)) {
                std::fprintf(stderr,
                             "probe cut: --tiles takes C,R, whole numbers from 1 to 100, not \"%s\"\n",
                             arguments[i].c_str());
                return std::nullopt;
            }
            options.tiles = std::pair {static_cast<int>(c), static_cast<int>(r)};
        } else {
            std::fprintf(stderr, "probe cut: unknown option %s\n", arguments[i - 1].c_str());
            return std::nullopt;
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr,
                     "usage: probe cut IN OUT.plt [--model NAME] [--offset STEPS] [--overcut STEPS] "
                     "[--at X,Y] [--tiles C,R] [--page P]\n");
        return std::nullopt;
    }
    options.input = std::string(files[0]);
    options.output = std::string(files[1]);
    return options;
}

int RunCut(std::span<const std::string> arguments)
{
    const std::optional<CutOptions> options = ParseArguments(arguments);
    if (!options) {
        return 2;
    }
    CZM_TalvoDocument document;
    if (IsPictureFile(options->input) || IsImportedDrawing(options->input)) {
        // Drawings and pictures come in as Import places them, drawings at the import resolution
        // of the default settings, on the page of a new document.
        std::unique_ptr<CZM_TalvoObject> drawing = IsPictureFile(options->input)
            ? ImportPicture(options->input, "cut")
            : ImportDrawing(options->input, "cut", CZM_ImportFlags::KeepPlacement, options->page);
        if (!drawing) {
            return 1;
        }
        if (!document.GetCurrentPage()) {
            (void)document.AppendPage(document.CreatePage());
            document.SetCurrentPageIndex(0);
        }
        if (!document.GetCurrentPage()->AddLayer(std::move(drawing), CZM_LayerFlags::None, nullptr)) {
            std::fprintf(stderr, "probe cut: %s has nothing to cut\n", options->input.c_str());
            return 1;
        }
    } else {
        LoadInstalledStones();
        LoadLineStyles();
        CZM_TalvoDrelmReader reader;
        if (!reader.Load(options->input, document, 0)) {
            std::fprintf(stderr, "probe cut: cannot open %s\n", options->input.c_str());
            return 1;
        }
    }
    CZM_TalvoPage* page = document.GetCurrentPage();
    CZM_ObjectList objects;
    if (page) {
        page->CollectCuttable(objects);
    }
    if (objects.empty()) {
        std::fprintf(stderr, "probe cut: %s has nothing to cut\n", options->input.c_str());
        return 1;
    }
    if (options->at) {
        // The page's objects move whole, as a drag moves them: a text keeps its glyphs laid
        // out, which moving each glyph on its own would not.
        CZM_Bounds artwork;
        if (CZM_TalvoObject::GetUnionBounds(objects, artwork)) {
            std::vector<CZM_TalvoObject*> layers;
            for (const auto& layer : page->GetRoot().Children())
                layers.push_back(layer.get());
            CZM_TalvoObject::TranslateEach(layers, options->at->x - artwork.left,
                                           options->at->y - artwork.top);
            objects.clear();
            page->CollectCuttable(objects);
        }
    }

    CZM_TalvoCutter_Ostral cutter;
    // Selecting a name the family does not have keeps the current model and still answers true.
    const std::vector<std::string>& models = cutter.GetModelNames();
    if (!options->model.empty()
        && (std::find(models.begin(), models.end(), options->model) == models.end()
            || !cutter.SelectModelByName(options->model))) {
        std::fprintf(stderr, "probe cut: no cutter model \"%s\"\n", options->model.c_str());
        return 2;
    }
    CZM_TalvoCutterSettingsToolData& tool = cutter.GetSettings()->GetToolData(0);
    if (options->offset) {
        tool.bladeOffset = *options->offset;
    }
    if (options->overcut) {
        tool.overcut = *options->overcut;
    }

    if (options->tiles) {
        // Edit Tiles: a grid of even columns and rows over the artwork.
        CZM_TalvoTilingData& tiling = page->GetTilingData();
        (void)tiling.FitToPage(page, document);
        tiling.SetColumnType(CZM_TileSpacing::Even);
        tiling.SetRowType(CZM_TileSpacing::Even);
        (void)tiling.SetColumnCount(options->tiles->first);
        (void)tiling.SetRowCount(options->tiles->second);
    }

    // The main window as Cut meets it with default settings: the cut settings dialog answers Save
    // into the output file and every prompt is accepted; with tiles the tiles pane has tiling on.
    CZM_FileCutHost host(&document, options->output);
    if (options->tiles) {
        host.SetDuringDialog([](CZM_TalvoCutUI& running) { running.UsePageTiles(); });
    }
    CZM_TalvoCutUI flow(host);
    if (!flow.Cut(&cutter, CZM_CutCommand::Cut)) {
        std::fprintf(stderr, "probe cut: the model has no device\n");
        return 1;
    }
    // The messages are printed in the program's words.
    CZM_FilePath resources;
    resources.SetToResourcesFolder();
    (void)OpenDefaultLocalization(resources.GetFsPath());
    for (const StringId text : host.GetMessages()) {
        if (text != strings::CutSavedToFile && text != strings::CutDataSent
            && text != strings::CutTilesSavedToFiles)
            std::fprintf(stderr, "probe cut: %s\n", CZM_String(text).GetText());
    }
    if (host.Failed()) {
        std::error_code error;
        if (std::filesystem::exists(options->output, error))
            std::fprintf(stderr, "probe cut: the cut failed; %s may be incomplete\n",
                         options->output.c_str());
        else
            std::fprintf(stderr, "probe cut: the cut failed; nothing was saved\n");
        return 1;
    }
    return 0;
}

const bool registered = RegisterProbeCommand(
    {"cut", "IN OUT.plt [--model NAME] [--offset STEPS] [--overcut STEPS] [--at X,Y] [--tiles C,R]",
     "saves the bytes that Cut would send for the current page, in cut order; tiled, one file per tile "
     "job (OUT-1.plt, OUT-2.plt, ...)",
     &RunCut});

}  // namespace
