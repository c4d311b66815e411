// A private user folder and content folder for library tests, with design files made on demand.
#pragma once

#include "foundation/files/app_folders.h"
#include "geometry/paths/path.h"
#include "library/database/library_database.h"
#include "library/managers/library_manager.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "projectfile/designfile/design_bundle.h"
#include "projectfile/designfile/design_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace marlo::test {

/// A group holding one closed triangle, 100 by 80 internal units.
inline std::unique_ptr<CZM_TalvoObjectGroup> TriangleGroup()
{
    // The x values run from 0 to 100 and the y values from 0 to 80. Three points are enough, as
    // EndPath with Close joins the last one back to the first.
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
    paths.LineTo(100.0, 0.0);
    paths.LineTo(50.0, 80.0);
    paths.EndPath(CZM_PathEnd::Close);
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(std::move(shape));
    return group;
}

// Member order matters: temp_ is declared first, so it is built before the folders that point into
// it and destroyed after them.
class LibraryTest : public ::testing::Test {
protected:
    LibraryTest()
    {
        folders_.FillFromUserFolder(CZM_FilePath(temp_ / "user"));
        // Set after FillFromUserFolder, so that the fill can't replace it. Content and user data
        // then sit side by side under temp_.
        folders_.GetFolder(CZM_AppFolders::Folder::Installed) = CZM_FilePath(temp_ / "content");
        std::filesystem::create_directories(temp_ / "content" / "Library");
        std::filesystem::create_directories(temp_ / "content" / "Patterns");
        std::filesystem::create_directories(temp_ / "content" / "Mats");
        // The scratch folders of a running program are not made here; the user's folders are.
        (void)folders_.CreateFolders();
        // The result of CreateFolders is ignored, so this looks for one of the user's folders
        // instead. Fatal ASSERT macros can't be used in a constructor, hence EXPECT.
        EXPECT_TRUE(
            std::filesystem::is_directory(folders_.GetFolder(CZM_AppFolders::Folder::Favorites).GetFsPath()));
        // Database sets are shared by the whole process, so number 0 is cleared before it is
        // created. Create takes folders_, which must be complete by now.
        CZM_TalvoLibraryDatabaseSet::DestroyAll();
        databases_ = CZM_TalvoLibraryDatabaseSet::Create(0, folders_);
        EXPECT_TRUE(databases_->OpenAll());
        services_.folders = &folders_;
        services_.databases = databases_;
    }
    // The body runs before the members are destroyed, so the databases are gone before temp_ is.
    ~LibraryTest() override { CZM_TalvoLibraryDatabaseSet::DestroyAll(); }

    // Joins paths only. The constructor makes Library, Patterns and Mats, and other names need
    // their folder created first.
    std::filesystem::path Content(std::string_view name) const { return temp_ / "content" / name; }
    std::filesystem::path User(CZM_AppFolders::Folder folder) const
    {
        // The index holds paths in this normal form, and tests compare the two as text.
        return NormalLibraryPath(folders_.GetFolder(folder).GetFsPath());
    }
    std::filesystem::path Data(std::string_view name) const
    {
        return User(CZM_AppFolders::Folder::Data) / name;
    }

    /// Reopens the databases as a new start of the program would.
    void Restart()
    {
        // Managers from before the call must already be destroyed, since their databases go here.
        // Those built afterwards have to take services_ anew.
        CZM_TalvoLibraryDatabaseSet::DestroyAll();
        databases_ = CZM_TalvoLibraryDatabaseSet::Create(0, folders_);
        EXPECT_TRUE(databases_->OpenAll());
        services_.databases = databases_;
    }

    /// Runs the sqlite3 program on the file and answers its output.
    static std::string Sql(const std::filesystem::path& file, const std::string& query)
    {
        // Being a separate process, sqlite3 sees committed data only. It prints a line for each
        // row with "|" between columns, such as "Polka dots|spots\n".
        std::string output;
        EXPECT_EQ(RunProgram({"sqlite3", file.native(), query}, &output), 0);
        return output;
    }

    static std::unique_ptr<CZM_TalvoObjectGroup> Triangle() { return TriangleGroup(); }

    /// Writes a design file with a title, keywords and a content id.
    static void WriteDesign(const std::filesystem::path& path, const std::string& title, std::uint32_t id = 0,
                            std::vector<std::string> keywords = {})
    {
        // Each tag is moved into the file, which owns it from then on. A failed save ends this
        // helper but not the calling test.
        CZM_TalvoDigiFile file;
        file.SetContentId(id);
        auto header = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
        header->SetTitle(title);
        for (std::string& keyword : keywords)
            header->AddKeyword(std::move(keyword));
        file.SetHeaderTag(std::move(header));
        auto contents = std::make_unique<CZM_TalvoDigiFile_TagContents>();
        contents->SetObjects(Triangle());
        file.SetContentsTag(std::move(contents));
        ASSERT_TRUE(file.Save(path));
    }

    /// Writes a bundle of designs with these titles.
    void WriteBundle(const std::filesystem::path& path, const std::vector<std::string>& titles)
    {
        CZM_TalvoDigiBundle bundle;
        int n = 0;
        for (const std::string& title : titles) {
            // Parts are named part0.talvo, part1.talvo and so on, outside the scanned folders. The
            // count restarts with each call, so a later bundle reuses the names.
            const std::filesystem::path part = temp_ / ("part" + std::to_string(n++) + ".talvo");
            WriteDesign(part, title);
            bundle.AddFile(part);
        }
        ASSERT_TRUE(bundle.Save(path, true));
    }

    static void WriteSvg(const std::filesystem::path& path, const std::string& meta = {})
    {
        // meta goes in unescaped ahead of the rect, so it has to be well-formed XML itself.
        ASSERT_TRUE(WriteFileBytes(path,
                                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                       + meta + "<rect width=\"5\" height=\"5\"/></svg>"));
    }

    TempDir temp_;
    CZM_AppFolders folders_;
    CZM_TalvoLibraryDatabaseSet* databases_ = nullptr;
    CZM_LibraryServices services_;
};

}  // namespace marlo::test
