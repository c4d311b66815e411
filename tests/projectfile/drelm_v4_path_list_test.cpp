/*
 * Takes path lists through the project codec and back: a sample is written with an in-memory XML
 * writer, the text is parsed again, and the paths are compared node by node. Stored coordinates
 * are shifted by offsets that differ between saves, so the comparisons work on the values read
 * back and not on the written text. Further tests hand point texts straight to the parser, whole
 * or damaged, and look at the damage note the codec keeps in its state. That note outlives a
 * single call, which is why tests of damage start with a codec of their own. The last test pins
 * down the number format on which the point text rests.
 */
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer_memory.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/point_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>

namespace {

// The defaults give a plain cusp anchor, so a call names a type or kind just where the test needs
// another one. The caller owns the node until a path takes it over.
std::unique_ptr<CZM_TalvoPathNode> Node(double x, double y, CZM_NodeType type = CZM_NodeType::Anchor,
                                        CZM_NodeKind kind = CZM_NodeKind::Cusp)
{
    return std::make_unique<CZM_TalvoPathNode>(x, y, type, kind);
}

/// Three paths: an open move-line-curve with every node kind, a closed triangle marked as a hole,
/// and a curved loop closed where its ends met.
void BuildSample(CZM_TalvoPathList& paths)
{
    paths.MoveToNode(Node(10.5, 20.25), CZM_PathEnd::AsIs);
    paths.LineToNode(Node(300.125, -20, CZM_NodeType::Anchor, CZM_NodeKind::Corner));
    // The curve ends on 0.000012 and 1234567, two values that general number formatting may turn
    // into exponent form, which the point grammar does not accept.
    paths.CurveToNodes(Node(40, 25, CZM_NodeType::Control), Node(45.0001, 35, CZM_NodeType::Control),
                       Node(0.000012, 1234567, CZM_NodeType::Anchor, CZM_NodeKind::Smooth));
    paths.LineToNode(Node(7, 8, CZM_NodeType::Anchor, CZM_NodeKind::Symmetric));
    paths.EndPath(CZM_PathEnd::AsIs);
    // The returned pointer is kept because the containment is set after the path has been ended.
    CZM_TalvoPath* triangle = paths.MoveTo(0, 0, CZM_PathEnd::AsIs);
    paths.LineTo(100, 0);
    paths.LineTo(50, 80);
    paths.LineTo(0, 0);
    paths.EndPath(CZM_PathEnd::Close);
    triangle->SetContainment(CZM_Containment::Inner);
    // Closed where its ends met, over a gap too small for a closing line.
    paths.MoveTo(200, 200, CZM_PathEnd::AsIs);
    paths.CurveTo(250, 150, 300, 150, 300, 200);
    paths.CurveTo(300, 250, 250, 250, 200.3, 200.2);
    // The last point (200.3, 200.2) lies about 0.36 from the first, near enough to count as
    // meeting. A failed assertion returns from this helper alone, and the calling test goes on
    // with what was built.
    ASSERT_TRUE(paths.EndPath(CZM_PathEnd::CloseIfEndsMeet)->IsClosed());
}

// Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. The text
// is copied by size after Close and before the local writer is destroyed.
std::string WriteList(CZM_TalvoDrelmV4& codec, const CZM_TalvoPathList& paths, const ZM_EmSize& em)
{
    CZM_XmlWriterMemory writer;
    EXPECT_TRUE(writer.Open(CZM_XmlWriterOptions {}));
    codec.WritePathList(paths, em, writer);
    EXPECT_TRUE(writer.Close());
    return std::string(reinterpret_cast<const char*>(writer.GetBlock()), writer.GetSize());
}

/// Reads the first element below the `xml` root of a written text as a path list.
bool ReadList(CZM_TalvoDrelmV4& codec, const std::string& text, CZM_TalvoPathList& paths, ZM_EmSize& em)
{
    CZM_XmlReader reader;
    CZM_XmlNode root;
    CZM_XmlNodeList children;
    CZM_XmlNode list;
    // Each step fills the node the next one needs, so the order is fixed; a root without children
    // ends here with false.
    if (!reader.LoadMemory(text) || !reader.GetRoot(root) || !root.GetChildren(children)
        || !children.GetItem(0, list))
        return false;
    return codec.ReadPathList(paths, em, list);
}

/// Within the six significant digits a stored coordinate keeps.
void ExpectNear6(double actual, double expected)
{
    // The tolerance grows with the value: about 12.3 for 1234567, but a flat 0.00002 for anything
    // up to 1, where a purely relative bound would shrink to nothing near zero.
    EXPECT_NEAR(actual, expected, 1e-5 * std::max(1.0, std::fabs(expected)) + 1e-5);
}

/// Sets LC_ALL for one scope: numbers in files must not follow the user's locale.
class ScopedLocale {
public:
    // The name of the current locale is copied into a string before the body changes it, since a
    // later setlocale may overwrite the buffer the pointer refers to.
    explicit ScopedLocale(const char* name)
        : old_(std::setlocale(LC_ALL, nullptr))
    {
        // A name the system does not know leaves the locale unchanged.
        std::setlocale(LC_ALL, name);
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, old_.c_str()); }
    // A copy would restore the old locale a second time, at the end of its own scope.
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::string old_;
};

class PathListRoundTrip : public ::testing::TestWithParam<const char*> { };

TEST_P(PathListRoundTrip, KeepsNodesKindsAndContainment)
{
    // Declared first so that writing and reading both run under the tested locale, which is
    // restored when the test ends.
    const ScopedLocale locale(GetParam());
    CZM_TalvoPathList paths;
    BuildSample(paths);
    CZM_TalvoDrelmV4 writerCodec;
    const std::string text = WriteList(writerCodec, paths, {2.5, 0.75});
    // Under a decimal comma 2.5 would come out as 2,5. The match stops before the value of emx, so
    // the test does not depend on it.
    ASSERT_NE(text.find("<path_list emw=\"2.5\" emh=\"0.75\" emx=\""), std::string::npos) << text;

    // A second codec makes the reading rely on the text alone and not on state left from writing.
    CZM_TalvoDrelmV4 readerCodec;
    CZM_TalvoPathList read;
    ZM_EmSize em;
    ASSERT_TRUE(ReadList(readerCodec, text, read, em));
    EXPECT_EQ(em.width, 2.5);
    EXPECT_EQ(em.height, 0.75);
    EXPECT_EQ(readerCodec.State().damage, CZM_DrelmDamage::None);
    ASSERT_EQ(read.GetPathCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const CZM_TalvoPath& expected = *paths.GetPath(p);
        const CZM_TalvoPath& actual = *read.GetPath(p);
        EXPECT_EQ(actual.IsClosed(), expected.IsClosed()) << p;
        EXPECT_EQ(actual.GetContainment(), expected.GetContainment()) << p;
        ASSERT_EQ(actual.GetNodeCount(), expected.GetNodeCount()) << p;
        for (int n = 0; n < actual.GetNodeCount(); ++n) {
            const CZM_TalvoPathNode& a = *actual.GetNode(n);
            const CZM_TalvoPathNode& e = *expected.GetNode(n);
            EXPECT_EQ(a.type, e.type) << p << "/" << n;
            // The kind belongs to anchors; for control points just the type and the position are
            // compared.
            if (a.IsAnchor()) {
                EXPECT_EQ(a.kind, e.kind) << p << "/" << n;
            }
            ExpectNear6(a.originalX, e.originalX);
            ExpectNear6(a.originalY, e.originalY);
        }
    }
}

// German writes a decimal comma, the same character that separates x from y in a point text.
INSTANTIATE_TEST_SUITE_P(Locales, PathListRoundTrip, ::testing::Values("C", "de_DE.UTF-8"));

// A path closed because its ends met (a knife's piece, a traced outline) ends short of its first
// point. It must read back node for node, or every undo and reopening grows it by a closing line.
TEST(PathListCodec, PathsClosedWhereTheirEndsMeetReadBackNodeForNode)
{
    struct Case {
        const char* what;
        CZM_PointD last;
        int nodesRead;
    };
    // Each path has four nodes in memory. A last point 0.36 away or exactly on the first reads
    // back as four; one 10 units away gains a line to the start and reads back as five.
    const Case cases[] = {
        {"ends 0.3 apart", {0.3, 0.2}, 4},
        {"ends on the first point", {0, 0}, 4},
        {"ends far apart: a closing line is added", {0, 10}, 5},
    };
    for (const Case& c : cases) {
        CZM_TalvoPathList paths;
        paths.MoveTo(0, 0, CZM_PathEnd::AsIs);
        paths.LineTo(100, 0);
        paths.LineTo(100, 100);
        paths.LineTo(c.last.x, c.last.y);
        CZM_TalvoPath* path = paths.EndPath(CZM_PathEnd::AsIs);
        // The path is ended as it is and then marked closed, so all three gaps reach the writer in
        // the same way.
        path->SetClosed(true);
        CZM_TalvoDrelmV4 codec;
        CZM_TalvoPathList read;
        ZM_EmSize em;
        ASSERT_TRUE(ReadList(codec, WriteList(codec, paths, {}), read, em)) << c.what;
        ASSERT_EQ(read.GetPathCount(), 1) << c.what;
        const CZM_TalvoPath& back = *read.GetPath(0);
        EXPECT_TRUE(back.IsClosed()) << c.what;
        ASSERT_EQ(back.GetNodeCount(), c.nodesRead) << c.what;
        ExpectNear6(back.GetNode(3)->originalX, c.last.x);
        ExpectNear6(back.GetNode(3)->originalY, c.last.y);
        // With five nodes the last is the end of the added line, back at y 0; with four it is the
        // path's own last point.
        ExpectNear6(back.GetLastNode()->originalY, c.nodesRead == 5 ? 0.0 : c.last.y);
    }
}

TEST(PathListCodec, StoredNumbersChangeFromSaveToSaveAndHoldNoExponent)
{
    CZM_TalvoPathList paths;
    BuildSample(paths);
    CZM_TalvoDrelmV4 codec;
    // Both texts come from one codec and one unchanged list, so a difference can come only from
    // the offsets drawn for each save.
    const std::string first = WriteList(codec, paths, {});
    const std::string second = WriteList(codec, paths, {});
    EXPECT_NE(first, second);
    for (const std::string& text : {first, second}) {
        const std::size_t begin = text.find("pts=\"");
        // The search for the closing quote starts 5 characters on, past pts=" itself. This takes
        // the first path, the one holding 0.000012 and 1234567.
        const std::string points = text.substr(begin, text.find('"', begin + 5) - begin);
        EXPECT_EQ(points.find('e'), std::string::npos) << points;
    }
}

TEST(PathListCodec, DanglingControlPointsAndEmptyPaths)
{
    CZM_TalvoPath open;
    open.AddNode(Node(1, 2));
    open.AddNode(Node(3, 4));
    open.AddNode(Node(5, 6, CZM_NodeType::Control));
    open.AddNode(Node(7, 8, CZM_NodeType::Control));
    // The two control points have no end anchor and so form no curve: the text holds one line, to
    // (3, 4), and still gets its closing semicolon.
    const std::string text = CZM_TalvoDrelmV4::FormatPointText(open, 0, 0, 1);
    EXPECT_EQ(std::count(text.begin(), text.end(), 'L'), 1) << text;
    EXPECT_EQ(text.find('C'), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(" ;")) << text;

    CZM_TalvoPathList paths;
    paths.AddPath(std::make_unique<CZM_TalvoPath>());
    CZM_TalvoDrelmV4 codec;
    // A path without nodes is written without point text, and reading such an element succeeds but
    // adds no path.
    const std::string written = WriteList(codec, paths, {});
    EXPECT_EQ(written.find("pts="), std::string::npos) << written;
    CZM_TalvoPathList read;
    ZM_EmSize em;
    ASSERT_TRUE(ReadList(codec, written, read, em));
    EXPECT_EQ(read.GetPathCount(), 0);
}

TEST(PathListCodec, ParsesTheGrammarAndRemovesOffsets)
{
    const CZM_PointD o1 = PointTextOffset(3, 4, 1, 1);
    const CZM_PointD o5 = PointTextOffset(3, 4, 1, 5);
    std::string text = "Mp:";
    AppendPointNumber(text, 10 + o1.x);
    text += ',';
    AppendPointNumber(text, 20 + o1.y);
    text += " Lc:30,20 Cc:40,25,45,35,";
    AppendPointNumber(text, 50 + o5.x);
    text += ',';
    AppendPointNumber(text, 40 + o5.y);
    text += " ;";
    CZM_TalvoDrelmV4 codec;
    CZM_TalvoPathList paths;
    // The arguments 3, 4 and 1 must equal those given to PointTextOffset above, or the wrong
    // offsets would be taken off.
    CZM_TalvoPath* path = codec.ParsePathPoints(paths, text, 3, 4, 1);
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->IsClosed());
    ASSERT_EQ(path->GetNodeCount(), 5);
    EXPECT_DOUBLE_EQ(path->GetNode(0)->originalX, 10);
    EXPECT_DOUBLE_EQ(path->GetNode(0)->originalY, 20);
    EXPECT_EQ(path->GetNode(2)->type, CZM_NodeType::Control);
    // The letter in Cc describes the anchor the curve ends on, node 4; its control points read as
    // cusps.
    EXPECT_EQ(path->GetNode(2)->kind, CZM_NodeKind::Cusp);
    EXPECT_EQ(path->GetNode(4)->kind, CZM_NodeKind::Corner);
    EXPECT_DOUBLE_EQ(path->GetNode(4)->originalX, 50);
    EXPECT_DOUBLE_EQ(path->GetNode(4)->originalY, 40);
    EXPECT_EQ(codec.State().damage, CZM_DrelmDamage::None);
}

TEST(PathListCodec, ATextOfSeveralMovesBuildsEveryPathWithItsKinds)
{
    // The first path's nodes are made in slots taken together; the later paths' beyond them.
    CZM_TalvoDrelmV4 codec;
    CZM_TalvoPathList paths;
    // The second move ends the first path and starts another. The result is the last path built,
    // while both are owned by the list.
    const CZM_TalvoPath* last
        = codec.ParsePathPoints(paths, "Mp:0,0 Lc:10,0 Ms:20,0 Cp:21,1,22,2,23,3 Lc:30,0 ;", 0, 0, 1);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(paths.GetPathCount(), 2);
    EXPECT_EQ(paths.GetPath(1), last);
    EXPECT_EQ(paths.GetPath(0)->GetNode(1)->kind, CZM_NodeKind::Corner);
    // The move, two control points, the curve's end and the line make five nodes.
    ASSERT_EQ(last->GetNodeCount(), 5);
    EXPECT_EQ(last->GetNode(0)->kind, CZM_NodeKind::Smooth);
    EXPECT_EQ(last->GetNode(1)->type, CZM_NodeType::Control);
    EXPECT_DOUBLE_EQ(last->GetNode(3)->originalX, 23);
    EXPECT_EQ(last->GetNode(4)->kind, CZM_NodeKind::Corner);
    EXPECT_EQ(codec.State().damage, CZM_DrelmDamage::None);

    // A path longer than the slots taken together.
    std::string text = "Mp:0,0";
    // One move and 1499 lines make 1500 nodes. Each x equals the node's index, so a lost or
    // repeated node shows as a shifted value at the next sampled one.
    for (int i = 1; i < 1500; ++i)
        text += " Lc:" + std::to_string(i) + ",1";
    CZM_TalvoPathList longer;
    const CZM_TalvoPath* path = codec.ParsePathPoints(longer, text + " ;", 0, 0, 1);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetNodeCount(), 1500);
    for (int i : {1, 1023, 1024, 1025, 1499}) {
        EXPECT_DOUBLE_EQ(path->GetNode(i)->originalX, i) << i;
        EXPECT_EQ(path->GetNode(i)->kind, CZM_NodeKind::Corner) << i;
    }
}

TEST(PathListCodec, MalformedPointTextsAreNotedAndStopAtTheFault)
{
    // All digits are legal here; the length alone makes the number unacceptable.
    const std::string longNumber(200, '1');
    const char* const damaged[] = {
        "Mp:1,2 Lq:3,4 ;",  // unknown kind letter
        "Mp:1,2 Lp:3,4",  // the last y ends the text
        "Mp:1,2 Lp:3;4 ;",  // a number ended by another character
        "Mp:1,2 L",  // a command at the very end
        "Mp:1,2 Lp3,4 ;",  // no colon
        "Mp:1,2 Cp:1,2,3,4 ;",  // a curve short of its end point
        "Mp:1e-05,2 ;",  // an exponent is outside the grammar
    };
    for (const char* text : damaged) {
        // A new codec for each text, or the damage noted for one would hide a missing note for the
        // next.
        CZM_TalvoDrelmV4 codec;
        CZM_TalvoPathList paths;
        EXPECT_EQ(codec.ParsePathPoints(paths, text, 0, 0, 1), nullptr) << text;
        EXPECT_EQ(codec.State().damage, CZM_DrelmDamage::PointText) << text;
    }
    CZM_TalvoDrelmV4 codec;
    CZM_TalvoPathList paths;
    EXPECT_EQ(codec.ParsePathPoints(paths, "Mp:" + longNumber + ",2 ;", 0, 0, 1), nullptr);
    EXPECT_EQ(codec.State().damage, CZM_DrelmDamage::PointText);
}

TEST(PathListCodec, DamagedPathKeepsItsNodesAndTheListGoesOn)
{
    // The first path breaks off at the unknown kind in Lq, after a move and three lines that lead
    // back to the start; that fifth point is not added.
    const std::string text = "<xml><path_list emx=\"0\">"
                             "<path i=\"1\" t=\"x\" s=\"0\" pts=\"Mp:0,0 Lp:10,0 Lp:10,10 Lp:0,0 Lq:1,1 ;\"/>"
                             "<path i=\"2\" t=\"e\" s=\"0\" pts=\"Mp:20,20 Lp:30,20 ;\"/>"
                             "</path_list></xml>";
    CZM_TalvoDrelmV4 codec;
    CZM_TalvoPathList paths;
    ZM_EmSize em;
    ASSERT_TRUE(ReadList(codec, text, paths, em));
    // The note set by the first path is still there after the second one was read without a fault.
    EXPECT_EQ(codec.State().damage, CZM_DrelmDamage::PointText);
    ASSERT_EQ(paths.GetPathCount(), 2);
    // The next path's move finished the damaged one, closed because its ends meet.
    EXPECT_EQ(paths.GetPath(0)->GetNodeCount(), 4);
    EXPECT_TRUE(paths.GetPath(0)->IsClosed());
    EXPECT_EQ(paths.GetPath(1)->GetContainment(), CZM_Containment::Only);
    EXPECT_FALSE(paths.GetPath(1)->IsClosed());
}

TEST(PathListCodec, UnfinishedLastPathKeepsItsNodes)
{
    // The second text lacks its semicolon, though the space after the final 20 still ends that
    // number. No later move finishes this path, so the end of the list has to.
    const std::string text = "<xml><path_list>"
                             "<path i=\"1\" pts=\"Mp:0,0 Lp:10,0 ;\"/>"
                             "<path i=\"2\" pts=\"Mp:20,20 Lp:30,20 Lp:30,30 Lp:20,20 \"/>"
                             "</path_list></xml>";
    CZM_TalvoDrelmV4 codec;
    CZM_TalvoPathList paths;
    ZM_EmSize em;
    ASSERT_TRUE(ReadList(codec, text, paths, em));
    ASSERT_EQ(paths.GetPathCount(), 2);
    EXPECT_EQ(paths.GetPath(1)->GetNodeCount(), 4);
    EXPECT_TRUE(paths.GetPath(1)->IsClosed());
}

TEST(PointNumber, PlainNotationThatReadsBackExactly)
{
    struct Case {
        double value;
        const char* text;
    };
    // The first rows use the shortest digits that give the same double back. At the limits 1e-12
    // and NaN become 0, and 1e300 is held at 1000000000000, so the text stays within the grammar.
    const Case cases[] = {
        {0.5, "0.5"},
        {2, "2"},
        {1.0 / 3, "0.3333333333333333"},
        {-12.34567, "-12.34567"},
        {384.0 + 3.8125, "387.8125"},
        {1e-05, "0.00001"},
        {1234567, "1234567"},
        {-0.000123456789, "-0.000123456789"},
        {1e-12, "0"},
        {NAN, "0"},
        {1e300, "1000000000000"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendPointNumber(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

}  // namespace
