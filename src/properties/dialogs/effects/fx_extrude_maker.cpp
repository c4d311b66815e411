/*
 * Turns vector objects into an extruded outline by way of a picture. Make sends each object to
 * MakeOne, which descends to the leaves, has each one rendered to a bitmap, traces that into a
 * temporary SVG file and imports it again as a flat shape. Make then unites the shapes and, if
 * asked, cuts the sources' own area out. A leaf that yields nothing is skipped, so what counts as
 * success is whether any shape was collected. Rendering works in storage units, 96 to the inch,
 * while the finished shapes are moved in inches.
 */
#include "properties/dialogs/effects/fx_extrude_maker.h"

#include "exchange/svg/object_importer_svg.h"
#include "foundation/files/file_path.h"
#include "foundation/images/image.h"
#include "imaging/trace/trace_bitmap.h"
#include "imaging/trace/trace_settings.h"
#include "objects/object.h"
#include "objects/object_shape.h"
#include "objects/operations/clipper_adapter.h"
#include "operations/effects/translate_curve_extrude.h"

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

constexpr double kUnits = 96.0;
constexpr int kCornerSmoothing = 60;  // percent

/// A file of the private temporary folder that no other extrusion, of this or another running
/// copy, writes at the same time.
std::filesystem::path TempFile(std::string_view stem, std::string_view extension)
{
    // The process id separates running copies and the counter separates calls within one, giving
    // names such as fx-4711-1.svg and then fx-4711-2.svg. An empty path tells the caller that no
    // file could be had.
    static int counter = 0;
    const std::string name = std::string(stem) + "-" + std::to_string(::getpid()) + "-"
        + std::to_string(++counter) + std::string(extension);
    CZM_FilePath path;
    if (!path.SetToTempFile(name, true)) {
        return {};
    }
    return static_cast<const std::filesystem::path&>(path);
}

/// The leaves below the object, or the object itself.
void CollectLeaves(CZM_TalvoObject* object, std::vector<const CZM_TalvoObject*>& out)
{
    if (object == nullptr) {
        return;
    }
    // An object without children is its own leaf, so any object that is not null adds at least one
    // entry. Leaves come out depth first in child order.
    if (!object->HasChildren()) {
        out.push_back(object);
        return;
    }
    for (const auto& child : object->Children()) {
        CollectLeaves(child.get(), out);
    }
}

/// One shape holding every outline below the object, where they show.
std::unique_ptr<CZM_TalvoObject> Flattened(const CZM_TalvoObject& object)
{
    std::vector<const CZM_TalvoObject*> leaves;
    // The cast only satisfies the parameter type: CollectLeaves changes nothing and hands back
    // const pointers.
    CollectLeaves(const_cast<CZM_TalvoObject*>(&object), leaves);
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    for (const CZM_TalvoObject* leaf : leaves) {
        (void)shape->GetPathList().AppendCopies(&leaf->GetOutlinePaths(CZM_OutlineRequest::Any),
                                                CZM_PathCopy::BakeCurrent);
    }
    // The list's bounds must be current before the shape takes its own from them, so both calls
    // follow the last append.
    shape->GetPathList().RecomputeBounds();
    shape->RestoreBoundsFromPaths();
    return shape;
}

}  // namespace

bool CZM_TalvoFxExtrudeMaker::MakeOne(const CZM_TalvoObject* object, const ZM_EXTRUDE_PARAMS& params,
                                      std::vector<std::unique_ptr<CZM_TalvoObject>>& out)
{
    if (object == nullptr) {
        return false;
    }
    // Each leaf is extruded on its own and appended separately. The result is true whatever the
    // children returned, since a failed child is merely left out.
    if (object->HasChildren()) {
        for (const auto& child : object->Children()) {
            (void)MakeOne(child.get(), params, out);
        }
        return true;
    }
    CZM_TalvoTranslateCurve_Extrude rebuilder;
    // With perspective, dx and dy are a point on the page: the center of the selection plus the
    // offset. For a box from 96 to 288 and an offset of 1 inch, the center is 192 units or 2
    // inches, so dx is 96 * (2 + 1) = 288. Without perspective they are a plain direction, and the
    // same offset gives dx = 96.
    if (params.perspective) {
        const CZM_Bounds& b = params.selectionBounds;
        rebuilder.dx = kUnits * ((b.left + b.right) / 2.0 / kUnits + params.xOffset);
        rebuilder.dy = kUnits * ((b.top + b.bottom) / 2.0 / kUnits + params.yOffset);
    } else {
        rebuilder.dx = kUnits * params.xOffset;
        rebuilder.dy = kUnits * params.yOffset;
    }
    rebuilder.z = kUnits * params.zValue;
    rebuilder.depth = kUnits * params.depth;
    rebuilder.perspective = params.perspective;
    if (!rebuilder.TranslateOutline(object)) {
        return false;
    }
    int originX = 0;
    int originY = 0;
    const std::unique_ptr<CZM_Image> bitmap = rebuilder.Render(originX, originY);
    const std::filesystem::path svg = TempFile("fx", ".svg");
    // True with nothing appended: the outline was walked, but there is no picture or no file to
    // trace into. Make notices only the missing shape.
    if (!bitmap || svg.empty()) {
        return true;
    }
    CZM_TraceSettings settings;
    (void)settings.SetAlphaMaxPercent(kCornerSmoothing);
    CZM_TraceBitmap tracer;
    if (tracer.Trace(*bitmap, svg, settings) != CZM_TraceStatus::Ok) {
        return true;
    }
    CZM_TalvoObjectImporterSvg importer;
    std::unique_ptr<CZM_TalvoObject> traced
        = importer.Import(svg, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
    // The file goes before the import result is tested, so a failed import leaves none behind. The
    // error code overload keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove(svg, ignored);
    if (!traced) {
        return true;
    }
    // The tracer writes one point per pixel; a pixel is one storage unit, 1/96 inch.
    traced->Scale(72.0 / kUnits, 72.0 / kUnits, CZM_TransformFlags::Store);
    // Scaling by 72/96 has made 96 pixels one inch. The tracer knows only the bitmap, so the
    // bitmap's origin is added here to put the shape back in place: an origin of 48 pixels moves
    // it by 0.5 inch.
    traced->Translate(originX / kUnits, originY / kUnits, CZM_TransformFlags::Store);
    // Baked into one plain shape, so that refitting and uniting see the outline where it shows.
    traced->ReapplyTransform(CZM_TransformFlags::Commit);
    out.push_back(Flattened(*traced));
    return true;
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoFxExtrudeMaker::UniteSources(std::span<CZM_TalvoObject* const> objects)
{
    std::vector<const CZM_TalvoObject*> leaves;
    for (CZM_TalvoObject* object : objects) {
        CollectLeaves(object, leaves);
    }
    if (leaves.empty()) {
        return nullptr;
    }
    // A single leaf needs no union and is converted directly.
    if (leaves.size() == 1) {
        return leaves.front()->ConvertToShape(false);
    }
    if (std::unique_ptr<CZM_TalvoObjectShape> united = CZM_TalvoClipperAdapter::CombineMany(leaves, false)) {
        return united;
    }
    return leaves.front()->ConvertToShape(false);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoFxExtrudeMaker::Make(std::span<CZM_TalvoObject* const> objects,
                                                               const ZM_EXTRUDE_PARAMS& params)
{
    if (objects.empty()) {
        return nullptr;
    }
    std::vector<std::unique_ptr<CZM_TalvoObject>> traced;
    for (CZM_TalvoObject* object : objects) {
        (void)MakeOne(object, params, traced);
    }
    if (traced.empty()) {
        return nullptr;
    }
    std::unique_ptr<CZM_TalvoObject> result;
    // One piece is taken as it is, without a pass through the clipper.
    if (traced.size() == 1) {
        result = std::move(traced.front());
    } else {
        // Bare pointers into traced, which keeps owning the pieces until the union is done.
        std::vector<const CZM_TalvoObject*> pieces;
        pieces.reserve(traced.size());
        for (const auto& piece : traced) {
            pieces.push_back(piece.get());
        }
        result = CZM_TalvoClipperAdapter::CombineMany(pieces, false);
        if (!result) {
            return nullptr;
        }
    }
    // Uses the original outlines, not the traced ones. If no front can be built or the cut fails,
    // the uncut extrusion is returned.
    if (params.removeFront) {
        const std::unique_ptr<CZM_TalvoObject> front = UniteSources(objects);
        if (front) {
            // The second minus the first: the extrusion without the sources' own area.
            if (std::unique_ptr<CZM_TalvoObjectShape> cut = CZM_TalvoClipperAdapter::CombineTwo(
                    front.get(), result.get(), CZM_ClipCombine::BackMinusFront, true)) {
                result = std::move(cut);
            }
        }
    }
    return result;
}
