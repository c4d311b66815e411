// A page's saved selection, read as the project reader meets each entry, against the page's
// element read whole (as a step's record built whole is): both select the same objects in the
// same order whatever the selection holds, and a file cut short leaves nothing for the next read.
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/xml/xml_reader.h"
#include "projectfile/drelm_v4.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// Shapes 1 to 5, shapes 6 and 7 in group 8, and a copy of shape 2 that shares its id, as a
// pasted copy read back beside its original does.
constexpr std::string_view kObjects = "<objects><shape id=\"1\" /><shape id=\"2\" /><shape id=\"3\" />"
                                      "<shape id=\"4\" /><shape id=\"5\" /><group id=\"8\"><objects>"
                                      "<shape id=\"6\" /><shape id=\"7\" /></objects></group>"
                                      "<shape id=\"2\" /></objects>";

std::string Selection(const std::vector<int>& ids)
{
    std::string text = "<selection>";
    for (const int id : ids)
        text += "<select id=\"" + std::to_string(id) + "\" />\n";
    return text + "</selection>";
}

std::string Project(std::string_view page)
{
    return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<zorvek_file version_major=\"4\"><talvo4_data>"
           "<pages current=\"0\">"
        + std::string(page) + "</pages></talvo4_data></zorvek_file></xml>\n";
}

/// The ids of the page's selection, in its order.
std::vector<int> SelectedIds(const CZM_TalvoPage& page)
{
    std::vector<int> ids;
    for (int i = 0; i < page.GetSelection().GetCount(); ++i)
        ids.push_back(page.GetSelection().GetAt(i)->GetId());
    return ids;
}

class DrelmV4SelectionTest : public ::testing::Test {
protected:
    /// Opens a project of the one page with `codec`; the page's selected ids, or none with
    /// `opened` false.
    std::vector<int> Open(CZM_TalvoDrelmV4& codec, std::string_view page, bool& opened)
    {
        const std::filesystem::path path = dir_ / "page.drelm";
        EXPECT_TRUE(WriteFileBytes(path, Project(page)));
        CZM_TalvoDocument document;
        opened = codec.Load(path, document, 0);
        return opened ? SelectedIds(*document.GetPageAt(0)) : std::vector<int> {};
    }

    TempDir dir_;
};

TEST_F(DrelmV4SelectionTest, EntriesReadAsTheyEndSelectWhatThePageReadWholeSelects)
{
    struct Case {
        const char* what;
        std::string page;  // what the page element holds
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"in order", Selection({1, 2, 3, 4, 5}) + std::string(kObjects), {1, 2, 3, 4, 5}},
        // A member selected with its group is selected as part of it.
        {"reversed, as a page all selected is written",
         Selection({8, 7, 6, 5, 4, 3, 2, 1}) + std::string(kObjects),
         {8, 5, 4, 3, 2, 1}},
        {"out of order", Selection({4, 7, 1, 3}) + std::string(kObjects), {4, 7, 1, 3}},
        {"a member before its group", Selection({4, 7, 1, 8, 3}) + std::string(kObjects), {4, 1, 8, 3}},
        {"repeated: each record takes one object of the id",
         Selection({2, 5, 2, 5, 2}) + std::string(kObjects),
         {2, 5, 2}},
        {"unknown ids", Selection({9, 3, -4, 0, 2147483647, 1}) + std::string(kObjects), {3, 1}},
        {"elements of other kinds, nested entries and entries without a number",
         "<selection><group><select id=\"1\" /></group><select id=\"2\"><select id=\"3\" /></select>"
         "<selected id=\"4\" />text<select /><select id=\"x5\" /><select id=\"5\" other=\"1\" />"
         "<!-- a note --></selection>"
             + std::string(kObjects),
         {2, 5}},
        {"two selections", Selection({3}) + "<tiles />" + Selection({1, 3}) + std::string(kObjects), {3, 1}},
        {"a selection after the objects names none read", std::string(kObjects) + Selection({1, 2}), {}},
        {"an empty selection", "<selection />" + std::string(kObjects), {}},
    };
    for (const Case& c : cases) {
        const std::string page = "<page id=\"3\">" + c.page + "</page>";
        CZM_TalvoDrelmV4 streaming;
        bool opened = false;
        EXPECT_EQ(Open(streaming, page, opened), c.selected) << c.what;
        EXPECT_TRUE(opened) << c.what;

        CZM_XmlReader reader;
        CZM_XmlNode element;
        ASSERT_TRUE(reader.LoadMemory(page) && reader.GetRoot(element)) << c.what;
        CZM_TalvoDocument document;
        CZM_TalvoDrelmV4 whole;
        whole.State().document = &document;
        const std::unique_ptr<CZM_TalvoPage> read = whole.ReadNewPage(document, element);
        ASSERT_NE(read, nullptr) << c.what;
        EXPECT_EQ(SelectedIds(*read), c.selected) << c.what;
    }
}

// A file cut short fails as a damaged file does, and the selection records it read go with it:
// the next file the codec opens selects only what it names itself.
TEST_F(DrelmV4SelectionTest, AFileCutShortLeavesNoSelectionForTheNextOpen)
{
    const std::string whole
        = "<page id=\"3\">" + Selection({1, 2, 3, 4, 5}) + std::string(kObjects) + "</page>";
    const std::string reversed = Selection({5, 4, 3, 2, 1});
    const std::string cuts[] = {
        "<page id=\"3\">" + reversed.substr(0, reversed.find("<select id=\"4\"")),  // inside the selection
        "<page id=\"3\">" + reversed + std::string(kObjects.substr(0, kObjects.find("<shape id=\"3\""))),
    };
    for (const std::string& cut : cuts) {
        CZM_TalvoDrelmV4 codec;
        bool opened = true;
        EXPECT_TRUE(Open(codec, cut, opened).empty()) << cut;
        EXPECT_FALSE(opened) << cut;
        EXPECT_EQ(codec.Error(), CZM_DrelmError::Parse) << cut;
        EXPECT_EQ(Open(codec, whole, opened), (std::vector<int> {1, 2, 3, 4, 5})) << cut;
        EXPECT_TRUE(opened) << cut;
    }
}

}  // namespace
