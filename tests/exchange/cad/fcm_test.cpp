// FCM cutting files. The layout is checked by a reader of its own here, written from the format
// description rather than from the writer, so that the two cannot share a mistake.
#include "cad_test_support.h"
#include "document/document.h"
#include "document/page.h"
#include "exchange/cad/fcm_file.h"
#include "exchange/cad/object_importer_fcm.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

/// Little-endian fields from a byte array, with a position.
struct Bytes {
    // The array is borrowed, so the vector must outlive this reader; the tests keep it in a local
    // declared first.
    const std::vector<std::uint8_t>& data;
    // The tests also move this forward by hand to pass over fields they do not compare.
    std::size_t at = 0;

    // Builds the value lowest byte first, so 0x10 0x27 read with n = 2 gives 0x2710. The result
    // has 32 bits, so n may be at most 4. The checked access throws past the end of the data, and
    // the position moves only once every byte has been read.
    std::uint32_t U(int n)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint32_t>(data.at(at + i)) << (8 * i);
        at += n;
        return v;
    }
    std::int32_t I() { return static_cast<std::int32_t>(U(4)); }
    float F()
    {
        const std::uint32_t bits = U(4);
        float f;
        // Copies the bit pattern; a cast from the integer would convert its value instead.
        std::memcpy(&f, &bits, 4);
        return f;
    }
    std::string Text(std::size_t n)
    {
        // The position moves first, so the range taken is the n bytes that end at the new
        // position. Zero bytes stay in the string, which lets padding be compared too.
        at += n;
        return std::string(data.begin() + static_cast<std::ptrdiff_t>(at - n),
                           data.begin() + static_cast<std::ptrdiff_t>(at));
    }
};

/// Records what a reader reports.
struct Recorder : CZM_FcmSink {
    std::vector<std::string> calls;
    void BeginPiece() override { calls.push_back("begin"); }
    void EndPiece() override { calls.push_back("end"); }
    void MoveTo(double x, double y) override
    {
        // The casts drop the fraction toward zero, so an expected string holds whole file units,
        // hundredths of a millimetre.
        calls.push_back("M" + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void LineTo(double x, double y) override
    {
        calls.push_back("L" + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    // Only the end point is recorded; the control points of a curve go unchecked by this recorder.
    void CurveTo(double, double, double, double, double x, double y) override
    {
        calls.push_back("C" + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void Marker(double r, double x, double y) override
    {
        // The radius stands before the @ and the centre after it, so 1.5 mm at (42, 42) mm reads
        // R150@4200,4200.
        calls.push_back("R" + std::to_string(int(r)) + "@" + std::to_string(int(x)) + ","
                        + std::to_string(int(y)));
    }
};

/// Two pieces: a closed square with a curve, and a marker. Millimetres 10..30 and 40..44.
CZM_FcmFile TwoPieces()
{
    CZM_FcmFile file;
    file.SetName("star");
    file.SetPreview({'B', 'M', 1, 2, 3});
    // A piece takes its box in millimetres, while the points of its paths are given in inches;
    // hence the conversion below.
    CZM_FcmPiece& square = *file.Content().AddPiece(std::make_unique<CZM_FcmPiece>(10, 10, 30, 30));
    CZM_FcmPath& outline = square.AddPath(static_cast<std::uint32_t>(CZM_FcmPathKind::CutClosed));
    const auto in = [](double mm) { return mm / 25.4; };
    outline.SetStart(in(10), in(10));
    outline.AddPoint(CZM_FcmSegment::Kind::Lines, in(30), in(10));
    // Three points make one cubic: two control points at x 30 and 20, then the end at x 10, all at
    // y 30. It starts from (30, 10), where the line before it ended.
    for (double mm : {30.0, 20.0, 10.0})
        outline.AddPoint(CZM_FcmSegment::Kind::Curves, in(mm), in(30));
    // The outline returns to its start by a line of its own, which makes three segments: lines,
    // curves, lines.
    outline.AddPoint(CZM_FcmSegment::Kind::Lines, in(10), in(10));
    CZM_FcmPiece& stones = *file.Content().AddPiece(std::make_unique<CZM_FcmPiece>(40, 40, 44, 44));
    CZM_FcmPath& stone = stones.AddPath(static_cast<std::uint32_t>(CZM_FcmPathKind::CutClosed));
    stone.SetStart(in(42), in(42));
    // The marker is the only content of this path: it has a start, which serves as the centre, and
    // no segments.
    stone.SetMarker(1.5);
    return file;
}

TEST(FcmFile, WritesTheLayoutByteForByte)
{
    const std::vector<std::uint8_t> data = TwoPieces().WriteStream();
    Bytes b {data};
    EXPECT_EQ(b.Text(8), "#FCM0100");
    EXPECT_EQ(b.U(4), 400000001u);
    // With n = 4 letters in the name and L = 5 preview bytes this is 42, counted from just after
    // this field up to and including the 100 that follows 1WEB.
    EXPECT_EQ(b.U(4), 29u + 2 * 4 + 5);  // B = 29 + 2n + L
    // The short name fills eight bytes, padded with zeros. The length is passed to the string
    // because a plain literal would end at the first zero.
    EXPECT_EQ(b.Text(8), std::string("star\0\0\0\0", 8));
    EXPECT_EQ(b.U(1), 4u);
    // The full name follows its length at two bytes a letter; the first letter is compared and the
    // other three are passed over as 6 bytes.
    EXPECT_EQ(b.U(2), 's');
    b.at += 6;
    EXPECT_EQ(b.Text(8), std::string("\x01\x20\x00\x01\x20\x00\x03\x03", 8));
    EXPECT_EQ(b.U(4), 5u);
    EXPECT_EQ(b.Text(5), std::string("BM\x01\x02\x03", 5));
    EXPECT_EQ(b.Text(4), "1WEB");
    for (std::uint32_t v : {100u, 16u, 0u, 29667u, 29880u, 700u, 2u, 0u})
        EXPECT_EQ(b.U(4), v);
    // Where each piece ends, counted from the start of the piece area and not from the start of
    // the file. Both are kept until the pieces themselves have been walked through.
    const std::uint32_t end1 = b.U(4), end2 = b.U(4);
    EXPECT_EQ(b.U(4), 2u);
    EXPECT_EQ(b.U(2), 0u);
    EXPECT_EQ(b.U(2), 1u);
    // The origin of the two end offsets. The second piece is the last thing in the file, so its
    // end must be the end of the data.
    const std::size_t area = b.at;
    EXPECT_EQ(area + end2, data.size());

    // The square: 20 x 20 mm about (20, 20).
    for (std::uint32_t v : {0u, 0u, 2000u, 2000u, 1u})
        EXPECT_EQ(b.U(4), v);
    // A two by two identity, then an offset to the centre of the box in hundredths of a
    // millimetre: 10 to 30 mm has its centre at 20 mm, which is 2000. The points of the piece are
    // stored relative to that centre.
    for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 2000.0f, 2000.0f})
        EXPECT_EQ(b.F(), v);
    for (std::uint32_t v : {0u, 0u, 4u, 4u})
        EXPECT_EQ(b.U(4), v);
    EXPECT_EQ(b.U(1), 1u);
    EXPECT_EQ(b.Text(3), "A01");
    EXPECT_EQ(b.U(4), 1u);
    // The length of the path record in bytes, counted from after this field; it is compared once
    // the record has been read to its end.
    const std::uint32_t size = b.U(4);
    const std::size_t record = b.at;
    // The last two numbers are the segment count and the marker count: three segments and no
    // marker here, against none and one in the marker piece.
    for (std::uint32_t v : {4u, 2u, 3u, 0u})
        EXPECT_EQ(b.U(4), v);
    EXPECT_EQ(b.U(4), 63u << 24);  // three zero bytes and 63: closed
    // Points round by adding a half and truncating toward zero, as the machines' files do.
    EXPECT_EQ(b.I(), -999);
    // The start lies 10 mm before the centre: -1000 + 0.5 = -999.5, which truncates to -999. On
    // the other side 1000 + 0.5 truncates to 1000, so the two sides are not symmetric.
    EXPECT_EQ(b.I(), -999);
    // Each segment opens with its kind, 0 for lines and 1 for curves, and a count. For lines the
    // count is of points, for curves it is of whole cubics.
    EXPECT_EQ(b.U(4), 0u);
    EXPECT_EQ(b.U(4), 1u);
    EXPECT_EQ(b.I(), 1000);
    EXPECT_EQ(b.I(), -999);
    EXPECT_EQ(b.U(4), 1u);
    EXPECT_EQ(b.U(4), 1u);  // one curve of three points
    // Three points of two four-byte coordinates each.
    b.at += 24;
    EXPECT_EQ(b.U(4), 0u);
    EXPECT_EQ(b.U(4), 1u);
    // The closing line holds one point of 8 bytes, the start again.
    b.at += 8;
    EXPECT_EQ(b.at - record, size);
    // The piece holds nothing after its only path, so the position now equals the first end
    // offset.
    EXPECT_EQ(b.at - area, end1);

    // The marker piece: a 28-byte record with one centre.
    b.at += 4 * 5 + 4 * 6 + 4 * 4 + 1;
    EXPECT_EQ(b.Text(3), "A02");
    EXPECT_EQ(b.U(4), 1u);
    EXPECT_EQ(b.U(4), 28u);
    // Both paths were added as CutClosed, yet the marker's record has 0x12 where the square's has
    // 2. The 150 is the radius of 1.5 mm.
    for (std::uint32_t v : {4u, 0x12u, 0u, 1u, 150u})
        EXPECT_EQ(b.U(4), v);
    // The stone sits at the centre of its piece, 42 mm in a box from 40 to 44, so its offset is 0,
    // and adding a half still truncates to 0.
    EXPECT_EQ(b.I(), 0);
    EXPECT_EQ(b.I(), 0);
    EXPECT_EQ(b.at, data.size());
}

TEST(FcmFile, ReadsWhatItWrites)
{
    Recorder r;
    ASSERT_TRUE(CZM_FcmFile::ReadStream(TwoPieces().WriteStream(), r));
    // The reader adds the piece centre back, so the rounding of the writer shows: 2000 - 999 =
    // 1001 at the near side and 2000 + 1000 = 3000 at the far one. The three segments come back as
    // one call each, since each holds one line or one cubic.
    const std::vector<std::string> expected {"begin",      "M1001,1001",     "L3000,1001",
                                             "C1001,3000", "L1001,1001",     "end",
                                             "begin",      "R150@4200,4200", "end"};
    EXPECT_EQ(r.calls, expected);
}

TEST(FcmFile, NamesPiecesAndRoundsPoints)
{
    // The last two digits are the number within the letter, and 100 moves on to the next letter
    // with 00, not 01.
    for (const auto& [m, name] : {std::pair {1, "A01"}, {9, "A09"}, {10, "A10"}, {100, "B00"}, {105, "B05"}})
        EXPECT_EQ(CZM_FcmFile::PieceName(m), name);
    CZM_FcmFile file;
    // A null piece is turned down with a null result and leaves the list as it was, so no later
    // loop meets an empty entry.
    EXPECT_EQ(file.Content().AddPiece(nullptr), nullptr);
    EXPECT_TRUE(file.Content().pieces.empty());
    CZM_FcmPath& path = file.Content().AddPiece(std::make_unique<CZM_FcmPiece>(0, 0, 20, 20))->AddPath(2);
    // The box runs from 0 to 20 mm, so its centre is at 10 mm and y stays on it. Convert takes
    // inches and gives hundredths of a millimetre from the centre.
    const auto x = [&](double mm) { return path.Convert(mm / 25.4, 10 / 25.4).x; };
    EXPECT_EQ(x(10), 0);
    EXPECT_EQ(x(10.006), 1);
    // At 10.006 mm the offset 0.6 + 0.5 = 1.1 truncates to 1, but here -0.6 + 0.5 = -0.1 truncates
    // to 0. Rounding to the nearest would give -1.
    EXPECT_EQ(x(9.994), 0);

    // Points of one kind run on in one segment; a change of kind starts the next.
    EXPECT_EQ(path.GetLastSegment(), nullptr);
    path.AddPoint(CZM_FcmSegment::Kind::Lines, 0, 0);
    path.AddPoint(CZM_FcmSegment::Kind::Lines, 1, 0);
    path.AddPoint(CZM_FcmSegment::Kind::Curves, 1, 1);
    ASSERT_EQ(path.segments.size(), 2u);
    EXPECT_EQ(path.segments[0].points.size(), 2u);
    // The address is taken after the last point was added, because growing the vector could move
    // its segments.
    EXPECT_EQ(path.GetLastSegment(), &path.segments[1]);
}

TEST(FcmFile, DamagedFilesFailWithoutHanging)
{
    const std::vector<std::uint8_t> good = TwoPieces().WriteStream();
    // Tries each proper prefix, the empty one included. A failure prints the length at which the
    // reader accepted too little data.
    for (std::size_t length = 0; length < good.size(); ++length) {
        Recorder r;
        EXPECT_FALSE(CZM_FcmFile::ReadStream(std::span(good).first(length), r)) << length;
    }
    std::vector<std::uint8_t> magic = good;
    magic[3] = 'X';
    Recorder r;
    EXPECT_FALSE(CZM_FcmFile::ReadStream(magic, r));
    // The signature is checked before anything is reported. This holds for the first use of the
    // recorder only, as the reads after it share the recorder and may report calls before they
    // fail.
    EXPECT_TRUE(r.calls.empty());
    // A piece count of four billion, and a segment of kind 2.
    std::vector<std::uint8_t> count = good;
    // 8 + 4 + 4 bytes of signature and first fields, 29 + 8 + 5 for the block measured by B, then
    // five integers: offset 78, where the 2 for two pieces stands.
    const std::size_t pieces = 8 + 4 + 4 + 29 + 8 + 5 + 4 * 5;
    count[pieces] = count[pieces + 1] = count[pieces + 2] = count[pieces + 3] = 0xFF;
    EXPECT_FALSE(CZM_FcmFile::ReadStream(count, r));
    std::vector<std::uint8_t> kind = good;
    const std::size_t firstSegment = pieces + 4 + 4 + 8 + 4 + 2 * 2 + 65 + 4 + 4 + 4 * 4 + 4 + 8;
    ASSERT_EQ(kind[firstSegment], 0);
    kind[firstSegment] = 2;
    EXPECT_FALSE(CZM_FcmFile::ReadStream(kind, r));
    // A second fixed byte of 4 reads the same.
    std::vector<std::uint8_t> variant = good;
    // Offset 40: the 16 bytes of the start, 8 of short name, 1 of length and 8 of full name, then
    // the last of the eight fixed bytes.
    variant[8 + 4 + 4 + 8 + 1 + 8 + 7] = 0x04;
    Recorder same;
    EXPECT_TRUE(CZM_FcmFile::ReadStream(variant, same));
}

struct Page {
    // Must stand before the page, which is constructed from it; members are also destroyed in
    // reverse, so the page goes first.
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    marlo::test::TempDir dir;

    // Without a parent the object goes under the page's root. The tree takes ownership, and the
    // returned pointer lets a test change the object afterwards.
    CZM_TalvoObject* Add(std::unique_ptr<CZM_TalvoObject> object, CZM_TalvoObject* parent = nullptr)
    {
        return (parent ? *parent : static_cast<CZM_TalvoObject&>(page.GetRoot())).AddChild(std::move(object));
    }
    static std::unique_ptr<CZM_TalvoObject> Square(double left, double top, double size)
    {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AddRectangle({left, top, left + size, top + size});
        // The rectangle was added straight to the path list, so the shape's bounds are brought up
        // to date by hand.
        shape->RecomputePathBounds();
        return shape;
    }
    // Gives null if either the export or the import fails, so each test asserts the result before
    // using it. The file name is fixed, and a second call in one test writes over the first file.
    std::unique_ptr<CZM_TalvoObject> RoundTrip(const CZM_TalvoExportOptions& options = {})
    {
        const auto file = dir / "page.fcm";
        if (!CZM_TalvoObjectExporterFcm().Export(&document, &page, file, options))
            return nullptr;
        CZM_TalvoObjectImporterFcm importer;
        return importer.Import(file, CZM_ImportFlags::None);
    }
};

TEST(FcmExport, RoundTripsWithinTwoHundredthsOfAMillimetre)
{
    Page p;
    auto circle = std::make_unique<CZM_TalvoObjectShape>();
    circle->GetPathList().AddEllipse({200, 100, 330, 180});
    circle->RecomputePathBounds();
    p.Add(std::move(circle));
    CZM_TalvoObject* group = p.Add(std::make_unique<CZM_TalvoObjectGroup>());
    p.Add(Page::Square(100, 100, 50), group);
    p.Add(Page::Square(110, 110, 20), group);
    // The children went in one by one, and the group's box is computed from them only here.
    group->UpdateBoundsFromChildren();
    const auto back = p.RoundTrip();
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string_view(back->GetName()), "page.fcm");
    ASSERT_EQ(back->GetChildCount(), 2) << "the group is one piece";
    // Node by node, each coordinate within 0.02 mm: offsets from the piece centre round by adding
    // a half and truncating toward zero, as the machines' own files do, so up to 0.015 mm.
    const double tolerance = 0.02 / 25.4 * 96;
    // The pointers belong to the page and to the imported tree, which both live to the end of the
    // test. The comparison relies on leaves and paths coming back in the order they were written.
    std::vector<const CZM_TalvoPath*> written, read;
    for (const auto* leaf : marlo::test::Leaves(p.page.GetRoot()))
        for (const CZM_TalvoPath* path : leaf->GetPathList().Paths())
            written.push_back(path);
    for (const auto* leaf : marlo::test::Leaves(*back))
        for (const CZM_TalvoPath* path : leaf->GetPathList().Paths())
            read.push_back(path);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i]->GetNodeCount(), written[i]->GetNodeCount());
        for (int n = 0; n < read[i]->GetNodeCount(); ++n) {
            EXPECT_NEAR(read[i]->Nodes()[n]->x, written[i]->Nodes()[n]->x, tolerance);
            EXPECT_NEAR(read[i]->Nodes()[n]->y, written[i]->Nodes()[n]->y, tolerance);
            EXPECT_EQ(read[i]->Nodes()[n]->IsControlPoint(), written[i]->Nodes()[n]->IsControlPoint());
        }
    }
    for (const auto& child : back->Children())
        for (const CZM_TalvoPath* path : child->GetPathList().Paths())
            EXPECT_TRUE(path->IsClosed());
}

TEST(FcmExport, LeavesOutWhatIsNotCut)
{
    Page p;
    p.Add(Page::Square(0, 0, 40));
    p.Add(Page::Square(50, 0, 40))->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
    p.Add(Page::Square(100, 0, 40))->SetVisible(false);
    CZM_TalvoObject* selected = p.Add(Page::Square(150, 0, 40));
    const auto all = p.RoundTrip();
    ASSERT_TRUE(all);
    // The first square and the one at 150 remain; the print-only square and the hidden one leave
    // no piece behind.
    EXPECT_EQ(all->GetChildCount(), 2);
    selected->SetSelected(true, false);
    CZM_TalvoExportOptions options;
    options.selectionOnly = true;
    const auto only = p.RoundTrip(options);
    ASSERT_TRUE(only);
    EXPECT_EQ(only->GetChildCount(), 1);
    EXPECT_NEAR(only->GetTightBox().left, 150, 0.08);
}

TEST(FcmExport, ReadsBackWhatEachOutlineIsFor)
{
    // A drawn square, a group of a cut, two drawn and a print-and-cut square (one piece of three
    // kinds), and a cut square.
    Page p;
    p.Add(Page::Square(0, 0, 40))->SetCutDrawType(CZM_CutDrawType::Draw);
    CZM_TalvoObject* group = p.Add(std::make_unique<CZM_TalvoObjectGroup>());
    p.Add(Page::Square(50, 0, 40), group);
    p.Add(Page::Square(100, 0, 40), group)->SetCutDrawType(CZM_CutDrawType::Draw);
    p.Add(Page::Square(150, 0, 40), group)->SetCutDrawType(CZM_CutDrawType::PrintCutCut);
    p.Add(Page::Square(200, 0, 40), group)->SetCutDrawType(CZM_CutDrawType::Draw);
    group->UpdateBoundsFromChildren();
    p.Add(Page::Square(250, 0, 40));
    const auto back = p.RoundTrip();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetChildCount(), 3) << "one object a piece";
    const auto typeOf = [](const CZM_TalvoObject& object) {
        // Starts from a type that no case below expects, so an answer that left the variable alone
        // would show up as a mismatch.
        CZM_CutDrawType type = CZM_CutDrawType::Score;
        EXPECT_EQ(object.GetCutDrawType(type), CZM_QueryAnswer::Same);
        return type;
    };
    struct Expected {
        CZM_CutDrawType type;
        int paths;
        double left;  // internal units
    };
    const auto check = [&](const CZM_TalvoObject& shape, const Expected& expected) {
        EXPECT_FALSE(shape.HasChildren());
        EXPECT_EQ(typeOf(shape), expected.type);
        EXPECT_EQ(shape.GetPathList().GetPathCount(), expected.paths);
        EXPECT_NEAR(shape.GetTightBox().left, expected.left, 0.08);
    };
    check(*back->Children()[0], {CZM_CutDrawType::Draw, 1, 0});
    const CZM_TalvoObject& piece = *back->Children()[1];
    ASSERT_EQ(piece.GetChildCount(), 3) << "a shape for each kind, in the order they first come";
    check(*piece.Children()[0], {CZM_CutDrawType::Cut, 1, 50});
    // The two drawn squares at 100 and 200 share one shape of two paths, though the print-and-cut
    // square stood between them in the group.
    check(*piece.Children()[1], {CZM_CutDrawType::Draw, 2, 100});
    check(*piece.Children()[2], {CZM_CutDrawType::PrintCutCut, 1, 150});
    check(*back->Children()[2], {CZM_CutDrawType::Cut, 1, 250});
}

TEST(FcmExport, ClipGroupsAreNotCut)
{
    // A clip group on its own and one inside a plain group beside a square: only the squares outside
    // clip groups are cut, and no clip outline.
    Page p;
    p.Add(Page::Square(0, 0, 40));
    // Builds a group whose clip shape is 20 wide and stands before a 40 wide square at the same
    // place, so a leaked clip outline or a leaked square would each add a leaf.
    const auto addClipGroup = [&p](CZM_TalvoObject* parent, double left) {
        CZM_TalvoObject* clipped = p.Add(std::make_unique<CZM_TalvoObjectGroup>(), parent);
        auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
        clip->GetPathList().AddRectangle({left, 0, left + 20, 20});
        clip->RecomputePathBounds();
        p.Add(std::move(clip), clipped);
        p.Add(Page::Square(left, 0, 40), clipped);
        clipped->UpdateBoundsFromChildren();
    };
    addClipGroup(nullptr, 50);
    CZM_TalvoObject* group = p.Add(std::make_unique<CZM_TalvoObjectGroup>());
    p.Add(Page::Square(100, 0, 40), group);
    addClipGroup(group, 150);
    group->UpdateBoundsFromChildren();
    const auto back = p.RoundTrip();
    ASSERT_TRUE(back);
    // The plain square and the group that holds the square at 100. The clip group on its own
    // yields no piece at all.
    EXPECT_EQ(back->GetChildCount(), 2);
    const auto leaves = marlo::test::Leaves(*back);
    ASSERT_EQ(leaves.size(), 2U);
    EXPECT_NEAR(leaves[1]->GetTightBox().left, 100, 0.08);
    EXPECT_NEAR(leaves[1]->GetTightBox().right, 140, 0.08);
}

TEST(FcmExport, BlackoutDropsHolesAndRhinestonesBecomeMarkers)
{
    Page p;
    auto ring = std::make_unique<CZM_TalvoObjectShape>();
    ring->GetPathList().AddRectangle({0, 0, 100, 100});
    ring->GetPathList().AddRectangle({20, 20, 80, 80});
    // Marks the inner square as lying inside the outer one; the test needs that relation for the
    // inner path to count as a hole.
    ring->GetPathList().ClassifyContainment();
    ring->RecomputePathBounds();
    ring->SetStyle(CZM_ObjectStyle::Blackout);
    p.Add(std::move(ring));
    const auto back = p.RoundTrip();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Children().front()->GetPathList().GetPathCount(), 1);

    Page q;
    CZM_TalvoRhinestoneShape stone(Page::Square(0, 0, 10));
    CZM_TalvoRhinestoneSettings settings;
    // The settings only point to the stone, so the stone is declared before them and outlives
    // them.
    settings.stone = &stone;
    CZM_TalvoObject* owner = q.Add(Page::Square(0, 0, 96));
    ASSERT_TRUE(owner->SetRhinestone(&settings, true));
    const int stones = owner->GetOutlinePaths(CZM_OutlineRequest::Any).GetPathCount();
    ASSERT_GT(stones, 4);
    CZM_FcmFile file;
    // Fills a file object directly, without writing or reading, so the pieces can be inspected in
    // memory.
    CZM_TalvoObjectExporterFcm::AddObjects(std::vector<CZM_TalvoObject*> {owner}, file);
    ASSERT_EQ(file.Content().pieces.size(), 1u);
    const auto& paths = file.Content().pieces.front()->paths;
    ASSERT_EQ(static_cast<int>(paths.size()), stones);
    EXPECT_TRUE(paths.front()->IsMarker());
    // The radius is in hundredths of a millimetre: half of 1.5 mm is 0.75 mm, or 75.
    EXPECT_NEAR(paths.front()->markerRadius, 75, 2) << "1.5 mm stones";
}

TEST(FcmExport, PreviewIsATwoColourPictureOfTheExportedPage)
{
    Page p;
    p.Add(Page::Square(0, 0, 96));
    const std::vector<std::uint8_t> bmp = CZM_TalvoObjectExporterFcm::WritePreview(&p.page);
    // The bitmap's two headers take 14 + 40 = 54 bytes. The assertion stops the test before the
    // header bytes below are indexed in a shorter array.
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(bmp[28], 1) << "one bit per pixel";
    // The low two bytes of the width, lowest first; the height is stored the same way four bytes
    // on.
    EXPECT_EQ(bmp[18] | bmp[19] << 8, 92);
    EXPECT_EQ(bmp[22] | bmp[23] << 8, 100);
}

}  // namespace
