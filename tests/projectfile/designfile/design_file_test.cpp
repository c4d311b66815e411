/*
 * Builds design, canvas, pattern, font and bundle files from small known content, writes them out,
 * reads them back and compares what arrives with what went in. MakeObjects, TinyPng and FillDesign
 * supply that content, and Bytes turns a file object into a byte vector that the loading tests
 * keep whole, shorten or patch. Tags are handed over by unique_ptr, so a test fills a tag first
 * and moves it into its file last. Several refusals are checked together with the error code or
 * the emptied state that the failed load leaves behind.
 */
#include "foundation/images/image.h"
#include "foundation/images/png_image.h"
#include "geometry/paths/path.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "objects/text/font.h"
#include "projectfile/designfile/design_bundle.h"
#include "projectfile/designfile/design_file.h"
#include "projectfile/designfile/design_file_sources.h"
#include "support/temp_dir.h"
#include "support/watched_pipe.h"

#include <gtest/gtest.h>

namespace {

// Gives a group with exactly one child, and the tests count on that number and on the child's
// name. Each call builds a new group, so the caller can move it into a tag without sharing it.
// Three points are enough for the triangle, because closing the path draws the last side back to
// the start.
std::unique_ptr<CZM_TalvoObjectGroup> MakeObjects()
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(10.0, 20.0, CZM_PathEnd::AsIs);
    paths.LineTo(110.0, 20.0);
    paths.LineTo(60.0, 90.0);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetName("Triangle");
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(std::move(shape));
    return group;
}

std::vector<std::uint8_t> TinyPng()
{
    // Four pixels of three bytes make the twelve bytes that 2 by 2 at 24 bits needs. The rows
    // follow each other without padding, six bytes apiece.
    const std::vector<std::uint8_t> pixels {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    return EncodePngData(2, 2, 24, pixels);
}

/// A design with every tag a design carries.
void FillDesign(CZM_TalvoDigiFile& file)
{
    // The four bytes of this id all differ, so a byte order mixed up on only one side, writing or
    // reading, would change the number.
    file.SetContentId(0x01020304);
    file.SetCutType(2);
    file.SetPrice(199);
    // The flag and the SKU text are set as a pair, and the round trip expects the text back.
    file.SetPurchaseFlags(kDesignHasSku);
    file.SetSku("SKU-1");
    auto header = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
    // The title is six characters but eight bytes long, since the last character takes three bytes
    // in UTF-8. A length counted in characters would cut it short.
    header->SetTitle("Star \xE2\x98\x85");
    header->SetArtist("Ada");
    header->SetCategory("Shapes");
    header->SetDescription("A five-pointed star");
    header->AddKeyword("star");
    header->AddKeyword("sky");
    file.SetHeaderTag(std::move(header));
    auto previews = std::make_unique<CZM_TalvoDigiFile_TagPreview>();
    // The size 64 by 48 is only stated in the entry; the picture in the contents tag is 2 by 2. A
    // width of 64 read back can therefore come from the entry alone.
    previews->AddEntry({"star.png", CZM_TalvoDigiFile_PreviewEntry::Kind::Picture, 1, "", 64, 48});
    file.SetPreviewTag(std::move(previews));
    auto contents = std::make_unique<CZM_TalvoDigiFile_TagContents>();
    contents->SetObjects(MakeObjects());
    contents->SetPreview(CZM_DesignPictureKind::Png, TinyPng());
    file.SetContentsTag(std::move(contents));
    auto extra = std::make_unique<CZM_TalvoDigiFile_TagContentsExtra>();
    extra->SetName("Layered");
    // Two groups go into one extra tag, so the reader must report one tag with two objects and not
    // two tags.
    extra->AddObjects(MakeObjects());
    extra->AddObjects(MakeObjects());
    file.AddExtraContentsTag(std::move(extra));
}

// A failed save is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value. The test then goes on with whatever bytes there are.
std::vector<std::uint8_t> Bytes(CZM_TalvoDigiFile& file)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(file.SaveToMemory(bytes));
    return bytes;
}

TEST(DesignFile, RoundTripKeepsHeaderTagsAndObjects)
{
    CZM_TalvoDigiFile written;
    FillDesign(written);
    const std::vector<std::uint8_t> bytes = Bytes(written);
    // Five magic letters open the file, and the version number starts right after them at index 5,
    // the byte that a later test patches.
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "QVMRN");

    CZM_TalvoDigiFile read;
    ASSERT_TRUE(read.LoadFromMemory(bytes, CZM_DesignLoad::Everything));
    EXPECT_EQ(read.GetContentId(), 0x01020304u);
    EXPECT_EQ(read.GetCutType(), 2);
    EXPECT_EQ(read.GetPrice(), 199);
    EXPECT_EQ(read.GetSku(), "SKU-1");
    // The pointer checks use ASSERT so that the test ends here instead of calling through a null
    // pointer on the next line.
    ASSERT_NE(read.GetHeaderTag(), nullptr);
    EXPECT_EQ(read.GetHeaderTag()->GetTitle(), "Star \xE2\x98\x85");
    EXPECT_EQ(read.GetHeaderTag()->GetDescription(), "A five-pointed star");
    EXPECT_EQ(read.GetHeaderTag()->GetKeywords(), (std::vector<std::string> {"star", "sky"}));
    ASSERT_NE(read.GetPreviewTag(), nullptr);
    EXPECT_EQ(read.GetPreviewTag()->GetEntries().at(0).width, 64u);

    ASSERT_NE(read.GetContentsTag(), nullptr);
    CZM_Image preview;
    ASSERT_TRUE(read.GetContentsTag()->DecodePreview(preview));
    EXPECT_EQ(preview.GetWidth(), 2);
    // Taking the objects moves the group out of the tag and makes the test its owner. It has to be
    // given back with SetObjects before the second save, or that save would have no triangle to
    // write.
    std::unique_ptr<CZM_TalvoObjectGroup> group = read.GetContentsTag()->TakeObjects();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1);
    EXPECT_EQ(std::string(group->GetChild(0)->GetName().GetText()), "Triangle");
    ASSERT_EQ(read.GetExtraContentsTags().size(), 1u);
    EXPECT_EQ(read.GetExtraContentsTags()[0]->GetName(), "Layered");
    EXPECT_EQ(read.GetExtraContentsTags()[0]->GetObjects().size(), 2u);

    // Saving what was read gives the same description and objects again.
    read.GetContentsTag()->SetObjects(std::move(group));
    CZM_TalvoDigiFile again;
    // The vector made by Bytes lives only until the end of this statement, so the titles and
    // objects compared afterwards must not point into it.
    ASSERT_TRUE(again.LoadFromMemory(Bytes(read), CZM_DesignLoad::Everything));
    EXPECT_EQ(again.GetHeaderTag()->GetTitle(), read.GetHeaderTag()->GetTitle());
    EXPECT_EQ(again.GetContentsTag()->GetObjects()->GetChildCount(), 1);
}

TEST(DesignFile, DescriptionLoadLeavesTheContentsUnread)
{
    CZM_TalvoDigiFile written;
    FillDesign(written);
    CZM_TalvoDigiFile read;
    // FillDesign wrote a contents tag and an extra one, so the null pointer and the empty list
    // below mean "not read" here, not "absent from the file".
    ASSERT_TRUE(read.LoadFromMemory(Bytes(written), CZM_DesignLoad::Description));
    EXPECT_EQ(read.GetHeaderTag()->GetTitle(), "Star \xE2\x98\x85");
    EXPECT_EQ(read.GetContentsTag(), nullptr);
    EXPECT_TRUE(read.GetExtraContentsTags().empty());
}

TEST(DesignFile, EveryTruncationFailsCleanly)
{
    CZM_TalvoDigiFile written;
    FillDesign(written);
    const std::vector<std::uint8_t> bytes = Bytes(written);
    // Runs through every prefix from the empty one to the file less its last byte; the full length
    // is left out because it loads. A new file object for each round makes sure that a null header
    // tag is the work of this load and not left from an earlier one.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        CZM_TalvoDigiFile read;
        EXPECT_FALSE(read.LoadFromMemory(std::span(bytes).first(length), CZM_DesignLoad::Everything))
            << "length " << length;
        EXPECT_NE(read.GetError(), CZM_DesignError::None);
        EXPECT_EQ(read.GetHeaderTag(), nullptr) << "a refused file keeps nothing half read";
    }
}

TEST(DesignFile, RefusesOtherKindsAndNewerVersions)
{
    CZM_TalvoDigiFile design;
    FillDesign(design);
    std::vector<std::uint8_t> bytes = Bytes(design);
    // The two kinds differ only in the first magic letter, Q against K, and the expected error
    // shows that this letter alone is enough for a refusal.
    CZM_TalvoDigiCanvas canvas;
    EXPECT_FALSE(canvas.LoadFromMemory(bytes, CZM_DesignLoad::Everything));
    EXPECT_EQ(canvas.GetError(), CZM_DesignError::Magic);

    // The magic stays as it was, so the load gets past that check and has to stop at the version
    // number.
    bytes[5] = 9;  // version, low byte
    CZM_TalvoDigiFile newer;
    EXPECT_FALSE(newer.LoadFromMemory(bytes, CZM_DesignLoad::Everything));
    EXPECT_EQ(newer.GetError(), CZM_DesignError::Version);
}

TEST(DesignFile, SkipsTagsOfALaterVersion)
{
    // A header with one directory entry of an unknown id pointing at four bytes.
    std::vector<std::uint8_t> bytes {'Q', 'V', 'M', 'R', 'N', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    // A directory entry takes ten bytes: two for the id, four for the offset and four for the
    // size, low byte first. The data starts right behind this one entry, so its offset is the
    // header's length plus 10. That is far below 256 and fits in the lowest offset byte, with
    // zeros above it.
    const std::uint8_t offset = static_cast<std::uint8_t>(bytes.size() + 10);
    for (std::uint8_t b :
         {std::uint8_t {99}, std::uint8_t {0}, offset, std::uint8_t {0}, std::uint8_t {0}, std::uint8_t {0},
          std::uint8_t {4}, std::uint8_t {0}, std::uint8_t {0}, std::uint8_t {0}})
        bytes.push_back(b);
    // These bytes end exactly where the file ends: offset plus size equals the file's length, the
    // largest reach that is still accepted.
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    CZM_TalvoDigiFile read;
    EXPECT_TRUE(read.LoadFromMemory(bytes, CZM_DesignLoad::Everything));
    bytes.pop_back();  // the unknown tag now reaches past the end
    EXPECT_FALSE(read.LoadFromMemory(bytes, CZM_DesignLoad::Everything));
}

TEST(DesignFile, HelpFileNamesMustStayInTheirFolder)
{
    marlo::test::TempDir dir;
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "help.txt", "Cut slowly."));
    CZM_TalvoDigiFile_TagInstructions instructions;
    ASSERT_TRUE(instructions.AddFile(dir / "help.txt"));
    EXPECT_FALSE(instructions.AddFile(dir / "missing.txt"));

    // Each name would lead out of the help folder, into a subfolder of it, or to no file at all
    // when it is empty. The last one is c, a single backslash and d, and it is refused on every
    // platform, also where a backslash is an ordinary character.
    for (const char* name : {"../evil", "a/b", "..", "", "c\\d"}) {
        // The tag's bytes are put together by hand because AddFile wants a file that exists on
        // disk. Only the name changes from round to round, so the name is what Read refuses.
        CZM_DesignTagWriter writer;
        writer.U16(1);
        writer.Text(name);
        writer.Block(std::vector<std::uint8_t> {1});
        CZM_DesignTagReader reader(writer.Bytes());
        CZM_TalvoDigiFile_TagInstructions read;
        EXPECT_FALSE(read.Read(reader)) << name;
    }
}

TEST(DesignFile, CanvasFilesUseTheirOwnMagicAndPlace)
{
    CZM_TalvoDigiCanvas canvas;
    auto first = std::make_unique<CZM_TalvoDigiFile_TagContents>();
    // The first tag gets an empty group and the second a group with one child, so the child count
    // after loading tells which of the two was kept.
    first->SetObjects(std::make_unique<CZM_TalvoObjectGroup>());
    canvas.SetContentsTag(std::move(first));
    auto second = std::make_unique<CZM_TalvoDigiFile_TagContents>();
    second->SetObjects(MakeObjects());
    canvas.SetContentsTag(std::move(second));
    const std::vector<std::uint8_t> bytes = Bytes(canvas);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "KVMRN");

    CZM_TalvoDigiFile design;
    EXPECT_FALSE(design.LoadFromMemory(bytes, CZM_DesignLoad::Everything));
    CZM_TalvoDigiCanvas read;
    ASSERT_TRUE(read.LoadFromMemory(bytes, CZM_DesignLoad::Everything));
    ASSERT_NE(read.GetContentsTag(), nullptr);
    // The contents tag is of the same class as in a design, yet it comes back with the canvas's
    // own tag id.
    EXPECT_EQ(read.GetContentsTag()->GetTagId(), CZM_DesignTagId::CanvasContents);
    EXPECT_EQ(read.GetContentsTag()->GetObjects()->GetChildCount(), 1) << "only the second tag is kept";
}

TEST(DesignFile, PatternAndFontFilesGiveTheirPayloadsToTheObjectCode)
{
    // Declared first and so destroyed last, after the pipe that is made inside the folder.
    marlo::test::TempDir dir;
    CZM_TalvoDigiPattern pattern;
    auto picture = std::make_unique<CZM_TalvoDigiFile_TagContentPattern>();
    picture->SetPicture(CZM_DesignPictureKind::Png, TinyPng());
    pattern.SetContentPatternTag(std::move(picture));
    ASSERT_TRUE(pattern.Save(dir / "dots.talvopat"));
    CZM_DesignFilePatternSource patterns;
    CZM_Image image;
    ASSERT_TRUE(patterns.LoadPatternDesignImage(CZM_FilePath(dir / "dots.talvopat"), image));
    // The depth is the 24 bits that TinyPng was encoded with.
    EXPECT_EQ(image.GetBitsPerPixel(), 24);
    EXPECT_FALSE(CZM_TalvoDigiPattern::LoadPatternDesignImage(dir / "missing.talvopat", image));
    // Opening a named pipe for reading blocks until somebody writes to it. The loader therefore
    // has to find out what kind of file it has before it opens it, and Opened tells whether it did
    // so.
    const marlo::test::WatchedPipe pipe(dir / "pipe.talvopat");
    ASSERT_TRUE(pipe.Made());
    EXPECT_FALSE(CZM_TalvoDigiPattern::LoadPatternDesignImage(pipe.Path(), image));
    EXPECT_FALSE(pipe.Opened()) << "a named pipe waits for a writer";

    CZM_TalvoDigiFont font;
    auto payload = std::make_unique<CZM_TalvoDigiFile_TagContentFont>();
    payload->SetTexts("Marlo Round", "Round");
    payload->SetBytes({0, 1, 0, 0, 42});
    font.SetContentFontTag(std::move(payload));
    ASSERT_TRUE(font.Save(dir / "round.talvofont"));
    CZM_DesignFileFontContext fonts;
    EXPECT_EQ(fonts.LoadFontPayload(dir / "round.talvofont"), (std::vector<std::uint8_t> {0, 1, 0, 0, 42}));
    // Five bytes of payload are enough to get a font object, so a non-null result shows that the
    // payload was found, not that the font has any letters.
    std::unique_ptr<CZM_TalvoFont> opened = fonts.OpenFontDesign(dir / "round.talvofont");
    ASSERT_NE(opened, nullptr);
    // The result can be tested as a truth value, so a refused file can be told from a font with an
    // empty payload.
    EXPECT_FALSE(fonts.LoadFontPayload(dir / "dots.talvopat")) << "a pattern file is no font";
}

TEST(DesignBundle, StoresDesignsWholeAndIsNoSingleDesign)
{
    marlo::test::TempDir dir;
    for (const char* title : {"Circle", "Square", "Heart"}) {
        CZM_TalvoDigiFile part;
        auto header = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
        header->SetTitle(title);
        part.SetHeaderTag(std::move(header));
        auto contents = std::make_unique<CZM_TalvoDigiFile_TagContents>();
        contents->SetObjects(MakeObjects());
        part.SetContentsTag(std::move(contents));
        ASSERT_TRUE(part.Save(dir / (std::string(title) + ".talvo")));
    }
    CZM_TalvoDigiBundle bundle;
    bundle.AddFile(dir / "Circle.talvo");
    bundle.AddFile(dir / "Square.talvo");
    bundle.AddFile(dir / "Heart.talvo");
    // With true as the second argument the part files are removed once they are in the bundle, as
    // the check on the circle shows. From here on the designs exist only inside the bundle.
    ASSERT_TRUE(bundle.Save(dir / "shapes.talvo", true));
    EXPECT_FALSE(std::filesystem::exists(dir / "Circle.talvo"));

    CZM_TalvoDigiFile single;
    // The bundle has the same extension as a single design, so the refusal has to come from its
    // content.
    EXPECT_FALSE(single.Load(dir / "shapes.talvo", CZM_DesignLoad::Everything));
    CZM_TalvoDigiBundleCanvas mats;
    EXPECT_FALSE(mats.Load(dir / "shapes.talvo")) << "a bundle of designs is no bundle of mats";

    CZM_TalvoDigiBundle read;
    ASSERT_TRUE(read.Load(dir / "shapes.talvo"));
    ASSERT_EQ(read.GetItems().size(), 3u);
    // Items keep the order of the AddFile calls, which puts the heart at index 2. The reference
    // points into the list held by read, so it must not be used after read loads again further
    // down.
    const auto& heart = read.GetItems()[2];
    EXPECT_EQ(heart.design->GetHeaderTag()->GetTitle(), "Heart");
    // The library reads one design of a bundle where it lies.
    CZM_TalvoDigiFile part;
    // The item's offset and size mark the stretch of the bundle that holds this one design, so it
    // loads with its contents without the other two being read.
    ASSERT_TRUE(part.LoadAt(dir / "shapes.talvo", heart.offset, heart.size, CZM_DesignLoad::Everything));
    ASSERT_NE(part.GetContentsTag(), nullptr);
    std::unique_ptr<CZM_TalvoObjectGroup> objects = part.GetContentsTag()->TakeObjects();
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->GetChildCount(), 1);

    std::string bytes = marlo::test::ReadFileBytes(dir / "shapes.talvo");
    // With three bytes gone the end of the bundle is incomplete. The same object loaded three
    // items before, so the empty list also shows that a failed load drops what an earlier one had
    // stored.
    bytes.resize(bytes.size() - 3);
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "cut.talvo", bytes));
    EXPECT_FALSE(read.Load(dir / "cut.talvo"));
    EXPECT_TRUE(read.GetItems().empty());
}

}  // namespace
