// CZM_TalvoObjectUtilsObjectOnPath: copies of objects laid along the outline of another. The first
// input is the path object, whose one outline the copies follow; the other inputs are the objects
// to place. Whole copies are moved (and optionally turned) to points along the path; wrapped
// copies have every point mapped onto it, so that they bend with it. The result may be cropped
// to the path's area, or welded into one outline.
//
// Units: settings in inches; the geometry works in storage units (1/96 inch). Ownership: the
// inputs are read, never changed; Place hands back a new group owned by the caller.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/point.h"
#include "objects/operations/object_utils_base.h"
#include "operations/object_on_path_settings.h"

#include <memory>
#include <optional>

class CZM_PolylineWalk;
class CZM_TalvoPath;

class CZM_TalvoObjectUtilsObjectOnPath : public CZM_TalvoObjectUtilsBase {
public:
    /// The most copies one path takes; more is refused rather than built.
    static constexpr int kMaxCopies = 10000;

    /// A point on the path and a point 10 units from it on the side the copies' tops face.
    struct PathPoint {
        CZM_PointD point;
        CZM_PointD normal;
    };

    /// Where copy i of n starts along the path, and the step to the next (storage units).
    struct Plan {
        int count = 0;
        double start = 0.0;
        double spacing = 0.0;
    };

    CZM_TalvoObjectUtilsObjectOnPath();
    ~CZM_TalvoObjectUtilsObjectOnPath() override;

    /// A new group of the placed copies; null with fewer than two inputs, a path object without
    /// exactly one outline, a path of no length, settings that place nothing, or copies that all
    /// fall off an open path's ends.
    std::unique_ptr<CZM_TalvoObject> Place(const CZM_TalvoObjectOnPathSettings& settings);

    /// The point at distance d along the polyline: a closed one is walked round as often as
    /// needed (backwards for a negative distance); an open one has no point before its start or
    /// past its end.
    static std::optional<PathPoint> PointAtDistance(const CZM_PolylineWalk& walk, bool closed, double d);

    /// How many copies of width `width` go on a path of `length` and how far apart (all storage
    /// units); nothing when the settings place no copy or would need more than kMaxCopies.
    static std::optional<Plan> PlanCopies(double length, double width,
                                          const CZM_TalvoObjectOnPathSettings& settings);

private:
    /// Copies the objects to place into the item group; false when none gave a copy.
    bool MakeItem(const CZM_TalvoObjectOnPathSettings& settings);
    void ReadItemBox();
    /// The group of copies along one path; null when none could be placed.
    std::unique_ptr<CZM_TalvoObject> PlaceOnPath(const CZM_TalvoPath& path,
                                                 const CZM_TalvoObjectOnPathSettings& settings);
    /// Widens the item so that `count` copies and their gaps fill `length`; false when they
    /// cannot.
    bool StretchItem(double length, int count, double spacing);
    std::unique_ptr<CZM_TalvoObject> PlaceAlong(const CZM_PolylineWalk& walk, bool closed, const Plan& plan,
                                                const CZM_TalvoObjectOnPathSettings& settings) const;
    std::unique_ptr<CZM_TalvoObject> PlaceWrapped(const CZM_PolylineWalk& walk, bool closed, const Plan& plan,
                                                  const CZM_TalvoObjectOnPathSettings& settings) const;
    /// Maps every outline point of the copy onto the path, `along` being where the item's left
    /// edge lands; false when a point falls off an open path.
    bool WrapCopy(CZM_TalvoObject& copy, const CZM_PolylineWalk& walk, bool closed, double along,
                  double across) const;
    /// The result cut to the path's area (or with it cut out), or welded; null when nothing is left.
    std::unique_ptr<CZM_TalvoObject> Crop(std::unique_ptr<CZM_TalvoObject> result, CZM_PathCrop crop) const;
    static std::unique_ptr<CZM_TalvoObject> Weld(std::unique_ptr<CZM_TalvoObject> result);

    std::unique_ptr<CZM_TalvoObject> item_;  // the copies to place, made by Place
    CZM_Bounds itemBox_;  // the item's tight box in path units (the wrapped item is drawn larger)
    double itemScale_ = 1.0;  // the item's coordinates are this many times path units
};
