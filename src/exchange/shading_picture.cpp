/*
 * Turns a function-based or mesh shading into pixels, or sums it up as one mean colour or a page
 * box. OfFunction or OfMesh first fills a picture object. Extent can then give the area on the
 * page, CZM_ShadingGrid::Over fits a pixel grid to such an area, and Paint joins the placement
 * with that grid. Function shadings run backwards, from each pixel to a domain point; meshes run
 * forwards, their patches cut into small triangles that the rasteriser fills. Both end in
 * Raster::Put, which applies the shading's box, so the box must be set on the raster before
 * anything is painted.
 */
#include "exchange/shading_picture.h"

#include "exchange/printed_picture.h"
#include "foundation/images/image.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

/// Steps of a mesh function's colour ramp: finer than any 8-bit channel can show.
constexpr int kRampSteps = 1024;
/// Marks a step of the ramp (or a pixel) where the function gives no colour.
constexpr std::uint32_t kNoColor = 0xFF000000u;
/// A patch is cut into cells about this many pixels across, at most kMaxPatchCells a side, and
/// all patches of a mesh into no more than kMaxMeshCells cells, however many patches it holds.
constexpr double kPatchCellPixels = 4.0;
constexpr int kMaxPatchCells = 48;
constexpr double kMaxMeshCells = 4'000'000.0;
/// The grid on which a function-based shading is sampled for its mean colour.
constexpr int kMeanGrid = 8;

std::uint8_t Byte(double v)
{
    // Clamping comes before scaling, so the result always fits a byte; 0.5 becomes 127.5 and
    // rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

/// The whole number nearest below or at v, held between low and high (low for no number), so that
/// coordinates far off the picture never overflow an int.
int Clamped(double v, int low, int high)
{
    // The upper bound is applied while v is still a double, because casting a double outside int's
    // range is undefined. NaN fails the comparison and gives low. The cast drops any fraction, so
    // callers pass values already rounded with floor or ceil.
    return v >= low ? static_cast<int>(std::min(v, static_cast<double>(high))) : low;
}

/// The cubic Bernstein weights at t.
std::array<double, 4> Bernstein(double t)
{
    // The four weights add up to 1, so a point built from them stays inside the hull of its
    // control points. At t = 0 they are 1, 0, 0, 0, and at t = 0.5 they are 0.125, 0.375, 0.375,
    // 0.125.
    const double s = 1.0 - t;
    return {s * s * s, 3.0 * t * s * s, 3.0 * t * t * s, t * t * t};
}

}  // namespace

/// The picture's pixels, written as the shading paints them: through the mesh function's ramp
/// where there is one, and only inside the shading's box.
class CZM_ShadingPicture::Raster {
public:
    // Holds a view of the picture's pixels and a reference to the ramp, so both must outlive the
    // raster and the picture must not be created anew meanwhile. An empty ramp means that vertex
    // colours are already red, green and blue.
    Raster(CZM_Image& picture, const std::vector<std::uint32_t>& ramp, double t0, double t1)
        : pixels_(picture.GetPixels())
        , width_(picture.GetWidth())
        , height_(picture.GetHeight())
        , rowBytes_(static_cast<std::size_t>(picture.GetRowBytes()))
        , ramp_(ramp)
        , t0_(t0)
        , t1_(t1)
    { }

    int Width() const { return width_; }
    int Height() const { return height_; }

    /// Keeps what is painted inside the box of shading space, pixels mapped there by `toShading`.
    void LimitTo(const std::array<double, 4>& box, const CZM_Matrix& toShading)
    {
        // Until this is called every pixel passes Inside; pixels painted before the call are not
        // trimmed afterwards.
        limited_ = true;
        toShading_ = toShading;
        // The corners may come in any order, so they are sorted here; top is the smaller y
        // whichever way the shading's y axis runs, as Inside expects.
        box_ = {std::min(box[0], box[2]), std::min(box[1], box[3]), std::max(box[0], box[2]),
                std::max(box[1], box[3])};
    }
    bool Inside(int x, int y) const
    {
        if (!limited_)
            return true;
        // The pixel's centre decides, half a pixel in from its corner, the same rule by which
        // Triangle and PaintFunction choose pixels.
        const CZM_PointD p = toShading_.Map({x + 0.5, y + 0.5});
        return p.x >= box_.left && p.x <= box_.right && p.y >= box_.top && p.y <= box_.bottom;
    }

    void Put(int x, int y, std::uint32_t rgb)
    {
        // A pixel without a colour keeps what it had, so a background painted earlier still shows
        // there. x and y are not checked against the picture: callers must hold them to 0 to width
        // - 1 and 0 to height - 1.
        if (rgb == kNoColor || !Inside(x, y))
            return;
        // Rows are stepped by the image's own row size, which may differ from four times the
        // width; within a row each pixel takes four bytes in the order red, green, blue, alpha.
        std::uint8_t* p
            = pixels_.data() + static_cast<std::size_t>(y) * rowBytes_ + 4 * static_cast<std::size_t>(x);
        p[0] = static_cast<std::uint8_t>(rgb >> 16);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb);
        p[3] = 255;
    }
    /// A blended vertex colour: the ramp's at its parameter, or its red, green and blue.
    std::uint32_t ColorOf(const float* c) const
    {
        if (!ramp_.empty()) {
            // With a ramp only c[0] counts, as the function's parameter. For t0 = 0, t1 = 2 and
            // c[0] = 0.5 the share is 0.25, and 0.25 * 1023 = 255.75 picks step 256. Equal ends
            // would divide by zero, so they use step 0. The result may be kNoColor, which Put and
            // MeanColor pass over.
            const double share = t1_ != t0_ ? (c[0] - t0_) / (t1_ - t0_) : 0.0;
            const auto step
                = static_cast<std::size_t>(std::lround(std::clamp(share, 0.0, 1.0) * (kRampSteps - 1)));
            return ramp_[step];
        }
        return static_cast<std::uint32_t>(Byte(c[0])) << 16 | static_cast<std::uint32_t>(Byte(c[1])) << 8
            | Byte(c[2]);
    }

    // A corner already mapped to pixels, with its colour still unconverted: the ramp is looked up
    // per pixel after blending, so a function's bends show inside a triangle and not just at its
    // corners.
    struct Vertex {
        CZM_PointD at;
        CZM_MeshColor color;
    };
    /// Fills the pixels whose centres the triangle holds, its colours blended straight across it
    /// (Gouraud shading): neighbours meeting on an edge leave no pixel between them.
    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c)
    {
        // A mesh seen through a small clip leaves most of its triangles outside the picture.
        if (std::max({a.at.x, b.at.x, c.at.x}) < 0.0 || std::min({a.at.x, b.at.x, c.at.x}) > width_
            || std::max({a.at.y, b.at.y, c.at.y}) < 0.0 || std::min({a.at.y, b.at.y, c.at.y}) > height_)
            return;
        // Twice the signed area; its sign follows the winding, and dividing by it below makes
        // either winding work. The negated comparison also turns away NaN, so slivers and broken
        // coordinates are dropped before the division.
        const double det = (b.at.x - a.at.x) * (c.at.y - a.at.y) - (c.at.x - a.at.x) * (b.at.y - a.at.y);
        if (!(std::fabs(det) > 1e-12) || !std::isfinite(det))
            return;
        float dx[3];
        float dy[3];
        float low[3];
        float high[3];
        // Solves for the change of each colour component per pixel in x and y. With a at (0, 0), b
        // at (10, 0), c at (0, 10) and values 0, 1, 0, det is 100, dx is 1 * 10 / 100 = 0.1 and dy
        // is 0, so the value at x = 4.5 is 0.45.
        for (int k = 0; k < 3; ++k) {
            const double ab = b.color[k] - a.color[k];
            const double ac = c.color[k] - a.color[k];
            dx[k] = static_cast<float>((ab * (c.at.y - a.at.y) - ac * (b.at.y - a.at.y)) / det);
            dy[k] = static_cast<float>((ac * (b.at.x - a.at.x) - ab * (c.at.x - a.at.x)) / det);
            // Rounding, worst in thin triangles with steep slopes, can carry a blended value past
            // its corners; these bounds hold it to the range the corners span.
            low[k] = std::min({a.color[k], b.color[k], c.color[k]});
            high[k] = std::max({a.color[k], b.color[k], c.color[k]});
        }
        const double top = std::min({a.at.y, b.at.y, c.at.y});
        const double bottom = std::max({a.at.y, b.at.y, c.at.y});
        // Takes the rows whose centres lie between top and bottom: from 2.5 to 5.2 these are rows
        // 2 to 4, with centres 2.5 to 4.5. The limits differ on purpose: a triangle wholly below
        // gets first = height_, one wholly above gets last = -1, and the loop then runs no times.
        const int firstRow = Clamped(std::ceil(top - 0.5), 0, height_);
        const int lastRow = Clamped(std::floor(bottom - 0.5), -1, height_ - 1);
        const Vertex* corners[3] = {&a, &b, &c};
        for (int y = firstRow; y <= lastRow; ++y) {
            const double cy = y + 0.5;
            // Starting inside out, the span stays empty if no edge meets the row: Clamped turns
            // the infinities into width_ and -1.
            double left = INFINITY;
            double right = -INFINITY;
            // Each edge that reaches this row's centre line widens the span by its crossing point.
            // A level edge lying exactly on the line has no single crossing, so both of its ends
            // count, which also avoids dividing by zero.
            for (int e = 0; e < 3; ++e) {
                const CZM_PointD& p = corners[e]->at;
                const CZM_PointD& q = corners[(e + 1) % 3]->at;
                if (cy < std::min(p.y, q.y) || cy > std::max(p.y, q.y))
                    continue;
                const double x = p.y == q.y ? p.x : p.x + (cy - p.y) * (q.x - p.x) / (q.y - p.y);
                left = std::min({left, x, p.y == q.y ? q.x : x});
                right = std::max({right, x, p.y == q.y ? q.x : x});
            }
            // Both ends are inclusive, so a centre exactly on an edge shared by two triangles is
            // painted by both and the later one stays; leaving it out of both would open a gap.
            const int firstColumn = Clamped(std::ceil(left - 0.5), 0, width_);
            const int lastColumn = Clamped(std::floor(right - 0.5), -1, width_ - 1);
            for (int x = firstColumn; x <= lastColumn; ++x) {
                float color[3];
                for (int k = 0; k < 3; ++k)
                    color[k] = std::clamp(
                        static_cast<float>(a.color[k] + dx[k] * (x + 0.5 - a.at.x) + dy[k] * (cy - a.at.y)),
                        low[k], high[k]);
                Put(x, y, ColorOf(color));
            }
        }
    }

private:
    // A view only; the image owns the bytes.
    std::span<std::uint8_t> pixels_;
    int width_;
    int height_;
    std::size_t rowBytes_;
    const std::vector<std::uint32_t>& ramp_;
    double t0_;
    double t1_;
    bool limited_ = false;
    CZM_Matrix toShading_;
    CZM_Bounds box_;
};

// Finds the pixels per page unit, lowers that scale where the picture would grow too large, and
// builds the two matrices from it, so size, resolution and mapping agree.
std::optional<CZM_ShadingGrid> CZM_ShadingGrid::Over(const CZM_Bounds& area, double unitsPerInch, bool yUp)
{
    const double w = area.right - area.left;
    const double h = area.bottom - area.top;
    // Written as a negated whole so that NaN in a size or in the units fails too.
    if (!(w > 0.0 && h > 0.0 && std::isfinite(w) && std::isfinite(h) && unitsPerInch > 0.0))
        return std::nullopt;
    // Pixels grow with the square of the scale, hence the root. An area of 720 by 720 units at 72
    // per inch would take 3000 by 3000 pixels, 9 million; the scale shrinks by sqrt(4 / 9), giving
    // about 2000 a side at 200 per inch.
    double scale = kResolution / unitsPerInch;
    if (const double pixels = w * h * scale * scale; pixels > kMaxPixels)
        scale *= std::sqrt(kMaxPixels / pixels);
    // A long thin area can pass the pixel limit and still be too long on one side, so each side is
    // held separately. One scale serves both axes, which keeps pixels square.
    scale = std::min({scale, kMaxSide / w, kMaxSide / h});
    CZM_ShadingGrid grid;
    // Rounding up covers the last part of a pixel, and even a tiny area gets one pixel.
    grid.width = std::clamp(static_cast<int>(std::ceil(w * scale)), 1, kMaxSide);
    grid.height = std::clamp(static_cast<int>(std::ceil(h * scale)), 1, kMaxSide);
    grid.resolution = scale * unitsPerInch;
    grid.toPixels.m[0][0] = scale;
    grid.toPixels.m[1][1] = yUp ? -scale : scale;
    grid.toPixels.m[2][0] = -area.left * scale;
    // With y running up, bottom is the largest y and so the upper edge on the page: y =
    // area.bottom maps to row 0 and smaller values to later rows.
    grid.toPixels.m[2][1] = yUp ? area.bottom * scale : -area.top * scale;
    if (!CZM_Matrix::InvertAffine(grid.toPixels, grid.toPage))
        return std::nullopt;
    return grid;
}

CZM_ShadingPicture CZM_ShadingPicture::OfFunction(const std::array<double, 4>& domain,
                                                  const CZM_Matrix& matrix, PointColor colorAt)
{
    CZM_ShadingPicture picture;
    picture.domain_ = domain;
    picture.matrix_ = matrix;
    picture.colorAt_ = std::move(colorAt);
    return picture;
}

// The function is sampled into the ramp here and not kept, so painting costs a lookup per pixel
// and not a call. Steps 0 and 1023 fall on t0 and t1. Without a function the ramp stays empty,
// which marks the colours as red, green and blue.
CZM_ShadingPicture CZM_ShadingPicture::OfMesh(CZM_MeshShading mesh, const ParameterColor& function, double t0,
                                              double t1)
{
    CZM_ShadingPicture picture;
    picture.mesh_ = true;
    picture.triangles_ = std::move(mesh);
    if (function) {
        picture.t0_ = t0;
        picture.t1_ = t1;
        picture.ramp_.resize(kRampSteps);
        for (int i = 0; i < kRampSteps; ++i)
            picture.ramp_[static_cast<std::size_t>(i)]
                = function(t0 + (t1 - t0) * i / (kRampSteps - 1)).value_or(kNoColor);
    }
    return picture;
}

// A function-based shading counts as painting even if its function may give no colour at some
// points.
bool CZM_ShadingPicture::Paints() const
{
    return !mesh_ || !triangles_.triangles.empty() || !triangles_.patches.empty();
}

// Averages a mesh's corner colours without regard to the size of its triangles or patches, and a
// function's colours over a grid of its domain. Samples without a colour are left out of the count
// as well as the sum; if none remain there is no mean.
std::optional<std::uint32_t> CZM_ShadingPicture::MeanColor() const
{
    double sum[3] = {};
    std::size_t count = 0;
    auto add = [&](std::uint32_t rgb) {
        if (rgb == kNoColor)
            return;
        sum[0] += rgb >> 16 & 0xFF;
        sum[1] += rgb >> 8 & 0xFF;
        sum[2] += rgb & 0xFF;
        ++count;
    };
    if (mesh_) {
        // The raster is made over an empty image just to borrow ColorOf, so parameters go through
        // the ramp before averaging; nothing may be painted with it.
        CZM_Image empty;
        Raster colors(empty, ramp_, t0_, t1_);
        for (const CZM_MeshTriangle& t : triangles_.triangles) {
            for (const CZM_MeshColor& c : t.colors)
                add(colors.ColorOf(c.data()));
        }
        for (const CZM_MeshPatch& p : triangles_.patches) {
            for (const CZM_MeshColor& c : p.colors)
                add(colors.ColorOf(c.data()));
        }
    } else {
        for (int i = 0; i < kMeanGrid; ++i) {
            for (int j = 0; j < kMeanGrid; ++j) {
                // Cell centres, so that the edges weigh no more than the middle.
                const double x = domain_[0] + (i + 0.5) / kMeanGrid * (domain_[1] - domain_[0]);
                const double y = domain_[2] + (j + 0.5) / kMeanGrid * (domain_[3] - domain_[2]);
                add(colorAt_(x, y).value_or(kNoColor));
            }
        }
    }
    if (count == 0)
        return std::nullopt;
    auto channel
        = [&](int i) { return static_cast<std::uint32_t>(std::lround(sum[i] / static_cast<double>(count))); };
    return channel(0) << 16 | channel(1) << 8 | channel(2);
}

// Trims to the box in shading space, where the box is upright, and only then maps to the page.
// Under a rotation the result can be larger than the painted shape, but it still encloses it. The
// background plays no part.
std::optional<CZM_Bounds> CZM_ShadingPicture::Extent(const CZM_Matrix& toPage) const
{
    std::vector<CZM_PointD> points;
    if (mesh_) {
        points.reserve(3 * triangles_.triangles.size() + 16 * triangles_.patches.size());
        for (const CZM_MeshTriangle& t : triangles_.triangles)
            points.insert(points.end(), t.points.begin(), t.points.end());
        // A patch lies inside the hull of its control points.
        for (const CZM_MeshPatch& p : triangles_.patches)
            points.insert(points.end(), p.points.begin(), p.points.end());
    } else {
        // The domain is a rectangle and the matrix affine, so its four corners bound everything in
        // between.
        for (const auto& [x, y] : {std::pair {domain_[0], domain_[2]}, std::pair {domain_[1], domain_[2]},
                                   std::pair {domain_[1], domain_[3]}, std::pair {domain_[0], domain_[3]}})
            points.push_back(matrix_.Map({x, y}));
    }
    if (points.empty())
        return std::nullopt;
    CZM_Bounds own = BoxOfPoints(points);
    if (box_) {
        const auto& b = *box_;
        const CZM_Bounds box
            = BoxOfPoints(std::array<CZM_PointD, 2> {CZM_PointD {b[0], b[1]}, CZM_PointD {b[2], b[3]}});
        own = {std::max(own.left, box.left), std::max(own.top, box.top), std::min(own.right, box.right),
               std::min(own.bottom, box.bottom)};
        // Boxes that merely touch give a box of no width or height, which is kept; only boxes that
        // are apart, or NaN, count as empty.
        if (!(own.right >= own.left && own.bottom >= own.top))
            return std::nullopt;
    }
    // All four corners are mapped, since a rotation or skew can make any of them the outermost.
    const std::array<CZM_PointD, 4> corners
        = {toPage.Map({own.left, own.top}), toPage.Map({own.right, own.top}),
           toPage.Map({own.right, own.bottom}), toPage.Map({own.left, own.bottom})};
    const CZM_Bounds placed = BoxOfPoints(corners);
    if (!(std::isfinite(placed.left) && std::isfinite(placed.right) && std::isfinite(placed.top)
          && std::isfinite(placed.bottom)))
        return std::nullopt;
    return placed;
}

bool CZM_ShadingPicture::Paint(const CZM_Matrix& toPage, const CZM_ShadingGrid& grid, bool withBackground,
                               CZM_Image& picture) const
{
    // This is the one failure that returns false; a shading that shows nothing still leaves a
    // valid picture and returns true.
    if (!picture.Create(grid.width, grid.height, 32))
        return false;
    picture.SetHasAlpha(true);
    // A very coarse grid could round to 0 per inch, so at least 1 is stored.
    const int dpi = std::max(1, static_cast<int>(std::lround(grid.resolution)));
    picture.SetResolution(dpi, dpi);
    CZM_Matrix toPixels;
    // The placement applies first and the grid second, taking shading space to the page and then
    // to pixels; swapping them would scale and shift in the wrong space.
    CZM_Matrix::Multiply(toPage, grid.toPixels, toPixels);
    CZM_Matrix toShading;
    if (!CZM_Matrix::InvertAffine(toPixels, toShading))
        return true;  // squeezed to a line: nothing shows
    Raster raster(picture, ramp_, t0_, t1_);
    // This must come before the background loop, since the box trims the background too.
    if (box_)
        raster.LimitTo(*box_, toShading);
    if (withBackground && background_) {
        for (int y = 0; y < raster.Height(); ++y) {
            for (int x = 0; x < raster.Width(); ++x)
                raster.Put(x, y, *background_);
        }
    }
    if (mesh_)
        PaintMesh(toPixels, raster);
    else
        PaintFunction(toPixels, raster);
    return true;
}

// Walks the pixels under the placed domain, maps each centre back to the domain and asks the
// function there, so the colour is exact for each pixel and needs no blending.
void CZM_ShadingPicture::PaintFunction(const CZM_Matrix& toPixels, Raster& raster) const
{
    CZM_Matrix domainToPixels;
    CZM_Matrix::Multiply(matrix_, toPixels, domainToPixels);
    CZM_Matrix toDomain;
    if (!CZM_Matrix::InvertAffine(domainToPixels, toDomain))
        return;
    // A domain may be given with its ends reversed; the comparisons below need them in order.
    const double x0 = std::min(domain_[0], domain_[1]);
    const double x1 = std::max(domain_[0], domain_[1]);
    const double y0 = std::min(domain_[2], domain_[3]);
    const double y1 = std::max(domain_[2], domain_[3]);
    const std::array<CZM_PointD, 4> corners = {domainToPixels.Map({x0, y0}), domainToPixels.Map({x1, y0}),
                                               domainToPixels.Map({x1, y1}), domainToPixels.Map({x0, y1})};
    const CZM_Bounds box = BoxOfPoints(corners);
    // The box is rounded outwards and may hold pixels beyond a rotated domain, so it only limits
    // the search; the test on each centre decides what is painted.
    const int firstRow = Clamped(std::floor(box.top), 0, raster.Height());
    const int lastRow = Clamped(std::ceil(box.bottom), -1, raster.Height() - 1);
    const int firstColumn = Clamped(std::floor(box.left), 0, raster.Width());
    const int lastColumn = Clamped(std::ceil(box.right), -1, raster.Width() - 1);
    for (int y = firstRow; y <= lastRow; ++y) {
        for (int x = firstColumn; x <= lastColumn; ++x) {
            const CZM_PointD d = toDomain.Map({x + 0.5, y + 0.5});
            // Put would reject a pixel outside the box anyway, but testing here saves a call to
            // the function for it.
            if (d.x < x0 || d.x > x1 || d.y < y0 || d.y > y1 || !raster.Inside(x, y))
                continue;
            raster.Put(x, y, colorAt_(d.x, d.y).value_or(kNoColor));
        }
    }
}

// Fills the loose triangles first, then the patches in two passes: one sizes every patch, so that
// the total is known, and one cuts and paints them. Later shapes paint over earlier ones, so the
// order of the mesh must be kept.
void CZM_ShadingPicture::PaintMesh(const CZM_Matrix& toPixels, Raster& raster) const
{
    using Vertex = Raster::Vertex;
    for (const CZM_MeshTriangle& t : triangles_.triangles)
        raster.Triangle({toPixels.Map(t.points[0]), t.colors[0]}, {toPixels.Map(t.points[1]), t.colors[1]},
                        {toPixels.Map(t.points[2]), t.colors[2]});
    if (triangles_.patches.empty())
        return;
    // Each patch is cut into cells by its size in pixels, fewer where the mesh would pass its
    // allowance of cells.
    std::vector<int> cells;
    // Holds one entry per patch, 0 for those skipped, so that the second pass can use the same
    // index.
    cells.reserve(triangles_.patches.size());
    double total = 0.0;
    for (const CZM_MeshPatch& patch : triangles_.patches) {
        std::array<CZM_PointD, 16> placed {};
        for (std::size_t i = 0; i < 16; ++i)
            placed[i] = toPixels.Map(patch.points[i]);
        // The patch lies within the hull of its control points, so if their box misses the picture
        // the patch does too. The box may be larger than the patch, which at worst costs some
        // extra cells.
        const CZM_Bounds box = BoxOfPoints(placed);
        const double size = std::max(box.right - box.left, box.bottom - box.top);
        const bool outside
            = box.right < 0.0 || box.left > raster.Width() || box.bottom < 0.0 || box.top > raster.Height();
        // A patch 30 pixels across gets ceil(7.5) = 8 cells a side. Patches off the picture or
        // with unbounded coordinates get 0 and take nothing from the allowance.
        const int n = std::isfinite(size) && !outside
            ? Clamped(std::ceil(size / kPatchCellPixels), 1, kMaxPatchCells)
            : 0;
        cells.push_back(n);
        total += static_cast<double>(n) * n;
    }
    // Cells grow with the square of n, so each side shrinks by the root: 5,000 patches of 40 by 40
    // make 8 million cells, thin is about 0.707, and each side falls to 28, for 3.92 million in
    // all.
    const double thin = total > kMaxMeshCells ? std::sqrt(kMaxMeshCells / total) : 1.0;
    std::vector<Vertex> grid;
    for (std::size_t k = 0; k < triangles_.patches.size(); ++k) {
        const CZM_MeshPatch& patch = triangles_.patches[k];
        // A patch in view keeps at least one cell, so thinning never makes it vanish.
        const int n = cells[k] == 0 ? 0 : std::max(1, static_cast<int>(cells[k] * thin));
        if (n == 0)
            continue;
        std::array<CZM_PointD, 16> p {};
        for (std::size_t i = 0; i < 16; ++i)
            p[i] = toPixels.Map(patch.points[i]);
        // n cells need n + 1 points a side, both edges included; the buffer is reused from patch
        // to patch.
        const auto side = static_cast<std::size_t>(n + 1);
        grid.assign(side * side, {});
        for (int i = 0; i <= n; ++i) {
            const double u = static_cast<double>(i) / n;
            const std::array<double, 4> bu = Bernstein(u);
            for (int j = 0; j <= n; ++j) {
                const double v = static_cast<double>(j) / n;
                const std::array<double, 4> bv = Bernstein(v);
                CZM_PointD at {0.0, 0.0};
                // Sums the 16 control points by the product of their weights: u follows the first
                // index of p(i, j) and v the second, matching both the point layout and the corner
                // colours below.
                for (std::size_t a = 0; a < 4; ++a) {
                    for (std::size_t b = 0; b < 4; ++b) {
                        at.x += bu[a] * bv[b] * p[4 * a + b].x;
                        at.y += bu[a] * bv[b] * p[4 * a + b].y;
                    }
                }
                // Corner colours p(0,0), p(0,3), p(3,3), p(3,0), blended across the patch's
                // parameters.
                CZM_MeshColor color {};
                // At u = 0 and v = 1 only colors[1] has weight, the colour of p(0, 3); in the
                // middle each corner gives a quarter.
                for (std::size_t c = 0; c < 3; ++c)
                    color[c] = static_cast<float>(
                        (1 - u) * (1 - v) * patch.colors[0][c] + (1 - u) * v * patch.colors[1][c]
                        + u * v * patch.colors[2][c] + u * (1 - v) * patch.colors[3][c]);
                grid[static_cast<std::size_t>(i) * side + static_cast<std::size_t>(j)] = {at, color};
            }
        }
        // Each cell is split along its diagonal from a to c. Neighbouring cells use the same grid
        // points, so no gap opens between them, and where a patch folds over itself the cell with
        // the higher i, then j, stays on top.
        for (std::size_t i = 0; i + 1 < side; ++i) {
            for (std::size_t j = 0; j + 1 < side; ++j) {
                const Vertex& a = grid[i * side + j];
                const Vertex& b = grid[(i + 1) * side + j];
                const Vertex& c = grid[(i + 1) * side + j + 1];
                const Vertex& d = grid[i * side + j + 1];
                raster.Triangle(a, b, c);
                raster.Triangle(a, c, d);
            }
        }
    }
}
