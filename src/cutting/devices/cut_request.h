// CZM_TalvoCutRequest: what the cut flow hands a cutter device for one job: the cutter, the cut
// order of the sub-job's objects (which feeds the device's command builder), the copies grid, the
// mirror options, and, for jobs that came over the local network, the prepared command blocks.
#pragma once

#include "geometry/math/bounds.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CZM_TalvoCommandBuilderBase;
class CZM_TalvoCutter;

/// The start corner of the cut order and its sort flags, as the device chooses them.
struct CZM_TalvoCutOrder {
    int mode = 1;
    int flags = 3;
};

/// Copies of the job, laid out in a grid.
struct CZM_TalvoCutCopies {
    bool enabled = false;
    int columns = 1;
    int rows = 1;
    double gapA = 0.0;  // inches between rows
    double gapB = 0.0;  // inches between columns
    /// The whole design's box, inches on the page, when the job cuts one part of it (one colour or
    /// one pen): each part's copies then step by the design, not by the part, so that the parts
    /// of one copy land in register. Without it the copies step by what the job itself cuts.
    std::optional<CZM_Bounds> design;
};

/// The spans of the registration marks as the cutter expects them, device steps.
struct CZM_TalvoRegMarkSpans {
    double width = 0.0;  // top-right x - top-left x
    double height = 0.0;  // bottom-right y - top-right y
};

struct CZM_TalvoCutRequest {
    using EmitCutOrder
        = std::function<void(CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder& order)>;

    /// The document's current cutter model; null fails the job.
    CZM_TalvoCutter* cutter = nullptr;
    /// Emits the sub-job's objects in cut order into the builder; missing means there is nothing
    /// to cut.
    EmitCutOrder emitCutOrder;
    /// The sub-job's kind value: for a holder left to the job, 1 turns blade compensation and
    /// overcut off and 0 takes them from the tool.
    int subJobKind = 0;
    int matOrientation = 0;  // 0 horizontal, 1 vertical
    double matWidth = 0.0;  // inches, as the mat is turned for the cut
    double matHeight = 0.0;
    CZM_TalvoCutCopies copies;
    bool mirrorVertically = false;  // the cut job's first view flag
    bool mirrorHorizontally = false;  // its second
    /// Where the model's registration marks are expected, for print-and-cut jobs.
    std::optional<CZM_TalvoRegMarkSpans> regMarks;
    /// A job from the local network: its data blocks, sent as they are.
    std::optional<std::vector<std::string>> preparedCommands;
};
