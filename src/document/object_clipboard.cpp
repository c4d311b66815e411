/*
 * Copies drawing objects by cloning them twice: once from the selection into the held list, and
 * again from that list at each paste, so the held clones never enter a page themselves. Copying
 * resets the offset and the paste counter, which later pastes advance. Filling an area clones the
 * held objects into one folder and changes neither. Sending a selection to another page runs a
 * copy and an unshifted paste through a temporary clipboard, then deletes the sources if they are
 * not kept.
 */
#include "document/object_clipboard.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "document/undo_recorder.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_clones.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr auto kAllProperties = static_cast<CZM_PropertyFlags>(0xFFFF);

std::unique_ptr<CZM_TalvoObject> CloneWhole(const CZM_TalvoObject& object)
{
    return object.Clone(CZM_CloneFlags::Geometry, kAllProperties);
}

/// Hands take(i, clone) the clones of the objects as CloneWhole makes each, in order, each right
/// after it took its ids (CloneAllInOrder).
template <typename Take> void CloneWholeInOrder(std::span<const CZM_TalvoObject* const> objects, Take&& take)
{
    CloneAllInOrder(objects, CZM_CloneFlags::Geometry, kAllProperties, std::forward<Take>(take));
}

// Gathers the names of everything below the object at any depth; the object's own name is left
// out.
void CollectNames(const CZM_TalvoObject& object, std::unordered_set<std::string>& names)
{
    for (const auto& child : object.Children()) {
        names.emplace(std::string_view(child->GetName()));
        CollectNames(*child, names);
    }
}

/// The name itself when no object of the page holds it, else the name with the first free
/// number, "Rect (1)"; the name given back is taken.
std::string FreeName(std::string name, std::unordered_set<std::string>& taken)
{
    // An empty name stays empty. With "Rect" and "Rect (1)" taken, "Rect" becomes "Rect (2)".
    if (!name.empty() && taken.contains(name)) {
        std::string numbered;
        for (int n = 1;; ++n) {
            numbered = name + " (" + std::to_string(n) + ")";
            if (!taken.contains(numbered))
                break;
        }
        name = std::move(numbered);
    }
    // Recording the result keeps two clones of the same paste from getting the same name.
    taken.insert(name);
    return name;
}

}  // namespace

CZM_PointD CZM_TalvoObjectClipboard::GetHeldSize() const
{
    if (held_.size() == 1)
        return {held_.front()->GetWidth(), held_.front()->GetHeight()};
    double left = 999999.0;
    double top = 999999.0;
    double right = 0.0;
    double bottom = 0.0;
    for (const auto& object : held_) {
        double l = 0;
        double r = 0;
        double t = 0;
        double b = 0;
        object->GetBoundsRaw(l, r, t, b);
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
    // With nothing held the start values are still in place and would give a size of 0 - 999999,
    // hence the explicit zero.
    if (held_.empty())
        return {0.0, 0.0};
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    return {(right - left) / k, (bottom - top) / k};
}

bool CZM_TalvoObjectClipboard::Copy(const CZM_TalvoSelection* selection)
{
    // The offsets restart even when the selection is null; the held objects and the counter then
    // stay as they were.
    offsetX_ = offsetY_ = 0.0;
    if (!selection)
        return false;
    held_.clear();
    const CZM_ObjectList& objects = selection->Objects();
    const std::vector<const CZM_TalvoObject*> lastFirst(objects.rbegin(), objects.rend());
    // The index i counts in lastFirst, not in held_, which falls behind it once a null clone is
    // skipped.
    CloneWholeInOrder(lastFirst, [&](std::size_t i, std::unique_ptr<CZM_TalvoObject> clone) {
        if (!clone)
            return;
        if (lastFirst[i]->GetParent()) {
            // The clone stands where the object is seen, outside its groups.
            CZM_Matrix ancestors;
            lastFirst[i]->GetAncestorTransform(ancestors);
            clone->Transform(ancestors, CZM_TransformFlags::Store);
        }
        held_.push_back(std::move(clone));
    });
    // The first paste after a copy therefore adds " (1)" to the names.
    pasteCounter_ = 1;
    return true;
}

bool CZM_TalvoObjectClipboard::Paste(CZM_TalvoPage* page, bool shifted, CZM_TalvoUndoRecorder* undo,
                                     CZM_PasteNames names)
{
    if (!page)
        return false;
    // The offset adds up over shifted pastes: the first lands 0.25 inches from the source, the
    // second 0.5. An unshifted paste neither uses nor resets it.
    if (shifted) {
        offsetX_ += kPasteStep;
        offsetY_ += kPasteStep;
    }
    if (held_.empty())
        return true;
    CZM_TalvoSelection& selection = page->GetSelection();
    selection.Clear();
    // All clones of one paste share this suffix. It goes on the held object's name, so a second
    // paste gives "Star (2)" and not "Star (1) (1)".
    const std::string suffix = " (" + std::to_string(pasteCounter_) + ")";
    std::unordered_set<std::string> taken;
    if (names == CZM_PasteNames::KeepFree)
        CollectNames(page->GetRoot(), taken);
    std::vector<const CZM_TalvoObject*> sources;
    sources.reserve(held_.size());
    for (const auto& object : held_)
        sources.push_back(object.get());
    // The count is announced before the first layer is added. It is an upper limit, since null
    // clones and refused layers are skipped below.
    if (undo)
        undo->ExpectAddedLayers(sources.size());
    CloneWholeInOrder(sources, [&](std::size_t, std::unique_ptr<CZM_TalvoObject> clone) {
        if (!clone)
            return;
        if (shifted)
            clone->Translate(offsetX_, offsetY_, CZM_TransformFlags::Store);
        else
            clone->RefreshGeometry(CZM_TransformFlags::None);
        std::string name(std::string_view(clone->GetName()));
        clone->SetName(names == CZM_PasteNames::Numbered ? name + suffix : FreeName(std::move(name), taken));
        // The pointer is taken before the move empties clone; it is used again only if the page
        // accepted the layer.
        CZM_TalvoObject* added = clone.get();
        if (!page->AddLayer(std::move(clone), CZM_LayerFlags::NextColor, nullptr))
            return;
        selection.Add(added, false, false);
        if (undo)
            undo->RecordAddLayer(*added);
    });
    ++pasteCounter_;
    return true;
}

bool CZM_TalvoObjectClipboard::FillAreaWithCopies(CZM_TalvoPage* page,
                                                  const CZM_TalvoFillRequest& request) const
{
    if (!page)
        return false;
    CZM_ObjectList objects;
    for (const auto& object : held_)
        objects.push_back(object.get());
    CZM_Bounds box;
    (void)CZM_TalvoObject::GetUnionBounds(objects, box);
    const double w = box.right - box.left;
    const double h = box.bottom - box.top;
    const double s = request.spacingX;
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    folder->SetName("<Fill>");
    const int rows = static_cast<int>((request.areaBottom - request.areaTop - s) / (h + s));
    // The cast drops the fraction, so only whole copies count: an area 10 wide with w 2 and s 0.5
    // gives 9.5 / 2.5 = 3.8, so 3 columns, starting 0.5, 3 and 5.5 from the left edge.
    const int columns = static_cast<int>((request.areaRight - request.areaLeft - s) / (w + s));
    if (rows >= 1 && columns >= 1) {
        for (const CZM_TalvoObject* object : objects) {
            // The object's place within the joint box is added in every cell, which keeps the held
            // objects arranged as they were copied.
            const double px = object->GetLeft() - box.left;
            const double py = object->GetTop() - box.top;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) {
                    std::unique_ptr<CZM_TalvoObject> clone = CloneWhole(*object);
                    if (!clone)
                        continue;
                    clone->SetPosition(request.areaLeft + s + c * (w + s) + px,
                                       request.areaTop + s + r * (h + s) + py);
                    folder->AddChild(std::move(clone));
                }
        }
    }
    return page->AddLayer(std::move(folder), CZM_LayerFlags::None, nullptr);
}

// The clones are made before the paste clears the target page's selection, which may be this very
// one when copying within a page. The sources are deleted last, through their own page's
// selection. The result is true once the checks pass, whatever the single steps answer.
bool CZM_TalvoSelection::SendToPage(CZM_TalvoPage* target, bool keepSource, CZM_TalvoUndoRecorder* undo)
{
    if (!target || !page_ || objects_.empty())
        return false;
    // Moving onto the own page leaves everything where it is; pasting first would select the
    // clones and delete them instead of the sources.
    if (target == page_ && !keepSource)
        return true;
    CZM_TalvoObjectClipboard clipboard;
    (void)clipboard.Copy(this);
    (void)clipboard.Paste(target, false, undo, CZM_PasteNames::KeepFree);
    if (!keepSource)
        (void)page_->DeleteSelected(undo);
    return true;
}
