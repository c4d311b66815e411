/*
 * Turns traced outlines into page objects and puts them on the document's page. A shape or a group
 * of colour layers is built first; PlaceTraceResult then names it, passes it through
 * FinishTraceResult and places it. The source decides the size: without a selected picture the
 * file's resolution scales the trace, with one the picture's own transform does. Ownership moves
 * along in unique_ptr, and a null result means there is nothing to place. A trace that replaces a
 * picture or goes into new layers is placed inside one undo bracket.
 */
#include "imaging/views/trace_result.h"

#include "document/operations/object_utils_break_apart.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "foundation/images/packed_image.h"
#include "foundation/strings/string.h"
#include "geometry/math/matrix.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "string_ids/cut_presets.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "string_ids/trace_dialogs.h"
#include "ui/dialogs/message_box.h"
#include "workspace/undo_bracket.h"

#include <algorithm>

namespace {

constexpr double kUnitsPerInch = 96.0;

/// The picture's pixels inside the crop, at 32 bits and the picture's resolution.
bool CropImage(const CZM_PackedImage& image, const ZM_TraceRect& crop, CZM_Image& out)
{
    // The right edge is clamped against the clamped left, which keeps the range valid for
    // std::clamp. On a picture 100 pixels wide, a crop from 90 to 150 gives 90 to 100; one from
    // 120 to 150 gives 100 to 100, which is empty and fails below.
    const int left = std::clamp(crop.left, 0, image.GetWidth());
    const int top = std::clamp(crop.top, 0, image.GetHeight());
    const int right = std::clamp(crop.right, left, image.GetWidth());
    const int bottom = std::clamp(crop.bottom, top, image.GetHeight());
    const ZM_ImageRect part {left, top, right, bottom};
    return right > left && bottom > top && image.CopyToImage(out, &part);
}

/// The picture of a file trace, cropped as the trace was; null when it cannot be made.
std::unique_ptr<CZM_TalvoObject> ImportedImage(const ZM_TraceSource& source)
{
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    // Without a crop the file is read again from its path and source.image is not needed; with one
    // the pixels come from source.image, so a null picture or an empty crop ends in null.
    if (!source.cropOn) {
        if (!image->ImportFile(source.imagePath)) {
            return nullptr;
        }
        return image;
    }
    CZM_Image part;
    if (source.image == nullptr || !CropImage(*source.image, source.crop, part)) {
        return nullptr;
    }
    part.SetResolution(static_cast<int>(source.resolutionX), static_cast<int>(source.resolutionY));
    if (!image->SetImage(part, CZM_SetImageFlags::Store)) {
        return nullptr;
    }
    // At 300 dots per inch the factor is 96 / 300 = 0.32. FinishTraceResult scales the outlines by
    // the same factor, which keeps the two the same size.
    image->Scale(kUnitsPerInch / source.resolutionX, kUnitsPerInch / source.resolutionY,
                 CZM_TransformFlags::Store);
    image->RefreshGeometry(CZM_TransformFlags::None);
    return image;
}

/// Lays the result over the selected picture: the crop's corner first, then the picture's matrix.
void LayOnSelection(CZM_TalvoObject& result, const ZM_TraceSource& source)
{
    // The offset must come before the picture's matrix, so that it is scaled and turned along with
    // the picture. A crop that starts at pixel 192 moves the result by 192 / 96 = 2.
    if (source.cropOn) {
        result.Translate(source.crop.left / kUnitsPerInch, source.crop.top / kUnitsPerInch,
                         CZM_TransformFlags::Store);
    }
    CZM_Matrix full;
    // The caller must have checked that source.object is not null.
    source.object->GetFullTransform(full);
    result.Transform(full, CZM_TransformFlags::Store);
}

}  // namespace

std::unique_ptr<CZM_TalvoObject> MakeTraceShape(const CZM_TalvoPathList* paths, std::uint32_t color)
{
    // A missing list and an empty one are treated alike; MakeColorLayerGroup relies on the null to
    // leave out a layer without outlines.
    if (paths == nullptr || paths->GetPathCount() == 0) {
        return nullptr;
    }
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    (void)shape->GetPathList().AppendCopies(paths, CZM_PathCopy::BakeCurrent);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    shape->SetFillColor(color);
    shape->SetStrokeColor(color);
    shape->SetFillType(CZM_FillType::Color);
    shape->SetStrokeType(CZM_StrokeType::Color);
    return shape;
}

std::unique_ptr<CZM_TalvoObject> MakeColorLayerGroup(const std::vector<CZM_TraceLayer>& layers)
{
    if (layers.empty()) {
        return nullptr;
    }
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (const CZM_TraceLayer& layer : layers) {
        if (std::unique_ptr<CZM_TalvoObject> shape = MakeTraceShape(layer.paths.get(), layer.color)) {
            shape->SetName(layer.name);
            group->AddChild(std::move(shape));
        }
    }
    // Layers may be present and yet hold no paths; that gives null too, not an empty group.
    if (!group->HasChildren()) {
        return nullptr;
    }
    group->UpdateBounds();
    return group;
}

std::unique_ptr<CZM_TalvoObject> FinishTraceResult(std::unique_ptr<CZM_TalvoObject> result,
                                                   const ZM_TraceSource& source, const ZM_TraceFinish& finish,
                                                   CZM_PlaceFlags& flags)
{
    // Null passes straight through, so the output of the two Make functions can be handed in
    // unchecked.
    if (!result) {
        return nullptr;
    }
    const std::string fileName = source.imagePath.GetFileName(false);
    // A trace of 200 pixels at 100 dots per inch becomes 192 units wide. With a selected picture
    // the result stays in pixels here, because LayOnSelection sizes it later.
    if (source.object == nullptr) {
        result->Scale(kUnitsPerInch / source.resolutionX, kUnitsPerInch / source.resolutionY,
                      CZM_TransformFlags::Store);
    }
    // Must come before the break: inner outlines are found within one shape, and after breaking
    // apart the outlines are separate shapes.
    if (finish.removeInnerPaths) {
        DeleteInnerTracePaths(*result);
    }
    // Breaking into new layers needs the page, so PlaceTraceResult does that after placing.
    if (finish.breakApart && finish.breakMode == CZM_BreakMode::InPlace) {
        // The folder owns the result while it is broken through the raw pointer, and then takes
        // its place as the result that is named and placed.
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        CZM_TalvoObject* inner = folder->AddChild(std::move(result));
        CZM_TalvoObjectUtilsBreakApart pieces;
        pieces.AddObject(inner, CZM_LeafFilter::All);
        (void)pieces.BreakApart(CZM_BreakMode::InPlace);
        folder->UpdateBounds();
        result = std::move(folder);
    }
    // The selected picture's name wins over the file name that PlaceTraceResult set before.
    const std::string name
        = source.object != nullptr ? std::string(source.object->GetName().str()) : fileName;
    result->SetLibraryName(name);
    result->SetName(name);

    if (!finish.keepImage) {
        if (source.kind == CZM_TraceSourceKind::Selection && source.object != nullptr) {
            LayOnSelection(*result, source);
        }
        flags = CZM_PlaceFlags::KeepPosition;
        return result;
    }

    std::unique_ptr<CZM_TalvoObject> image;
    flags = CZM_PlaceFlags::KeepPosition;
    if (source.kind == CZM_TraceSourceKind::File) {
        image = ImportedImage(source);
        if (!image) {
            return nullptr;
        }
        flags = CZM_PlaceFlags::KeepPosition | CZM_PlaceFlags::AtNewObjectPosition;
    } else if (source.object != nullptr) {
        // The original is const here and stays where it is; PlaceTraceResult removes it from the
        // page once the step has recorded it.
        image = source.object->Clone(CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
        LayOnSelection(*result, source);
    }
    // The picture goes in first and the outlines last. PlaceTraceResult takes the last child as
    // the outlines, so this order must hold.
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    if (image) {
        image->SetName(CZM_String(strings::TraceImageName).str());
        group->AddChild(std::move(image));
    }
    // The group takes over the name before the result is renamed to the cut name; the other way
    // round, the group would bear the cut name.
    group->SetName(result->GetName().str());
    group->SetLibraryName(result->GetName().str());
    result->SetName(CZM_String(strings::PresetTypeCut).str());
    result->SetFillType(CZM_FillType::None);
    result->SetCutDrawType(CZM_CutDrawType::PrintCutCut);
    group->AddChild(std::move(result));
    group->UpdateBounds();
    return group;
}

bool PlaceTraceResult(CZM_DocumentHost& host, QWidget* parent, std::unique_ptr<CZM_TalvoObject> result,
                      const ZM_TraceSource& source, const ZM_TraceFinish& finish)
{
    const std::string fileName = source.imagePath.GetFileName(false);
    // The result must not be null on entry, since it is named before the check below.
    result->SetLibraryName(fileName);
    result->SetName(fileName);
    CZM_PlaceFlags flags = CZM_PlaceFlags::KeepPosition;
    result = FinishTraceResult(std::move(result), source, finish, flags);
    if (!result) {
        (void)MessageBoxById(parent, strings::AlertTitleError, strings::PictureUnreadable);
        return false;
    }
    // A selected picture gives way to its trace (grouped with a copy of it when the picture is
    // kept): the page never holds the picture twice, nor keeps it when the user chose not to.
    const bool replacesPicture = source.kind == CZM_TraceSourceKind::Selection && source.object != nullptr;
    const bool newLayers = finish.breakApart && finish.breakMode == CZM_BreakMode::NewLayers;
    if (!newLayers && !replacesPicture)
        return host.PlaceObject(std::move(result), flags, 0.0, 0.0);

    // The traced outlines (after the kept picture in its group) break into a new top layer on the
    // page; removing the picture, placing and breaking are one undo step.
    CZM_TalvoObject* traced = finish.keepImage && result->HasChildren()
        ? result->GetChild(result->GetChildCount() - 1)
        : result.get();
    CZM_TalvoPage* page = host.GetCurrentPage();
    if (page == nullptr)
        return false;
    // The step holds the picture the trace replaces and what the trace puts on the page.
    CZM_UndoBracket undo(host, CZM_String(strings::UndoPlaceObject), CZM_UndoMode::Items);
    std::vector<CZM_TalvoObject*> replaced;
    if (replacesPicture)
        replaced.push_back(const_cast<CZM_TalvoObject*>(source.object));
    // Recorded while the picture is still on the page and the result is still owned here; both
    // change in the lines that follow.
    undo.RecordObjects(*page, replaced, {result.get()});
    if (replacesPicture) {
        CZM_TalvoSelection& selection = page->GetSelection();
        // Cleared first so that DeleteSelected removes the picture and nothing else the user had
        // selected.
        selection.Clear();
        selection.Add(const_cast<CZM_TalvoObject*>(source.object), false, true);
        (void)page->DeleteSelected(nullptr);
    }
    // The bracket above already records the change, so placing must not add an undo step of its
    // own.
    const CZM_PlaceFlags inStep = CZM_PlaceFlags::NoUndo | CZM_PlaceFlags::InStep;
    const CZM_PlaceFlags quiet = newLayers ? inStep | CZM_PlaceFlags::NoRedraw : inStep;
    if (!host.PlaceObject(std::move(result), flags | quiet, 0.0, 0.0))
        return false;
    if (!newLayers)
        return true;
    page->GetSelection().Clear();
    CZM_TalvoObjectUtilsBreakApart pieces;
    // The pointer was taken before the result moved into PlaceObject, so this relies on the page
    // keeping that same object.
    pieces.AddObject(traced, CZM_LeafFilter::All);
    (void)pieces.BreakApart(CZM_BreakMode::NewLayers);
    return true;
}

int CountTraceNodes(const CZM_TalvoObject* object)
{
    if (object == nullptr) {
        return 0;
    }
    // A group's own count is already its members' sum: count the shapes, each once.
    if (!object->HasChildren()) {
        return object->GetOwnNodeCount();
    }
    // A group with shapes of 4 and 6 nodes counts 10, however deep the shapes lie.
    int count = 0;
    for (const auto& child : object->Children()) {
        count += CountTraceNodes(child.get());
    }
    return count;
}

void DeleteInnerTracePaths(CZM_TalvoObject& traced)
{
    traced.DeleteInnerPaths();
    for (const auto& child : traced.Children()) {
        DeleteInnerTracePaths(*child);
    }
}
