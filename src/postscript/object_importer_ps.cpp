#include "postscript/object_importer_ps.h"

#include "exchange/pdf/object_importer_pdf.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "postscript/postscript_vm.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>

namespace {

/// Internal units per PostScript point.
constexpr double kUnitsPerPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;
/// Outlines past this many internal units from the origin (about 1,000 feet) are dropped.
constexpr double kMaxInternal = 1.2e6;

/// Each component 0 to 1 as a byte, truncated (0.5 gives 127), in the objects' 0x00BBGGRR form.
std::uint32_t PackColor(double red, double green, double blue)
{
    auto byte = [](double c) -> std::uint32_t {
        const double v = std::trunc(c * 255.0);
        return !(v > 0.0) ? 0u : v > 255.0 ? 255u : static_cast<std::uint32_t>(v);
    };
    return 0xFF000000u | byte(blue) << 16 | byte(green) << 8 | byte(red);
}

bool IsSound(double v)
{
    return std::isfinite(v) && std::fabs(v * kUnitsPerPoint) < kMaxInternal;
}

bool IsSoundSubPath(const CZM_PostscriptVM_SubPath& subpath)
{
    return std::all_of(subpath.points.begin(), subpath.points.end(),
                       [](const CZM_PostscriptVM_PathPoint& p) { return IsSound(p.x) && IsSound(p.y); });
}

/// Builds one shape per paint (one per Illustrator compound path) as the interpreter paints.
/// Coordinates are mirrored (y down) and scaled to internal units; the group is moved to the
/// origin once at the end.
class ShapeBuilder final : public CZM_PostscriptVM_Painter {
public:
    void SetColor(double red, double green, double blue) override { color_ = PackColor(red, green, blue); }
    void StrokePath(const CZM_PostscriptVM_Path& path, double lineWidth) override
    {
        Paint(path, false, lineWidth);
    }
    void FillPath(const CZM_PostscriptVM_Path& path) override { Paint(path, true, 0.0); }

    bool Overflowed() const { return overflowed_; }
    bool Empty() const { return shapes_.empty(); }

    /// Hands the finished shapes to the group, in painting order.
    void Finish(CZM_TalvoObject& group)
    {
        for (auto& shape : shapes_) {
            CZM_TalvoPathList& paths = shape->GetPathList();
            paths.RecomputeBounds();
            paths.ClassifyContainment();
            shape->SetBoundsFromPathList(paths);
            group.AddChild(std::move(shape));
        }
        shapes_.clear();
    }

private:
    void Paint(const CZM_PostscriptVM_Path& path, bool fill, double lineWidth);
    void AppendOutline(CZM_TalvoObjectShape& shape, const CZM_PostscriptVM_Path& path, bool fill);
    void Style(CZM_TalvoObjectShape& shape, bool fill, double lineWidth) const;

    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes_;
    CZM_TalvoObjectShape* compound_ = nullptr;  // collects the paints of a compound path
    CZM_TalvoObjectShape* last_ = nullptr;  // the shape of the latest paint
    std::int64_t lastGeneration_ = -1;
    std::size_t lastPointCount_ = 0;
    std::uint32_t color_ = 0xFF000000u;
    bool overflowed_ = false;
};

void ShapeBuilder::Paint(const CZM_PostscriptVM_Path& path, bool fill, double lineWidth)
{
    // A lone moveto draws nothing, and a path of nothing else gives no shape.
    const bool drawable = std::any_of(path.SubPaths().begin(), path.SubPaths().end(),
                                      [](const CZM_PostscriptVM_SubPath& s) { return s.points.size() >= 2; });
    if (!drawable) {
        last_ = nullptr;
        return;
    }
    // The same outline painted again (a fill and a stroke of one path, or a fill between gsave and
    // grestore and a stroke after it) is one shape, filled and stroked.
    if (last_ != nullptr && path.Generation() == lastGeneration_ && path.PointCount() == lastPointCount_) {
        Style(*last_, fill, lineWidth);
        return;
    }
    const std::int32_t counter = path.GetCompoundCounter();
    CZM_TalvoObjectShape* shape = counter >= 2 ? compound_ : nullptr;
    if (shape == nullptr) {
        if (shapes_.size() >= CZM_TalvoObjectImporterPs::kMaxShapes) {
            overflowed_ = true;
            return;
        }
        auto made = std::make_unique<CZM_TalvoObjectShape>();
        made->SetFillType(CZM_FillType::None);
        made->SetStrokeType(CZM_StrokeType::None);
        shape = made.get();
        shapes_.push_back(std::move(made));
        compound_ = counter >= 1 ? shape : nullptr;
    }
    AppendOutline(*shape, path, fill);
    Style(*shape, fill, lineWidth);
    last_ = shape;
    lastGeneration_ = path.Generation();
    lastPointCount_ = path.PointCount();
}

void ShapeBuilder::AppendOutline(CZM_TalvoObjectShape& shape, const CZM_PostscriptVM_Path& path, bool fill)
{
    CZM_TalvoPathList& paths = shape.GetPathList();
    paths.BeginPath();
    const double f = kUnitsPerPoint;
    for (const CZM_PostscriptVM_SubPath& subpath : path.SubPaths()) {
        const auto& points = subpath.points;
        if (points.size() < 2 || !IsSoundSubPath(subpath)) {
            continue;
        }
        paths.MoveTo(points[0].x * f, -points[0].y * f, CZM_PathEnd::CloseIfEndsMeet);
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (!points[i].control) {
                paths.LineTo(points[i].x * f, -points[i].y * f);
                continue;
            }
            if (i + 2 >= points.size()) {
                break;  // a curve cut short
            }
            const auto& a = points[i];
            const auto& b = points[i + 1];
            const auto& c = points[i + 2];
            paths.CurveTo(a.x * f, -a.y * f, b.x * f, -b.y * f, c.x * f, -c.y * f);
            i += 2;
        }
        // A closed subpath ends on its start; a fill closes every subpath; a stroke leaves an
        // open one open unless its ends meet.
        paths.EndPath(subpath.closed || fill ? CZM_PathEnd::Close : CZM_PathEnd::CloseIfEndsMeet);
    }
}

void ShapeBuilder::Style(CZM_TalvoObjectShape& shape, bool fill, double lineWidth) const
{
    if (fill) {
        shape.SetFillColor(color_);
        shape.SetFillType(CZM_FillType::Color);
        return;
    }
    shape.SetStrokeColor(color_);
    shape.SetStrokeType(CZM_StrokeType::Color);
    // A zero width is the thinnest line the device shows: one pixel at 96 per inch.
    const double width = lineWidth * kUnitsPerPoint;
    (void)shape.SetStrokeWidth(std::isfinite(width) ? std::clamp(width, 1.0, kMaxInternal) : 1.0);
}

/// A PDF header at the start, with no PostScript header before it: an Illustrator file saved as
/// PDF, whose private data may hold PostScript fragments that are not meant to be run.
bool IsPdfFirst(std::span<const std::uint8_t> bytes)
{
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                                std::min<std::size_t>(bytes.size(), 1024));
    const std::size_t pdf = head.find("%PDF-");
    return pdf != std::string_view::npos && head.substr(0, pdf).find("%!PS-Adobe") == std::string_view::npos;
}

}  // namespace

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterPs::Import(const std::filesystem::path& path,
                                                                   CZM_ImportFlags flags)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return Fail("The file cannot be opened.");
    }
    if (size > CZM_PostscriptVM::kMaxFileBytes) {
        return Fail("The file is too large to import.");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Fail("The file cannot be opened.");
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return Fail("The file cannot be read.");
    }
    return ImportFromMemory(bytes, flags, path.filename().string());
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporterPs::ImportFromMemory(std::span<const std::uint8_t> bytes, CZM_ImportFlags flags,
                                            std::string_view name)
{
    error_.clear();
    resolution_ = 72.0;
    if (IsPdfFirst(bytes)) {
        CZM_TalvoObjectImporterPdf pdf;
        auto root = pdf.ImportFromMemory(bytes, flags, name);
        if (!root) {
            return Fail(pdf.GetLastError());
        }
        return root;
    }
    ShapeBuilder builder;
    bool complete = false;
    bool started = false;
    bool refused = false;
    CZM_PsError code = CZM_PsError::None;
    {
        CZM_PostscriptVM vm;
        vm.SetPainter(&builder);
        complete = vm.RunStream(bytes);
        started = vm.Started();
        refused = vm.Refused();
        code = vm.GetError();
    }
    if (refused) {
        return Fail("This EPS file holds a PDF page together with a PDF reader written in PostScript, which "
                    "cannot be imported. Import the PDF file it was made from instead.");
    }
    if (!started) {
        return Fail("The file is not a PostScript, EPS or Illustrator file.");
    }
    if (builder.Overflowed()) {
        return Fail("The file repeats its shapes beyond any real drawing.");
    }
    if (builder.Empty()) {
        if (code == CZM_PsError::LimitCheck) {
            return Fail(
                "The file goes beyond what a drawing needs (it loops, nests too deeply or asks for too "
                "much memory) and was stopped before it drew anything.");
        }
        if (!complete) {
            return Fail("The file is damaged or uses PostScript that cannot be imported.");
        }
        return Fail(
            "The file holds no shapes that can be imported. Text and pictures are not imported; convert "
            "text to outlines and import it again.");
    }
    auto root = std::make_unique<CZM_TalvoObjectGroup>();
    builder.Finish(*root);
    root->UpdateBoundsFromChildren();
    if (!Has(flags, CZM_ImportFlags::KeepPlacement)) {
        const CZM_Bounds box = root->GetTightBox();
        ShiftLeaves(*root, -box.left, -box.top);
        root->UpdateBoundsFromChildren();
    }
    root->SetName(name);
    root->SetLibraryName(name);
    return root;
}

bool CZM_TalvoObjectImporterPs::Validate(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head.find("%!PS-Adobe") != std::string::npos || head.find("%PDF-") != std::string::npos;
}
