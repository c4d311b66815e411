/*
 * These tests copy selections to a clipboard and paste them back, checking position, name,
 * selection and undo items. Copying fills the clipboard and starts a new series, and each paste
 * then leaves its result as the page's selection, which is where the tests look for it. Sending
 * objects to another page and filling an area with copies are checked the same way, by reading the
 * page afterwards. Positions are in inches.
 */
#include "document_fixtures.h"

#include "document/object_clipboard.h"

#include <gtest/gtest.h>

using marlo::test::MakeRectInches;
using marlo::test::PageFixture;
using marlo::test::RecordingUndo;

namespace {

// Leaves room for rounding in turned boxes, yet is far below the 0.25 inch step between pastes.
constexpr double kTol = 1e-6;

void ExpectSameBox(const CZM_TalvoObject& a, const CZM_TalvoObject& b)
{
    EXPECT_NEAR(a.GetLeft(), b.GetLeft(), kTol);
    EXPECT_NEAR(a.GetTop(), b.GetTop(), kTol);
    EXPECT_NEAR(a.GetWidth(), b.GetWidth(), kTol);
    EXPECT_NEAR(a.GetHeight(), b.GetHeight(), kTol);
}

}  // namespace

TEST(ObjectClipboard, PasteInPlaceShowsAGroupMemberWhereItWasSeen)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* member = group->AddChild(MakeRectInches(1, 1, 3, 2));
    // A second member makes the group larger than what is copied, so pasting the whole group would
    // fail the box check.
    group->AddChild(MakeRectInches(4, 4, 5, 5));
    CZM_TalvoObject* groupRaw = f.Add(std::move(group));
    groupRaw->SetRotationCenter(3, 3);
    groupRaw->RotateAboutCenter(30, 30, CZM_TransformFlags::Store);
    const CZM_Matrix turned = groupRaw->GetMatrix();

    // A separate selection holds the member alone, without its group.
    CZM_TalvoSelection source(nullptr);
    source.Add(member, false, false);
    CZM_TalvoObjectClipboard clipboard;
    ASSERT_TRUE(clipboard.Copy(&source));
    ASSERT_TRUE(clipboard.Paste(&f.page(), false, nullptr));
    CZM_TalvoObject* pasted = f.page().GetSelection().GetAt(0);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetParent(), &f.page().GetRoot());
    ExpectSameBox(*pasted, *member);
    // The member had no transform of its own, so the group's turn, carried over to the copy, is
    // its whole matrix. Without it the copy would land unturned under the root.
    EXPECT_TRUE(pasted->GetMatrix() == turned);
}

TEST(ObjectClipboard, ShiftedPastesStepAndNumberEachSeries)
{
    PageFixture f;
    CZM_TalvoObject* star = f.Add(MakeRectInches(1, 1, 2, 2));
    star->SetName("Star");
    f.page().GetSelection().Add(star, false, false);
    CZM_TalvoObjectClipboard clipboard;
    ASSERT_TRUE(clipboard.Copy(&f.page().GetSelection()));
    RecordingUndo undo;
    struct Step {
        bool shifted;
        double left;
        const char* name;
    };
    // Each shifted paste goes 0.25 further right and down: 1.25, then 1.5. An unshifted paste
    // returns to the source's place at 1.0, but the number in the name still counts on to 3.
    for (const Step& step :
         {Step {true, 1.25, "Star (1)"}, Step {true, 1.5, "Star (2)"}, Step {false, 1.0, "Star (3)"}}) {
        ASSERT_TRUE(clipboard.Paste(&f.page(), step.shifted, &undo));
        ASSERT_EQ(f.page().GetSelection().GetCount(), 1);
        const CZM_TalvoObject& pasted = *f.page().GetSelection().GetAt(0);
        EXPECT_NEAR(pasted.GetLeft(), step.left, kTol) << step.name;
        EXPECT_NEAR(pasted.GetTop(), step.left, kTol) << step.name;
        EXPECT_EQ(std::string_view(pasted.GetName()), step.name);
    }
    // Each paste records one item, and the root ends with the original and three copies.
    EXPECT_EQ(undo.items.size(), 3u);
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 4);
}

TEST(ObjectClipboard, EmptyClipboardPastesNothingButStillSteps)
{
    PageFixture f;
    CZM_TalvoObjectClipboard clipboard;
    EXPECT_FALSE(clipboard.Copy(nullptr));
    // Pasting from an empty clipboard succeeds and adds nothing; a missing page is what makes it
    // fail.
    EXPECT_TRUE(clipboard.Paste(&f.page(), true, nullptr));
    EXPECT_FALSE(clipboard.Paste(nullptr, true, nullptr));
    EXPECT_TRUE(f.page().IsEmpty());

    CZM_TalvoObject* square = f.Add(MakeRectInches(0, 0, 1, 1));
    f.page().GetSelection().Add(square, false, false);
    ASSERT_TRUE(clipboard.Copy(&f.page().GetSelection()));
    ASSERT_TRUE(clipboard.Paste(&f.page(), true, nullptr));
    EXPECT_NEAR(f.page().GetSelection().GetAt(0)->GetLeft(), 0.25, kTol);  // a copy starts a new series
}

TEST(ObjectClipboard, HeldSizeMeasuresTheJointBoxFromZero)
{
    PageFixture f;
    CZM_TalvoSelection& selection = f.page().GetSelection();
    selection.Add(f.Add(MakeRectInches(-5, -4, -3, -3)), false, false);
    CZM_TalvoObjectClipboard clipboard;
    ASSERT_TRUE(clipboard.Copy(&selection));
    EXPECT_NEAR(clipboard.GetHeldSize().x, 2.0, kTol);
    selection.Add(f.Add(MakeRectInches(-2, -2, -1, -1)), false, false);
    ASSERT_TRUE(clipboard.Copy(&selection));
    // For several objects the joint box starts from zero instead of the first object's edges. The
    // boxes reach from -5 to -1 across, but the right edge stays at 0, giving 5 rather than 4;
    // downwards it is 0 - (-4) = 4. A single object, as above, gives its own width of 2.
    EXPECT_NEAR(clipboard.GetHeldSize().x, 5.0, kTol);
    EXPECT_NEAR(clipboard.GetHeldSize().y, 4.0, kTol);
}

TEST(ObjectClipboard, SendToPageMovesOrCopiesInOneAction)
{
    PageFixture f;
    CZM_TalvoPage& source = f.page();
    CZM_TalvoObject* square = f.Add(MakeRectInches(2, 2, 3, 3));
    ASSERT_TRUE(f.document.AppendPage(f.document.CreatePage()));
    // The fixture returns the current page, which is now the appended one; the source reference
    // had to be taken before that.
    CZM_TalvoPage& target = f.page();
    source.GetSelection().Add(square, false, false);

    RecordingUndo undo;
    ASSERT_TRUE(source.GetSelection().SendToPage(&target, false, &undo));
    EXPECT_TRUE(source.IsEmpty());
    ASSERT_EQ(target.GetSelection().GetCount(), 1);
    EXPECT_NEAR(target.GetSelection().GetAt(0)->GetLeft(), 2.0, kTol);
    EXPECT_EQ(undo.items.size(), 2u);  // the addition on the target, the deletion on the source

    CZM_TalvoSelection& there = target.GetSelection();
    // Moving to the page the objects are already on succeeds and changes nothing.
    EXPECT_TRUE(there.SendToPage(&target, false, nullptr));
    EXPECT_EQ(target.GetRoot().GetChildCount(), 1);
    // With the copy flag set the object stays on its page and a second one appears on the other.
    EXPECT_TRUE(there.SendToPage(&source, true, nullptr));
    EXPECT_EQ(target.GetRoot().GetChildCount(), 1);
    EXPECT_EQ(source.GetRoot().GetChildCount(), 1);
    EXPECT_FALSE(there.SendToPage(nullptr, true, nullptr));
}

TEST(ObjectClipboard, FillAreaRepeatsTheDesignOverTheArea)
{
    PageFixture f;
    CZM_TalvoSelection& selection = f.page().GetSelection();
    selection.Add(f.Add(MakeRectInches(3, 3, 3.5, 4)), false, false);
    selection.Add(f.Add(MakeRectInches(4.5, 3, 5, 4)), false, false);  // 1 inch from the first
    CZM_TalvoObjectClipboard clipboard;
    ASSERT_TRUE(clipboard.Copy(&selection));
    // The cell is the design's 2 by 1 inches, the area 12 by 12, with 0.2 before the first cell
    // and between cells. Five columns end at 0.2 + 5 * 2.2 = 11.2 and a sixth would pass 12; nine
    // rows end at 0.2 + 9 * 1.2 = 11.
    const CZM_TalvoFillRequest request {2, 1, 0, 12, 0, 12, 0.2, 0.2};
    ASSERT_TRUE(clipboard.FillAreaWithCopies(&f.page(), request));
    const CZM_TalvoObject& folder = *f.page().GetRoot().GetChild(2);
    EXPECT_EQ(std::string_view(folder.GetName()), "<Fill>");
    // 9 rows of 1 inch, 5 columns of 2 inches, two objects per cell.
    ASSERT_EQ(folder.GetChildCount(), 2 * 9 * 5);
    // Copies are grouped by source object, not by cell: the first 45 children are all of the
    // right-hand rectangle, which sits 1.5 into its cell, and the left-hand one's follow. This
    // child is in the last row and column, at left 10.5 and top 9.8.
    const CZM_TalvoObject& lastOfFirst = *folder.GetChild(9 * 5 - 1);
    EXPECT_NEAR(lastOfFirst.GetLeft(), 0.2 + 4 * 2.2 + 1.5, kTol);
    EXPECT_NEAR(lastOfFirst.GetTop(), 0.2 + 8 * 1.2, kTol);
    EXPECT_NEAR(folder.GetChild(9 * 5)->GetLeft() - folder.GetChild(0)->GetLeft(), -1.5, kTol);

    PageFixture small;
    CZM_TalvoObjectClipboard empty;
    // With nothing held the fill still succeeds and adds its folder, which stays empty.
    ASSERT_TRUE(empty.FillAreaWithCopies(&small.page(), {0, 0, 0, 0.3, 0, 0.3, 0.2, 0.2}));
    EXPECT_EQ(small.page().GetRoot().GetChild(0)->GetChildCount(), 0);
    EXPECT_FALSE(empty.FillAreaWithCopies(nullptr, request));
}
