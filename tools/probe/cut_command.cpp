// probe cut IN OUT.plt [--model NAME] [--offset STEPS] [--overcut STEPS] [--at X,Y]: opens IN and
// saves the bytes that Cut would save for the current page, through the cut flow itself with the
// default settings of the model: the layout welds and crops, the job runs sub-job by sub-job. With --at the
// artwork's top-left corner is moved to X,Y inches first.
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/cutters/cutter_settings_tool_data.h"
#include "cutting/devices/device.h"
#include "cutting/flow/cut_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/progress/talvo_progress.h"
#include "objects/object.h"
#include "probe_command.h"
#include "probe_input.h"
#include "projectfile/drelm_facades.h"
#include "string_ids/cut_flow.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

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
        } else {
            std::fprintf(stderr, "probe cut: unknown option %s\n", arguments[i - 1].c_str());
            return std::nullopt;
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr,
                     "usage: probe cut IN OUT.plt [--model NAME] [--offset STEPS] [--overcut STEPS] "
                     "[--at X,Y]\n");
        return std::nullopt;
    }
    options.input = std::string(files[0]);
    options.output = std::string(files[1]);
    return options;
}

/// The main window as Cut meets it with default settings: the cut settings dialog answers Save
/// into the output file, every prompt is accepted, and the job runs without pacing or a window.
class SaveHost : public CZM_TalvoCutFlowHost {
public:
    SaveHost(CZM_TalvoDocument& document, std::filesystem::path output)
        : document_(document)
        , output_(std::move(output))
    { }

    CZM_TalvoDocument* GetDocument() override { return &document_; }
    CZM_CutSettingsResult RunCutSettingsDialog(CZM_TalvoCutUI& flow) override
    {
        if (asked_++ > 0) {
            return CZM_CutSettingsResult::Cancel;  // back at the dialog: nothing could be cut
        }
        flow.GetDevice()->SetSleeper([](int) {});
        flow.GetDevice()->SetLogFilePath(output_);
        return CZM_CutSettingsResult::Save;
    }
    void RunSideDialog(CZM_CutSideDialog, CZM_TalvoCutUI&) override { }
    CZM_PrintCutResult RunPrintCutDialog(CZM_TalvoCutUI&, bool) override
    {
        return CZM_PrintCutResult::Cancel;
    }
    CZM_CalibrateResult RunCalibrateDialog(CZM_TalvoCutUI&) override { return CZM_CalibrateResult::Done; }
    void RunCalibrateEditDialog(CZM_TalvoCutUI&) override { }
    CZM_PenPromptResult PromptForPen(const CZM_TalvoPenColor&) override
    {
        return CZM_PenPromptResult::Insert;
    }
    bool PromptForBlade() override { return true; }
    CZM_ColorJobResult RunColorJobDialog(const CZM_TalvoCutSubJob&, int, int) override
    {
        return CZM_ColorJobResult::Cut;
    }
    CZM_ProgressOutcome RunProgress(CZM_TalvoCutWorker& worker) override
    {
        if (!worker.Start(progress_)) {
            return CZM_ProgressOutcome::Finished;
        }
        while (!worker.IsDone()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return CZM_ProgressOutcome::Finished;
    }
    void ShowMessage(StringId, StringId text) override
    {
        if (text != strings::CutSavedToFile && text != strings::CutDataSent) {
            failed_ = true;
            std::fprintf(stderr, "probe cut: %s\n", CZM_String(text).GetText());
        }
    }
    void ShowCutterNotFound() override { failed_ = true; }
    void EndCut() override { }

    bool Failed() const { return failed_; }

private:
    CZM_TalvoDocument& document_;
    std::filesystem::path output_;
    CZM_TalvoProgress progress_;
    int asked_ = 0;
    bool failed_ = false;
};

int RunCut(std::span<const std::string> arguments)
{
    const std::optional<CutOptions> options = ParseArguments(arguments);
    if (!options) {
        return 2;
    }
    CZM_TalvoDocument document;
    if (IsImportedDrawing(options->input)) {
        // Drawings come in as Import places them, at the import resolution of the default
        // settings, on the page of a new document.
        std::unique_ptr<CZM_TalvoObject> drawing
            = ImportDrawing(options->input, "cut", CZM_ImportFlags::KeepPlacement);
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
        CZM_Bounds artwork;
        if (CZM_TalvoObject::GetUnionBounds(objects, artwork)) {
            CZM_TalvoObject::TranslateEach(objects, options->at->x - artwork.left,
                                           options->at->y - artwork.top);
        }
    }

    CZM_TalvoCutter_Ostral cutter;
    if (!options->model.empty() && !cutter.SelectModelByName(options->model)) {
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

    SaveHost host(document, options->output);
    CZM_TalvoCutUI flow(host);
    if (!flow.Cut(&cutter, CZM_CutCommand::Cut)) {
        std::fprintf(stderr, "probe cut: the model has no device\n");
        return 1;
    }
    if (host.Failed()) {
        std::fprintf(stderr, "probe cut: the cut failed; %s may be incomplete\n", options->output.c_str());
        return 1;
    }
    return 0;
}

const bool registered = RegisterProbeCommand(
    {"cut", "IN OUT.plt [--model NAME] [--offset STEPS] [--overcut STEPS] [--at X,Y]",
     "saves the bytes that Cut would send for the current page, in cut order", &RunCut});

}  // namespace
