/*
 * Sends whole projects through saving and opening: a document is built in memory, written to a
 * temporary folder, loaded into an empty document, and the two are compared through the text that
 * Describe makes of them. What that text leaves out, such as opacity or dashes, is checked by
 * tests of its own. Other tests write the XML by hand to fix how missing, odd or broken input is
 * read. Failing saves and loads must report the right error and leave the old file or the open
 * project as it was. The stroke style list is shared by the whole process and must exist before
 * the first shape with dashes is made.
 */
#include "document/document.h"
#include "document/page.h"
#include "foundation/files/small_disk.h"
#include "foundation/xml/xml_writer_memory.h"
#include "geometry/math/matrix.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "objects/styles/stroke_style.h"
#include "projectfile/drelm_v4.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// Takes inches and stores drawing units; at 96 units to the inch, a left edge of 1.0 becomes 96
// and a right edge of 4.0 becomes 384.
std::unique_ptr<CZM_TalvoObjectShape> MakeRect(double left, double top, double right, double bottom)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
    paths.LineTo(right * k, top * k);
    paths.LineTo(right * k, bottom * k);
    paths.LineTo(left * k, bottom * k);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return shape;
}

// Three decimals hide the small loss of storing a coordinate as text, for example 1.23456 becomes
// 1.235, while a real shift still shows.
double Rounded(double v)
{
    return std::round(v * 1000.0) / 1000.0;
}

/// One line per object, in pre-order, with what a save must keep.
void Describe(const CZM_TalvoObject& object, int depth, std::string& out)
{
    // Both values start defined because the results of the getters below are ignored; a getter
    // that leaves its argument alone then yields the same line before and after a save.
    std::uint32_t fill = 0;
    CZM_CutDrawType cutDraw = CZM_CutDrawType::Cut;
    (void)object.GetFillColor(fill);
    (void)object.GetCutDrawType(cutDraw);
    // The id is part of the line, so a plain open has to keep every object's number. Of the
    // outline this shows the node count and the box, not the single points. std::to_string follows
    // the current locale, so descriptions to be compared must be made under the same one.
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ')
        + std::to_string(static_cast<int>(object.GetKind())) + " #" + std::to_string(object.GetId()) + " '"
        + std::string(std::string_view(object.GetName())) + "' " + std::to_string(Rounded(object.GetLeft()))
        + "," + std::to_string(Rounded(object.GetTop())) + " " + std::to_string(Rounded(object.GetWidth()))
        + "x" + std::to_string(Rounded(object.GetHeight())) + " fill " + std::to_string(fill) + " cut "
        + std::to_string(static_cast<int>(cutDraw)) + " visible " + std::to_string(object.IsVisible())
        + " nodes " + std::to_string(object.GetPathList().GetNodeCount()) + "\n";
    for (const auto& child : object.Children())
        Describe(*child, depth + 1, out);
}

/// How many objects below `object` report a page other than `page` as theirs: an opened object
/// deep in groups must know its page, or it is cut, drawn and picked as if on none.
int CountOffPage(const CZM_TalvoObject& object, const CZM_TalvoPage* page)
{
    // Counting starts with the children; the object passed in is not checked itself, so a caller
    // who cares about the root compares its page separately.
    int off = 0;
    for (const auto& child : object.Children())
        off += (child->GetPage() != page ? 1 : 0) + CountOffPage(*child, page);
    return off;
}

// Directory iteration has no set order, so the names are sorted before they are compared. Tests
// use the list to show that a failed save leaves no partial file behind.
std::vector<std::string> FileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Adds what belongs to the page itself: its id, name, registration marks and selection. The layers
// follow one level deeper.
std::string Describe(const CZM_TalvoDocument& document)
{
    std::string out;
    for (int i = 0; i < document.GetPageCount(); ++i) {
        CZM_TalvoPage* page = document.GetPageAt(i);
        out += "page #" + std::to_string(page->GetId()) + " '"
            + std::string(std::string_view(page->GetName())) + "' regmark "
            + std::to_string(static_cast<int>(page->GetRegMarkMode())) + " left "
            + std::to_string(page->GetRegMarkRect().left) + " selected";
        // The ids appear in the order of the selection, so a selection read back in another order
        // makes the texts differ.
        for (int s = 0; s < page->GetSelection().GetCount(); ++s)
            out += " #" + std::to_string(page->GetSelection().GetAt(s)->GetId());
        out += "\n";
        for (const auto& layer : page->GetRoot().Children())
            Describe(*layer, 1, out);
    }
    return out;
}

/// A project with notes, text help, a material smaller than the mat, a layer with a shape and a
/// group of two, and a second page.
void BuildProject(CZM_TalvoDocument& document)
{
    // The quotes, the ampersand and the angle brackets below must be escaped in XML and come back
    // as plain characters.
    CZM_TalvoProjectInfo& info = document.GetProjectInfo();
    info.title = CZM_String("Spring cards");
    info.author = CZM_String("Ana \"Ink\" Brandt");
    info.keywords[1] = CZM_String("birds & <leaves>");
    info.cutType = 2;
    info.helpKind = 1;
    // The line break and the tab must survive as they are; an XML attribute that held them raw
    // would be read with spaces in their place.
    info.helpContent = CZM_String("Weed slowly.\nLine two, tab\there.");
    // Sizes are in thousandths, so 12000 by 24000 is a mat of 12 by 24. The sides differ, which
    // would reveal a swap of width and height.
    ASSERT_TRUE(document.SetMatSizeMilli(12000, 24000));
    ASSERT_TRUE(document.SetMaterialSizeMilli(8500, 11000));
    document.SetMatOrientation(CZM_MatOrientation::Horizontal, false);
    document.SetUnits(CZM_DisplayUnits::Millimetres);
    document.SetCurrentTool(CZM_ToolKind::ShapeSpiral);

    // A failed assertion here returns from this helper only, and the test that called it
    // continues.
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    CZM_TalvoPage& page = *document.GetPageAt(0);
    page.SetName("Front");
    page.SetRegMarkMode(CZM_RegMarkMode::Margins);
    page.SetRegMarkRect(0.25, 0.5, 11.75, 23.5);
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    // The name ends in a character of two bytes in UTF-8, so names outside ASCII are covered by
    // every test that uses this project.
    folder->SetName("Layer \xCE\xB1");
    auto shape = MakeRect(1.0, 1.0, 3.5, 2.25);
    shape->SetFillColor(0x000000FF);
    shape->SetCutDrawType(CZM_CutDrawType::Draw);
    // The plain pointer stays valid when the owning pointer moves into the layer, because the
    // shape itself does not move in memory.
    CZM_TalvoObject* selected = shape.get();
    folder->AddChild(std::move(shape));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->SetName(std::string(200, 'n'));  // long names stay
    group->AddChild(MakeRect(4.0, 4.0, 5.0, 5.0));
    auto hidden = MakeRect(6.0, 4.5, 7.125, 6.0);
    // One object is hidden so that a save which loses the flag changes the description.
    hidden->SetVisible(false);
    group->AddChild(std::move(hidden));
    folder->AddChild(std::move(group));
    page.GetRoot().AddChild(std::move(folder));
    // The shape is selected once its layer hangs in the page, so the selection refers to an object
    // the page already holds.
    page.GetSelection().Add(selected, false, false);

    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    document.GetPageAt(1)->SetName("Back");
    document.GetPageAt(1)->GetRoot().AddChild(MakeRect(0.5, 0.5, 1.5, 1.0));
    // The first page is made current again after the second was added; later tests rely on that
    // through GetCurrentPage.
    document.SetCurrentPageIndex(0);
}

// Each test gets a new fixture object, and with it an empty folder and an unused codec.
class DrelmV4Test : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once before the first test of the suite. The list belongs to the process and may
        // already exist if another suite made it, hence the check before creating it.
        if (GetStrokeStyleList(0) == nullptr) {
            CZM_TalvoStrokeStyleList* list = CreateStrokeStyleList(0);
            ASSERT_TRUE(list->AddDefaultStyles());
        }
    }

    /// Writes a file with the text inside `<zorvek_file>` and loads it into `document`.
    bool LoadInner(std::string_view inner, CZM_TalvoDocument& document, std::uint32_t flags = 0)
    {
        // Each call overwrites the same file, so a test may load several texts one after the
        // other.
        const std::filesystem::path path = dir_ / "inner.drelm";
        EXPECT_TRUE(
            WriteFileBytes(path,
                           "<xml version=\"1.0\" encoding=\"UTF-8\">\n<zorvek_file version_major=\"4\">"
                               + std::string(inner) + "</zorvek_file></xml>\n"));
        // Uses the fixture's codec, so a test can ask it for the error after a failed load.
        return codec_.Load(path, document, flags);
    }

    /// Saves the document, opens the saved file into `opened` and answers the file's text.
    std::string SaveAndOpen(CZM_TalvoDocument& original, CZM_TalvoDocument& opened)
    {
        const std::filesystem::path path = dir_ / "saved.drelm";
        // Saving and loading each use a new codec, so nothing passes from one to the other except
        // through the file.
        EXPECT_TRUE(CZM_TalvoDrelmV4().Save(path, original, 0));
        EXPECT_TRUE(CZM_TalvoDrelmV4().Load(path, opened, 0));
        return ReadFileBytes(path);
    }

    TempDir dir_;
    CZM_TalvoDrelmV4 codec_;
};

TEST_F(DrelmV4Test, ProjectSurvivesTwoSavesAndOpens)
{
    CZM_TalvoDocument original;
    BuildProject(original);
    const std::string expected = Describe(original);

    const std::filesystem::path first = dir_ / "cards.drelm";
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(first, original, 0));
    CZM_TalvoDocument opened;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(first, opened, 0));
    const std::filesystem::path second = dir_ / "again.drelm";
    // The second file is made from the opened document. A value that the reader drops, and that
    // the first comparison does not show, can then still surface in the file or in the document
    // opened from it.
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(second, opened, 0));
    CZM_TalvoDocument reopened;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(second, reopened, 0));

    for (const CZM_TalvoDocument* document : {&opened, &reopened}) {
        EXPECT_EQ(Describe(*document), expected);
        for (int i = 0; i < document->GetPageCount(); ++i) {
            const CZM_TalvoPage* page = document->GetPageAt(i);
            // The root is compared here because CountOffPage looks only at what lies below it.
            EXPECT_EQ(page->GetRoot().GetPage(), page);
            EXPECT_EQ(CountOffPage(page->GetRoot(), page), 0) << i;
        }
        const CZM_TalvoProjectInfo& info = document->GetProjectInfo();
        EXPECT_EQ(std::string_view(info.author), "Ana \"Ink\" Brandt");
        EXPECT_EQ(std::string_view(info.keywords[1]), "birds & <leaves>");
        EXPECT_EQ(info.cutType, 2);
        EXPECT_EQ(info.helpKind, 1);
        EXPECT_EQ(std::string_view(info.helpContent), "Weed slowly.\nLine two, tab\there.");
        EXPECT_EQ(document->GetMatSizeMilliWH(), (CZM_SizePair<int> {12000, 24000}));
        EXPECT_EQ(document->GetMaterialSizeMilli(), (CZM_SizePair<int> {8500, 11000}));
        EXPECT_EQ(document->GetMatOrientation(), CZM_MatOrientation::Horizontal);
        EXPECT_EQ(document->GetUnits(), CZM_DisplayUnits::Millimetres);
        EXPECT_EQ(document->GetToolData().currentTool, CZM_ToolKind::ShapeSpiral);
        EXPECT_EQ(document->GetCurrentPageIndex(), 0);
    }

    const std::string text = ReadFileBytes(second);
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means that the file begins with this text.
    EXPECT_EQ(text.rfind(
                  "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                  "<zorvek_file version_major=\"4\" version_minor=\"57\" product=\"marlo\">\n<project_notes ",
                  0),
              0u);
    EXPECT_TRUE(text.ends_with("</zorvek_file>\n\n</xml>\n"));
    // Matching just the first characters of the data shows that a preview was written without
    // tying the test to the picture.
    EXPECT_NE(text.find("<preview data=\"iVBORw0KGgo"), std::string::npos);
    // An independent parser confirms that the file is well-formed, where one is installed. The
    // huge option lifts its limits on size, and an exit code of 0 means no error.
    if (HasProgram("xmllint")) {
        EXPECT_EQ(RunProgram({"xmllint", "--huge", "--noout", second.string()}), 0);
    }
}

TEST_F(DrelmV4Test, TilesSurviveSaveAndOpen)
{
    CZM_TalvoDocument original;
    BuildProject(original);
    // This is the first page, which BuildProject left current, and the file makes it current again
    // on opening.
    CZM_TalvoTilingData& tiling = original.GetCurrentPage()->GetTilingData();
    tiling.AddTile({0, 0, 960, 480});
    ASSERT_TRUE(tiling.SetColumnCount(3));
    ASSERT_TRUE(tiling.SetRowHeight(2.5));
    tiling.SetColumnType(CZM_TileSpacing::Custom);
    // A custom layout: tiles of their own sizes.
    tiling.ClearTiles();
    tiling.AddTile({0, 0, 300, 480});
    tiling.AddTile({300, 0, 700, 480});
    tiling.AddTile({700, 0, 960, 480});
    tiling.SetColumnOverlapOn(true);
    tiling.SetColumnOverlap(0.25);
    // One tile is switched off and another moved below, so both the flag and an order that is not
    // from left to right have to be stored.
    tiling.GetTile(1)->active = false;
    ASSERT_TRUE(tiling.MoveTile(2, 0));
    tiling.SetCutInTiles(true);

    const std::filesystem::path path = dir_ / "tiles.drelm";
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(path, original, 0));
    CZM_TalvoDocument opened;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, opened, 0));
    const CZM_TalvoTilingData& read = opened.GetCurrentPage()->GetTilingData();
    EXPECT_EQ(read.GetColumnType(), CZM_TileSpacing::Custom);
    EXPECT_EQ(read.GetColumnCount(), 3);
    EXPECT_EQ(read.GetRowHeight(), 2.5);
    EXPECT_TRUE(read.GetColumnOverlapOn());
    EXPECT_EQ(read.GetColumnOverlap(), 0.25);
    EXPECT_TRUE(read.GetCutInTiles()) << "the page is cut in its tiles";
    // The expected tiles are taken from the source after the move, so position i has to match in
    // place and in state. The count is asserted first because the loop indexes both lists.
    ASSERT_EQ(read.GetTileCount(), tiling.GetTileCount());
    for (int i = 0; i < tiling.GetTileCount(); ++i) {
        EXPECT_EQ(read.GetTile(i)->rect, tiling.GetTile(i)->rect) << i;
        EXPECT_EQ(read.GetTile(i)->active, tiling.GetTile(i)->active) << i;
    }
    // The columns are custom while the rows stay even, and the column count of 3 is written
    // although the custom tiles do not need to follow it.
    EXPECT_NE(ReadFileBytes(path).find("<tiles col_type=\"custom\" row_type=\"even\" col_even=\"3\""),
              std::string::npos);
}

TEST_F(DrelmV4Test, HtmlHelpPackageSurvivesSaveAndOpen)
{
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    document.GetProjectInfo().helpKind = 2;
    // The length is given because the bytes contain a zero; built from the pointer alone, the
    // string would end after four characters.
    const std::string package("PK\x03\x04\0\xff binary \"help\"", 19);
    document.GetProjectInfo().helpContent = CZM_String(package);
    const std::filesystem::path path = dir_ / "html.drelm";
    // Flag 4 leaves out the preview but not the help, which the test needs in the file.
    ASSERT_TRUE(codec_.Save(path, document, 4));
    CZM_TalvoDocument opened;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, opened, 0));
    EXPECT_EQ(opened.GetProjectInfo().helpKind, 2);
    EXPECT_EQ(std::string_view(opened.GetProjectInfo().helpContent), package);
}

TEST_F(DrelmV4Test, NumbersIgnoreADecimalCommaLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied before the calls below can overwrite the buffer it lies in.
    const std::string saved = previous != nullptr ? previous : "C";
    // Systems spell the encoding differently, so both forms are tried. If neither exists,
    // setlocale has changed nothing and the test can be skipped without restoring anything.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE.utf8") == nullptr)
        GTEST_SKIP() << "no German locale";
    CZM_TalvoDocument original;
    BuildProject(original);
    const std::filesystem::path path = dir_ / "komma.drelm";
    // The results are kept and asserted only after the locale is restored. An assertion that
    // failed in between would leave the test early and let every later one run with a decimal
    // comma.
    const bool savedOk = CZM_TalvoDrelmV4().Save(path, original, 0);
    CZM_TalvoDocument opened;
    const bool loadedOk = CZM_TalvoDrelmV4().Load(path, opened, 0);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(savedOk);
    ASSERT_TRUE(loadedOk);
    // Both descriptions are made after the restore, so they are formatted under the same locale.
    EXPECT_EQ(Describe(opened), Describe(original));
    // A reader that expected a comma would stop at the point in 11.75 and lose the fraction.
    EXPECT_EQ(opened.GetPageAt(0)->GetRegMarkRect().right, 11.75);
}

TEST_F(DrelmV4Test, FlagsLeaveOutNotesHelpAndPreview)
{
    CZM_TalvoDocument document;
    BuildProject(document);
    const std::filesystem::path path = dir_ / "bare.drelm";
    // Flag 2 leaves out the notes and the help, flag 4 the preview.
    ASSERT_TRUE(codec_.Save(path, document, 2 | 4));
    const std::string text = ReadFileBytes(path);
    EXPECT_EQ(text.find("project_notes"), std::string::npos);
    EXPECT_EQ(text.find("project_help"), std::string::npos);
    EXPECT_EQ(text.find("<preview"), std::string::npos);

    CZM_TalvoDocument opened;
    // The title is set before loading: a file without notes must leave the document's notes alone
    // instead of emptying them.
    opened.GetProjectInfo().title = CZM_String("Kept");
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, opened, 0));
    EXPECT_EQ(std::string_view(opened.GetProjectInfo().title), "Kept");
}

TEST_F(DrelmV4Test, FailedSaveReportsAndLeavesTheOldFile)
{
    CZM_TalvoDocument document;
    BuildProject(document);
    const std::filesystem::path path = dir_ / "keep.drelm";
    // Three known bytes stand at the target, so any write to the file before the failure would
    // show.
    ASSERT_TRUE(WriteFileBytes(path, "old"));

    // A kind this writer cannot store yet: nothing is written rather than the object left out.
    struct Imageish : CZM_TalvoObjectShape {
        // Only the kind is changed. The object still behaves as a shape, yet the writer has to
        // refuse it because of the kind it reports.
        Imageish() { SetKind(CZM_ObjectKind::Image); }
    };
    document.GetPageAt(0)->GetRoot().AddChild(std::make_unique<Imageish>());
    EXPECT_FALSE(codec_.Save(path, document, 4));
    EXPECT_EQ(codec_.Error(), CZM_DrelmError::Unsupported);
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(FileNames(dir_.path()), std::vector<std::string> {"keep.drelm"}) << "the part written went";

    CZM_TalvoDocument plain;
    // The parent folders do not exist, so the file cannot be created. The same codec reports this
    // new error in place of the one from the save before.
    EXPECT_FALSE(codec_.Save(dir_ / "missing" / "folder" / "x.drelm", plain, 4));
    EXPECT_EQ(codec_.Error(), CZM_DrelmError::CannotWrite);
}

TEST_F(DrelmV4Test, AFullDiskFailsTheSaveLeavesTheOldFileWholeAndTellsTheRoomNeeded)
{
    CZM_TalvoDocument small;
    BuildProject(small);
    // Far more outline than the disks below hold.
    CZM_TalvoDocument large;
    BuildProject(large);
    // Every rectangle has its own position, so the 3000 outlines give 3000 different point texts
    // and a file well beyond the disks used below.
    for (int i = 0; i < 3000; ++i)
        large.GetPageAt(0)->GetRoot().AddChild(MakeRect(i, 0.5 * i, i + 1.25, 0.5 * i + 2.75));
    CZM_TalvoDrelmV4 roomy;
    // The offsets drawn for a save change the digits and with them the length of the file. A fixed
    // seed makes the size found here comparable with the failing saves later on.
    roomy.SeedDraws(5);
    ASSERT_TRUE(roomy.Save(dir_ / "roomy.drelm", large, 4));
    // The large project is first saved where there is room, which gives the true size to expect.
    const std::uintmax_t needed = std::filesystem::file_size(dir_ / "roomy.drelm");

    struct Case {
        const char* what;
        std::size_t files;  // 0: as many as it takes; 2: no room for the new file beside the old
    };
    for (const Case c : {Case {"runs out of room part-way", 0}, Case {"cannot even start the file", 2}}) {
        // The disk must hold the small project but not the large one; 256 KiB lies between the
        // two.
        marlo::test::SmallDisk disk(256 * 1024, c.files);
        MARLO_REQUIRE_SMALL_DISK(disk);
        const std::filesystem::path path = disk / "project.drelm";
        ASSERT_TRUE(codec_.Save(path, small, 4)) << c.what;
        const std::string before = ReadFileBytes(path);

        // Saving the small project has used up draws, so the seed is set again. Without that the
        // large file would get other digits and possibly another length than the one measured.
        codec_.SeedDraws(5);
        EXPECT_FALSE(codec_.Save(path, large, 4)) << c.what;
        EXPECT_EQ(codec_.Error(), CZM_DrelmError::CannotWrite) << c.what;
        EXPECT_EQ(codec_.SystemError(), ENOSPC) << c.what;
        EXPECT_EQ(codec_.BytesToWrite(), needed) << c.what << ": the whole file, not what the disk took";
        EXPECT_EQ(ReadFileBytes(path), before) << c.what;
        // A single name in the folder shows that the partly written file was removed, which also
        // gives its room back.
        EXPECT_EQ(FileNames(disk.path()), std::vector<std::string> {"project.drelm"}) << c.what;

        CZM_TalvoDocument reopened;
        // The same codec that just failed opens the old file, so a failed save must not leave it
        // in a state that spoils the next load.
        EXPECT_TRUE(codec_.Load(path, reopened, 0)) << c.what;
        EXPECT_EQ(Describe(reopened), Describe(small)) << c.what;
    }
}

TEST_F(DrelmV4Test, AReadOnlyFolderFailsTheSaveAndLeavesTheOldFileWhole)
{
    // Permission bits do not stop root, so for root the folder is a disk mounted read-only.
    marlo::test::SmallDisk disk(1024 * 1024);
    // Without a mounted disk the test falls back on permission bits, which work for an ordinary
    // user only.
    if (!disk.Mounted() && ::geteuid() == 0)
        GTEST_SKIP() << "root, and a small tmpfs cannot be mounted here";
    const std::filesystem::path folder = disk.Mounted() ? disk.path() : dir_ / "locked";
    // Creates the fallback folder; for a mounted disk the folder exists already and the call does
    // nothing.
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "project.mq4";
    CZM_TalvoDocument document;
    BuildProject(document);
    ASSERT_TRUE(codec_.Save(path, document, 4));
    const std::string before = ReadFileBytes(path);
    // The first save has to succeed, so writing is blocked only after it.
    if (disk.Mounted())
        ASSERT_TRUE(disk.MakeReadOnly());
    else
        std::filesystem::permissions(folder,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);

    // Changes the document so that a save which went through by mistake would alter the bytes
    // compared below.
    document.GetPageAt(0)->SetName("Changed");
    EXPECT_FALSE(codec_.Save(path, document, 4));
    EXPECT_EQ(codec_.Error(), CZM_DrelmError::CannotWrite);
    // A disk mounted read-only answers with EROFS, a folder without write permission with EACCES.
    EXPECT_TRUE(codec_.SystemError() == EROFS || codec_.SystemError() == EACCES) << codec_.SystemError();
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(FileNames(folder), std::vector<std::string> {"project.mq4"});
    // Gives the write permission back, since files in a locked folder cannot be deleted when the
    // temporary folder is cleared.
    if (!disk.Mounted())
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

TEST_F(DrelmV4Test, TheFileHoldsTheDataAsTheMemoryWriterFormsItAndReadsBackNodeForNode)
{
    // Enough objects to pass the file's buffer many times, and a path whose point text is
    // handed on in many pieces.
    CZM_TalvoDocument document;
    BuildProject(document);
    for (int i = 0; i < 300; ++i)
        document.GetPageAt(0)->GetRoot().AddChild(MakeRect(i, 0.5 * i, i + 1.25, 0.5 * i + 2.75));
    // One move and 29999 lines make a path of 30000 nodes.
    auto wave = std::make_unique<CZM_TalvoObjectShape>();
    wave->GetPathList().MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
    for (int i = 1; i < 30000; ++i)
        wave->GetPathList().LineTo(i * 0.037, (i % 97) * 1.3);
    wave->GetPathList().EndPath(CZM_PathEnd::AsIs);
    wave->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    // The reference stays valid after the shape moves into the page, because only the owning
    // pointer changes hands while the path stays where it is.
    const CZM_TalvoPath& written = *wave->GetPathList().Paths().front();
    document.GetPageAt(1)->GetRoot().AddChild(std::move(wave));

    const std::filesystem::path path = dir_ / "large.mq4";
    CZM_TalvoDrelmV4 saving;
    saving.SeedDraws(9);
    ASSERT_TRUE(saving.Save(path, document, 2 | 4));  // no notes, no preview
    CZM_TalvoDrelmV4 forming;
    // Both codecs get the same seed and so draw the same offsets; otherwise equal documents would
    // produce different digits and the comparison of the bytes would fail.
    forming.SeedDraws(9);
    // WriteData is called here without going through Save, so the test itself gives the codec's
    // state its document.
    forming.State().document = &document;
    CZM_XmlWriterMemory memory;
    CZM_XmlWriterOptions bare;
    // The header and the outer elements are added by hand in the comparison below, so the memory
    // writer must not write a header as well.
    bare.writeHeader = false;
    ASSERT_TRUE(memory.Open(bare));
    forming.WriteData(document, memory);
    const std::string data(reinterpret_cast<const char*>(memory.GetBlock()), memory.GetSize());
    const std::string file = ReadFileBytes(path);
    // Makes sure the sample stays large enough for the purpose described above, even if the format
    // becomes more compact.
    ASSERT_GT(file.size(), 512u * 1024);
    // Compares inside EXPECT_TRUE so that a mismatch does not print two texts of more than half a
    // megabyte.
    EXPECT_TRUE(file
                == "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                   "<zorvek_file version_major=\"4\" version_minor=\"57\" product=\"marlo\">\n"
                    + data + "</zorvek_file>\n\n</xml>\n");

    CZM_TalvoDocument reopened;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, reopened, 0));
    EXPECT_EQ(Describe(reopened), Describe(document));
    // The wave was added after the page's rectangle, so it is the last child.
    const CZM_TalvoObject& read = *reopened.GetPageAt(1)->GetRoot().Children().back();
    const auto& nodes = read.GetPathList().Paths().front()->Nodes();
    ASSERT_EQ(nodes.size(), written.Nodes().size());
    int moved = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Adds at most one per node, however many of its coordinates differ, and a single check at
        // the end replaces up to 30000 messages. The x values reach about 1110, so 1e-6 asks for
        // far more than six significant digits.
        moved += std::abs(nodes[i]->originalX - written.Nodes()[i]->originalX) > 1e-6
            || std::abs(nodes[i]->originalY - written.Nodes()[i]->originalY) > 1e-6;
    }
    EXPECT_EQ(moved, 0);
}

TEST_F(DrelmV4Test, BrokenFilesAreReported)
{
    struct Case {
        std::string_view text;
        CZM_DrelmError error;
    };
    // The second text has notes but no data element. The third has the data, but its root is not
    // the xml element the reader expects. The fourth is sound XML whose image data does not form a
    // picture, so it fails later than the others.
    const Case cases[] = {
        {"not xml at all <", CZM_DrelmError::Parse},
        {"<xml><zorvek_file version_major=\"4\"><project_notes title=\"t\" /></zorvek_file></xml>",
         CZM_DrelmError::NoData},
        {"<zorvek_file><talvo4_data><pages /></talvo4_data></zorvek_file>", CZM_DrelmError::NoData},
        {"<xml><zorvek_file><talvo4_data><pages><page><objects><image id=\"3\" "
         "img_data_type=\"png\" img_data=\"bm90IGEgcGljdHVyZQ==\" /></objects></page></pages>"
         "</talvo4_data></zorvek_file></xml>",
         CZM_DrelmError::BadPicture},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = dir_ / "broken.drelm";
        ASSERT_TRUE(WriteFileBytes(path, c.text));
        CZM_TalvoDocument document;
        // A new codec for each text, so that an error left from the case before cannot pass for
        // the expected one.
        CZM_TalvoDrelmV4 codec;
        EXPECT_FALSE(codec.Load(path, document, 0)) << c.text;
        EXPECT_EQ(codec.Error(), c.error) << c.text;
    }

    // Folders nested deeper than any drawing needs are refused, not followed down the stack.
    std::string deep;
    // The folders go 44 levels past the limit, and the closing tags match them, so the depth is
    // the only thing wrong with the text.
    for (int i = 0; i < kMaxObjectNesting + 44; ++i)
        deep += "<group_folder><objects>";
    deep += "<shape />";
    for (int i = 0; i < kMaxObjectNesting + 44; ++i)
        deep += "</objects></group_folder>";
    CZM_TalvoDocument document;
    EXPECT_FALSE(LoadInner(
        "<talvo4_data><pages><page><objects>" + deep + "</objects></page></pages></talvo4_data>", document));
    EXPECT_EQ(codec_.Error(), CZM_DrelmError::TooDeep);
}

TEST_F(DrelmV4Test, WhatTheWriterStoresTheReaderOpensAndDeeperIsRefusedBeforeWriting)
{
    // The two values lie on either side of the limit: the last height that must work and the first
    // that must not.
    for (const int levels : {kMaxObjectNesting, kMaxObjectNesting + 1}) {
        CZM_TalvoDocument document;
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
        // The shape counts as the first level, which is why the loop starts at 1 and adds one
        // group fewer than the wanted height.
        std::unique_ptr<CZM_TalvoObject> chain = MakeRect(1.0, 1.0, 2.0, 2.0);
        for (int i = 1; i < levels; ++i) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            // The chain is moved into the new group before the group becomes the chain, so the
            // tree grows from the inside outwards and nothing is copied.
            group->AddChild(std::move(chain));
            chain = std::move(group);
        }
        ASSERT_EQ(chain->GetTreeHeight(), levels);
        document.GetPageAt(0)->GetRoot().AddChild(std::move(chain));
        const std::filesystem::path path = dir_ / "deep.mq4";
        ASSERT_TRUE(WriteFileBytes(path, "old"));
        const bool fits = levels <= kMaxObjectNesting;
        EXPECT_EQ(codec_.Save(path, document, 4), fits) << levels;
        if (!fits) {
            EXPECT_EQ(codec_.Error(), CZM_DrelmError::TooDeep);
            // The old content is intact because the height was found too great before the target
            // was replaced.
            EXPECT_EQ(ReadFileBytes(path), "old");
            continue;
        }
        CZM_TalvoDocument reopened;
        CZM_TalvoDrelmV4 reader;
        ASSERT_TRUE(reader.Load(path, reopened, 0)) << static_cast<int>(reader.Error());
        EXPECT_EQ(Describe(reopened), Describe(document));
        // The description says nothing of an object's page, so the deep tree is checked for it
        // separately.
        EXPECT_EQ(CountOffPage(reopened.GetPageAt(0)->GetRoot(), reopened.GetPageAt(0)), 0);
    }
}

TEST_F(DrelmV4Test, DataAttributesAreReadAsStored)
{
    struct Case {
        std::string_view attributes;
        CZM_SizePair<int> mat;
        CZM_ToolKind tool;
    };
    // In the first row 11.9999 is cut to 11999 thousandths and not rounded up to 12000. In the
    // second, 5 and 9999999 are outside the accepted range and the size stays at 12000 by 12000; a
    // tool name with one letter too many counts as unknown and gives the arrow.
    const Case cases[] = {
        {"mat_w=\"11.9999\" mat_h=\"24\" tool_type=\"shape_spiral\"",
         {11999, 24000},
         CZM_ToolKind::ShapeSpiral},
        {"mat_wu=\"5\" mat_hu=\"9999999\" tool_type=\"shape_spirals\"", {12000, 12000}, CZM_ToolKind::Arrow},
    };
    for (const Case& c : cases) {
        CZM_TalvoDocument document;
        ASSERT_TRUE(LoadInner("<talvo4_data " + std::string(c.attributes) + "></talvo4_data>", document));
        EXPECT_EQ(document.GetMatSizeMilliWH(), c.mat) << c.attributes;
        EXPECT_EQ(document.GetToolData().currentTool, c.tool) << c.attributes;
        // The data holds no pages element, yet the opened document has one page to work on.
        EXPECT_EQ(document.GetPageCount(), 1) << c.attributes;
    }
}

TEST_F(DrelmV4Test, ObjectAttributesFollowTheirReadingRules)
{
    CZM_TalvoDocument document;
    ASSERT_TRUE(LoadInner(
        "<talvo4_data><pages><page id=\"7\"><selection></selection><objects>"
        "<shape  id=\"40\" cutdraw_type=\"score\" selected=\"true\" visible=\"TRUE\""
        " fill_type=\"Color\" z=\"3\" z1=\"7\" z3=\"7\" >"
        "<transform a=\"-1\" b=\"-1\" c=\"-1\" d=\"-1\" e=\"-1\" f=\"-1\" g=\"-1\" h=\"-1\" i=\"-1\" />"
        "</shape>"
        "<glyph id=\"41\" /><object_group id=\"42\"><shape id=\"43\" /></object_group>"
        "<shape id=\"44\" z=\"2147483647\" />"
        "</objects></page></pages></talvo4_data>",
        document));
    const CZM_TalvoObject& root = document.GetPageAt(0)->GetRoot();
    // Objects 40, 41, 42 and 44 are on the top level; 43 lies inside 42 and is not counted.
    ASSERT_EQ(root.GetChildCount(), 4);
    const CZM_TalvoObject& score = *root.GetChild(0);
    // Starts with a value other than the expected one, so a getter that leaves it untouched fails
    // the check. The fill type below does the same.
    CZM_CutDrawType cutDraw = CZM_CutDrawType::Draw;
    (void)score.GetCutDrawType(cutDraw);
    EXPECT_EQ(cutDraw, CZM_CutDrawType::Score);
    EXPECT_EQ(score.GetDashStyle(), nullptr);  // the element names none
    // The attribute says selected, but the page's selection element is empty, and that element
    // decides.
    EXPECT_FALSE(score.IsSelected());
    EXPECT_TRUE(score.IsVisible());
    CZM_FillType fill = CZM_FillType::None;
    (void)score.GetFillType(fill);
    EXPECT_EQ(fill, CZM_FillType::Color);
    // Image 7 is named by both z1 and z3 but listed once, and the plain z adds nothing to the
    // list.
    EXPECT_EQ(score.GetPatternImageIds(), std::vector<int> {7});
    // A matrix with -1 in all nine places is read as no transform.
    EXPECT_TRUE(CZM_Matrix::IsIdentity(score.GetMatrix()));
    // The elements glyph and object_group are not known as groups. They become plain shapes, and
    // the shape inside the second one is dropped.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(root.GetChild(i)->GetKind(), CZM_ObjectKind::Shape);
        EXPECT_FALSE(root.GetChild(i)->HasChildren());
    }
    EXPECT_EQ(document.GetPageAt(0)->GetId(), 7);
    // New pages and objects are numbered past what the file holds.
    EXPECT_GT(document.NextPageId(false), 7);
    EXPECT_GT(CZM_TalvoObjectShape().GetId(), 44);
}

TEST_F(DrelmV4Test, InsertAddsPagesWithFreshIdsAndKeepsTheOpenProject)
{
    CZM_TalvoDocument source;
    BuildProject(source);
    const std::filesystem::path path = dir_ / "extra.drelm";
    // The name of the file matters here, since extra is added to the name of an inserted page
    // further down.
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(path, source, 4));

    CZM_TalvoDocument open;
    open.GetProjectInfo().title = CZM_String("Open one");
    ASSERT_TRUE(open.AppendPage(open.CreatePage()));
    open.GetPageAt(0)->GetRoot().AddChild(MakeRect(0, 0, 1, 1));
    const int openPageId = open.GetPageAt(0)->GetId();
    // Flag 1 inserts into the open document instead of replacing it.
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, open, 1));

    EXPECT_EQ(std::string_view(open.GetProjectInfo().title), "Open one");
    // The inserted project has a mat of 12000 by 24000; the open one keeps its own size, as it
    // keeps its title.
    EXPECT_EQ(open.GetMatSizeMilliWH(), (CZM_SizePair<int> {12000, 12000}));
    // The file holds two pages. The first is merged into the page already open and the second is
    // appended, so the count goes from one to two and not to three.
    ASSERT_EQ(open.GetPageCount(), 2);
    EXPECT_EQ(open.GetPageAt(0)->GetId(), openPageId);
    EXPECT_EQ(open.GetPageAt(0)->GetRoot().GetChildCount(), 2);  // the file's first layer joined it
    EXPECT_EQ(std::string_view(open.GetPageAt(1)->GetName()), "Back (extra)");
    // Inserted pages and objects get new numbers, because the file's own ids may already be in use
    // in the open project.
    EXPECT_NE(open.GetPageAt(1)->GetId(), source.GetPageAt(1)->GetId());
    // Child 0 is the rectangle that was there before; the layer from the file comes after it as
    // child 1.
    const int insertedId = open.GetPageAt(0)->GetRoot().GetChild(1)->GetId();
    EXPECT_NE(insertedId, source.GetPageAt(0)->GetRoot().GetChild(0)->GetId());
    for (int i = 0; i < open.GetPageCount(); ++i)
        EXPECT_EQ(CountOffPage(open.GetPageAt(i)->GetRoot(), open.GetPageAt(i)), 0) << i;

    // A file that cannot be read whole adds nothing, not even its readable first page.
    const std::filesystem::path partial = dir_ / "partial.drelm";
    // The first page is sound and the second holds an image that cannot be read, so the failure
    // comes when one page has already been built.
    ASSERT_TRUE(WriteFileBytes(partial,
                               "<xml><zorvek_file><talvo4_data><pages>"
                               "<page name=\"fine\"><objects><shape id=\"1\" /></objects></page>"
                               "<page><objects><image id=\"2\" img_data=\"AAAA\" /></objects></page>"
                               "</pages></talvo4_data></zorvek_file></xml>"));
    CZM_TalvoDrelmV4 codec;
    EXPECT_FALSE(codec.Load(partial, open, 1 | 2));
    EXPECT_EQ(codec.Error(), CZM_DrelmError::BadPicture);
    EXPECT_EQ(open.GetPageCount(), 2);

    // Nor does one whose pages are whole but whose end is missing: the file is read element by
    // element, and its pages wait until the last one has been checked.
    const std::string whole = ReadFileBytes(path);
    const std::filesystem::path cut = dir_ / "cut.drelm";
    // The 8 is the length of the closing pages tag, so the cut falls directly behind it: both
    // pages are complete, while the elements around them are left open.
    ASSERT_TRUE(WriteFileBytes(cut, whole.substr(0, whole.rfind("</pages>") + 8)));
    EXPECT_FALSE(codec.Load(cut, open, 1 | 2));
    EXPECT_EQ(codec.Error(), CZM_DrelmError::Parse);
    EXPECT_EQ(open.GetPageCount(), 2);
    // The count of layers matters as well as the count of pages, since the file's first page would
    // have joined the open one without adding a page.
    EXPECT_EQ(open.GetPageAt(0)->GetRoot().GetChildCount(), 2);
}

}  // namespace

TEST_F(DrelmV4Test, AGroupsOpacityIsSavedOnlyBelowOneAndReadBack)
{
    CZM_TalvoDocument original;
    ASSERT_TRUE(original.AppendPage(original.CreatePage()));
    // One value below 1 and the default, so a single file shows the attribute both written and
    // left out.
    for (const double opacity : {0.35, 1.0}) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(MakeRect(1.0, 1.0, 2.0, 2.0));
        group->AddChild(MakeRect(1.5, 1.5, 2.5, 2.5));
        ASSERT_TRUE(group->SetOpacity(opacity));
        original.GetPageAt(0)->GetRoot().AddChild(std::move(group));
    }
    const std::filesystem::path path = dir_ / "faded.drelm";
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(path, original, 0));
    const std::string text = ReadFileBytes(path);
    // The leading space makes the search match the attribute's full name and not the tail of a
    // longer one.
    const std::size_t at = text.find(" opacity=\"0.35\"");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.find(" opacity=", at + 1), std::string::npos) << "an opaque group writes nothing";

    CZM_TalvoDocument opened;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, opened, 0));
    const CZM_TalvoObject& root = opened.GetPageAt(0)->GetRoot();
    ASSERT_EQ(root.GetChildCount(), 2);
    // A cast to a reference throws if the object is not a group, so an object read back as the
    // wrong kind fails the test.
    EXPECT_DOUBLE_EQ(dynamic_cast<const CZM_TalvoObjectGroup&>(*root.GetChild(0)).GetOpacity(), 0.35);
    EXPECT_DOUBLE_EQ(dynamic_cast<const CZM_TalvoObjectGroup&>(*root.GetChild(1)).GetOpacity(), 1.0);

    // Files from before the attribute, and values no group can have, read opaque.
    CZM_TalvoDocument older;
    // The three groups have no opacity, 7 and nan. The last needs care because NaN is neither
    // below 0 nor above 1, so a plain test of both limits would let it through.
    ASSERT_TRUE(LoadInner("<talvo4_data><pages><page id=\"1\"><selection></selection><objects>"
                          "<group id=\"2\"><objects><shape id=\"3\" /></objects></group>"
                          "<group id=\"4\" opacity=\"7\"><objects><shape id=\"5\" /></objects></group>"
                          "<group id=\"6\" opacity=\"nan\"><objects><shape id=\"7\" /></objects></group>"
                          "</objects></page></pages></talvo4_data>",
                          older));
    const CZM_TalvoObject& olderRoot = older.GetPageAt(0)->GetRoot();
    ASSERT_EQ(olderRoot.GetChildCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(dynamic_cast<const CZM_TalvoObjectGroup&>(*olderRoot.GetChild(i)).GetOpacity(), 1.0)
            << i;
}

TEST_F(DrelmV4Test, AGroupsBlendModeIsolationAndKnockoutAreSavedOnlyWhenSetAndReadBack)
{
    struct Look {
        CZM_BlendMode mode;
        bool isolated;
        bool knockout;
    };
    // The rows set the mode alone, isolation alone, all three together and none, so an attribute
    // that is written or read only along with another is noticed.
    const Look looks[] = {{CZM_BlendMode::ColorDodge, false, false},
                          {CZM_BlendMode::Normal, true, false},
                          {CZM_BlendMode::Luminosity, true, true},
                          {CZM_BlendMode::Normal, false, false}};
    CZM_TalvoDocument original;
    ASSERT_TRUE(original.AppendPage(original.CreatePage()));
    // The groups are added in the order of the table, so child i of the opened page belongs to row
    // i.
    for (const Look& look : looks) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(MakeRect(1.0, 1.0, 2.0, 2.0));
        group->SetBlendMode(look.mode);
        group->SetIsolated(look.isolated);
        group->SetKnockout(look.knockout);
        original.GetPageAt(0)->GetRoot().AddChild(std::move(group));
    }
    const std::filesystem::path path = dir_ / "mixed.drelm";
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(path, original, 0));
    const std::string text = ReadFileBytes(path);
    EXPECT_NE(text.find(" blend_mode=\"color-dodge\""), std::string::npos);
    // Two rows use the normal mode, and neither may write it. The checks below ask the same for
    // flags that are false.
    EXPECT_EQ(text.find("blend_mode=\"normal\""), std::string::npos) << "a plain group writes nothing";
    EXPECT_EQ(text.find("isolated=\"false\""), std::string::npos);
    EXPECT_EQ(text.find("knockout=\"false\""), std::string::npos);

    CZM_TalvoDocument opened;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, opened, 0));
    const CZM_TalvoObject& root = opened.GetPageAt(0)->GetRoot();
    ASSERT_EQ(root.GetChildCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto& group = dynamic_cast<const CZM_TalvoObjectGroup&>(*root.GetChild(i));
        EXPECT_EQ(group.GetBlendMode(), looks[i].mode) << i;
        EXPECT_EQ(group.IsIsolated(), looks[i].isolated) << i;
        EXPECT_EQ(group.IsKnockout(), looks[i].knockout) << i;
    }

    // A mode this version does not know paints over what lies beneath.
    CZM_TalvoDocument later;
    // The unknown name must not make the load fail; the group is kept and gets the normal mode.
    ASSERT_TRUE(LoadInner("<talvo4_data><pages><page id=\"1\"><selection></selection><objects>"
                          "<group id=\"2\" blend_mode=\"glow\"><objects><shape id=\"3\" /></objects></group>"
                          "</objects></page></pages></talvo4_data>",
                          later));
    EXPECT_EQ(
        dynamic_cast<const CZM_TalvoObjectGroup&>(*later.GetPageAt(0)->GetRoot().GetChild(0)).GetBlendMode(),
        CZM_BlendMode::Normal);
}

TEST_F(DrelmV4Test, AStretchedPenIsSavedOnlyWhenItIsNotEven)
{
    CZM_TalvoDocument original;
    ASSERT_TRUE(original.AppendPage(original.CreatePage()));
    auto stretched = MakeRect(1.0, 1.0, 2.0, 2.0);
    // Makes the pen four times as wide as it is high, then turns the whole shape by 30 degrees, so
    // the frame to be stored has values off the diagonal too.
    ASSERT_TRUE(stretched->SetStrokeFrame(CZM_Matrix::Scaling(4.0, 1.0)));
    stretched->Transform(CZM_Matrix::Rotation(30.0), CZM_TransformFlags::Store);
    // Taken before the shape moves into the page, because the local pointer is empty afterwards.
    const CZM_Matrix painted = stretched->GetPaintedStrokeFrame();
    original.GetPageAt(0)->GetRoot().AddChild(std::move(stretched));
    original.GetPageAt(0)->GetRoot().AddChild(MakeRect(3.0, 1.0, 4.0, 2.0));
    const std::filesystem::path path = dir_ / "pens.drelm";
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(path, original, 0));
    const std::string text = ReadFileBytes(path);
    const std::size_t at = text.find(" stroke_frame_xx=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.find(" stroke_frame_xx=", at + 1), std::string::npos) << "an even pen writes nothing";

    CZM_TalvoDocument opened;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, opened, 0));
    const CZM_TalvoObject& root = opened.GetPageAt(0)->GetRoot();
    ASSERT_EQ(root.GetChildCount(), 2);
    // Compares the upper two by two part, which holds the pen's stretch and direction.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(root.GetChild(0)->GetPaintedStrokeFrame().m[r][c], painted.m[r][c], 1e-6);
    }
    EXPECT_TRUE(CZM_Matrix::IsIdentity(root.GetChild(1)->GetStrokeFrame()));
}

TEST_F(DrelmV4Test, AShadowIsGrownAgainFromTheOwnOutlineOnOpen)
{
    CZM_TalvoDocument original;
    ASSERT_TRUE(original.AppendPage(original.CreatePage()));
    // The square runs from 96 to 384 units, and the shadow of 0.5 inch reaches 48 units further on
    // each side.
    auto square = MakeRect(1.0, 1.0, 4.0, 4.0);
    square->SetShadowType(CZM_ShadowCorner::Rounded);
    ASSERT_TRUE(square->SetShadowSize(0.5));
    square->SetStyle(CZM_ObjectStyle::ShadowBlackout);
    original.GetPageAt(0)->GetRoot().AddChild(std::move(square));

    // Points to the document that the next round saves: first the original, then the one just
    // opened. The opened documents are kept in the vector so that this pointer stays valid.
    CZM_TalvoDocument* saved = &original;
    std::vector<std::unique_ptr<CZM_TalvoDocument>> opened;
    for (const char* name : {"shadow.drelm", "again.drelm"}) {
        const std::filesystem::path path = dir_ / name;
        ASSERT_TRUE(CZM_TalvoDrelmV4().Save(path, *saved, 0));
        // The file keeps the square and the shadow's settings, never the grown outline.
        const std::string text = ReadFileBytes(path);
        EXPECT_NE(text.find("style=\"shadow_blackout\" shadow_type=\"rounded\" shadow_size=\"0.5\""),
                  std::string::npos);
        opened.push_back(std::make_unique<CZM_TalvoDocument>());
        ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, *opened.back(), 0));
        saved = opened.back().get();
        const CZM_TalvoObject& back = *saved->GetPageAt(0)->GetRoot().GetChild(0);
        // The outline must stay at 96 and 384 in both rounds. Had the grown outline been stored as
        // the square's own, the second round would start at 48 and the shadow would grow again.
        EXPECT_NEAR(back.GetPathList().GetTightBounds().left, 96.0, 1e-3);
        EXPECT_NEAR(back.GetPathList().GetTightBounds().right, 384.0, 1e-3);
        ASSERT_NE(back.GetShadowObject(), nullptr);
        // The shadow moves the left edge from 96 to 48 and the bottom from 384 to 432.
        EXPECT_NEAR(back.GetTightBox().left, 48.0, 0.2);
        EXPECT_NEAR(back.GetTightBox().bottom, 432.0, 0.2);
    }
}

TEST_F(DrelmV4Test, ADashStyleKeepsItsOffsetAndWritesItOnlyWhenNotZero)
{
    CZM_TalvoStrokeStyleList& styles = *GetStrokeStyleList(0);
    // A dash of 7 and a gap of 3, starting 4.5 into the pattern.
    CZM_TalvoStrokeStyle wanted(CZM_TalvoStrokeStyle::Lengths {7, 3}, 4.5);
    wanted.SetCustom(true);
    // Gives the entry in the shared list that matches the wanted style. The test keeps this
    // pointer to compare with after loading.
    const CZM_TalvoStrokeStyle* shifted = styles.Resolve(wanted);
    ASSERT_NE(shifted, nullptr);
    CZM_TalvoDocument original;
    ASSERT_TRUE(original.AppendPage(original.CreatePage()));
    auto first = MakeRect(1.0, 1.0, 2.0, 2.0);
    first->SetDashStyle(shifted);
    auto second = MakeRect(3.0, 1.0, 4.0, 2.0);
    // A style from the defaults without an offset, to show that the attribute is then left out.
    second->SetDashStyle(styles.GetAt(2));
    original.GetPageAt(0)->GetRoot().AddChild(std::move(first));
    original.GetPageAt(0)->GetRoot().AddChild(std::move(second));
    CZM_TalvoDocument opened;
    const std::string text = SaveAndOpen(original, opened);
    const std::size_t at = text.find(" stroke_offset=\"4.5\"");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.find(" stroke_offset=", at + 1), std::string::npos) << "no offset writes nothing";
    ASSERT_EQ(opened.GetPageCount(), 1);
    const CZM_TalvoObject& root = opened.GetPageAt(0)->GetRoot();
    ASSERT_EQ(root.GetChildCount(), 2);
    // The pointers themselves are compared: reading must find the entry already in the list and
    // not add another one with the same values.
    EXPECT_EQ(root.GetChild(0)->GetDashStyle(), shifted);
    EXPECT_EQ(root.GetChild(1)->GetDashStyle(), styles.GetAt(2));

    // A file from before the attribute reads its dashes from the pattern's start.
    CZM_TalvoDocument older;
    // The dash and the gap are given but no offset, which has to read as 0.
    ASSERT_TRUE(LoadInner("<talvo4_data><pages><page id=\"1\"><selection></selection><objects>"
                          "<shape id=\"2\" stroke_sz=\"2\" stroke_custom=\"true\" stroke_d1=\"7\" "
                          "stroke_g1=\"3\" /></objects></page></pages></talvo4_data>",
                          older));
    const CZM_TalvoStrokeStyle* read = older.GetPageAt(0)->GetRoot().GetChild(0)->GetDashStyle();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDash(), (std::vector<double> {7, 3}));
    EXPECT_DOUBLE_EQ(read->GetOffset(), 0.0);
}

// The selection is written an element an object, in the selection's order, also when it holds
// so many that its text is made in ranges on threads; it reads back as it was.
TEST_F(DrelmV4Test, ALargeSelectionIsWrittenAnElementAnObjectAndReadBack)
{
    // The small count stays far below any size that would call for threads, and the large one is
    // meant to reach it; both must give the same form of text.
    for (const int count : {3, 40000}) {
        CZM_TalvoDocument original;
        ASSERT_TRUE(original.AppendPage(original.CreatePage()));
        CZM_TalvoPage& page = *original.GetPageAt(0);
        for (int i = 0; i < count; ++i)
            page.GetRoot().AddChild(MakeRect(i * 0.001, 1.0, i * 0.001 + 0.5, 1.5));
        // Back to front, all but every seventh: the list is not the page's order.
        std::string expected = "<selection>";
        // Runs from the last object to the first and leaves out the indices 3, 10, 17 and so on.
        // With 3 objects nothing is left out and the order is 2, 1, 0.
        for (int i = count - 1; i >= 0; --i) {
            if (i % 7 == 3)
                continue;
            CZM_TalvoObject* object = page.GetRoot().GetChild(i);
            page.GetSelection().Add(object, false, false);
            // The expected text grows in the same loop that fills the selection, so both have the
            // same order. Each entry ends with a line break, also the last one before the closing
            // tag.
            expected += "<select id=\"" + std::to_string(object->GetId()) + "\" />\n";
        }
        expected += "</selection>";
        CZM_TalvoDocument opened;
        const std::string text = SaveAndOpen(original, opened);
        EXPECT_NE(text.find(expected), std::string::npos) << count;
        // The description lists the selected ids in order, so this also covers the selection as
        // read.
        EXPECT_EQ(Describe(opened), Describe(original)) << count;
    }
}
