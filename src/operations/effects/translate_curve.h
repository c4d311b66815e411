// CZM_TalvoTranslateCurve: the point-mapping path rebuilder every shape effect is built on. It
// walks the paths of a list, splits lines into pieces shorter than the threshold and curves until
// their mapped chord is short, sends every emitted point through MapPoint and writes the mapped
// outline into a new list. An effect subclasses it and overrides the mapping, and where needed the
// center and the hooks of a run.
//
// Units: path coordinates are storage units (1/96 inch); the frame is in inches.
#pragma once

#include "geometry/math/point.h"

#include <memory>

class CZM_TalvoObject;
class CZM_TalvoObjectShape;
class CZM_TalvoPath;
class CZM_TalvoPathList;

/// The selection's box at capture time, inches.
struct CZM_FxFrame {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;

    double Width() const { return x2 - x1; }
    double Height() const { return y2 - y1; }
    CZM_PointD Center() const { return {(x1 + x2) / 2.0, (y1 + y2) / 2.0}; }
};

class CZM_TalvoTranslateCurve {
public:
    static constexpr double kUnitsPerInch = 96.0;
    static constexpr double kThreshold = 2.0;  // storage units

    CZM_TalvoTranslateCurve();
    virtual ~CZM_TalvoTranslateCurve();
    CZM_TalvoTranslateCurve(const CZM_TalvoTranslateCurve&) = delete;
    CZM_TalvoTranslateCurve& operator=(const CZM_TalvoTranslateCurve&) = delete;

    /// The mapped outline of every path of the list, in a new list without owner; null for a null
    /// list, and null when some point had no finite image (such a result must never reach a page).
    std::unique_ptr<CZM_TalvoPathList> TranslatePathList(const CZM_TalvoPathList* paths,
                                                         const CZM_FxFrame& frame);

    /// The effect's mapping, storage units in and out. The base is the identity.
    virtual void MapPoint(double x, double y, double& outX, double& outY) const;

    /// Walks one path into the output; false for a null path.
    bool TranslatePath(const CZM_TalvoPath* path);

    /// Curves are split only while this is on.
    void SetAdaptiveCurves(bool adaptive) { adaptive_ = adaptive; }
    CZM_PointD GetCenter() const { return center_; }
    const CZM_FxFrame& GetFrame() const { return frame_; }
    /// The box of every source path walked in the last run, grown by ExtendBounds.
    double MinX() const { return minX_; }
    double MaxX() const { return maxX_; }
    double MinY() const { return minY_; }
    double MaxY() const { return maxY_; }

protected:
    /// The center of the run: 96 times the frame's midpoint by default.
    virtual void ComputeCenter();
    virtual bool Prepare() { return true; }
    virtual bool Finish() { return true; }

    virtual void MoveTo(CZM_PointD p);
    virtual void LineTo(CZM_PointD p);
    virtual void CurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p);
    virtual void EmitMoveTo(CZM_PointD p);
    virtual void EmitLineTo(CZM_PointD p);
    virtual void EmitCurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p);

    /// Starts a run: frame, bounds reset and a fresh output list.
    void BeginRun(const CZM_FxFrame& frame);
    /// Lowers the minima and raises the maxima to include the point.
    void ExtendBounds(CZM_PointD p);
    CZM_PointD Map(CZM_PointD p);
    CZM_TalvoPathList* Output() const { return output_.get(); }
    std::unique_ptr<CZM_TalvoPathList> TakeOutput();
    /// Finishes the path under construction in the output.
    void EndOutputPath(bool closed);

    CZM_FxFrame frame_;
    CZM_PointD center_;

private:
    void SplitCurve(CZM_PointD p0, CZM_PointD c1, CZM_PointD c2, CZM_PointD p, int depth);

    CZM_PointD start_;
    CZM_PointD current_;
    CZM_PointD lastMapped_;
    bool adaptive_ = true;
    bool nonFinite_ = false;
    double minX_ = 0.0;
    double maxX_ = 0.0;
    double minY_ = 0.0;
    double maxY_ = 0.0;
    std::unique_ptr<CZM_TalvoPathList> output_;
};
