#include "document/document.h"
#include "document/page.h"
#include "foundation/binary/base64.h"
#include "foundation/images/image.h"
#include "foundation/images/png_image.h"
#include "objects/object_image.h"
#include "objects/styles/stroke_style.h"
#include "projectfile/drelm_v4.h"
#include "support/gradient_picture.h"
#include "support/one_processor.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

using marlo::test::GradientPicture;
using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

CZM_TalvoObjectImage* FirstImage(CZM_TalvoDocument& document)
{
    CZM_TalvoObject* object = document.GetPageAt(0)->GetRoot().GetChild(0);
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(object ? object->GetKind() : CZM_ObjectKind::Base, CZM_ObjectKind::Image);
    return dynamic_cast<CZM_TalvoObjectImage*>(object);
}

std::vector<std::uint8_t> StoredPixels(const CZM_TalvoObjectImage& image)
{
    CZM_Image stored;
    EXPECT_TRUE(image.LoadStoredImage(stored));
    const auto pixels = stored.GetPixels();
    return {pixels.begin(), pixels.end()};
}

class DrelmV4ImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (GetStrokeStyleList(0) == nullptr) {
            ASSERT_TRUE(CreateStrokeStyleList(0)->AddDefaultStyles());
        }
    }

    /// A document with one page holding one transformed picture.
    void BuildDocument(CZM_TalvoDocument& document)
    {
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
        auto image = std::make_unique<CZM_TalvoObjectImage>();
        const CZM_Image picture = GradientPicture();
        ASSERT_TRUE(image->SetImage(picture, CZM_SetImageFlags::Store));
        image->Scale(8.0, 8.0, CZM_TransformFlags::Store);
        image->Translate(1.5, 0.75, CZM_TransformFlags::Store);
        image->SetName("photo");
        document.GetPageAt(0)->GetRoot().AddChild(std::move(image));
    }

    bool LoadText(const std::string& text, CZM_TalvoDocument& document)
    {
        const std::filesystem::path path = dir_ / "inner.drelm";
        EXPECT_TRUE(WriteFileBytes(path, text));
        return codec_.Load(path, document, 0);
    }

    TempDir dir_;
    CZM_TalvoDrelmV4 codec_;
};

}  // namespace

TEST_F(DrelmV4ImageTest, SavedPictureReopensWithItsPixelsAndPlaceAfterItsFilesAreGone)
{
    const std::filesystem::path path = dir_ / "picture.drelm";
    std::vector<std::uint8_t> pixels;
    CZM_Matrix matrix;
    CZM_FilePath oldStored;
    {
        CZM_TalvoDocument document;
        BuildDocument(document);
        const CZM_TalvoObjectImage* image = FirstImage(document);
        ASSERT_NE(image, nullptr);
        pixels = StoredPixels(*image);
        matrix = image->GetMatrix();
        oldStored = image->GetStoredPath();
        ASSERT_TRUE(codec_.Save(path, document, 0)) << static_cast<int>(codec_.Error());
    }
    // The document is gone, and with it the working copies of the picture: the file alone
    // must hold it (as after a restart).
    EXPECT_FALSE(oldStored.Exists());
    if (HasProgram("xmllint")) {
        EXPECT_EQ(RunProgram({"xmllint", "--huge", "--noout", path.string()}), 0);
    }

    CZM_TalvoDocument reopened;
    ASSERT_TRUE(codec_.Load(path, reopened, 0)) << static_cast<int>(codec_.Error());
    const CZM_TalvoObjectImage* image = FirstImage(reopened);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(StoredPixels(*image), pixels);
    EXPECT_EQ(std::string_view(image->GetName()), "photo");
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(image->GetMatrix().m[r][c], matrix.m[r][c], 1e-9);
    }
    EXPECT_NEAR(image->GetLeft(), 1.5, 1e-9);
    EXPECT_NEAR(image->GetWidth(), 6.0 * 8.0 / 96.0, 1e-9);
    EXPECT_EQ(image->GetImageMatrix().m[2][0], image->GetMatrix().m[2][0]);
    EXPECT_FALSE(image->GetStoredPath().IsSamePath(oldStored));  // stored again under new names
}

TEST_F(DrelmV4ImageTest, PageFilesNameTheStoredPicture)
{
    CZM_TalvoDocument document;
    BuildDocument(document);
    const CZM_TalvoObjectImage* image = FirstImage(document);
    ASSERT_NE(image, nullptr);
    const std::string element = "<image img_src2=\"\" thumb_src=\"" + image->GetDisplayPath().GetText()
        + "\" img_src_tmp=\"" + image->GetStoredPath().GetText()
        + "\" img_w=\"6\" img_h=\"4\" img_dpix=\"72\" img_dpiy=\"72\" id=\"9\" ><transform a=\"2\" b=\"0\" "
          "c=\"0\" d=\"0\" e=\"2\" f=\"0\" g=\"0\" h=\"0\" i=\"1\" /></image>";
    CZM_TalvoDocument copy;
    ASSERT_TRUE(LoadText("<xml><zorvek_file><talvo4_data><pages><page><objects>" + element
                             + "</objects></page></pages></talvo4_data></zorvek_file></xml>",
                         copy));
    const CZM_TalvoObjectImage* read = FirstImage(copy);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->GetStoredPath().IsSamePath(image->GetStoredPath()));
    EXPECT_EQ(StoredPixels(*read), StoredPixels(*image));
    EXPECT_NEAR(read->GetWidth(), 12.0 / 96.0, 1e-9);  // no outline saved: the rectangle, scaled
    // Both objects use the file now: closing the first keeps it for the second.
    const CZM_FilePath stored = image->GetStoredPath();
    document.GetPageAt(0)->GetRoot().DeleteAllChildren();
    EXPECT_TRUE(stored.Exists());
}

TEST_F(DrelmV4ImageTest, PathsOutsideTheWorkingFolderAreNeverAdoptedOrDeleted)
{
    const std::filesystem::path own = dir_ / "img_1_2.png";
    const CZM_Image picture = GradientPicture();
    ASSERT_TRUE(picture.SavePng(own));
    {
        CZM_TalvoDocument document;
        ASSERT_TRUE(LoadText("<xml><zorvek_file><talvo4_data><pages><page><objects><image img_src_tmp=\""
                                 + own.string() + "\" thumb_src=\"" + own.string()
                                 + "\" img_w=\"6\" img_h=\"4\" /></objects></page></pages>"
                                   "</talvo4_data></zorvek_file></xml>",
                             document));
        const CZM_TalvoObjectImage* image = FirstImage(document);
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->GetStoredPath().IsSamePath(CZM_FilePath(own)));
    }
    EXPECT_TRUE(std::filesystem::exists(own));
}

TEST_F(DrelmV4ImageTest, APictureIsReadOnlyFromTheProjectItself)
{
    // A project from someone else may name any file of the user's as its picture's source.
    const std::filesystem::path source = dir_ / "holiday.png";
    const CZM_Image picture = GradientPicture();
    ASSERT_TRUE(picture.SavePng(source));
    const std::string cases[] = {
        "img_src2=\"" + source.string() + "\" img_w=\"6\" img_h=\"4\"",
        "img_src2=\"" + source.string() + "\" img_data_type=\"jpg\" img_w=\"6\" img_h=\"4\"",
        "img_src2=\"holiday.png\" img_w=\"6\" img_h=\"4\"",
        "img_src2=\"" + (dir_ / "gone.png").string() + "\" img_w=\"6\" img_h=\"4\"",
    };
    const std::filesystem::path saved = dir_ / "saved.drelm";
    for (const std::string& attributes : cases) {
        CZM_TalvoDocument document;
        ASSERT_TRUE(
            LoadText("<xml><zorvek_file><talvo4_data><pages><page><objects><image " + attributes
                         + " /><shape id=\"4\" /></objects></page></pages></talvo4_data></zorvek_file></xml>",
                     document))
            << attributes;
        // The rest of the project is kept; the picture is a stand-in of its size.
        EXPECT_EQ(document.GetPageAt(0)->GetRoot().GetChildCount(), 2) << attributes;
        const CZM_TalvoObjectImage* image = FirstImage(document);
        ASSERT_NE(image, nullptr);
        CZM_Image stored;
        ASSERT_TRUE(image->LoadStoredImage(stored));
        EXPECT_EQ(stored.GetWidth(), 1) << attributes;
        EXPECT_DOUBLE_EQ(image->GetPixelWidth(), 6.0);
        // Saving embeds the stand-in, never the file the project named.
        ASSERT_TRUE(codec_.Save(saved, document, 0));
        CZM_TalvoDocument reopened;
        ASSERT_TRUE(codec_.Load(saved, reopened, 0));
        ASSERT_NE(FirstImage(reopened), nullptr);
        ASSERT_TRUE(FirstImage(reopened)->LoadStoredImage(stored));
        EXPECT_EQ(stored.GetWidth(), 1) << attributes;
    }
}

TEST_F(DrelmV4ImageTest, DamagedPictureIsReportedAndTheOpenDocumentKept)
{
    CZM_TalvoDocument document;
    BuildDocument(document);
    const std::filesystem::path path = dir_ / "damaged.drelm";
    ASSERT_TRUE(WriteFileBytes(path,
                               "<xml><zorvek_file><talvo4_data><pages><page><objects>"
                               "<shape id=\"4\" /><image img_data_type=\"jpg\" img_data=\"/9j/AAAA\" />"
                               "</objects></page></pages></talvo4_data></zorvek_file></xml>"));
    EXPECT_FALSE(codec_.Load(path, document, 1 | 2));
    EXPECT_EQ(codec_.Error(), CZM_DrelmError::BadPicture);
    EXPECT_EQ(document.GetPageCount(), 1);
    EXPECT_EQ(document.GetPageAt(0)->GetRoot().GetChildCount(), 1);
    ASSERT_NE(FirstImage(document), nullptr);
}

TEST_F(DrelmV4ImageTest, PicturesWhoseDataDoesNotFillTheirSizeOpenAsSmallStandIns)
{
    // Twenty pictures that claim 10000 by 10000 pixels and carry one: each keeps its place on
    // the page, and none makes a picture of the size it claims.
    std::string images;
    for (int i = 0; i < 20; ++i)
        images += R"(<image img_src="old.bmp" img_w="10000" img_h="10000" img_d="24" img_data="AAD/" />)";
    CZM_TalvoDocument document;
    ASSERT_TRUE(LoadText("<xml><zorvek_file version_major=\"4\"><talvo4_data><pages><page><objects>" + images
                             + "</objects></page></pages></talvo4_data></zorvek_file></xml>",
                         document));
    ASSERT_EQ(document.GetPageAt(0)->GetRoot().GetChildCount(), 20);
    const CZM_TalvoObjectImage* image = FirstImage(document);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixelWidth(), 10000.0);
    CZM_Image stored;
    ASSERT_TRUE(image->LoadStoredImage(stored));
    EXPECT_EQ(stored.GetWidth() * stored.GetHeight(), 1);

    // Data that fills the size is the picture.
    CZM_TalvoDocument fitting;
    ASSERT_TRUE(LoadText(R"(<xml><zorvek_file version_major="4"><talvo4_data><pages><page><objects>)"
                         R"(<image img_src="old.bmp" img_w="2" img_h="1" img_d="24" img_data="AAD/AP8A" />)"
                         "</objects></page></pages></talvo4_data></zorvek_file></xml>",
                         fitting));
    ASSERT_TRUE(FirstImage(fitting)->LoadStoredImage(stored));
    EXPECT_EQ(stored.GetWidth(), 2);
}

TEST_F(DrelmV4ImageTest, ALargeStoredPictureIsSavedAsTheBase64OfItsBytes)
{
    // Noise does not compress: a PNG of several megabytes, written into the project in more
    // pieces than are made ahead of the writing at once.
    constexpr int kSide = 1400;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide * 3);
    std::uint32_t noise = 99;
    for (std::uint8_t& v : pixels) {
        noise = noise * 1664525u + 1013904223u;
        v = static_cast<std::uint8_t>(noise >> 24);
    }
    const std::filesystem::path file = dir_ / "noise.png";
    ASSERT_TRUE(SavePngFile(kSide, kSide, 24, pixels, file, {}, 0, 0, CZM_PngCompression::Fast));
    const std::string bytes = ReadFileBytes(file);
    ASSERT_GT(bytes.size(), 5'000'000u);

    const std::filesystem::path path = dir_ / "noise.drelm";
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(image->ImportFile(CZM_FilePath(file)));
    document.GetPageAt(0)->GetRoot().AddChild(std::move(image));
    const std::string expected
        = "img_data_sz=\"" + std::to_string(bytes.size()) + "\" img_data=\"" + Base64Encode(bytes) + "\"";
    ASSERT_TRUE(codec_.Save(path, document, 0)) << static_cast<int>(codec_.Error());
    EXPECT_NE(ReadFileBytes(path).find(expected), std::string::npos);
    {
        // On one processor every piece is made by the saving thread.
        const marlo::test::OnOneProcessor held;
        ASSERT_TRUE(held.Held());
        ASSERT_TRUE(codec_.Save(path, document, 0)) << static_cast<int>(codec_.Error());
    }
    EXPECT_NE(ReadFileBytes(path).find(expected), std::string::npos);

    // A stored picture that is gone leaves the element without data, as it always has.
    std::filesystem::remove(FirstImage(document)->GetStoredPath().GetFsPath());
    ASSERT_TRUE(codec_.Save(path, document, 0));
    EXPECT_NE(ReadFileBytes(path).find("img_data_sz=\"0\" "), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path).find("img_data="), std::string::npos);
}

TEST_F(DrelmV4ImageTest, APictureReopensWithTheScreenCopyItWasPlacedWith)
{
    // The stored PNG holds no resolution: the screen copy made on opening must come from the
    // project's own, as it did when the picture was placed. A strip one pixel high, far over the
    // screen copy's limit, must still open.
    struct Case {
        int width, height, dpi;
    };
    const Case cases[] = {
        {2000, 1, 72},  // 28 inches wide: its screen copy is 720 x 1
        {800, 800, 300},  // under 3 inches: shown as it is, at any dpi it is read at
    };
    for (const Case& c : cases) {
        CZM_Image picture;
        ASSERT_TRUE(picture.Create(c.width, c.height, 32));
        picture.SetResolution(c.dpi, c.dpi);
        const std::filesystem::path path = dir_ / "strip.drelm";
        int displayWidth = 0;
        int displayHeight = 0;
        {
            CZM_TalvoDocument document;
            ASSERT_TRUE(document.AppendPage(document.CreatePage()));
            auto image = std::make_unique<CZM_TalvoObjectImage>();
            ASSERT_TRUE(image->SetImage(picture, CZM_SetImageFlags::Store)) << c.width << "x" << c.height;
            displayWidth = image->GetDisplayWidth();
            displayHeight = image->GetDisplayHeight();
            document.GetPageAt(0)->GetRoot().AddChild(std::move(image));
            ASSERT_TRUE(codec_.Save(path, document, 0)) << static_cast<int>(codec_.Error());
        }
        CZM_TalvoDocument reopened;
        ASSERT_TRUE(codec_.Load(path, reopened, 0))
            << c.width << "x" << c.height << ": " << static_cast<int>(codec_.Error());
        const CZM_TalvoObjectImage* image = FirstImage(reopened);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetDisplayWidth(), displayWidth) << c.width << "x" << c.height;
        EXPECT_EQ(image->GetDisplayHeight(), displayHeight) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(image->GetPixelWidth(), c.width);
    }
}

TEST_F(DrelmV4ImageTest, APictureWhoseWorkingCopyCannotBeWrittenIsNotCalledDamaged)
{
    // The project is good; the folder of the pictures' working copies takes no file (a full disk
    // does the same). The open fails with the folder's reason, and the open document is kept.
    CZM_TalvoDocument source;
    BuildDocument(source);
    const std::filesystem::path path = dir_ / "picture.drelm";
    ASSERT_TRUE(codec_.Save(path, source, 0));
    CZM_TalvoDocument document;
    BuildDocument(document);
    std::filesystem::path folder = CZM_TalvoObjectImage::GetWorkingImageFolder().GetFsPath();
    if (!folder.has_filename())
        folder = folder.parent_path();
    const std::filesystem::path aside = folder.parent_path() / "Assets-aside";
    std::filesystem::rename(folder, aside);
    ASSERT_TRUE(WriteFileBytes(folder, "not a folder"));

    const bool loaded = codec_.Load(path, document, 1 | 2);
    const CZM_DrelmError error = codec_.Error();
    const int why = codec_.SystemError();
    std::filesystem::remove(folder);
    std::filesystem::rename(aside, folder);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(error, CZM_DrelmError::PictureNotKept);
    EXPECT_EQ(why, ENOTDIR);
    EXPECT_EQ(document.GetPageCount(), 1);
    EXPECT_EQ(document.GetPageAt(0)->GetRoot().GetChildCount(), 1);

    // With room for its copies again, the same file opens.
    CZM_TalvoDocument reopened;
    ASSERT_TRUE(codec_.Load(path, reopened, 0));
    ASSERT_NE(FirstImage(reopened), nullptr);
}
