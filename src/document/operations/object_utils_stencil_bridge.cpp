/*
 * Cuts a straight strip out of the input objects or unites it with the shapes it meets. Apply
 * converts the line to internal units, holds the strip in bridge_ for the length of the call and
 * takes one of two routes. Cutting walks the object tree and swaps crossed shapes for their
 * remainders as it goes; welding first collects the crossed leaves, then combines them with the
 * strip in one step. Both routes test leaves through IsCrossed, rebuild texts through RebuildText
 * and report through count_, so bridge_ must be set before these helpers run.
 */
#include "document/operations/object_utils_stencil_bridge.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "geometry/math/plane_geometry.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/editing/object_utils_shape_copy.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "objects/operations/clipper_adapter.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// What a piece takes over from the glyph or shape it stands in for. The group made from a text
// gets names and layer attributes only, because stroke and fill sit on its pieces.
constexpr CZM_PropertyFlags kCopiedProperties = CZM_PropertyFlags::Stroke | CZM_PropertyFlags::Fill
    | CZM_PropertyFlags::Names | CZM_PropertyFlags::LayerAttributes;

bool BoxContains(const CZM_Bounds& outer, const CZM_Bounds& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

/// Puts the replacement at the object's place in its parent and destroys the object.
void Replace(CZM_TalvoObject& object, std::unique_ptr<CZM_TalvoObject> replacement)
{
    if (CZM_TalvoObject* parent = object.GetParent()) {
        // The local takes the old object and destroys it at the end of this block, so the caller's
        // reference must not be used afterwards. Without a parent nothing is replaced and the
        // replacement is destroyed on return.
        const std::unique_ptr<CZM_TalvoObject> old = parent->ReplaceChild(&object, std::move(replacement));
    }
}

}  // namespace

// Defined here, where CZM_TalvoObjectShape is complete: destroying the unique_ptr in bridge_ needs
// the whole type, and the header only declares it.
CZM_TalvoObjectUtilsStencilBridge::CZM_TalvoObjectUtilsStencilBridge() = default;
CZM_TalvoObjectUtilsStencilBridge::~CZM_TalvoObjectUtilsStencilBridge() = default;

std::unique_ptr<CZM_TalvoObjectShape>
CZM_TalvoObjectUtilsStencilBridge::MakeBridge(CZM_PointD p, CZM_PointD q, double width)
{
    const double h = width * 0.5;
    CZM_PointD p1;
    CZM_PointD q1;
    CZM_PointD q2;
    CZM_PointD p2;
    // Seen from q the direction is reversed, so the side flag flips as well: p1 and q1 lie on one
    // side of the line, q2 and p2 on the other. Visiting them in that order gives a rectangle
    // whose edges do not cross. With p (96, 96), q (288, 96) and width 24, h is 12 and the corners
    // lie at y 84 and 108.
    OffsetPointPerpendicular(p, q, h, p1, true);
    OffsetPointPerpendicular(q, p, h, q1, false);
    OffsetPointPerpendicular(q, p, h, q2, true);
    OffsetPointPerpendicular(p, q, h, p2, false);
    auto bridge = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = bridge->GetPathList();
    paths.MoveTo(p1.x, p1.y, CZM_PathEnd::AsIs);
    paths.LineTo(q1.x, q1.y);
    paths.LineTo(q2.x, q2.y);
    paths.LineTo(p2.x, p2.y);
    paths.EndPath(CZM_PathEnd::Close);
    bridge->RefreshGeometry(CZM_TransformFlags::None);
    return bridge;
}

int CZM_TalvoObjectUtilsStencilBridge::Apply(CZM_TalvoPage& page, CZM_PointD start, CZM_PointD end,
                                             double width, bool subtract)
{
    count_ = 0;
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    const CZM_PointD p = start * k;
    const CZM_PointD q = end * k;
    // The negated comparison also refuses a NaN width. Equal ends are refused because they give no
    // direction to offset the corners from.
    if (!(width > 0.0) || !std::isfinite(width) || (p == q)) {
        return 0;
    }
    bridge_ = MakeBridge(p, q, width * k);
    if (subtract) {
        // The loop runs over a list held in a local, since SubtractBridge replaces and destroys
        // objects while it runs.
        const CZM_ObjectList inputs = GetInputObjects();
        for (CZM_TalvoObject* object : inputs) {
            SubtractBridge(*object);
        }
    } else {
        // The return value can be dropped because Weld also stores it in count_; its early exits
        // leave the 0 set above.
        Weld(page);
    }
    bridge_.reset();
    return count_;
}

// True when the path test against the strip's outline succeeds, or when the leaf's box encloses
// the strip's box. The second test covers a strip that ends inside a large leaf: a leaf box from 0
// to 100 both ways encloses a strip box from 40 to 60.
bool CZM_TalvoObjectUtilsStencilBridge::IsCrossed(CZM_TalvoObject& leaf) const
{
    const CZM_TalvoPath* outline = bridge_->GetPathList().GetPath(0);
    return (outline != nullptr && leaf.IsInsidePath(*outline, false))
        || BoxContains(leaf.GetTightBox(), bridge_->GetTightBox());
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectUtilsStencilBridge::RebuildText(const CZM_TalvoObject& text,
                                                                                bool subtract) const
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    text.CopyPropertiesTo(*group, CZM_PropertyFlags::Names | CZM_PropertyFlags::LayerAttributes);
    for (const auto& glyph : text.Children()) {
        std::unique_ptr<CZM_TalvoObject> piece;
        if (!IsCrossed(*glyph)) {
            CZM_TalvoObjectUtilsShapeCopy copier;
            copier.AddObject(glyph.get(), CZM_LeafFilter::All);
            piece = copier.Copy({});
        } else if (subtract) {
            // The strip goes in as the front operand and the glyph as the back one, so the glyph
            // minus the strip remains. When welding, a crossed glyph leaves piece null and is
            // dropped below, as is a glyph whose combination yields null.
            piece = CZM_TalvoClipperAdapter::CombineTwo(bridge_.get(), glyph.get(),
                                                        CZM_ClipCombine::BackMinusFront, true);
        }
        if (piece != nullptr) {
            glyph->CopyPropertiesTo(*piece, kCopiedProperties);
            group->AddChild(std::move(piece));
        }
    }
    return group;
}

void CZM_TalvoObjectUtilsStencilBridge::SubtractBridge(CZM_TalvoObject& object)
{
    // Tested at every level of the recursion, so a hidden or locked group keeps everything below
    // it untouched.
    if (!object.IsVisible() || object.IsLocked()) {
        return;
    }
    if (object.GetKind() == CZM_ObjectKind::Text) {
        Replace(object, RebuildText(object, true));
        ++count_;
        return;
    }
    if (object.IsContainerKind()) {
        // The child pointers are copied first because the recursive call may replace a child in
        // the very list being walked.
        CZM_ObjectList children;
        for (const auto& child : object.Children()) {
            children.push_back(child.get());
        }
        for (CZM_TalvoObject* child : children) {
            SubtractBridge(*child);
        }
        return;
    }
    if (!IsCrossed(object)) {
        return;
    }
    std::unique_ptr<CZM_TalvoObjectShape> cut
        = CZM_TalvoClipperAdapter::CombineTwo(bridge_.get(), &object, CZM_ClipCombine::BackMinusFront, true);
    if (cut == nullptr) {
        return;
    }
    // Properties must be copied before Replace, which destroys the object they come from.
    object.CopyPropertiesTo(*cut, kCopiedProperties);
    Replace(object, std::move(cut));
    ++count_;
}

void CZM_TalvoObjectUtilsStencilBridge::CollectCrossed(CZM_TalvoObject& object, CZM_ObjectList& leaves,
                                                       CZM_ObjectList& texts) const
{
    if (!object.IsVisible() || object.IsLocked()) {
        return;
    }
    // Glyphs are tested one by one: the crossed ones become leaves for the weld, and their text is
    // listed once however many glyphs are hit.
    if (object.GetKind() == CZM_ObjectKind::Text) {
        bool crossed = false;
        for (const auto& glyph : object.Children()) {
            if (IsCrossed(*glyph)) {
                leaves.push_back(glyph.get());
                crossed = true;
            }
        }
        if (crossed) {
            texts.push_back(&object);
        }
        return;
    }
    if (object.IsContainerKind()) {
        for (const auto& child : object.Children()) {
            CollectCrossed(*child, leaves, texts);
        }
        return;
    }
    if (IsCrossed(object)) {
        leaves.push_back(&object);
    }
}

int CZM_TalvoObjectUtilsStencilBridge::Weld(CZM_TalvoPage& page)
{
    // Every crossed part joins the strip: welding is for joining separate parts into one piece.
    CZM_ObjectList leaves;
    CZM_ObjectList texts;
    for (CZM_TalvoObject* object : GetInputObjects()) {
        CollectCrossed(*object, leaves, texts);
    }
    if (leaves.empty()) {
        return 0;
    }
    // The strip is always a member, so a single crossed leaf is enough for a weld. The list only
    // borrows its pointers; bridge_ stays the owner of the strip.
    std::vector<const CZM_TalvoObject*> members {bridge_.get()};
    members.insert(members.end(), leaves.begin(), leaves.end());
    // The weld is computed before any part is removed, so a failed or empty result can still
    // return with the document unchanged.
    std::unique_ptr<CZM_TalvoObjectShape> welded = CZM_TalvoClipperAdapter::CombineMany(members, true);
    if (welded == nullptr || welded->GetPathList().GetPathCount() == 0) {
        return 0;  // the parts stay as they were
    }
    // Texts keep the glyphs the strip missed, as plain shapes; the welded parts go.
    const std::set<const CZM_TalvoObject*> textSet(texts.begin(), texts.end());
    for (CZM_TalvoObject* text : texts) {
        std::unique_ptr<CZM_TalvoObject> rest = RebuildText(*text, false);
        // When the strip met every glyph the rebuilt group has no children, and the text is
        // deleted instead of leaving an empty group behind.
        if (rest->HasChildren()) {
            Replace(*text, std::move(rest));
        } else if (CZM_TalvoObject* parent = text->GetParent()) {
            static_cast<void>(parent->DeleteChild(text));
        }
    }
    int changed = static_cast<int>(texts.size());
    for (CZM_TalvoObject* leaf : leaves) {
        if (leaf->GetParent() != nullptr && textSet.count(leaf->GetParent()) == 0) {
            static_cast<void>(leaf->GetParent()->DeleteChild(leaf));
            ++changed;
        }
    }
    // The address is taken before the move, which leaves welded null, because the selection needs
    // it after the page has taken ownership.
    CZM_TalvoObject* added = welded.get();
    if (page.AddLayer(std::move(welded), CZM_LayerFlags::None, nullptr)) {
        page.GetSelection().Add(added, false, false);
    }
    count_ = changed;
    return count_;
}
