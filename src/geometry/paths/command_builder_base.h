// CZM_TalvoCommandBuilderBase: the sink of cut output. Paths drive it segment by segment in device
// points; the concrete builders of the cutting layer record commands for a cutter's language. In
// this base every operation does nothing.
#pragma once

class CZM_TalvoCommandBuilderBase {
public:
    virtual ~CZM_TalvoCommandBuilderBase() = default;

    /// Brackets an inner path (a hole) of an outline.
    virtual void BeginBlackout() { }
    virtual void EndBlackout() { }
    /// Brackets a pierce path: every segment is a separate plunge.
    virtual void BeginPierce() { }
    virtual void EndPierce() { }
    /// How many times the coming path is cut.
    virtual void SetMultiCutPasses(int /*passes*/) { }
    /// Asks for the start-of-cut mark of the given pass; true when it was placed.
    virtual bool MarkStartCut(int /*pass*/) { return false; }
    virtual void MoveTo(double /*x*/, double /*y*/) { }
    virtual void LineTo(double /*fromX*/, double /*fromY*/, double /*toX*/, double /*toY*/) { }
    virtual void CurveTo(double /*x0*/, double /*y0*/, double /*x1*/, double /*y1*/, double /*x2*/,
                         double /*y2*/, double /*x3*/, double /*y3*/)
    { }
    /// Ends one pass over a path; `closed` tells whether it came back to its start.
    virtual void ClosePath(bool /*closed*/) { }

    /// The cutter tool the coming paths are cut with (an index into the cutter's tool records).
    int GetCurrentTool() const { return currentTool_; }
    void SetCurrentTool(int tool) { currentTool_ = tool; }

private:
    int currentTool_ = 0;
};
