#include "exchange/cad/object_importer_gsd.h"

#include "exchange/cad/gsd_reader.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/text/font.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMm = CZM_TalvoObject::kUnitsPerInch / 25.4;  // internal units per millimetre

/// Builds the folder's objects as the records arrive.
class ObjectSink : public CZM_GsdSink {
public:
    explicit ObjectSink(CZM_TalvoObject& folder)
        : folder_(folder)
    { }

    void NewOutputShape() override
    {
        DropIfEmpty();
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        current_ = shape.get();
        folder_.AddChild(std::move(shape));
    }
    void EndOpenPath() override
    {
        if (current_) {
            Paths().EndPath(CZM_PathEnd::CloseIfEndsMeet);
        }
    }
    void ClosePath() override
    {
        if (current_) {
            Paths().EndPath(CZM_PathEnd::Close);
        }
    }
    void FillColor(int color) override
    {
        if (current_) {
            current_->SetFillColor(static_cast<std::uint32_t>(color));
        }
    }
    void OutlineColor(int color) override
    {
        if (current_) {
            current_->SetStrokeColor(static_cast<std::uint32_t>(color));
        }
    }
    void MoveTo(double x, double y) override
    {
        if (current_) {
            Paths().MoveTo(x * kMm, y * kMm, CZM_PathEnd::CloseIfEndsMeet);
        }
    }
    void LineTo(double x, double y) override
    {
        if (current_) {
            Paths().LineTo(x * kMm, y * kMm);
        }
    }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        if (current_) {
            Paths().CurveTo(x1 * kMm, y1 * kMm, x2 * kMm, y2 * kMm, x3 * kMm, y3 * kMm);
        }
    }
    void Ellipse(double cx, double cy, double rx, double ry) override
    {
        if (!current_) {
            return;
        }
        Paths().MoveTo((cx + rx) * kMm, cy * kMm, CZM_PathEnd::CloseIfEndsMeet);
        AppendArc(cx, cy, rx, ry, 0.0, 2.0 * kPi);
        Paths().EndPath(CZM_PathEnd::Close);
    }
    void Arc(double cx, double cy, double rx, double ry, double start, double end, double) override
    {
        if (!current_) {
            return;
        }
        // From the start angle toward increasing angles, measured with y up.
        double sweep = std::min(std::abs(end - start), 2.0 * kPi);
        if (end < start) {
            sweep = 2.0 * kPi - sweep;
        }
        if (sweep > 1e-5 && std::isfinite(sweep)) {
            AppendArc(cx, cy, rx, ry, start, sweep);
        }
        Paths().EndPath(CZM_PathEnd::AsIs);
    }
    void Text(const CZM_FileGraphtecGsd_Text& shape) override;
    void Image(const CZM_FileGraphtecGsd_Image& shape) override;

    /// Drops the shape that the last command opened when nothing was drawn into it.
    void Finish() { DropIfEmpty(); }

private:
    CZM_TalvoPathList& Paths() { return current_->GetPathList(); }

    void DropIfEmpty()
    {
        if (current_ && current_->GetPathCountRaw() == 0) {
            folder_.DeleteChild(current_);
        }
        current_ = nullptr;
    }

    /// Pieces of at most a quarter turn, y mirrored about the centre; a piece starts its own path
    /// only where the path so far does not end at its start.
    void AppendArc(double cx, double cy, double rx, double ry, double start, double sweep)
    {
        const auto at = [&](double a) {
            return CZM_PointD {(cx + rx * std::cos(a)) * kMm, (cy - ry * std::sin(a)) * kMm};
        };
        const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / (kPi / 2) - 1e-9)));
        const double step = sweep / pieces;
        const double k = 4.0 / 3.0 * std::tan(step / 4.0);
        const CZM_PointD first = at(start);
        const CZM_PointD end = Paths().GetEditPathEnd();
        if (!Paths().GetEditPath() || std::abs(end.x - first.x) > 1.0 || std::abs(end.y - first.y) > 1.0) {
            Paths().MoveTo(first.x, first.y, CZM_PathEnd::CloseIfEndsMeet);
        }
        for (int i = 0; i < pieces; ++i) {
            const double a = start + step * i, b = a + step;
            const CZM_PointD c1 {(cx + rx * (std::cos(a) - k * std::sin(a))) * kMm,
                                 (cy - ry * (std::sin(a) + k * std::cos(a))) * kMm};
            const CZM_PointD c2 {(cx + rx * (std::cos(b) + k * std::sin(b))) * kMm,
                                 (cy - ry * (std::sin(b) - k * std::cos(b))) * kMm};
            const CZM_PointD p = at(b);
            Paths().CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
        }
    }

    CZM_TalvoObject& folder_;
    CZM_TalvoObject* current_ = nullptr;
};

void ObjectSink::Text(const CZM_FileGraphtecGsd_Text& shape)
{
    DropIfEmpty();
    CZM_TalvoFont font;
    font.SetSystemFont(shape.GetFontName());
    const double size = shape.GetBoxHeight() / 25.4;  // inches
    if (!(size > 0.0) || shape.GetText().empty()) {
        return;
    }
    auto text = std::make_unique<CZM_TalvoObjectGroupText>();
    (void)text->SetFont(font, nullptr, true);
    (void)text->SetFontSize(size, CZM_TextSetFlags::None, true);
    {
        CZM_TalvoObjectGroupText::GlyphBatch batch(*text);
        for (const char c : shape.GetText()) {
            CZM_TalvoGlyphRequest request;
            request.code = static_cast<unsigned char>(c);  // one byte, one character (Latin-1)
            request.font = &font;
            request.size = size;
            auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
            if (!glyph->BuildFromFont(request)) {
                continue;
            }
            text->SetCaret(text->GetGlyphCount());
            (void)text->InsertGlyph(std::move(glyph), nullptr);
        }
    }
    if (text->GetGlyphCount() == 0) {
        return;
    }
    text->UpdateBoundsFromChildren();
    if (!shape.Points().empty()) {
        const CZM_PointD p = shape.Points().front();
        (void)text->SetPosition(p.x / 25.4, p.y / 25.4 - size);
    }
    folder_.AddChild(std::move(text));
}

void ObjectSink::Image(const CZM_FileGraphtecGsd_Image& shape)
{
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    if (!image->SetImage(shape.GetImage(), CZM_SetImageFlags::Store)) {
        return;
    }
    const double w = shape.GetWidth() / 25.4, h = shape.GetHeight() / 25.4;
    if (w > 0.0 && h > 0.0) {
        (void)image->SetSize(w, h);
    }
    const CZM_PointD p = shape.GetPosition();
    (void)image->SetPosition(p.x, p.y - h);
    folder_.AddChild(std::move(image));
}

}  // namespace

bool CZM_TalvoObjectImporterGsd::Validate(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[16] = {};
    return in.read(magic, 16) && std::string_view(magic, 16) == CZM_FileGraphtecGsd_Reader::kMagic;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterGsd::Import(const std::filesystem::path& path,
                                                                    CZM_ImportFlags flags)
{
    return ImportWholeFile(path, flags, CZM_FileGraphtecGsd_Reader::kMaxFileBytes,
                           "The GSD file is too large to import.");
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporterGsd::ImportFromMemory(std::span<const std::uint8_t> bytes, CZM_ImportFlags,
                                             std::string_view name)
{
    error_.clear();
    resolution_ = 25.4;
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    ObjectSink sink(*folder);
    CZM_FileGraphtecGsd_Reader reader;
    if (!reader.ReadContent(bytes, sink)) {
        return Fail("The file is not a GSD drawing, or it is damaged.");
    }
    sink.Finish();
    for (const auto& child : folder->Children()) {
        if (!child->IsGroup() && child->GetKind() != CZM_ObjectKind::Image) {
            child->RecomputePathBounds();
        }
    }
    folder->UpdateBoundsFromChildren();
    CombineEnclosedShapes(*folder);
    folder->UpdateBoundsFromChildren();
    if (!folder->HasChildren()) {
        return Fail("The GSD drawing holds nothing to import.");
    }
    if (folder->GetChildCount() == 1) {
        std::unique_ptr<CZM_TalvoObject> only = folder->Children().front()->RemoveFromParent();
        only->SetName(name);
        only->SetLibraryName(name);
        return only;
    }
    folder->SetName(name);
    folder->SetLibraryName(name);
    return folder;
}
