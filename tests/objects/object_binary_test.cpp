/*
 * Objects are written to bytes with WriteBinary, read into fresh objects with ReadBinary under the
 * same key, and compared with what was written. Outlines are compared as text, which also covers
 * whole trees of children. Dashes that are read back resolve to entries of stroke style list 0,
 * which the tests share and both fixtures fill beforehand. Where the exact end of a record
 * matters, another record follows it in the same buffer, and the reader must find that one intact
 * and end with nothing left over. The older layout has no writer here, so its test puts the record
 * together field by field.
 */
#include "foundation/binary/bit_reader_little_endian.h"
#include "foundation/binary/bit_stream_little_endian.h"
#include "foundation/images/image.h"
#include "foundation/strings/string.h"
#include "geometry/paths/path.h"
#include "objects/decorations/object_rhinestone.h"
#include "objects/groups/object_canvas.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/styles/stroke_style.h"
#include "objects/text/object_path.h"
#include "objects/text/text_fixtures.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kKey = 0x5EED1234;

/// A closed shape of a line and a cubic, blue with a red stroke.
std::unique_ptr<CZM_TalvoObjectShape> MakeShape()
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(10.0, 20.0, CZM_PathEnd::AsIs);
    paths.LineTo(110.0, 20.0);
    paths.CurveTo(130.0, 60.0, 90.0, 100.0, 10.0, 90.0);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    // The last character takes two bytes in UTF-8: 7 bytes for 6 characters, so a name measured in
    // characters would come back cut.
    shape->SetName("Leaf \xC3\xA9");
    // Red is the lowest byte of a colour and blue the third, the reverse of the usual web order.
    shape->SetFillColor(0xFFFF0000);
    shape->SetStrokeColor(0xFF0000FF);
    (void)shape->SetStrokeWidth(2.5);
    return shape;
}

// Each call draws new seeds, so two records of one object differ in their bytes. Compare what is
// read back, or the sizes, when two records should be equal.
std::vector<std::uint8_t> Write(const CZM_TalvoObject& object)
{
    CZM_BitStreamLittleEndian stream;
    object.WriteBinary(stream, kKey);
    return stream.GetBytes(true, nullptr);
}

// T has to suit the record, as the caller picks the class here. Bytes left after the record go
// unnoticed, so tests that care where it ends keep a reader of their own. EXPECT_TRUE is used
// because ASSERT_TRUE cannot stand in a function that returns a value.
template <typename T>
std::unique_ptr<T> Read(const std::vector<std::uint8_t>& bytes, std::uint32_t key = kKey)
{
    CZM_BitReaderLittleEndian reader;
    EXPECT_TRUE(reader.SetBuffer(bytes));
    auto object = std::make_unique<T>();
    object->ReadBinary(reader, key);
    return object;
}

/// Nodes as "type x y" lines, rounded to thousandths.
std::string Nodes(const CZM_TalvoObject& object)
{
    // Coordinates become whole thousandths, so 10.0 reads 10000, and the tiny rounding errors of
    // adding an offset and taking it off again do not count as differences.
    std::string out;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        out += path->IsClosed() ? "closed\n" : "open\n";
        for (const auto& node : path->Nodes())
            out += std::to_string(static_cast<int>(node->type)) + " "
                + std::to_string(std::lround(node->x * 1000)) + " "
                + std::to_string(std::lround(node->y * 1000)) + "\n";
    }
    return out;
}

/// The outlines of an object and of everything inside it, in tree order.
std::string TreeNodes(const CZM_TalvoObject& object)
{
    // The braces keep the nesting in the text. Without them a group of two shapes and the same
    // shapes side by side would compare equal.
    std::string out = Nodes(object);
    for (int i = 0; i < object.GetChildCount(); ++i)
        out += "{\n" + TreeNodes(*object.GetChild(i)) + "}\n";
    return out;
}

void AddStrokeStyles()
{
    // The list outlives a suite, so the second fixture to get here finds it and adds nothing.
    if (GetStrokeStyleList(0) == nullptr) {
        ASSERT_TRUE(CreateStrokeStyleList(0)->AddDefaultStyles());
    }
}

// The styles are set up once for the suite, not for each test, so a custom style that one test
// adds is still listed in the next.
class ObjectBinaryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AddStrokeStyles(); }
};

/// A shape that clips the siblings drawn after it, as the importers make them.
class ClipShape : public CZM_TalvoObjectShape {
public:
    ClipShape() { SetKind(CZM_ObjectKind::ClipChild); }
};

// The base is the text fixture because one case types text. The styles are asked for here as well,
// since a filter can run this suite alone.
class ObjectBinaryKindsTest : public marlo::test::TextFixture {
protected:
    static void SetUpTestSuite() { AddStrokeStyles(); }
};

}  // namespace

TEST_F(ObjectBinaryTest, RecordsReadBackTheirOutlineAndStyleWhateverTheirSeeds)
{
    auto shape = MakeShape();
    const std::vector<std::uint8_t> first = Write(*shape);
    const std::vector<std::uint8_t> second = Write(*shape);
    EXPECT_NE(first, second);  // new seeds, other offsets
    for (const auto* bytes : {&first, &second}) {
        auto read = Read<CZM_TalvoObjectShape>(*bytes);
        EXPECT_EQ(Nodes(*read), Nodes(*shape));
        EXPECT_EQ(std::string_view(read->GetName()), "Leaf \xC3\xA9");
        // These start at values the shape does not have. The results of the getters are dropped,
        // so a getter that fills in nothing is caught by the comparisons below.
        std::uint32_t fill = 0;
        std::uint32_t stroke = 0;
        double width = 0.0;
        (void)read->GetFillColor(fill);
        (void)read->GetStrokeColor(stroke);
        (void)read->GetStrokeWidth(width);
        EXPECT_EQ(fill, 0xFFFF0000u);
        EXPECT_EQ(stroke, 0xFF0000FFu);
        EXPECT_DOUBLE_EQ(width, 2.5);
    }
    // The wrong key gives other coordinates: the offsets are not taken off.
    EXPECT_NE(Nodes(*Read<CZM_TalvoObjectShape>(first, kKey ^ 0xFFFF)), Nodes(*shape));
}

TEST_F(ObjectBinaryTest, DashesAndScoreLinesFollowTheStyleList)
{
    CZM_TalvoStrokeStyleList& list = *GetStrokeStyleList(0);

    // A score line comes back as a cut line with the built-in score dash.
    auto score = MakeShape();
    score->SetCutDrawType(CZM_CutDrawType::Score);
    auto read = Read<CZM_TalvoObjectShape>(Write(*score));
    // Starts as neither Score nor Cut, so the check cannot pass on an untouched value.
    CZM_CutDrawType type = CZM_CutDrawType::Draw;
    (void)read->GetCutDrawType(type);
    EXPECT_EQ(type, CZM_CutDrawType::Cut);
    // Pointers are compared: the shape must refer to the list's own entry, not to an equal copy.
    EXPECT_EQ(read->GetDashStyle(), list.GetAt(1));

    // A solid style writes no dash; a custom one read twice joins the list once.
    auto solid = MakeShape();
    solid->SetDashStyle(list.GetAt(0), false);
    EXPECT_EQ(Read<CZM_TalvoObjectShape>(Write(*solid))->GetDashStyle(), nullptr);
    CZM_TalvoStrokeStyle::Lengths lengths {};
    lengths[0] = 7.0;
    lengths[1] = 3.0;
    lengths[2] = 1.0;
    lengths[3] = 3.0;
    auto custom = std::make_unique<CZM_TalvoStrokeStyle>(lengths);
    custom->SetCustom(true);
    custom->UpdateCount();
    // Equal to the custom style but never put in the list, so the last check compares the entry
    // the reader made by its value.
    CZM_TalvoStrokeStyle unlisted(lengths);
    unlisted.SetCustom(true);
    unlisted.UpdateCount();
    auto dashed = MakeShape();
    dashed->SetDashStyle(custom.get(), false);
    const std::vector<std::uint8_t> bytes = Write(*dashed);
    // Counted after writing and before the first read, so the one new entry can come only from
    // reading.
    const int before = list.GetCount();
    // The shape read here is gone at the end of the statement. The pointer can still be used
    // because the style belongs to the list.
    const CZM_TalvoStrokeStyle* once = Read<CZM_TalvoObjectShape>(bytes)->GetDashStyle();
    const CZM_TalvoStrokeStyle* twice = Read<CZM_TalvoObjectShape>(bytes)->GetDashStyle();
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once, twice);
    EXPECT_EQ(list.GetCount(), before + 1);
    EXPECT_TRUE(*once == unlisted);
}

TEST_F(ObjectBinaryTest, GroupsReadTheirChildrenAndDecorationsStandInForTheirObject)
{
    CZM_TalvoObjectGroup group;
    group.AddChild(MakeShape());
    auto inner = std::make_unique<CZM_TalvoObjectGroup>();
    inner->AddChild(MakeShape());
    inner->AddChild(std::make_unique<CZM_TalvoObjectShape>());  // an empty outline
    group.AddChild(std::move(inner));
    auto read = Read<CZM_TalvoObjectGroup>(Write(group));
    ASSERT_EQ(read->GetChildCount(), 2);
    EXPECT_EQ(Nodes(*read->GetChild(0)), Nodes(*MakeShape()));
    ASSERT_EQ(read->GetChild(1)->GetKind(), CZM_ObjectKind::Group);
    ASSERT_EQ(read->GetChild(1)->GetChildCount(), 2);
    // The child without paths must keep its place in the group rather than be left out of the
    // record.
    EXPECT_EQ(read->GetChild(1)->GetChild(1)->GetPathList().GetPathCount(), 0);

    // A shape with a rhinestone template is stored as its stones.
    auto studded = MakeShape();
    const CZM_TalvoRhinestoneSettings settings;
    ASSERT_TRUE(studded->SetRhinestone(&settings, true));
    CZM_BitStreamLittleEndian direct;
    studded->GetRhinestoneObject()->WriteBinary(direct, kKey);
    const std::vector<std::uint8_t> stones = direct.GetBytes(true, nullptr);
    const std::vector<std::uint8_t> asObject = Write(*studded);
    // Sizes are compared because the seeds make the bytes of two records differ even for the same
    // stones.
    EXPECT_EQ(stones.size(), asObject.size());
}

TEST_F(ObjectBinaryTest, DamagedPathsEndWithoutHarm)
{
    // A record whose last path ends on a lone control point keeps what came before it.
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
    paths.LineTo(50.0, 0.0);
    paths.EndPath(CZM_PathEnd::AsIs);
    // Added after EndPath, straight to the path, to leave a control point with no curve to
    // complete. Three nodes are written and the two before it are expected back.
    paths.GetPath(0)->AddNode(std::make_unique<CZM_TalvoPathNode>(60.0, 10.0, CZM_NodeType::Control));
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    auto read = Read<CZM_TalvoObjectShape>(Write(*shape));
    ASSERT_EQ(read->GetPathList().GetPathCount(), 1);
    EXPECT_EQ(read->GetPathList().GetPath(0)->GetNodeCount(), 2);

    // A record cut off in its paths reads what is there and stops.
    std::vector<std::uint8_t> bytes = Write(*MakeShape());
    bytes.resize(bytes.size() - 30);
    auto cut = Read<CZM_TalvoObjectShape>(bytes);
    // Only an upper limit is checked: the read must come to an end and must not make up nodes for
    // the missing bytes.
    EXPECT_LE(cut->GetPathList().GetNodeCount(), MakeShape()->GetPathList().GetNodeCount());
}

TEST_F(ObjectBinaryTest, TheOlderLayoutIsScaledByItsOrigin)
{
    // Seeds and key 0 give offsets of 0 for the first path, so the record can be written here.
    CZM_BitStreamLittleEndian stream;
    // The fields carry no tags, so their order and widths must be just what ReadLegacyBinary
    // takes. One value more or less would shift everything after it.
    stream.WriteUInt32Ordered(0);  // seed 1
    stream.WriteUInt16Ordered(3);
    stream.WriteBlock(reinterpret_cast<const std::uint8_t*>("Old"), 3);
    stream.WriteUInt32Ordered(0);  // seed 2
    stream.WriteUInt32Ordered(0);  // dropped
    stream.WriteDouble(0.75);
    stream.WriteDouble(0.75);
    stream.WriteUInt32Ordered(1);  // one path
    // The node count comes first, then for each node x, y and a 32-bit value.
    stream.WriteUInt32Ordered(3);
    for (const auto& [x, y] : {std::pair {0.0, 0.0}, std::pair {96.0, 0.0}, std::pair {96.0, 96.0}}) {
        stream.WriteDouble(x);
        stream.WriteDouble(y);
        stream.WriteUInt32Ordered(0);
    }
    CZM_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.SetBuffer(stream.GetBytes(true, nullptr)));
    CZM_TalvoObjectShape shape;
    shape.ReadLegacyBinary(reader, 0);
    EXPECT_EQ(std::string_view(shape.GetName()), "Old");
    EXPECT_NEAR(shape.GetStoredSourceOrigin().x, 0.75, 1e-12);
    EXPECT_DOUBLE_EQ(shape.GetSourceScale(), 96.0);
    EXPECT_EQ(shape.GetPathList().GetNodeCount(), 3);
    // The outline is 96 across. Scaled by the origin of 0.75 it is 72 units, and at 96 units to
    // the inch that is a width of 0.75.
    EXPECT_NEAR(shape.GetWidth(), 0.75, 1e-9);
}

TEST_F(ObjectBinaryKindsTest, EveryKindReadsBackInsideAGroupAndLeavesTheNextRecordInPlace)
{
    const marlo::test::TempDir pictures;
    // Takes the container over, fills it and hands it back. The second shape is moved so that the
    // two outlines differ and children read in the wrong order would show.
    const auto twoShapes = [](std::unique_ptr<CZM_TalvoObject> container) {
        container->AddChild(MakeShape());
        auto second = MakeShape();
        second->Translate(2.0, 1.0, CZM_TransformFlags::Commit);
        container->AddChild(std::move(second));
        return container;
    };
    // readAs is the kind expected from the record, which need not tell the classes apart: a group
    // on a path and a text both come back as plain groups.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CZM_TalvoObject>()> make;
        CZM_ObjectKind readAs;
        int children;
    };
    const std::vector<Case> cases {
        {"shape", [] { return std::unique_ptr<CZM_TalvoObject>(MakeShape()); }, CZM_ObjectKind::Shape, 0},
        {"clip shape",
         [] {
             auto clip = std::make_unique<ClipShape>();
             const auto outline = MakeShape();
             (void)clip->GetPathList().AppendCopies(&outline->GetPathList(), CZM_PathCopy::BakeCurrent);
             clip->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
             return std::unique_ptr<CZM_TalvoObject>(std::move(clip));
         },
         CZM_ObjectKind::ClipChild, 0},
        {"group", [&] { return twoShapes(std::make_unique<CZM_TalvoObjectGroup>()); }, CZM_ObjectKind::Group,
         2},
        {"layer folder", [&] { return twoShapes(std::make_unique<CZM_TalvoObjectGroupFolder>()); },
         CZM_ObjectKind::LayerFolder, 2},
        {"canvas", [&] { return twoShapes(std::make_unique<CZM_TalvoObjectCanvas>()); },
         CZM_ObjectKind::Canvas, 2},
        {"group on a path", [&] { return twoShapes(std::make_unique<CZM_TalvoObjectGroupPath>()); },
         CZM_ObjectKind::Group, 2},
        {"text",
         [&] {
             // Two letters give the two children this case expects.
             auto text = std::make_unique<CZM_TalvoObjectGroupText>();
             Type(*text, "AB");
             return std::unique_ptr<CZM_TalvoObject>(std::move(text));
         },
         CZM_ObjectKind::Group, 2},
        {"picture",
         [&] {
             // The picture goes through a file because ImportFile takes a path. The temporary
             // folder is declared outside the cases and so lasts until they have all run.
             CZM_Image pixels;
             EXPECT_TRUE(pixels.Create(4, 2, 32));
             const std::filesystem::path file = pictures.path() / "dot.png";
             EXPECT_TRUE(pixels.SavePng(file));
             auto image = std::make_unique<CZM_TalvoObjectImage>();
             EXPECT_TRUE(image->ImportFile(CZM_FilePath(file)));
             image->Translate(0.5, 0.25, CZM_TransformFlags::Commit);
             return std::unique_ptr<CZM_TalvoObject>(std::move(image));
         },
         CZM_ObjectKind::Image, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // [object, last]: the object's record must end where the last shape's begins.
        CZM_TalvoObjectGroup group;
        // The group owns the object. The pointer stays good for the comparison below because the
        // group lives to the end of the pass.
        CZM_TalvoObject* object = group.AddChild(c.make());
        auto last = MakeShape();
        last->SetName("last");
        group.AddChild(std::move(last));
        const std::vector<std::uint8_t> bytes = Write(group);

        CZM_BitReaderLittleEndian reader;
        ASSERT_TRUE(reader.SetBuffer(bytes));
        CZM_TalvoObjectGroup read;
        read.ReadBinary(reader, kKey);
        // Nothing may be left over, but this alone would miss two errors that cancel out. The name
        // and outline of the last shape, checked below, show that its record began in the right
        // place.
        EXPECT_EQ(reader.GetRemaining(), 0u);
        ASSERT_EQ(read.GetChildCount(), 2);
        const CZM_TalvoObject& back = *read.GetChild(0);
        EXPECT_EQ(back.GetKind(), c.readAs);
        EXPECT_EQ(back.GetChildCount(), c.children);
        EXPECT_EQ(TreeNodes(back), TreeNodes(*object));
        EXPECT_EQ(std::string_view(read.GetChild(1)->GetName()), "last");
        EXPECT_EQ(Nodes(*read.GetChild(1)), Nodes(*MakeShape()));
    }
}

TEST_F(ObjectBinaryTest, AShapeRecordThatStatesChildrenIsReadPastThem)
{
    // A record of a kind read back as a shape may still carry children: they are passed over.
    auto shape = MakeShape();
    // Any object can hold children, so a plain shape serves to write a record that states two of
    // them.
    shape->AddChild(MakeShape());
    shape->AddChild(MakeShape());
    std::vector<std::uint8_t> bytes = Write(*shape);
    const std::vector<std::uint8_t> next = Write(*MakeShape());
    bytes.insert(bytes.end(), next.begin(), next.end());
    CZM_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.SetBuffer(bytes));
    CZM_TalvoObjectShape first;
    first.ReadBinary(reader, kKey);
    CZM_TalvoObjectShape second;
    // The same reader goes on from where the first record ended. Had the children not been passed
    // over, this would start inside one of them.
    second.ReadBinary(reader, kKey);
    EXPECT_EQ(first.GetChildCount(), 0);
    EXPECT_EQ(Nodes(second), Nodes(*MakeShape()));
    EXPECT_EQ(reader.GetRemaining(), 0u);
}
