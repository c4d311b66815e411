// The crop tool's chop and the clip groups.
#include "../../objects/operations/clipping_fixtures.h"
#include "../document_fixtures.h"

#include "document/operations/object_utils_chop.h"
#include "objects/groups/object_root.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::FilledArea;
using marlo::test::MakeRectInches;
using marlo::test::PageFixture;

TEST(ObjectUtilsChop, OverlappingObjectsAreCutAndOutsideOnesGo)
{
    PageFixture f;
    CZM_TalvoObject* half = f.Add(MakeRectInches(0, 0, 2, 1));
    CZM_TalvoObject* far = f.Add(MakeRectInches(5, 5, 6, 6));
    CZM_TalvoObjectUtilsChop chop;
    chop.AddObjects(std::vector<CZM_TalvoObject*> {half, far}, CZM_LeafFilter::All);
    // The crop box is in inches and spans x 1 to 3 and y -1 to 2. The return value counts the
    // object that was cut, not the one deleted.
    EXPECT_EQ(chop.Chop({1, -1, 3, 2}), 1);
    CZM_TalvoObject& root = f.page().GetRoot();
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(root.GetChild(0), half);  // cut in place, same object
    // The overlap runs from 1 to 2 in x and 0 to 1 in y: one square inch, or 9216 square units.
    EXPECT_NEAR(FilledArea(*half), 96.0 * 96.0, 96.0 * 4 / 32.0);
}

TEST(ObjectUtilsChop, NothingOverlappingDeletesNothing)
{
    PageFixture f;
    CZM_TalvoObject* a = f.Add(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObjectUtilsChop chop;
    chop.AddObject(a, CZM_LeafFilter::All);
    // With no overlap at all the chop does nothing, so a crop box drawn on empty space does not
    // wipe the page.
    EXPECT_EQ(chop.Chop({4, 4, 5, 5}), 0);
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 1);
}

TEST(ClipGroups, MakeAndRelease)
{
    PageFixture f;
    CZM_TalvoObject* a = f.Add(MakeRectInches(0, 0, 1, 1));
    // One plain object is too few for a clip group, and so is an empty list.
    EXPECT_EQ(MakeClipPathGroup({a}), nullptr);
    EXPECT_EQ(MakeClipMaskGroup({}), nullptr);
    CZM_TalvoObject* b = f.Add(MakeRectInches(0.5, 0, 2, 1));
    f.page().RenumberObjects();
    // Passed front first on purpose: the order on the page decides the order in the group, not the
    // order of the list.
    CZM_TalvoObject* group = MakeClipPathGroup({b, a});
    ASSERT_NE(group, nullptr);
    CZM_TalvoObject& root = f.page().GetRoot();
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(root.GetChild(0), group);
    EXPECT_EQ(group->GetChild(0), a);  // back-most first
    CZM_ClipType type = CZM_ClipType::None;
    (void)group->GetClipType(type);
    EXPECT_EQ(type, CZM_ClipType::ClipPath);
    EXPECT_EQ(std::string_view(group->GetName()), "<ClipPath>");

    // A lone group is converted in place and returned as itself, not wrapped in another group.
    EXPECT_EQ(MakeClipMaskGroup({group}), group);
    group->SetName("Frame");
    ASSERT_TRUE(ReleaseClipGroups({group}));
    (void)group->GetClipType(type);
    EXPECT_EQ(type, CZM_ClipType::None);
    // A name set after the clip was made survives the release.
    EXPECT_EQ(std::string_view(group->GetName()), "Frame");
    (void)MakeClipMaskGroup({group});
    ASSERT_TRUE(ReleaseClipGroups({group}));
    // No name was set after the second clip was made, so the release gives the plain group name
    // and "Frame" does not return.
    EXPECT_EQ(std::string_view(group->GetName()), "<Group>");
}

}  // namespace
