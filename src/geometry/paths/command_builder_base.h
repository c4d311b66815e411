// CZM_TalvoCommandBuilderBase: the sink of cut output. The cut order and path output describe a
// job as a stream of calls: what kind of stroke follows (cut, draw, score, engrave), which tool,
// how many passes, and the geometry as moves, lines and cubic curves in device units. Concrete
// builders of the cutting layer record the stream for a cutter's language. In this base every
// operation does nothing, except that the tool index is kept.
//
// Order of calls for one job: Reset; per cut entry one of ActionCut, ActionDraw, ActionScore (or
// EngraveImage) and SetToolIndex; per path Begin/EndBlackout or Begin/EndPierce around
// SetMultiCutPasses, MoveTo, LineTo/CurveTo and ClosePath; finally Finalize with the job's mirror
// options, after which the device reads GetBounds and GetCommandCount.
#pragma once

#include "geometry/math/bounds.h"

class CZM_Color;
class CZM_TalvoObject;
class CZM_TalvoCutter;

class CZM_TalvoCommandBuilderBase {
public:
    virtual ~CZM_TalvoCommandBuilderBase() = default;

    /// Drops every recorded command.
    virtual void Clear() { }
    /// Empties the builder for a new job.
    virtual bool Reset() { return true; }

    /// Brackets an inner path (a hole) of an outline.
    virtual void BeginBlackout() { }
    virtual void EndBlackout() { }
    /// Brackets a pierce path: its points are single dots, not a connected stroke.
    virtual void BeginPierce() { }
    virtual void EndPierce() { }

    /// The colour of the strokes that follow; the builder keeps the reference, not a copy.
    virtual void SetColor(const CZM_Color* /*color*/) { }
    /// An image object to engrave in place of a path; neither argument is owned.
    virtual void EngraveImage(const CZM_TalvoObject* /*image*/, const CZM_TalvoCutter* /*cutter*/) { }
    /// How many times the coming path is cut.
    virtual void SetMultiCutPasses(int /*passes*/) { }
    /// Marks the latest point of the current stroke as the start of the given pass; true when a
    /// point was there to mark.
    virtual bool MarkStartCut(int /*pass*/) { return false; }
    virtual void SetZDepth(int /*depth*/) { }
    /// The cutter tool the coming paths are cut with (an index into the cutter's tool records).
    virtual void SetToolIndex(int tool) { toolIndex_ = tool; }

    /// The strokes that follow are drawn with a pen, cut with the blade, or scored.
    virtual void ActionDraw() { }
    virtual void ActionCut() { }
    virtual void ActionScore() { }

    virtual void MoveTo(double /*x*/, double /*y*/) { }
    virtual void LineTo(double /*fromX*/, double /*fromY*/, double /*toX*/, double /*toY*/) { }
    virtual void CurveTo(double /*x0*/, double /*y0*/, double /*x1*/, double /*y1*/, double /*x2*/,
                         double /*y2*/, double /*x3*/, double /*y3*/)
    { }
    /// Ends one pass over a path; `closed` tells whether it came back to its start.
    virtual void ClosePath(bool /*closed*/) { }

    /// Called once after the whole job: mirrors the recorded geometry about the centre of the
    /// bounds. With both flags false nothing changes.
    virtual void Finalize(bool /*mirrorVertically*/, bool /*mirrorHorizontally*/) { }
    /// The same about a given centre.
    virtual void MirrorAboutPoint(bool /*mirrorVertically*/, bool /*mirrorHorizontally*/, double /*centreX*/,
                                  double /*centreY*/)
    { }

    /// Number of recorded commands; devices use it as the range of their progress.
    virtual int GetCommandCount() const { return 0; }
    /// Extent of every point seen so far, device units; all zero before the first point.
    virtual const CZM_Bounds& GetBounds() const { return bounds_; }

    int GetCurrentTool() const { return toolIndex_; }

protected:
    /// Widens the bounds by a point; the first point after a reset sets them.
    void FoldIntoBounds(CZM_PointD point)
    {
        if (boundsCount_ == 0) {
            bounds_ = CZM_Bounds::At(point);
        } else {
            bounds_.Grow(point);
        }
        ++boundsCount_;
    }
    void FoldIntoBounds(const CZM_Bounds& box)
    {
        if (boundsCount_ == 0) {
            bounds_ = box;
        } else {
            bounds_.Unite(box);
        }
        ++boundsCount_;
    }

    CZM_Bounds bounds_;
    int boundsCount_ = 0;
    bool pierceMode_ = false;

private:
    int toolIndex_ = 0;
};
