/*
 * Turns the drawing operators of a PostScript run into a stored path, a colour and a line style.
 * The path methods take user space coordinates, remember the current point as given together with
 * the matrix of that moment, and store the points mapped through `ctm`; arcs are built from
 * MoveTo, LineTo and CurveTo. Colour is held as RGB, and beside it stands an array that names the
 * colour space, which a state and its copy may share until one of them hands it out. The stack
 * keeps at least one state, and the last is current.
 */
#include "postscript/postscript_gstate.h"

#include "foundation/color/cmyk_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Makes a new array on each call, so the fields and transfer entries filled from it start as
// separate objects.
CZM_PsRef EmptyProcedure()
{
    return MakePsShared<CZM_PostscriptVM_Object_Array>(CZM_PostscriptVM_Object_Array::Storage {}, true);
}

// A space missing from the table counts as one component, and so does the empty name an empty
// colour array gives. MakeCurrentColorArray sizes its array by this count, so the number for a
// space must cover the highest index written there.
int ComponentCountOf(std::string_view space)
{
    struct Count {
        std::string_view name;
        int count;
    };
    static constexpr Count counts[] = {
        {"DeviceGray", 1},  {"DeviceRGB", 3},    {"DeviceCMYK", 4}, {"CIEBasedABC", 3},
        {"CIEBasedA", 1},   {"Pattern", 1},      {"Indexed", 3},    {"Separation", 3},
        {"CIEBasedDEF", 3}, {"CIEBasedDEFG", 4}, {"DeviceN", 3},
    };
    for (const Count& entry : counts) {
        if (entry.name == space) {
            return entry.count;
        }
    }
    return 1;
}

}  // namespace

// Goes through the conversion object instead of plain subtraction, so the arithmetic of RgbToCmyk
// does not undo it. Where the inks are needed again they are kept in `inks`.
CZM_PsRgb CmykToRgb(double c, double m, double y, double k)
{
    const double inks[4] = {c, m, y, k};
    double rgb[3] = {};
    CZM_CmykConversion::System().Convert(inks, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

// Takes the part all three inks share out as black and rescales the rest. For {0.5, 0.25, 0} k is
// min(0.5, 0.75, 1) = 0.5, so c is 0, m is 0.25 / 0.5 = 0.5 and y is 0.5 / 0.5 = 1.
CZM_PsCmyk RgbToCmyk(const CZM_PsRgb& rgb)
{
    if (rgb.r == 0.0 && rgb.g == 0.0 && rgb.b == 0.0) {
        return {0, 0, 0, 1};
    }
    if (rgb.r == 1.0 && rgb.g == 1.0 && rgb.b == 1.0) {
        return {0, 0, 0, 0};
    }
    const double k = std::min({1.0 - rgb.r, 1.0 - rgb.g, 1.0 - rgb.b});
    // Components too small to change 1.0, such as three of 1e-20, miss the exact test for black
    // above but still give k = 1, and the divisions below would be by zero.
    if (k >= 1.0) {
        return {0, 0, 0, 1};
    }
    return {(1.0 - rgb.r - k) / (1.0 - k), (1.0 - rgb.g - k) / (1.0 - k), (1.0 - rgb.b - k) / (1.0 - k), k};
}

CZM_PsRgb HsbToRgb(double h, double s, double b)
{
    // Values past the range stand for its ends, as for every other colour operand.
    const auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    h = unit(h);
    s = unit(s);
    b = unit(b);
    if (s == 0.0) {
        return {b, b, b};
    }
    const double x = h * 360.0;
    // Hue 1 is the same red as hue 0. Left at 6 it would reach the default case with f = 0 and q =
    // b, which is magenta.
    const double e = x == 360.0 ? 0.0 : x / 60.0;
    const double whole = std::trunc(e);
    const int i = std::isfinite(whole) && std::fabs(whole) < 1e9 ? static_cast<int>(whole) : 5;
    const double f = e - i;
    const double p = (1.0 - s) * b;
    const double q = (1.0 - f * s) * b;
    const double t = (1.0 - (1.0 - f) * s) * b;
    // Each case is one sixth of the hue circle, with f the way through it. For h = 0.25 and s = b
    // = 1, e is 1.5, so i = 1, f = 0.5, q = 0.5 and p = 0, giving {0.5, 1, 0}.
    switch (i) {
    case 0:
        return {b, t, p};
    case 1:
        return {q, b, p};
    case 2:
        return {p, b, t};
    case 3:
        return {p, q, b};
    case 4:
        return {t, p, b};
    default:
        return {b, p, q};
    }
}

void RgbToHsb(const CZM_PsRgb& rgb, double& h, double& s, double& b)
{
    const double max = std::max({rgb.r, rgb.g, rgb.b});
    const double min = std::min({rgb.r, rgb.g, rgb.b});
    const double d = max - min;
    b = max;
    s = max != 0.0 ? d / max : 0.0;
    // A grey has no hue, so 0 stands for it; going on would divide by zero.
    if (d == 0.0) {
        h = 0.0;
        return;
    }
    double k = 0.0;
    // The exact comparison works because max is a copy of one of the three. When two tie for the
    // largest, the branches agree: {1, 1, 0} gives 1 here and -1 + 2 = 1 in the next one.
    if (max == rgb.r) {
        k = (rgb.g - rgb.b) / d;
    } else if (max == rgb.g) {
        k = (rgb.b - rgb.r) / d + 2.0;
    } else {
        k = (rgb.r - rgb.g) / d + 4.0;
    }
    double degrees = k * 60.0;
    // Hues between magenta and red come out negative: {1, 0, 0.5} gives k = -0.5 and -30 degrees,
    // which becomes 330.
    if (degrees < 0.0) {
        degrees += 360.0;
    }
    h = degrees / 360.0;
}

// ---- State

CZM_PostscriptVM_GState::CZM_PostscriptVM_GState()
    : underColorRemoval(EmptyProcedure())
    , blackGeneration(EmptyProcedure())
    , colorArray_(MakePsShared<CZM_PostscriptVM_Object_Array>(CZM_PostscriptVM_Object_Array::Storage {}))
{
    // Needs colorArray_ to exist already, since SetColorSpace looks into it. The empty array made
    // above has the wrong size for a refill, so a proper DeviceGray array replaces it.
    InitGraphics();
}

namespace {

/// True for an object that no one else holds and that a copy reproduces whole: no access set and
/// (but for a name) not executable, which copying would lose.
bool IsUnsharedPlain(const CZM_PsRef& object, CZM_PsKind kind)
{
    return object.use_count() == 1 && object->Is(kind) && !object->IsExecutable()
        && object->GetAccess() == CZM_PsAccess::Unlimited;
}

/// The array's entries copied into a new array, values duplicated and composites shared.
CZM_PsShared<CZM_PostscriptVM_Object_Array> CopyEntries(const CZM_PostscriptVM_Object_Array& array)
{
    CZM_PostscriptVM_Object_Array::Storage elements;
    elements.reserve(array.Size());
    for (std::size_t i = 0; i < array.Size(); ++i) {
        elements.push_back(array.At(i)->Duplicate());
    }
    return MakePsShared<CZM_PostscriptVM_Object_Array>(std::move(elements));
}

/// An array only this state holds, of plain names and numbers: sharing it with a copy until one
/// of them hands it out is the same as copying it now.
bool CanShareUntilHandedOut(const CZM_PsShared<CZM_PostscriptVM_Object_Array>& array)
{
    // A second holder rules sharing out, even when it is a state that got the array from an
    // earlier Copy, so Copy never lets a third state join a shared array.
    if (array.use_count() != 1 || !array->OwnsCells() || array->IsExecutable()
        || array->GetAccess() != CZM_PsAccess::Unlimited) {
        return false;
    }
    for (std::size_t i = 0; i < array->Size(); ++i) {
        const CZM_PsRef& entry = array->At(i);
        if (!IsUnsharedPlain(entry, CZM_PsKind::Name) && !IsUnsharedPlain(entry, CZM_PsKind::Real)
            && !IsUnsharedPlain(entry, CZM_PsKind::Integer)) {
            return false;
        }
    }
    return true;
}

}  // namespace

CZM_PostscriptVM_GState CZM_PostscriptVM_GState::Copy() const
{
    // Has to be decided before the member-wise copy below, which itself raises the array's use
    // count to two.
    const bool share = CanShareUntilHandedOut(colorArray_);
    // Set before the copy is taken so that both states carry the flag. An earlier flag is kept,
    // because another state may still hold the array.
    colorArrayShared_ = colorArrayShared_ || share;
    CZM_PostscriptVM_GState copy = *this;
    if (!share) {
        copy.colorArray_ = CopyEntries(*colorArray_);
        copy.colorArrayShared_ = false;
    }
    return copy;
}

const CZM_PsShared<CZM_PostscriptVM_Object_Array>& CZM_PostscriptVM_GState::ColorArray()
{
    // When the other state has since let go of the array, the count is back to one and the array
    // is used as it is. Once the flag is cleared, a further holder is one that was handed the
    // array and is meant to see the same object.
    if (colorArrayShared_ && colorArray_.use_count() > 1) {
        colorArray_ = CopyEntries(*colorArray_);
    }
    colorArrayShared_ = false;
    return colorArray_;
}

void CZM_PostscriptVM_GState::InitGraphics()
{
    ctm.SetIdentity();
    currentX = currentY = 0.0;
    pointMatrix.SetIdentity();
    startMatrix.SetIdentity();
    lineWidth = 1.0;
    currentColor = {};
    lineCap = 0;
    lineJoin = 0;
    miterLimit = 10.0;
    strokeAdjust = false;
    flatness = 1.0;
    // Comes after the colour is reset, because it writes the current colour's components into the
    // array.
    SetColorSpace("DeviceGray");
}

void CZM_PostscriptVM_GState::ReopenIfClosed()
{
    if (path.CurrentSubPathClosed()) {
        path.StartSubPath(subpathStartX, subpathStartY);
    }
}

void CZM_PostscriptVM_GState::MoveTo(double x, double y)
{
    // The user space values are saved first: TransformPoint overwrites x and y in place.
    currentX = startUserX = x;
    currentY = startUserY = y;
    pointMatrix = startMatrix = ctm;
    ctm.TransformPoint(x, y);
    subpathStartX = x;
    subpathStartY = y;
    path.StartSubPath(x, y);
}

void CZM_PostscriptVM_GState::LineTo(double x, double y)
{
    currentX = x;
    currentY = y;
    pointMatrix = ctm;
    // Must come before the segment is added, so that the line goes into a new subpath and not into
    // the closed one.
    ReopenIfClosed();
    ctm.TransformPoint(x, y);
    path.AddLine(x, y);
}

void CZM_PostscriptVM_GState::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    currentX = x3;
    currentY = y3;
    pointMatrix = ctm;
    ReopenIfClosed();
    ctm.TransformPoint(x1, y1);
    ctm.TransformPoint(x2, y2);
    ctm.TransformPoint(x3, y3);
    path.AddCurve(x1, y1, x2, y2, x3, y3);
}

void CZM_PostscriptVM_GState::CurveToFromLastPoint(double x2, double y2, double x3, double y3)
{
    currentX = x3;
    currentY = y3;
    pointMatrix = ctm;
    // Comes before LastPoint is asked, so that after closepath the first control point is the
    // start of the reopened subpath.
    ReopenIfClosed();
    ctm.TransformPoint(x2, y2);
    ctm.TransformPoint(x3, y3);
    double x1 = x2;
    double y1 = y2;
    (void)path.LastPoint(x1, y1);
    path.AddCurve(x1, y1, x2, y2, x3, y3);
}

void CZM_PostscriptVM_GState::RCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3)
{
    double x = 0.0;
    double y = 0.0;
    // All three offsets count from the same current point and are not chained: from (10, 10),
    // offsets 1 0 2 0 3 0 give x values 11, 12 and 13.
    UserCurrentPoint(x, y);
    CurveTo(x + dx1, y + dy1, x + dx2, y + dy2, x + dx3, y + dy3);
}

void CZM_PostscriptVM_GState::ClosePath()
{
    if (!path.HasCurrentSubPath() || path.CurrentSubPathClosed()) {
        return;
    }
    // A subpath that already came back to its start gets no zero-length closing segment.
    path.CloseSubPathBackTo(subpathStartX, subpathStartY);
    // The start goes back together with the matrix it was given under; paired with another matrix
    // the same numbers would name a different place on the page.
    currentX = startUserX;
    currentY = startUserY;
    pointMatrix = startMatrix;
}

void CZM_PostscriptVM_GState::ReversePath()
{
    if (path.IsEmpty()) {
        return;
    }
    path.Reverse();
    const CZM_PostscriptVM_SubPath& last = path.SubPaths().back();
    subpathStartX = last.points.front().x;
    subpathStartY = last.points.front().y;
    CZM_PostscriptVM_Matrix inverse = ctm;
    // Without an inverse the user space points cannot be worked out, and they keep their values.
    if (!inverse.Invert()) {
        return;
    }
    startUserX = subpathStartX;
    startUserY = subpathStartY;
    inverse.TransformPoint(startUserX, startUserY);
    // Both points were just expressed through the inverse of the present matrix, so that is the
    // matrix they now belong to.
    startMatrix = pointMatrix = ctm;
    // As after ClosePath, the current point of a closed subpath is its start; an open one ends at
    // its last stored point.
    if (last.closed) {
        currentX = startUserX;
        currentY = startUserY;
    } else {
        currentX = last.points.back().x;
        currentY = last.points.back().y;
        inverse.TransformPoint(currentX, currentY);
    }
}

void CZM_PostscriptVM_GState::UserCurrentPoint(double& x, double& y) const
{
    x = currentX;
    y = currentY;
    // Under an unchanged matrix the numbers come back exactly, with no rounding from a round trip.
    // Otherwise they go to the page and back: (10, 20) set under the identity reads as (5, 10)
    // after a scale by 2. A matrix without an inverse gives the point as it was set.
    const bool same = std::equal(std::begin(ctm.m), std::end(ctm.m), std::begin(pointMatrix.m));
    CZM_PostscriptVM_Matrix inverse = ctm;
    if (same || !inverse.Invert())
        return;
    pointMatrix.TransformPoint(x, y);
    inverse.TransformPoint(x, y);
}

void CZM_PostscriptVM_GState::Arc(double cx, double cy, double r, double angle1, double angle2,
                                  bool clockwise)
{
    constexpr double kRadians = std::numbers::pi / 180.0;
    // One infinite or NaN operand makes the whole sum non-finite, so a single test covers all
    // five; nothing is drawn then.
    if (!std::isfinite(cx + cy + r + angle1 + angle2)) {
        return;
    }
    // The sweep, in the arc's direction: angles a turn or more apart (or too far apart to
    // subtract) give a full circle, and a sweep against the direction goes round the other way.
    // One comparison each, with no loop: a turn added to -1e308 leaves it unchanged.
    double sweep = angle2 - angle1;
    if (!(std::fabs(sweep) < 360.0)) {
        sweep = clockwise ? -360.0 : 360.0;
    } else if (clockwise && sweep > 0.0) {
        // From 10 to 350 clockwise the difference is 340, which becomes -20. The mirror case below
        // turns 350 to 10, a difference of -340, into 20.
        sweep -= 360.0;
    } else if (!clockwise && sweep < 0.0) {
        sweep += 360.0;
    }
    const double startX = cx + r * std::cos(angle1 * kRadians);
    const double startY = cy + r * std::sin(angle1 * kRadians);
    if (HasCurrentPoint() && !path.CurrentSubPathClosed()) {
        LineTo(startX, startY);
    } else {
        MoveTo(startX, startY);
    }
    // A piece spans at most about 90 degrees. The small subtraction keeps rounding from adding a
    // piece: 270 degrees gives 3 even if the quotient lands just above it. Equal angles still give
    // one piece.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
    const double step = sweep / pieces * kRadians;
    // Handle length as a share of the radius, the usual cubic fit to a circular arc; about 0.5523
    // for 90 degrees. It is negative for a clockwise step, which turns the handles round without a
    // case of its own.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double a = angle1 * kRadians;
    for (int i = 0; i < pieces; ++i) {
        const double b = a + step;
        const double x0 = cx + r * std::cos(a);
        const double y0 = cy + r * std::sin(a);
        const double x3 = cx + r * std::cos(b);
        const double y3 = cy + r * std::sin(b);
        CurveTo(x0 - k * r * std::sin(a), y0 + k * r * std::cos(a), x3 + k * r * std::sin(b),
                y3 - k * r * std::cos(b), x3, y3);
        a = b;
    }
}

// Finds the circle from the corner (x1, y1). From (0, 0) with corner (10, 0), end (10, 10) and r =
// 5, theta is 90 degrees, the tangent points lie 5 from the corner at (5, 0) and (10, 5), and the
// centre is (5, 5). The arc then runs from -90 to 0 degrees. When false comes back, `tangents` is
// not written.
bool CZM_PostscriptVM_GState::ArcTo(double x1, double y1, double x2, double y2, double r, double tangents[4])
{
    if (!HasCurrentPoint()) {
        return false;
    }
    double x0 = 0.0;
    double y0 = 0.0;
    UserCurrentPoint(x0, y0);
    double ux = x0 - x1;
    double uy = y0 - y1;
    double vx = x2 - x1;
    double vy = y2 - y1;
    const double lu = std::hypot(ux, uy);
    const double lv = std::hypot(vx, vy);
    const double cross = ux * vy - uy * vx;
    // Also keeps the divisions by the two lengths, and by the tangent of half a zero angle, from
    // being reached.
    if (lu == 0.0 || lv == 0.0 || cross == 0.0 || !std::isfinite(cross + r)) {
        // Collinear or degenerate: the corner itself.
        LineTo(x1, y1);
        tangents[0] = tangents[2] = x1;
        tangents[1] = tangents[3] = y1;
        return true;
    }
    ux /= lu;
    uy /= lu;
    vx /= lv;
    vy /= lv;
    // Rounding can push the product of two unit vectors just past 1, where acos would give NaN.
    const double cosTheta = std::clamp(ux * vx + uy * vy, -1.0, 1.0);
    const double theta = std::acos(cosTheta);
    const double distance = r / std::tan(theta / 2.0);
    const double t1x = x1 + ux * distance;
    const double t1y = y1 + uy * distance;
    const double t2x = x1 + vx * distance;
    const double t2y = y1 + vy * distance;
    tangents[0] = t1x;
    tangents[1] = t1y;
    tangents[2] = t2x;
    tangents[3] = t2y;
    // The centre lies on the bisector, r / sin(theta / 2) from the corner.
    double bx = ux + vx;
    double by = uy + vy;
    const double lb = std::hypot(bx, by);
    bx /= lb;
    by /= lb;
    const double centre = r / std::sin(theta / 2.0);
    const double cx = x1 + bx * centre;
    const double cy = y1 + by * centre;
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    const double a1 = std::atan2(t1y - cy, t1x - cx) * kDegrees;
    const double a2 = std::atan2(t2y - cy, t2x - cx) * kDegrees;
    // The sign of the cross product tells the turn: in the example above it is -100, a left turn,
    // drawn counter-clockwise. In an open subpath Arc also draws the line from the current point
    // to the first tangent point.
    Arc(cx, cy, std::fabs(r), a1, a2, cross > 0.0);
    return true;
}

// ---- Colour spaces

bool CZM_PostscriptVM_GState::RefillColorArray(std::string_view name, std::span<const double> values)
{
    const CZM_PostscriptVM_Object_Array& array = *colorArray_;
    // The size is compared before the first entry is read, so an empty array is turned down
    // without touching At(0).
    if (colorArray_.use_count() != 1 || !array.OwnsCells() || array.Size() != values.size() + 1
        || array.IsExecutable() || array.GetAccess() != CZM_PsAccess::Unlimited
        || !IsUnsharedPlain(array.At(0), CZM_PsKind::Name) || array.At(0)->Text() != name) {
        return false;
    }
    // Every entry is checked before the first is written, so a refusal leaves the array as it was.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const CZM_PsRef& entry = array.At(i + 1);
        if (!IsUnsharedPlain(entry, CZM_PsKind::Real) || !entry->Text().empty()) {
            return false;
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The cast rests on the kind check in the loop above.
        static_cast<CZM_PostscriptVM_Object_Real&>(*array.At(i + 1)).SetValue(values[i]);
    }
    colorArrayShared_ = false;
    return true;
}

void CZM_PostscriptVM_GState::SetColorSpace(std::string_view name)
{
    pattern = nullptr;  // a new space starts from its initial colour, which is no pattern
    const CZM_PsRgb& c = currentColor;
    // Device colours are set for every shape a file paints: their array is refilled, not rebuilt,
    // where nothing can tell the difference.
    if (name == "DeviceGray" && RefillColorArray(name, std::array {c.r})) {
        return;
    }
    if (name == "DeviceRGB" && RefillColorArray(name, std::array {c.r, c.g, c.b})) {
        return;
    }
    if (name == "DeviceCMYK") {
        const CZM_PsCmyk k = CurrentCmyk();
        if (RefillColorArray(name, std::array {k.c, k.m, k.y, k.k})) {
            return;
        }
    }
    // The array is the name followed by what the space takes, with the current colour as the
    // components of the device spaces. A name that matches no branch, such as Pattern, leaves an
    // array of the name alone.
    CZM_PostscriptVM_Object_Array::Storage entries;
    entries.push_back(MakePsName(std::string(name)));
    if (name == "DeviceGray" || name == "CIEBasedA") {
        entries.push_back(MakePsReal(c.r));
    } else if (name == "DeviceRGB" || name == "CIEBasedABC") {
        entries.push_back(MakePsReal(c.r));
        entries.push_back(MakePsReal(c.g));
        entries.push_back(MakePsReal(c.b));
    } else if (name == "DeviceCMYK") {
        const CZM_PsCmyk k = CurrentCmyk();
        for (double v : {k.c, k.m, k.y, k.k}) {
            entries.push_back(MakePsReal(v));
        }
    } else if (name == "Indexed") {
        for (int v : {0, 255, 0}) {
            entries.push_back(MakePsInt(v));
        }
    } else if (name == "Separation" || name == "DeviceN") {
        entries.push_back(MakePsName(""));
        entries.push_back(MakePsName("DeviceGray"));
        entries.push_back(MakePsReal(0.0));
    } else if (name == "CIEBasedDEF" || name == "CIEBasedDEFG") {
        for (int i = 0; i < (name == "CIEBasedDEF" ? 3 : 4); ++i) {
            entries.push_back(MakePsReal(c.r));
        }
    }
    colorArray_ = MakePsShared<CZM_PostscriptVM_Object_Array>(std::move(entries));
    colorArrayShared_ = false;
}

// The new entries are complete before the old array is released, so `array` may be this state's
// own colour array.
void CZM_PostscriptVM_GState::SetColorSpaceArray(const CZM_PostscriptVM_Object_Array& array)
{
    if (array.Size() == 0) {
        return;
    }
    pattern = nullptr;
    CZM_PostscriptVM_Object_Array::Storage entries;
    for (std::size_t i = 0; i < array.Size(); ++i) {
        entries.push_back(array.At(i)->Duplicate());
    }
    colorArray_ = MakePsShared<CZM_PostscriptVM_Object_Array>(std::move(entries));
    colorArrayShared_ = false;
}

std::string CZM_PostscriptVM_GState::GetColorSpaceName() const
{
    return colorArray_->Size() > 0 ? colorArray_->At(0)->ToText() : std::string();
}

int CZM_PostscriptVM_GState::GetComponentCount() const
{
    return ComponentCountOf(GetColorSpaceName());
}

// Too few components for the space change nothing, and extra ones are ignored.
void CZM_PostscriptVM_GState::SetColorComponents(const std::vector<double>& v)
{
    const std::string space = GetColorSpaceName();
    if (space == "DeviceGray" && v.size() >= 1) {
        currentColor = {v[0], v[0], v[0]};
    } else if (space == "DeviceRGB" && v.size() >= 3) {
        currentColor = {v[0], v[1], v[2]};
    } else if (space == "DeviceCMYK" && v.size() >= 4) {
        currentColor = CmykToRgb(v[0], v[1], v[2], v[3]);
        // Stored after the conversion, because CurrentCmyk returns these inks only while the
        // colour beside them still equals currentColor.
        inks = {currentColor, {v[0], v[1], v[2], v[3]}};
    }
}

CZM_PsLineStyle CZM_PostscriptVM_GState::PageLineStyle() const
{
    // The square root of the area scale gives one factor for an uneven matrix: scaled by 2 and 8
    // the determinant is 16, so a dash of 3 becomes 12.
    const double scale = std::sqrt(std::fabs(ctm.Determinant()));
    CZM_PsLineStyle style {lineCap, lineJoin, miterLimit, {}};
    style.dashes.reserve(dashes.size());
    for (const double length : dashes)
        style.dashes.push_back(length * scale);
    style.dashOffset = dashOffset * scale;
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0;
    // Mapping the two unit vectors reads off the matrix's linear part, without its translation.
    ctm.TransformVector(a, b);
    ctm.TransformVector(c, d);
    style.frame = {a, b, c, d};
    return style;
}

CZM_PsShared<CZM_PostscriptVM_Object_Array> CZM_PostscriptVM_GState::MakeCurrentColorArray() const
{
    const std::string space = GetColorSpaceName();
    auto array = MakePsShared<CZM_PostscriptVM_Object_Array>(static_cast<std::size_t>(GetComponentCount()));
    const CZM_PsRgb& c = currentColor;
    if (space == "DeviceGray" || space == "CIEBasedA" || space == "Indexed") {
        (void)array->PutElement(0, MakePsReal(c.r));
    } else if (space == "DeviceRGB" || space == "CIEBasedABC") {
        (void)array->PutElement(0, MakePsReal(c.r));
        (void)array->PutElement(1, MakePsReal(c.g));
        (void)array->PutElement(2, MakePsReal(c.b));
    } else if (space == "DeviceCMYK") {
        // These are the inks the colour was set by, if it still is that colour, so a program reads
        // back what it gave.
        const CZM_PsCmyk k = CurrentCmyk();
        (void)array->PutElement(0, MakePsReal(k.c));
        (void)array->PutElement(1, MakePsReal(k.m));
        (void)array->PutElement(2, MakePsReal(k.y));
        (void)array->PutElement(3, MakePsReal(k.k));
    }
    return array;
}

// ---- Stack

CZM_PostscriptVM_GStateStack::CZM_PostscriptVM_GStateStack()
    : states_(1)
{
    for (int i = 0; i < 4; ++i) {
        transfer_.push_back(EmptyProcedure());
    }
}

// The bottom state is never removed, so Current() has a state to return after any number of calls.
bool CZM_PostscriptVM_GStateStack::Pop()
{
    if (states_.size() < 2) {
        return false;
    }
    // The state saved before becomes current as it stood. A reference taken from Current() earlier
    // refers to the removed state and must be fetched again.
    states_.pop_back();
    return true;
}
