#include "app/workspace/workspace_layouts.h"
#include "document/document.h"
#include "foundation/preferences/preferences.h"

#include <gtest/gtest.h>

namespace {

class FakeTarget final : public CZM_LayoutTarget {
public:
    CZM_WindowFrame DisplayArea() const override { return {0, 0, 1440, 900}; }
    CZM_WindowFrame MainFrame() const override { return frame; }
    bool IsMainMaximised() const override { return maximised; }
    void SetMainFrame(const CZM_WindowFrame& f, bool m) override
    {
        frame = f;
        maximised = m;
    }
    CZM_TalvoDocument* LayoutDocument() const override { return document.get(); }
    void OnLayoutApplied() override { ++applied; }

    std::unique_ptr<CZM_TalvoDocument> document = std::make_unique<CZM_TalvoDocument>();
    CZM_WindowFrame frame {10, 20, 800, 600};
    bool maximised = false;
    int applied = 0;
};

struct LayoutsFixture {
    FakeTarget target;
    CZM_Preferences preferences;
    CZM_WorkspaceLayouts layouts {target, preferences};
};

TEST(WorkspaceLayoutsTest, BuiltInLayoutsFillTheDisplayInInchesWithAVerticalMat)
{
    LayoutsFixture f;
    f.target.document->SetUnits(CZM_DisplayUnits::Millimetres);
    f.target.document->SetMatOrientation(CZM_MatOrientation::Horizontal, false);
    f.layouts.ApplyBuiltinLayoutB();
    EXPECT_EQ(f.preferences.currentWorkspace, CZM_WorkspaceLayouts::kLayoutB);
    EXPECT_EQ(f.target.frame, (CZM_WindowFrame {0, 0, 1440, 900}));
    EXPECT_EQ(f.target.document->GetUnits(), CZM_DisplayUnits::Inches);
    EXPECT_EQ(f.target.document->GetMatOrientation(), CZM_MatOrientation::Vertical);
    f.layouts.ApplyBuiltinLayoutA();
    EXPECT_EQ(f.preferences.currentWorkspace, CZM_WorkspaceLayouts::kLayoutA);
    EXPECT_EQ(f.target.applied, 2);
}

TEST(WorkspaceLayoutsTest, ASavedLayoutRestoresTheWindowButNotTheMat)
{
    LayoutsFixture f;
    ASSERT_TRUE(f.target.document->SetMatSizeInches(24, 12));
    ASSERT_TRUE(f.layouts.SaveCurrent("Wide"));
    EXPECT_EQ(f.preferences.currentWorkspace, 100);
    ASSERT_EQ(f.layouts.Count(), 1);
    EXPECT_EQ(f.preferences.workspaceLayouts[0]->matWidth, 2400);

    f.target.frame = {0, 0, 300, 300};
    ASSERT_TRUE(f.target.document->SetMatSizeInches(12, 12));
    EXPECT_TRUE(f.layouts.ApplyWorkspace(0));
    EXPECT_EQ(f.target.frame, (CZM_WindowFrame {10, 20, 800, 600}));
    EXPECT_EQ(f.target.document->GetMatSizeMilliWH(), (CZM_SizePair<int> {12000, 12000}));
    EXPECT_FALSE(f.layouts.ApplyWorkspace(1));
    EXPECT_FALSE(f.layouts.SaveCurrent(""));
}

TEST(WorkspaceLayoutsTest, TheCurrentLayoutFallsBackToAWhenItsRecordIsGone)
{
    LayoutsFixture f;
    f.preferences.currentWorkspace = 105;
    EXPECT_TRUE(f.layouts.ApplyCurrent());
    EXPECT_EQ(f.preferences.currentWorkspace, CZM_WorkspaceLayouts::kLayoutA);
    f.preferences.currentWorkspace = 0;
    EXPECT_TRUE(f.layouts.ApplyCurrent());
    EXPECT_EQ(f.preferences.currentWorkspace, CZM_WorkspaceLayouts::kLayoutB);
}

TEST(WorkspaceLayoutsTest, DeletingALayoutRenumbersTheLaterOnesAndTheMenu)
{
    LayoutsFixture f;
    for (const char* name : {"One", "Two", "Three"}) {
        ASSERT_TRUE(f.layouts.SaveCurrent(name));
    }
    EXPECT_EQ(f.preferences.currentWorkspace, 102);
    ASSERT_TRUE(f.layouts.Remove(1));
    EXPECT_FALSE(f.layouts.Remove(5));
    EXPECT_EQ(f.preferences.currentWorkspace, 101);  // "Three" moved up
    const auto items = f.layouts.MenuItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (std::pair<std::uint32_t, std::string> {6000, "One"}));
    EXPECT_EQ(items[1], (std::pair<std::uint32_t, std::string> {6001, "Three"}));
    ASSERT_TRUE(f.layouts.Remove(1));
    EXPECT_EQ(f.preferences.currentWorkspace, CZM_WorkspaceLayouts::kLayoutA);
}

}  // namespace
