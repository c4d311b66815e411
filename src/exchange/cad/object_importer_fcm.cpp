/*
 * Converts FCM cutting files to page objects and back. On import the file reader drives a sink
 * piece by piece; the sink gathers shapes for the open piece and hands them to a group when the
 * piece ends, so every path call has to fall between a BeginPiece and its EndPiece. On export the
 * page's layers are flattened into a list, and a recursive walk writes each listed object with its
 * descendants into one piece. Coordinates come in as hundredths of a millimetre; going out, piece
 * boxes and marker radii are in millimetres and outline points in inches.
 */
#include "exchange/cad/object_importer_fcm.h"

#include "document/document.h"
#include "document/page.h"
#include "exchange/cad/fcm_file.h"
#include "foundation/images/bmp_image.h"
#include "foundation/images/image.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"

#include <algorithm>
#include <fstream>

namespace {

/// What a path of the given kind is for: cut, drawn with a pen, or the cut line of print and cut.
CZM_CutDrawType CutDrawTypeOf(std::uint32_t flags)
{
    // The marker bit is cleared and the lowest bit set, so closed paths and round markers reach
    // the same case as a plain open path of their kind. A kind without a case here counts as cut.
    switch (static_cast<CZM_FcmPathKind>((flags & ~kFcmMarkerFlag) | 1u)) {
    case CZM_FcmPathKind::DrawOpen:
        return CZM_CutDrawType::Draw;
    case CZM_FcmPathKind::PrintCutOpen:
        return CZM_CutDrawType::PrintCutCut;
    default:
        return CZM_CutDrawType::Cut;
    }
}

/// Builds one shape per piece in the group as the reader reports them, cut, drawn or the cut
/// line of print and cut as its paths are. A piece whose paths are for more than one of these
/// becomes a group of one shape for each, in the order they first come.
class ShapeSink : public CZM_FcmSink {
public:
    // The group is held by reference, not owned, and has to outlive the sink.
    explicit ShapeSink(CZM_TalvoObject& group)
        : group_(group)
    { }

    void BeginPiece() override
    {
        shapes_.clear();
        // One shape exists before any path is known, so the coordinate calls need no null test.
        // Cut is provisional: the first BeginPath puts the real type in its place.
        shape_ = NewShape(CZM_CutDrawType::Cut);
        typed_ = false;
    }
    void EndPiece() override
    {
        // The shape in use when the piece ends still has its last path open. Paths are ended first
        // so that the bounds are taken from finished outlines.
        for (const std::unique_ptr<CZM_TalvoObjectShape>& shape : shapes_) {
            shape->GetPathList().EndPath(CZM_PathEnd::CloseIfEndsMeet);
            shape->RecomputePathBounds();
        }
        if (shapes_.size() == 1) {
            group_.AddChild(std::move(shapes_.front()));
        } else {
            auto piece = std::make_unique<CZM_TalvoObjectGroup>();
            for (std::unique_ptr<CZM_TalvoObjectShape>& shape : shapes_)
                piece->AddChild(std::move(shape));
            piece->UpdateBoundsFromChildren();
            group_.AddChild(std::move(piece));
        }
        // The vector holds emptied pointers by now. shape_ is not reset, so no path call may
        // follow until the next BeginPiece.
        shapes_.clear();
    }
    void BeginPath(std::uint32_t flags) override
    {
        const CZM_CutDrawType type = CutDrawTypeOf(flags);
        // Retyping the provisional shape avoids an empty cut shape beside the real one: a piece of
        // pen paths alone ends with one Draw shape, not a group of two.
        if (!typed_) {
            // The piece's first path says what its first shape is for.
            shape_->SetCutDrawType(type);
            typed_ = true;
            return;
        }
        // Further paths of the same type share the shape; the MoveTo that starts each one ends the
        // outline before it.
        if (TypeOf(*shape_) == type)
            return;
        Paths().EndPath(CZM_PathEnd::CloseIfEndsMeet);
        // An earlier shape of this type is taken up again before a new one is made. Paths that
        // come as cut, draw, cut give two shapes, the third path going back into the first.
        const auto same = std::find_if(shapes_.begin(), shapes_.end(),
                                       [type](const auto& shape) { return TypeOf(*shape) == type; });
        shape_ = same != shapes_.end() ? same->get() : NewShape(type);
    }
    void MoveTo(double x, double y) override
    {
        Paths().MoveTo(x * kScale, y * kScale, CZM_PathEnd::CloseIfEndsMeet);
    }
    void LineTo(double x, double y) override { Paths().LineTo(x * kScale, y * kScale); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        Paths().CurveTo(x1 * kScale, y1 * kScale, x2 * kScale, y2 * kScale, x3 * kScale, y3 * kScale);
    }
    void Marker(double r, double x, double y) override
    {
        // A marker arrives without a MoveTo, so the outline before it is ended here. The ellipse
        // is given by its box: radius 150 at (1000, 1000) spans 850 to 1150 both ways, before
        // scaling.
        Paths().EndPath(CZM_PathEnd::CloseIfEndsMeet);
        Paths().AddEllipse({(x - r) * kScale, (y - r) * kScale, (x + r) * kScale, (y + r) * kScale});
    }

    /// Internal units per hundredth of a millimetre.
    static constexpr double kScale = CZM_TalvoObject::kUnitsPerInch / 2540.0;

private:
    CZM_TalvoPathList& Paths() { return shape_->GetPathList(); }

    static CZM_CutDrawType TypeOf(const CZM_TalvoObject& shape)
    {
        // Cut is preset so that the result is defined even if the call leaves the variable alone;
        // its return value is ignored.
        CZM_CutDrawType type = CZM_CutDrawType::Cut;
        (void)shape.GetCutDrawType(type);
        return type;
    }

    // Adds a shape to the open piece, ready to take path calls. shapes_ owns it; the returned
    // pointer stays good when the vector grows, because the shapes themselves do not move.
    CZM_TalvoObjectShape* NewShape(CZM_CutDrawType type)
    {
        shapes_.push_back(std::make_unique<CZM_TalvoObjectShape>());
        CZM_TalvoObjectShape* shape = shapes_.back().get();
        shape->SetCutDrawType(type);
        shape->GetPathList().BeginPath();
        return shape;
    }

    CZM_TalvoObject& group_;
    // The piece's shapes until it ends, and the one its paths go to.
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes_;
    CZM_TalvoObjectShape* shape_ = nullptr;
    bool typed_ = false;  // whether the piece's first path has said what its first shape is for
};

// The way back from CutDrawTypeOf, with open or closed added. Types other than Draw and
// PrintCutCut become cut, so print-only objects have to be sorted out before this is called.
std::uint32_t PathKind(CZM_CutDrawType type, bool closed)
{
    const CZM_FcmPathKind kind = type == CZM_CutDrawType::Draw
        ? (closed ? CZM_FcmPathKind::DrawClosed : CZM_FcmPathKind::DrawOpen)
        : type == CZM_CutDrawType::PrintCutCut
        ? (closed ? CZM_FcmPathKind::PrintCutClosed : CZM_FcmPathKind::PrintCutOpen)
        : (closed ? CZM_FcmPathKind::CutClosed : CZM_FcmPathKind::CutOpen);
    return static_cast<std::uint32_t>(kind);
}

// Adds an empty piece with the object's tight box in millimetres. The file's content owns the
// piece, and the reference is for filling it.
CZM_FcmPiece& NewPiece(const CZM_TalvoObject& object, CZM_FcmFile& file)
{
    const CZM_Bounds& box = object.GetTightBox();
    constexpr double mm = 25.4 / CZM_TalvoObject::kUnitsPerInch;
    return *file.Content().AddPiece(
        std::make_unique<CZM_FcmPiece>(box.left * mm, box.top * mm, box.right * mm, box.bottom * mm));
}

// Writes the nodes as a start point followed by lines and curves, in inches. The path needs at
// least one node, since the start is read without a test.
void WriteOutline(const CZM_TalvoPath& path, CZM_FcmPath& out)
{
    constexpr double u = CZM_TalvoObject::kUnitsPerInch;
    const auto& nodes = path.Nodes();
    std::size_t i = 0;
    while (i + 1 < nodes.size() && nodes[i]->IsControlPoint()) {
        ++i;  // a path may begin with the handles of its closing curve
    }
    out.SetStart(nodes[i]->x / u, nodes[i]->y / u);
    for (++i; i < nodes.size(); ++i) {
        if (nodes[i]->IsControlPoint()) {
            if (i + 2 >= nodes.size()) {
                break;  // an unfinished curve ends the path
            }
            // A curve takes three nodes: two handles and its end point. With nodes P0 C1 C2 P3 P4
            // the start is P0, nodes 1 to 3 make the curve, i moves to 3, and the loop's own step
            // then reaches P4 as a line.
            for (std::size_t k = i; k < i + 3; ++k) {
                out.AddPoint(CZM_FcmSegment::Kind::Curves, nodes[k]->x / u, nodes[k]->y / u);
            }
            i += 2;
        } else {
            out.AddPoint(CZM_FcmSegment::Kind::Lines, nodes[i]->x / u, nodes[i]->y / u);
        }
    }
}

}  // namespace

bool CZM_TalvoObjectImporterFcm::Validate(const std::filesystem::path& path)
{
    // A file that cannot be opened, or that is shorter than four bytes, fails the read and is
    // refused.
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && std::string_view(magic, 4) == "#FCM";
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterFcm::Import(const std::filesystem::path& path,
                                                                    CZM_ImportFlags flags)
{
    return ImportWholeFile(path, flags, CZM_FcmFile::kMaxFileBytes, "The FCM file is too large to import.");
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectImporterFcm::ImportFromMemory(std::span<const std::uint8_t> bytes, CZM_ImportFlags,
                                             std::string_view name)
{
    error_.clear();
    // The file's units per inch: 2540 hundredths of a millimetre.
    resolution_ = 2540.0;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    ShapeSink sink(*group);
    // Pieces go into the group while reading is still under way. When the reader fails halfway,
    // the group is dropped together with the pieces it already has.
    if (!CZM_FcmFile::ReadStream(bytes, sink)) {
        return Fail("The file is not an FCM cutting file, or it is damaged.");
    }
    if (!group->HasChildren()) {
        return Fail("The FCM file holds no pieces.");
    }
    group->UpdateBoundsFromChildren();
    group->SetName(name);
    group->SetLibraryName(name);
    return group;
}

// True does not mean that something was written: pictures and print-only objects return true as
// well. False means that the object was passed over as hidden or as part of a clip.
bool CZM_TalvoObjectExporterFcm::WriteObject(const CZM_TalvoObject& object, CZM_FcmPiece* piece,
                                             CZM_FcmFile& file)
{
    // A clip group is printed artwork, never cut, and its clip outline is never drawn.
    if (!object.IsVisible() || object.GetClipChild() != nullptr
        || object.GetKind() == CZM_ObjectKind::ClipChild) {
        return false;
    }
    if (object.GetKind() == CZM_ObjectKind::Image) {
        return true;
    }
    if (object.HasChildren()) {
        // The outermost group makes the piece and hands it down, so nested groups add their paths
        // to that one piece, whose box is the outermost group's. A hidden child is left out
        // without stopping its siblings.
        CZM_FcmPiece& target = piece ? *piece : NewPiece(object, file);
        for (const auto& child : object.Children()) {
            (void)WriteObject(*child, &target, file);
        }
        return true;
    }
    CZM_CutDrawType type = CZM_CutDrawType::Cut;
    (void)object.GetCutDrawType(type);
    // Tested before NewPiece, so a print-only object standing alone leaves no empty piece in the
    // file.
    if (type == CZM_CutDrawType::PrintCutPrint) {
        return true;
    }
    const CZM_TalvoPathList& paths = object.GetOutlinePaths(CZM_OutlineRequest::Any);
    CZM_FcmPiece& target = piece ? *piece : NewPiece(object, file);
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    (void)object.GetStyle(style);
    const bool blackout = style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout;
    constexpr double u = CZM_TalvoObject::kUnitsPerInch;
    for (const CZM_TalvoPath* path : paths.Paths()) {
        if (object.GetRhinestoneSettings()) {
            // Each path is one stone: its box gives the centre and the diameter.
            const CZM_Bounds& box = path->GetTightBounds();
            CZM_FcmPath& stone = target.AddPath(PathKind(type, path->IsClosed()));
            stone.SetStart((box.left + box.right) / 2 / u, (box.top + box.bottom) / 2 / u);
            // The marker takes the radius in millimetres, while the centre above is in inches. A
            // box 0.1 inch wide gives 0.05 inch, or 1.27 mm.
            stone.SetMarker(box.Width() / 2 / u * 25.4);
            continue;
        }
        // In the blackout styles inner outlines are left out, so holes are not cut. A path of
        // fewer than two nodes has no segment to write.
        if ((blackout && path->GetContainment() == CZM_Containment::Inner) || path->GetNodeCount() < 2) {
            continue;
        }
        WriteOutline(*path, target.AddPath(PathKind(type, path->IsClosed())));
    }
    return true;
}

void CZM_TalvoObjectExporterFcm::AddObjects(std::span<CZM_TalvoObject* const> objects, CZM_FcmFile& file)
{
    for (const CZM_TalvoObject* object : objects) {
        // Null entries are skipped. Passing no piece makes each object start its own.
        if (object) {
            (void)WriteObject(*object, nullptr, file);
        }
    }
}

// Draws the whole page, whatever is selected. Without a page, or when the surface or its image
// cannot be had, control falls through to the blank picture at the end.
std::vector<std::uint8_t> CZM_TalvoObjectExporterFcm::WritePreview(const CZM_TalvoPage* page)
{
    constexpr int w = kPreviewWidth, h = kPreviewHeight;
    CZM_DrawContext picture;
    if (page && picture.Create(w, h, CZM_SurfaceKind::Argb32)) {
        // White goes down first as the paper. The margin of 4 pixels leaves 84 x 92 of the 92 x
        // 100 for the drawing.
        picture.FillRect(ZM_ImageRect {0, 0, w, h}, 0xFFFFFFFF);
        page->GetRoot().DrawFittedInRect(
            picture, ZM_ImageRect {4, 4, w - 4, h - 4},
            CZM_DrawFlags::Stroke | CZM_DrawFlags::Fill | CZM_DrawFlags::Contents, 0, 0);
        if (const std::unique_ptr<CZM_Image> image = picture.ToImage(); image && image->HasData()) {
            return EncodeMonochromeBmpData(image->GetWidth(), image->GetHeight(), image->GetBitsPerPixel(),
                                           image->GetPixels());
        }
    }
    // Three bytes a pixel, all white: 92 * 100 * 3 = 27600 bytes.
    const std::vector<std::uint8_t> white(static_cast<std::size_t>(w) * h * 3, 0xFF);
    return EncodeMonochromeBmpData(w, h, 24, white);
}

bool CZM_TalvoObjectExporterFcm::Export(const CZM_TalvoDocument*, const CZM_TalvoPage* page,
                                        const std::filesystem::path& path,
                                        const CZM_TalvoExportOptions& options)
{
    if (!page) {
        return false;
    }
    // Each object directly inside a layer (or directly on the page) is one piece.
    CZM_ObjectList objects;
    // Layers are opened one level deep and a hidden layer is left out with all it holds. Objects
    // directly on the page are listed even when hidden, since WriteObject passes over those. The
    // list borrows its pointers from the page.
    for (const auto& child : page->GetRoot().Children()) {
        if (child->GetKind() != CZM_ObjectKind::LayerFolder) {
            objects.push_back(child.get());
            continue;
        }
        if (child->IsVisible()) {
            for (const auto& object : child->Children()) {
                objects.push_back(object.get());
            }
        }
    }
    if (options.selectionOnly) {
        // The listed object itself has to be selected; its children are not asked.
        std::erase_if(objects, [](const CZM_TalvoObject* object) { return !object->IsSelected(); });
    }
    CZM_FcmFile file;
    file.SetName(path.stem().string());
    file.SetPreview(WritePreview(page));
    AddObjects(objects, file);
    // With no piece to cut, the export fails before Save, so nothing is written to the path.
    if (file.Content().pieces.empty()) {
        return false;
    }
    return file.Save(path);
}
