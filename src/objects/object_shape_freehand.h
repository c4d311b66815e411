// CZM_TalvoObjectShapeFreehand: the stroke a freehand tool records while the button is down, one
// point per pointer event, and the shape it becomes on release: the points reduced within 1/96
// inch and fitted with cubics at the stroke's fitting error. It is the base of the brush, erase
// and lasso strokes, which keep the same points and make their own shapes.
//
// Units: AddPoint takes inches; the stored points are 1/96 inch. The stroke is a working record
// of its tool and never enters a page; the shape it makes belongs to the caller.
#pragma once

#include "geometry/math/point.h"
#include "objects/object_shape.h"

#include <memory>
#include <optional>
#include <vector>

class CZM_TalvoObjectShapeFreehand : public CZM_TalvoObjectShape {
public:
    static constexpr double kDefaultFittingError = 20.0;
    static constexpr double kReduceTolerance = 1.0;  // 1/96 inch

    CZM_TalvoObjectShapeFreehand();

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;

    /// The finished stroke as a new open outline, or null when the stroke makes nothing (no point,
    /// or every point in one place).
    virtual std::unique_ptr<CZM_TalvoObjectShape> ToShape() const;
    /// Appends a point given in inches.
    virtual void AddPoint(double x, double y);

    /// The largest squared distance (1/96 inch) a fitted cubic may stray from the reduced points;
    /// a negative value counts as 0.
    void SetFittingError(double error) { fittingError_ = error < 0.0 ? 0.0 : error; }
    double GetFittingError() const { return fittingError_; }
    /// The last stored point (1/96 inch), or none while the stroke is empty.
    std::optional<CZM_PointD> GetLastPoint() const;
    const std::vector<CZM_PointD>& GetPoints() const { return points_; }

protected:
    void StorePoint(CZM_PointD point) { points_.push_back(point); }

private:
    std::vector<CZM_PointD> points_;
    double fittingError_ = kDefaultFittingError;
};
