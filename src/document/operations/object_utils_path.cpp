#include "document/operations/object_utils_path.h"

#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/layout_after_removal.h"
#include "objects/object_clip_shape.h"
#include "objects/object_dash.h"
#include "objects/object_shape.h"
#include "objects/operations/clip_options.h"
#include "objects/operations/clipper_adapter.h"
#include "objects/outer_transform.h"
#include "objects/root_union_deferral.h"
#include "objects/styles/gradient.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_path.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr CZM_PropertyFlags kNameAndLayer = CZM_PropertyFlags::Names | CZM_PropertyFlags::LayerAttributes;
constexpr CZM_PropertyFlags kFillAndStroke = CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke;

bool IsBlackout(const CZM_TalvoObject& object)
{
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    (void)object.GetStyle(style);
    return style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout;
}

/// The dashes of a dashed object, when they can be built: its outline is then the dashes.
std::unique_ptr<CZM_TalvoObjectDash> BuildDashSource(CZM_TalvoObject& object)
{
    if (!object.GetDashStyle())
        return nullptr;
    auto dash = std::make_unique<CZM_TalvoObjectDash>();
    if (!dash->BuildFromObject(&object))
        return nullptr;
    return dash;
}

/// Copies the source's drawn outline, current points baked, into the target's paths.
void CopyOutline(const CZM_TalvoObject& source, bool blackout, CZM_TalvoObject& target)
{
    CZM_PathCopy copy = CZM_PathCopy::BakeCurrent;
    if (blackout)
        copy = copy | CZM_PathCopy::SkipInner;
    target.MergePatternImageIds(source);
    target.SetPaths(&source.GetOutlinePaths(CZM_OutlineRequest::Any), copy);
}

std::unique_ptr<CZM_TalvoObject> NewContainer(bool folder)
{
    if (folder)
        return std::make_unique<CZM_TalvoObjectGroupFolder>();
    return std::make_unique<CZM_TalvoObjectGroup>();
}

/// Moves every child of `from` to the end of `to`, in order.
void MoveChildren(CZM_TalvoObject& from, CZM_TalvoObject& to)
{
    for (auto& child : from.RemoveAllChildren())
        to.AddChild(std::move(child));
}

}  // namespace

void AppendNonNullObjects(CZM_ObjectList& out, const CZM_ObjectList& in)
{
    for (CZM_TalvoObject* object : in)
        if (object)
            out.push_back(object);
}

bool CZM_TalvoObjectUtilsPath::ConvertToPath(CZM_ConvertFlags flags)
{
    replacements_.clear();
    replaced_.clear();
    const CZM_ObjectList inputs = GetInputObjects();
    // Once for each top-level object, however many of its members are converted: the transform
    // is taken into every member of it at once.
    std::unordered_set<const CZM_TalvoObject*> reapplied;
    for (CZM_TalvoObject* input : inputs) {
        if (!input)
            continue;
        const CZM_TalvoObject* top = input->GetTopLevelAncestor();
        if (reapplied.insert(top != nullptr ? top : input).second)
            input->ReapplyTopGroupTransform(CZM_TransformFlags::MatrixOnly);
    }
    // A group whose members are replaced one after the other unites its boxes once, at the end.
    CZM_TalvoObject::EditEach(inputs,
                              [this, flags](CZM_TalvoObject& input) { (void)ConvertObject(&input, flags); });
    return true;
}

bool CZM_TalvoObjectUtilsPath::ConvertObject(CZM_TalvoObject* object, CZM_ConvertFlags flags)
{
    if (!object)
        return false;
    CZM_TalvoObject* parent = object->GetParent();
    std::unique_ptr<CZM_TalvoObject> replacement;
    if (object->GetKind() == CZM_ObjectKind::GroupPath) {
        auto* group = dynamic_cast<CZM_TalvoObjectGroupPath*>(object);
        CZM_TalvoObject* text = group ? group->GetTextObject() : nullptr;
        if (!text)
            return false;
        replacement = TextToPaths(*text, flags);
    } else {
        CZM_ObjectList children;
        for (const auto& child : object->Children())
            children.push_back(child.get());
        {
            // A group's or folder's children all go to its replacement below, which lays them
            // out as it takes them: it does not unite its other children again for each one
            // replaced, which on a group of 100,000 was most of the conversion.
            std::optional<CZM_LayoutAfterRemoval> later;
            if (object->GetKind() == CZM_ObjectKind::Group
                || object->GetKind() == CZM_ObjectKind::LayerFolder)
                later.emplace(*object);
            for (CZM_TalvoObject* child : children)
                (void)ConvertObject(child, flags);
        }
        switch (object->GetKind()) {
        case CZM_ObjectKind::Group:
        case CZM_ObjectKind::LayerFolder:
            replacement = NewContainer(object->GetKind() == CZM_ObjectKind::LayerFolder);
            object->CopyPropertiesTo(*replacement, kNameAndLayer);
            if (auto* group = dynamic_cast<CZM_TalvoObjectGroup*>(replacement.get())) {
                if (const auto* source = dynamic_cast<const CZM_TalvoObjectGroup*>(object)) {
                    (void)group->SetOpacity(source->GetOpacity());
                    group->SetBlendMode(source->GetBlendMode());
                    group->SetIsolated(source->IsIsolated());
                    group->SetKnockout(source->IsKnockout());
                }
            }
            MoveChildren(*object, *replacement);
            break;
        case CZM_ObjectKind::Shape:
            replacement = ShapeToPath(*object);
            break;
        case CZM_ObjectKind::Text:
            replacement = TextToPaths(*object, flags);
            break;
        case CZM_ObjectKind::Image:
            return true;
        default:
            return false;
        }
    }
    if (!parent || !replacement)
        return false;
    // The outlines were taken as the page shows them; inside a moved, scaled or turned group the
    // group shows its transform through them again, so that comes off first.
    CZM_Matrix shownByParent;
    parent->GetFullTransform(shownByParent);
    TakeOffOuterTransform(*replacement, shownByParent);
    CZM_TalvoObject* placed = replacement.get();
    std::unique_ptr<CZM_TalvoObject> old = parent->ReplaceChild(object, std::move(replacement));
    if (!old)
        return false;
    replacements_.push_back(placed);
    if (keepsReplaced_)
        replaced_.push_back(std::move(old));
    return true;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectUtilsPath::ShapeToPath(CZM_TalvoObject& shape)
{
    auto result = std::make_unique<CZM_TalvoObjectShape>();
    const std::unique_ptr<CZM_TalvoObjectDash> dash = BuildDashSource(shape);
    const CZM_TalvoObject& source = dash ? *dash : shape;
    CopyOutline(source, IsBlackout(shape), *result);
    shape.CopyPropertiesTo(*result, kFillAndStroke | kNameAndLayer);
    if (dash)
        result->SetDashStyle(nullptr, false);
    return result;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectUtilsPath::TextToPaths(CZM_TalvoObject& text,
                                                                       CZM_ConvertFlags flags)
{
    std::unique_ptr<CZM_TalvoObject> container = NewContainer(Has(flags, CZM_ConvertFlags::FolderContainer));
    text.CopyPropertiesTo(*container, kNameAndLayer);
    for (const auto& glyph : text.Children()) {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        const std::unique_ptr<CZM_TalvoObjectDash> dash = BuildDashSource(*glyph);
        const CZM_TalvoObject& source = dash ? *dash : *glyph;
        CopyOutline(source, IsBlackout(*glyph), *shape);
        text.CopyPropertiesTo(*shape, kFillAndStroke);
        if (dash) {
            shape->SetStrokeColor(glyph->GetStrokeColor());
            shape->SetDashStyle(nullptr, false);
        }
        container->AddChild(std::move(shape));
    }
    return container;
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectUtilsPath::MakeGroup(const CZM_ObjectList& objects,
                                                                     bool onPath)
{
    CZM_ObjectList listed;
    AppendNonNullObjects(listed, objects);
    if (listed.empty())
        return nullptr;
    std::unique_ptr<CZM_TalvoObject> group;
    if (onPath) {
        group = std::make_unique<CZM_TalvoObjectGroupPath>();
        group->SetPermanentGroup(true);
    } else {
        group = std::make_unique<CZM_TalvoObjectGroup>();
    }
    const std::uint32_t layerColor = listed.back()->GetLayerColor();
    // Put in from the last list entry to the first: the group keeps the reverse of the listed
    // order, as a selection lists its objects top first.
    std::vector<std::unique_ptr<CZM_TalvoObject>> taken = TakeFromParents(listed);
    if (std::none_of(taken.begin(), taken.end(), [](const auto& object) { return object != nullptr; }))
        return nullptr;
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        if (*it)
            group->AddChild(std::move(*it));
    group->SetName("<group>");
    group->SetLayerColor(layerColor);
    return group;
}

namespace {

/// The page's root when every group listed is a plain group (no text, no group on a path) among
/// its children; null otherwise, or when no group is listed.
CZM_TalvoObject* TopLevelOfPlainGroups(const CZM_ObjectList& listed)
{
    CZM_TalvoObject* root = nullptr;
    for (const CZM_TalvoObject* object : listed) {
        if (!object->IsGroup())
            continue;
        CZM_TalvoObject* parent = object->GetParent();
        if (parent == nullptr || parent->GetKind() != CZM_ObjectKind::Root
            || (root != nullptr && parent != root) || object->GetKind() != CZM_ObjectKind::Group
            || CZM_TalvoObjectGroupText::FromObject(object) != nullptr || object->GetClipChild() != nullptr)
            return nullptr;
        root = parent;
    }
    return root;
}

/// The members of a group that leaves, for its parent: those no clip outline reaches go on
/// their own, and each clip outline goes with the members it clips in a group of their own, so
/// that they stay clipped and the outline is never a loose shape of the page.
std::vector<std::unique_ptr<CZM_TalvoObject>>
KeepClipRuns(const CZM_TalvoObject& group, std::vector<std::unique_ptr<CZM_TalvoObject>> members)
{
    if (std::none_of(members.begin(), members.end(),
                     [](const auto& member) { return member->GetKind() == CZM_ObjectKind::ClipChild; }))
        return members;
    std::vector<std::unique_ptr<CZM_TalvoObject>> released;
    CZM_TalvoObject* run = nullptr;
    for (auto& member : members) {
        if (member->GetKind() == CZM_ObjectKind::ClipChild) {
            auto made = std::make_unique<CZM_TalvoObjectGroup>();
            made->SetName(group.GetName());
            made->SetLayerColor(group.GetLayerColor());
            run = made.get();
            released.push_back(std::move(made));
        }
        if (run != nullptr)
            (void)run->AddChild(std::move(member));
        else
            released.push_back(std::move(member));
    }
    return released;
}

}  // namespace

bool CZM_TalvoObjectUtilsPath::UngroupObjects(const CZM_ObjectList& objects)
{
    CZM_ObjectList listed;
    AppendNonNullObjects(listed, objects);
    // Plain groups of a page's top level give their members to the root: the root's union is
    // then its boxes before grown by the members, which hold every side the groups held, with no
    // walk over the other children.
    std::optional<CZM_RootChildrenEdit> rootEdit;
    if (CZM_TalvoObject* root = TopLevelOfPlainGroups(listed)) {
        rootEdit.emplace(*root);
        for (const CZM_TalvoObject* group : listed)
            if (group->IsGroup())
                rootEdit->TakingOut(*group);
    }
    // One bulk edit: a page's root that a group leaves, and that takes the group's members, unites
    // its children's boxes once at the end instead of at each group's leaving and its members'.
    bool cameApart = false;
    CZM_TalvoObject::EditEach(listed, [this, &rootEdit, &cameApart](CZM_TalvoObject& group) {
        CZM_TalvoObject* object = &group;
        if (!object->IsGroup())
            return;
        CZM_TalvoObject* parent = object->GetParent();
        if (!parent || IsOneClipRun(*object))
            return;
        if (const CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(object)) {
            const CZM_TextKind kind = text->GetTextKind();
            if (kind == CZM_TextKind::OnPath || kind == CZM_TextKind::OnArc) {
                cameApart |= ConvertObject(object, CZM_ConvertFlags::FolderContainer);
            } else if (SplitTextIntoLetters(*object)) {
                (void)parent->DeleteChild(object);
                cameApart = true;
            }
            return;
        }
        cameApart = true;
        // Apart, the children can only keep the group's opacity and mix each on its own.
        if (auto* group = dynamic_cast<CZM_TalvoObjectGroup*>(object))
            group->PassLayerToChildren();
        // Only its group on a path keeps a text following its path: out of it the text stands
        // where it was laid, as a saved page holds it.
        // Its matrix goes into the members first and the text is laid in its own frame, so that
        // the letters stand where they show once the group is gone.
        CZM_TalvoObjectGroupTextPath* onPath = nullptr;
        if (object->GetKind() == CZM_ObjectKind::GroupPath) {
            auto* pair = static_cast<CZM_TalvoObjectGroupPath*>(object);
            pair->RefitTextToPath();
            onPath = pair->GetTextObject();
        }
        // The members leave with every ancestor's transform in their matrices; the group's
        // parent shows its own through them again.
        CZM_Matrix shownByParent;
        parent->GetFullTransform(shownByParent);
        std::vector<std::unique_ptr<CZM_TalvoObject>> members = object->RemoveAllChildren();
        for (auto& member : members)
            TakeOffOuterTransform(*member, shownByParent);
        for (auto& child : KeepClipRuns(*object, std::move(members))) {
            CZM_TalvoObject* member = parent->AddChild(std::move(child));
            if (rootEdit && member)
                rootEdit->PutIn(*member);
        }
        if (onPath)
            onPath->LeavePath();
        (void)parent->DeleteChild(object);
    });
    if (rootEdit)
        rootEdit->Finish();
    return cameApart;
}

bool CZM_TalvoObjectUtilsPath::SplitTextIntoLetters(CZM_TalvoObject& object)
{
    CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(&object);
    CZM_TalvoObject* parent = object.GetParent();
    if (!text || !parent)
        return false;
    // The glyphs leave the text without its matrix: the folder takes it back with the ancestors'.
    CZM_Matrix placement;
    object.GetFullTransform(placement);
    std::vector<std::unique_ptr<CZM_TalvoObject>> glyphs = text->RemoveAllChildren();
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    folder->SetName("<Text Folder>");
    const CZM_TextKind kind = text->GetTextKind();
    bool weld = false;
    const bool hasWeld = text->GetWeld(weld) == CZM_QueryAnswer::Same;
    double advance = 0.0;
    // A glyph's gradient lies on the page and is carried by its text, not by the glyph: moving
    // the letters into texts of their own and placing those would carry it away from where it
    // is painted. Each letter's gradient is put back once the letters are placed.
    std::vector<std::pair<CZM_TalvoObjectGlyph*, CZM_TalvoGradient>> gradients;
    for (auto& taken : glyphs) {
        auto* glyph = dynamic_cast<CZM_TalvoObjectGlyph*>(taken.get());
        if (!glyph)
            continue;
        std::unique_ptr<CZM_TalvoObjectGlyph> letter(static_cast<CZM_TalvoObjectGlyph*>(taken.release()));
        if (const CZM_TalvoGradient* gradient = letter->GetFillGradient())
            gradients.emplace_back(letter.get(), *gradient);
        std::unique_ptr<CZM_TalvoObject> made = text->NewInstance();
        auto* single = CZM_TalvoObjectGroupText::FromObject(made.get());
        if (!single)
            return false;
        text->CopyPropertiesTo(*single, CZM_PropertyFlags::LayerAttributes);
        single->SetLayerColor(text->GetLayerColor());
        if (hasWeld)
            (void)single->SetWeld(weld);
        const double ox = kind == CZM_TextKind::Vertical ? 0.0 : advance;
        const double oy = kind == CZM_TextKind::Vertical ? advance : 0.0;
        const double width = letter->GetAdvanceWidth();
        letter->Translate(-ox, -oy, CZM_TransformFlags::Store);
        (void)single->InsertGlyphAsIs(std::move(letter));
        single->Translate(ox, oy, CZM_TransformFlags::Store);
        folder->AddChild(std::move(made));
        advance += width;
    }
    CZM_TalvoObject* placed = parent->AddChild(std::move(folder));
    placed->Transform(placement, CZM_TransformFlags::Store);
    // The placement holds the ancestors' transform, which the parent shows through the folder.
    CZM_Matrix shownByParent;
    parent->GetFullTransform(shownByParent);
    TakeOffOuterTransform(*placed, shownByParent);
    for (auto& [letter, gradient] : gradients)
        if (CZM_TalvoGradient* moved = letter->GetFillGradient())
            *moved = gradient;
    return true;
}

void CZM_TalvoObjectUtilsStrokePath::StrokeAll()
{
    const CZM_ObjectList inputs = GetInputObjects();
    for (CZM_TalvoObject* input : inputs)
        (void)StrokeObject(input);
}

bool CZM_TalvoObjectUtilsStrokePath::StrokeObject(CZM_TalvoObject* object)
{
    if (!object || object->GetKind() == CZM_ObjectKind::Text)
        return false;
    if (object->IsContainerKind()) {
        CZM_ObjectList children;
        for (const auto& child : object->Children())
            children.push_back(child.get());
        for (CZM_TalvoObject* child : children)
            (void)StrokeObject(child);
        return true;
    }
    CZM_StrokeType stroke = CZM_StrokeType::None;
    (void)object->GetStrokeType(stroke);
    CZM_TalvoObject* parent = object->GetParent();
    if (!parent || stroke == CZM_StrokeType::None)
        return false;  // nothing is drawn along the outline, so there is no band to cut
    double miter = 0.0;
    double width = 0.0;
    (void)object->GetStrokeMiter(miter);
    (void)object->GetStrokeWidth(width);
    CZM_TalvoClipOptions options;
    options.joinKind = 2;
    options.outerOnly = false;
    options.smooth = true;
    options.decorations = CZM_OutlineRequest::Shadow;
    options.offsetMode = 2;  // the outline grown and shrunk: one band around every path
    options.miterLimit = miter * 0.99;
    options.distance = width * 0.5;
    std::unique_ptr<CZM_TalvoObjectDash> dash;
    if (object->HasDash()) {
        options.smooth = false;
        dash = BuildDashSource(*object);
    }
    const CZM_TalvoObject* source = dash ? dash.get() : object;
    std::unique_ptr<CZM_TalvoObject> band = CZM_TalvoClipperAdapter::OffsetObject(source, options);
    if (!band)
        band = std::make_unique<CZM_TalvoObjectShape>();
    band->SetFillColor(object->GetStrokeColor());
    band->SetStrokeType(CZM_StrokeType::None);
    object->SetStrokeType(CZM_StrokeType::None);
    std::string name(std::string_view(object->GetName()));
    band->SetName(name + " (stroke)");
    if (dash)
        band->SetDashStyle(nullptr, false);
    const int index = parent->IndexOfChild(object);
    std::unique_ptr<CZM_TalvoObject> taken = parent->RemoveChild(object);
    if (!taken)
        return false;
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    folder->AddChild(std::move(taken));
    folder->AddChild(std::move(band));
    parent->InsertChild(std::move(folder), index);
    return true;
}
