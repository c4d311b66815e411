/*
 * Turns a circular arc into a list of points, used for the knife's swivels and for its walk round
 * corners.
 */
#include "cutting/devices/hpgl_command.h"

#include "cutting/devices/knife_geometry.h"

#include <cmath>

CZM_TalvoHpglPointList MakeArcPoints(CZM_PointD start, CZM_PointD end, CZM_PointD centre, double radius,
                                     double stepDegrees)
{
    CZM_TalvoHpglPointList points;
    const double a1 = knife::Direction360(start - centre);
    double a2 = knife::Direction360(end - centre);
    double turn = a2 - a1;
    // Takes the shorter way round: from 350 to 10 degrees turn is -340, which becomes +20, so a2
    // is 370.
    if (turn > 180.0) {
        turn -= 360.0;
    } else if (turn < -180.0) {
        turn += 360.0;
    }
    if (turn != 0.0) {
        a2 = a1 + turn;
        const double step = turn > 0.0 ? stepDegrees : -stepDegrees;
        const auto at = [&](double degrees) {
            const double r = degrees / knife::kDegreesPerRadian;
            return CZM_TalvoHpglPoint::At({centre.x + radius * std::cos(r), centre.y + radius * std::sin(r)});
        };
        double a = a1;
        double last = a1;
        // The last step is cut short to land on a2: 0 to 90 in steps of 22 gives 0, 22, 44, 66, 88
        // and then 90.
        for (; turn > 0.0 ? a < a2 : a > a2; a += step) {
            points.push_back(at(a));
            last = a;
        }
        if (last != a2) {
            points.push_back(at(a2));
        }
    }
    points.push_back(CZM_TalvoHpglPoint::At(end));
    return points;
}
