// An effect's OK leaves its results selected, so the Effects menu stays ready for the next one,
// and undo and redo of the step give back the selection each side had.
#include "app/shell/main_window_fixture.h"
#include "app/workspace/session_fixture.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/groups/object_group.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::RectInches;

bool Enabled(marlo::test::WindowFixture& f, const char* code)
{
    const auto state = f.window.Commands().StateOf(FourCharCodeFromText(code));
    return state && state->enabled;
}

TEST(EffectSelectionTest, TheResultsOfAnEffectAreSelectedAndUndoGivesTheSourcesBack)
{
    // A shape on its own and a group of two: the group stays, its children are replaced.
    marlo::test::WindowFixture f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    ASSERT_TRUE(page.AddLayer(RectInches(1, 1, 3, 2), CZM_LayerFlags::None, nullptr));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    (void)group->AddChild(RectInches(4, 1, 5, 2));
    (void)group->AddChild(RectInches(6, 1, 7, 2));
    CZM_TalvoObject* const kept = group.get();
    ASSERT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
    CZM_TalvoObject* const source = page.GetRoot().GetChild(0);
    page.GetSelection().Add(source, false, false);
    page.GetSelection().Add(kept, false, false);

    for (const char* effect : {"mOWv", "mOAr"}) {
        SCOPED_TRACE(effect);
        CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(FourCharCode("ok  ")); });
        ASSERT_TRUE(f.window.OnCommand(FourCharCodeFromText(effect)));
        const CZM_TalvoSelection& selection = f.window.GetCurrentPage()->GetSelection();
        EXPECT_FALSE(selection.IsEmpty());
        for (int i = 0; i < selection.GetCount(); ++i) {
            EXPECT_EQ(selection.GetAt(i)->GetParent(), &f.window.GetCurrentPage()->GetRoot());
        }
        EXPECT_TRUE(Enabled(f, effect));
    }
    // The wave replaced the lone shape and kept the group; the arch gathered both into one group.
    EXPECT_EQ(f.window.GetCurrentPage()->GetSelection().GetCount(), 1);

    (void)f.window.OnCommand(FourCharCodeFromText("undV"));
    EXPECT_EQ(f.window.GetCurrentPage()->GetSelection().GetCount(), 2);
    EXPECT_TRUE(Enabled(f, "mOAr"));
    (void)f.window.OnCommand(FourCharCodeFromText("redV"));
    EXPECT_EQ(f.window.GetCurrentPage()->GetSelection().GetCount(), 1);
    EXPECT_TRUE(Enabled(f, "mOWv"));
}

}  // namespace
