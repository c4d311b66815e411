// The publish editor with a design-store account: its runs start from its buttons.
#include "../publish_fixture.h"
#include "fake_store.h"
#include "foundation/preferences/preference_test_home.h"
#include "foundation/preferences/preferences.h"
#include "online/account.h"
#include "online/dialogs/publish_editor.h"
#include "online/dialogs/publish_runner.h"
#include "online/publish/publish_item.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

TEST(PublishEditorOnline, ShowsTheStoreCommandsAndTestsThroughTheRun)
{
    marlo::test::PreferenceTestHome home;
    marlo::test::FakeStore store;
    CZM_Preferences preferences;
    CZM_TalvoOnlineAccount account(preferences, store.Address());
    CZM_FakeWorkspace workspace;
    CZM_TalvoPublishDialog editor(workspace);
    editor.SetOnlineAccount(&account);
    ASSERT_TRUE(editor.Present());
    CZM_DialogDriver driver(editor);
    for (const std::uint32_t signature :
         {FourCharCode("bUpl"), FourCharCode("bUps"), FourCharCode("bExp"), FourCharCode("sLog")})
        EXPECT_TRUE(driver.Find(signature)->isVisible()) << FourCharText(signature);
    EXPECT_EQ(driver.Text(FourCharCode("sHel")), "[Not logged in]");

    CZM_TalvoPublishItem* item = editor.GetSet().AddObject(marlo::test::Square(96.0, "rose"));
    ASSERT_NE(item, nullptr);
    item->SetTitle(CZM_String("Rose"));
    item->SetCategory(CZM_String("Flowers"));
    item->SetPrice(99);
    editor.RefreshAll();
    ASSERT_TRUE(driver.Click(FourCharCode("bTst")));
    EXPECT_EQ(editor.GetRunner()->GetLastRun().status, CZM_PublishRunStatus::Done);
    EXPECT_TRUE(
        std::filesystem::exists(CZM_TalvoPublishRunner::TestFolder().GetFsPath() / "test_Rose.talvo"));
    EXPECT_TRUE(store.Requests().empty());

    ASSERT_TRUE(driver.Choose(FourCharCode("mOut"), CZM_TalvoPublishDialog::kCollectionEntry));
    EXPECT_FALSE(driver.IsEnabled(FourCharCode("bUps")));
}

}  // namespace
