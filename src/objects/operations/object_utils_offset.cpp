#include "objects/operations/object_utils_offset.h"

#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "objects/operations/clipper_adapter.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kGrey = 0xFF888888;
constexpr auto kAllDecorations = static_cast<CZM_OutlineRequest>(0xFFFF);

CZM_TalvoClipOptions OptionsFrom(const CZM_TalvoOffsetSettings& settings)
{
    CZM_TalvoClipOptions options;
    options.joinKind = settings.joinKind;
    options.distance = settings.distance;
    options.miterLimit = settings.miterLimit;
    options.precision = settings.precision;
    options.smooth = settings.fitCurves;
    options.outerOnly = settings.outerOnly;
    options.skipLocked = settings.skipLocked;
    options.skipHidden = settings.visibleOnly;
    return options;
}

/// The leaves an offset works on: images and pattern objects have no outline to offset.
CZM_ObjectList OffsetLeaves(const CZM_TalvoObjectUtilsBase& utility, CZM_LeafFilter filter)
{
    CZM_ObjectList leaves;
    utility.CollectLeaves(leaves, filter);
    std::erase_if(leaves,
                  [](const CZM_TalvoObject* leaf) { return leaf->GetKind() == CZM_ObjectKind::Image; });
    return leaves;
}

}  // namespace

CZM_TalvoObjectUtilsOffset::CZM_TalvoObjectUtilsOffset() = default;
CZM_TalvoObjectUtilsOffset::~CZM_TalvoObjectUtilsOffset() = default;

bool CZM_TalvoObjectUtilsOffset::BuildOffsets(const CZM_TalvoOffsetSettings& settings)
{
    CZM_TalvoClipOptions options = OptionsFrom(settings);
    if (IsChanged()) {
        entries_.clear();
        // The own outline: a shadow is grown from it again afterwards, never edited itself.
        options.decorations = CZM_OutlineRequest::Own;
        std::unordered_set<const CZM_TalvoPathList*> seen;
        for (CZM_TalvoObject* leaf : OffsetLeaves(*this, CZM_LeafFilter::All)) {
            const CZM_TalvoPathList& outline = leaf->GetOutlinePaths(CZM_OutlineRequest::Own);
            if (!seen.insert(&outline).second)
                continue;
            CZM_TalvoOffsetEntry& entry = entries_.emplace_back();
            entry.owner = dynamic_cast<CZM_TalvoObject*>(outline.GetOwner());
            CZM_TalvoClipperAdapter::ObjectToPolygons(leaf, entry.polygons.closed, entry.polygons.open,
                                                      options);
            // The offset tells outlines from holes by the way their rings run, where the canvas
            // fills by the even-odd rule whichever way a path was drawn: two parts of one shape
            // drawn in opposite directions would see one grow and the other shrink, and a hole
            // drawn the same way as its outline would fill. Simple rings wound as the fill has them
            // grow every part and shrink every hole.
            if (std::optional<CZM_IntPolygons> simple = SimplifyEvenOdd(entry.polygons.closed))
                entry.polygons.closed = std::move(*simple);
        }
        ClearChanged();
    }
    for (CZM_TalvoOffsetEntry& entry : entries_) {
        // The previous result goes here: a rebuild replaces it rather than piling up.
        entry.result = CZM_TalvoClipperAdapter::OffsetPolygons(entry.polygons.closed, entry.polygons.open, {},
                                                               options);
        if (!entry.result)
            entry.result = std::make_unique<CZM_TalvoObjectShape>();
        entry.result->SetFillType(CZM_FillType::None);
        entry.result->SetStrokeColor(kBlack);
    }
    return true;
}

void CZM_TalvoObjectUtilsOffset::ApplyOffsets()
{
    // One replacement group per text, in the order the texts are first met.
    struct TextReplacement {
        CZM_TalvoObject* text;
        std::unique_ptr<CZM_TalvoObject> group;
        std::vector<CZM_TalvoOffsetEntry*> entries;  // of the text's glyphs
    };
    std::vector<TextReplacement> texts;
    std::unordered_map<const CZM_TalvoObject*, std::size_t> textIndex;

    for (CZM_TalvoOffsetEntry& entry : entries_) {
        CZM_TalvoObject* owner = entry.owner;
        if (!owner || !entry.result)
            continue;
        if (owner->GetKind() != CZM_ObjectKind::Glyph) {
            owner->GetPathList().Clear();
            owner->GetPathList().AppendCopies(&entry.result->GetPathList(), CZM_PathCopy::Plain);
            owner->RecomputePathBounds();
            owner->SetModified();
            // Stones, mesh, hatch lines and holes are laid out again on the new outline now: the
            // canvas draws them and the cutter follows them.
            owner->RelayDecorationsOnOutline();
            if (owner->GetShadowObject() != nullptr)
                owner->RefreshShadow();
            continue;
        }
        CZM_TalvoObject* text = owner->GetParent();
        if (!text || !text->IsTextGroup())
            continue;  // a glyph outside a text has no group to receive its outline
        const auto [slot, isNew] = textIndex.try_emplace(text, texts.size());
        if (isNew) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            text->CopyPropertiesTo(*group, CZM_PropertyFlags::Names | CZM_PropertyFlags::LayerAttributes);
            texts.push_back({text, std::move(group), {}});
        }
        TextReplacement* found = &texts[slot->second];
        found->entries.push_back(&entry);
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AppendCopies(&entry.result->GetPathList(), CZM_PathCopy::Plain);
        owner->CopyPropertiesTo(*shape, static_cast<CZM_PropertyFlags>(0xFFFF));
        found->group->AddChild(std::move(shape));
    }
    for (TextReplacement& replacement : texts) {
        CZM_TalvoObject* parent = replacement.text->GetParent();
        if (!parent || !parent->ReplaceChild(replacement.text, std::move(replacement.group)))
            continue;
        // The text and its glyphs are gone: no entry may point at them any more.
        for (CZM_TalvoOffsetEntry* entry : replacement.entries)
            entry->owner = nullptr;
    }
}

std::unique_ptr<CZM_TalvoObjectShape>
CZM_TalvoObjectUtilsOffset::BuildUnionOutline(const CZM_TalvoOffsetSettings& settings)
{
    CZM_TalvoClipOptions options = OptionsFrom(settings);
    options.decorations = kAllDecorations;
    if (IsChanged()) {
        CZM_LeafFilter filter = CZM_LeafFilter::All;
        if (settings.skipLocked)
            filter = filter | CZM_LeafFilter::SkipLocked;
        if (settings.visibleOnly)
            filter = filter | CZM_LeafFilter::SkipHidden;
        const CZM_ObjectList leaves = OffsetLeaves(*this, filter);
        unionClosed_.clear();
        unionOpen_.clear();
        unionPatternIds_.clear();
        const std::vector<const CZM_TalvoObject*> objects(leaves.begin(), leaves.end());
        if (!objects.empty()
            && !CZM_TalvoClipperAdapter::UniteToPolygons(objects, options, unionClosed_, unionOpen_,
                                                         unionPatternIds_))
            return nullptr;
        ClearChanged();
    }
    std::unique_ptr<CZM_TalvoObjectShape> shape
        = CZM_TalvoClipperAdapter::OffsetPolygons(unionClosed_, unionOpen_, unionPatternIds_, options);
    if (!shape)
        return nullptr;
    shape->SetFillType(CZM_FillType::Color);
    shape->SetFillColor(kGrey);
    shape->SetStrokeType(CZM_StrokeType::Color);
    shape->SetStrokeColor(kGrey);
    return shape;
}

std::unique_ptr<CZM_TalvoObjectShape>
CZM_TalvoObjectUtilsOffset::OffsetObject(CZM_TalvoObject* object, const CZM_TalvoOffsetSettings& settings)
{
    if (!object)
        return nullptr;
    AddObject(object, CZM_LeafFilter::All);
    CZM_TalvoClipOptions options = OptionsFrom(settings);
    options.decorations = CZM_OutlineRequest::Own;
    options.originalPoints = true;
    return CZM_TalvoClipperAdapter::OffsetObject(object, options);
}
