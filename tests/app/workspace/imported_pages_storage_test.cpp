// A page of imported drawings is stored whole wherever a page is stored: in the project, in an
// undo snapshot and in the recovery files. The importers' clip outlines come back as clips,
// with the same pixels.
#include "exchange/pdf/object_importer_pdf.h"
#include "exchange/pdf/pdf_test_file.h"
#include "exchange/svg/object_importer_svg.h"
#include "foundation/binary/base64.h"
#include "foundation/files/app_folders.h"
#include "foundation/images/image.h"
#include "objects/styles/stroke_style.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using marlo::test::Snapshot;
using marlo::test::TestPdf;
using marlo::test::UndoFixture;

std::string PictureDataUri()
{
    const marlo::test::TempDir dir;
    CZM_Image picture;
    EXPECT_TRUE(picture.Create(4, 2, 32));
    auto pixels = picture.GetPixels();
    for (std::size_t i = 0; i < 8; ++i) {
        pixels[i * 4 + (i % 4 < 2 ? 0 : 2)] = 255;
        pixels[i * 4 + 3] = 255;
    }
    EXPECT_TRUE(picture.SavePng(dir.path() / "p.png"));
    return "data:image/png;base64,"
        + Base64Encode(std::string_view(marlo::test::ReadFileBytes(dir.path() / "p.png")));
}

/// Groups, a clip path over two shapes, a plain path and an embedded picture.
std::unique_ptr<CZM_TalvoObject> ImportSvg()
{
    const std::string text = R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="2in" height="2in" viewBox="0 0 200 200">
  <clipPath id="round"><circle cx="60" cy="60" r="40"/></clipPath>
  <g clip-path="url(#round)"><rect x="10" y="10" width="100" height="60" fill="#c00"/>
    <rect x="10" y="70" width="100" height="40" fill="#00c"/></g>
  <g><path d="M120 120 L190 130 L150 190 Z" fill="#0a0"/></g>
  <image x="120" y="10" width="60" height="30" xlink:href=")svg"
        + PictureDataUri() + R"svg("/>
</svg>)svg";
    CZM_TalvoObjectImporterSvg importer;
    auto root = importer.ImportFromMemory({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                          CZM_ImportFlags::KeepPlacement, "art.svg");
    EXPECT_NE(root, nullptr) << importer.GetLastError();
    return root;
}

/// A page whose content clips a fill, as every renderer's PDF does at least once.
std::unique_ptr<CZM_TalvoObject> ImportPdf()
{
    TestPdf pdf;
    pdf.AddPage("q 20 20 100 50 re W n 1 0 0 rg 0 0 200 100 re f Q 0 0 1 rg 150 10 30 30 re f");
    const std::string file = pdf.Build();
    CZM_TalvoObjectImporterPdf importer;
    auto root = importer.ImportPageFromMemory(marlo::test::Bytes(file), 0, CZM_ImportFlags::KeepPlacement,
                                              "page.pdf");
    EXPECT_NE(root, nullptr) << importer.GetLastError();
    return root;
}

void CountKinds(const CZM_TalvoObject& object, std::map<CZM_ObjectKind, int>& kinds, int& clipped)
{
    ++kinds[object.GetKind()];
    if (object.GetClipChild() != nullptr)
        ++clipped;
    for (const auto& child : object.Children())
        CountKinds(*child, kinds, clipped);
}

const CZM_TalvoObject* FirstClip(const CZM_TalvoObject& object)
{
    if (object.GetClipChild() != nullptr)
        return object.GetClipChild();
    for (const auto& child : object.Children())
        if (const CZM_TalvoObject* clip = FirstClip(*child))
            return clip;
    return nullptr;
}

/// The page with what both importers made, as placing them leaves it.
class ImportedPagesStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pictures keep their stored copies in the user's assets folder: one of this test's own.
        CZM_FilePath& assets = CZM_AppFolders::GetOrCreate(0).GetFolder(CZM_AppFolders::Folder::Assets);
        savedAssets_ = assets;
        std::filesystem::create_directories(f_.root.path() / "assets");
        assets = CZM_FilePath(f_.root.path() / "assets");
        if (GetStrokeStyleList(0) == nullptr) {
            ASSERT_TRUE(CreateStrokeStyleList(0)->AddDefaultStyles());
        }
        for (auto* import : {&ImportSvg, &ImportPdf}) {
            std::unique_ptr<CZM_TalvoObject> root = import();
            ASSERT_NE(root, nullptr);
            ASSERT_NE(f_.Add(std::move(root)), nullptr);
        }
        std::map<CZM_ObjectKind, int> kinds;
        int clipped = 0;
        CountKinds(f_.page().GetRoot(), kinds, clipped);
        // The fixture holds what it is about.
        ASSERT_EQ(kinds[CZM_ObjectKind::ClipChild], 2);
        ASSERT_EQ(clipped, 2);
        ASSERT_GE(kinds[CZM_ObjectKind::Image], 1);
        ASSERT_GE(kinds[CZM_ObjectKind::Shape], 4);
        ASSERT_GE(kinds[CZM_ObjectKind::Group], 2);
        imported_ = Snapshot::Of(f_.document);
    }
    void TearDown() override
    {
        CZM_AppFolders::GetOrCreate(0).GetFolder(CZM_AppFolders::Folder::Assets) = savedAssets_;
    }

    UndoFixture f_;
    Snapshot imported_;
    CZM_FilePath savedAssets_;
};

TEST_F(ImportedPagesStorageTest, TheProjectSavesAndReopensEveryImportedKind)
{
    const std::filesystem::path path = f_.root.path() / "imported.mq4";
    CZM_TalvoDrelmV4 codec;
    ASSERT_TRUE(codec.Save(path, f_.document, static_cast<std::uint32_t>(CZM_DrelmSaveFlags::NoPreview)))
        << static_cast<int>(codec.Error());
    CZM_TalvoDocument reopened;
    CZM_TalvoDrelmV4 reader;
    ASSERT_TRUE(reader.Load(path, reopened, 0));
    EXPECT_EQ(Snapshot::Of(reopened), imported_);

    // A copy of a clip outline stays a clip outline, so a copied group clips as the original.
    const CZM_TalvoObject* clip = FirstClip(reopened.GetPageAt(0)->GetRoot());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::None)->GetKind(),
              CZM_ObjectKind::ClipChild);
}

TEST_F(ImportedPagesStorageTest, UndoAndRecoveryGiveThePageBack)
{
    // A whole-page step keeps the page in its snapshots: delete everything, undo, redo.
    ASSERT_TRUE(f_.Command(
        [&](CZM_UndoAction_Talvo&) {
            while (f_.page().GetRoot().HasChildren())
                (void)f_.page().GetRoot().RemoveChild(f_.page().GetRoot().GetChild(0));
        },
        CZM_UndoMode::WholePage));
    ASSERT_TRUE(f_.manager.Undo());
    EXPECT_EQ(Snapshot::Of(f_.document), imported_);
    ASSERT_TRUE(f_.manager.Redo());
    ASSERT_TRUE(f_.manager.Undo());
    EXPECT_EQ(Snapshot::Of(f_.document), imported_);

    CZM_TalvoAutosave& autosave = f_.manager.GetAutosave();
    ASSERT_TRUE(autosave.Write(f_.document, CZM_AutosaveFlags::AllPages));
    CZM_TalvoDocument recovered;
    ASSERT_TRUE(autosave.Recover(recovered, autosave.GetIndexPath()));
    EXPECT_EQ(Snapshot::Of(recovered), imported_);
}

}  // namespace
