// CZM_TalvoHpglCommandBuilder: records a cut job for the HPGL-family devices as a list of command
// records and prepares every cut stroke for a drag knife as it is appended: it picks where a closed
// outline starts, adds the overcut, shifts the points forward by the blade offset, walks the knife
// round sharp corners on small arcs and swivels it before a stroke that leaves in another
// direction. Coordinates are cutter device units.
#pragma once

#include "cutting/devices/hpgl_command.h"
#include "geometry/paths/command_builder_base.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

/// The blade values of one job, written by the device before the job begins.
struct CZM_TalvoHpglBladeSettings {
    struct Tool {
        double bladeOffset = 0.0;  // device units
        double overcutLength = 0.0;  // device units
        bool compensate = false;  // apply the blade-offset compensation
        bool overcut = false;  // add the overcut
    };
    /// Overcut style 1 extends both ends of every stroke; any other retraces the start of closed
    /// strokes.
    static constexpr int kExtendEnds = 1;

    std::array<Tool, 2> tools;  // tool 0, tool 1
    int overcutStyle = 0;

    /// Tool 1 for tool index 1, tool 0 for any other.
    const Tool& ForTool(int tool) const { return tools[tool == 1 ? 1 : 0]; }
};

class CZM_TalvoHpglCommandBuilder : public CZM_TalvoCommandBuilderBase {
public:
    CZM_TalvoHpglCommandBuilder();
    ~CZM_TalvoHpglCommandBuilder() override;

    void SetBladeSettings(const CZM_TalvoHpglBladeSettings& settings) { blade_ = settings; }
    const CZM_TalvoHpglBladeSettings& GetBladeSettings() const { return blade_; }

    void Clear() override;
    bool Reset() override;
    void BeginBlackout() override;
    void EndBlackout() override;
    void BeginPierce() override;
    void EndPierce() override;
    void SetColor(const CZM_Color* color) override;
    void EngraveImage(const CZM_TalvoObject* image, const CZM_TalvoCutter* cutter) override;
    void SetMultiCutPasses(int passes) override;
    bool MarkStartCut(int pass) override;
    void SetZDepth(int depth) override;
    void SetToolIndex(int tool) override;
    void ActionDraw() override;
    void ActionCut() override;
    void ActionScore() override;
    void MoveTo(double x, double y) override;
    void LineTo(double fromX, double fromY, double toX, double toY) override;
    void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                 double y3) override;
    void ClosePath(bool closed) override;
    void Finalize(bool mirrorVertically, bool mirrorHorizontally) override;
    void MirrorAboutPoint(bool mirrorVertically, bool mirrorHorizontally, double centreX,
                          double centreY) override;
    int GetCommandCount() const override { return static_cast<int>(commands_.size()); }

    /// The recorded job, in order; the builder owns the records.
    std::span<const std::unique_ptr<CZM_TalvoHpglCommand>> GetCommands() const { return commands_; }
    /// Appends a record through the stroke preparation; a null record is ignored.
    void Append(std::unique_ptr<CZM_TalvoHpglCommand> command);

    /// The knife's heading: the direction between the last two output points of the last stroke.
    double GetLastHeading() const { return lastHeading_; }
    int GetStrokeCount() const { return strokeCount_; }
    int GetRenderedPointTotal() const { return renderedPointTotal_; }

private:
    void PrepareStroke(CZM_TalvoHpglCommandCutPath& stroke) const;
    void PlaceMoveAndSwivel(const CZM_TalvoHpglCommandCutPath& stroke);
    void UpdateStrokeHeading();
    void EndOnLeftOutPoint(CZM_TalvoHpglPointList& points) const;
    CZM_TalvoHpglCommandCutPath& OpenStroke();

    CZM_TalvoHpglBladeSettings blade_;
    std::vector<std::unique_ptr<CZM_TalvoHpglCommand>> commands_;
    CZM_TalvoHpglCommand* previousCommand_ = nullptr;
    CZM_TalvoHpglCommandMove* lastMove_ = nullptr;
    std::unique_ptr<CZM_TalvoHpglCommandCutPath> stroke_;  // the stroke being built
    std::optional<std::size_t> markIndex_;
    // Where a stroke begins when its first steps were too short to keep: the last move's point.
    std::optional<CZM_PointD> strokeStart_;  // input point of `stroke_` that MarkStartCut marks
    // The end of the stroke's last step when that step was too short to keep: an open line is
    // still cut to it.
    std::optional<CZM_PointD> leftOutEnd_;
    double strokeHeading_ = 0.0;
    int renderedPointTotal_ = 0;
    // The knife: the last two output points of the last appended stroke.
    CZM_TalvoHpglPoint previousPoint_ {0.0, 0.0};
    CZM_TalvoHpglPoint lastPoint_ {0.0, 1.0};
    int strokeCount_ = 0;
    double lastHeading_ = 0.0;
    int currentTool_ = 0;
};
