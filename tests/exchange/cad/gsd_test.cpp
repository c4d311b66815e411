// GSD drawing files, written here record by record.
#include "cad_test_support.h"
#include "exchange/cad/cad_cursor.h"
#include "exchange/cad/gsd_reader.h"
#include "exchange/cad/object_importer_gsd.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_image.h"
#include "objects/styles/pattern_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

/// A GSD file under construction: the head, then records.
struct Gsd {
    std::vector<std::uint8_t> bytes;

    Gsd()
    {
        const std::string_view magic = CZM_FileGraphtecGsd_Reader::kMagic;
        bytes.assign(magic.begin(), magic.end());
        // Records begin at byte 128, after 16 bytes for the signature and 112 more; whatever the
        // signature leaves free is zero.
        bytes.resize(16 + 112, 0);
    }
    Gsd& Raw(std::initializer_list<std::uint8_t> raw)
    {
        bytes.insert(bytes.end(), raw);
        return *this;
    }
    Gsd& U32(std::uint32_t v)
    {
        // Lowest byte first, whatever the byte order of the machine running the test.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    /// A record with double operands.
    Gsd& Doubles(int code, int type, std::initializer_list<double> values)
    {
        // A record opens with four bytes: code, type, the kind of its operands and their count.
        // Kind 4 announces doubles of eight bytes each, and the count has one byte, so at most 255
        // fit.
        Raw({static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(type), 4,
             static_cast<std::uint8_t>(values.size())});
        for (const double v : values) {
            std::uint8_t b[8];
            std::memcpy(b, &v, 8);
            bytes.insert(bytes.end(), b, b + 8);
        }
        return *this;
    }
    /// A record with one small integer operand.
    Gsd& Int(int code, int type, int value)
    {
        // With kind 0 the fourth byte is the value itself instead of a count, so no operand bytes
        // follow and the value must lie between 0 and 255.
        return Raw({static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(type), 0,
                    static_cast<std::uint8_t>(value)});
    }
    Gsd& Text(int code, std::string_view text)
    {
        // Kind 5 is text. The fourth byte is its length, up to 255, and the letters follow without
        // a closing zero.
        Raw({static_cast<std::uint8_t>(code), 4, 5, static_cast<std::uint8_t>(text.size())});
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    Gsd& Page(double w, double h) { return Doubles(3, 3, {w, h}); }
    // Two records: code 0 opens the shape and code 1 says which kind it is. Opening a shape also
    // ends the one before, so a file needs End only once.
    Gsd& Shape(int kind) { return Int(0, 4, 0).Int(1, 4, kind); }
    Gsd& Point(double x, double y) { return Doubles(10, 4, {x, y}); }
    // The end record is just two bytes, with no operand kind or count. Like the other helpers it
    // returns a reference, so a chain begun on a temporary must be copied within the same
    // statement.
    Gsd& End() { return Raw({0, 16}); }
};

/// Records the sink calls as text.
struct Recorder : CZM_GsdSink {
    std::vector<std::string> calls;
    // Rounds to the nearest whole number, so tiny floating-point errors cannot change the expected
    // text.
    static std::string N(double v) { return std::to_string(static_cast<int>(std::lround(v))); }
    void NewOutputShape() override { calls.push_back("new"); }
    void EndOpenPath() override { calls.push_back("end"); }
    void FillColor(int c) override { calls.push_back("fill" + N(c)); }
    void OutlineColor(int c) override { calls.push_back("stroke" + N(c)); }
    void MoveTo(double x, double y) override { calls.push_back("M" + N(x) + "," + N(y)); }
    void LineTo(double x, double y) override { calls.push_back("L" + N(x) + "," + N(y)); }
    // Control points are dropped here, as are the centres and angles in Ellipse and Arc below;
    // those are measured by the import test instead.
    void CurveTo(double, double, double, double, double x, double y) override
    {
        calls.push_back("C" + N(x) + "," + N(y));
    }
    void Ellipse(double, double, double rx, double ry) override
    {
        calls.push_back("E" + N(rx) + "," + N(ry));
    }
    void Arc(double, double, double rx, double ry, double, double, double) override
    {
        calls.push_back("A" + N(rx) + "," + N(ry));
    }
    void Text(const CZM_FileGraphtecGsd_Text& t) override { calls.push_back("T" + t.GetText()); }
    void Image(const CZM_FileGraphtecGsd_Image& i) override
    {
        calls.push_back("I" + N(i.GetImage().GetWidth()) + "x" + N(i.GetImage().GetHeight()));
    }
    void ClosePath() override { calls.push_back("close"); }
};

// Uses a fresh reader and recorder each time. The calls made before a failure are returned as
// well, so a caller that cares about failure has to pass ok.
std::vector<std::string> Calls(const Gsd& file, bool* ok = nullptr)
{
    Recorder r;
    CZM_FileGraphtecGsd_Reader reader;
    const bool read = reader.ReadContent(file.bytes, r);
    if (ok)
        *ok = read;
    return r.calls;
}

using Calls_ = std::vector<std::string>;

TEST(GsdReader, ShapesReportTheirOutlines)
{
    struct Case {
        const char* name;
        Gsd file;
        Calls_ expected;
    };
    // Drawing y points up and is subtracted from the page height: with a height of 300, y 10
    // becomes 290. The rounded rectangle has no page record and shows a height of 1, so y 4
    // becomes -3. The open arc has a first radius of 5 and a ratio of 2, which gives radii 5 and
    // 10; the closed one takes both radii, 5 and 3, from its record.
    const Case cases[] = {
        {"line: each point draws its own segment once",
         Gsd().Page(100, 300).Shape(0).Point(0, 0).Point(10, 0).Point(10, 10).End(),
         {"new", "M0,300", "L10,300", "end", "M10,300", "L10,290", "end"}},
        {"closed polyline",
         Gsd()
             .Page(100, 100)
             .Shape(1)
             .Int(22, 4, 1)
             .Int(11, 4, 3)
             .Doubles(12, 4, {0, 0})
             .Doubles(12, 4, {5, 0})
             .Doubles(12, 4, {5, 5})
             .End(),
         {"new", "L0,100", "L5,100", "L5,95", "close"}},
        {"rounded rectangle as a rectangle",
         Gsd().Shape(9).Point(0, 0).Point(4, 0).Point(4, 4).Point(0, 4).End(),
         {"new", "M0,1", "L4,1", "L4,-3", "L0,-3", "close"}},
        {"arc radii and ratio",
         Gsd()
             .Shape(4)
             .Point(10, 10)
             .Doubles(10, 4, {5, 0})
             .Doubles(21, 4, {2})
             .Doubles(20, 4, {0})
             .Doubles(20, 4, {1})
             .Int(22, 4, 0)
             .End(),
         {"new", "A5,10"}},
        {"closed arc is an ellipse",
         Gsd().Shape(4).Point(10, 10).Doubles(10, 4, {5, 3}).Int(22, 4, 1).End(),
         {"new", "E5,3"}},
        {"text",
         Gsd()
             .Shape(6)
             .Point(10, 10)
             .Doubles(32, 4, {50, 10})
             .Text(34, "Hi")
             .Text(35, "Arial")
             .Int(38, 4, 0)
             .End(),
         {"new", "THi"}},
        {"colours", Gsd().Shape(0).Int(4, 4, 7).Int(16, 5, 9).End(), {"new", "stroke7", "fill9"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Calls(c.file), c.expected) << c.name;
}

TEST(GsdReader, SplinesBecomeBeziers)
{
    Gsd file;
    file.Page(0, 0).Shape(5);
    // The page height is 0, so the reader only changes the sign of y; writing -y brings the points
    // out at the values listed.
    for (const auto& [x, y] : {std::pair {0.0, 0.0}, {10.0, 20.0}, {30.0, 20.0}, {40.0, 0.0}})
        file.Doubles(14, 4, {x, -y});
    file.Int(17, 4, 8);
    // Four equal knots at each end and none between make the four control points exactly one cubic
    // Bezier, so a single curve from (0, 0) to (40, 0) is expected.
    for (const double k : {0, 0, 0, 0, 1, 1, 1, 1})
        file.Doubles(18, 4, {k});
    EXPECT_EQ(Calls(file.End()), (Calls_ {"new", "M0,0", "C40,0", "end"}));
}

TEST(GsdReader, PicturesReadPaddedRows)
{
    Gsd file;
    // The size on the page comes first, then the position. Record 50 opens the pixel data: width
    // 3, height 2, 24 bits a pixel, and two more bytes before the rows.
    file.Shape(8)
        .Doubles(48, 4, {50.8, 25.4})
        .Point(25.4, 0)
        .Raw({50, 4, 0, 0})
        .U32(3)
        .U32(2)
        .U32(24)
        .Raw({0, 0});
    // Three pixels of three bytes make 9, and each row is padded to a multiple of four, here 12. A
    // reader that took 9 would run out of step in the second row.
    for (int row = 0; row < 2; ++row)
        file.Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0});
    // Inside a picture code 1 must not be taken as a shape kind; record 53 then follows the
    // picture's data.
    file.Int(1, 4, 0).Int(53, 4, 0).End();
    EXPECT_EQ(Calls(file), (Calls_ {"new", "I3x2"})) << "code 1 goes to the open picture";
}

TEST(GsdReader, DamagedFilesFail)
{
    bool ok = true;
    Gsd wrong;
    wrong.bytes[15] = 'X';
    // One changed byte in the first 16 must stop the reader before any record is reported,
    // although valid ones follow.
    EXPECT_TRUE(Calls(wrong.Shape(0).Point(0, 0).Point(1, 1), &ok).empty());
    EXPECT_FALSE(ok);
    const Gsd good = Gsd().Shape(0).Point(0, 0).Point(1, 1).End();
    for (std::size_t length = 0; length < good.bytes.size(); ++length) {
        Gsd cut;
        // Replaces the head written by the constructor too, so lengths below 128 really give a
        // file with a broken head.
        cut.bytes.assign(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(length));
        (void)Calls(cut, &ok);
        // Within the head, or within a record (the last point's operands end at size - 2).
        if (length < 128 || (length > good.bytes.size() - 20 && length < good.bytes.size() - 2)) {
            // The whole file has 178 bytes: the last point takes bytes 156 to 175 and the end
            // record the final two. Lengths 159 to 175 therefore cut through that point. Other
            // cuts go unasserted, since one that falls between two records need not be an error.
            EXPECT_FALSE(ok) << length;
        }
    }
    // A picture that claims more rows than the file holds.
    Gsd huge;
    // The claimed size is 100000 x 100000 x 3 bytes, 30 billion, with three bytes of pixels
    // present. The reader has to fail on what the file holds, not trust the claim.
    huge.Shape(8).Raw({50, 4, 0, 0}).U32(100000).U32(100000).U32(24).Raw({0, 0, 1, 2, 3});
    (void)Calls(huge, &ok);
    EXPECT_FALSE(ok);
}

TEST(GsdImport, BuildsShapesTextAndPictures)
{
    Gsd file;
    // The page is 200 mm high, so a drawing y of 160 lands 40 mm from the top; the expected
    // positions below rest on this.
    file.Page(200, 200);
    file.Shape(7).Point(0, 0).Point(50, 0).Point(50, 50).Point(0, 50);  // outer square
    file.Shape(7).Point(10, 10).Point(20, 10).Point(20, 20).Point(10, 20);  // inside it: a hole
    file.Shape(4).Point(100, 100).Doubles(10, 4, {10, 5}).Int(22, 4, 1);  // ellipse 10 x 5 mm
    // A quarter arc of radius 10 about (150, 150), from angle 0 to a right angle. It starts at
    // (160, 150) and ends at (150, 160).
    file.Shape(4)
        .Point(150, 150)
        .Doubles(10, 4, {10, 0})
        .Doubles(20, 4, {0})
        .Doubles(20, 4, {std::numbers::pi / 2})
        .Int(22, 4, 0);
    file.Shape(6)
        .Point(20, 100)
        .Doubles(32, 4, {30, 25.4})
        .Text(34, "AB")
        .Text(35, "Liberation Sans")
        .Int(38, 4, 0);
    // The picture is 2 by 1 inches. Its point is the lower left corner, 1 inch from the left and 3
    // inches below the top of the page, so its top edge lies at 2 inches.
    file.Shape(8)
        .Doubles(48, 4, {50.8, 25.4})
        .Point(25.4, 200 - 3 * 25.4)
        .Raw({50, 4, 0, 0})
        .U32(1)
        .U32(1)
        .U32(24)
        .Raw({0, 0, 9, 9, 9, 0});
    file.Int(53, 4, 0).End();
    CZM_TalvoObjectImporterGsd importer;
    const auto folder = importer.ImportFromMemory(file.bytes, CZM_ImportFlags::None, "logo.gsd");
    ASSERT_TRUE(folder) << importer.GetLastError();
    EXPECT_EQ(std::string_view(folder->GetName()), "logo.gsd");
    ASSERT_EQ(folder->GetChildCount(), 5) << "the hole joined its square";
    EXPECT_EQ(folder->Children()[0]->GetPathList().GetPathCount(), 2);

    // Internal units are 96 to the inch, about 3.78 to the millimetre.
    const double mm = 96 / 25.4;
    const CZM_Bounds& ellipse = folder->Children()[1]->GetTightBox();
    // The record gives half axes of 10 and 5 mm, so the box is twice that.
    EXPECT_NEAR(ellipse.Width(), 20 * mm, 0.05);
    EXPECT_NEAR(ellipse.Height(), 10 * mm, 0.05) << "elliptical, not circular";
    EXPECT_TRUE(folder->Children()[1]->GetPathList().GetPath(0)->IsClosed());

    const CZM_TalvoPath* arc = folder->Children()[2]->GetPathList().GetPath(0);
    // One start node, two control points and one end node.
    EXPECT_EQ(arc->GetNodeCount(), 4) << "a quarter turn is one cubic";
    EXPECT_NEAR(arc->Nodes().front()->x, 160 * mm, 1e-6);
    EXPECT_NEAR(arc->Nodes().back()->y, 40 * mm, 1e-6) << "counter-clockwise from the right, y up";

    const CZM_TalvoObject* text = folder->Children()[3].get();
    // One child for each of the two letters.
    EXPECT_EQ(text->GetChildCount(), 2);
    // The tolerance of 0.2 inch leaves room for the gap between the text's origin and the edge of
    // its first letter, which depends on the font.
    EXPECT_NEAR(text->GetTightBox().left, 20 * mm, 96 * 0.2);

    const CZM_TalvoObject* picture = folder->Children()[4].get();
    EXPECT_EQ(picture->GetKind(), CZM_ObjectKind::Image);
    EXPECT_NEAR(picture->GetTightBox().Width(), 2 * 96, 0.01);
    EXPECT_NEAR(picture->GetTightBox().left, 96, 0.01);
    EXPECT_NEAR(picture->GetTightBox().top, 2 * 96, 0.01);
}

// A single shape is returned itself, without a folder round it, and carries the file's name. Three
// inputs must give null: no bytes, 300 equal bytes without the signature, and a good head with no
// shape after it.
TEST(GsdImport, OneShapeComesBackBareAndJunkFails)
{
    CZM_TalvoObjectImporterGsd importer;
    // The second shape has no points, so it must neither count as a shape nor bring in a folder.
    const Gsd one = Gsd().Shape(0).Point(0, 0).Point(10, 0).Shape(0).End();
    const auto shape = importer.ImportFromMemory(one.bytes, CZM_ImportFlags::None, "one.gsd");
    ASSERT_TRUE(shape);
    EXPECT_FALSE(shape->HasChildren());
    EXPECT_EQ(std::string_view(shape->GetName()), "one.gsd");
    for (const std::vector<std::uint8_t>& junk :
         {std::vector<std::uint8_t> {}, std::vector<std::uint8_t>(300, 0x41), Gsd().End().bytes})
        EXPECT_EQ(importer.ImportFromMemory(junk, CZM_ImportFlags::None, "x.gsd"), nullptr);
}

TEST(GsdObjectBuilder, StepsNoRecordAsksFor)
{
    // The builder adds its shapes to this folder, so the folder is declared first and outlives it.
    CZM_TalvoObjectGroupFolder folder;
    CZM_GsdObjectBuilder builder(folder, "logo");
    const double mm = 96 / 25.4;

    // BeginShape keeps the shape before it, even an empty one; NewOutputShape would drop it.
    builder.BeginShape();
    builder.BeginShape();
    builder.MoveTo(0, 0);
    builder.LineTo(10, 0);
    builder.LineTo(10, 10);
    // Returns to the start without a close call; EndShapePath has to notice that the ends meet.
    builder.LineTo(0, 0);
    builder.EndShapePath();
    ASSERT_EQ(folder.GetChildCount(), 2);
    EXPECT_EQ(folder.Children()[0]->GetPathCountRaw(), 0);
    const CZM_TalvoPath* path = folder.Children()[1]->GetPathList().GetPath(0);
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->IsClosed()) << "its ends meet";
    // A second path on the same shape, whose ends lie apart and which therefore stays open.
    builder.MoveTo(20, 0);
    builder.LineTo(30, 0);
    builder.EndShapePath();
    EXPECT_FALSE(folder.Children()[1]->GetPathList().GetPath(1)->IsClosed());

    // A picture fill goes to the current shape.
    CZM_Image tile;
    ASSERT_TRUE(tile.Create(4, 4, 32));
    builder.AddGradientImage(tile, 0);
    // Starts at None, so finding Pattern afterwards shows that the shape really answered.
    CZM_FillType fill = CZM_FillType::None;
    (void)folder.Children()[1]->GetFillType(fill);
    EXPECT_EQ(fill, CZM_FillType::Pattern);
    const CZM_TalvoPatternFill* pattern = nullptr;
    (void)folder.Children()[1]->GetPatternFill(pattern);
    EXPECT_NE(pattern, nullptr);

    // A placed picture becomes the current object: path records draw nothing into it.
    builder.AddImage(tile, 1, 2, 3, 3.5);
    ASSERT_EQ(folder.GetChildCount(), 3);
    const CZM_TalvoObject& picture = *folder.Children()[2];
    EXPECT_EQ(picture.GetKind(), CZM_ObjectKind::Image);
    EXPECT_NEAR(picture.GetTightBox().left, 96, 0.01);
    EXPECT_NEAR(picture.GetTightBox().top, 2 * 96, 0.01);
    EXPECT_NEAR(picture.GetTightBox().Width(), 2 * 96, 0.01);
    EXPECT_NEAR(picture.GetTightBox().Height(), 1.5 * 96, 0.01);
    // Taken before the stray records, since a picture may own paths of its own; only a change in
    // the number would be wrong.
    const int framePaths = picture.GetPathCountRaw();
    builder.MoveTo(0, 0);
    builder.LineTo(5 * mm, 0);
    builder.FillColor(0x00FF00);
    builder.AddGradientImage(tile, 0);
    EXPECT_EQ(picture.GetPathCountRaw(), framePaths);
    builder.NewOutputShape();
    EXPECT_EQ(folder.GetChildCount(), 4) << "a picture is never dropped as an empty shape";
    // One placed picture and two picture fills. The second fill counts although the current object
    // was a picture.
    EXPECT_EQ(builder.GetPictureCount(), 3);
}

}  // namespace
