/*
 * Checks that the margins of the chosen cutter reach the cut area of the open document and the
 * text start of a new one. A cutter with known margins is put in the cutter list and chosen
 * through the window's command. The list and the margins source are shared beyond a single
 * document, so the test sets them up before the window opens and clears them after it is gone.
 */
#include "app/startup/cutter_margins.h"

#include "app/shell/main_window_fixture.h"
#include "app/workspace/command_ranges.h"
#include "app/workspace/workspace_dialog.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"
#include "document/document.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using marlo::test::WindowFixture;

/// A model whose blade stops short of every edge by its own distance.
class MarginCutter final : public CZM_TalvoCutter {
public:
    MarginCutter()
    {
        modelNames_ = {"Margin Cutter"};
        settings_ = std::make_unique<CZM_TalvoCutterSettings>(this, "Margin Cutter");
        modelSettings_ = {settings_.get()};
        // Four different values, so that a mix-up of two sides changes a result.
        marginLeft_ = 0.5;
        marginRight_ = 0.25;
        marginTop_ = 0.75;
        marginBottom_ = 1.0;
    }
    OriginCorner GetOriginCorner() const override { return OriginCorner::TopLeft; }
    std::unique_ptr<CZM_TalvoDevice> CreateDevice() override { return nullptr; }
    CZM_TalvoCutterSettings* GetSettings() const override { return settings_.get(); }

private:
    std::unique_ptr<CZM_TalvoCutterSettings> settings_;
};

TEST(CutterMargins, TheChosenCuttersMarginsBoundTheCutAreaAndWhereNewTextStarts)
{
    DeleteCutterGroups();
    CZM_TalvoCutterGroup* list = CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
    ASSERT_NE(list, nullptr);
    InstallCutterMargins();
    // Lives on the stack and is listed by address, so it must leave the list before the test
    // returns.
    MarginCutter cutter;
    ASSERT_TRUE(list->AddCutter(&cutter));
    {
        WindowFixture f;
        CZM_TalvoDocument* document = f.window.GetDocument();
        ASSERT_TRUE(document->SetMatSizeInches(12, 24));
        EXPECT_DOUBLE_EQ(document->GetCutAreaLeft(), 0.0) << "no cutter chosen yet";
        EXPECT_DOUBLE_EQ(document->GetCutAreaBottom(), 24.0);

        // The first command of the range picks the first cutter of the list, here the only one.
        ASSERT_TRUE(f.window.OnCommand(CZM_CommandRanges::kCutters));
        ASSERT_EQ(list->GetCurrentCutter(), &cutter);
        EXPECT_DOUBLE_EQ(document->GetCutAreaLeft(), 0.5);
        // Right and bottom are measured from the left and top: 12 - 0.25 = 11.75, and 24 - 1 = 23
        // below.
        EXPECT_DOUBLE_EQ(document->GetCutAreaRight(), 11.75);
        EXPECT_DOUBLE_EQ(document->GetCutAreaTop(), 0.75);
        EXPECT_DOUBLE_EQ(document->GetCutAreaBottom(), 23.0);
        // A document made now, as each new window's is, starts texts inside the area the blade
        // reaches.
        const CZM_TalvoDocument next;
        EXPECT_DOUBLE_EQ(next.GetInsertionPoint().x, 0.5);
        EXPECT_DOUBLE_EQ(next.GetInsertionPoint().y, 0.75);
        // The new document has its own mat size, 12 inches high: 12 - 1 = 11.
        EXPECT_DOUBLE_EQ(next.GetCutAreaBottom(), 11.0);
    }
    ASSERT_TRUE(list->RemoveCutter(&cutter, false));
    // The source is static and would otherwise stay in force for later tests.
    CZM_TalvoDocument::SetCutterMarginsSource({});
    DeleteCutterGroups();
}

}  // namespace
