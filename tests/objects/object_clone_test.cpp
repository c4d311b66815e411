/*
 * Checks what a clone, a property copy, a style copy and a conversion to a plain shape take over
 * from the source object, and what they leave behind. Sources are rectangles or groups built in
 * memory, with expectations on boxes, matrices, ids and property getters. Leaves and groups go
 * through the same calls, because a group answers for its children and passes on a different set
 * of values. The last test runs one long list through single clones and then through
 * `CloneAllInOrder`, and compares ids and boxes of the two runs.
 */
#include "object_fixtures.h"
#include "objects/groups/object_canvas.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_clones.h"
#include "objects/pens/pen_color.h"
#include "objects/styles/stroke_style.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

TEST(ObjectClone, WithoutGeometryCopiesOnlyTheProperties)
{
    // The source gets a path, a stored matrix, a fill and a name, so that each part a clone leaves
    // out shows up as a difference.
    auto shape = MakeRect(0, 0, 10, 10);
    shape->Transform(CZM_Matrix::Translation(5, 0), CZM_TransformFlags::Store);
    shape->SetFillColor(0x0000FF);
    shape->SetName("leaf");
    auto bare = shape->Clone(CZM_CloneFlags::None, CZM_PropertyFlags::Fill);
    EXPECT_EQ(bare->GetKind(), CZM_ObjectKind::Shape);
    EXPECT_NE(bare->GetId(), shape->GetId());
    EXPECT_EQ(bare->GetPathList().GetPathCount(), 0);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(bare->GetMatrix()));
    std::uint32_t fill = 0;
    bare->GetFillColor(fill);
    EXPECT_EQ(fill, 0x0000FFu);
    EXPECT_EQ(std::string_view(bare->GetName()), "");

    // `KeepId` gives two live objects the same id; the clone above, made without it, took a new
    // one. The box compared here is the moved one: 0..10 shifted by 5 gives 5..15 across.
    auto full = shape->Clone(CZM_CloneFlags::Geometry | CZM_CloneFlags::KeepId, CZM_PropertyFlags::Names);
    EXPECT_EQ(full->GetId(), shape->GetId());
    EXPECT_EQ(full->GetTightBox(), shape->GetTightBox());
    EXPECT_EQ(full->GetMatrix(), shape->GetMatrix());
    EXPECT_EQ(std::string_view(full->GetName()), "leaf");
}

TEST(ObjectClone, NestedGroupsKeepTheirGeometry)
{
    auto outer = MakeGroup();
    auto* inner = outer->AddChild(MakeGroup());
    inner->AddChild(MakeRect(0, 0, 10, 10));
    inner->AddChild(MakeRect(20, 30, 40, 50));
    outer->AddChild(MakeRect(-5, -5, 0, 0));
    // `Translate` counts in inches of 96 units, while the rectangles are given in units. The left
    // edge goes from -5 to 91.
    outer->Translate(1, 0, CZM_TransformFlags::Store);
    outer->GetChild(1)->AddPatternImageId(7, true);

    auto copy = outer->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Names);
    EXPECT_EQ(copy->GetChildCount(), 2);
    EXPECT_EQ(copy->GetChild(0)->GetChildCount(), 2);
    EXPECT_EQ(copy->GetTightBox(), outer->GetTightBox());
    EXPECT_EQ(copy->GetMatrix(), outer->GetMatrix());
    EXPECT_TRUE(copy->UsesPatternImages());
    // The copy is independent: moving it leaves the source alone.
    copy->Translate(1, 0, CZM_TransformFlags::Store);
    // 91 is -5 + 96, the one move made before cloning. If the copy shared nodes with the source,
    // its own move would have taken this edge to 187.
    EXPECT_EQ(outer->GetTightBox().left, 91);

    // A folder differs from the group above: its stored matrix does not reach the clone, even with
    // `Geometry`.
    CZM_TalvoObjectGroupFolder folder;
    folder.AddChild(MakeRect(0, 0, 1, 1));
    folder.StoreMatrix(CZM_Matrix::Translation(9, 9));
    auto folderCopy = folder.Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::None);
    EXPECT_EQ(folderCopy->GetKind(), CZM_ObjectKind::LayerFolder);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(folderCopy->GetMatrix()));
}

TEST(ObjectClone, PropertyCopiesFromLeavesAndGroups)
{
    auto source = MakeRect(0, 0, 1, 1);
    source->SetStrokeColor(0x00FF00);
    source->SetStrokeAlpha(0.25);
    source->SetFillColor(0xFF0000);
    source->SetShadowSize(0.2);
    source->SetWeld(true);
    source->SetVisible(false);
    auto target = MakeRect(0, 0, 1, 1);
    // Weld is named by neither flag, yet it arrives with them. Fill and visibility stay as the
    // target had them, so a hidden source does not hide its target.
    source->CopyPropertiesTo(*target, CZM_PropertyFlags::Stroke | CZM_PropertyFlags::Shadow);
    std::uint32_t color = 0;
    double value = 0;
    target->GetStrokeColor(color);
    EXPECT_EQ(color, 0x00FF00u);
    target->GetFillColor(color);
    EXPECT_EQ(color, CZM_TalvoObject::kDefaultColor);
    target->GetShadowSize(value);
    EXPECT_EQ(value, 0.2);
    bool weld = false;
    target->GetWeld(weld);
    EXPECT_TRUE(weld);
    EXPECT_TRUE(target->IsVisible());

    // From a group: its getters speak for the children, and shadow settings are not copied.
    auto group = MakeGroup();
    // This child has no outline but does hold the shadow size 0.2, so the default size read at the
    // end shows that the group withheld it, not that there was nothing to copy.
    group->AddChild(
        source->Clone(CZM_CloneFlags::None, CZM_PropertyFlags::Stroke | CZM_PropertyFlags::Shadow));
    auto fromGroup = MakeRect(0, 0, 1, 1);
    group->CopyPropertiesTo(*fromGroup, CZM_PropertyFlags::Stroke | CZM_PropertyFlags::Shadow);
    fromGroup->GetStrokeColor(color);
    EXPECT_EQ(color, 0x00FF00u);
    fromGroup->GetShadowSize(value);
    EXPECT_EQ(value, CZM_TalvoObject::GetDefaultShadowSize());
}

TEST(ObjectClone, ValuesFewObjectsHoldGoWithCopiesAndComeOffAgain)
{
    auto source = MakeRect(0, 0, 10, 10);
    CZM_TalvoPenColor pen;
    pen.SetColor(0x123456);
    source->SetStrokeType(CZM_StrokeType::Pen);
    source->SetStrokePen(&pen);
    source->SetLibraryName("Birds");
    // Added as 7 then 3, the ids are expected back in ascending order.
    source->AddPatternImageId(7, true);
    source->AddPatternImageId(3, true);
    CZM_TalvoLineFillSettings lines;
    lines.spacing = 0.125;
    (void)source->SetLineFill(&lines, false);
    const auto flags = CZM_PropertyFlags::Names | CZM_PropertyFlags::Stroke | CZM_PropertyFlags::LineFill;

    auto copy = source->Clone(CZM_CloneFlags::Geometry, flags);
    EXPECT_EQ(std::string_view(copy->GetLibraryName()), "Birds");
    EXPECT_EQ(copy->GetPatternImageIds(), (std::vector<int> {3, 7}));
    // No stroke color was set on the source itself. With the stroke type `Pen`, the color comes
    // from the pen.
    EXPECT_EQ(copy->GetStrokeColor(), 0x123456u);
    ASSERT_NE(copy->GetLineFillSettings(), nullptr);
    EXPECT_EQ(copy->GetLineFillSettings()->spacing, 0.125);

    // A plain shape's values, copied over them, take them off again.
    MakeRect(0, 0, 1, 1)->CopyPropertiesTo(*copy, flags);
    // The ids are checked only after this further call with 0 and `false`; the list must then be
    // empty, so 0 is not kept as an id.
    copy->AddPatternImageId(0, false);
    EXPECT_EQ(std::string_view(copy->GetLibraryName()), "");
    EXPECT_TRUE(copy->GetPatternImageIds().empty());
    // Starts at a non-null pen so that the check passes only if the getter really writes null.
    const CZM_TalvoPenColor* copied = &pen;
    copy->GetStrokePen(copied);
    EXPECT_EQ(copied, nullptr);
    EXPECT_EQ(copy->GetLineFillSettings(), nullptr);
    auto plainCopy = MakeRect(0, 0, 1, 1)->Clone(CZM_CloneFlags::Geometry, flags);
    EXPECT_TRUE(plainCopy->GetPatternImageIds().empty());
    EXPECT_EQ(std::string_view(plainCopy->GetLibraryName()), "");
}

// A leaf passes on its stroke width but neither its alpha nor its join; the same leaf inside a
// group passes on both. The second half reuses the target, whose alpha of 1.0 and miter join were
// just confirmed, so the changes can only come from the group.
TEST(ObjectClone, StyleCopyFromALeafLeavesAlphasAlone)
{
    auto source = MakeRect(0, 0, 1, 1);
    source->SetFillAlpha(0.3);
    source->SetStrokeWidth(4);
    source->SetStrokeJoin(CZM_LineJoin::Bevel);
    auto target = MakeRect(0, 0, 1, 1);
    source->CopyStyleTo(*target);
    double alpha = 0;
    double width = 0;
    CZM_LineJoin join = CZM_LineJoin::Miter;
    target->GetFillAlpha(alpha);
    target->GetStrokeWidth(width);
    target->GetStrokeJoin(join);
    EXPECT_EQ(alpha, 1.0);
    EXPECT_EQ(width, 4.0);
    EXPECT_EQ(join, CZM_LineJoin::Miter);

    auto group = MakeGroup();
    group->AddChild(std::move(source));
    group->CopyStyleTo(*target);
    target->GetFillAlpha(alpha);
    target->GetStrokeJoin(join);
    EXPECT_EQ(alpha, 0.3);
    EXPECT_EQ(join, CZM_LineJoin::Bevel);
}

TEST(ObjectClone, ConvertToShapeBakesTheOutlineInUse)
{
    auto shape = MakeRect(0, 0, 10, 10);
    // The lattice object stands in for the shape's own outline. The result is therefore its box,
    // 2..4 moved by 100 to 102..104, and not the 0..10 of the rectangle.
    shape->SetLatticeObject(MakeRect(2, 2, 4, 4));
    shape->GetLatticeObject()->Transform(CZM_Matrix::Translation(100, 0), CZM_TransformFlags::Store);
    auto converted = shape->ConvertToShape(false);
    EXPECT_EQ(converted->GetKind(), CZM_ObjectKind::Shape);
    EXPECT_EQ(converted->GetTightBox(), (CZM_Bounds {102, 2, 104, 4}));
    const auto* node = converted->GetPathList().GetPath(0)->GetFirstNode();
    // Equal original and current points mean that the move is now part of the geometry, with no
    // transform left on top.
    EXPECT_EQ(node->OriginalPoint(), node->Point());
    EXPECT_EQ(shape->ConvertToShape(true)->GetKind(), CZM_ObjectKind::Canvas);
}

TEST(ObjectClone, HidePartLayersMatchesNamesExactly)
{
    auto group = MakeGroup();
    auto* pieces = group->AddChild(MakeRect(0, 0, 1, 1));
    pieces->SetName("Pieces");
    auto* lower = group->AddChild(MakeRect(0, 0, 1, 1));
    lower->SetName("pieces");
    // The result is 0 even though "Pieces" gets hidden, so it cannot be read as the number of
    // objects hidden. The name differing only in case is left visible.
    EXPECT_EQ(group->HidePartLayers(), 0);
    EXPECT_FALSE(pieces->IsVisible());
    EXPECT_TRUE(lower->IsVisible());
}

TEST(ObjectClone, ClearKeepsBoxesAndStyleClearPathsDoesNot)
{
    auto shape = MakeRect(0, 0, 10, 10);
    shape->SetFillColor(0x123456);
    shape->SetDashObject(MakeRect(0, 0, 1, 1));
    shape->SetLatticeObject(MakeRect(0, 0, 1, 1));
    shape->Clear();
    EXPECT_EQ(shape->GetPathList().GetPathCount(), 0);
    // After `Clear` the box still describes the outline that is gone, so a non-zero box does not
    // prove that an object has paths. `ClearPaths` below does reset it.
    EXPECT_EQ(shape->GetTightBox(), (CZM_Bounds {0, 0, 10, 10}));
    EXPECT_EQ(shape->GetLatticeObject(), nullptr);
    EXPECT_EQ(shape->GetDashObject(), nullptr);
    std::uint32_t fill = 0;
    shape->GetFillColor(fill);
    EXPECT_EQ(fill, 0x123456u);

    auto other = MakeRect(0, 0, 10, 10);
    other->ClearPaths();
    EXPECT_TRUE(other->GetTightBox().IsAllZero());
    EXPECT_FALSE(other->ClearIf(false));
}

TEST(ObjectClone, StrokeCopiesCarryTheDashStyle)
{
    // Objects hand back this very address, so they refer to the style instead of holding a copy.
    // It is declared before them and thus outlives them.
    const CZM_TalvoStrokeStyle dashed(CZM_TalvoStrokeStyle::Lengths {4, 2});
    auto source = MakeRect(0, 0, 1, 1);
    source->SetDashStyle(&dashed);
    auto target = MakeRect(0, 0, 1, 1);
    source->CopyPropertiesTo(*target, CZM_PropertyFlags::Fill);
    EXPECT_EQ(target->GetDashStyle(), nullptr);
    source->CopyPropertiesTo(*target, CZM_PropertyFlags::Stroke);
    EXPECT_EQ(target->GetDashStyle(), &dashed);

    auto group = MakeGroup();
    group->AddChild(std::move(source));
    auto fromGroup = MakeRect(0, 0, 1, 1);
    group->CopyStyleTo(*fromGroup);
    EXPECT_EQ(fromGroup->GetDashStyle(), &dashed);

    // Set on a group, the style reaches every child.
    auto targets = MakeGroup();
    auto* child = targets->AddChild(MakeRect(0, 0, 1, 1));
    targets->SetDashStyle(&dashed);
    EXPECT_EQ(child->GetDashStyle(), &dashed);
}

namespace {

/// What a clone of a list came to: each clone's place in the run of ids (its own id, and those of
/// its members, less the first id the run took) and its outline's box, with the ids of the objects
/// the caller made between the clones.
struct ClonedRun {
    std::vector<int> ids;
    std::vector<CZM_Bounds> boxes;
};

// Ids are stored relative to `first` because the two runs take different absolute ids. Only direct
// children are noted, which is enough for groups that hold nothing but rectangles.
void NoteClone(const CZM_TalvoObject& clone, int first, ClonedRun& run)
{
    run.ids.push_back(clone.GetId() - first);
    for (const auto& child : clone.Children())
        run.ids.push_back(child->GetId() - first);
    run.boxes.push_back(clone.GetTightBox());
}

}  // namespace

TEST(ObjectClone, ManyClonesMadeAheadNumberAsIfClonedInTurn)
{
    // Enough plain squares to be cloned on threads, among objects that are not (groups, whose
    // members take ids too; a dashed square), while the caller makes an object of its own now and
    // then between two clones.
    const CZM_TalvoStrokeStyle dashed(CZM_TalvoStrokeStyle::Lengths {4, 2});
    std::vector<std::unique_ptr<CZM_TalvoObject>> sources;
    for (int i = 0; i < 6000; ++i) {
        // A grid of 100 columns, 3 units apart, gives each source its own place: i = 205 lands at
        // x = 15, y = 6. A clone delivered at the wrong index would show in its box.
        const double x = 3.0 * (i % 100);
        const double y = 3.0 * (i / 100);
        // True for i = 5, 1002, 1999 and so on up to 5987: seven groups spread through the list.
        if (i % 997 == 5) {
            auto group = MakeGroup();
            group->AddChild(MakeRect(x, y, x + 1, y + 1));
            group->AddChild(MakeRect(x + 1, y, x + 2, y + 2));
            sources.push_back(std::move(group));
        } else {
            sources.push_back(MakeRect(x, y, x + 2, y + 2));
            // True for i = 7, 1506, 3005 and 4504.
            if (i % 1499 == 7)
                sources.back()->SetDashStyle(&dashed);
        }
    }
    std::vector<const CZM_TalvoObject*> objects;
    for (const auto& source : sources)
        objects.push_back(source.get());
    // Confirms that the list really mixes both kinds; otherwise the comparison below could pass
    // without testing the switch between them.
    EXPECT_FALSE(ClonesAlone(*objects[5]));
    EXPECT_FALSE(ClonesAlone(*objects[7]));
    EXPECT_TRUE(ClonesAlone(*objects[6]));

    // After clones 999, 1999 and so on to 5999 a temporary shape uses up one id. Clones made ahead
    // must still number as if that id had been taken between clone i and clone i + 1.
    const auto between = [](std::size_t i, int first, ClonedRun& run) {
        if (i % 1000 == 999)
            run.ids.push_back(CZM_TalvoObjectShape().GetId() - first);
    };
    ClonedRun inTurn;
    // The temporary takes one id, so the run starts at the next. This has to be read right before
    // the loop, since any object made in between would shift the relative ids.
    const int inTurnFirst = CZM_TalvoObjectShape().GetId() + 1;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        NoteClone(*objects[i]->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Names), inTurnFirst,
                  inTurn);
        between(i, inTurnFirst, inTurn);
    }
    ClonedRun ahead;
    const int aheadFirst = CZM_TalvoObjectShape().GetId() + 1;
    std::size_t next = 0;
    CloneAllInOrder(objects, CZM_CloneFlags::Geometry, CZM_PropertyFlags::Names,
                    [&](std::size_t i, std::unique_ptr<CZM_TalvoObject> clone) {
                        // `next` and `ahead` are changed here without a lock, so the callback
                        // relies on being called for one clone at a time, in list order. The count
                        // checked afterwards catches clones never handed over.
                        EXPECT_EQ(i, next++);
                        NoteClone(*clone, aheadFirst, ahead);
                        between(i, aheadFirst, ahead);
                    });
    EXPECT_EQ(next, objects.size());
    EXPECT_EQ(ahead.ids, inTurn.ids);
    EXPECT_EQ(ahead.boxes, inTurn.boxes);
}
