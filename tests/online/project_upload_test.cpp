/*
 * Packs a saved project, its author details and two pictures into an upload archive, then opens
 * the result with the zip reader and the design loader. The upload is filled in order: details,
 * project file, required picture, extra picture, validation, build. The test keeps its own info
 * object and changes it at the end, expecting the next build to see the change, so info must stay
 * alive as long as the upload.
 */
#include "document/document.h"
#include "foundation/archives/zip_utility.h"
#include "online/sharing/project_upload.h"
#include "projectfile/designfile/design_file.h"
#include "projectfile/drelm_v4.h"
#include "publish_fixture.h"

#include <gtest/gtest.h>

using namespace marlo::test;
namespace fs = std::filesystem;

TEST(ProjectUpload, PackageHoldsOneProjectDesignWithHelpAndPictures)
{
    TempDir folder;
    CZM_TalvoDocument document;
    const fs::path project = folder / "Garden.drelm4";
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(project, document, 0));

    CZM_TalvoProjectInfo info;
    info.title = "../Garden";
    info.author = "Ann";
    info.category = "Flowers";
    info.keywords[1] = "spring";
    info.helpKind = 1;
    info.helpContent = "Weed <slowly>\nthen lift";
    CZM_TalvoProjectUpload upload(info);
    EXPECT_TRUE(upload.HasAuthorDetails());
    ASSERT_TRUE(upload.SetProjectFile(CZM_FilePath(project)));
    ASSERT_TRUE(upload.SetRequiredImage(WriteColourPng(folder / "preview.png", 24, 24, 0)));
    ASSERT_TRUE(upload.AddImage(WriteColourPng(folder / "clip.png", 24, 24, 0)));
    upload.GetImage(1)->kind = CZM_ProjectImageKind::Video;
    upload.GetImage(1)->link = "https://www.youtube.com/embed/abc";
    // Picture 0 is the required one and can't be removed; the clip added after it is picture 1.
    EXPECT_FALSE(upload.RemoveImage(0));
    ASSERT_TRUE(upload.ValidateForUpload());

    const fs::path out = folder / "out";
    fs::create_directory(out);
    ASSERT_TRUE(upload.BuildUploadPackage(CZM_FilePath(out)));
    const CZM_FilePath& package = upload.GetUploadPackage();
    EXPECT_EQ(package.GetParentPath(), out.native());
    EXPECT_TRUE(package.GetFileName().ends_with(".drelmz"));
    ZipNameList names;
    ASSERT_TRUE(ZipUtility().ListZipEntries(package, names));
    // The title ../Garden turns two dots and a slash into three underscores, so the entry has no
    // folder part.
    ASSERT_EQ(names.names.GetCount(), 1u);
    EXPECT_EQ(names.names.GetAt(0)->str(), "___Garden.talvodrelm");

    CZM_TalvoDigiFile design;
    ASSERT_TRUE(design.Load(out / "___Garden.talvodrelm", CZM_DesignLoad::Everything));
    EXPECT_EQ(design.GetHeaderTag()->GetArtist(), "Ann");
    // Only keyword slot 1 was filled; the empty slots leave no empty keywords behind.
    EXPECT_EQ(design.GetHeaderTag()->GetKeywords(), std::vector<std::string> {"spring"});
    ASSERT_NE(design.GetContentDrelmTag(), nullptr);
    EXPECT_EQ(design.GetContentDrelmTag()->GetBytes().size(), fs::file_size(project));
    ASSERT_NE(design.GetInstructionsTag(), nullptr);
    const auto& help = design.GetInstructionsTag()->GetFiles().at(0);
    const std::string page(help.bytes.begin(), help.bytes.end());
    EXPECT_NE(page.find("<h3>../Garden</h3><hr/></div>Weed &lt;slowly&gt;<br>then lift</body>"),
              std::string::npos)
        << page;
    const auto& previews = design.GetPreviewTag()->GetEntries();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[0].flags, CZM_TalvoDigiFile_PreviewEntry::Required);
    EXPECT_EQ(previews[1].kind, CZM_TalvoDigiFile_PreviewEntry::Kind::Video);
    EXPECT_EQ(previews[1].flags, CZM_TalvoDigiFile_PreviewEntry::EmbeddedLink);

    // A changed cut type is enough to stop an upload that has just been built.
    info.cutType = 2;
    EXPECT_FALSE(upload.BuildUploadPackage(CZM_FilePath(out)));
    info.cutType = 0;
    // With the cut type restored, a failed SetProjectFile still blocks the build: the earlier
    // project is not used in its place.
    EXPECT_FALSE(upload.SetProjectFile(CZM_FilePath(folder / "gone.drelm4")));
    EXPECT_FALSE(upload.BuildUploadPackage(CZM_FilePath(out)));
}
