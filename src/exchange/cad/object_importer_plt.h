// CZM_TalvoObjectImporterPlt: reads an HPGL plot file (".plt") into one shape. Only the pen
// instructions carry the drawing: PU (pen up) moves to its last coordinate pair, PD (pen down)
// draws a line to each of its pairs; every other instruction is skipped. Coordinates are 1016
// plotter units to the inch in the plotter's axes, x to the right and y upward; the mat's y runs
// downward, so a plot's y is turned round and the design stands as any plot reader draws it.
#pragma once

#include "exchange/object_importer.h"

#include <string_view>

class CZM_TalvoPathList;

class CZM_TalvoObjectImporterPlt : public CZM_TalvoObjectImporter {
public:
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                          CZM_ImportFlags flags) override;
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> ImportFromMemory(std::span<const std::uint8_t> bytes,
                                                                    CZM_ImportFlags flags,
                                                                    std::string_view name) override;

    /// The shape drawn by the plot text, or null when it draws nothing.
    [[nodiscard]] static std::unique_ptr<CZM_TalvoObject> ReadPlot(std::string_view text);

    static constexpr double kPlotterUnitsPerInch = 1016.0;
    /// Files larger than this are refused rather than read.
    static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

private:
    /// The pen between instructions: its last point in plotter units, whether it has drawn since
    /// it was last lifted, and how many lines it has drawn.
    struct Pen {
        double x = 0.0;
        double y = 0.0;
        bool downSinceMove = false;
        std::size_t drawn = 0;
    };
    /// Runs one pen instruction, "PU" or "PD" and its parameter text, on the paths: PU moves to
    /// its last pair (or merely lifts the pen without one), PD draws a line to each of its pairs,
    /// starting a path from the pen's point when it was lifted.
    static void RunInstruction(std::string_view instruction, Pen& pen, CZM_TalvoPathList& paths);
};
