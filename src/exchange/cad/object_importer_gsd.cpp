/*
 * Builds shapes, texts and pictures in a folder from the records of a GSD drawing. The reader
 * calls the builder record by record, and the path and colour records act on one current object,
 * which the folder owns and the builder merely points to. Shape records replace that object, and
 * texts clear it. After reading, the importer drops a trailing empty shape, computes bounds,
 * merges enclosed shapes by them, and returns either the folder or its single remaining object;
 * these steps depend on that order.
 */
#include "exchange/cad/object_importer_gsd.h"

#include "exchange/cad/cad_pictures.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group_folder.h"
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

}  // namespace

CZM_GsdObjectBuilder::CZM_GsdObjectBuilder(CZM_TalvoObject& folder, std::string baseName)
    : folder_(folder)
    , baseName_(std::move(baseName))
{ }

void CZM_GsdObjectBuilder::NewOutputShape()
{
    DropIfEmpty();
    BeginShape();
}

void CZM_GsdObjectBuilder::BeginShape()
{
    // The pointer is taken before the move, because the folder owns the shape from then on. It has
    // to be given up when the folder deletes the shape, as DropIfEmpty does.
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    current_ = shape.get();
    folder_.AddChild(std::move(shape));
}

void CZM_GsdObjectBuilder::EndOpenPath()
{
    if (CZM_TalvoPathList* paths = Paths()) {
        paths->EndPath(CZM_PathEnd::CloseIfEndsMeet);
    }
}

void CZM_GsdObjectBuilder::EndShapePath()
{
    EndOpenPath();
}

void CZM_GsdObjectBuilder::ClosePath()
{
    if (CZM_TalvoPathList* paths = Paths()) {
        // Closes the path whether or not its ends meet, unlike EndOpenPath.
        paths->EndPath(CZM_PathEnd::Close);
    }
}

void CZM_GsdObjectBuilder::FillColor(int color)
{
    // Asking for the paths is the test for a current shape, so a picture that is the current
    // object keeps its colours.
    if (Paths()) {
        current_->SetFillColor(static_cast<std::uint32_t>(color));
    }
}

void CZM_GsdObjectBuilder::OutlineColor(int color)
{
    if (Paths()) {
        current_->SetStrokeColor(static_cast<std::uint32_t>(color));
    }
}

void CZM_GsdObjectBuilder::MoveTo(double x, double y)
{
    if (CZM_TalvoPathList* paths = Paths()) {
        paths->MoveTo(x * kMm, y * kMm, CZM_PathEnd::CloseIfEndsMeet);
    }
}

void CZM_GsdObjectBuilder::LineTo(double x, double y)
{
    if (CZM_TalvoPathList* paths = Paths()) {
        paths->LineTo(x * kMm, y * kMm);
    }
}

void CZM_GsdObjectBuilder::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (CZM_TalvoPathList* paths = Paths()) {
        paths->CurveTo(x1 * kMm, y1 * kMm, x2 * kMm, y2 * kMm, x3 * kMm, y3 * kMm);
    }
}

void CZM_GsdObjectBuilder::Ellipse(double cx, double cy, double rx, double ry)
{
    CZM_TalvoPathList* paths = Paths();
    if (!paths) {
        return;
    }
    // Starting at angle 0, the rightmost point, puts the path's end where AppendArc begins, so the
    // arc goes on in this path and does not open a second one.
    paths->MoveTo((cx + rx) * kMm, cy * kMm, CZM_PathEnd::CloseIfEndsMeet);
    AppendArc(cx, cy, rx, ry, 0.0, 2.0 * kPi);
    paths->EndPath(CZM_PathEnd::Close);
}

// The last parameter, the ratio, is not used.
void CZM_GsdObjectBuilder::Arc(double cx, double cy, double rx, double ry, double start, double end, double)
{
    CZM_TalvoPathList* paths = Paths();
    if (!paths) {
        return;
    }
    // From the start angle toward increasing angles, measured with y up.
    double sweep = std::min(std::abs(end - start), 2.0 * kPi);
    // An end below the start means that the arc passes through angle 0. From 270 to 0 degrees the
    // difference is 270, and the sweep becomes 360 - 270 = 90 degrees.
    if (end < start) {
        sweep = 2.0 * kPi - sweep;
    }
    // A sweep of next to nothing, as when start and end are equal, adds no curve, but the path is
    // still ended below.
    if (sweep > 1e-5 && std::isfinite(sweep)) {
        AppendArc(cx, cy, rx, ry, start, sweep);
    }
    paths->EndPath(CZM_PathEnd::AsIs);
}

// The common guard of the drawing records: null both when there is no current object and when the
// current object is a picture.
CZM_TalvoPathList* CZM_GsdObjectBuilder::Paths()
{
    return current_ && current_->GetKind() == CZM_ObjectKind::Shape ? &current_->GetPathList() : nullptr;
}

void CZM_GsdObjectBuilder::DropIfEmpty()
{
    // The test through Paths() keeps a picture from being deleted here. The pointer is cleared in
    // either case, since after a deletion it would point at a destroyed object.
    if (Paths() && current_->GetPathCountRaw() == 0) {
        folder_.DeleteChild(current_);
    }
    current_ = nullptr;
}

/// Pieces of at most a quarter turn, y mirrored about the centre; a piece starts its own path
/// only where the path so far does not end at its start.
void CZM_GsdObjectBuilder::AppendArc(double cx, double cy, double rx, double ry, double start, double sweep)
{
    // Dereferenced without a test, so callers check Paths() first, as Ellipse and Arc do.
    CZM_TalvoPathList& paths = *Paths();
    const auto at = [&](double a) {
        return CZM_PointD {(cx + rx * std::cos(a)) * kMm, (cy - ry * std::sin(a)) * kMm};
    };
    // Taking off 1e-9 before rounding up keeps a rounding error from adding a piece: a full turn
    // gives 4, not 5. A sweep of 100 degrees gives 2 pieces of 50.
    const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / (kPi / 2) - 1e-9)));
    const double step = sweep / pieces;
    // The usual handle length for a circular arc as a cubic curve, as a share of the radius; about
    // 0.5523 for a quarter turn.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    const CZM_PointD first = at(start);
    const CZM_PointD end = paths.GetEditPathEnd();
    // A gap of up to one internal unit each way counts as joined.
    if (!paths.GetEditPath() || std::abs(end.x - first.x) > 1.0 || std::abs(end.y - first.y) > 1.0) {
        paths.MoveTo(first.x, first.y, CZM_PathEnd::CloseIfEndsMeet);
    }
    for (int i = 0; i < pieces; ++i) {
        const double a = start + step * i, b = a + step;
        // The handles lie on the tangents at both ends. For centre (10, 10), radius 5 and the
        // quarter from 0 to 90 degrees, in millimetres: start (15, 10), handles (15, 7.24) and
        // (12.76, 5), end (10, 5).
        const CZM_PointD c1 {(cx + rx * (std::cos(a) - k * std::sin(a))) * kMm,
                             (cy - ry * (std::sin(a) + k * std::cos(a))) * kMm};
        const CZM_PointD c2 {(cx + rx * (std::cos(b) + k * std::sin(b))) * kMm,
                             (cy - ry * (std::sin(b) - k * std::cos(b))) * kMm};
        const CZM_PointD p = at(b);
        paths.CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    }
}

void CZM_GsdObjectBuilder::AddImage(const CZM_Image& image, double left, double top, double right,
                                    double bottom)
{
    // Counted before the picture is placed, so one that cannot be placed still uses up a number.
    ++pictures_;
    std::unique_ptr<CZM_TalvoObject> object = NewPlacedPicture(image, left, top, right, bottom);
    if (!object) {
        return;
    }
    current_ = object.get();
    folder_.AddChild(std::move(object));
}

void CZM_GsdObjectBuilder::AddGradientImage(const CZM_Image& image, std::uint32_t)
{
    // The counter is shared with AddImage: after one placed picture, the first fill is named
    // "_grad2".
    ++pictures_;
    if (Paths()) {
        (void)ApplyPatternPicture(*current_, image, baseName_ + "_grad" + std::to_string(pictures_) + ".png");
    }
}

void CZM_GsdObjectBuilder::Text(const CZM_FileGraphtecGsd_Text& shape)
{
    DropIfEmpty();
    CZM_TalvoFont font;
    font.SetSystemFont(shape.GetFontName());
    const double size = shape.GetBoxHeight() / 25.4;  // inches
    // Written as a negated comparison so that a size that is not a number is turned away along
    // with zero and negative ones.
    if (!(size > 0.0) || shape.GetText().empty()) {
        return;
    }
    auto text = std::make_unique<CZM_TalvoObjectGroupText>();
    (void)text->SetFont(font, nullptr, true);
    (void)text->SetFontSize(size, CZM_TextSetFlags::None, true);
    {
        // The inner block ends the batch before the glyphs are counted and the bounds are
        // computed.
        CZM_TalvoObjectGroupText::GlyphBatch batch(*text);
        // The lines are laid out once, after the last letter, rather than after each.
        const bool typing = text->BeginTypingBatch();
        for (const char c : shape.GetText()) {
            CZM_TalvoGlyphRequest request;
            // Without the cast, bytes above 127 could turn into negative codes where char is
            // signed; 0xE9 has to arrive as 233.
            request.code = static_cast<unsigned char>(c);  // one byte, one character (Latin-1)
            request.font = &font;
            request.size = size;
            auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
            // A character that the font cannot build is left out and the rest of the text goes on.
            if (!glyph->BuildFromFont(request)) {
                continue;
            }
            // The caret goes to the end before each insertion, so the letters keep their order.
            text->SetCaret(text->GetGlyphCount());
            (void)text->InsertGlyph(std::move(glyph), nullptr);
        }
        if (typing)
            text->EndTypingBatch();
    }
    if (text->GetGlyphCount() == 0) {
        return;
    }
    text->UpdateBoundsFromChildren();
    if (!shape.Points().empty()) {
        // The first point is in millimetres, and the text is placed one letter size above it. A
        // size of 1 inch and a point at (50.8, 50.8) give the position (2, 1).
        const CZM_PointD p = shape.Points().front();
        (void)text->SetPosition(p.x / 25.4, p.y / 25.4 - size);
    }
    folder_.AddChild(std::move(text));
}

void CZM_GsdObjectBuilder::Image(const CZM_FileGraphtecGsd_Image& shape)
{
    const double w = shape.GetWidth() / 25.4, h = shape.GetHeight() / 25.4;
    const CZM_PointD p = shape.GetPosition();
    // The record's position is the lower left corner of the picture, so the box reaches up from it
    // by the height. A picture that cannot be placed adds nothing.
    if (std::unique_ptr<CZM_TalvoObject> image
        = NewPlacedPicture(shape.GetImage(), p.x, p.y - h, p.x + w, p.y)) {
        folder_.AddChild(std::move(image));
    }
}

bool CZM_TalvoObjectImporterGsd::Validate(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file shorter than the 16 bytes of the signature fails the read and is refused.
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
    // The file's units per inch, as it measures in millimetres.
    resolution_ = 25.4;
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    CZM_GsdObjectBuilder sink(*folder, std::filesystem::path(name).stem().string());
    CZM_FileGraphtecGsd_Reader reader;
    if (!reader.ReadContent(bytes, sink)) {
        return Fail("The file is not a GSD drawing, or it is damaged.");
    }
    sink.Finish();
    // Shapes have had no bounds computed while they were drawn. Groups and pictures are passed
    // over; Text has already updated the bounds of its own objects.
    for (const auto& child : folder->Children()) {
        if (!child->IsGroup() && child->GetKind() != CZM_ObjectKind::Image) {
            child->RecomputePathBounds();
        }
    }
    folder->UpdateBoundsFromChildren();
    // Has to follow the bounds above, which decide what lies inside what. The folder's bounds are
    // taken again afterwards because its children may have changed.
    CombineEnclosedShapes(*folder);
    folder->UpdateBoundsFromChildren();
    if (!folder->HasChildren()) {
        return Fail("The GSD drawing holds nothing to import.");
    }
    // Counted after the merge, so a ring whose outline and hole came as two shapes comes back as
    // one object. It is taken out of the folder first, because the folder is destroyed on return.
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
