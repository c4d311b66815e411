// Copies and clearing: fresh instances, clones, property and style copies, conversion to a
// shape, and emptying an object.
#include "objects/object.h"

#include "objects/groups/object_canvas.h"
#include "objects/object_shape.h"
#include "objects/pens/pen_color.h"
#include "objects/styles/gradient.h"
#include "objects/visibility_revision.h"

#include <algorithm>
#include <array>
#include <string_view>

// Clone and CloneShell build their result through this, so a subclass that inherited this version
// would be copied as a plain CZM_TalvoObject.
std::unique_ptr<CZM_TalvoObject> CZM_TalvoObject::NewInstance() const
{
    return std::make_unique<CZM_TalvoObject>();
}

// The shell has this object's type, its fill and stroke types and colors, and its pen. Paths,
// children, stroke width and gradient are not carried over, and without withTransform the shell
// keeps the matrix NewInstance gave it.
std::unique_ptr<CZM_TalvoObject> CZM_TalvoObject::CloneShell(bool withTransform) const
{
    auto shell = NewInstance();
    shell->SetFillType(fillType_);
    shell->SetFillColor(fillColor_);
    shell->SetStrokeType(strokeType_);
    shell->SetStrokeColor(strokeColor_);
    shell->SetStrokePen(Rare().strokePen.get());
    if (withTransform)
        shell->SetTransform(matrix_, CZM_TransformFlags::Store);
    return shell;
}

// Children are not copied here. Cloning a container still gives the clone paint that speaks for
// those children, because CopyPropertiesTo reads it from them.
std::unique_ptr<CZM_TalvoObject> CZM_TalvoObject::Clone(CZM_CloneFlags what,
                                                        CZM_PropertyFlags properties) const
{
    auto clone = NewInstance();
    if (Has(what, CZM_CloneFlags::KeepId))
        clone->AdoptId(id_);
    // Without this flag the clone keeps the paths, matrix and boxes of a new instance, and only
    // the properties below reach it.
    if (Has(what, CZM_CloneFlags::Geometry)) {
        clone->paths_.AppendCopies(&paths_, CZM_PathCopy::Plain);
        clone->matrix_ = matrix_;
        clone->hullBox_ = hullBox_;
        clone->tightBox_ = tightBox_;
        clone->SetTransform(matrix_, CZM_TransformFlags::Store);
    }
    // When neither side has a rare block there are no ids to carry, and EditRare is not called.
    // The clone's own block counts as well, so ids it was built with give way to this object's.
    if (rare_ || clone->rare_)
        clone->EditRare().patternImageIds = GetPatternImageIds();
    // Properties come last, when the clone already has its paths, matrix and boxes, so that a
    // setter deriving something from the outline works on the copied one.
    CopyPropertiesTo(*clone, properties);
    return clone;
}

// Answers null whatever the argument, so a caller must test the result before using it.
std::unique_ptr<CZM_TalvoObject> CZM_TalvoObject::CloneGroupHierarchy(bool /*canvas*/) const
{
    return nullptr;
}

// An object without children hands over its own fields; one with children asks its getters and,
// for some values, its first child. Weld, cut or draw type, clip type and tool go across whatever
// the flags say. The Shadow and Style flags act on the childless path only.
void CZM_TalvoObject::CopyPropertiesTo(CZM_TalvoObject& target, CZM_PropertyFlags flags) const
{
    // The test is on children, not on kind, so an empty group copies its own fields as well. The
    // early return below also guarantees that children_.front() exists in the container part.
    if (children_.empty()) {
        if (Has(flags, CZM_PropertyFlags::Fill)) {
            target.SetFillType(fillType_);
            target.SetFillColor(fillColor_);
            target.SetFillGradient(Rare().fillGradient.get(), nullptr);
            target.SetFillAlpha(fillAlpha_);
        }
        if (Has(flags, CZM_PropertyFlags::Stroke)) {
            target.SetStrokeType(strokeType_);
            target.SetStrokeColor(strokeColor_);
            target.SetStrokePen(Rare().strokePen.get());
            target.SetStrokeWidth(strokeWidth_);
            target.SetStrokeAlpha(strokeAlpha_);
            target.SetStrokeCap(strokeCap_);
            target.SetStrokeJoin(strokeJoin_);
            target.SetStrokeMiter(strokeMiter_);
            (void)target.SetStrokeFrame(GetStrokeFrame());
        }
        if (Has(flags, CZM_PropertyFlags::Names)) {
            target.SetLibraryName(GetLibraryName());
            target.SetName(GetName());
        }
        if (Has(flags, CZM_PropertyFlags::LayerAttributes)) {
            target.SetVisible(visible_);
            target.SetLocked(locked_);
            target.SetLayerColor(layerColor_);
        }
        // Each of the shadow's corner, size and miter grows the target's shadow again while it
        // shows one: a style that shows none goes first, so that no shadow is grown only to go.
        const bool dropsShadow = Has(flags, CZM_PropertyFlags::Style) && style_ != CZM_ObjectStyle::Shadow
            && style_ != CZM_ObjectStyle::ShadowBlackout;
        if (dropsShadow)
            target.SetStyle(style_);
        if (Has(flags, CZM_PropertyFlags::Shadow)) {
            target.SetShadowSize(shadowSize_);
            (void)target.SetShadowMiter(shadowMiter_);
            target.SetShadowType(shadowType_);
        }
        // A source style of Shadow or ShadowBlackout is set here, after size, miter and corner
        // type, so the target first shows its shadow with those values in place. Without the Style
        // flag neither SetStyle call runs and the target keeps its style.
        if (Has(flags, CZM_PropertyFlags::Style) && !dropsShadow)
            target.SetStyle(style_);
        target.SetWeld(weld_);
        target.SetCutDrawType(cutDrawType_);
        target.SetClipType(clipType_);
        target.SetTool(Given().tool);
        if (Has(flags, CZM_PropertyFlags::Stroke))
            target.SetDashStyle(GetDashStyle());
        CopyDecorationsTo(target, flags);
        if (Has(flags, CZM_PropertyFlags::Fill))
            CopyPatternFillTo(target);
        return;
    }

    // A container answers through its getters, which speak for all its children; values that
    // differ leave the start values below.
    if (Has(flags, CZM_PropertyFlags::Fill)) {
        CZM_FillType type = CZM_FillType::Color;
        std::uint32_t color = 0;
        double alpha = 1.0;
        // Stays null unless the getter fills it, and null is then passed on to the target like any
        // other answer.
        const CZM_TalvoGradient* gradient = nullptr;
        GetFillType(type);
        GetFillColor(color);
        GetFillGradient(gradient);
        GetFillAlpha(alpha);
        target.SetFillType(type);
        target.SetFillColor(color);
        target.SetFillGradient(gradient, nullptr);
        target.SetFillAlpha(alpha);
    }
    if (Has(flags, CZM_PropertyFlags::Stroke)) {
        CZM_StrokeType type = CZM_StrokeType::Color;
        std::uint32_t color = 0;
        // Start values reach the target too. Children with widths 2.0 and 3.0 leave this at 1.0,
        // and the target is set to 1.0, not left as it was; two children at 2.0 give 2.0.
        double width = 1.0;
        double alpha = 1.0;
        double miter = 1.0;
        CZM_LineCap cap = CZM_LineCap::Butt;
        CZM_LineJoin join = CZM_LineJoin::Miter;
        GetStrokeType(type);
        GetStrokeColor(color);
        GetStrokeWidth(width);
        GetStrokeAlpha(alpha);
        GetStrokeCap(cap);
        GetStrokeJoin(join);
        GetStrokeMiter(miter);
        const CZM_TalvoPenColor* pen = nullptr;
        GetStrokePen(pen);
        target.SetStrokeType(type);
        target.SetStrokeColor(color);
        target.SetStrokePen(pen);
        target.SetStrokeWidth(width);
        target.SetStrokeAlpha(alpha);
        target.SetStrokeCap(cap);
        target.SetStrokeJoin(join);
        target.SetStrokeMiter(miter);
    }
    if (Has(flags, CZM_PropertyFlags::Names)) {
        target.SetLibraryName(GetLibraryName());
        target.SetName(GetName());
    }
    if (Has(flags, CZM_PropertyFlags::LayerAttributes)) {
        // Layer attributes are the container's own fields, not an answer pooled from its children.
        target.SetVisible(visible_);
        target.SetLocked(locked_);
        target.SetLayerColor(layerColor_);
        target.SetExpanded(expanded_);
    }
    CZM_CutDrawType cutDraw = CZM_CutDrawType::Cut;
    CZM_ClipType clip = CZM_ClipType::None;
    GetCutDrawType(cutDraw);
    GetClipType(clip);
    target.SetCutDrawType(cutDraw);
    // Weld and tool are the container's own, while the cut or draw type and the clip type around
    // them were asked of the children.
    target.SetWeld(weld_);
    target.SetTool(Given().tool);
    target.SetClipType(clip);
    // From here the first child stands in for the container.
    if (Has(flags, CZM_PropertyFlags::Stroke))
        target.SetDashStyle(children_.front()->GetDashStyle());
    // This reads the first child's own settings and goes no deeper: if that child is a group, the
    // settings held by the group itself are used, not those of its members.
    children_.front()->CopyDecorationsTo(target, flags);
    if (Has(flags, CZM_PropertyFlags::Fill))
        children_.front()->CopyPatternFillTo(target);
}

// Each flagged setting is passed on even when this object has none, as a null pointer, so the
// target is told about the absence as well.
void CZM_TalvoObject::CopyDecorationsTo(CZM_TalvoObject& target, CZM_PropertyFlags flags) const
{
    if (Has(flags, CZM_PropertyFlags::Rhinestone))
        (void)target.SetRhinestone(Rare().rhinestoneSettings.get(), true);
    if (Has(flags, CZM_PropertyFlags::Lattice))
        (void)target.SetLattice(Rare().latticeSettings.get(), true);
    if (Has(flags, CZM_PropertyFlags::LineFill))
        (void)target.SetLineFill(Rare().lineFillSettings.get(), true);
    if (Has(flags, CZM_PropertyFlags::Pierce))
        (void)target.SetPierce(Rare().pierceSettings.get(), true);
}

// Three outcomes: a pattern here that the query answers with Same is copied; otherwise a pattern
// on the target is cleared; with none on either side the target is not touched.
void CZM_TalvoObject::CopyPatternFillTo(CZM_TalvoObject& target) const
{
    const CZM_TalvoPatternFill* fill = nullptr;
    // The qualified name calls the base version of the query, whatever type this object has.
    if (Rare().pattern && CZM_TalvoObject::GetPatternFill(fill) == CZM_QueryAnswer::Same)
        (void)target.SetPatternFill(fill);
    else if (target.Rare().pattern)
        (void)target.SetPatternFill(nullptr);  // the copy has no pattern either: undo relies on it
}

// Takes no flags, and leaves names, layer attributes, shadow, decorations, weld, tool and clip
// type of the target alone. As in CopyPropertiesTo, having children decides between own fields and
// pooled answers.
void CZM_TalvoObject::CopyStyleTo(CZM_TalvoObject& target) const
{
    if (children_.empty()) {
        target.SetFillType(fillType_);
        target.SetFillColor(fillColor_);
        target.SetStrokeType(strokeType_);
        target.SetStrokeColor(strokeColor_);
        target.SetStrokePen(Rare().strokePen.get());
        target.SetFillGradient(Rare().fillGradient.get(), nullptr);
        target.SetStrokeWidth(strokeWidth_);
        target.SetCutDrawType(cutDrawType_);
        target.SetDashStyle(GetDashStyle());
        CopyPatternFillTo(target);
        return;
    }
    // These start values are what the target receives wherever the children disagree.
    CZM_FillType fillType = CZM_FillType::Color;
    std::uint32_t fillColor = 0;
    double fillAlpha = 1.0;
    CZM_StrokeType strokeType = CZM_StrokeType::Color;
    std::uint32_t strokeColor = 0;
    double width = 1.0;
    double strokeAlpha = 1.0;
    CZM_LineCap cap = CZM_LineCap::Butt;
    CZM_LineJoin join = CZM_LineJoin::Miter;
    double miter = 1.0;
    CZM_CutDrawType cutDraw = CZM_CutDrawType::Cut;
    const CZM_TalvoGradient* gradient = nullptr;
    GetFillType(fillType);
    GetFillColor(fillColor);
    GetFillGradient(gradient);
    GetFillAlpha(fillAlpha);
    GetStrokeType(strokeType);
    GetStrokeColor(strokeColor);
    GetStrokeWidth(width);
    GetStrokeAlpha(strokeAlpha);
    GetStrokeCap(cap);
    GetStrokeJoin(join);
    GetStrokeMiter(miter);
    GetCutDrawType(cutDraw);
    target.SetFillType(fillType);
    target.SetFillColor(fillColor);
    target.SetFillGradient(gradient, nullptr);
    target.SetFillAlpha(fillAlpha);
    target.SetStrokeType(strokeType);
    target.SetStrokeColor(strokeColor);
    // The pen is taken from the first child instead of being pooled: with pens A and B on two
    // children, the target gets A.
    target.SetStrokePen(children_.front()->Rare().strokePen.get());
    target.SetStrokeWidth(width);
    target.SetStrokeAlpha(strokeAlpha);
    target.SetStrokeCap(cap);
    target.SetStrokeJoin(join);
    target.SetStrokeMiter(miter);
    target.SetCutDrawType(cutDraw);
    target.SetDashStyle(children_.front()->GetDashStyle());
    children_.front()->CopyPatternFillTo(target);
}

// Only the outline in use goes into the result; paint, names and id stay behind. No matrix is
// copied either, unlike in Clone, which pairs a Plain path copy with the matrix, so the outline is
// appended with BakeCurrent.
std::unique_ptr<CZM_TalvoObject> CZM_TalvoObject::ConvertToShape(bool canvas) const
{
    std::unique_ptr<CZM_TalvoObject> shape;
    if (canvas)
        shape = std::make_unique<CZM_TalvoObjectCanvas>();
    else
        shape = std::make_unique<CZM_TalvoObjectShape>();
    // AppendCopies adds to what is there, so any path the constructor made has to go first.
    shape->paths_.Clear();
    shape->paths_.AppendCopies(&GetOutlineInUse(), CZM_PathCopy::BakeCurrent);
    return shape;
}

// Looks at direct children only and compares whole names, case included: "Piece" is hidden,
// "piece" and "Piece 2" are not. Other children keep their visibility, and the result is 0 whether
// or not a name matched.
int CZM_TalvoObject::HidePartLayers()
{
    static constexpr std::array<std::string_view, 4> kPartLayers
        = {"Pieces", "Piece", "Embellishments", "Embellishment"};
    for (auto& child : children_) {
        const std::string_view name = child->GetName();
        if (std::find(kPartLayers.begin(), kPartLayers.end(), name) != kPartLayers.end())
            child->SetVisible(false);
    }
    return 0;
}

// Empties the object in place: outline, derived parts, decoration settings, pattern, gradient,
// selection, matrix and clip link. Nothing here removes children or resets names, plain colors or
// stroke width.
void CZM_TalvoObject::Clear()
{
    paths_.Clear();
    ResetRare(&RarePart::shadow);
    ResetRare(&RarePart::linkedPath);
    ResetRare(&RarePart::rhinestone);
    ResetRare(&RarePart::lattice);
    ResetRare(&RarePart::lineFill);
    ResetRare(&RarePart::pierce);
    // The settings must go along with the parts reset above, or CopyDecorationsTo would still hand
    // them to a copy. The block itself may not exist, hence the test.
    if (rare_) {
        rare_->rhinestoneSettings.reset();
        rare_->latticeSettings.reset();
        rare_->lineFillSettings.reset();
        rare_->pierceSettings.reset();
    }
    ResetRare(&RarePart::pattern);
    ResetRare(&RarePart::fillGradient);
    // The dash pieces are generated from the outline that was just emptied.
    ResetRare(&RarePart::dash);
    // Called once the parts above are gone, so it works from what is left to paint.
    PaintKindChanged();
    blackout_ = false;
    // Has to be tested before the flag is cleared below; an object that was not selected notes no
    // change.
    if (selected_)
        NoteObjectListingChange();
    selected_ = false;
    matrix_.SetIdentity();
    SetClipChild(nullptr);
    clipsTail_ = false;
}

// Narrower than Clear: matrix, selection, pattern, gradient and decorations stay, while the shadow
// goes with the outline.
void CZM_TalvoObject::ClearPaths()
{
    paths_.Clear();
    // Both boxes are emptied with the paths, or they would go on giving the extent of an outline
    // that no longer exists.
    hullBox_ = {};
    tightBox_ = {};
    TouchTree();
    ResetRare(&RarePart::shadow);
    PaintKindChanged();
    blackout_ = false;
}

// The result repeats the argument, so true tells the caller that Clear has run and false that
// nothing was changed.
bool CZM_TalvoObject::ClearIf(bool clear)
{
    if (!clear)
        return false;
    Clear();
    return true;
}
