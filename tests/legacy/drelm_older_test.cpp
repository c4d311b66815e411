/*
 * Checks how projects with version numbers 1 to 3 are handled: loading and saving them is refused
 * with an error, while their preview and header can still be read. The fixture installs the legacy
 * codec factory and gives each test a temporary folder; the reader and writer facades then choose
 * a codec, which the tests question for its error and version. Tests that call a codec directly
 * skip that choice. The last test works without the fixture and passes single objects through the
 * version 3 codec as XML text in memory.
 */
#include "document/document.h"
#include "document/page.h"
#include "foundation/images/png_image.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer_memory.h"
#include "geometry/math/matrix.h"
#include "legacy/drelm_v1.h"
#include "legacy/drelm_v3.h"
#include "legacy/legacy_codecs.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "projectfile/drelm_facades.h"
#include "projectfile/drelm_v4.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

/// A small older project: its root with the version, a preview picture and data of its own layout.
std::string OlderProject(int version)
{
    // The version is written as decimal text, so OlderProject(2) gives version_major="2"; the
    // minor number stays 2 for each version. The preview is embedded as text, and the opening test
    // expects it to be one pixel wide.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml><zorvek_file version_major=\""
        + std::to_string(version)
        + "\" version_minor=\"2\"><preview "
          "data=\"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/"
          "pLvAAAAAElFTkSuQmCC\"/>"
          "<talvo3_data><page><shape name=\"kept\"/></page></talvo3_data></zorvek_file></xml>\n";
}

class OlderProjectTest : public ::testing::Test {
protected:
    void SetUp() override { InstallLegacyDrelmCodecs(); }
    // An empty factory goes back in, so the codecs installed for one test do not carry over to
    // tests outside this fixture.
    void TearDown() override { SetLegacyDrelmCodecFactory({}); }

    TempDir dir_;
};

TEST_F(OlderProjectTest, OpeningIsRefusedWithTheFileVersionAndChangesNothing)
{
    struct Case {
        const char* name;
        int version;
    };
    // The last name carries no project extension, so its version 2 has to come from the file's
    // content and not from its name.
    for (const Case& c : {Case {"first.drelm", 1}, Case {"second.drelm2", 2}, Case {"third.drelm3", 3},
                          Case {"renamed.txt", 2}}) {
        const std::filesystem::path path = dir_ / c.name;
        const std::string bytes = OlderProject(c.version);
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        CZM_TalvoDocument document;
        // One empty page beforehand lets the checks below notice a failed load that cleared the
        // document, added a page or put objects on it.
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
        CZM_TalvoDrelmReader reader;
        EXPECT_FALSE(reader.Load(path, document, 0)) << c.name;
        // The cast gives null for a codec of another type, so it is asserted before the error and
        // version are read through it.
        const auto* older = dynamic_cast<const CZM_TalvoDrelmOlder*>(reader.GetCodec());
        ASSERT_NE(older, nullptr) << c.name;
        EXPECT_EQ(older->Error(), CZM_DrelmError::OlderVersion) << c.name;
        EXPECT_EQ(older->FileVersion(), c.version) << c.name;
        EXPECT_EQ(document.GetPageCount(), 1) << c.name;
        EXPECT_TRUE(document.GetCurrentPage()->GetRoot().Children().empty()) << c.name;
        EXPECT_EQ(ReadFileBytes(path), bytes) << c.name;

        // What any version can show before it is opened still works.
        CZM_ImagePng preview;
        EXPECT_TRUE(reader.ReadPreview(path, preview)) << c.name;
        EXPECT_EQ(preview.GetWidth(), 1) << c.name;
        EXPECT_TRUE(reader.ReadHeader(path)) << c.name;
        EXPECT_EQ(reader.GetCodec()->ProbeVersionMajor(), c.version) << c.name;
    }
}

TEST_F(OlderProjectTest, AFileThatIsNoProjectIsAParseErrorNotAnOlderVersion)
{
    // Text that is no XML, XML without the zorvek_file element, and an empty file. All three are
    // stored under a .drelm3 name, which must not be enough to report an older version.
    for (const char* bytes : {"not xml at all", "<xml><other/></xml>", ""}) {
        const std::filesystem::path path = dir_ / "odd.drelm3";
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        CZM_TalvoDocument document;
        CZM_TalvoDrelmReader reader;
        EXPECT_FALSE(reader.Load(path, document, 0)) << bytes;
        EXPECT_EQ(reader.GetCodec()->Error(), CZM_DrelmError::Parse) << bytes;
    }
    CZM_TalvoDocument document;
    // Calling the codec itself shows that a file that does not exist ends in the same error as one
    // that cannot be parsed.
    CZM_TalvoDrelmV2 codec;
    EXPECT_FALSE(codec.Load(dir_ / "missing.drelm2", document, 0));
    EXPECT_EQ(codec.Error(), CZM_DrelmError::Parse);
}

TEST_F(OlderProjectTest, SavingInAnOlderFormatWritesNothing)
{
    CZM_TalvoDocument document;
    // One target exists already and the other does not, so a refusal that came after creating or
    // truncating the file would show in the checks below.
    ASSERT_TRUE(WriteFileBytes(dir_ / "old.drelm3", "untouched"));
    for (const char* name : {"new.drelm2", "old.drelm3"}) {
        CZM_TalvoDrelmWriter writer;
        EXPECT_FALSE(writer.Save(dir_ / name, document, 0)) << name;
        EXPECT_EQ(writer.Error(), CZM_DrelmError::OlderVersion) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "new.drelm2"));
    EXPECT_EQ(ReadFileBytes(dir_ / "old.drelm3"), "untouched");
    CZM_TalvoDrelmV1 first;
    EXPECT_FALSE(first.Save(dir_ / "new.drelm", document, 0));
    EXPECT_EQ(first.Error(), CZM_DrelmError::OlderVersion);
    EXPECT_EQ(first.FileVersion(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "new.drelm"));
}

TEST_F(OlderProjectTest, ACurrentProjectUnderAnUnknownNameStillOpens)
{
    CZM_TalvoDocument original;
    ASSERT_TRUE(original.AppendPage(original.CreatePage()));
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().MoveTo(0, 0, CZM_PathEnd::AsIs);
    shape->GetPathList().LineTo(1000, 500);
    shape->GetPathList().EndPath(CZM_PathEnd::AsIs);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    original.GetCurrentPage()->GetRoot().AddChild(std::move(shape));
    const std::filesystem::path path = dir_ / "current.backup";
    // Saving through the version 4 codec itself avoids a choice by file name; the reader below
    // then has to recognise the project from its content.
    ASSERT_TRUE(CZM_TalvoDrelmV4().Save(path, original, 0));

    CZM_TalvoDocument opened;
    CZM_TalvoDrelmReader reader;
    ASSERT_TRUE(reader.Load(path, opened, 0));
    EXPECT_EQ(reader.GetCodec()->Error(), CZM_DrelmError::None);
    ASSERT_NE(opened.GetCurrentPage(), nullptr);
    EXPECT_FALSE(opened.GetCurrentPage()->GetRoot().Children().empty());
}

/// The first element below the `xml` root of a written text.
bool FirstElement(CZM_XmlReader& reader, const std::string& text, CZM_XmlNode& element)
{
    CZM_XmlNode root;
    CZM_XmlNodeList children;
    return reader.LoadMemory(text) && reader.GetRoot(root) && root.GetChildren(children)
        && children.GetItem(0, element);
}

// Gives the XML text that the codec writes for one object. The checks are EXPECT and not ASSERT
// because ASSERT returns without a value, which does not compile in a function that returns a
// string. The writer is closed before its block is read, and the size is passed along, so the
// block needs no ending zero.
std::string Written(CZM_TalvoDrelmV3& codec, const CZM_TalvoObject& object)
{
    CZM_XmlWriterMemory writer;
    EXPECT_TRUE(writer.Open(CZM_XmlWriterOptions {}));
    codec.WriteObject(object, writer);
    EXPECT_TRUE(writer.Close());
    return std::string(reinterpret_cast<const char*>(writer.GetBlock()), writer.GetSize());
}

TEST(OlderProjectObjects, SingleObjectsRoundTripThroughTheCurrentElements)
{
    CZM_TalvoDrelmV3 codec(1);
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().MoveTo(100, 200, CZM_PathEnd::AsIs);
    shape->GetPathList().LineTo(900, 200);
    shape->GetPathList().LineTo(900, 700);
    shape->GetPathList().EndPath(CZM_PathEnd::Close);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    shape->SetName("leaf");
    group->AddChild(std::move(shape));
    const CZM_TalvoObject& written = *group->Children().front();

    const std::string shapeText = Written(codec, written);
    EXPECT_FALSE(codec.WriteFailed());
    CZM_XmlReader reader;
    CZM_XmlNode element;
    ASSERT_TRUE(FirstElement(reader, shapeText, element)) << shapeText;
    CZM_TalvoObjectShape read;
    EXPECT_TRUE(codec.ReadShape(read, element));
    EXPECT_EQ(std::string_view(read.GetName()), "leaf");
    EXPECT_EQ(read.GetPathList().GetNodeCount(), written.GetPathList().GetNodeCount());
    EXPECT_NEAR(read.GetWidth(), written.GetWidth(), 1e-3);

    const std::string groupText = Written(codec, *group);
    CZM_XmlReader groupReader;
    ASSERT_TRUE(FirstElement(groupReader, groupText, element)) << groupText;
    CZM_TalvoObjectGroup readGroup;
    EXPECT_TRUE(codec.ReadGroup(readGroup, element));
    // The size is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(readGroup.Children().size(), 1U);
    EXPECT_EQ(std::string_view(readGroup.Children().front()->GetName()), "leaf");

    CZM_TalvoObjectGroupFolder folder;
    folder.SetName("Layer 2");
    const std::string folderText = Written(codec, folder);
    CZM_XmlReader folderReader;
    ASSERT_TRUE(FirstElement(folderReader, folderText, element)) << folderText;
    CZM_TalvoObjectGroupFolder readFolder;
    EXPECT_TRUE(codec.ReadGroupFolder(readFolder, element));
    EXPECT_EQ(std::string_view(readFolder.GetName()), "Layer 2");
}

}  // namespace
