#include "operations/effects/fx.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "objects/object_clip_shape.h"
#include "objects/object_shape.h"

#include <algorithm>

namespace {

constexpr double kUnitsPerInch = CZM_TalvoTranslateCurve::kUnitsPerInch;

/// Fill, stroke, names, visible and locked flags, layer colour and the shadow (cut type, clip
/// type, weld and tool always go).
constexpr CZM_PropertyFlags kShapeProperties = CZM_PropertyFlags::Stroke | CZM_PropertyFlags::Fill
    | CZM_PropertyFlags::Names | CZM_PropertyFlags::LayerAttributes | CZM_PropertyFlags::Shadow
    | CZM_PropertyFlags::Style;
/// The decorations, laid out afresh on a result's outline once it is final and in place, so that
/// hatch lines, stones, holes and mesh follow the new shape.
constexpr CZM_PropertyFlags kDecorations = CZM_PropertyFlags::Rhinestone | CZM_PropertyFlags::Lattice
    | CZM_PropertyFlags::LineFill | CZM_PropertyFlags::Pierce;
constexpr CZM_PropertyFlags kGroupProperties = CZM_PropertyFlags::Names | CZM_PropertyFlags::LayerAttributes;

/// How far (inches) the reference's box has to move for its center to lie on `middle`.
CZM_PointD ShiftToCenter(const CZM_TalvoPathList& reference, const CZM_PointD& middle)
{
    const CZM_Bounds& box = reference.GetTightBounds();
    return {middle.x - (box.left + box.right) / 2.0 / kUnitsPerInch,
            middle.y - (box.top + box.bottom) / 2.0 / kUnitsPerInch};
}

/// The sources in drawing order: a page numbers its objects depth first, back to front.
std::vector<CZM_TalvoObject*> InDrawingOrder(std::span<CZM_TalvoObject* const> objects)
{
    std::vector<CZM_TalvoObject*> ordered(objects.begin(), objects.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const CZM_TalvoObject* a, const CZM_TalvoObject* b) {
        return a->GetOrderIndex() < b->GetOrderIndex();
    });
    return ordered;
}

/// The sources are about to be deleted: the page's selection must not keep pointing at them.
void ForgetSelection(CZM_TalvoPage* page)
{
    if (page != nullptr) {
        page->GetSelection().Clear();
    }
}

/// What a click on the canvas picks for an object: its outermost container below the page or
/// its layer folder.
CZM_TalvoObject* PickedFor(CZM_TalvoObject* object)
{
    while (object->GetParent() != nullptr && object->GetParent()->GetKind() != CZM_ObjectKind::Root
           && object->GetParent()->GetKind() != CZM_ObjectKind::LayerFolder) {
        object = object->GetParent();
    }
    return object;
}

/// The results stand where the sources stood: they become the selection, so the next effect or
/// command works on them without the user picking them again.
void SelectResults(CZM_TalvoPage* page, std::span<CZM_TalvoObject* const> results)
{
    if (page == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    for (CZM_TalvoObject* result : results) {
        CZM_TalvoObject* picked = PickedFor(result);
        if (!selection.CoversObject(picked)) {
            selection.Add(picked, false, false);
        }
    }
}

/// A new shape of the record's kind for its result: a clip outline stays a clip outline, which is
/// never drawn itself.
std::unique_ptr<CZM_TalvoObjectShape> NewResultShape(const CZM_TalvoFxSource& record)
{
    if (record.object->GetKind() != CZM_ObjectKind::ClipChild) {
        return std::make_unique<CZM_TalvoObjectShape>();
    }
    auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
    clip->SetFillType(CZM_FillType::None);
    clip->SetStrokeType(CZM_StrokeType::None);
    return clip;
}

/// Puts result shapes into a group inside copies of the clip groups their sources lie in, met in
/// drawing order, so that each clip outline clips what it clipped among the sources. Other groups
/// are left out: only a clip outline cares which siblings it has.
class ClipGroupMirror {
public:
    /// The copies take the source groups' `properties`.
    ClipGroupMirror(CZM_TalvoObject& root, CZM_PropertyFlags properties)
        : root_(root)
        , properties_(properties)
    { }

    CZM_TalvoObject* Add(std::unique_ptr<CZM_TalvoObject> shape,
                         std::span<const CZM_TalvoObject* const> clipGroups)
    {
        std::size_t same = 0;
        while (same < open_.size() && same < clipGroups.size() && open_[same].first == clipGroups[same]) {
            ++same;
        }
        open_.resize(same);
        for (std::size_t i = same; i < clipGroups.size(); ++i) {
            auto copy = std::make_unique<CZM_TalvoObjectGroup>();
            clipGroups[i]->CopyPropertiesTo(*copy, properties_);
            open_.emplace_back(clipGroups[i], Innermost().AddChild(std::move(copy)));
        }
        return Innermost().AddChild(std::move(shape));
    }

private:
    CZM_TalvoObject& Innermost() const { return open_.empty() ? root_ : *open_.back().second; }

    CZM_TalvoObject& root_;
    CZM_PropertyFlags properties_;
    std::vector<std::pair<const CZM_TalvoObject*, CZM_TalvoObject*>> open_;  // source group, its copy
};

}  // namespace

CZM_TalvoFxSource::CZM_TalvoFxSource() = default;
CZM_TalvoFxSource::CZM_TalvoFxSource(CZM_TalvoFxSource&&) noexcept = default;
CZM_TalvoFxSource& CZM_TalvoFxSource::operator=(CZM_TalvoFxSource&&) noexcept = default;
CZM_TalvoFxSource::~CZM_TalvoFxSource() = default;

CZM_TalvoFx::CZM_TalvoFx() = default;
CZM_TalvoFx::~CZM_TalvoFx() = default;

bool CZM_TalvoFx::SetSource(const CZM_TalvoSelection& selection, Capture capture)
{
    const CZM_CornerRect box = selection.GetBoundsInUnits();
    return SetSource(selection.Objects(), CZM_FxFrame {box.x1, box.y1, box.x2, box.y2}, capture);
}

bool CZM_TalvoFx::SetSource(std::span<CZM_TalvoObject* const> objects, const CZM_FxFrame& frame,
                            Capture capture)
{
    frame_ = frame;
    records_.clear();
    std::vector<const CZM_TalvoObject*> clipGroups;
    for (CZM_TalvoObject* object : InDrawingOrder(objects)) {
        CaptureObject(object, capture, clipGroups);
    }
    return true;
}

void CZM_TalvoFx::CaptureObject(CZM_TalvoObject* object, Capture capture,
                                std::vector<const CZM_TalvoObject*>& clipGroups)
{
    if (object == nullptr) {
        return;
    }
    if (object->HasChildren()) {
        const bool clips = object->GetClipChild() != nullptr;
        if (clips) {
            clipGroups.push_back(object);
        }
        for (const auto& child : object->Children()) {
            CaptureObject(child.get(), capture, clipGroups);
        }
        if (clips) {
            clipGroups.pop_back();
        }
        return;
    }
    CZM_TalvoFxSource record;
    record.object = object;
    record.clipGroups = clipGroups;
    // The object's own outline: its decorations and shadow are generated from it and are laid
    // out again on the result, not bent along with it.
    const CZM_TalvoPathList& outline = object->GetOutlinePaths(CZM_OutlineRequest::Own);
    if (capture == Capture::Flattened) {
        record.flattened = std::make_unique<CZM_TalvoPathList>();
        (void)record.flattened->AppendCopies(&outline, CZM_PathCopy::BakeCurrent);
        record.flattened->FlattenAll(kFlattenTolerance, 1.0, false);
        record.paths = record.flattened.get();
    } else {
        record.paths = &outline;
    }
    const auto known = std::find_if(records_.begin(), records_.end(),
                                    [object](const CZM_TalvoFxSource& r) { return r.object == object; });
    if (known != records_.end()) {
        *known = std::move(record);
    } else {
        records_.push_back(std::move(record));
    }
}

bool CZM_TalvoFx::Apply()
{
    return true;
}

bool CZM_TalvoFx::ApplyWith(CZM_TalvoTranslateCurve& rebuilder)
{
    ClearResults();
    bool allFinite = true;
    for (CZM_TalvoFxSource& record : records_) {
        record.result = rebuilder.TranslatePathList(record.paths, frame_);
        allFinite = allFinite && (record.result != nullptr || record.paths == nullptr);
    }
    return allFinite;
}

void CZM_TalvoFx::ClearResults()
{
    for (CZM_TalvoFxSource& record : records_) {
        record.result.reset();
    }
}

bool CZM_TalvoFx::RefitResults()
{
    for (CZM_TalvoFxSource& record : records_) {
        if (!record.result) {
            continue;
        }
        for (CZM_TalvoPath* path : record.result->Paths()) {
            // A path that cannot be fitted keeps its nodes.
            (void)path->Smooth();
            path->CommitPoints();
            path->RecomputeBounds();
        }
        record.result->RecomputeBounds();
    }
    return true;
}

std::unique_ptr<CZM_TalvoObjectGroup> CZM_TalvoFx::CreateResultGroup()
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    ClipGroupMirror mirror(*group, CZM_PropertyFlags::None);
    for (const CZM_TalvoFxSource& record : records_) {
        std::unique_ptr<CZM_TalvoObjectShape> shape = NewResultShape(record);
        if (record.result) {
            shape->SetPaths(record.result.get(), CZM_PathCopy::BakeCurrent);
        }
        (void)mirror.Add(std::move(shape), record.clipGroups);
    }
    return group;
}

std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoFx::MakeResultShape(const CZM_TalvoFxSource& record) const
{
    std::unique_ptr<CZM_TalvoObjectShape> shape = NewResultShape(record);
    if (record.result) {
        shape->SetPaths(record.result.get(), CZM_PathCopy::BakeCurrent);
    }
    shape->MergePatternImageIds(*record.object);
    record.object->CopyPropertiesTo(*shape, kShapeProperties);
    return shape;
}

bool CZM_TalvoFx::Commit()
{
    if (records_.empty()) {
        return false;
    }
    CZM_TalvoPage* page = records_.front().object->GetPage();
    ForgetSelection(page);
    // Replacement groups of text objects, in the order their texts were met.
    std::vector<std::pair<CZM_TalvoObject*, std::unique_ptr<CZM_TalvoObjectGroup>>> texts;
    std::vector<CZM_TalvoObject*> results;
    for (CZM_TalvoFxSource& record : records_) {
        std::unique_ptr<CZM_TalvoObjectShape> shape = MakeResultShape(record);
        PostProcessShape(*shape);
        record.object->CopyPropertiesTo(*shape, kDecorations);
        CZM_TalvoObject* source = record.object;
        CZM_TalvoObject* parent = source->GetParent();
        if (parent == nullptr) {
            continue;
        }
        if (parent->IsTextGroup()) {
            auto entry = std::find_if(texts.begin(), texts.end(),
                                      [parent](const auto& e) { return e.first == parent; });
            if (entry == texts.end()) {
                texts.emplace_back(parent, std::make_unique<CZM_TalvoObjectGroup>());
                entry = texts.end() - 1;
            }
            (void)entry->second->AddChild(std::move(shape));
            continue;
        }
        results.push_back(shape.get());
        (void)parent->InsertChild(std::move(shape), parent->IndexOfChild(source));
        (void)parent->DeleteChild(source);
        record.object = nullptr;
    }
    for (auto& [text, group] : texts) {
        CZM_TalvoObject* holder = text->GetParent();
        if (holder == nullptr) {
            continue;
        }
        text->CopyPropertiesTo(*group, kGroupProperties);
        results.push_back(group.get());
        (void)holder->InsertChild(std::move(group), holder->IndexOfChild(text));
        (void)holder->DeleteChild(text);
    }
    records_.clear();
    Finish(page);
    SelectResults(page, results);
    return true;
}

void CZM_TalvoFx::PruneEmptyGroup(CZM_TalvoObject* object)
{
    while (object != nullptr && object->IsContainerKind() && !object->HasChildren()) {
        CZM_TalvoObject* parent = object->GetParent();
        if (parent == nullptr) {
            return;
        }
        (void)parent->DeleteChild(object);
        object = parent;
    }
}

void CZM_TalvoFx::CenterOn(CZM_TalvoObject& object, const CZM_TalvoPathList& reference) const
{
    const CZM_PointD shift = ShiftToCenter(reference, frame_.Center());
    object.Translate(shift.x, shift.y, CZM_TransformFlags::Store);
}

std::optional<CZM_PointD> CZM_TalvoFx::ResultsShiftToFrameCenter() const
{
    // The union of the results' own boxes: a container's cached box may not be current yet.
    CZM_TalvoPathList all;
    for (const CZM_TalvoFxSource& record : records_) {
        if (record.result) {
            (void)all.AppendCopies(record.result.get(), CZM_PathCopy::Plain);
        }
    }
    if (all.GetPathCount() == 0) {
        return std::nullopt;
    }
    all.RecomputeBounds();
    return ShiftToCenter(all, frame_.Center());
}

void CZM_TalvoFx::CenterOnFrame(CZM_TalvoObject& object) const
{
    if (const std::optional<CZM_PointD> shift = ResultsShiftToFrameCenter()) {
        object.Translate(shift->x, shift->y, CZM_TransformFlags::Store);
    }
}

bool CZM_TalvoFx::CommitIntoGroup(std::unique_ptr<CZM_TalvoObjectGroup> group, bool prune,
                                  const CZM_TalvoPathList* extra)
{
    if (records_.empty()) {
        return false;
    }
    CZM_TalvoPage* page = records_.front().object->GetPage();
    if (page == nullptr) {
        return false;
    }
    ForgetSelection(page);
    std::vector<CZM_TalvoObject*> shapes;
    ClipGroupMirror mirror(*group, kGroupProperties);
    for (CZM_TalvoFxSource& record : records_) {
        shapes.push_back(mirror.Add(MakeResultShape(record), record.clipGroups));
    }
    if (extra != nullptr) {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->SetPaths(extra, CZM_PathCopy::BakeCurrent);
        shape->SetFillType(CZM_FillType::None);
        shapes.push_back(group->AddChild(std::move(shape)));
    }
    CZM_TalvoPathList reference;
    for (const CZM_TalvoObject* shape : shapes) {
        (void)reference.AppendCopies(&shape->GetPathList(), CZM_PathCopy::Plain);
    }
    reference.RecomputeBounds();
    if (reference.GetPathCount() > 0) {
        CenterOn(*group, reference);
    }
    for (std::size_t i = 0; i < records_.size(); ++i) {
        records_[i].object->CopyPropertiesTo(*shapes[i], kDecorations);
    }
    // The result stands where the front-most source stood in the stacking order (a letter's
    // text stands for the letter), not on top of the page. The sources come back to front.
    CZM_TalvoObject* anchor = records_.back().object;
    if (anchor->GetParent() != nullptr && anchor->GetParent()->IsTextGroup()) {
        anchor = anchor->GetParent();
    }
    CZM_TalvoObject* const result = group.get();
    if (CZM_TalvoObject* holder = anchor->GetParent()) {
        (void)holder->InsertChild(std::move(group), holder->IndexOfChild(anchor));
    } else {
        (void)page->GetRoot().AddChild(std::move(group));
    }
    for (CZM_TalvoFxSource& record : records_) {
        CZM_TalvoObject* parent = record.object->GetParent();
        if (parent == nullptr) {
            continue;
        }
        (void)parent->DeleteChild(record.object);
        record.object = nullptr;
        // A text is its glyphs: once the last of them is gathered, the text goes too, whether or
        // not the effect keeps emptied groups.
        if (parent->IsTextGroup() && !parent->HasChildren() && parent->GetParent() != nullptr) {
            CZM_TalvoObject* holder = parent->GetParent();
            (void)holder->DeleteChild(parent);
            parent = holder;
        }
        if (prune) {
            PruneEmptyGroup(parent);
        }
    }
    records_.clear();
    SelectResults(page, std::span(&result, 1));
    return true;
}
