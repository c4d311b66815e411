/*
 * Saves a small project with and without a current cutter and reads the head of its data element:
 * the cutter's company and model must appear as cut_machine and cut_model, and cut_machine must be
 * absent when no cutter is current.
 */
#include "app/startup/project_cutter_names.h"

#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/legacy_cutter_kinds.h"
#include "document/document.h"
#include "document/page.h"
#include "projectfile/drelm_v4.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ProjectCutterNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Groups left by an earlier test go first, so that the list starts with no current cutter.
        DeleteCutterGroups();
        list = CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        ASSERT_NE(list, nullptr);
        InstallProjectCutterNames();
    }
    void TearDown() override
    {
        // The source is set through a static call, so without this it would stay installed for
        // later tests.
        CZM_TalvoDrelmV4::SetCutterNamesSource({});
        DeleteCutterGroups();
    }
    /// The data element's head of a project saved now.
    std::string SavedHead()
    {
        CZM_TalvoDocument document;
        EXPECT_TRUE(document.AppendPage(document.CreatePage()));
        const auto path = folder.path() / "project.mq4";
        EXPECT_TRUE(CZM_TalvoDrelmV4().Save(path, document, 0));
        const std::string text = marlo::test::ReadFileBytes(path);
        const std::size_t start = text.find("<talvo4_data");
        // Stops before the first '>' after the tag's start; empty when the element is absent.
        return start == std::string::npos ? std::string() : text.substr(start, text.find('>', start) - start);
    }

    marlo::test::TempDir folder;
    CZM_TalvoCutterGroup* list = nullptr;
};

TEST_F(ProjectCutterNamesTest, ProjectsNameTheCurrentCutterAndOnlyWhenThereIsOne)
{
    EXPECT_EQ(SavedHead().find("cut_machine"), std::string::npos) << "no current cutter";

    // Lives on the stack, so the list must let go of it before the test returns.
    CZM_TalvoCutter_Ostral cutter;
    ASSERT_TRUE(cutter.SelectModelByName("Kestra K-26"));
    ASSERT_TRUE(list->AddCutter(&cutter));
    ASSERT_TRUE(list->SetCurrentCutter(&cutter));
    std::string company;
    std::string model;
    // The expected text comes from the legacy lookup, not from the model name selected above.
    GetLegacyCutterCompanyModel(cutter, company, model);
    const std::string head = SavedHead();
    EXPECT_NE(head.find("cut_machine=\"" + company + "\""), std::string::npos) << head;
    EXPECT_NE(head.find("cut_model=\"" + model + "\""), std::string::npos) << head;
    (void)list->RemoveCutter(&cutter, false);
}

}  // namespace
