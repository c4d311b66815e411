#include "objects/draw/paint_reach.h"

#include "objects/object.h"
#include "objects/styles/stroke_frame.h"
#include "objects/text/object_group_text.h"

#include <algorithm>

const CZM_TalvoObject& OutermostGroupOf(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* top = &object;
    for (const CZM_TalvoObject* parent = top->GetParent(); parent != nullptr
         && parent->GetKind() != CZM_ObjectKind::Root && parent->GetKind() != CZM_ObjectKind::LayerFolder;
         parent = parent->GetParent()) {
        top = parent;
    }
    return *top;
}

bool PaintsOnThreads(const CZM_TalvoObject& object)
{
    return object.GetPaintCounts().singleThreaded == 0;
}

bool PaintsWithinBoxes(const CZM_TalvoObject& tree)
{
    const CZM_TalvoObject::PaintCounts counts = tree.GetPaintCounts();
    return counts.singleThreaded == 0 && counts.shadows == 0 && counts.editedTexts == 0;
}

bool PaintsWithinBoxesOnOneThread(const CZM_TalvoObject& tree)
{
    const CZM_TalvoObject::PaintCounts counts = tree.GetPaintCounts();
    return counts.singleThreaded == counts.pictures && counts.shadows == 0 && counts.editedTexts == 0;
}

bool PaintsWithinBoxesBesides(const CZM_TalvoObject& tree, const CZM_TalvoObject* edited)
{
    const CZM_TalvoObject::PaintCounts counts = tree.GetPaintCounts();
    if (counts.singleThreaded != counts.pictures || counts.shadows != 0)
        return false;
    if (counts.editedTexts == 0)
        return true;
    // Groups and folders are culled by their own boxes, which leave out a member's cells: only a
    // text of the root is culled by what it paints.
    const auto* text = dynamic_cast<const CZM_TalvoObjectGroupText*>(edited);
    const CZM_TalvoObject* parent = edited != nullptr ? edited->GetParent() : nullptr;
    return counts.editedTexts == 1 && text != nullptr && text->GetCaretFlag() && parent != nullptr
        && parent->GetKind() == CZM_ObjectKind::Root && (&tree == edited || &tree == parent);
}

CZM_Bounds PaintedBox(const CZM_TalvoObject& object)
{
    CZM_Bounds box = object.GetHullBox();
    if (object.IsTextGroup()) {
        if (const auto* text = dynamic_cast<const CZM_TalvoObjectGroupText*>(&object))
            text->UniteSelectedCells(box);
    }
    return box;
}

double StrokeWidthReach(const CZM_TalvoObject& object)
{
    double width = 0.0;
    if (object.GetStrokeWidth(width) != CZM_QueryAnswer::Same || !(width > 0)) {
        return 0.0;
    }
    const CZM_Matrix& frame = object.GetPaintedStrokeFrame();
    return CZM_Matrix::IsIdentity(frame) ? width : width * stroke_frame::LargestStretch(frame);
}

double StrokeCullReach(const CZM_TalvoObject& object)
{
    const double width = StrokeWidthReach(object);
    // A container's joins are its children's, which the culling asks each; its width is asked of
    // them all already.
    CZM_LineJoin join = CZM_LineJoin::Round;
    double limit = 0.0;
    if (width > 0 && !object.HasChildren() && object.GetStrokeJoin(join) == CZM_QueryAnswer::Same
        && join == CZM_LineJoin::Miter && object.GetStrokeMiter(limit) == CZM_QueryAnswer::Same) {
        return width * MitreReach(limit);
    }
    return width;
}

double LevelSidesStrokeReach(const CZM_TalvoObject& object)
{
    if (object.HasChildren() || object.HasDash() || !CZM_Matrix::IsIdentity(object.GetPaintedStrokeFrame()))
        return StrokeCullReach(object);
    bool any = false;
    for (const CZM_TalvoPath* path : object.GetOutlinePaths(CZM_OutlineRequest::Shadow).Paths()) {
        const auto& nodes = path->Nodes();
        if (!path->IsClosed() || nodes.size() < 2)
            return StrokeCullReach(object);
        const CZM_TalvoPathNode* previous = nodes.back().get();
        for (const auto& node : nodes) {
            if (node->IsControlPoint() || (node->x != previous->x && node->y != previous->y))
                return StrokeCullReach(object);
            previous = node.get();
        }
        any = true;
    }
    if (!any)
        return StrokeCullReach(object);
    double width = 0.0;
    return object.GetStrokeWidth(width) == CZM_QueryAnswer::Same && width > 0 ? width / 2.0 : 0.0;
}

double WidestStroke(const CZM_TalvoObject& object)
{
    double widest = StrokeCullReach(object);
    for (const auto& child : object.Children()) {
        widest = std::max(widest, WidestStroke(*child));
    }
    return widest;
}

std::optional<CZM_Bounds> PaintReach(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject& top = OutermostGroupOf(object);
    const CZM_Bounds box = PaintedBox(top);
    if (box.IsAllZero() || !PaintsWithinBoxesBesides(top, &top)) {
        return std::nullopt;
    }
    const double pad = WidestStroke(top);
    return CZM_Bounds {box.left - pad, box.top - pad, box.right + pad, box.bottom + pad};
}

std::optional<CZM_Bounds> PaintReachOf(std::span<CZM_TalvoObject* const> objects)
{
    std::optional<CZM_Bounds> reach;
    for (const CZM_TalvoObject* object : objects) {
        const std::optional<CZM_Bounds> box = PaintReach(*object);
        if (!box)
            return std::nullopt;
        if (reach)
            reach->Unite(*box);
        else
            reach = box;
    }
    return reach;
}
