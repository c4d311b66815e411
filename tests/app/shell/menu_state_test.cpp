/*
 * Checks when menu items are enabled, checked or removed. CZM_MenuState works out an item's rule
 * from the workspace and preferences it was built with, while a CZM_CommandTable filled by
 * RegisterViewCommands both runs an item and reports its state. The tests change the selection,
 * the document or a preference and then ask again, so the answers must follow the present values
 * and not those at construction.
 */
#include "app/workspace/menu_state.h"
#include "app/workspace/session_fixture.h"
#include "app/workspace/view_commands.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/decorations/line_fill_settings.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "objects/object_clip_shape.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"
#include "workspace/testing/fake_workspace.h"

using marlo::test::RectInches;

#include <gtest/gtest.h>

namespace {

struct MenuFixture {
    /// Adds `count` selected rectangles side by side.
    void SelectRects(int count)
    {
        // A second call adds to the selection but starts again at x = 0: two rectangles span 0 to
        // 1 and 2 to 3, and one more lies over the first.
        CZM_TalvoPage& page = *workspace.GetCurrentPage();
        for (int i = 0; i < count; ++i) {
            auto rect = RectInches(i * 2.0, 0, i * 2.0 + 1, 1);
            CZM_TalvoObject* added = rect.get();
            ASSERT_TRUE(page.AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
            page.GetSelection().Add(added, false, false);
        }
    }
    bool Enabled(const char (&code)[5]) const
    {
        // An item without an enabled rule counts as enabled, so a true result does not show that a
        // rule exists, while a false one does.
        return state.RuleFor(FourCharCode(code)).enabled.value_or(true);
    }

    CZM_FakeWorkspace workspace;
    CZM_Preferences preferences;
    // Declared last because members are initialised in order and this one is built from the two
    // above.
    CZM_MenuState state {workspace, preferences};
};

TEST(MenuStateTest, PathItemsFollowTheNumberOfSelectedObjects)
{
    MenuFixture f;
    EXPECT_FALSE(f.Enabled("mNun"));
    EXPECT_FALSE(f.Enabled("mObh"));
    EXPECT_TRUE(f.Enabled("mObs"));
    f.SelectRects(2);
    EXPECT_EQ(f.state.GetSelectionCount(), 2);
    EXPECT_TRUE(f.Enabled("mNin"));
    EXPECT_TRUE(f.Enabled("mNun"));
    EXPECT_TRUE(f.Enabled("mObg"));
    // Adds to the two already selected, making three: mNin is offered for two but not for three,
    // while mNun stays enabled.
    f.SelectRects(1);
    EXPECT_FALSE(f.Enabled("mNin"));
    EXPECT_TRUE(f.Enabled("mNun"));
    EXPECT_TRUE(f.Enabled("copy"));
}

// Ungroup, Break Apart and Merge are offered only where they would change something.
TEST(MenuStateTest, UngroupBreakApartAndMergeNeedSomethingToTakeApartOrJoin)
{
    MenuFixture f;
    CZM_TalvoPage& page = *f.workspace.GetCurrentPage();
    // Makes the object the only selected one; those added earlier stay on the page. The raw
    // pointer is taken before the move and returned for changes made once the page has the object.
    const auto select = [&page](std::unique_ptr<CZM_TalvoObject> object) {
        CZM_TalvoObject* added = object.get();
        page.GetSelection().Clear();
        EXPECT_TRUE(page.AddLayer(std::move(object), CZM_LayerFlags::None, nullptr));
        page.GetSelection().Add(added, false, false);
        return added;
    };
    f.SelectRects(1);
    EXPECT_FALSE(f.Enabled("mObu"));
    EXPECT_FALSE(f.Enabled("mObb")) << "a shape of one outline has nothing to break";
    EXPECT_FALSE(f.Enabled("mOmg"));

    CZM_TalvoObject* compound = select(RectInches(0, 2, 1, 3));
    // The rectangle copied from is a temporary that lives to the end of this statement, long
    // enough for its outline to be copied. The compound then has two outlines, 0 to 1 and 2 to 3
    // across.
    ASSERT_TRUE(
        compound->GetPathList().AppendCopyOf(&RectInches(2, 2, 3, 3)->GetPathList(), 0, CZM_PathCopy::Plain));
    compound->RefreshGeometry(CZM_TransformFlags::None);
    EXPECT_TRUE(f.Enabled("mObb"));
    EXPECT_FALSE(f.Enabled("mOmg")) << "one shape of two outlines is merged already";

    // Two overlapping shapes under one clip: there is something to merge, yet nothing to ungroup.
    auto clipped = std::make_unique<CZM_TalvoObjectGroup>();
    (void)clipped->AddChild(RectInches<CZM_TalvoObjectClipShape>(0, 4, 1, 5));
    (void)clipped->AddChild(RectInches(0, 4, 2, 5));
    (void)clipped->AddChild(RectInches(0, 4, 1, 6));
    select(std::move(clipped));
    EXPECT_FALSE(f.Enabled("mObu")) << "one clip and what it clips stay together";
    EXPECT_FALSE(f.Enabled("mObb"));
    EXPECT_TRUE(f.Enabled("mOmg"));

    auto plain = std::make_unique<CZM_TalvoObjectGroup>();
    (void)plain->AddChild(RectInches(0, 7, 1, 8));
    (void)plain->AddChild(RectInches(2, 7, 3, 8));
    select(std::move(plain));
    EXPECT_TRUE(f.Enabled("mObu"));
}

TEST(MenuStateTest, RemoveDecorationsFollowsEveryKindOfDecoration)
{
    MenuFixture f;
    f.SelectRects(1);
    EXPECT_FALSE(f.Enabled("mOrx"));
    CZM_TalvoObject& rect = *f.workspace.GetCurrentPage()->GetSelection().Objects().front();
    const CZM_TalvoLineFillSettings lines;
    ASSERT_TRUE(rect.SetLineFill(&lines, true));
    EXPECT_TRUE(f.Enabled("mOrx"));
    // Takes the line fill away so that the last check rests on the pierce alone.
    rect.RemoveDecorations(kDecorationAll);
    CZM_TalvoPierceSettings pierce;
    pierce.spacing = 0.1;
    ASSERT_TRUE(rect.SetPierce(&pierce, true));
    EXPECT_TRUE(f.Enabled("mOrx"));
}

TEST(MenuStateTest, SendingToAnotherPageNeedsASecondPage)
{
    MenuFixture f;
    f.SelectRects(1);
    EXPECT_FALSE(f.Enabled("mLyv"));
    EXPECT_TRUE(f.Enabled("mLyd"));
    CZM_TalvoDocument& document = *f.workspace.GetDocument();
    CZM_TalvoPage* first = document.GetCurrentPage();
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    // The selected rectangle is on the first page, so that page has to be current whichever one
    // AppendPage leaves current.
    document.SetCurrentPage(first);
    EXPECT_TRUE(f.Enabled("mLyv"));
}

TEST(MenuStateTest, ViewTogglesFlipTheirSettingAndTheCanvasFollows)
{
    CZM_FakeWorkspace workspace;
    CZM_Preferences preferences;
    CZM_CommandTable table;
    RegisterViewCommands(table, workspace, preferences);
    // Read first so that the test holds whichever way the rulers start.
    const bool rulers = preferences.showRulers;
    ASSERT_TRUE(table.Dispatch(FourCharCode("mSrl")));
    EXPECT_EQ(preferences.showRulers, !rulers);
    EXPECT_EQ(table.StateOf(FourCharCode("mSrl"))->checked, !rulers);
    EXPECT_EQ(workspace.relayouts, 1);
    ASSERT_TRUE(table.Dispatch(FourCharCode("mGrd")));
    EXPECT_EQ(workspace.propertyRefreshes, 1);
}

TEST(MenuStateTest, ObjectSnapsAreDisabledWhileObjectSnappingIsOffAndKeepTheirValues)
{
    CZM_FakeWorkspace workspace;
    CZM_Preferences preferences;
    preferences.snapObjects = true;
    // One snap on and one off, so that a reset in either direction would show when object snapping
    // returns.
    preferences.snapObjectCentres = true;
    preferences.snapObjectLines = false;
    CZM_CommandTable table;
    RegisterViewCommands(table, workspace, preferences);
    CZM_MenuState state(workspace, preferences);

    ASSERT_TRUE(table.Dispatch(FourCharCode("mVSb")));
    EXPECT_FALSE(table.StateOf(FourCharCode("mVSc"))->enabled);
    // `value()` throws if no rule is set, so this needs an explicit one, here from the menu state
    // and not the table.
    EXPECT_FALSE(state.RuleFor(FourCharCode("mVSl")).enabled.value());
    EXPECT_TRUE(preferences.snapObjectCentres);
    ASSERT_TRUE(table.Dispatch(FourCharCode("mVSb")));
    EXPECT_TRUE(table.StateOf(FourCharCode("mVSc"))->enabled);
    EXPECT_TRUE(table.StateOf(FourCharCode("mVSc"))->checked);
    EXPECT_FALSE(table.StateOf(FourCharCode("mVSl"))->checked);
}

TEST(MenuStateTest, TheMatSizeItemsCheckTheDocumentsMat)
{
    MenuFixture f;
    CZM_TalvoDocument& document = *f.workspace.GetDocument();
    EXPECT_TRUE(f.state.RuleFor(FourCharCode("mSz2")).checked.value());
    ASSERT_TRUE(document.SetMatSizeMilli(24000, 12000));
    EXPECT_TRUE(f.state.RuleFor(FourCharCode("mSz3")).checked.value());
    EXPECT_FALSE(f.state.RuleFor(FourCharCode("mSz5")).checked.value());
    // Every size the menu does not list checks Custom.
    for (const auto& [width, height] :
         {std::pair {16540, 11690}, std::pair {12000, 6000}, std::pair {11000, 8500}}) {
        // 12000 by 6000 has the same proportions as 24000 by 12000 and still checks Custom, so
        // proportions alone do not make a match.
        ASSERT_TRUE(document.SetMatSizeMilli(width, height));
        EXPECT_TRUE(f.state.RuleFor(FourCharCode("mSz5")).checked.value()) << width << " x " << height;
    }
    // Asked of the type, with no workspace or preferences: the same item is gone under one bundle
    // and kept under the other.
    EXPECT_TRUE(CZM_MenuState::IsRemoved(FourCharCode("mUsb"), InstallBundle::Vantor));
    EXPECT_FALSE(CZM_MenuState::IsRemoved(FourCharCode("mUsb"), InstallBundle::None));
}

}  // namespace
