// A move of many plain shapes by one offset. Each shape's outline, boxes and matrix are its own
// blocks, so the move is bound by memory: past a few thousand shapes they move on several threads.
// What several objects share (the change counter, their parents' marks, the tree's revision and
// its box log) is written on the calling thread, once for the batch where once is what it keeps.
#include "foundation/system/in_parts.h"
#include "objects/object.h"
#include "objects/object_shape.h"
#include "objects/tree_box_log.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <typeinfo>

namespace {

/// Objects per thread below which another thread costs more than it saves.
constexpr std::size_t kObjectsPerThread = 8192;
/// Memory, not arithmetic, bounds the move: more threads than this gain nothing.
constexpr std::size_t kMostThreads = 4;

bool SameBits(const CZM_Matrix& a, const CZM_Matrix& b)
{
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            if (std::bit_cast<std::uint64_t>(a.m[row][column])
                != std::bit_cast<std::uint64_t>(b.m[row][column]))
                return false;
    return true;
}

std::size_t ThreadsFor(std::size_t count)
{
    return PartsFor(count, kObjectsPerThread, kMostThreads);
}

}  // namespace

bool CZM_TalvoObject::MovesAlone() const
{
    return typeid(*this) == typeid(CZM_TalvoObjectShape) && kind_ == CZM_ObjectKind::Shape
        && children_.empty() && !fillGradient_ && !rhinestone_ && !lattice_ && !lineFill_ && !pierce_
        && !rhinestoneSettings_ && !latticeSettings_ && !lineFillSettings_ && !pierceSettings_;
}

bool CZM_TalvoObject::IsMovedExactlyBy(CZM_PointD offset) const
{
    return SameBits(CZM_Matrix::Product(savedMatrix_, CZM_Matrix::Translation(offset.x, offset.y)), matrix_)
        && SameBits(CZM_Matrix::Product(matrix_, CZM_Matrix::Translation(-offset.x, -offset.y)),
                    savedMatrix_);
}

void CZM_TalvoObject::MoveAloneBy(const CZM_Matrix& t, CZM_MoveAs as)
{
    if (!CZM_Matrix::IsIdentity(t))
        modified_ = true;
    if (as == CZM_MoveAs::Nudge)
        matrix_ = CZM_Matrix::Product(matrix_, CZM_Matrix());
    const CZM_Matrix n = CZM_Matrix::Product(matrix_, t);
    matrix_ = n;
    MapOutlineFromOriginals(n);
    const CZM_TalvoPathList& outline = GetShapeOutline();
    tightBox_ = outline.GetTightBounds();
    hullBox_ = outline.GetHullBounds();
    // What a nudge's decoration rebuild leaves: a plain shape has none to lay again.
    if (as == CZM_MoveAs::Nudge)
        latticeUpdate_ = CZM_LatticeUpdate::None;
}

bool CZM_TalvoObject::MoveEachBy(std::span<CZM_TalvoObject* const> objects, CZM_PointD offset, CZM_MoveAs as,
                                 std::vector<std::uint8_t>* exact)
{
    const std::size_t parts = ThreadsFor(objects.size());
    // Each object is read for whether it can move alone on the threads that move it after.
    std::vector<std::uint8_t> movable(parts, 0);
    InParts(objects.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        movable[part]
            = std::all_of(objects.begin() + std::ptrdiff_t(begin), objects.begin() + std::ptrdiff_t(end),
                          [](const CZM_TalvoObject* object) { return object->MovesAlone(); })
            ? 1
            : 0;
    });
    if (std::find(movable.begin(), movable.end(), 0) != movable.end())
        return false;
    const CZM_Matrix t = CZM_Matrix::Translation(offset.x, offset.y);
    const bool moves = !CZM_Matrix::IsIdentity(t);
    // Shared marks first: each object counts once for itself and once for every ancestor, and
    // each ancestor is marked modified (each object itself as it moves); the box log notes each
    // object for the containers watched above it.
    std::vector<CZM_TalvoObject*> tops;
    int changes = 0;
    const CZM_TalvoObject* lastParent = nullptr;
    CZM_TalvoObject* lastTop = nullptr;
    int lastDepth = 0;
    for (CZM_TalvoObject* object : objects) {
        if (object->parent_ != lastParent || lastParent == nullptr) {
            lastParent = object->parent_;
            lastDepth = 0;
            lastTop = object;
            for (CZM_TalvoObject* above = object->parent_; above != nullptr; above = above->parent_) {
                ++lastDepth;
                if (moves)
                    above->modified_ = true;
                lastTop = above;
            }
            if (std::find(tops.begin(), tops.end(), lastTop) == tops.end())
                tops.push_back(lastTop);
        }
        changes += moves ? 1 + lastDepth : 0;
        if (object->parent_ != nullptr)
            CZM_TreeBoxLog::Note(*object);
    }
    AddToChangeCount(changes);
    if (exact != nullptr)
        exact->assign(objects.size(), 0);
    InParts(objects.size(), parts, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            objects[i]->MoveAloneBy(t, as);
            if (exact != nullptr)
                (*exact)[i] = objects[i]->IsMovedExactlyBy(offset) ? 1 : 0;
        }
    });
    for (CZM_TalvoObject* top : tops)
        top->treeRevision_ = NewTreeRevision();
    return true;
}

void CZM_TalvoObject::SaveTransformOfEach(std::span<CZM_TalvoObject* const> objects)
{
    // A plain shape saves only its own fields, so the threads write disjoint objects; any other
    // object may reach into others (its children, a shared style) and is saved here after them,
    // in the listed order, over a listed child of it again to the same values.
    const std::size_t parts = ThreadsFor(objects.size());
    std::vector<std::vector<CZM_TalvoObject*>> others(parts);
    InParts(objects.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (objects[i]->MovesAlone())
                objects[i]->SaveTransform();
            else
                others[part].push_back(objects[i]);
        }
    });
    for (const std::vector<CZM_TalvoObject*>& part : others)
        for (CZM_TalvoObject* object : part)
            object->SaveTransform();
}

bool CZM_TalvoObject::EachIsTopLevel(std::span<CZM_TalvoObject* const> objects)
{
    const std::size_t parts = ThreadsFor(objects.size());
    std::vector<std::uint8_t> top(parts, 0);
    InParts(objects.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        top[part]
            = std::all_of(
                  objects.begin() + std::ptrdiff_t(begin), objects.begin() + std::ptrdiff_t(end),
                  [](const CZM_TalvoObject* object) { return object->GetTopLevelAncestor() == nullptr; })
            ? 1
            : 0;
    });
    return std::find(top.begin(), top.end(), 0) == top.end();
}
