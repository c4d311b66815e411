/*
 * Collects the image objects under a selection, filters each stored picture into a separate
 * result, and shows the outcome as previews before anything is written back. AddSource fills
 * entries_ and the bounds, Apply runs ApplyToImage on each entry, DrawEntries draws what Apply
 * left, and Commit stores it. Subclasses supply RunFilter. Commit skips entries without a result,
 * so it does nothing until Apply has run.
 */
#include "imaging/effects/image_fx.h"

#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "objects/object_image.h"

#include <algorithm>

CZM_TalvoImageFx::CZM_TalvoImageFx() = default;

CZM_TalvoImageFx::~CZM_TalvoImageFx() = default;

bool CZM_TalvoImageFx::SetSource(const CZM_TalvoSelection& selection)
{
    for (CZM_TalvoObject* object : selection.Objects()) {
        if (object != nullptr) {
            AddSource(*object);
        }
    }
    return true;
}

void CZM_TalvoImageFx::AddSource(CZM_TalvoObject& object)
{
    if (object.GetKind() != CZM_ObjectKind::Image) {
        for (const auto& child : object.Children()) {
            AddSource(*child);
        }
        return;
    }
    auto* image = dynamic_cast<CZM_TalvoObjectImage*>(&object);
    // An image reached twice, say by itself and through its parent, keeps its first entry, so
    // Commit stores it once.
    if (image == nullptr || FindEntry(image) != nullptr) {
        return;
    }
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    image->GetBoundsRaw(left, right, top, bottom);
    left /= CZM_TalvoObject::kUnitsPerInch;
    right /= CZM_TalvoObject::kUnitsPerInch;
    top /= CZM_TalvoObject::kUnitsPerInch;
    bottom /= CZM_TalvoObject::kUnitsPerInch;
    // The first source sets the bounds outright, since a union with the initial zeros would
    // stretch them to 0. Images spanning 1 to 3 and 2 to 5 inches give minX_ 1 and maxX_ 5.
    if (entries_.empty()) {
        minX_ = left;
        maxX_ = right;
        minY_ = top;
        maxY_ = bottom;
    } else {
        minX_ = std::min(minX_, left);
        maxX_ = std::max(maxX_, right);
        minY_ = std::min(minY_, top);
        maxY_ = std::max(maxY_, bottom);
    }
    entries_.push_back({image, {}});
}

// The result points into entries_, so it holds only until a source is added or Clear runs.
const CZM_TalvoImageFx::Entry* CZM_TalvoImageFx::FindEntry(const CZM_TalvoObject* object) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [object](const Source& source) { return source.object == object; });
    return found == entries_.end() ? nullptr : &found->entry;
}

bool CZM_TalvoImageFx::Apply()
{
    // Old outputs go first, so a picture that fails this time cannot show or commit its earlier
    // result.
    ResetOutputs();
    for (Source& source : entries_) {
        // A picture that fails keeps no outputs: its source shows and stays as it was.
        (void)ApplyToImage(*source.object, source.entry);
    }
    return true;
}

bool CZM_TalvoImageFx::ApplyToImage(CZM_TalvoObjectImage& object, Entry& entry)
{
    CZM_Image source;
    if (!object.LoadStoredImage(source)) {
        return false;
    }
    auto result = std::make_unique<CZM_Image>();
    if (!result->Create(source.GetWidth(), source.GetHeight(), source.GetBitsPerPixel())
        || !RunFilter(source, *result)) {
        return false;
    }
    // The object's own resolution, not the file's: the committed picture keeps its size on the page.
    result->SetResolution(object.GetResolutionX(), object.GetResolutionY());
    auto preview = std::make_unique<CZM_TalvoObjectImage>();
    if (!preview->SetImage(*result, CZM_SetImageFlags::FullSurface)) {
        return false;
    }
    preview->SetMatrices(object.GetImageMatrix());
    // The entry is filled only after every step has succeeded, so result and preview are both set
    // or both null.
    entry.result = std::move(result);
    entry.preview = std::move(preview);
    return true;
}

bool CZM_TalvoImageFx::Commit()
{
    bool written = true;
    for (Source& source : entries_) {
        if (source.entry.result == nullptr) {
            continue;
        }
        // New file names: undo snapshots and duplicates still show the old picture.
        const CZM_Matrix matrix = source.object->GetMatrix();
        // The matrix read beforehand is put back once the new picture is set. A failure turns the
        // return value false, but the remaining sources are still stored.
        if (source.object->SetImage(*source.entry.result, CZM_SetImageFlags::Store)) {
            source.object->SetMatrices(matrix);
        } else {
            written = false;
        }
    }
    return written;
}

void CZM_TalvoImageFx::ResetOutputs()
{
    for (Source& source : entries_) {
        source.entry.preview.reset();
        source.entry.result.reset();
    }
}

void CZM_TalvoImageFx::Clear()
{
    entries_.clear();
}

void CZM_TalvoImageFx::DrawEntries(CZM_DrawContext& context) const
{
    for (const Source& source : entries_) {
        CZM_TalvoObject& shown = source.entry.preview != nullptr
            ? static_cast<CZM_TalvoObject&>(*source.entry.preview)
            : static_cast<CZM_TalvoObject&>(*source.object);
        shown.Draw(context, CZM_DrawFlags::None, 0, 0);
    }
}
