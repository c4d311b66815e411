/*
 * Straightens a marked quadrilateral into an upright rectangle: the input is checked, the target
 * size worked out, a perspective mapping computed from four corner pairs, and the warped pixels
 * packed as tight R, G, B rows. The file variant runs the same steps into a picture of its own,
 * then encodes that as JPEG and writes it. The caller's picture is first touched when the finished
 * rows are handed over, so the refusals before that leave it as it was.
 */
#include "imaging/scancut/scan_cut_rectify.h"

#include "foundation/files/safe_file_writer.h"
#include "foundation/images/image.h"
#include "foundation/images/image_limits.h"
#include "foundation/images/jpeg_image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace {

/// Twice the signed area of the quadrilateral top-left, top-right, bottom-right, bottom-left.
double DoubleArea(const std::array<CZM_PointD, 4>& p)
{
    using Corner = CZM_TalvoScanCutRectifyParams::Corner;
    // The corners are walked round the edge, not in enum order, which would cross the shape and
    // cancel its area. A 10 × 10 square sums to 200.
    const CZM_PointD ring[4]
        = {p[Corner::TopLeft], p[Corner::TopRight], p[Corner::BottomRight], p[Corner::BottomLeft]};
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        const CZM_PointD& a = ring[i];
        const CZM_PointD& b = ring[(i + 1) % 4];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

bool IsFinite(const std::array<CZM_PointD, 4>& points)
{
    for (const CZM_PointD& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    }
    return true;
}

}  // namespace

bool ScanCutRectifyPixels(const CZM_Image& picture, const CZM_TalvoScanCutRectifyParams& params,
                          CZM_Image& out)
{
    const int bytes = picture.GetBytesPerPixel();
    // Points are checked for NaN here because a NaN area would pass the comparison below.
    if (!picture.HasData() || (bytes != 3 && bytes != 4) || !IsFinite(params.points))
        return false;
    // Four points on one line, or three on one point, enclose nothing to straighten.
    if (std::abs(DoubleArea(params.points)) < 1.0)
        return false;
    const double wide = params.width * params.resolution;
    const double high = params.height * params.resolution;
    // Negated so that NaN fails; the upper limits keep both conversions to int in range.
    if (!(wide >= 1.0 && high >= 1.0 && wide < 1.0e6 && high < 1.0e6))
        return false;
    const int w = static_cast<int>(wide);
    const int h = static_cast<int>(high);
    // Two sides can each pass the test above and still be too much together, so the whole size is
    // checked before the target is allocated.
    if (!marlo::images::ImageByteCount(w, h, 3))
        return false;

    // The photograph's own pixels, not copied: the warp reads only what the target needs.
    const int type = bytes == 4 ? CV_8UC4 : CV_8UC3;
    // The matrix type wants a writable pointer, but the warp only reads from it. The row size is
    // passed because rows may be padded.
    const cv::Mat source(picture.GetHeight(), picture.GetWidth(), type,
                         const_cast<std::uint8_t*>(picture.GetPixels().data()),
                         static_cast<std::size_t>(picture.GetRowBytes()));

    using Corner = CZM_TalvoScanCutRectifyParams::Corner;
    const auto at = [&params](Corner corner) {
        return cv::Point2f(static_cast<float>(params.points[corner].x),
                           static_cast<float>(params.points[corner].y));
    };
    const cv::Point2f from[4]
        = {at(Corner::TopLeft), at(Corner::TopRight), at(Corner::BottomRight), at(Corner::BottomLeft)};
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    // Same corner order as `from`, since the two arrays are paired by index.
    const cv::Point2f to[4] = {{0.0F, 0.0F}, {fw, 0.0F}, {fw, fh}, {0.0F, fh}};

    cv::Mat target = cv::Mat::zeros(h, w, type);
    try {
        // The matrix leads from photograph to target; warpPerspective inverts it to look up a
        // source position for each target pixel.
        const cv::Mat m = cv::getPerspectiveTransform(from, to);
        cv::warpPerspective(source, target, m, cv::Size(w, h), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                            cv::Scalar(0, 0, 0));
    } catch (const cv::Exception&) {
        // The library reports a singular mapping or a failed allocation by throwing.
        return false;
    }

    // R, G, B of every pixel; alpha, where the photo had it, is dropped.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const auto* pixel = target.ptr<std::uint8_t>(y);
        std::uint8_t* written = rgb.data() + static_cast<std::size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x, pixel += bytes, written += 3) {
            written[0] = pixel[0];
            written[1] = pixel[1];
            written[2] = pixel[2];
        }
    }
    if (!out.Create(w, h, 24, std::move(rgb)))
        return false;
    const int dpi = static_cast<int>(params.resolution);
    out.SetResolution(dpi, dpi);
    return true;
}

bool ScanCutRectifyImage(const CZM_Image& picture, const CZM_TalvoScanCutRectifyParams& params)
{
    if (params.output.empty())
        return false;
    CZM_Image straight;
    if (!ScanCutRectifyPixels(picture, params, straight))
        return false;
    const int dpi = straight.GetXResolution();
    const std::vector<std::uint8_t> jpeg
        = EncodeJpegData(straight.GetWidth(), straight.GetHeight(), 24, straight.GetPixels(), 90, dpi, dpi);
    // An empty result means the encoding failed, and nothing is written then.
    return !jpeg.empty() && CZM_SafeFileWriter::WriteWholeFile(params.output, jpeg, FileSync::Skip);
}
