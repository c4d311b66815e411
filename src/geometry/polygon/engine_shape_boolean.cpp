// The clean builds of EngineShape: from a raw graph under a fill rule, and from two clean polygons
// under a boolean operation.
#include "geometry/polygon/engine_shape.h"
#include "geometry/polygon/engine_shape_builder.h"

namespace {

// A count test and not a measure: two opposite edges between the same two points pass it, and
// cancel later when the builder merges coinciding pieces.
bool HasArea(const EngineShape& shape)
{
    return shape.Points().size() >= 2 && shape.Edges().size() >= 2;
}

}  // namespace

EngineResult EngineShape::BuildFromGraph(const EngineShape& source, EngineFillRule rule, bool invert)
{
    if (&source == this) {
        // The build resets this shape first: it reads from a copy.
        const EngineShape copy = source;  // NOLINT(performance-unnecessary-copy-initialization)
        return BuildFromGraph(copy, rule, invert);
    }
    // Emptied ahead of the checks, so an early return leaves an empty shape and not the previous
    // contents.
    Reset(0);
    hasBackReferences_ = false;
    if (!HasArea(source))
        return EngineResult::Done;
    // Windings agree around a point only if as much leaves it as enters; at the loose end of an
    // open chain, one full turn would come back with a different number.
    if (!source.IsEulerian(true))
        return EngineResult::InvalidInput;
    EngineShapeBuilder builder;
    builder.SetBackReferences(source.HasBackReferences());
    if (!builder.AddShape(source, 0, false))
        return EngineResult::InvalidInput;
    return builder.Build(*this, EngineShapeBuilder::FillRule(rule, invert));
}

std::pair<EngineResult, EngineResult>
EngineShape::BuildFromGraphTwice(const EngineShape& source, EngineFillRule firstRule, EngineShape& first,
                                 EngineFillRule secondRule, EngineShape& second)
{
    // Both results are emptied before the source is read, so the source, first and second must be
    // three different objects.
    for (EngineShape* result : {&first, &second}) {
        result->Reset(0);
        result->hasBackReferences_ = false;
    }
    if (!HasArea(source))
        return {EngineResult::Done, EngineResult::Done};
    if (!source.IsEulerian(true))
        return {EngineResult::InvalidInput, EngineResult::InvalidInput};
    EngineShapeBuilder builder;
    builder.SetBackReferences(source.HasBackReferences());
    if (!builder.AddShape(source, 0, false))
        return {EngineResult::InvalidInput, EngineResult::InvalidInput};
    const EngineShapeBuilder::Rule rules[]
        = {EngineShapeBuilder::FillRule(firstRule, false), EngineShapeBuilder::FillRule(secondRule, false)};
    EngineShape* results[] = {&first, &second};
    const std::vector<EngineResult> outcomes = builder.BuildEach(results, rules);
    return {outcomes[0], outcomes[1]};
}

// The regions are read into a local graph first, so this shape may itself be among them. Where two
// regions overlap the winding is 2: a border of one inside the other has 2 on its left and 1 on
// its right, both positive, and is dropped. No regions give Done and an empty shape.
EngineResult EngineShape::BuildUnion(std::span<const EngineShape> regions, double flatness)
{
    EngineShape graph;
    int id = 0;
    for (const EngineShape& region : regions) {
        EnginePath contours;
        region.ConvertToPath(contours);
        contours.FlattenPlain(flatness);
        graph.FillFromPath(contours, id, id > 0, true);
        ++id;
    }
    return BuildFromGraph(graph, EngineFillRule::Positive);
}

EngineResult EngineShape::Boolean(const EngineShape& a, const EngineShape& b, EngineBooleanOp op)
{
    if (&a == &b)
        return EngineResult::InvalidInput;
    // The result is built aside because the steps below empty this shape while it is still needed
    // as an operand. It is moved in even when the code reports a failure.
    if (&a == this || &b == this) {
        EngineShape result;
        const EngineResult code = result.Boolean(a, b, op);
        *this = std::move(result);
        return code;
    }
    Reset(0);
    hasBackReferences_ = false;
    if (a.Type() != EngineShapeType::Polygon || b.Type() != EngineShapeType::Polygon)
        return EngineResult::InvalidInput;

    // An empty operand leaves the other one as it is where the operation says so.
    const bool aEmpty = !HasArea(a);
    const bool bEmpty = !HasArea(b);
    if (aEmpty || bEmpty) {
        const bool keepsOther = op == EngineBooleanOp::Union || op == EngineBooleanOp::ExclusiveOr;
        // The operand is copied without a rebuild, so it keeps its own points and back references.
        // The remaining cases, such as two empty operands, leave the shape empty.
        if (keepsOther && aEmpty && !bEmpty)
            *this = b;
        else if ((keepsOther || op == EngineBooleanOp::Difference) && bEmpty && !aEmpty)
            *this = a;
        return EngineResult::Done;
    }

    // Reversing b makes its inside count -1 against 1 for a. The difference is then where the sum
    // is 1, the exclusive or where it is 1 or -1, and the overlap sums to 0 in both.
    const bool reverseSecond = op == EngineBooleanOp::Difference || op == EngineBooleanOp::ExclusiveOr;
    EngineShapeBuilder builder;
    builder.SetBackReferences(a.HasBackReferences() && b.HasBackReferences());
    builder.SetOnlyDifferentOperands(true);
    if (!builder.AddShape(a, 0, false) || !builder.AddShape(b, 1, reverseSecond))
        return EngineResult::InvalidInput;
    return builder.Build(*this, EngineShapeBuilder::BooleanRule(op));
}
