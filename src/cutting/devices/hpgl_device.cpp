/*
 * Turns a cut job into pen-up and pen-down text. BeginJob loads the tool settings into the
 * builder, has the request emit its geometry there, finalizes the mirroring and then derives
 * origin and copy offsets from the result. SendCommands runs RenderJob, which repeats RenderPass
 * for the copies; PenUp and PenDown shift the points, put the text in text_ and call Flush.
 * Rendering uses up the placement, so a built job needs BeginJob before it is sent, while prepared
 * command blocks bypass the builder. The last pen-down point is shared: it filters tiny moves and
 * tells EndJob where the blade stopped.
 */
#include "cutting/devices/hpgl_device.h"

#include "cutting/cutters/cutter.h"
#include "cutting/devices/hpgl_command_builder.h"
#include "foundation/progress/talvo_progress.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Adds a half, then drops the fraction toward zero: 2.5 gives 3, 2.4 gives 2 and -2.7 gives -2.
int Round(double value)
{
    return static_cast<int>(std::trunc(value + 0.5));
}
// Drops the fraction toward zero, so 10.7 gives 10 where Round gives 11. RenderPass uses Round for
// cut paths and this for its other moves.
int Truncate(double value)
{
    return static_cast<int>(std::trunc(value));
}

std::string Format(const char* format, int x, int y)
{
    // Two 32-bit numbers take at most 11 characters each, so the short formats used here fit;
    // snprintf would cut longer text off rather than overrun the buffer.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, x, y);
    return buffer;
}

/// The cut order's start corner for the cutter's origin corner and the mat orientation.
int SortMode(OriginCorner corner, int orientation)
{
    switch (corner) {
    case OriginCorner::TopLeft:
        return orientation == 0 ? 2 : 0;
    case OriginCorner::BottomLeft:
        return orientation == 0 ? 2 : 1;
    case OriginCorner::BottomRight:
        return orientation == 0 ? 3 : 1;
    default:
        return 1;
    }
}

}  // namespace

CZM_TalvoDeviceHpgl::CZM_TalvoDeviceHpgl() = default;

CZM_TalvoDeviceHpgl::~CZM_TalvoDeviceHpgl() = default;

std::unique_ptr<CZM_TalvoCommandBuilderBase> CZM_TalvoDeviceHpgl::CreateCommandBuilder()
{
    return std::make_unique<CZM_TalvoHpglCommandBuilder>();
}

// The cast holds only while CreateCommandBuilder returns this builder type or one derived from it,
// which an override must respect. Null until BeginJob has made the builder.
CZM_TalvoHpglCommandBuilder* CZM_TalvoDeviceHpgl::Builder() const
{
    return static_cast<CZM_TalvoHpglCommandBuilder*>(builder_.get());
}

// Needs non-null Settings(), and a cutter once the request emits a cut order. The steps depend on
// their order: blade settings go in before the geometry is emitted, and ComputeOrigin reads bounds
// that must already cover that geometry.
void CZM_TalvoDeviceHpgl::BeginJob()
{
    if (!builder_) {
        builder_ = CreateCommandBuilder();
    }
    CZM_TalvoCutterSettings& settings = *Settings();
    const int toolCount = settings.GetToolCount() > 1 ? 2 : 1;
    // A copy of the builder's present settings is changed and handed back, so a field not set
    // below keeps its earlier value.
    CZM_TalvoHpglBladeSettings blade = Builder()->GetBladeSettings();
    blade.overcutStyle = static_cast<int>(settings.overcutStyle);
    for (int t = 0; t < toolCount; ++t) {
        const CZM_TalvoCutterSettingsToolData& record = settings.GetToolData(t);
        CZM_TalvoHpglBladeSettings::Tool& tool = blade.tools[static_cast<std::size_t>(t)];
        tool.bladeOffset = record.bladeOffset;
        tool.overcutLength = settings.GetToolOverCut(t);
        tool.overcut = settings.HasToolOverCut(t);
        // A holder left to the job takes the sub-job's kind value.
        int holder = record.promptBladeOrPen ? 2 : static_cast<int>(record.holder);
        // Without a request the holder stays 2, neither branch below applies, and compensate keeps
        // the value the builder already had.
        if (holder == 2 && request_ != nullptr) {
            holder = request_->subJobKind;
        }
        if (holder == 1) {
            tool.compensate = false;
            // Here the lengths alone decide: a blade offset of 0.25 turns compensation on, and an
            // overcut length of 0 turns overcut off whatever HasToolOverCut said.
            tool.overcut = false;
        } else if (holder == 0) {
            tool.compensate = tool.bladeOffset > 0.0;
            tool.overcut = tool.overcutLength > 0.0;
        }
    }
    // Comes after the loop so that it overrides what the holder chose for the first tool.
    if (contourMode_) {
        blade.tools[0].compensate = false;
    }
    Builder()->SetBladeSettings(blade);
    builder_->Reset();

    if (request_ != nullptr && request_->emitCutOrder) {
        const CZM_TalvoCutOrder order {SortMode(cutter_->GetOriginCorner(), request_->matOrientation),
                                       toolCount > 1 ? 35 : 3};
        request_->emitCutOrder(*builder_, order);
    }
    ApplyMirror();
    ComputeOrigin();
}

void CZM_TalvoDeviceHpgl::ApplyMirror()
{
    // Finalize runs even when neither mirror flag is set; note that it takes the vertical flag
    // first.
    if (builder_ && request_ != nullptr) {
        builder_->Finalize(request_->mirrorVertically, request_->mirrorHorizontally);
    }
}

void CZM_TalvoDeviceHpgl::ComputeOrigin()
{
    // Cleared first, so a registration job, or one without settings or a builder, is rendered with
    // no origin shift, and the extent of an earlier job does not reach EndJob.
    originOffsetX_ = originOffsetY_ = 0;
    extentMinX_ = extentMaxX_ = extentMinY_ = extentMaxY_ = 0;
    extentSet_ = false;
    const CZM_TalvoCutterSettings* settings = Settings();
    if (settings != nullptr && !registrationMode_ && builder_) {
        const CZM_Bounds& b = builder_->GetBounds();
        switch (settings->cutMode) {
        case CZM_TalvoCutterSettings::CUTMODE_TYPE::Center:
            // Brings the middle of the bounds to zero within a step: left 100 and right 300 give
            // -199.5, which truncates to -199.
            originOffsetX_ = Truncate(-b.left - (b.right - b.left) * 0.5 + 0.5);
            originOffsetY_ = Truncate(-b.top - (b.bottom - b.top) * 0.5 + 0.5);
            break;
        case CZM_TalvoCutterSettings::CUTMODE_TYPE::Origin:
            // Brings the left and top edges to zero within a step: left -40 gives 40.5 and so 40,
            // left 40 gives -39.5 and so -39.
            originOffsetX_ = Truncate(0.5 - b.left);
            originOffsetY_ = Truncate(0.5 - b.top);
            break;
        default:
            break;
        }
    }
    ComputeOffsets();
}

void CZM_TalvoDeviceHpgl::ComputeOffsets()
{
    // One column, one row and zero steps are what the early return leaves, and RenderJob then
    // draws the design once.
    copyOffsetX_ = copyOffsetY_ = 0;
    copyStepX_ = copyStepY_ = 0;
    copyColumns_ = copyRows_ = 1;
    if (request_ == nullptr || !request_->copies.enabled || !builder_ || cutter_ == nullptr) {
        return;
    }
    const CZM_TalvoCutCopies& copies = request_->copies;
    // The gaps cross over: gapA is converted with the X scale and widens the Y step, gapB with the
    // Y scale and widens the X step.
    const double gapA = cutter_->DocumentToDeviceX(copies.gapA * CZM_TalvoCutter::kDocumentUnitsPerInch);
    const double gapB = cutter_->DocumentToDeviceY(copies.gapB * CZM_TalvoCutter::kDocumentUnitsPerInch);
    const CZM_Bounds b = copies.design ? DeviceBox(*copies.design) : builder_->GetBounds();
    // With bounds 1000 steps wide and a gapB of 50 steps, copies lie 1050 apart in X. The steps
    // are positive magnitudes here; the direction is settled below.
    copyStepX_ = Truncate((b.right - b.left) + gapB);
    copyStepY_ = Truncate(gapA + (b.bottom - b.top));
    // A count of zero or less still cuts one copy.
    copyColumns_ = std::max(1, copies.columns);
    copyRows_ = std::max(1, copies.rows);
    // Cut where it lies on the mat, the design keeps its place and its copies follow it to the
    // right and down the page, onto the mat, whichever way the cutter's axes run. Moved to the
    // cutter's origin (or centred on it), the copies run along the cutter's axes from there.
    const CZM_TalvoCutterSettings* settings = Settings();
    if (settings == nullptr || settings->cutMode == CZM_TalvoCutterSettings::CUTMODE_TYPE::Wysiwyg) {
        const CZM_PointD origin = cutter_->ToDevicePoint({0.0, 0.0});
        // One point an inch right and an inch down gives the sign of both device axes, even if the
        // page axes are swapped on the cutter. If device x falls from 12000 to 11000 between the
        // two points, an X step of 1050 becomes -1050.
        const CZM_PointD downRight = cutter_->ToDevicePoint(
            {CZM_TalvoCutter::kDocumentUnitsPerInch, CZM_TalvoCutter::kDocumentUnitsPerInch});
        if (downRight.x < origin.x) {
            copyStepX_ = -copyStepX_;
        }
        if (downRight.y < origin.y) {
            copyStepY_ = -copyStepY_;
        }
    }
}

CZM_Bounds CZM_TalvoDeviceHpgl::DeviceBox(const CZM_Bounds& inches) const
{
    constexpr double k = CZM_TalvoCutter::kDocumentUnitsPerInch;
    // The box starts inside out so that the first corner sets its sides. All four corners are
    // mapped because a flip or quarter turn changes which of them is the smallest. Needs a cutter,
    // which ComputeOffsets checks before calling.
    CZM_Bounds out {1e300, 1e300, -1e300, -1e300};
    for (const CZM_PointD corner :
         {CZM_PointD {inches.left, inches.top}, CZM_PointD {inches.right, inches.top},
          CZM_PointD {inches.left, inches.bottom}, CZM_PointD {inches.right, inches.bottom}}) {
        out.Grow(cutter_->ToDevicePoint({corner.x * k, corner.y * k}));
    }
    return out;
}

void CZM_TalvoDeviceHpgl::RenderPass()
{
    pierce_ = false;
    bool skipBlackout = false;
    // This state is local to the pass, so each copy selects its tool and sends speed and pressure
    // anew.
    int lastTool = -1;
    int speed = 0;
    int pressure = 0;
    int sentSpeed = 0;
    int sentPressure = 0;
    const auto commands = Builder()->GetCommands();
    for (std::size_t i = 0; i < commands.size() && !CancelRequested(); ++i) {
        const CZM_TalvoHpglCommand& command = *commands[i];
        switch (command.GetType()) {
        case HpglCommandType::CutPath: {
            const auto& stroke = static_cast<const CZM_TalvoHpglCommandCutPath&>(command);
            // Leaves the switch before any speed or pressure is sent, so a skipped stroke writes
            // nothing and the next real one still brings the values.
            if (skipBlackout || stroke.output.empty()) {
                break;
            }
            // The action commands only note their values; they go out here, before the first
            // stroke that uses them and again only when they change.
            if (speed != sentSpeed || pressure != sentPressure) {
                SetSpeedAndPressure(speed, speed, pressure);
                Flush();
                sentSpeed = speed;
                sentPressure = pressure;
            }
            const CZM_TalvoHpglPoint& first = stroke.output.front();
            // A swivel arc leaves the blade down, turned, at the stroke's first point: lifting it
            // there would undo the turn and set the blade down again a step or two aside.
            const bool afterSwivel = i > 0 && commands[i - 1]->GetType() == HpglCommandType::CutLineStart;
            if (afterSwivel && !pierce_) {
                PenDown(Round(first.x), Round(first.y));
            } else {
                PenUp(Round(first.x), Round(first.y));
            }
            // The pen-up above cleared the last pen-down point, so this one at the same place is
            // not filtered out and makes a dot.
            if (pierce_) {
                PenDown(Round(first.x), Round(first.y));
            }
            if (contourMode_) {
                BeginContourStroke(0);
            }
            // Where the blade was last sent: pen-down leaves out points a step or two from it.
            int sentX = Round(first.x);
            int sentY = Round(first.y);
            for (std::size_t p = 1; p < stroke.output.size() && !CancelRequested(); ++p) {
                const int x = Round(stroke.output[p].x);
                const int y = Round(stroke.output[p].y);
                if (pierce_) {
                    PenUp(x, y);
                }
                // A closed outline is cut to its last point, however near the point before: one
                // that stops a step or two short leaves its piece hanging on the sheet.
                if (stroke.closed && p + 1 == stroke.output.size() && (x != sentX || y != sentY)) {
                    // Forgetting the last pen-down point gets a closing point past the filter in
                    // PenDown, which would drop it two steps from the one before. An exact repeat
                    // of the sent point is left alone.
                    lastPenDownX_ = lastPenDownY_ = kNoPenDown;
                }
                // PenDown returns nothing, so a changed count is the sign that it wrote. Read
                // after the pierce PenUp, which sets the count to zero; an override of PenDown has
                // to keep counting.
                const int written = penDownCount_;
                PenDown(x, y);
                if (penDownCount_ != written) {
                    sentX = x;
                    sentY = y;
                }
            }
            if (contourMode_) {
                penDownCount_ = 0;
                EndContourStroke(0);
            }
            break;
        }
        case HpglCommandType::CutLine: {
            const auto& line = static_cast<const CZM_TalvoHpglCommandCutLine&>(command);
            PenDown(Truncate(line.end.x), Truncate(line.end.y));
            break;
        }
        case HpglCommandType::CutCurve: {
            const auto& curve = static_cast<const CZM_TalvoHpglCommandCutCurve&>(command);
            // A curve with no flattened points is cut as one straight line to its end.
            if (curve.flattened.empty()) {
                PenDown(Truncate(curve.end.x), Truncate(curve.end.y));
            }
            for (const CZM_TalvoHpglPoint& p : curve.flattened) {
                PenDown(Truncate(p.x), Truncate(p.y));
            }
            break;
        }
        case HpglCommandType::CutLineStart: {
            const auto& arc = static_cast<const CZM_TalvoHpglCommandCutLineStart&>(command).points;
            for (std::size_t p = 0; p < arc.size(); ++p) {
                const int x = Truncate(arc[p].x);
                const int y = Truncate(arc[p].y);
                // Lifts only to reach the first point, then turns with the blade down and leaves
                // it there for a cut path that follows directly.
                p == 0 ? PenUp(x, y) : PenDown(x, y);
            }
            break;
        }
        case HpglCommandType::CutLineContinue:
            for (const CZM_TalvoHpglPoint& p :
                 static_cast<const CZM_TalvoHpglCommandCutLineContinue&>(command).points) {
                PenDown(Truncate(p.x), Truncate(p.y));
            }
            break;
        case HpglCommandType::ActionDraw:
        case HpglCommandType::ActionCut:
            speed = speed_;
            pressure = pressure_;
            break;
        case HpglCommandType::ActionScore:
            speed = speed_;
            pressure = scoringPressure_;
            break;
        case HpglCommandType::BeginBlackout:
            // Blackout strokes are left out only in contour mode, and only cut paths look at this
            // flag.
            skipBlackout = contourMode_;
            break;
        case HpglCommandType::EndBlackout:
            skipBlackout = false;
            break;
        case HpglCommandType::BeginPierce:
            pierce_ = true;
            break;
        case HpglCommandType::EndPierce:
            pierce_ = false;
            break;
        case HpglCommandType::ToolIndex: {
            const int tool = static_cast<const CZM_TalvoHpglCommandToolIndex&>(command).tool;
            // A repeated index sends nothing; starting from -1 lets tool 0 through the first time.
            if (tool != lastTool) {
                SelectTool(tool);
                lastTool = tool;
            }
            break;
        }
        default:
            break;
        }
    }
    // Cancel can end the loop between BeginPierce and EndPierce, so the flag is cleared here as
    // well.
    pierce_ = false;
}

bool CZM_TalvoDeviceHpgl::SendCommands(CZM_TalvoProgress* progress)
{
    SetProgressSink(progress);
    sending_ = true;
    RenderJob();
    // The wait also follows a cancelled job. RenderJob returns nothing, so a failure shows only in
    // error_.
    Sleep(2000);
    return error_ == DeviceError::None;
}

void CZM_TalvoDeviceHpgl::RenderJob()
{
    // Prepared blocks go out without offsets and without EndJob, so they must carry their own
    // ending.
    if (preparedCommands_) {
        for (const std::string& block : *preparedCommands_) {
            if (CancelRequested()) {
                break;
            }
            text_ = block;
            Flush();
        }
    } else if (builder_) {
        // Runs back and forth to save travel. With two rows, three columns and steps of 50 in X
        // and 100 in Y, the copies lie at (0,0), (0,100), (0,200), (50,200), (50,100) and (50,0).
        // After Cancel the remaining passes write no commands.
        for (int row = 0; row < copyRows_; ++row) {
            for (int column = 0; column < copyColumns_; ++column) {
                RenderPass();
                Flush();
                copyOffsetY_ += copyStepY_;
            }
            // The inner loop has stepped one copy too far; this takes it back to the last one
            // drawn.
            copyOffsetY_ -= copyStepY_;
            copyOffsetX_ += copyStepX_;
            copyStepY_ = -copyStepY_;  // the next column of copies runs back
        }
        // The ending moves are in the cutter's own coordinates, and the last pen-down point is
        // already shifted, so leftover offsets would shift them again. ComputeOrigin must run
        // before another render.
        copyOffsetX_ = copyOffsetY_ = 0;
        originOffsetX_ = originOffsetY_ = 0;
        // Also after Cancel: the blade is lifted and the job ended.
        EndJob();
    }
}

void CZM_TalvoDeviceHpgl::WidenExtent(int x, int y)
{
    // The first point sets both ends, so a job lying between 500 and 900 does not have 0 counted
    // into its extent.
    if (!extentSet_) {
        extentMinX_ = extentMaxX_ = x;
        extentMinY_ = extentMaxY_ = y;
        extentSet_ = true;
        return;
    }
    extentMinX_ = std::min(extentMinX_, x);
    extentMaxX_ = std::max(extentMaxX_, x);
    extentMinY_ = std::min(extentMinY_, y);
    extentMaxY_ = std::max(extentMaxY_, y);
}

void CZM_TalvoDeviceHpgl::PenUp(int x, int y)
{
    // Kept as the caller gave it, before the offsets.
    lastPositionX_ = x;
    lastPositionY_ = y;
    ApplyOffsets(x, y);
    // Replaces text_ rather than adding to it, so waiting text must be flushed before a move.
    text_ = Format("U%d,%d ", x, y);
    Flush();
    // Makes the next PenDown count as new, even at this same point.
    lastPenDownX_ = lastPenDownY_ = kNoPenDown;
    penDownCount_ = 0;
}

void CZM_TalvoDeviceHpgl::PenDown(int x, int y)
{
    lastPositionX_ = x;
    lastPositionY_ = y;
    ApplyOffsets(x, y);
    // Drops a point less than 3 steps away in both axes: after (100,100), (102,102) is dropped and
    // (103,100) is sent. The reference point stays put on a drop, so small steps add up until one
    // is written.
    if (std::abs(lastPenDownX_ - x) < 3 && std::abs(lastPenDownY_ - y) < 3) {
        return;
    }
    text_ = Format("D%d,%d ", x, y);
    Flush();
    ++penDownCount_;
    lastPenDownX_ = x;
    lastPenDownY_ = y;
}

void CZM_TalvoDeviceHpgl::FeedPage()
{
    // Appends, unlike the moves, and leaves the flushing to the caller.
    text_ += "!PG;";
}

void CZM_TalvoDeviceHpgl::EndJob()
{
    const CZM_TalvoCutterSettings* settings = Settings();
    // Without settings the job rewinds, so the Advance case can rely on a non-null pointer.
    const AfterCutAction action = settings != nullptr ? settings->afterCut : AfterCutAction::Rewind;
    switch (action) {
    case AfterCutAction::Nothing:
        // Stay where the blade is; a job that never cut has nowhere to stay.
        if (lastPenDownX_ != kNoPenDown) {
            PenUp(lastPenDownX_, lastPenDownY_);
        }
        break;
    case AfterCutAction::Advance: {
        const int maxX = extentSet_ ? extentMaxX_ : 0;
        // Moves past the furthest X reached: an extent up to 5000 and an advance of 1000 steps
        // give U6000,0.
        PenUp(maxX
                  + Truncate(cutter_->DocumentToDeviceY(settings->advanceDistance
                                                        * CZM_TalvoCutter::kDocumentUnitsPerInch)),
              0);
        break;
    }
    default:
        PenUp(0, 0);
        break;
    }
    FeedPage();
    Flush();
}

bool CZM_TalvoDeviceHpgl::ParseStatusReply(std::string_view text, int& a, int& b) const
{
    // The character between the exclamation mark and the colon may be anything: "!S: 12, 34;"
    // gives 12 and 34. On false, a and b are left untouched.
    if (text.size() < 4 || text[0] != '!' || text[2] != ':') {
        return false;
    }
    constexpr std::size_t kFieldLimit = 31;
    const auto field = [](std::string_view part) {
        std::string digits;
        for (char c : part) {
            // Removes spaces inside a number too, so "1 2" reads as 12. The cast matters because
            // isspace is undefined for negative char values.
            if (!std::isspace(static_cast<unsigned char>(c))) {
                digits += c;
            }
        }
        return digits;
    };
    const std::string_view rest = text.substr(3);
    const std::size_t comma = rest.find(',');
    const std::string first = field(rest.substr(0, comma));
    // A reply without a comma is still accepted, with b as 0.
    const std::string_view afterComma
        = comma == std::string_view::npos ? std::string_view {} : rest.substr(comma + 1);
    const std::string second = field(afterComma.substr(0, afterComma.find(';')));
    if (first.size() > kFieldLimit || second.size() > kFieldLimit) {
        return false;
    }
    const auto number = [](const std::string& digits) {
        int value = 0;
        // Reads the leading number and ignores what follows, so "5;" gives 5. Text with no leading
        // number, or one too large for int, leaves 0.
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return value;
    };
    a = number(first);
    b = number(second);
    return true;
}

int CZM_TalvoDeviceHpgl::GetToolParameter(int kind) const
{
    const CZM_TalvoCutterSettings* settings = Settings();
    if (settings == nullptr) {
        // The fallback is 1 both here and for an unknown kind, so callers cannot tell either from
        // a real setting of 1.
        return 1;
    }
    switch (kind) {
    case 0:
        return settings->jogValues[0];
    case 1:
        return settings->jogValues[1];
    case 2:
        return settings->jogStepNormal;
    case 3:
        return settings->jogStepFast;
    case 4:
        return settings->furtherJogValues[0];
    default:
        return 1;
    }
}
