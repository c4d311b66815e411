/*
 * Rebuilds a set of input objects as new shapes and groups. Copy gathers the results in a fresh
 * group, and CopyObject walks each input, recursing through containers and handing outlines to
 * CopyShape and texts to CopyText. Both of those build a shape in the same order: TakeOutline,
 * then the properties, then Finish, which flattens if asked and refreshes the boxes. The options
 * set by Copy are shared state that the const helpers read, so they must be stored before the walk
 * starts.
 */
#include "objects/editing/object_utils_shape_copy.h"

#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_path.h"

namespace {

constexpr CZM_PropertyFlags kFillAndStroke = CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke;
constexpr CZM_PropertyFlags kNamesAndLayer = CZM_PropertyFlags::Names | CZM_PropertyFlags::LayerAttributes;

/// A blackout shows its outline without the holes, so the copy leaves them out too.
CZM_PathCopy CopyFlagsFor(const CZM_TalvoObject& object)
{
    // The answer of GetStyle is dropped, so the starting value Normal covers a call that writes
    // nothing.
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    (void)object.GetStyle(style);
    const bool blackout = style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout;
    return blackout ? CZM_PathCopy::BakeCurrent | CZM_PathCopy::SkipInner : CZM_PathCopy::BakeCurrent;
}

}  // namespace

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectUtilsShapeCopy::Copy(const CZM_TalvoShapeCopyOptions& options)
{
    options_ = options;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (const CZM_TalvoObject* input : GetInputObjects()) {
        if (input != nullptr) {
            CopyObject(*input, *group);
        }
    }
    if (!group->HasChildren()) {
        return nullptr;
    }
    // With one input shape the shape itself comes back, detached from the temporary group; with
    // two inputs, or with keepGroup on, the group is returned.
    if (group->GetChildCount() == 1 && !options_.keepGroup) {
        return group->RemoveChild(group->GetChild(0));
    }
    return group;
}

void CZM_TalvoObjectUtilsShapeCopy::CopyObject(const CZM_TalvoObject& object, CZM_TalvoObject& target) const
{
    const CZM_ObjectKind kind = object.GetKind();
    if (kind == CZM_ObjectKind::GroupPath) {
        // A text laid on a path is copied as its glyph outlines; the object it follows stays
        // behind, as it does when such a text is converted to outlines.
        const auto* group = dynamic_cast<const CZM_TalvoObjectGroupPath*>(&object);
        if (const CZM_TalvoObject* text = group != nullptr ? group->GetTextObject() : nullptr) {
            (void)target.AddChild(CopyText(*text));
        }
        return;
    }
    if (object.HasChildren()) {
        CZM_TalvoObject* into = &target;
        if (options_.folders) {
            auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
            object.CopyPropertiesTo(*folder, kNamesAndLayer);
            // From here the children go into the folder; without folders `into` stays the target,
            // so a group of two shapes adds two shapes directly to it.
            into = target.AddChild(std::move(folder));
        }
        for (const auto& child : object.Children()) {
            CopyObject(*child, *into);
        }
        return;
    }
    switch (kind) {
    case CZM_ObjectKind::Shape:
    case CZM_ObjectKind::Glyph:
        if (std::unique_ptr<CZM_TalvoObjectShape> shape = CopyShape(object)) {
            (void)target.AddChild(std::move(shape));
        }
        return;
    case CZM_ObjectKind::Text:
        (void)target.AddChild(CopyText(object));
        return;
    default:
        // Images, pattern objects and the generated kinds have no outline of their own to copy.
        return;
    }
}

void CZM_TalvoObjectUtilsShapeCopy::TakeOutline(const CZM_TalvoObject& source,
                                                CZM_TalvoObjectShape& shape) const
{
    shape.MergePatternImageIds(source);
    // The flags are worked out from the source, since the new shape does not carry its style yet.
    shape.SetPaths(&source.GetOutlinePaths(CZM_OutlineRequest::Any), CopyFlagsFor(source));
}

void CZM_TalvoObjectUtilsShapeCopy::Finish(CZM_TalvoObjectShape& shape) const
{
    if (options_.flatten) {
        // Flattening comes before the refresh so that the boxes measure the flattened, scaled
        // points. The scale is passed only here, so it has no effect while flatten is off.
        shape.GetPathList().FlattenAll(options_.flattenTolerance, options_.scale, options_.subdivideLines);
    }
    shape.RefreshGeometry(CZM_TransformFlags::None);
}

std::unique_ptr<CZM_TalvoObjectShape>
CZM_TalvoObjectUtilsShapeCopy::CopyShape(const CZM_TalvoObject& object) const
{
    // CopyObject tests for this null and adds nothing.
    if (object.GetPathCountRaw() == 0) {
        return nullptr;
    }
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    TakeOutline(object, *shape);
    object.CopyPropertiesTo(*shape, kNamesAndLayer | kFillAndStroke);
    Finish(*shape);
    return shape;
}

std::unique_ptr<CZM_TalvoObjectGroup>
CZM_TalvoObjectUtilsShapeCopy::CopyText(const CZM_TalvoObject& text) const
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    text.CopyPropertiesTo(*group, kNamesAndLayer);
    for (const auto& glyph : text.Children()) {
        if (glyph->GetPathCountRaw() == 0) {
            continue;  // a space
        }
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        TakeOutline(*glyph, *shape);
        // Fill and stroke come from the text rather than the glyph; names and layer attributes
        // went to the group above and are not repeated on each shape.
        text.CopyPropertiesTo(*shape, kFillAndStroke);
        Finish(*shape);
        (void)group->AddChild(std::move(shape));
    }
    return group;
}
