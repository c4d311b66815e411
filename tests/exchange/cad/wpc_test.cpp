// WPC drawing files, written here field by field.
#include "cad_test_support.h"
#include "exchange/cad/object_importer_wpc.h"
#include "exchange/cad/wpc_reader.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

/// A WPC file under construction.
struct Wpc {
    // The writers below append here and return the object, so a chain of calls reads in file
    // order. Nothing is patched afterwards, so counts and lengths must be right when they are
    // written.
    std::vector<std::uint8_t> bytes;

    Wpc& U8(std::uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: U16(0x8001) appends 01 80. U32 builds on this with the low word first, so
    // U32(108) becomes 6C 00 00 00.
    Wpc& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Wpc& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Wpc& Words(int n, std::uint32_t v = 0)
    {
        for (int i = 0; i < n; ++i)
            U32(v);
        return *this;
    }
    Wpc& F64(double v)
    {
        std::uint8_t b[8];
        // Copies the double as the host stores it, so its byte order agrees with the integer
        // writers only on a little-endian machine.
        std::memcpy(b, &v, 8);
        bytes.insert(bytes.end(), b, b + 8);
        return *this;
    }
    Wpc& Str8(std::string_view s)
    {
        // The length takes one byte, so s may hold at most 255 characters; an empty string is a
        // single zero byte.
        U8(static_cast<std::uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    /// The file head and document header, then the element count.
    Wpc& Head(std::uint16_t elements)
    {
        U32(7).U32(0).Str8("").U32(0);
        U32(1).F64(0).F64(0).U8(0).U32(0).U32(1).U32(0).U8(0).F64(0).Str8("doc").Str8("").Words(0);
        for (int i = 0; i < 5; ++i)
            U8(0);
        Str8("").Words(7);
        // The count comes last so that the elements can follow directly. It is the caller's number
        // and is not compared with what gets appended, so each test has to keep the two in step.
        return U8(0).U8(0).U8(0).U16(elements);
    }
    // The reader needs these two words: the truncation test expects a failure even when just the
    // last byte is cut off.
    Wpc& Tail() { return Words(2); }
    Wpc& Declare(std::string_view name, std::uint16_t schema = 108)
    {
        // 0xFFFF marks a class named here for the first time. Unlike in Str8, the length of the
        // name takes two bytes. The element's body has to follow at once.
        U16(0xFFFF).U16(schema).U16(static_cast<std::uint16_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        return *this;
    }
    // The high bit marks a reference to a class already declared: Refer(4) writes 0x8004. Index
    // 0x7FFF would give 0xFFFF, the mark Declare writes, so indexes must stay below it.
    Wpc& Refer(int index) { return U16(static_cast<std::uint16_t>(0x8000 | index)); }
    Wpc& Placement(double x1, double y1, double x2, double y2)
    {
        // The corners are in inches with y growing upwards, which is why the import tests expect a
        // mirrored drawing.
        return Words(6).U8(0).F64(x1).F64(y1).F64(x2).F64(y2).U8(0);
    }
    /// The style part's core with no fill record: outline, then fill style and colour.
    Wpc& Core(std::uint32_t fillStyle = 5, std::uint32_t fillColor = 0)
    {
        // Circles written with these defaults bring no fill call in the expected lists, while Path
        // passes 0 and 255 and gets "fill0/255" back.
        return U32(0).U32(0).U32(1).U32(0).U32(0).U32(fillStyle).U32(fillColor).U32(0).U32(0);
    }
    /// A path body (schema 108) with segment kinds and points.
    Wpc& Path(std::vector<std::uint32_t> kinds, std::vector<std::pair<double, double>> points)
    {
        // Both counts are taken from their own vector and never compared, so a test can pass too
        // few points on purpose. The placement box is the same for each path, whatever its points
        // are.
        Placement(0, 0, 1, 1).U32(0).Core(0, 255).Words(23).U32(static_cast<std::uint32_t>(kinds.size()));
        for (std::uint32_t k : kinds)
            U32(k);
        U32(static_cast<std::uint32_t>(points.size()));
        for (const auto& [x, y] : points)
            F64(x).F64(y);
        return *this;
    }
    Wpc& Circle(double x1, double y1, double x2, double y2)
    {
        return Placement(x1, y1, x2, y2).U32(0).Core().Words(21).U32(0).F64(0).F64(0).F64(0).F64(0);
    }
    // Unlike paths and circles, a drill point carries no style core, just five words after its
    // box.
    Wpc& Drill(double x1, double y1, double x2, double y2) { return Placement(x1, y1, x2, y2).Words(5); }
    Wpc& FontBlock()
    {
        Words(8);
        bytes.insert(bytes.end(), {'F', 0});
        return U8(0).Words(6);
    }
    /// A text line (schema 108) of one character in a box of ten-thousandths of an inch.
    Wpc& TextLine(std::string_view font, std::uint16_t code, std::uint32_t x1, std::uint32_t y1,
                  std::uint32_t x2, std::uint32_t y2, double size)
    {
        Placement(0, 0, 1, 1).U32(0).Core().Words(23).Words(10).U8(0).FontBlock().U32(1);
        // The character brings a font block of its own, then the font name, its code and its box.
        // A box from 10000 to 20000 is one inch wide.
        U32(0).FontBlock().Str8(font).Words(7).U8(0).U32(code).Words(4).U32(x1).U32(y1).U32(x2).U32(y2).Words(
            51);
        for (int i = 0; i < 4; ++i)
            F64(0);
        F64(size).F64(0).F64(0).F64(0).Words(3);
        return Words(10).Str8("").Words(6).U8(0);
    }
    /// A bitmap of w x h blue-green-red pixels placed in the box.
    Wpc& Bitmap(std::uint32_t w, std::uint32_t h, double x1, double y1, double x2, double y2)
    {
        U8(0).Words(2).Str8("").U8(0).Words(23).U32(24).U32(w).U32(h).Words(7).U32(0).Words(2);
        // Three bytes per pixel with no padding between rows: 2 x 2 pixels take 12 bytes.
        for (std::uint32_t i = 0; i < w * h; ++i)
            U8(255).U8(0).U8(0);
        // The placement follows the pixels here, where paths, circles, drill points and text lines
        // begin with theirs.
        return Words(2).Placement(x1, y1, x2, y2);
    }
};

// Turns the reader's calls into short words, so comparing one list checks both which calls came
// and in what order. Coordinates are dropped. A "shape" or "group" without its closing word shows
// that reading stopped inside it.
struct Recorder : CZM_WpcSink {
    std::vector<std::string> calls;
    void BeginGroup() override { calls.push_back("group"); }
    void EndGroup() override { calls.push_back("/group"); }
    void BeginShape() override { calls.push_back("shape"); }
    void EndShape() override { calls.push_back("/shape"); }
    // Leaves no trace, so outlines are missing from the expected lists even though the style core
    // holds one.
    void OutlineAttributes(std::uint32_t, std::uint32_t, std::uint32_t) override { }
    void FillAttributes(std::uint32_t style, std::uint32_t color) override
    {
        calls.push_back("fill" + std::to_string(style) + "/" + std::to_string(color));
    }
    void PatternImage(const CZM_Image&, std::uint32_t) override { calls.push_back("pattern"); }
    void MoveTo(double, double) override { calls.push_back("M"); }
    void LineTo(double, double) override { calls.push_back("L"); }
    void CurveTo(double, double, double, double, double, double) override { calls.push_back("C"); }
    void Arc(double, double, double, double, double, double) override { calls.push_back("A"); }
    void Circle(const CZM_WpcBox&) override { calls.push_back("circle"); }
    void Ellipse(const CZM_WpcBox&) override { calls.push_back("ellipse"); }
    void DrillPoint(const CZM_WpcBox&) override { calls.push_back("drill"); }
    void Image(const CZM_Image&, const CZM_WpcBox&) override { calls.push_back("image"); }
    void TextLine(std::span<const CZM_FileFuntimeWpc_GlyphRecord>) override { calls.push_back("text"); }
};

using Calls = std::vector<std::string>;

// Reads with a fresh reader and returns the calls even when reading fails, so a test can see how
// far it got. Both out pointers may be null.
Calls Read(const Wpc& file, bool* ok = nullptr, CZM_FileFuntimeWpc_Reader::Error* error = nullptr)
{
    Recorder r;
    CZM_FileFuntimeWpc_Reader reader;
    const bool read = reader.ReadContent(file.bytes, r);
    if (ok)
        *ok = read;
    if (error)
        *error = reader.GetError();
    return r.calls;
}

TEST(WpcReader, ClassesAndElementsShareOneNumbering)
{
    bool ok = false;
    // A drawing without elements is valid for the reader; the importer refuses the same bytes in
    // JunkFails.
    EXPECT_TRUE(Read(Wpc().Head(0).Tail(), &ok).empty());
    EXPECT_TRUE(ok);
    // Path declares class 1; the second path refers to it; a circle first used by the third
    // element gets index 4.
    Wpc file;
    file.Head(4)
        .Declare("EPath")
        .Path({0, 1}, {{0, 0}, {1, 0}})
        .Refer(1)
        .Path({0, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 0}});
    // The two path elements took indexes 2 and 3, so the circle's class becomes 4. Counting
    // classes alone would make it 2, and Refer(4) would then name nothing.
    file.Declare("ECircle").Circle(0, 0, 2, 1).Refer(4).Circle(0, 0, 1, 1).Tail();
    // Kind 0 uses one point for a move, kind 1 one for a line and kind 2 three for a curve, so {0,
    // 2} needs four points.
    EXPECT_EQ(Read(file, &ok),
              (Calls {"shape", "M", "L", "/shape", "fill0/255", "shape", "M", "C", "/shape", "fill0/255",
                      "circle", "circle"}));
    EXPECT_TRUE(ok);
}

TEST(WpcReader, PathsNeedTheirPoints)
{
    bool ok = true;
    CZM_FileFuntimeWpc_Reader::Error error {};
    EXPECT_EQ(
        Read(Wpc().Head(1).Declare("EPath").Path({0, 1, 2}, {{0, 0}, {1, 0}, {1, 1}, {2, 2}, {3, 3}}).Tail(),
             &ok),
        (Calls {"shape", "M", "L", "C", "/shape", "fill0/255"}));
    EXPECT_TRUE(ok);
    // The kinds need 1 + 1 + 3 = 5 points and get four. The move and the line are already
    // delivered when the curve finds two of its three points, so the list ends without "/shape".
    EXPECT_EQ(Read(Wpc().Head(1).Declare("EPath").Path({0, 1, 2}, {{0, 0}, {1, 0}, {1, 1}, {2, 2}}).Tail(),
                   &ok, &error),
              (Calls {"shape", "M", "L"}));
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, CZM_FileFuntimeWpc_Reader::Error::SegmentPoints);
    (void)Read(Wpc().Head(1).Declare("EPath").Path({7}, {{0, 0}}).Tail(), &ok, &error);
    EXPECT_EQ(error, CZM_FileFuntimeWpc_Reader::Error::SegmentKind);
}

TEST(WpcReader, PicturesNestAndSkipUnknownReferences)
{
    bool ok = false;
    Wpc file;
    // The picture counts two children, and the reference to class 9 is one of them. It has no
    // body, so the reader must go straight on to the drill point's declaration.
    file.Head(1).Declare("EPicture", 100).Words(2).U32(2).Refer(9).Declare("CPointDrille").Drill(0, 0, 1, 1);
    file.Words(5).U8(0).F64(0).F64(0).F64(0).F64(0).U8(0).Tail();
    EXPECT_EQ(Read(file, &ok), (Calls {"group", "drill", "/group"}));
    EXPECT_TRUE(ok);
    // The group is opened before the schema is refused, so a failed picture leaves "group" without
    // its end.
    EXPECT_TRUE(Read(Wpc().Head(1).Declare("EPicture", 108).Words(2).U32(0).Tail(), &ok) == Calls {"group"});
    EXPECT_FALSE(ok) << "pictures have no schema 108";
    (void)Read(Wpc().Head(1).Refer(3).Tail(), &ok);
    EXPECT_FALSE(ok) << "a top-level reference to no class";
}

TEST(WpcReader, DamagedFilesFailWithoutHanging)
{
    Wpc good;
    good.Head(2).Declare("EPath").Path({0, 1}, {{0, 0}, {1, 0}}).Declare("ECircle").Circle(0, 0, 1, 1).Tail();
    // Tries each proper prefix, from no bytes to one byte short, so the data runs out once inside
    // each field. The length in the message tells which cut was accepted.
    for (std::size_t length = 0; length < good.bytes.size(); ++length) {
        Wpc cut;
        cut.bytes.assign(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(length));
        bool ok = true;
        (void)Read(cut, &ok);
        EXPECT_FALSE(ok) << length;
    }
    // A path that claims a billion segment kinds, and pictures nested beyond any drawing.
    bool ok = true;
    Wpc huge;
    // No bytes stand behind the count, so the reader must give up by itself instead of looping or
    // reserving memory for what is claimed.
    huge.Head(1).Declare("EPath").Placement(0, 0, 1, 1).U32(0).Core().Words(23).U32(1'000'000'000);
    (void)Read(huge, &ok);
    EXPECT_FALSE(ok);
    Wpc deep;
    deep.Head(1).Declare("EPicture", 100);
    // Each round writes a picture whose single child is a reference to class 1, a picture again,
    // so every round goes one level deeper.
    for (int i = 0; i < 200; ++i)
        deep.Words(2).U32(1).Refer(1);
    (void)Read(deep, &ok);
    EXPECT_FALSE(ok);
}

TEST(WpcImport, BuildsShapesMirroredFromTheLeftEdge)
{
    Wpc file;
    file.Head(4).Declare("EPath").Path({0, 1, 1, 1, 1}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}});
    file.Declare("ECircle").Circle(3, 1, 5, 2);  // 2 x 1 inch box: a circle of radius 1
    file.Declare("CPointDrille").Drill(1, 4, 1.5, 4.5);
    file.Declare("EPath").Path({0, 3}, {{1, 0}, {0, 0}, {1, 0}, {0, 1}});  // an arc around (0, 0)
    file.Tail();
    CZM_TalvoObjectImporterWpc importer;
    const auto root = importer.ImportFromMemory(file.bytes, CZM_ImportFlags::None, "logo.wpc");
    ASSERT_TRUE(root) << importer.GetLastError();
    ASSERT_EQ(root->GetChildCount(), 4);
    EXPECT_NEAR(root->GetTightBox().left, 0, 1e-6) << "the left edge at x = 0";

    const CZM_TalvoObject& square = *root->Children()[0];
    // The path has no closing segment; its fifth point repeats the first, (1, 1), and that alone
    // must close it.
    EXPECT_TRUE(square.GetPathList().GetPath(0)->IsClosed());
    EXPECT_NEAR(square.GetTightBox().Width(), 96, 1e-6);
    const CZM_Bounds& circle = root->Children()[1]->GetTightBox();
    EXPECT_NEAR(circle.Width(), 2 * 96, 0.01);
    EXPECT_NEAR(circle.Height(), 2 * 96, 0.01) << "the box's height does not count";
    EXPECT_EQ(root->Children()[2]->GetPathList().GetPathCount(), 3) << "square and two diagonals";

    // File y 4..4.5 (the drill point, highest up) lands at the top of the mat.
    const double top = root->GetTightBox().top;
    EXPECT_NEAR(root->Children()[2]->GetTightBox().top, top, 1e-6);

    const CZM_TalvoPath* arc = root->Children()[3]->GetPathList().GetPath(0);
    EXPECT_EQ(arc->GetNodeCount(), 4) << "a quarter turn is one cubic";
}

TEST(WpcImport, ArcsTurnByTheirFlag)
{
    const auto arcNodes = [](double flag, double ex, double ey) {
        Wpc file;
        file.Head(2).Declare("EPath").Path({0, 3}, {{1, 0}, {0, 0}, {flag, 0}, {ex, ey}});
        file.Declare("ECircle").Circle(-3, -3, -2, -2).Tail();
        CZM_TalvoObjectImporterWpc importer;
        const auto root = importer.ImportFromMemory(file.bytes, CZM_ImportFlags::None, "a.wpc");
        EXPECT_TRUE(root);
        // A failed import gives 0, which no check below expects, so it shows up as a wrong count
        // instead of a null access. ASSERT_TRUE cannot stand here because it returns without a
        // value.
        return root ? root->Children()[0]->GetPathList().GetPath(0)->GetNodeCount() : 0;
    };
    // One start node plus three per cubic: a quarter turn gives 1 + 3 = 4, a half turn 1 + 2 * 3 =
    // 7, and an arc that draws nothing keeps just its start.
    EXPECT_EQ(arcNodes(0, 0, 1), 4);
    EXPECT_EQ(arcNodes(0, -1, 0), 7) << "a half turn is two cubics";
    EXPECT_EQ(arcNodes(1, 0, 1), 4) << "the other way round another centre";
    EXPECT_EQ(arcNodes(0, 1, 0), 1) << "an arc back to its start draws nothing";
}

TEST(WpcImport, TextLinesAndBitmapsComeIn)
{
    Wpc file;
    file.Head(2).Declare("ETextLine").TextLine("Liberation Sans", 'H', 10000, 10000, 20000, 25000, 1.5);
    file.Declare("EBitmap").Bitmap(2, 2, 3, 1, 5, 2).Tail();
    CZM_TalvoObjectImporterWpc importer;
    const auto root = importer.ImportFromMemory(file.bytes, CZM_ImportFlags::None, "sign.wpc");
    ASSERT_TRUE(root) << importer.GetLastError();
    ASSERT_EQ(root->GetChildCount(), 2);
    const CZM_TalvoObject& line = *root->Children()[0];
    ASSERT_EQ(line.GetChildCount(), 1) << "one letter";
    EXPECT_GT(line.Children()[0]->GetPathCountRaw(), 0);
    EXPECT_NEAR(line.GetTightBox().Width(), 96, 1) << "sized to its box: 1 x 1.5 inches";
    EXPECT_NEAR(line.GetTightBox().Height(), 1.5 * 96, 1);
    const CZM_TalvoObject& picture = *root->Children()[1];
    EXPECT_EQ(picture.GetKind(), CZM_ObjectKind::Image);
    // The width comes from the box, 5 - 3 = 2 inches, and not from the two pixels across.
    EXPECT_NEAR(picture.GetTightBox().Width(), 2 * 96, 0.5);
}

TEST(WpcImport, JunkFails)
{
    CZM_TalvoObjectImporterWpc importer;
    for (const std::vector<std::uint8_t>& junk :
         {std::vector<std::uint8_t> {}, std::vector<std::uint8_t>(500, 0xFF), Wpc().Head(0).Tail().bytes}) {
        // The third input is well formed but holds no elements. Each failure must give a null
        // result and also leave a message for the user.
        EXPECT_EQ(importer.ImportFromMemory(junk, CZM_ImportFlags::None, "x.wpc"), nullptr);
        EXPECT_FALSE(importer.GetLastError().empty());
    }
}

}  // namespace
