/*
 * Turns the drawing calls that the WPC reader makes into a tree of mat objects. ImportFromMemory
 * hands the reader an ObjectSink, which adds new objects to the group on top of a stack and sends
 * path calls to the object begun last. Path coordinates go from inches to object units on the way
 * in, but keep the file's y direction until the finished tree is rebased. A shape must therefore
 * be begun before its path calls, and its fill and pattern must arrive before another object
 * begins.
 */
#include "exchange/cad/object_importer_wpc.h"

#include "exchange/cad/cad_pictures.h"
#include "exchange/cad/wpc_reader.h"
#include "foundation/files/file_path.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "objects/text/font.h"
#include "objects/text/object_glyph.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

// The tree under the root owns the objects; the sink keeps only raw pointers into it, so the root
// must outlive the sink.
class ObjectSink : public CZM_WpcSink {
public:
    ObjectSink(CZM_TalvoObject& root, std::string baseName)
        : baseName_(std::move(baseName))
    {
        groups_.push_back(&root);
    }

    void BeginGroup() override
    {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        CZM_TalvoObject* raw = group.get();
        groups_.back()->AddChild(std::move(group));
        groups_.push_back(raw);
    }
    void EndGroup() override
    {
        // The root stays at the bottom of the stack, so groups_.back() is valid even after more
        // ends than begins.
        if (groups_.size() > 1) {
            groups_.pop_back();
        }
    }
    void BeginShape() override
    {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        current_ = shape.get();
        groups_.back()->AddChild(std::move(shape));
    }
    // Leaves current_ set, because the reader sends a path's fill and pattern after this call.
    void EndShape() override
    {
        if (Paths()) {
            Paths()->EndPath(CZM_PathEnd::CloseIfEndsMeet);
        }
    }
    void OutlineAttributes(std::uint32_t, std::uint32_t, std::uint32_t) override { }
    void FillAttributes(std::uint32_t style, std::uint32_t color) override
    {
        if (!current_) {
            return;
        }
        current_->SetFillColor(color);
        // Style 5 removes the fill and style 0 paints it in the colour; with another style the
        // shape keeps its fill type.
        if (style == 5) {
            current_->SetFillType(CZM_FillType::None);
        } else if (style == 0) {
            current_->SetFillType(CZM_FillType::Color);
        }
    }
    void PatternImage(const CZM_Image& image, std::uint32_t) override;
    void MoveTo(double x, double y) override
    {
        if (Paths()) {
            Paths()->MoveTo(x * kInch, y * kInch, CZM_PathEnd::CloseIfEndsMeet);
        }
    }
    void LineTo(double x, double y) override
    {
        if (Paths()) {
            Paths()->LineTo(x * kInch, y * kInch);
        }
    }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        if (Paths()) {
            Paths()->CurveTo(x1 * kInch, y1 * kInch, x2 * kInch, y2 * kInch, x3 * kInch, y3 * kInch);
        }
    }
    void Arc(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void Circle(const CZM_WpcBox& box) override
    {
        // A new shape comes first, or the ellipse would join the paths of the shape before it.
        BeginShape();
        Paths()->AddEllipse(Box(box));
    }
    void Ellipse(const CZM_WpcBox& box) override
    {
        BeginShape();
        Paths()->AddEllipseInRect(Box(box));
    }
    // Draws the box outline and both diagonals as three paths of one shape. The outline returns to
    // its starting corner so that its ends meet and it can be closed.
    void DrillPoint(const CZM_WpcBox& box) override
    {
        BeginShape();
        const CZM_Bounds b = Box(box);
        CZM_TalvoPathList& p = *Paths();
        p.MoveTo(b.left, b.top, CZM_PathEnd::CloseIfEndsMeet);
        p.LineTo(b.right, b.top);
        p.LineTo(b.right, b.bottom);
        p.LineTo(b.left, b.bottom);
        p.LineTo(b.left, b.top);
        p.MoveTo(b.left, b.top, CZM_PathEnd::CloseIfEndsMeet);
        p.LineTo(b.right, b.bottom);
        p.MoveTo(b.right, b.top, CZM_PathEnd::CloseIfEndsMeet);
        p.LineTo(b.left, b.bottom);
        p.EndPath(CZM_PathEnd::CloseIfEndsMeet);
    }
    void Image(const CZM_Image& image, const CZM_WpcBox& box) override
    {
        // The box is passed on in inches, unlike the scaled path coordinates.
        std::unique_ptr<CZM_TalvoObject> object = NewPlacedPicture(image, box[0], box[1], box[2], box[3]);
        if (!object) {
            return;
        }
        current_ = object.get();
        groups_.back()->AddChild(std::move(object));
    }
    void TextLine(std::span<const CZM_FileFuntimeWpc_GlyphRecord> glyphs) override;

private:
    static CZM_Bounds Box(const CZM_WpcBox& box)
    {
        return {box[0] * kInch, box[1] * kInch, box[2] * kInch, box[3] * kInch};
    }
    // Null before the first object and while the last one is an image, so path calls are then
    // dropped. Only a caller that has just begun a shape may use the result unchecked.
    CZM_TalvoPathList* Paths()
    {
        return current_ && current_->GetKind() != CZM_ObjectKind::Image ? &current_->GetPathList() : nullptr;
    }

    std::string baseName_;
    // Open groups, the root first; new objects are added to the last one.
    std::vector<CZM_TalvoObject*> groups_;
    CZM_TalvoObject* current_ = nullptr;
    int pictures_ = 0;
};

void ObjectSink::Arc(double x1, double y1, double x2, double, double x3, double y3)
{
    CZM_TalvoPathList* paths = Paths();
    if (!paths) {
        return;
    }
    // From the current point to the end, on a circle whose radius is the distance from the
    // radius point; x2 above 0.5 turns the other way.
    const CZM_PointD S = paths->GetEditPathEnd();
    const CZM_PointD P {x1 * kInch, y1 * kInch};
    const CZM_PointD E {x3 * kInch, y3 * kInch};
    const double r = std::hypot(P.x - S.x, P.y - S.y);
    const double chord = std::hypot(E.x - S.x, E.y - S.y);
    if (!(r > 0.0) || !(chord > 0.0) || !std::isfinite(r)) {
        return;  // no radius, or an arc back to its own start: nothing to draw
    }
    const bool reverse = x2 > 0.5;
    // Dividing by the radius gives a unit circle, so the centre depends only on the chord d
    // between the scaled ends; the results are multiplied by r again below.
    const CZM_PointD s {S.x / r, S.y / r}, e {E.x / r, E.y / r}, d {e.x - s.x, e.y - s.y};
    // Distance from the chord's middle to the centre, in radii. With s (1, 0) and e (0, 1), d
    // squared is 2, w is 0.5 and the centre is (0, 0). A chord longer than the diameter would give
    // a negative root, so it is held at 0 and the centre falls on the middle.
    double w = std::sqrt(std::max(0.0, 1.0 / (d.x * d.x + d.y * d.y) - 0.25));
    if (reverse) {
        w = -w;
    }
    const CZM_PointD c {(s.x + e.x) / 2 - w * d.y, (s.y + e.y) / 2 + w * d.x};
    const double t1 = std::atan2(s.y - c.y, s.x - c.x);
    double delta = std::atan2(e.y - c.y, e.x - c.x) - t1;
    // atan2 differences can come out with the wrong sign; a full turn is added or taken so that
    // the sweep runs in the chosen direction.
    if (!reverse && delta < 0) {
        delta += 2 * std::numbers::pi;
    }
    if (reverse && delta > 0) {
        delta -= 2 * std::numbers::pi;
    }
    // One cubic for each quarter turn at most. The small surplus keeps a quarter that rounds
    // slightly high from being split in two; a half turn gives 2 pieces.
    const int n = static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2 + 0.001)));
    for (int i = 0; i < n; ++i) {
        const double a = t1 + delta * i / n, b = t1 + delta * (i + 1) / n;
        // Length of the control arms for a cubic that follows the arc, about 0.552 for a quarter
        // turn. It takes the sign of the sweep, so reversed arcs need no case of their own.
        const double k = 4.0 / 3.0 * std::tan((b - a) / 4);
        paths->CurveTo((c.x + std::cos(a) - k * std::sin(a)) * r, (c.y + std::sin(a) + k * std::cos(a)) * r,
                       (c.x + std::cos(b) + k * std::sin(b)) * r, (c.y + std::sin(b) - k * std::cos(b)) * r,
                       (c.x + std::cos(b)) * r, (c.y + std::sin(b)) * r);
    }
}

// Names count up within one import: the first pattern of "sign.wpc" is called "sign_grad1.png".
void ObjectSink::PatternImage(const CZM_Image& image, std::uint32_t)
{
    if (current_) {
        (void)ApplyPatternPicture(*current_, image,
                                  baseName_ + "_grad" + std::to_string(++pictures_) + ".png");
    }
}

void ObjectSink::TextLine(std::span<const CZM_FileFuntimeWpc_GlyphRecord> glyphs)
{
    if (glyphs.empty()) {
        return;
    }
    auto line = std::make_unique<CZM_TalvoObjectGroup>();
    for (const CZM_FileFuntimeWpc_GlyphRecord& record : glyphs) {
        CZM_TalvoFont font;
        font.SetSystemFont(record.fontName);
        CZM_TalvoGlyphRequest request;
        request.code = record.code;
        request.font = &font;
        // A record without a size takes the height of its box: y1 1.0 and y2 1.5 give 0.5. If that
        // is not positive either, the character is skipped.
        request.size = record.size > 0.0 ? record.size : record.y2 - record.y1;
        CZM_TalvoObjectGlyph glyph;
        if (!(request.size > 0.0) || !glyph.BuildFromFont(request)) {
            continue;
        }
        std::unique_ptr<CZM_TalvoObject> shape = glyph.ConvertToShape(false);
        if (!shape || shape->GetPathCountRaw() == 0) {
            continue;
        }
        // The outline is fitted to the record's box, so the line keeps the file's widths and
        // spacing even if the installed font has other proportions.
        shape->RefreshGeometry(CZM_TransformFlags::None);
        (void)shape->SetSize(record.x2 - record.x1, record.y2 - record.y1);
        (void)shape->SetPosition(record.x1, record.y1);
        shape->CommitTransformParts(CZM_Matrix(), CZM_TransformFlags::MatrixOnly);
        // The whole drawing is mirrored top to bottom at the end of the import; this flip cancels
        // that for the letters.
        shape->FlipVertical(false, 0.0);
        line->AddChild(std::move(shape));
    }
    if (line->HasChildren()) {
        groups_.back()->AddChild(std::move(line));
    }
}

}  // namespace

// Uses the reader's own size limit, so both ways of opening a file share one bound.
std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterWpc::Import(const std::filesystem::path& path,
                                                                    CZM_ImportFlags flags)
{
    return ImportWholeFile(path, flags, CZM_FileFuntimeWpc_Reader::kMaxFileBytes,
                           "The WPC file is too large to import.");
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporterWpc::ImportFromMemory(std::span<const std::uint8_t> bytes, CZM_ImportFlags,
                                             std::string_view name)
{
    error_.clear();
    resolution_ = kInch;
    auto root = std::make_unique<CZM_TalvoObjectGroup>();
    ObjectSink sink(*root, std::filesystem::path(name).stem().string());
    CZM_FileFuntimeWpc_Reader reader;
    // The sink may have added objects before a failure; they go with the local root.
    if (!reader.ReadContent(bytes, sink)) {
        return Fail("The file is not a WPC drawing, or it is damaged.");
    }
    // Done before the test for children, so a drawing of nothing but empty pictures counts as
    // empty.
    RemoveEmptyGroups(*root);
    if (!root->HasChildren()) {
        return Fail("The WPC drawing holds nothing to import.");
    }
    root->RefreshGeometry(CZM_TransformFlags::None);
    root->UpdateBoundsFromChildren();
    double left = 0, right = 0, top = 0, bottom = 0;
    root->GetBoundsRaw(left, right, top, bottom);
    root->ReapplyTransform(CZM_TransformFlags::Commit);
    // Mirroring y about top + bottom keeps the drawing in its own height: with bounds 2 and 6 the
    // sum is 8, so 2 becomes 6 and 6 becomes 2. The bounds must be current before this step and
    // are computed again after it.
    root->RebaseCoordinates(left, 0.0, top + bottom, true);
    root->RefreshGeometry(CZM_TransformFlags::None);
    root->UpdateBoundsFromChildren();
    root->SetName(name);
    root->SetLibraryName(name);
    return root;
}
