#include "exchange/svg/object_importer_svg.h"

#include "foundation/binary/base64.h"
#include "foundation/images/image.h"
#include "foundation/images/png_image.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/styles/gradient.h"
#include "objects/styles/pattern_fill.h"
#include "objects/styles/stroke_style.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/system_font_face.h"
#include "objects/text/test_fonts.h"
#include "support/dash_ends.h"
#include "support/leaf_paint.h"
#include "support/reached_work_limits.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <tuple>

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;

std::unique_ptr<CZM_TalvoObject> Read(CZM_TalvoObjectImporterSvg& importer, std::string_view text,
                                      CZM_ImportFlags flags = CZM_ImportFlags::KeepPlacement)
{
    return importer.ImportFromMemory({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, flags,
                                     "test.svg");
}

std::string Svg(std::string_view attributes, std::string_view body)
{
    return std::string("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "xmlns:xlink=\"http://www.w3.org/1999/xlink\" ")
        + std::string(attributes) + ">" + std::string(body) + "</svg>";
}

/// The first leaf below the object, depth first.
CZM_TalvoObject* FirstLeaf(CZM_TalvoObject* object)
{
    while (object != nullptr && object->HasChildren()) {
        object = object->GetChild(0);
    }
    return object;
}

void CollectLeaves(CZM_TalvoObject& object, std::vector<CZM_TalvoObject*>& out)
{
    if (!object.HasChildren() && !object.IsGroup()) {
        out.push_back(&object);
    }
    for (const auto& child : object.Children()) {
        CollectLeaves(*child, out);
    }
}

/// A file read at 96 units per inch where it places its objects, with its leaves depth first.
struct Read96 {
    explicit Read96(std::string_view text)
        : root(Read(importer, text, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96))
    {
        if (root) {
            CollectLeaves(*root, leaves);
        }
    }
    CZM_TalvoObjectImporterSvg importer;
    std::unique_ptr<CZM_TalvoObject> root;
    std::vector<CZM_TalvoObject*> leaves;
};

/// The boxes of the text objects a 400 by 400 pixel drawing of this body gives, in its order.
std::vector<CZM_Bounds> TextBoxes(const std::string& body)
{
    CZM_TalvoObjectImporterSvg importer;
    const auto root = Read(importer, Svg("width=\"400\" height=\"400\"", body),
                           CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
    std::vector<CZM_Bounds> out;
    if (root == nullptr) {
        ADD_FAILURE() << importer.GetLastError();
        return out;
    }
    root->UpdateBoundsFromChildren();
    for (const auto& child : root->Children()) {
        if (CZM_TalvoObjectGroupText::FromObject(child.get()) != nullptr) {
            out.push_back(child->GetTightBox());
        }
    }
    return out;
}

std::string Gzip(std::string_view text)
{
    z_stream s {};
    EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&s, text.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    s.avail_in = static_cast<uInt>(text.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

}  // namespace

TEST(SvgImport, PaintOrderLaysTheStrokeWhereItIsPaintedAndCutsTheOutlineOnce)
{
    // Each leaf in order from the bottom: "f" filled, "s" stroked, "/print" printed but not cut,
    // "/open" with an open subpath, "m" the marker's small square.
    const auto describe = [](CZM_TalvoObject& root) {
        std::vector<CZM_TalvoObject*> leaves;
        CollectLeaves(root, leaves);
        std::string text;
        for (CZM_TalvoObject* leaf : leaves) {
            text += text.empty() ? "" : " ";
            if (leaf->GetTightBox().Width() < 10) {
                text += "m";
                continue;
            }
            bool open = false;
            for (const CZM_TalvoPath* subpath : leaf->GetPathList().Paths()) {
                open = open || !subpath->IsClosed();
            }
            text += marlo::test::LeafPaint(*leaf) + (open ? "/open" : "");
        }
        return text;
    };
    const std::string marker = "<marker id='m' markerWidth='4' markerHeight='4' markerUnits='userSpaceOnUse'>"
                               "<rect width='4' height='4' fill='#00f'/></marker>";
    const auto path = [](std::string_view paint) {
        return "<path d='M10 10 H90 V60 H10 Z' stroke='#000' stroke-width='8' marker-end='url(#m)' "
            + std::string(paint) + "/>";
    };
    const struct {
        std::string body;
        const char* leaves;
    } cases[] = {
        {path("fill='#0a0'"), "fs m"},
        {path("fill='#0a0' paint-order='normal'"), "fs m"},
        {path("fill='#0a0' paint-order='stroke'"), "s/print f m"},
        {path("fill='#0a0' paint-order='markers'"), "m fs"},
        {path("fill='#0a0' paint-order='fill markers stroke'"), "f m s/print"},
        {"<g style='paint-order: stroke markers'>" + path("fill='#0a0'") + "</g>", "s/print m f"},
        // Without a fill the stroke is the shape's own paint, and the outline is cut as ever.
        {path("fill='none' paint-order='markers stroke'"), "m s"},
        // An outline left open is filled and cut closed; its stroke stays open, printed only.
        {"<path d='M10 10 H90 V60 H10' stroke='#000' stroke-width='8' fill='#0a0'/>", "f s/print/open"},
        {"<path d='M10 10 H90 V60 H10' stroke='#000' stroke-width='8' fill='#0a0' paint-order='stroke'/>",
         "s/print/open f"},
        {"<path d='M10 10 H90 V60 H10' stroke='#000' stroke-width='8' fill='none'/>", "s/open"},
        // Names twice or unknown leave the order as it was.
        {path("fill='#0a0' paint-order='fill fill'"), "fs m"},
        {path("fill='#0a0' paint-order='stroke glow'"), "fs m"},
        // A text's stroke painted first is a printed copy of its glyphs under the glyphs cut.
        {"<text x='5' y='60' font-size='60' fill='#0a0' stroke='#000' stroke-width='4' "
         "paint-order='stroke'>HO</text>",
         "s/print s/print f f"},
        {"<text x='5' y='60' font-size='60' fill='#0a0' stroke='#000' stroke-width='4'>HO</text>", "fs fs"},
    };
    for (const auto& c : cases) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer, Svg("width='100' height='70'", "<defs>" + marker + "</defs>" + c.body));
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        EXPECT_EQ(describe(*root), c.leaves) << c.body;
    }
}

TEST(SvgImport, AMixedElementComesInAsAGroupHoldingItsModeAndIsCutAsDrawn)
{
    // A shape is read into a group of its own that holds the mode; a group holds the mode and
    // its isolation itself. Nothing else comes in: the painter mixes the group as the page lies.
    struct Case {
        const char* body;
        CZM_BlendMode mode;
        bool isolated;
    };
    const Case cases[] = {
        {"<circle cx='50' cy='30' r='20' fill='#0ff' style='mix-blend-mode: multiply'/>",
         CZM_BlendMode::Multiply, false},
        {"<g style='mix-blend-mode: color-dodge'><circle cx='50' cy='30' r='20' fill='#0ff'/></g>",
         CZM_BlendMode::ColorDodge, false},
        {"<g style='isolation: isolate'><circle cx='50' cy='30' r='20' fill='#0ff'/></g>",
         CZM_BlendMode::Normal, true},
        {"<circle cx='50' cy='30' r='20' fill='#0ff' style='mix-blend-mode: glow'/>", CZM_BlendMode::Normal,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer,
                         Svg("width='100' height='60'",
                             std::string("<rect width='100' height='60' fill='#ff0'/>") + c.body));
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        ASSERT_EQ(root->GetChildCount(), 2);
        CZM_TalvoObject* mixed = root->GetChild(1);
        if (mixed->GetKind() != CZM_ObjectKind::Group) {
            EXPECT_EQ(c.mode, CZM_BlendMode::Normal);  // a mode nobody knows paints over
            continue;
        }
        const auto& group = dynamic_cast<const CZM_TalvoObjectGroup&>(*mixed);
        EXPECT_EQ(group.GetBlendMode(), c.mode);
        EXPECT_EQ(group.IsIsolated(), c.isolated);
        ASSERT_EQ(mixed->GetChildCount(), 1);
        CZM_CutDrawType circle = CZM_CutDrawType::Mixed;
        (void)mixed->GetChild(0)->GetCutDrawType(circle);
        EXPECT_EQ(circle, CZM_CutDrawType::Cut);
        EXPECT_EQ(mixed->GetChild(0)->GetKind(), CZM_ObjectKind::Shape);
    }
}

TEST(SvgImport, ALineIsNeverFilledAndStaysOpen)
{
    // Black fill by default, or a fill given: a line has no inside, and closing it would send
    // the stroke, its dashes and the blade back along it.
    for (const char* line :
         {"<line x1='10' y1='10' x2='90' y2='10' stroke='#000'/>",
          "<line x1='10' y1='10' x2='90' y2='10' fill='red' stroke='#000' stroke-dasharray='8 4'/>"}) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer, Svg("width='100' height='20'", line));
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        CZM_TalvoObject* shape = FirstLeaf(root.get());
        ASSERT_NE(shape, nullptr);
        CZM_FillType fill = CZM_FillType::Color;
        (void)shape->GetFillType(fill);
        EXPECT_EQ(fill, CZM_FillType::None) << line;
        ASSERT_EQ(shape->GetPathList().GetPathCount(), 1);
        EXPECT_FALSE(shape->GetPathList().GetPath(0)->IsClosed()) << line;
    }
}

TEST(SvgImport, AGradientStrokeIsItsAreaFilledWithTheGradientAndPrintedOnly)
{
    const std::string gradient = "<linearGradient id='g'><stop offset='0' stop-color='#f00'/>"
                                 "<stop offset='1' stop-color='#00f'/></linearGradient>";
    const struct {
        const char* shape;
        double left, top, right, bottom;  // the stroke's area, in the file's pixels
    } cases[] = {
        // A closed outline's band reaches half the width to each side.
        {"<rect x='20' y='20' width='60' height='40' fill='#ccc' stroke='url(#g)' stroke-width='10'/>", 15,
         15, 85, 65},
        // An open line ends where it ends under butt caps, and half the width on under square
        // and round ones.
        {"<path d='M10 50 H90' fill='none' stroke='url(#g)' stroke-width='10'/>", 10, 45, 90, 55},
        {"<path d='M10 50 H90' fill='none' stroke='url(#g)' stroke-width='10' stroke-linecap='square'/>", 5,
         45, 95, 55},
        {"<path d='M10 50 H90' fill='none' stroke='url(#g)' stroke-width='10' stroke-linecap='round'/>", 5,
         45, 95, 55},
        // A filled outline left open is stroked only where the file draws it, not along the edge
        // that its fill closes.
        {"<path d='M10 20 H90 V80' fill='#ccc' stroke='url(#g)' stroke-width='10'/>", 10, 15, 95, 80},
        // A corner sharper than the miter limit allows (4.6 to 4) is bevelled across the ends of
        // its two bands, as is a bevel join; within its limit it comes to a point.
        {"<path d='M30 95 L50 5 L70 95' fill='none' stroke='url(#g)' stroke-width='6'/>", 27.07, 4.35, 72.93,
         95.65},
        {"<path d='M30 95 L50 5 L70 95' fill='none' stroke='url(#g)' stroke-width='6' "
         "stroke-linejoin='bevel'/>",
         27.07, 4.35, 72.93, 95.65},
        {"<path d='M30 95 L50 5 L70 95' fill='none' stroke='url(#g)' stroke-width='6' "
         "stroke-miterlimit='5'/>",
         27.07, -8.83, 72.93, 95.65},
    };
    constexpr double kPixel = kUnits / 96.0;
    for (const auto& c : cases) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer, Svg("width='100' height='100'", "<defs>" + gradient + "</defs>" + c.shape),
                         CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        std::vector<CZM_TalvoObject*> leaves;
        CollectLeaves(*root, leaves);
        ASSERT_EQ(leaves.size(), 2u) << c.shape;
        // The outline itself, cut once and unstroked; over it the stroke's area in the gradient.
        CZM_StrokeType stroke = CZM_StrokeType::Color;
        CZM_FillType fill = CZM_FillType::None;
        CZM_CutDrawType cut = CZM_CutDrawType::Cut;
        (void)leaves[0]->GetStrokeType(stroke);
        (void)leaves[0]->GetCutDrawType(cut);
        EXPECT_EQ(stroke, CZM_StrokeType::None) << c.shape;
        EXPECT_EQ(cut, CZM_CutDrawType::Cut) << c.shape;
        (void)leaves[1]->GetFillType(fill);
        (void)leaves[1]->GetCutDrawType(cut);
        EXPECT_EQ(fill, CZM_FillType::Gradient) << c.shape;
        EXPECT_EQ(cut, CZM_CutDrawType::PrintCutPrint) << c.shape;
        const CZM_Bounds& area = leaves[1]->GetTightBox();
        EXPECT_NEAR(area.left, c.left * kPixel, 0.5) << c.shape;
        EXPECT_NEAR(area.top, c.top * kPixel, 0.5) << c.shape;
        EXPECT_NEAR(area.right, c.right * kPixel, 0.5) << c.shape;
        EXPECT_NEAR(area.bottom, c.bottom * kPixel, 0.5) << c.shape;
    }
    // A dashed gradient stroke is the area of its dashes in the gradient; the outline keeps the
    // dashes, so that it is cut along them as a dashed line of one colour is.
    CZM_TalvoStrokeStyleList styles(0);
    CZM_TalvoObjectImporterSvg importer;
    importer.SetStrokeStyleList(&styles);
    auto root
        = Read(importer,
               Svg("width='100' height='100'",
                   "<defs>" + gradient
                       + "</defs><path d='M10 50 H90' fill='none' stroke='url(#g)' stroke-dasharray='5'/>"));
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    std::vector<CZM_TalvoObject*> leaves;
    CollectLeaves(*root, leaves);
    ASSERT_EQ(leaves.size(), 2u);
    CZM_StrokeType stroke = CZM_StrokeType::Color;
    CZM_FillType fill = CZM_FillType::None;
    (void)leaves[0]->GetStrokeType(stroke);
    (void)leaves[1]->GetFillType(fill);
    EXPECT_EQ(stroke, CZM_StrokeType::None);
    EXPECT_TRUE(leaves[0]->HasDash());
    EXPECT_EQ(fill, CZM_FillType::Gradient);
    EXPECT_EQ(leaves[1]->GetPathList().GetPathCount(), 8);
}

TEST(SvgImport, WhatTheReaderLeavesOutAtItsLimitsIsSaidInOneMessage)
{
    // Uses nested past 32 deep, shapes past any mat, masks past the pictures a drawing may make
    // and a turned pattern over too many cells; the rest of the drawing still comes in.
    std::string chain = "<g id=\"u0\"><rect width=\"5\" height=\"5\"/></g>";
    for (int i = 1; i <= 40; ++i) {
        chain += "<use id=\"u" + std::to_string(i) + "\" href=\"#u" + std::to_string(i - 1) + "\"/>";
    }
    std::string masked = "<mask id=\"m\"><rect width=\"10\" height=\"10\" fill=\"#fff\"/></mask>";
    for (int i = 0; i < 66; ++i) {
        masked += "<rect width=\"4\" height=\"4\" mask=\"url(#m)\"/>";
    }
    const std::string turned = "<pattern id=\"p\" patternUnits=\"userSpaceOnUse\" width=\"1\" height=\"1\" "
                               "patternTransform=\"rotate(45)\"><rect width=\"0.5\" height=\"1\"/></pattern>"
                               "<rect width=\"100\" height=\"100\" fill=\"url(#p)\"/>";
    const std::string plain = "<rect x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>";
    const std::string far = "<rect x=\"2e7\" width=\"20\" height=\"20\"/>";
    const struct {
        std::string body;
        std::string notice;
    } cases[] = {
        {plain, ""},
        {"<defs>" + chain + "</defs><use href=\"#u40\"/>" + plain + far,
         "2 elements were left out: 1 use nested more than 32 deep, 1 shape more than 1,000 feet from the "
         "origin."},
        {masked, "2 masks and filters past the 64 a drawing may have were not applied."},
        {turned + far,
         "1 element was left out: 1 shape more than 1,000 feet from the origin. 1 turned pattern of more "
         "than "
         "4,096 cells came in in its fallback colour."},
    };
    for (const auto& c : cases) {
        CZM_TalvoObjectImporterSvg importer;
        const auto root = Read(importer, Svg("width=\"100\" height=\"100\"", c.body));
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        EXPECT_EQ(importer.GetLastNotice(), c.notice);
    }
}

TEST(SvgImport, PatternsMarkersAndClipPathsNestedThousandsDeepStopAtTheirDepth)
{
    // Each level refers to the next: a pattern painted with a pattern, a marker on a marker's
    // path, a clip path clipped by a clip path. Followed to the end, 20,000 levels overflow the
    // stack; the reader stops past 32, says so, and brings in the rest.
    const auto chain = [](const std::string& level) {
        std::string defs;
        for (int i = 0; i < 20'000; ++i) {
            std::string text = level;
            for (std::size_t at; (at = text.find("$N")) != std::string::npos;) {
                text.replace(at, 2, std::to_string(i + 1));
            }
            for (std::size_t at; (at = text.find("$I")) != std::string::npos;) {
                text.replace(at, 2, std::to_string(i));
            }
            defs += text;
        }
        return "<defs>" + defs + "</defs>";
    };
    const std::string plain = "<rect x=\"60\" y=\"60\" width=\"20\" height=\"20\"/>";
    const struct {
        std::string body;
        int children;  // the rest beside the plain square: the shape, and a marker's own group
    } cases[] = {
        {chain("<pattern id=\"p$I\" width=\"10\" height=\"10\" patternUnits=\"userSpaceOnUse\">"
               "<rect width=\"5\" height=\"5\" fill=\"url(#p$N)\"/></pattern>")
             + "<rect width=\"10\" height=\"10\" fill=\"url(#p0)\"/>",
         1},
        {chain("<marker id=\"k$I\" markerWidth=\"10\" markerHeight=\"10\">"
               "<path d=\"M0 0 L5 5\" stroke=\"#000\" marker-start=\"url(#k$N)\"/></marker>")
             + "<path d=\"M0 0 L50 50\" stroke=\"#000\" marker-start=\"url(#k0)\"/>",
         2},
        {chain("<clipPath id=\"c$I\" clip-path=\"url(#c$N)\"><rect width=\"50\" height=\"50\"/></clipPath>")
             + "<rect width=\"10\" height=\"10\" clip-path=\"url(#c0)\"/>",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 60));
        CZM_TalvoObjectImporterSvg importer;
        const auto root = Read(importer, Svg("width=\"100\" height=\"100\"", c.body + plain));
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        EXPECT_EQ(root->GetChildCount(), c.children + 1);
        EXPECT_EQ(importer.GetLastNotice(),
                  "1 element was left out: 1 pattern, marker or clip path nested more than 32 deep.");
    }
}

TEST(SvgImport, ElementsReachedThousandsDeepThroughUsesAreLeftOut)
{
    // Each group nests 250 deep, near the deepest a drawing may, and uses the next at its
    // bottom: 16 of them put the last square 4,000 levels down, past what the stack holds.
    std::string defs;
    for (int k = 0; k <= 16; ++k) {
        const std::string bottom = k < 16 ? "<use href=\"#c" + std::to_string(k + 1) + "\"/>"
                                          : "<rect width=\"10\" height=\"10\"/>";
        std::string open;
        std::string close;
        for (int level = 0; level < 247; ++level) {
            open += "<g>";
            close += "</g>";
        }
        defs += "<g id=\"c" + std::to_string(k) + "\">" + open + bottom + close + "</g>";
    }
    CZM_TalvoObjectImporterSvg importer;
    const auto root = Read(importer,
                           Svg("width=\"100\" height=\"100\"",
                               "<defs>" + defs + "</defs><use href=\"#c0\"/>"
                                   + "<rect x=\"60\" y=\"60\" width=\"20\" height=\"20\"/>"));
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    EXPECT_EQ(root->GetPathCount(true), 1);
    EXPECT_EQ(importer.GetLastNotice(),
              "1 element was left out: 1 element nested more than 512 levels deep through uses.");
}

TEST(SvgImport, ShapesFarOffThePageAreLeftOutAndTheRestComesIn)
{
    // A shape moved some thousands of inches aside and forgotten there, as drawing programs keep
    // one. Moved to the origin, the far shape is still the one left out, not the drawing near the
    // page; in place, a drawing that lies out there whole is refused as one whose numbers are wrong.
    constexpr double kUser = 1.0 / 72.0;  // inches of a unitless length
    marlo::test::TempDir dir;
    const std::string near = "<rect x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>";
    const std::string far = "<rect x=\"-288000\" y=\"-288000\" width=\"40\" height=\"40\"/>";
    const struct {
        std::string body;
        std::size_t shapes;
        std::string notice;
    } cases[] = {
        {near + "<g>" + near + far + "</g>", 2,
         "1 shape more than 1,000 inches from the origin was left out."},
        {near + "<g>" + far + far + "</g>", 1,
         "2 shapes more than 1,000 inches from the origin were left out."},
    };
    for (const CZM_ImportFlags flags : {CZM_ImportFlags::KeepPlacement, CZM_ImportFlags::None}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.body);
            ASSERT_TRUE(marlo::test::WriteFileBytes(dir.path() / "far.svg",
                                                    Svg("width=\"100\" height=\"100\"", c.body)));
            CZM_TalvoObjectImporterSvg importer;
            const auto root = importer.ImportWithinReach(dir.path() / "far.svg", flags);
            ASSERT_NE(root, nullptr) << importer.GetLastError();
            std::vector<CZM_TalvoObject*> leaves;
            CollectLeaves(*root, leaves);
            EXPECT_EQ(leaves.size(), c.shapes);
            EXPECT_EQ(importer.GetLastNotice(), c.notice);
            // The near squares alone, in place or with their corner at the origin, and the page with them.
            const double left = flags == CZM_ImportFlags::KeepPlacement ? 10.0 * kUser : 0.0;
            EXPECT_NEAR(root->GetLeft(), left, 1e-6);
            EXPECT_NEAR(root->GetWidth(), 20.0 * kUser, 1e-6);
            ASSERT_TRUE(importer.GetPage());
            EXPECT_NEAR(importer.GetPage()->left / kUnits, left - 10.0 * kUser, 1e-6);
        }
    }
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir.path() / "far.svg",
                                            Svg("width=\"100\" height=\"100\"", "<g>" + far + "</g>" + far)));
    CZM_TalvoObjectImporterSvg importer;
    EXPECT_EQ(importer.ImportWithinReach(dir.path() / "far.svg", CZM_ImportFlags::KeepPlacement), nullptr);
    EXPECT_TRUE(importer.GetLastError().starts_with("The drawing reaches farther than 1,000 inches"))
        << importer.GetLastError();
}

TEST(SvgImport, DocumentSizeAndUnitsGiveTheTrueSize)
{
    struct Case {
        const char* attributes;
        CZM_ImportFlags flags;
        double widthInches, heightInches;
    };
    const char* body = "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\"/>";
    const CZM_ImportFlags keep = CZM_ImportFlags::KeepPlacement;
    const Case cases[] = {
        {"width=\"2in\" height=\"1in\" viewBox=\"0 0 200 100\"", keep, 2.0, 1.0},
        {"width=\"50.8mm\" height=\"2.54cm\" viewBox=\"0 0 5 5\"", keep, 2.0, 1.0},  // meet: 1 x 1 centred
        {"width=\"144pt\" height=\"72pt\" viewBox=\"0 0 2 1\"", keep, 2.0, 1.0},
        {"width=\"144\" height=\"72\"", keep | CZM_ImportFlags::Resolution72, 2.0, 1.0},
        {"width=\"192px\" height=\"96px\"", keep | CZM_ImportFlags::Resolution96, 2.0, 1.0},
        {"viewBox=\"0 0 192 96\"", keep | CZM_ImportFlags::Resolution96, 2.0, 1.0},
        {"width=\"50%\" height=\"25%\" viewBox=\"0 0 192 96\"", keep | CZM_ImportFlags::Resolution96, 2.0,
         1.0},
        // The drawing's own transform acts within its page, outside its view box.
        {"width=\"2in\" height=\"1in\" viewBox=\"0 0 200 100\" transform=\"scale(0.5)\"", keep, 1.0, 0.5},
        {"width=\"2in\" height=\"1in\" viewBox=\"0 0 20 10\" transform=\"rotate(90 96 48)\"", keep, 1.0, 2.0},
    };
    for (const Case& c : cases) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer, Svg(c.attributes, body), c.flags);
        ASSERT_NE(root, nullptr) << c.attributes << importer.GetLastError();
        const double expectedWidth
            = std::string(c.attributes).find("5 5") != std::string::npos ? 1.0 : c.widthInches;
        EXPECT_NEAR(root->GetWidth(), expectedWidth, 1e-9) << c.attributes;
        EXPECT_NEAR(root->GetHeight(), c.heightInches, 1e-9) << c.attributes;
    }
}

TEST(SvgImport, ImportResolutionSettingReadsUnitlessSizes)
{
    const std::string file = Svg("width=\"300\" height=\"300\"", "<rect width=\"300\" height=\"150\"/>");
    for (const double dpi : {72.0, 90.0, 96.0, 100.0, 300.0}) {
        SetSvgImportDpi(dpi);
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer, file, CZM_ImportFlags::None);
        ASSERT_NE(root, nullptr);
        EXPECT_NEAR(root->GetWidth(), 300.0 / dpi, 1e-9) << dpi;
        EXPECT_DOUBLE_EQ(importer.GetResolution(), dpi);
    }
    SetSvgImportDpi(72.0);
}

TEST(SvgImport, NestedTransformsUseSymbolsAndNestedViewports)
{
    // Every construct below places one 10 x 10 square with its top-left corner at (50, 20) user
    // units; at 96 units per inch and 1 user unit per pixel that is (50, 20) internal units.
    const char* bodies[] = {
        "<g transform=\"translate(40 10)\"><g transform=\"translate(10,10)\"><rect width=\"10\" "
        "height=\"10\"/></g></g>",
        "<rect x=\"-5\" y=\"-5\" width=\"10\" height=\"10\" transform=\"translate(55 25)\"/>",
        "<g transform=\"matrix(2 0 0 2 50 20)\"><rect width=\"5\" height=\"5\"/></g>",
        "<g transform=\"translate(60 20) rotate(90)\"><rect width=\"10\" height=\"10\"/></g>",
        "<defs><rect id=\"r\" width=\"10\" height=\"10\"/></defs><use xlink:href=\"#r\" x=\"50\" y=\"20\"/>",
        "<symbol id=\"s\" viewBox=\"0 0 1 1\"><rect width=\"1\" height=\"1\"/></symbol>"
        "<use href=\"#s\" x=\"50\" y=\"20\" width=\"10\" height=\"10\"/>",
        "<svg x=\"50\" y=\"20\" width=\"10\" height=\"10\" viewBox=\"0 0 100 100\"><rect width=\"100\" "
        "height=\"100\"/></svg>",
        "<path d=\"M50 20h10v10h-10z\"/><rect width=\"3\" height=\"3\" display=\"none\"/>",
    };
    for (const char* body : bodies) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer, Svg("width=\"200\" height=\"200\"", body),
                         CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << body;
        const CZM_Bounds& box = root->GetTightBox();
        EXPECT_NEAR(box.left, 50, 1e-9) << body;
        EXPECT_NEAR(box.top, 20, 1e-9) << body;
        EXPECT_NEAR(box.right, 60, 1e-9) << body;
        EXPECT_NEAR(box.bottom, 30, 1e-9) << body;
    }
}

TEST(SvgImport, ShapesBecomeClosedOutlinesOfTheRightExtent)
{
    struct Case {
        const char* element;
        double left, top, right, bottom;
        bool closed;
    };
    const Case cases[] = {
        {"<circle cx=\"50\" cy=\"50\" r=\"10\"/>", 40, 40, 60, 60, true},
        {"<ellipse cx=\"50\" cy=\"50\" rx=\"20\" ry=\"10\"/>", 30, 40, 70, 60, true},
        {"<ellipse cx=\"50\" cy=\"50\" rx=\"20\"/>", 30, 30, 70, 70, true},
        {"<ellipse cx=\"50\" cy=\"50\" rx=\"auto\" ry=\"10\"/>", 40, 40, 60, 60, true},
        {"<ellipse cx=\"50\" cy=\"50\" rx=\"20\" ry=\"-3\"/>", 30, 30, 70, 70, true},
        {"<rect x=\"10\" y=\"10\" width=\"40\" height=\"20\" rx=\"5\"/>", 10, 10, 50, 30, true},
        {"<line x1=\"10\" y1=\"10\" x2=\"30\" y2=\"40\" stroke=\"black\"/>", 10, 10, 30, 40, false},
        {"<polyline points=\"10,10 20,30 30,10\" fill=\"none\" stroke=\"black\"/>", 10, 10, 30, 30, false},
        {"<polyline points=\"10,10 20,30 30,10\"/>", 10, 10, 30, 30, true},
        {"<polygon points=\"10,10 20,30 30,10\"/>", 10, 10, 30, 30, true},
    };
    for (const Case& c : cases) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer, Svg("", c.element),
                         CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << c.element;
        CZM_TalvoObject* leaf = FirstLeaf(root.get());
        ASSERT_NE(leaf, nullptr);
        const CZM_Bounds& box = leaf->GetTightBox();
        EXPECT_NEAR(box.left, c.left, 1e-6) << c.element;
        EXPECT_NEAR(box.top, c.top, 1e-6) << c.element;
        EXPECT_NEAR(box.right, c.right, 1e-6) << c.element;
        EXPECT_NEAR(box.bottom, c.bottom, 1e-6) << c.element;
        EXPECT_EQ(leaf->GetPathList().GetPath(0)->IsClosed(), c.closed) << c.element;
    }
    CZM_TalvoObjectImporterSvg importer;
    EXPECT_EQ(Read(importer,
                   Svg("",
                       "<rect width=\"0\" height=\"5\"/><circle r=\"-1\"/>"
                       "<ellipse rx=\"auto\"/><ellipse rx=\"5\" ry=\"0\"/>")),
              nullptr)
        << "degenerate shapes give nothing";
    EXPECT_FALSE(importer.GetLastError().empty());
}

TEST(SvgImport, FilledOpenSubpathsComeInClosedAndUnfilledOnesStayOpen)
{
    struct Case {
        const char* element;
        std::vector<bool> closed;  // per subpath, in order
    };
    const Case cases[] = {
        {"<path d=\"M10 10 L90 10 L50 90\" fill=\"green\"/>", {true}},
        {"<path d=\"M10 10 L90 10 L50 90\" fill=\"green\" stroke=\"black\"/>", {true}},
        {"<path d=\"M10 10 L90 10 L50 90\" fill=\"none\" stroke=\"black\"/>", {false}},
        {"<path d=\"M10 10 C10 90 90 90 90 10\"/>", {true}},
        {"<path d=\"M10 10 L90 10 L50 90 M100 10 l40 0 l-20 40 z M0 0 L50 50\"/>", {true, true, false}},
        {"<polyline points=\"10,10 50,10.2 90,10\"/>", {false}},
        {"<line x1=\"10\" y1=\"10\" x2=\"30\" y2=\"40\" stroke=\"black\"/>", {false}},
    };
    for (const Case& c : cases) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer, Svg("", c.element));
        ASSERT_NE(root, nullptr) << c.element;
        const CZM_TalvoPathList& paths = FirstLeaf(root.get())->GetPathList();
        ASSERT_EQ(paths.GetPathCount(), static_cast<int>(c.closed.size())) << c.element;
        for (std::size_t i = 0; i < c.closed.size(); ++i) {
            const CZM_TalvoPath& path = *paths.GetPath(static_cast<int>(i));
            EXPECT_EQ(path.IsClosed(), c.closed[i]) << c.element << ", subpath " << i;
            // A closed outline ends where it starts: the cut comes back to its first point.
            if (path.IsClosed()) {
                EXPECT_EQ(path.GetLastNode()->Point(), path.GetFirstNode()->Point()) << c.element;
            }
        }
    }
}

TEST(SvgImport, StylesCascadeFromAttributesSheetsAndInlineStyles)
{
    const std::string file
        = Svg("",
              "<style>/* sheet */ .a { fill: #00ff00 } #c { fill: blue } rect { fill: red }</style>"
              "<g fill=\"yellow\" stroke=\"rgb(100%, 0%, 0%)\" stroke-width=\"4\" color=\"purple\">"
              "<path d=\"M0 0h1v1z\"/>"  // inherits yellow from the group
              "<rect width=\"1\" height=\"1\"/>"  // type rule beats the inherited fill
              "<rect class=\"x a\" width=\"1\" height=\"1\" fill=\"black\"/>"  // class beats attribute
              "<rect id=\"c\" class=\"a\" width=\"1\" height=\"1\"/>"  // id beats class
              "<rect class=\"a\" style=\"fill:#abc\" width=\"1\" height=\"1\"/>"  // inline wins
              "<path d=\"M0 0h1v1z\" fill=\"currentColor\" stroke=\"none\"/>"
              "<path d=\"M0 0h1v1z\" fill=\"none\" opacity=\"0.5\" stroke-opacity=\"0.5\"/>"
              "<path d=\"M0 0h1v1z\" fill=\"cornflowerblue\" visibility=\"hidden\"/>"
              "</g>");
    CZM_TalvoObjectImporterSvg importer;
    auto root = Read(importer, file);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    std::vector<CZM_TalvoObject*> leaves;
    CollectLeaves(*root, leaves);
    ASSERT_EQ(leaves.size(), 7u) << "the hidden path is left out";
    const std::uint32_t fills[] = {0xFF00FFFF, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFCCBBAA, 0xFF800080};
    for (std::size_t i = 0; i < 6; ++i) {
        std::uint32_t fill = 0;
        leaves[i]->GetFillColor(fill);
        EXPECT_EQ(fill, fills[i]) << i;
    }
    CZM_FillType fillType {};
    leaves[6]->GetFillType(fillType);
    EXPECT_EQ(fillType, CZM_FillType::None);
    double alpha = 0;
    leaves[6]->GetStrokeAlpha(alpha);
    EXPECT_DOUBLE_EQ(alpha, 0.25);
    std::uint32_t stroke = 0;
    double width = 0;
    leaves[0]->GetStrokeColor(stroke);
    leaves[0]->GetStrokeWidth(width);
    EXPECT_EQ(stroke, 0xFF0000FF);
    EXPECT_DOUBLE_EQ(width, 4.0 * 96.0 / 72.0) << "user units at 72 per inch, internal at 96";
    CZM_StrokeType strokeType {};
    leaves[5]->GetStrokeType(strokeType);
    EXPECT_EQ(strokeType, CZM_StrokeType::None);
}

TEST(SvgImport, GradientFillsTakeTheirStopsThroughHref)
{
    const std::string file
        = Svg("",
              "<defs><linearGradient id=\"base\"><stop offset=\"0\" stop-color=\"#000000\"/>"
              "<stop offset=\"1\" style=\"stop-color:#ffffff\"/></linearGradient>"
              "<radialGradient id=\"g\" xlink:href=\"#base\"/></defs>"
              "<rect width=\"5\" height=\"5\" fill=\"url(#g)\"/>"
              "<rect width=\"5\" height=\"5\" fill=\"url(#missing) red\"/>");
    CZM_TalvoObjectImporterSvg importer;
    auto root = Read(importer, file);
    ASSERT_NE(root, nullptr);
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    root->GetChild(0)->GetFillColor(first);
    root->GetChild(1)->GetFillColor(second);
    EXPECT_EQ(first, 0xFF808080) << "the stops' average stands in where gradients are not shown";
    EXPECT_EQ(second, 0xFF0000FF);
    const CZM_TalvoGradient* gradient = root->GetChild(0)->GetFillGradient();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->GetType(), CZM_GradientType::Radial);
    EXPECT_EQ(gradient->GetStops().size(), 2u);
    EXPECT_EQ(root->GetChild(1)->GetFillGradient(), nullptr);
}

TEST(SvgImport, GradientsMoveWithTheirShapeToTheOrigin)
{
    // A ramp across a square far from the origin: brought to the origin, it must still span it.
    const std::string file = Svg("",
                                 "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#000\"/>"
                                 "<stop offset=\"1\" stop-color=\"#fff\"/></linearGradient></defs>"
                                 "<rect x=\"50\" y=\"40\" width=\"10\" height=\"10\" fill=\"url(#g)\"/>");
    CZM_TalvoObjectImporterSvg importer;
    auto root = Read(importer, file, CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr);
    CZM_TalvoObject* square = root->GetChild(0);
    const CZM_TalvoGradient* gradient = square->GetFillGradient();
    ASSERT_NE(gradient, nullptr);
    const CZM_Bounds& box = square->GetTightBox();
    EXPECT_NEAR(box.left, 0.0, 1e-9);
    EXPECT_NEAR(gradient->GetCurrentPoints().a.x, box.left, 1e-6);
    EXPECT_NEAR(gradient->GetCurrentPoints().b.x, box.right, 1e-6);
}

TEST(SvgImport, GradientAndPatternTransformsTurnAboutTheirOrigins)
{
    // Halved about the middle of the box, a ramp across a 100-unit square runs from 25 to 75;
    // about the corner, from 0 to 50. Doubled about (10, 10), a pattern's grid moves back by ten
    // units; about the origin it stays.
    for (const auto& [origin, start, end] :
         {std::tuple {"", 0.0, 50.0}, std::tuple {" transform-origin=\"center\"", 25.0, 75.0},
          std::tuple {" transform-origin=\"50% 50%\"", 25.0, 75.0}}) {
        const Read96 read(
            Svg("width=\"200\" height=\"200\"",
                std::string("<linearGradient id=\"g\" gradientTransform=\"scale(0.5)\"") + origin
                    + "><stop offset=\"0\"/><stop offset=\"1\" stop-color=\"#fff\"/></linearGradient>"
                      "<rect width=\"100\" height=\"100\" fill=\"url(#g)\"/>"));
        ASSERT_EQ(read.leaves.size(), 1u) << read.importer.GetLastError();
        const CZM_TalvoGradient* gradient = read.leaves[0]->GetFillGradient();
        ASSERT_NE(gradient, nullptr) << origin;
        EXPECT_NEAR(gradient->GetCurrentPoints().a.x, start, 1e-6) << origin;
        EXPECT_NEAR(gradient->GetCurrentPoints().b.x, end, 1e-6) << origin;
    }
    for (const auto& [origin, shift] :
         {std::pair {"", 0.0}, std::pair {" transform-origin=\"10 10\"", -10.0}}) {
        const Read96 read(
            Svg("width=\"200\" height=\"200\"",
                std::string("<pattern id=\"p\" width=\"40\" height=\"40\" patternUnits=\"userSpaceOnUse\" "
                            "patternTransform=\"scale(2)\"")
                    + origin
                    + "><rect width=\"10\" height=\"10\"/></pattern>"
                      "<rect width=\"100\" height=\"100\" fill=\"url(#p)\"/>"));
        ASSERT_EQ(read.leaves.size(), 1u) << read.importer.GetLastError();
        const CZM_TalvoPatternFill* tile = nullptr;
        ASSERT_EQ(read.leaves[0]->GetPatternFill(tile), CZM_QueryAnswer::Same) << origin;
        EXPECT_NEAR(tile->GetOriginX() * 96.0, shift, 1e-6) << origin;
        EXPECT_NEAR(tile->GetOriginY() * 96.0, shift, 1e-6) << origin;
    }
}

TEST(SvgImport, CutModeSuffixesAndRegistrationMarks)
{
    const std::string file = Svg("",
                                 "<path id=\"a.SCORE\" d=\"M0 0h10v10z\"/>"
                                 "<g id=\"b.DRAW\"><path d=\"M0 0h10v10z\"/></g>"
                                 "<path id=\"c.P2CP\" d=\"M0 0h10v10z\"/>"
                                 "<path id=\"d.P2CC\" d=\"M0 0h10v10z\"/>"
                                 "<path id=\"plain\" d=\"M0 0h10v10z\"/>"
                                 "<g id=\"marks.REGMARKS\"><rect width=\"2\" height=\"2\"/><rect x=\"90\" "
                                 "width=\"2\" height=\"2\"/></g>");
    CZM_TalvoObjectImporterSvg importer;
    auto root = Read(importer, file);
    ASSERT_NE(root, nullptr);
    std::vector<CZM_TalvoObject*> leaves;
    CollectLeaves(*root, leaves);
    ASSERT_EQ(leaves.size(), 5u) << "the marks are kept apart";
    const CZM_CutDrawType types[]
        = {CZM_CutDrawType::Score, CZM_CutDrawType::Draw, CZM_CutDrawType::PrintCutPrint,
           CZM_CutDrawType::PrintCutCut, CZM_CutDrawType::Cut};
    for (std::size_t i = 0; i < 5; ++i) {
        CZM_CutDrawType type {};
        leaves[i]->GetCutDrawType(type);
        EXPECT_EQ(type, types[i]) << i;
    }
    EXPECT_EQ(leaves[0]->GetName().str(), "a");
    ASSERT_NE(importer.GetRegistrationMarks(), nullptr);
    std::vector<CZM_TalvoObject*> marks;
    CollectLeaves(*importer.GetRegistrationMarks(), marks);
    EXPECT_EQ(marks.size(), 2u);
}

TEST(SvgImport, FilesOnDiskCompressedOrNotAreNamedAfterTheFile)
{
    marlo::test::TempDir dir;
    const std::string text
        = Svg("width=\"1in\" height=\"1in\" viewBox=\"0 0 10 10\"",
              "<svg:rect xmlns:svg=\"http://www.w3.org/2000/svg\" x=\"5\" y=\"5\" width=\"5\" "
              "height=\"5\"/><desc>no shape</desc><filter id=\"f\"/>");
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir.path() / "plain.svg", text));
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir.path() / "packed.svgz", Gzip(text)));
    for (const char* name : {"plain.svg", "packed.svgz"}) {
        CZM_TalvoObjectImporterSvg importer;
        EXPECT_TRUE(importer.Validate(dir.path() / name));
        auto root = importer.Import(dir.path() / name, CZM_ImportFlags::None);
        ASSERT_NE(root, nullptr) << name << importer.GetLastError();
        EXPECT_EQ(root->GetName().str(), name);
        EXPECT_EQ(root->GetLibraryName().str(), name);
        EXPECT_NEAR(root->GetWidth(), 0.5, 1e-9);
        EXPECT_NEAR(root->GetLeft(), 0.0, 1e-9) << "moved to the origin without KeepPlacement";
    }
    CZM_TalvoObjectImporterSvg importer;
    EXPECT_EQ(importer.Import(dir.path() / "absent.svg", CZM_ImportFlags::None), nullptr);
    EXPECT_FALSE(importer.GetLastError().empty());
}

TEST(SvgImport, HostileInputGivesNullOrBoundedResults)
{
    std::string deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < 5000; ++i) {
        deep += "<g>";
    }
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">";
    std::string previous = "a";
    for (int i = 0; i < 9; ++i) {
        const std::string name = "e" + std::to_string(i);
        bomb += "<!ENTITY " + name + " \"";
        for (int k = 0; k < 10; ++k) {
            bomb += "&" + previous + ";";
        }
        bomb += "\">";
        previous = name;
    }
    bomb += "]><svg xmlns=\"http://www.w3.org/2000/svg\"><desc>&" + previous
        + ";</desc><rect width=\"1\" "
          "height=\"1\"/></svg>";
    const std::string cases[] = {
        Svg("", "<rect width=\"1\" height=\"1\"/>").substr(0, 80),  // cut short
        deep,
        bomb,
        "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><desc>&x;</desc></svg>",
        "<html><rect width=\"1\" height=\"1\"/></html>",
        std::string("\x1F\x8B\x08\x00garbage", 11),
        Gzip(std::string(130u << 20, ' ')),  // inflates far past any drawing
    };
    // A file of a few hundred bytes whose use references fan out to ten to the eighth rectangles.
    std::string useBomb = "<rect id=\"u0\" width=\"1\" height=\"1\"/>";
    for (int level = 1; level <= 8; ++level) {
        useBomb += "<g id=\"u" + std::to_string(level) + "\">";
        for (int k = 0; k < 10; ++k) {
            useBomb += "<use href=\"#u" + std::to_string(level - 1) + "\"/>";
        }
        useBomb += "</g>";
    }
    std::vector<std::string> all(std::begin(cases), std::end(cases));
    all.push_back(Svg("", "<defs>" + useBomb + "</defs><use href=\"#u8\"/>"));
    for (const std::string& text : all) {
        CZM_TalvoObjectImporterSvg importer;
        EXPECT_EQ(Read(importer, text), nullptr) << text.substr(0, 60);
        EXPECT_FALSE(importer.GetLastError().empty());
    }
    // The refusal names the bounds the drawing went past, not a guess at why.
    CZM_TalvoObjectImporterSvg refused;
    EXPECT_EQ(Read(refused, all.back()), nullptr);
    EXPECT_NE(refused.GetLastError().find("over 250,000 shapes"), std::string::npos)
        << refused.GetLastError();

    // Reference cycles and huge numbers: what can be drawn comes in, the rest is dropped.
    const std::string cyclic = Svg("",
                                   "<g id=\"a\"><use href=\"#b\"/><rect width=\"1\" height=\"1\"/></g>"
                                   "<g id=\"b\"><use href=\"#a\"/></g><use href=\"#self\" id=\"self\"/>"
                                   "<path d=\"M0 0 L1e308 1e308 L5 5\"/><rect width=\"1e400\" height=\"1\"/>"
                                   "<rect width=\"1e8\" height=\"1\" transform=\"scale(1e8)\"/>");
    CZM_TalvoObjectImporterSvg importer;
    auto root = Read(importer, cyclic);
    ASSERT_NE(root, nullptr);
    EXPECT_LT(root->GetWidth(), 1.0);
}

TEST(SvgImport, UsesThatFanOutAreMeasuredBeforeAnythingIsBuilt)
{
    // Some two kilobytes: a path of a hundred nodes, drawn ten times per level through uses.
    const auto fanOut = [](int levels) {
        std::string path = "M0 0";
        for (int i = 0; i < 100; ++i) {
            path += " L" + std::to_string(i) + " " + std::to_string(i % 7);
        }
        std::string defs = "<path id=\"u0\" d=\"" + path + "\"/>";
        for (int level = 1; level <= levels; ++level) {
            defs += "<g id=\"u" + std::to_string(level) + "\">";
            for (int k = 0; k < 10; ++k) {
                defs += "<use href=\"#u" + std::to_string(level - 1) + "\"/>";
            }
            defs += "</g>";
        }
        return Svg("", "<defs>" + defs + "</defs><use href=\"#u" + std::to_string(levels) + "\"/>");
    };
    // A hundred thousand copies stay under the counts of elements and shapes, yet their nodes
    // would take gigabytes: the file is refused before its first shape is made.
    CZM_TalvoObjectImporterSvg importer;
    const std::string bomb = fanOut(5);
    EXPECT_LT(bomb.size(), 2500u);
    EXPECT_EQ(Read(importer, bomb), nullptr);
    EXPECT_NE(importer.GetLastError().find("16 MB of path data"), std::string::npos)
        << importer.GetLastError();
    // A thousand copies of it are a drawing.
    auto root = Read(importer, fanOut(3));
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    std::vector<CZM_TalvoObject*> leaves;
    CollectLeaves(*root, leaves);
    EXPECT_EQ(leaves.size(), 1000u);
}

TEST(SvgImport, ASwitchDrawsItsFirstChildWhoseConditionsHold)
{
    // Each case's chosen child is known by its width in inches (96 user units to the inch).
    const struct {
        const char* children;
        double width;
    } cases[] = {
        {"<rect width=\"96\" height=\"9\"/><rect width=\"192\" height=\"9\"/>", 1.0},
        {"<foreignObject requiredExtensions=\"http://ns.example.org/x\"><p/></foreignObject>"
         "<g><rect width=\"192\" height=\"9\"/></g>",
         2.0},
        {"<rect requiredExtensions=\"http://ns.example.org/x\" width=\"96\" height=\"9\"/>"
         "<rect width=\"192\" height=\"9\"/>",
         2.0},
        {"<rect systemLanguage=\"de, fr\" width=\"96\" height=\"9\"/>"
         "<rect systemLanguage=\"fr,en-GB\" width=\"288\" height=\"9\"/><rect width=\"192\" height=\"9\"/>",
         3.0},
        {"<rect systemLanguage=\"eno\" width=\"96\" height=\"9\"/><rect width=\"192\" height=\"9\"/>", 2.0},
    };
    for (const auto& c : cases) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer, Svg("", std::string("<switch>") + c.children + "</switch>"),
                         CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << c.children;
        EXPECT_NEAR(root->GetWidth(), c.width, 1e-6) << c.children;
    }
}

TEST(SvgImport, CombineEnclosedShapesMakesCountersIntoHoles)
{
    const std::string file = Svg("",
                                 "<rect width=\"100\" height=\"100\"/><rect x=\"20\" y=\"20\" width=\"10\" "
                                 "height=\"10\"/><rect x=\"200\" width=\"10\" height=\"10\"/>");
    CZM_TalvoObjectImporterSvg importer;
    auto root = Read(importer, file);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 3);
    CZM_TalvoObjectImporter::CombineEnclosedShapes(*root);
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChild(0)->GetPathList().GetPathCount(), 2);
    EXPECT_EQ(root->GetChild(1)->GetPathList().GetPathCount(), 1);
}

TEST(SvgImport, ADrawingProgramsFileComesInWhole)
{
    // Internal entities in the style attribute, a CDATA style sheet, foreign metadata, symbols,
    // uses of a path through a class on their group, and live text that comes in as text.
    CZM_TalvoObjectImporterSvg importer;
    auto root = importer.Import(marlo::test::SourcePath("tests/exchange/svg/fixtures/badge.svg"),
                                CZM_ImportFlags::KeepPlacement);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    std::vector<CZM_TalvoObject*> leaves;
    CollectLeaves(*root, leaves);
    std::erase_if(leaves, [](CZM_TalvoObject* leaf) {
        return CZM_TalvoObjectGroupText::FromObject(leaf->GetParent()) != nullptr;
    });
    EXPECT_EQ(leaves.size(), 11u);
    ASSERT_NE(CZM_TalvoObjectGroupText::FromObject(root->GetChild(root->GetChildCount() - 1)), nullptr);
    EXPECT_EQ(
        CZM_TalvoObjectGroupText::FromObject(root->GetChild(root->GetChildCount() - 1))->GetGlyphCount(), 9);
    EXPECT_NEAR(root->GetLeft(), 0.05, 1e-9) << "3 inches across 300 user units";
    EXPECT_NEAR(root->GetWidth(), 2.9, 1e-9);
    EXPECT_NEAR(root->GetHeight(), 1.9, 1e-9);
    std::uint32_t fill = 0;
    leaves[0]->GetFillColor(fill);
    EXPECT_EQ(fill, 0xFFFF7F2A) << "from the entity in the style attribute";
    leaves[2]->GetFillColor(fill);
    EXPECT_EQ(fill, 0xFF3C9D3C) << "a used petal takes its group's class";
}

TEST(SvgImport, DashPatternsBecomeStylesOfTheCallersList)
{
    const std::string file
        = Svg("",
              "<path d=\"M0 0h90\" stroke=\"black\" stroke-dasharray=\"6 3\"/>"
              "<path d=\"M0 10h90\" stroke=\"black\" stroke-dasharray=\"3\"/>"  // odd: repeated
              "<path d=\"M0 20h90\" stroke=\"black\" stroke-dasharray=\"6, 3\"/>"  // shared style
              "<path d=\"M0 30h90\" stroke=\"black\" stroke-dasharray=\"4 x\"/>");  // bad: solid
    CZM_TalvoStrokeStyleList styles(0);
    CZM_TalvoObjectImporterSvg importer;
    importer.SetStrokeStyleList(&styles);
    auto root = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 4);
    ASSERT_NE(root->GetChild(0)->GetDashStyle(), nullptr);
    EXPECT_EQ(root->GetChild(0)->GetDashStyle()->GetDash(), (std::vector<double> {6, 3}));
    EXPECT_EQ(root->GetChild(1)->GetDashStyle()->GetDash(), (std::vector<double> {3, 3}));
    EXPECT_EQ(root->GetChild(2)->GetDashStyle(), root->GetChild(0)->GetDashStyle());
    EXPECT_EQ(root->GetChild(3)->GetDashStyle(), nullptr);
    EXPECT_EQ(styles.GetCount(), 2);

    // An importer given no list, as the program's commands, drops and previews make them, takes
    // the program's own list; before there is one, dashed lines come in solid.
    CZM_TalvoObjectImporterSvg withoutList;
    auto solid = Read(withoutList, file);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->GetChild(0)->GetDashStyle(), nullptr);
    CZM_TalvoStrokeStyleList* program = CreateStrokeStyleList(0);
    ASSERT_NE(program, nullptr);
    {
        auto dashed = Read(withoutList, file);
        ASSERT_NE(dashed, nullptr);
        ASSERT_NE(dashed->GetChild(0)->GetDashStyle(), nullptr);
        EXPECT_EQ(program->IndexOf(dashed->GetChild(0)->GetDashStyle()), 0);
        EXPECT_EQ(program->GetCount(), 2);
    }
    DeleteAllStrokeStyleLists();
}

TEST(SvgImport, DashesRunOnOverCurvesShorterThanWhatIsLeftOfADashOrGap)
{
    // Each shape's cut has a dash that starts or ends where the pattern, run on along the whole
    // outline, puts it: past a small rounded corner that lies in a gap, upright, or in a dash,
    // mirrored; past a circle's quarter that lies in a dash. Only the curves that the pattern
    // enters with more of a dash or gap left than their length become lines.
    struct Expected {
        CZM_PointD end;  // of a dash, internal units
        long curves;  // of the outline that stay curves
    };
    const Expected expected[]
        = {{{130, 18.575}, 0}, {{150, 22.288}, 3}, {{208.231, 130.916}, 3}, {{293.254, 45.938}, 4}};
    CZM_TalvoStrokeStyleList styles(0);
    CZM_TalvoObjectImporterSvg importer;
    importer.SetStrokeStyleList(&styles);
    const auto root
        = importer.Import(marlo::test::SourcePath("tests/exchange/svg/fixtures/dashed_curves.svg"),
                          CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    std::vector<CZM_TalvoObject*> shapes;
    CollectLeaves(*root, shapes);
    ASSERT_EQ(shapes.size(), std::size(expected));
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        EXPECT_LT(marlo::test::DistanceToNearestDashEnd(*shapes[k], expected[k].end), 0.1) << "shape " << k;
        const auto& outline = shapes[k]->GetPathList().GetPath(0)->Nodes();
        EXPECT_EQ(std::count_if(outline.begin(), outline.end(),
                                [](const auto& node) { return node->IsControlPoint(); }),
                  2 * expected[k].curves)
            << "shape " << k;
    }
}

TEST(SvgImport, GapsOfNoLengthJoinDashesAndDashesOfNoLengthAreDots)
{
    // Lengths in user units, which are internal units at 96 per inch; the pen is 8 wide. A gap of
    // no length joins its dashes (the last dash runs on into the first, the pattern starting
    // that much later); a dash of no length is a dot a hundredth of the pen long under round and
    // square caps, and paints nothing under butt caps; ems measure the element's own font size.
    struct Case {
        std::string_view attributes;
        std::vector<double> dashes;  // empty: solid
        double offset;
        bool stroked;
    };
    const Case cases[] = {
        {"stroke-dasharray=\"6 0\"", {}, 0, true},
        {"stroke-dasharray=\"3 0 8 4\"", {11, 4}, 0, true},
        {"stroke-dasharray=\"4 2 3 0\"", {7, 2}, 3, true},
        {"stroke-dasharray=\"0 16\" stroke-linecap=\"round\"", {0.08, 15.92}, 0, true},
        {"stroke-dasharray=\"0 16\" stroke-linecap=\"square\"", {0.08, 15.92}, 0, true},
        {"stroke-dasharray=\"0 16\"", {}, 0, false},
        {"stroke-dasharray=\"1em 0.5em\" font-size=\"20\"", {20, 10}, 0, true},
    };
    for (const Case& c : cases) {
        CZM_TalvoStrokeStyleList styles(0);
        CZM_TalvoObjectImporterSvg importer;
        importer.SetStrokeStyleList(&styles);
        const auto root = Read(importer,
                               Svg("width=\"200\" height=\"20\"",
                                   "<path d=\"M0 10h190\" stroke=\"black\" stroke-width=\"8\" "
                                       + std::string(c.attributes) + "/>"),
                               CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        CZM_TalvoObject* line = FirstLeaf(root.get());
        CZM_StrokeType type = CZM_StrokeType::None;
        (void)line->GetStrokeType(type);
        EXPECT_EQ(type != CZM_StrokeType::None, c.stroked) << c.attributes;
        const CZM_TalvoStrokeStyle* dash = line->GetDashStyle();
        if (c.dashes.empty()) {
            EXPECT_EQ(dash, nullptr) << c.attributes;
            continue;
        }
        ASSERT_NE(dash, nullptr) << c.attributes;
        const std::vector<double> got = dash->GetDash();
        ASSERT_EQ(got.size(), c.dashes.size()) << c.attributes;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.dashes[i], 1e-9) << c.attributes << " " << i;
        }
        EXPECT_NEAR(dash->GetOffset(), c.offset, 1e-9) << c.attributes;
    }
}

TEST(SvgImport, StrokesAndWordsPaintedWithPatternsArePrintedAndCutOnce)
{
    // A pattern stroke is its stroked area filled with the pattern, printed only, beside the
    // outline that is cut; a word filled with a pattern keeps its letters, each filled; a pattern
    // fill takes its fill opacity, and units the file gets wrong are the defaults.
    const Read96 read(
        Svg("width=\"300\" height=\"100\"",
            "<defs><pattern id=\"p\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\">"
            "<rect width=\"4\" height=\"8\" fill=\"#a2a\"/></pattern>"
            "<pattern id=\"q\" width=\"0.5\" height=\"0.5\" patternContentUnits=\"bogus\">"
            "<rect width=\"8\" height=\"8\" fill=\"#26a\"/></pattern></defs>"
            "<rect x=\"10\" y=\"10\" width=\"60\" height=\"40\" fill=\"none\" stroke=\"url(#p)\" "
            "stroke-width=\"6\"/>"
            "<text x=\"100\" y=\"50\" font-size=\"40\" fill=\"url(#p)\">Ab</text>"
            "<rect x=\"200\" y=\"10\" width=\"80\" height=\"80\" fill=\"url(#q)\" fill-opacity=\"0.4\"/>"));
    ASSERT_NE(read.root, nullptr) << read.importer.GetLastError();
    std::vector<CZM_TalvoObject*> patterned;
    std::vector<CZM_CutDrawType> cuts;
    for (CZM_TalvoObject* leaf : read.leaves) {
        CZM_FillType fill = CZM_FillType::None;
        (void)leaf->GetFillType(fill);
        CZM_CutDrawType cut = CZM_CutDrawType::Cut;
        (void)leaf->GetCutDrawType(cut);
        cuts.push_back(cut);
        if (fill == CZM_FillType::Pattern) {
            patterned.push_back(leaf);
        }
    }
    ASSERT_EQ(read.leaves.size(), 5u) << "the outline, its stroke, two letters and the square";
    EXPECT_EQ(
        cuts,
        (std::vector<CZM_CutDrawType> {CZM_CutDrawType::Cut, CZM_CutDrawType::PrintCutPrint,
                                       CZM_CutDrawType::Cut, CZM_CutDrawType::Cut, CZM_CutDrawType::Cut}));
    ASSERT_EQ(patterned.size(), 4u);
    CZM_StrokeType outline = CZM_StrokeType::Color;
    (void)read.leaves[0]->GetStrokeType(outline);
    EXPECT_EQ(outline, CZM_StrokeType::None) << "the outline's own stroke is the printed area";
    double alpha = 0.0;
    ASSERT_EQ(patterned.back()->GetFillAlpha(alpha), CZM_QueryAnswer::Same);
    EXPECT_NEAR(alpha, 0.4, 1e-9);
    // The tile is half the square's box, its content in user units: a 40-unit tile holding an
    // 8-unit square, not one stretched over it.
    const CZM_TalvoPatternFill* tile = nullptr;
    ASSERT_EQ(patterned.back()->GetPatternFill(tile), CZM_QueryAnswer::Same);
    ASSERT_NE(tile, nullptr);
    EXPECT_NEAR(tile->GetWidth() * 96.0, 40.0, 1e-6);
}

TEST(SvgImport, PreserveAspectRatioPlacesTheViewBox)
{
    struct Case {
        const char* mode;
        double left, top, right, bottom;
    };
    const Case cases[] = {
        {"xMidYMid meet", 50, 0, 150, 100},   {"xMinYMin", 0, 0, 100, 100},
        {"xMaxYMax meet", 100, 0, 200, 100},  {"none", 0, 0, 200, 100},
        {"xMidYMid slice", 0, -50, 200, 150},
    };
    for (const Case& c : cases) {
        const std::string attributes
            = std::string("width=\"200\" height=\"100\" viewBox=\"0 0 10 10\" preserveAspectRatio=\"")
            + c.mode + "\"";
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer, Svg(attributes, "<rect width=\"10\" height=\"10\"/>"),
                         CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << c.mode;
        const CZM_Bounds& box = root->GetTightBox();
        EXPECT_NEAR(box.left, c.left, 1e-9) << c.mode;
        EXPECT_NEAR(box.top, c.top, 1e-9) << c.mode;
        EXPECT_NEAR(box.right, c.right, 1e-9) << c.mode;
        EXPECT_NEAR(box.bottom, c.bottom, 1e-9) << c.mode;
    }
}

namespace {

/// A 4 x 2 pixel PNG, red on the left half and blue on the right, as base64.
std::string TwoColourPng()
{
    const marlo::test::TempDir dir;
    CZM_Image picture;
    EXPECT_TRUE(picture.Create(4, 2, 32));
    auto pixels = picture.GetPixels();
    for (int i = 0; i < 8; ++i) {
        const bool left = i % 4 < 2;
        pixels[static_cast<std::size_t>(i) * 4 + 0] = left ? 255 : 0;
        pixels[static_cast<std::size_t>(i) * 4 + 2] = left ? 0 : 255;
        pixels[static_cast<std::size_t>(i) * 4 + 3] = 255;
    }
    EXPECT_TRUE(picture.SavePng(dir.path() / "p.png"));
    const std::string bytes = marlo::test::ReadFileBytes(dir.path() / "p.png");
    return Base64Encode(std::string_view(bytes));
}

}  // namespace

TEST(SvgImport, ShapesOfEverySizeShareAPatternsPictureUnlessItIsDrawnInTheirBox)
{
    // A tile painted once serves every shape it fills, so a drawing of many patterned shapes stays
    // quick; a tile whose content is drawn in units of each shape's box differs for each size.
    for (const auto& [units, shared] : {std::pair {"userSpaceOnUse", true}, {"objectBoundingBox", false}}) {
        const std::string file = Svg(
            "width=\"200\" height=\"100\"",
            std::string("<defs><pattern id=\"p\" patternUnits=\"userSpaceOnUse\" width=\"10\" height=\"10\" "
                        "patternContentUnits=\"")
                + units
                + "\"><rect width=\"0.5\" height=\"0.5\" fill=\"red\"/></pattern></defs>"
                  "<rect x=\"10\" y=\"10\" width=\"30\" height=\"30\" fill=\"url(#p)\"/>"
                  "<rect x=\"60\" y=\"10\" width=\"80\" height=\"50\" fill=\"url(#p)\"/>");
        CZM_TalvoObjectImporterSvg importer;
        const auto root
            = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        std::vector<CZM_TalvoObject*> leaves;
        CollectLeaves(*root, leaves);
        ASSERT_EQ(leaves.size(), 2u) << units;
        const CZM_TalvoPatternFill* small = nullptr;
        const CZM_TalvoPatternFill* large = nullptr;
        ASSERT_EQ(leaves[0]->GetPatternFill(small), CZM_QueryAnswer::Same) << units;
        ASSERT_EQ(leaves[1]->GetPatternFill(large), CZM_QueryAnswer::Same) << units;
        EXPECT_EQ(small->GetStoredPath().IsSamePath(large->GetStoredPath()), shared) << units;
    }
}

TEST(SvgImport, ATurnedPatternIsPaintedAtPrintResolutionHoweverLargeItsShape)
{
    // An 8 x 3 inch sign filled with a turned pattern: one picture over it at the tiles' 288
    // pixels an inch, where a picture capped at 1,024 pixels a side would print at 128.
    const std::string file = Svg(
        "width=\"10in\" height=\"4in\" viewBox=\"0 0 960 384\"",
        "<defs><pattern id=\"p\" patternUnits=\"userSpaceOnUse\" width=\"48\" height=\"48\" "
        "patternTransform=\"rotate(30)\"><rect width=\"24\" height=\"48\" fill=\"#c00000\"/></pattern></defs>"
        "<rect x=\"96\" y=\"48\" width=\"768\" height=\"288\" fill=\"url(#p)\"/>");
    CZM_TalvoObjectImporterSvg importer;
    const auto root = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    CZM_TalvoObject* leaf = FirstLeaf(root.get());
    const CZM_TalvoPatternFill* fill = nullptr;
    ASSERT_EQ(leaf->GetPatternFill(fill), CZM_QueryAnswer::Same);
    EXPECT_EQ(fill->GetImageResolutionX(), 288);
    EXPECT_NEAR(fill->GetImageWidth(), 8 * 288, 1);
    EXPECT_NEAR(fill->GetImageHeight(), 3 * 288, 1);
    EXPECT_NEAR(fill->GetWidth(), 8.0, 1e-6);
}

TEST(SvgImport, EmbeddedPicturesComeInInTheirBoxAndLinkedOnesAreNotFetched)
{
    struct Case {
        std::string aspect;
        double left, top, width, height;  // inches
    };
    // A 4 x 2 picture in a 1 x 1 inch box at (1, 1): fitted and centred, stretched, or aligned.
    for (const Case& c : {Case {"", 1.0, 1.25, 1.0, 0.5}, Case {"none", 1.0, 1.0, 1.0, 1.0},
                          Case {"xMinYMax meet", 1.0, 1.5, 1.0, 0.5}}) {
        CZM_TalvoObjectImporterSvg importer;
        const std::string aspect = c.aspect.empty() ? "" : " preserveAspectRatio=\"" + c.aspect + "\"";
        const std::string body = "<image x=\"1in\" y=\"1in\" width=\"1in\" height=\"1in\"" + aspect
            + " xlink:href=\"data:image/png;base64," + TwoColourPng() + "\"/>"
            + "<image x=\"0\" y=\"0\" width=\"1in\" height=\"1in\" xlink:href=\"picture.png\"/>";
        auto root = Read(importer, Svg("width=\"3in\" height=\"3in\"", body));
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        std::vector<CZM_TalvoObject*> leaves;
        CollectLeaves(*root, leaves);
        ASSERT_EQ(leaves.size(), 1u) << "the linked picture is left out";
        auto* image = dynamic_cast<CZM_TalvoObjectImage*>(leaves[0]);
        ASSERT_NE(image, nullptr);
        EXPECT_NEAR(image->GetLeft(), c.left, 1e-9) << c.aspect;
        EXPECT_NEAR(image->GetTop(), c.top, 1e-9) << c.aspect;
        EXPECT_NEAR(image->GetWidth(), c.width, 1e-9) << c.aspect;
        EXPECT_NEAR(image->GetHeight(), c.height, 1e-9) << c.aspect;
        CZM_Image stored;
        ASSERT_TRUE(image->LoadStoredImage(stored));
        EXPECT_EQ(stored.GetWidth(), 4);
    }
    // The picture's own bytes say what it is where the address names no type or the wrong one.
    for (const char* address : {"data:;base64,", "data:image/jpeg;base64,"}) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer,
                         Svg("width=\"3in\" height=\"3in\"",
                             "<rect width=\"1\" height=\"1\"/><image width=\"1in\" height=\"1in\" "
                             "xlink:href=\""
                                 + std::string(address) + TwoColourPng() + "\"/>"));
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        std::vector<CZM_TalvoObject*> leaves;
        CollectLeaves(*root, leaves);
        ASSERT_EQ(leaves.size(), 2u) << address;
        EXPECT_NE(dynamic_cast<CZM_TalvoObjectImage*>(leaves[1]), nullptr) << address;
    }
    // A picture shown again by uses is stored once: each copy, in its own place, shares its files.
    CZM_TalvoObjectImporterSvg importer;
    auto root = Read(importer,
                     Svg("width=\"3in\" height=\"3in\"",
                         "<defs><image id=\"p\" width=\"1in\" height=\"0.5in\" xlink:href=\"data:image/"
                         "png;base64,"
                             + TwoColourPng()
                             + "\"/></defs><use xlink:href=\"#p\"/><use xlink:href=\"#p\" x=\"2in\"/>"));
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    std::vector<CZM_TalvoObject*> leaves;
    CollectLeaves(*root, leaves);
    ASSERT_EQ(leaves.size(), 2u);
    const auto* first = dynamic_cast<CZM_TalvoObjectImage*>(leaves[0]);
    const auto* second = dynamic_cast<CZM_TalvoObjectImage*>(leaves[1]);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(first->GetStoredPath().GetFsPath(), second->GetStoredPath().GetFsPath());
    EXPECT_NEAR(first->GetLeft(), 0.0, 1e-9);
    EXPECT_NEAR(second->GetLeft(), 2.0, 1e-9);
}

TEST(SvgImport, LinkedPicturesComeOnlyFromTheDrawingsOwnFolderOrBelow)
{
    // Beside the drawing: a picture, one in a folder below, and links to each. Each allowed
    // reference shows the picture at its own x (in inches); a URL, an absolute path, a way out
    // through "..", a link out of the folder, a query and a missing file show nothing.
    const marlo::test::TempDir dir;
    const std::vector<std::uint8_t> decoded = Base64DecodeToBuffer(TwoColourPng());
    const std::string png(decoded.begin(), decoded.end());
    const auto folder = dir.path() / "drawing";
    std::filesystem::create_directories(folder / "inside");
    for (const auto& file : {dir.path() / "outside.png", folder / "ok.png", folder / "inside" / "ok.png"}) {
        ASSERT_TRUE(marlo::test::WriteFileBytes(file, png));
    }
    std::filesystem::create_symlink("../outside.png", folder / "escape.png");
    std::filesystem::create_symlink("ok.png", folder / "alias.png");
    std::filesystem::create_directory_symlink(dir.path(), folder / "up");
    const std::string outside = (dir.path() / "outside.png").string();
    const std::pair<std::string, int> references[] = {
        {"ok.png", 0},
        {"inside/ok.png", 1},
        {"inside/../ok.png", 2},
        {"alias.png", 3},
        {"%6Fk.png#part", 4},
        {"../outside.png", -1},
        {"%2E%2E/outside.png", -1},
        {outside, -1},
        {"file://" + outside, -1},
        {"escape.png", -1},
        {"up/outside.png", -1},
        {"inside/../../outside.png", -1},
        {"http://localhost/ok.png", -1},
        {"//localhost/ok.png", -1},
        {"ok.png?size=2", -1},
        {"missing.png", -1},
    };
    std::string body;
    for (std::size_t i = 0; i < std::size(references); ++i) {
        const int x = references[i].second >= 0 ? references[i].second : 10 + static_cast<int>(i);
        body += "<image x=\"" + std::to_string(x) + "in\" width=\"0.5in\" height=\"0.25in\" xlink:href=\""
            + references[i].first + "\"/>";
    }
    ASSERT_TRUE(
        marlo::test::WriteFileBytes(folder / "drawing.svg", Svg("width=\"30in\" height=\"1in\"", body)));
    CZM_TalvoObjectImporterSvg importer;
    const auto root = importer.Import(folder / "drawing.svg", CZM_ImportFlags::KeepPlacement);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    std::vector<CZM_TalvoObject*> leaves;
    CollectLeaves(*root, leaves);
    std::vector<double> places;
    for (CZM_TalvoObject* leaf : leaves) {
        ASSERT_NE(dynamic_cast<CZM_TalvoObjectImage*>(leaf), nullptr);
        places.push_back(leaf->GetLeft());
    }
    EXPECT_EQ(places, (std::vector<double> {0, 1, 2, 3, 4}));
}

TEST(SvgImport, PicturesOfEveryKindTakeTheirOwnSizeWhereTheElementGivesNone)
{
    // The same 40 x 30 picture as a PNG, a GIF and a WebP beside the drawing, and embedded; a
    // side left out is the picture's own, or keeps its proportions to the side given.
    struct Case {
        std::string file;
        std::string size;
        double width, height;  // user units
    };
    const Case cases[] = {
        {"blocks.png", "", 40, 30},
        {"bands.gif", "", 40, 30},
        {"blocks.webp", "", 40, 30},
        {"blocks.webp", "width=\"80\"", 80, 60},
        {"blocks.png", "height=\"15\"", 20, 15},
        {"blocks.png", "width=\"10\" height=\"30\" preserveAspectRatio=\"none\"", 10, 30},
        {"data:image/webp;base64,"
             + Base64Encode(std::string_view(marlo::test::ReadFileBytes(
                 marlo::test::SourcePath("tests/exchange/svg/fixtures/pictures/art/blocks.webp")))),
         "", 40, 30},
    };
    const auto art = marlo::test::SourcePath("tests/exchange/svg/fixtures/pictures/art");
    for (const Case& c : cases) {
        const marlo::test::TempDir dir;
        const std::string body = "<image x=\"5\" y=\"5\" " + c.size + " href=\"" + c.file + "\"/>";
        ASSERT_TRUE(marlo::test::WriteFileBytes(dir.path() / "drawing.svg",
                                                Svg("width=\"200\" height=\"100\"", body)));
        for (const char* name : {"blocks.png", "bands.gif", "blocks.webp"}) {
            std::filesystem::copy_file(art / name, dir.path() / name);
        }
        CZM_TalvoObjectImporterSvg importer;
        const auto root = importer.Import(dir.path() / "drawing.svg",
                                          CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << c.file << ": " << importer.GetLastError();
        auto* image = dynamic_cast<CZM_TalvoObjectImage*>(FirstLeaf(root.get()));
        ASSERT_NE(image, nullptr) << c.file;
        EXPECT_NEAR(image->GetWidth() * 96.0, c.width, 1e-6) << c.file << " " << c.size;
        EXPECT_NEAR(image->GetHeight() * 96.0, c.height, 1e-6) << c.file << " " << c.size;
        // The picture's pixels as the file holds them: the top-left block red, a clear corner.
        CZM_Image stored;
        ASSERT_TRUE(image->LoadStoredImage(stored)) << c.file;
        ASSERT_EQ(stored.GetWidth(), 40) << c.file;
        if (c.file.find("gif") == std::string::npos) {
            std::uint32_t colour = 0;
            ASSERT_TRUE(stored.GetPixel(2, 2, colour));
            EXPECT_EQ(colour & 0xFFFFFF, 0x281EC8u) << c.file;
            EXPECT_EQ(stored.GetPixels()[(29 * 40 + 39) * 4 + 3], 0) << c.file << ": the clear corner";
        }
    }
}

TEST(SvgImport, ADrawingShownAsAPictureComesInAsItsOwnShapesOnce)
{
    // A drawing that shows itself, and one that shows another that shows the first: each is drawn
    // as a picture on its own, without the files it names, so each shows once and the import ends.
    const marlo::test::TempDir dir;
    const std::string self = Svg("width=\"100\" height=\"100\"",
                                 "<rect width=\"10\" height=\"10\" fill=\"red\"/>"
                                 "<image x=\"50\" width=\"50\" height=\"50\" href=\"self.svg\"/>");
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir.path() / "self.svg", self));
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir.path() / "a.svg",
                                            Svg("width=\"100\" height=\"100\"",
                                                "<rect width=\"10\" height=\"10\"/><image width=\"100\" "
                                                "height=\"100\" href=\"b.svg\"/>")));
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir.path() / "b.svg",
                                            Svg("width=\"100\" height=\"100\"",
                                                "<circle cx=\"50\" cy=\"50\" r=\"5\"/><image width=\"100\" "
                                                "height=\"100\" href=\"a.svg\"/>")));
    for (const auto& [file, shapes] : {std::pair {"self.svg", 2u}, std::pair {"a.svg", 2u}}) {
        CZM_TalvoObjectImporterSvg importer;
        const auto root = importer.Import(dir.path() / file, CZM_ImportFlags::KeepPlacement);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        std::vector<CZM_TalvoObject*> leaves;
        CollectLeaves(*root, leaves);
        EXPECT_EQ(leaves.size(), shapes) << file;
        for (CZM_TalvoObject* leaf : leaves) {
            EXPECT_NE(dynamic_cast<CZM_TalvoObjectShape*>(leaf), nullptr) << file;
        }
    }
    // A picture inside a picture, each embedded, nests no deeper than a real drawing does.
    std::string nested = "<rect width=\"1\" height=\"1\"/>";
    for (int level = 0; level < 12; ++level) {
        nested = "<rect width=\"1\" height=\"1\"/><image width=\"10\" height=\"10\" "
                 "href=\"data:image/svg+xml;base64,"
            + Base64Encode(std::string_view(Svg("width=\"10\" height=\"10\"", nested))) + "\"/>";
    }
    CZM_TalvoObjectImporterSvg importer;
    const auto root = Read(importer, Svg("width=\"10\" height=\"10\"", nested));
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    std::vector<CZM_TalvoObject*> leaves;
    CollectLeaves(*root, leaves);
    EXPECT_EQ(leaves.size(), 9u) << "the drawing and eight pictures deep";
}

namespace {

/// The centres (user units) of the leaves narrower than `size`: the dots a marker puts at vertices.
std::vector<CZM_PointD> DotCentres(CZM_TalvoObject& root, double size)
{
    std::vector<CZM_TalvoObject*> leaves;
    CollectLeaves(root, leaves);
    std::vector<CZM_PointD> centres;
    for (CZM_TalvoObject* leaf : leaves) {
        const CZM_Bounds box = leaf->GetTightBox();
        if (box.Width() < size && box.Height() < size) {
            centres.push_back(
                {(box.left + box.right) / 2.0 * 96.0 / kUnits, (box.top + box.bottom) / 2.0 * 96.0 / kUnits});
        }
    }
    return centres;
}

}  // namespace

TEST(SvgImport, MarkersTurnByAnglesInEveryUnitAndAlongTheLine)
{
    // A dot ten units along the marker's x axis from its vertex shows where the marker points; the
    // line runs at 30 degrees, which auto follows, at the end as at the start reversed.
    struct Case {
        std::string_view orient;
        double degrees;
    };
    for (const Case& c : {Case {"45deg", 45}, Case {"0.8rad", 0.8 * 180 / std::numbers::pi},
                          Case {"100grad", 90}, Case {"0.375turn", 135}, Case {"-30", -30}, Case {"bogus", 0},
                          Case {"auto", 30}, Case {"auto-start-reverse", 30}}) {
        const double a = 30 * std::numbers::pi / 180;
        const std::string file = Svg(
            "width=\"200\" height=\"200\"",
            "<marker id=\"m\" markerUnits=\"userSpaceOnUse\" markerWidth=\"1\" markerHeight=\"1\" "
            "overflow=\"visible\" "
            "orient=\""
                + std::string(c.orient)
                + "\"><circle cx=\"10\" r=\"0.5\"/></marker><line x1=\"50\" y1=\"50\" x2=\""
                + std::to_string(50 + 20 * std::cos(a)) + "\" y2=\"" + std::to_string(50 + 20 * std::sin(a))
                + "\" stroke=\"black\" marker-end=\"url(#m)\"/>");
        CZM_TalvoObjectImporterSvg importer;
        const auto root
            = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        const std::vector<CZM_PointD> dots = DotCentres(*root, 2.0 * kUnits / 96.0);
        ASSERT_EQ(dots.size(), 1u) << c.orient;
        const double r = c.degrees * std::numbers::pi / 180;
        EXPECT_NEAR(dots[0].x, 50 + 20 * std::cos(a) + 10 * std::cos(r), 1e-3) << c.orient;
        EXPECT_NEAR(dots[0].y, 50 + 20 * std::sin(a) + 10 * std::sin(r), 1e-3) << c.orient;
    }
}

TEST(SvgImport, MarkersStandOnTheVerticesOfEveryShape)
{
    // Rectangles, rounded ones, circles and ellipses have the vertices of the paths SVG makes of
    // them; an arc is one segment however many curves draw it.
    struct Case {
        std::string_view shape;
        std::string_view markers;
        std::vector<CZM_PointD> dots;
    };
    const Case cases[] = {
        {"<rect x=\"10\" y=\"20\" width=\"60\" height=\"40\"",
         "marker-start=\"url(#m)\" marker-mid=\"url(#m)\" marker-end=\"url(#m)\"",
         {{10, 20}, {70, 20}, {70, 60}, {10, 60}, {10, 20}}},
        {"<rect x=\"10\" y=\"20\" width=\"60\" height=\"40\" rx=\"10\"",
         "marker-mid=\"url(#m)\"",
         {{60, 20}, {70, 30}, {70, 50}, {60, 60}, {20, 60}, {10, 50}, {10, 30}}},
        {"<circle cx=\"50\" cy=\"50\" r=\"20\"", "marker-mid=\"url(#m)\"", {{50, 70}, {30, 50}, {50, 30}}},
        {"<ellipse cx=\"50\" cy=\"50\" rx=\"30\" ry=\"20\"", "marker-start=\"url(#m)\"", {{80, 50}}},
        {"<path d=\"M10 50 A20 20 0 0 1 50 50 A20 20 0 1 1 90 50\"", "marker-mid=\"url(#m)\"", {{50, 50}}},
    };
    for (const Case& c : cases) {
        const std::string file = Svg(
            "width=\"200\" height=\"200\"",
            "<marker id=\"m\" markerUnits=\"userSpaceOnUse\" markerWidth=\"2\" "
            "markerHeight=\"2\" refX=\"1\" refY=\"1\"><circle cx=\"1\" cy=\"1\" r=\"1\"/></marker>"
                + std::string(c.shape) + " fill=\"none\" stroke=\"black\" " + std::string(c.markers) + "/>");
        CZM_TalvoObjectImporterSvg importer;
        const auto root
            = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        const std::vector<CZM_PointD> dots = DotCentres(*root, 3.0 * kUnits / 96.0);
        ASSERT_EQ(dots.size(), c.dots.size()) << c.shape;
        for (std::size_t i = 0; i < dots.size(); ++i) {
            EXPECT_NEAR(dots[i].x, c.dots[i].x, 1e-3) << c.shape << " " << i;
            EXPECT_NEAR(dots[i].y, c.dots[i].y, 1e-3) << c.shape << " " << i;
        }
    }
}

TEST(SvgImport, AMarkerShowsOnlyItsViewportUnlessItsOverflowShowsAndNeverDrawsItself)
{
    // A disc of radius 10 in a 12 x 12 viewport is clipped to that square unless its overflow is
    // visible; a marker whose content asks for the marker again draws that content once.
    for (const auto& [overflow, width] : {std::pair {"", 12.0}, std::pair {"overflow=\"visible\"", 20.0},
                                          std::pair {"style=\"overflow: auto\"", 20.0}}) {
        const std::string file
            = Svg("width=\"200\" height=\"200\"",
                  "<marker id=\"m\" markerUnits=\"userSpaceOnUse\" markerWidth=\"12\" markerHeight=\"12\" "
                  "refX=\"6\" "
                  "refY=\"6\" "
                      + std::string(overflow)
                      + "><circle cx=\"6\" cy=\"6\" r=\"10\" marker-start=\"url(#m)\"/></marker>"
                        "<path d=\"M20 50 H100\" stroke=\"black\" marker-end=\"url(#m)\"/>");
        const Read96 read(file);
        ASSERT_NE(read.root, nullptr) << read.importer.GetLastError();
        const std::vector<CZM_TalvoObject*>& leaves = read.leaves;
        ASSERT_EQ(leaves.size(), width < 20 ? 3u : 2u) << overflow << ": the line, the disc and its clip";
        CZM_Bounds shown = leaves[1]->GetTightBox();
        for (std::size_t i = 2; i < leaves.size(); ++i) {
            const CZM_Bounds box = leaves[i]->GetTightBox();
            shown = {std::max(shown.left, box.left), std::max(shown.top, box.top),
                     std::min(shown.right, box.right), std::min(shown.bottom, box.bottom)};
        }
        EXPECT_NEAR(shown.Width() * 96.0 / kUnits, width, 1e-6) << overflow;
        EXPECT_NEAR((shown.left + shown.right) / 2.0 * 96.0 / kUnits, 100.0, 1e-6) << overflow;
    }
}

TEST(SvgImport, AMarkerTurnedAlongItsLineIsCutWhereItsViewportHoldsItWhole)
{
    // An arrowhead turned along a line at 30 degrees: inside its viewport it is a plain shape,
    // cut with the line; past the viewport's edge it is clipped, shown as clipped and not cut.
    // Turned markers used to be clipped however they lay, and were left out of the cut.
    for (const auto& [head, cut] :
         {std::pair {"M2 2 L10 6 L2 10 Z", 2u}, std::pair {"M2 2 L16 6 L2 10 Z", 1u}}) {
        const std::string file = Svg("width=\"200\" height=\"200\"",
                                     "<marker id=\"m\" markerUnits=\"userSpaceOnUse\" markerWidth=\"12\" "
                                     "markerHeight=\"12\" refX=\"6\" refY=\"6\" orient=\"auto\"><path d=\""
                                         + std::string(head)
                                         + "\"/></marker><line x1=\"20\" y1=\"20\" x2=\"106.6\" y2=\"70\" "
                                           "stroke=\"black\" marker-end=\"url(#m)\"/>");
        const Read96 read(file);
        ASSERT_NE(read.root, nullptr) << read.importer.GetLastError();
        CZM_ObjectList cuttable;
        read.root->CollectIfCuttable(cuttable);
        EXPECT_EQ(cuttable.size(), cut) << head;
    }
}

TEST(SvgImport, AClipPathIsClippedByItsOwnClipPathAndEachChildByItsOwn)
{
    // The region a clip lets show, as its clip outline's box (user units) and rings: a disc within
    // a band, a square within a triangle beside a disc, a clip rule set where the clip path
    // stands, and clip paths that clip themselves, where the reference that closes the loop is
    // passed over.
    struct Case {
        std::string_view defs;
        CZM_Bounds box;
        int rings;  // closed outlines of the region: a ring with a hole has two
    };
    const Case cases[] = {
        {"<clipPath id=\"band\"><rect y=\"40\" width=\"200\" height=\"40\"/></clipPath>"
         "<clipPath id=\"c\" clip-path=\"url(#band)\"><circle cx=\"60\" cy=\"60\" r=\"45\"/></clipPath>",
         {15, 40, 105, 80},
         1},
        {"<clipPath id=\"half\"><polygon points=\"10,10 100,10 10,100\"/></clipPath>"
         "<clipPath id=\"c\"><rect x=\"10\" y=\"10\" width=\"90\" height=\"90\" clip-path=\"url(#half)\"/>"
         "<circle cx=\"150\" cy=\"55\" r=\"20\"/></clipPath>",
         {10, 10, 170, 100},
         2},
        {"<g clip-rule=\"evenodd\"><clipPath id=\"c\"><path d=\"M10 10h80v80h-80z M30 30h40v40h-40z\"/>"
         "</clipPath></g>",
         {10, 10, 90, 90},
         2},
        {"<clipPath id=\"c\" clip-path=\"url(#c)\"><rect x=\"10\" y=\"20\" width=\"30\" "
         "height=\"40\"/></clipPath>",
         {10, 20, 40, 60},
         1},
        {"<clipPath id=\"c\" clip-path=\"url(#d)\"><rect x=\"10\" y=\"20\" width=\"30\" "
         "height=\"40\"/></clipPath>"
         "<clipPath id=\"d\" clip-path=\"url(#c)\"><rect x=\"20\" y=\"20\" width=\"30\" "
         "height=\"40\"/></clipPath>",
         {20, 20, 40, 60},
         1},
    };
    for (const Case& c : cases) {
        const Read96 read(Svg("width=\"200\" height=\"200\"",
                              "<defs>" + std::string(c.defs)
                                  + "</defs><rect width=\"200\" height=\"200\" clip-path=\"url(#c)\"/>"));
        ASSERT_NE(read.root, nullptr) << read.importer.GetLastError();
        ASSERT_EQ(read.leaves.size(), 2u) << c.defs;
        const auto* clip = dynamic_cast<CZM_TalvoObjectClipShape*>(read.leaves[0]);
        ASSERT_NE(clip, nullptr) << c.defs;
        const CZM_Bounds box = clip->GetTightBox();
        const double k = 96.0 / kUnits;
        EXPECT_NEAR(box.left * k, c.box.left, 0.05) << c.defs;
        EXPECT_NEAR(box.top * k, c.box.top, 0.05) << c.defs;
        EXPECT_NEAR(box.right * k, c.box.right, 0.05) << c.defs;
        EXPECT_NEAR(box.bottom * k, c.box.bottom, 0.05) << c.defs;
        EXPECT_EQ(clip->GetPathList().GetPathCount(), c.rings) << c.defs;
    }
}

TEST(SvgImport, OpacityOfAContainerStaysOnItsGroup)
{
    // Each body holds one square whose own alphas must stay 1 and a container of opacity 0.4
    // (0.5 × 0.8 for the use of a symbol that has an opacity of its own).
    const char* bodies[] = {
        "<g opacity=\"0.4\"><rect width=\"10\" height=\"10\"/></g>",
        "<g style=\"opacity:40%\"><g><rect width=\"10\" height=\"10\"/></g></g>",
        "<defs><rect id=\"r\" width=\"10\" height=\"10\"/></defs><use xlink:href=\"#r\" opacity=\"0.4\"/>",
        "<symbol id=\"s\" opacity=\"0.8\"><rect width=\"10\" height=\"10\"/></symbol>"
        "<use href=\"#s\" opacity=\"0.5\"/>",
        "<svg width=\"10\" height=\"10\" opacity=\"0.4\"><rect width=\"10\" height=\"10\"/></svg>",
    };
    for (const char* body : bodies) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer, Svg("width=\"100\" height=\"100\"", body));
        ASSERT_NE(root, nullptr) << body;
        double opacity = 1.0;
        for (CZM_TalvoObject* at = FirstLeaf(root.get()); at != nullptr; at = at->GetParent()) {
            if (const auto* group = dynamic_cast<const CZM_TalvoObjectGroup*>(at)) {
                opacity *= group->GetOpacity();
            }
        }
        EXPECT_NEAR(opacity, 0.4, 1e-12) << body;
        double alpha = 0.0;
        FirstLeaf(root.get())->GetFillAlpha(alpha);
        EXPECT_DOUBLE_EQ(alpha, 1.0) << body;
    }
}

TEST(SvgImport, AShapesOwnOpacityAndInheritedFillOpacityAreNotMultipliedTwice)
{
    // fill-opacity is inherited and replaced, never multiplied: the group's 0.5 is the rect's
    // until the rect sets its own; an attribute and a style on one element do not compound.
    const std::string file
        = Svg("",
              "<g fill-opacity=\"0.5\" opacity=\"0.5\">"
              "<rect width=\"1\" height=\"1\"/>"
              "<rect width=\"1\" height=\"1\" fill-opacity=\"0.8\" style=\"fill-opacity:0.6\"/>"
              "<rect width=\"1\" height=\"1\" opacity=\"0.5\" style=\"opacity:0.5\"/>"
              "</g>");
    CZM_TalvoObjectImporterSvg importer;
    auto root = Read(importer, file);
    ASSERT_NE(root, nullptr);
    std::vector<CZM_TalvoObject*> leaves;
    CollectLeaves(*root, leaves);
    ASSERT_EQ(leaves.size(), 3u);
    const double expected[] = {0.5, 0.6, 0.25};
    for (std::size_t i = 0; i < 3; ++i) {
        double alpha = 0.0;
        leaves[i]->GetFillAlpha(alpha);
        EXPECT_DOUBLE_EQ(alpha, expected[i]) << i;
    }
}

TEST(SvgImport, AStrokeUnderAStretchedFrameKeepsTheStretchedPen)
{
    struct Case {
        const char* transform;
        double xx, xy, yy;  // the frame; identity for an even pen
    };
    const Case cases[] = {
        {"scale(4,1)", 2.0, 0.0, 0.5},          {"scale(1,-4)", 0.5, 0.0, 2.0}, {"scale(3)", 1.0, 0.0, 1.0},
        {"rotate(30) scale(2)", 1.0, 0.0, 1.0}, {"scale(0,1)", 1.0, 0.0, 1.0},  // flattened: drawn as before
    };
    for (const Case& c : cases) {
        CZM_TalvoObjectImporterSvg importer;
        auto root = Read(importer,
                         Svg("",
                             std::string("<g transform=\"") + c.transform
                                 + "\"><rect width=\"10\" height=\"10\" stroke=\"black\"/>"
                                   "<rect width=\"10\" height=\"10\"/></g>"));
        ASSERT_NE(root, nullptr) << c.transform;
        std::vector<CZM_TalvoObject*> leaves;
        CollectLeaves(*root, leaves);
        if (std::string_view(c.transform) == "scale(0,1)") {
            ASSERT_TRUE(leaves.empty() || CZM_Matrix::IsIdentity(leaves[0]->GetStrokeFrame()));
            continue;
        }
        ASSERT_EQ(leaves.size(), 2u) << c.transform;
        const CZM_Matrix& frame = leaves[0]->GetPaintedStrokeFrame();
        EXPECT_NEAR(frame.m[0][0], c.xx, 1e-9) << c.transform;
        EXPECT_NEAR(frame.m[0][1], c.xy, 1e-9) << c.transform;
        EXPECT_NEAR(frame.m[1][1], c.yy, 1e-9) << c.transform;
        EXPECT_TRUE(CZM_Matrix::IsIdentity(leaves[1]->GetStrokeFrame())) << "no stroke, no frame";
    }
}

TEST(SvgImport, ANonzeroStarIsCutAlongItsOutlineOnly)
{
    // Drawn as one crossing path, the star fills whole by the nonzero rule: it comes in as its
    // ten-cornered outline, with no inner pentagon to fill as a hole or cut as a line. Odd-even,
    // it keeps the path as drawn, hole and all.
    struct Case {
        const char* rule;
        int paths;
        bool centreFilled;
    };
    for (const Case& c : {Case {"nonzero", 1, true}, Case {"evenodd", 1, false}}) {
        CZM_TalvoObjectImporterSvg importer;
        const auto root = Read(importer,
                               Svg("width=\"200\" height=\"200\"",
                                   std::string("<path fill-rule=\"") + c.rule
                                       + "\" d=\"M100 20 l50 160 l-130 -100 l160 0 l-130 100z\"/>"));
        ASSERT_NE(root, nullptr) << c.rule;
        CZM_TalvoObject* star = FirstLeaf(root.get());
        ASSERT_NE(star, nullptr);
        const CZM_TalvoPathList& paths = star->GetPathList();
        ASSERT_EQ(paths.GetPathCount(), c.paths) << c.rule;
        const double unit = kUnits / 72.0;
        EXPECT_TRUE(paths.GetPath(0)->IsClosed());
        EXPECT_EQ(paths.GetPath(0)->ContainsPointRaw(100 * unit, 100 * unit), c.centreFilled) << c.rule;
        EXPECT_TRUE(paths.GetPath(0)->ContainsPointRaw(100 * unit, 30 * unit)) << c.rule;
        EXPECT_NEAR(paths.GetTightBounds().Width(), 160 * unit, 0.1) << c.rule;
    }
}

TEST(SvgImport, AFarCurveInAnOutlineToRetraceComesInOrStopsAtTheLimit)
{
    // A heart whose first point lies far outside its 32-unit box: its curves cross, so by the
    // nonzero rule its outline is traced anew, along a curve kilometres long. Refitting that trace
    // once ran for ever; now it comes in within an import's own allowance.
    const auto heart = [](std::string_view far) {
        return Svg("width=\"20\" height=\"20\" viewBox=\"0 0 32 30\"",
                   "<path d=\"M" + std::string(far)
                       + " 28 C 6 20 0 14 0 8 A 8 8 0 1 1 16 6 A 8 8 0 0 1 32 8 C 32 14 26 20 1 2 Z\"/>");
    };
    CZM_TalvoObjectImporterSvg importer;
    for (const char* far : {"1e6", "1e5", "3e4"}) {
        const CZM_WorkLimit allowance;
        importer.SetWorkLimit(&allowance);
        const auto root = Read(importer, heart(far));
        ASSERT_NE(root, nullptr) << far << ": " << importer.GetLastError();
        EXPECT_GT(FirstLeaf(root.get())->GetPathList().GetTightBounds().Width(), 100 * kUnits) << far;
    }
    // The retrace stops at Cancel and at the time limit, though the file has too few elements for
    // the walk to ask.
    const marlo::test::ReachedWorkLimits reached;
    for (const auto& c : reached.Cases()) {
        importer.SetWorkLimit(&c.limit);
        EXPECT_EQ(Read(importer, heart("1e5")), nullptr) << c.message;
        EXPECT_NE(importer.GetLastError().find(c.message), std::string::npos) << importer.GetLastError();
    }
}

TEST(SvgImport, ColoursOfEveryCssFormKeepTheirAlpha)
{
    struct Case {
        const char* fill;
        std::uint32_t color;  // 0xFFBBGGRR
        double alpha;
    };
    const Case cases[] = {
        {"transparent", 0xFF000000, 0.0},
        {"#f008", 0xFF0000FF, 0x88 / 255.0},
        {"#00ff0040", 0xFF00FF00, 0x40 / 255.0},
        {"rgb(100%, 50%, 0%)", 0xFF0080FF, 1.0},
        {"rgba(0, 0, 255, 0.25)", 0xFFFF0000, 0.25},
        {"rgba(0, 0, 255, 25%)", 0xFFFF0000, 0.25},
        {"rgb(0 0 255 / 50%)", 0xFFFF0000, 0.5},
        {"hsl(120, 100%, 25%)", 0xFF008000, 1.0},
        {"HSLA(240deg 100% 50% / 0.5)", 0xFFFF0000, 0.5},
        {"hsl(0.5turn, 100%, 50%)", 0xFFFFFF00, 1.0},
        {"currentColor", 0xFF008080, 0.5},
        {"RoyalBlue", 0xFFE16941, 1.0},
    };
    for (const Case& c : cases) {
        CZM_TalvoObjectImporterSvg importer;
        const auto root = Read(
            importer,
            Svg("",
                std::string("<g color=\"rgba(128, 128, 0, .5)\"><rect width=\"5\" height=\"5\" fill=\"")
                    + c.fill + "\"/></g>"));
        ASSERT_NE(root, nullptr) << c.fill;
        CZM_TalvoObject* rect = FirstLeaf(root.get());
        std::uint32_t color = 0;
        double alpha = -1;
        rect->GetFillColor(color);
        rect->GetFillAlpha(alpha);
        EXPECT_EQ(color, c.color) << c.fill;
        EXPECT_NEAR(alpha, c.alpha, 1e-6) << c.fill;
    }
}

TEST(SvgImport, GradientStopsStepAtSharedOffsetsAndTakeTheirColoursWhole)
{
    // Stops at one offset make a hard step, at the end of the ramp too; currentColor, alpha
    // colours and percentages in stop-opacity reach the stops.
    const std::string file
        = Svg("width=\"100\" height=\"50\"",
              "<linearGradient id=\"g\" color=\"#0000ff\">"
              "<stop offset=\"0\" stop-color=\"red\"/><stop offset=\"0.5\" stop-color=\"red\"/>"
              "<stop offset=\"0.5\" stop-color=\"lime\"/><stop offset=\"0.5\" stop-color=\"currentColor\"/>"
              "<stop offset=\"1\" stop-color=\"rgba(0,0,0,0.5)\" stop-opacity=\"50%\"/>"
              "<stop offset=\"1\" stop-color=\"white\"/></linearGradient>"
              "<linearGradient id=\"u\" gradientUnits=\"userSpaceOnUse\" xlink:href=\"#g\"/>"
              "<rect width=\"10\" height=\"10\" fill=\"url(#g)\"/><rect width=\"10\" height=\"10\" "
              "fill=\"url(#u)\"/>");
    CZM_TalvoObjectImporterSvg importer;
    const auto root = Read(importer, file);
    ASSERT_NE(root, nullptr);
    const CZM_TalvoGradient* gradient = root->GetChild(0)->GetFillGradient();
    ASSERT_NE(gradient, nullptr);
    const auto& stops = gradient->GetStops();
    ASSERT_EQ(stops.size(), 5u);
    EXPECT_EQ(stops[1].color, 0xFF0000FFu);
    EXPECT_NEAR(stops[1].offset, 0.5, 1e-3);
    EXPECT_EQ(stops[2].color, 0xFFFF0000u) << "the last stop at 0.5 is the colour after the step";
    EXPECT_GT(stops[2].offset, stops[1].offset);
    EXPECT_EQ(stops[3].color, 0xFF000000u) << "the ramp reaches the first stop at 1";
    EXPECT_NEAR(stops[3].opacity, 0.25, 1e-6);
    EXPECT_LT(stops[3].offset, 1.0f);
    EXPECT_EQ(stops[4].color, 0xFFFFFFFFu);
    EXPECT_EQ(stops[4].offset, 1.0f);
    // In user space the ramp runs across the viewport (x2 = 100%), not one unit.
    const CZM_TalvoGradient* user = root->GetChild(1)->GetFillGradient();
    ASSERT_NE(user, nullptr);
    EXPECT_NEAR(user->GetCurrentPoints().b.x - user->GetCurrentPoints().a.x, 100 * kUnits / 72.0, 1e-6);
}

TEST(SvgImport, TextComesInAsTextObjectsOnItsBaseline)
{
    // Each run of one style becomes a text object the user can edit, in the named font where it
    // is installed and in the font the system draws it with where not; white space collapses as SVG does; an
    // anchor at the end puts the last letter at x.
    const std::string file
        = Svg("width=\"400\" height=\"100\"",
              "<text x=\"20\" y=\"50\" font-family=\"'No Such Font'\" font-size=\"30\">\n  OPEN\n   <tspan "
              "font-weight=\"bold\" fill=\"red\">DAILY</tspan> </text>"
              "<text x=\"380\" y=\"90\" font-size=\"20\" text-anchor=\"end\" style=\"font-family: Liberation "
              "Sans\">End</text>");
    CZM_TalvoObjectImporterSvg importer;
    const auto root = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    std::vector<CZM_TalvoObjectGroupText*> texts;
    for (const auto& child : root->Children()) {
        if (auto* text = CZM_TalvoObjectGroupText::FromObject(child.get())) {
            texts.push_back(text);
        }
    }
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->GetGlyphCount(), 5) << "one space between the words, none at the ends";
    EXPECT_EQ(texts[0]->GetTextPrefix(4), "OPEN");
    EXPECT_EQ(texts[1]->GetTextPrefix(20), "DAILY");
    EXPECT_EQ(texts[2]->GetTextPrefix(20), "End");
    const auto glyph = [](CZM_TalvoObjectGroupText* text) { return text->GetGlyph(0); };
    EXPECT_NE(glyph(texts[0])->GetFont().GetSystemFace(), nullptr) << "a missing font falls back";
    EXPECT_TRUE(glyph(texts[1])->GetFont().IsBold());
    EXPECT_NEAR(glyph(texts[0])->GetSize(), 30.0 / 96.0, 1e-9);
    std::uint32_t red = 0;
    texts[1]->GetFillColor(red);
    EXPECT_EQ(red, 0xFF0000FFu);
    // "DAILY" follows "OPEN " on the same baseline; the letters stand on it.
    const CZM_Bounds open = texts[0]->GetTightBox();
    const CZM_Bounds daily = texts[1]->GetTightBox();
    EXPECT_NEAR(open.left, 20.0, 4.0);
    EXPECT_GT(daily.left, open.right);
    EXPECT_NEAR(open.bottom, 50.0, 1.0);
    EXPECT_NEAR(daily.bottom, 50.0, 1.0);
    EXPECT_GT(open.top, 50.0 - 30.0);
    const CZM_Bounds end = texts[2]->GetTightBox();
    EXPECT_NEAR(end.right, 380.0, 3.0);
    EXPECT_NEAR(end.bottom, 90.0, 1.0);
}

TEST(SvgImport, OnlyTheXmlSpaceAttributeKeepsTheSpacesOfAText)
{
    // A drawing program's unprefixed "space" attribute is no xml:space: its text collapses, and
    // the word stays where x puts it.
    for (const auto& [attribute, glyphs] :
         {std::pair {"xml:space=\"preserve\"", 9}, {"space=\"preserve\"", 4}}) {
        const std::string file = Svg("width=\"400\" height=\"100\"",
                                     std::string("<text x=\"20\" y=\"50\" font-size=\"30\" ") + attribute
                                         + ">\n    <tspan>WORD</tspan>\n  </text>");
        CZM_TalvoObjectImporterSvg importer;
        const auto root
            = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        int count = 0;
        for (const auto& child : root->Children()) {
            if (auto* text = CZM_TalvoObjectGroupText::FromObject(child.get())) {
                count += text->GetGlyphCount();
            }
        }
        EXPECT_EQ(count, glyphs) << attribute;
        if (glyphs == 4) {
            EXPECT_NEAR(root->GetChild(0)->GetTightBox().left, 20.0, 4.0) << attribute;
        }
    }
}

TEST(SvgImport, ATextOfNoSizeIsTwelvePixelsHighAndRootUnitsFollowTheDrawingsOwnSize)
{
    // Drawing programs leave the size out of their texts where it is 12 pixels; the medium keyword
    // is 16, and rem units measure the drawing's own svg element, 12 pixels unless it says.
    struct Case {
        std::string_view root;
        std::string_view size;
        double pixels;
    };
    for (const Case& c :
         {Case {"", "", 12.0}, Case {"", "font-size=\"medium\"", 16.0}, Case {"", "font-size=\"2rem\"", 24.0},
          Case {"font-size=\"20\"", "font-size=\"1.5rem\"", 30.0}, Case {"font-size=\"20\"", "", 20.0}}) {
        const std::string file = Svg("width=\"400\" height=\"100\" " + std::string(c.root),
                                     "<text x=\"20\" y=\"50\" " + std::string(c.size) + ">Plain</text>");
        CZM_TalvoObjectImporterSvg importer;
        const auto root
            = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        auto* text = CZM_TalvoObjectGroupText::FromObject(root->GetChild(0));
        ASSERT_NE(text, nullptr) << c.root << c.size;
        EXPECT_NEAR(text->GetGlyph(0)->GetSize(), c.pixels / 96.0, 1e-9) << c.root << " " << c.size;
    }
}

TEST(SvgImport, TextTakesTheFontOtherRenderersDrawItsFamilyWith)
{
    // A family not installed under its own name takes the stand-in fontconfig binds to it, and a
    // generic family the font fontconfig matches to it; a list falls through to the first that
    // answers. A list that nothing answers takes the font fontconfig draws its first family with,
    // and a text with no family at all the serif face other viewers draw it in, Times New Roman's.
    const auto matched = [](const std::string& family) {
        std::string out;
        marlo::test::RunProgram({"/usr/bin/fc-match", "-f", "%{family[0]}", family}, &out);
        return out;
    };
    struct Case {
        std::string familyList;
        std::string family;
    };
    const Case cases[] = {
        {"Liberation Serif", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"sans-serif", matched("sans-serif")},
        {"'No Such Font', monospace", matched("monospace")},
        {"'No Such Font', serif, 'Liberation Sans'", "Liberation Sans"},
        {"'No Such Font', Fantasie", matched("No Such Font")},
        {"", "Liberation Serif"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.family.empty()) << c.familyList;
        const std::string file
            = Svg("width=\"200\" height=\"50\"",
                  "<text x=\"10\" y=\"40\""
                      + (c.familyList.empty() ? "" : " style=\"font-family: " + c.familyList + "\"")
                      + ">Ab</text>");
        CZM_TalvoObjectImporterSvg importer;
        const auto root
            = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        ASSERT_FALSE(root->Children().empty());
        const auto* text = CZM_TalvoObjectGroupText::FromObject(root->Children().front().get());
        ASSERT_NE(text, nullptr) << c.familyList;
        const CZM_SystemFontFace* face = text->GetGlyph(0)->GetFont().GetSystemFace();
        ASSERT_NE(face, nullptr) << c.familyList;
        EXPECT_EQ(face->GetFamily(), c.family) << c.familyList;
    }
}

TEST(SvgImport, ALetterTheFontLacksComesInTheFontTheSystemDrawsItWith)
{
    // Liberation Sans has no U+A500; the one installed font that holds it is the test font. The
    // letter must not come in as Liberation Sans's blank box, to be cut as a rectangle.
    ASSERT_FALSE(marlo::test::InstallTestFont("vai.ttf", "Marlo Vai", "Regular", "vai").empty());
    const std::string file = Svg("width=\"200\" height=\"50\"",
                                 "<text x=\"10\" y=\"40\" font-family=\"Liberation Sans\">A\xEA\x94\x80"
                                 "B</text>");
    CZM_TalvoObjectImporterSvg importer;
    const auto root = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    ASSERT_FALSE(root->Children().empty());
    const auto* text = CZM_TalvoObjectGroupText::FromObject(root->Children().front().get());
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetGlyphCount(), 3);
    const auto familyOf = [&](int index) {
        const CZM_SystemFontFace* face = text->GetGlyph(index)->GetFont().GetSystemFace();
        return face != nullptr ? face->GetFamily() : std::string();
    };
    EXPECT_EQ(familyOf(0), "Liberation Sans");
    EXPECT_EQ(familyOf(1), "Marlo Vai");
    EXPECT_EQ(familyOf(2), "Liberation Sans");
    // The diamond, as the test font draws it: one closed outline.
    EXPECT_EQ(text->GetGlyph(1)->GetPathList().GetPathCount(), 1);
}

TEST(SvgImport, ARotateListTurnsEachLetterAboutWhereItStarts)
{
    // An "I" stands tall; turned a quarter it lies wide. The list's last value holds for the
    // letters after it, and a tspan's own list for its letters over its parent's. A list with
    // an entry that is no number is in error and read as if absent, even its good entries.
    struct Case {
        const char* content;
        const char* lying;  // for each letter: '-' lies, '|' stands
    };
    for (const Case& c : {Case {"<text rotate=\"0 90\">III</text>", "|--"},
                          Case {"<text rotate=\"90\">I<tspan rotate=\"0\">I</tspan>I</text>", "-|-"},
                          Case {"<text>I<tspan rotate=\"-90 0\">II</tspan>I</text>", "|-||"},
                          Case {"<text rotate=\"90 x\">II</text>", "||"},
                          Case {"<text rotate=\"90\">I<tspan rotate=\"0 1e999\">I</tspan>I</text>", "---"}}) {
        std::string content = c.content;
        content.insert(5, " x=\"10\" y=\"60\" font-family=\"Liberation Sans\" font-size=\"40\"");
        const Read96 read(Svg("width=\"300\" height=\"100\"", content));
        ASSERT_EQ(read.leaves.size(), std::strlen(c.lying))
            << c.content << ": " << read.importer.GetLastError();
        std::string lying;
        for (const CZM_TalvoObject* leaf : read.leaves) {
            const CZM_Bounds box = leaf->GetTightBox();
            lying += box.Width() > box.Height() ? '-' : '|';
        }
        EXPECT_EQ(lying, c.lying) << c.content;
    }
}

TEST(SvgImport, AnXOrYListWithAnEntryInErrorPlacesNoLetter)
{
    // A list with an entry that is no length is in error and read as if absent, even its good
    // entries: the letters stand where the same text without it puts them, an enclosing list's
    // places included.
    struct Case {
        const char* inError;
        const char* asIf;
    };
    for (const Case& c :
         {Case {"<text x=\"10 100 zz\" y=\"60\">III</text>", "<text y=\"60\">III</text>"},
          Case {"<text x=\"10 100 200\" y=\"60\">I<tspan x=\"50 zz\">I</tspan>I</text>",
                "<text x=\"10 100 200\" y=\"60\">III</text>"},
          Case {"<text x=\"10\" y=\"60\" dx=\"40 30 5q\">III</text>", "<text x=\"10\" y=\"60\">III</text>"},
          Case {"<text x=\"10\" y=\"60\"><tspan y=\"90 zz\">I</tspan>I</text>",
                "<text x=\"10\" y=\"60\">II</text>"},
          Case {"<text x=\"10\" y=\"60\" dy=\"-20 30,x\">II</text>", "<text x=\"10\" y=\"60\">II</text>"}}) {
        const auto places = [](std::string content) {
            content.insert(5, " font-family=\"Liberation Sans\" font-size=\"40\"");
            const Read96 read(Svg("width=\"300\" height=\"100\"", content));
            std::vector<std::pair<long, long>> out;
            for (const CZM_TalvoObject* leaf : read.leaves) {
                const CZM_Bounds box = leaf->GetTightBox();
                out.emplace_back(std::lround(box.left * 96.0 / kUnits),
                                 std::lround(box.bottom * 96.0 / kUnits));
            }
            return out;
        };
        const auto expected = places(c.asIf);
        ASSERT_FALSE(expected.empty()) << c.asIf;
        EXPECT_EQ(places(c.inError), expected) << c.inError;
    }
}

TEST(SvgImport, ATextMovedToTheDrawingsCornerStaysPutWhenALetterIsTyped)
{
    // Brought in without its placement, the drawing is moved to start at its own corner. The
    // text's letters, their frames and the text's lines move together: a letter typed at its end
    // stands after the last, and none of them jumps back towards where the file put them.
    const std::string file = Svg("width=\"400\" height=\"100\"",
                                 "<text x=\"100\" y=\"60\" font-family=\"Liberation Sans\" "
                                 "font-size=\"40\">Latin</text>");
    CZM_TalvoObjectImporterSvg importer;
    const auto root = Read(importer, file, CZM_ImportFlags::Resolution96);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    auto* text = CZM_TalvoObjectGroupText::FromObject(root->GetChild(0));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetGlyphCount(), 5);
    const CZM_Bounds before = text->GetGlyph(0)->GetTightBox();
    EXPECT_NEAR(before.left, 0.0, 1e-9);
    for (int i = 0; i < text->GetGlyphCount(); ++i) {
        const CZM_Bounds outline = text->GetGlyph(i)->GetTightBox();
        const CZM_Bounds frame = text->GetGlyph(i)->GetHiliteBox().GetTightBox();
        EXPECT_LE(frame.left, outline.left + 1e-9) << i;
        EXPECT_GE(frame.right, outline.right - 1e-9) << i;
        EXPECT_LE(frame.top, outline.top + 1e-9) << i;
        EXPECT_GE(frame.bottom, outline.bottom - 1e-9) << i;
    }
    const double lastRight = text->GetGlyph(4)->GetTightBox().right;

    CZM_TalvoGlyphRequest request;
    request.code = 'X';
    request.font = &text->GetGlyph(0)->GetFont();
    request.size = text->GetGlyph(0)->GetSize();
    auto typed = std::make_unique<CZM_TalvoObjectGlyph>();
    ASSERT_TRUE(typed->BuildFromFont(request));
    text->SetCaret(text->GetGlyphCount());
    ASSERT_TRUE(text->InsertGlyph(std::move(typed), nullptr));
    const CZM_Bounds after = text->GetGlyph(0)->GetTightBox();
    EXPECT_NEAR(after.left, before.left, 1e-6);
    EXPECT_NEAR(after.bottom, before.bottom, 1e-6);
    const CZM_Bounds x = text->GetGlyph(5)->GetTightBox();
    EXPECT_GT(x.left, lastRight);
    EXPECT_LT(x.left, lastRight + 10.0);
    EXPECT_NEAR(x.bottom, before.bottom, 1.0);  // on the same baseline
}

TEST(SvgImport, TheFontShorthandTellsWeightsFromSizes)
{
    // A number without a unit is a weight, the size has one; what the shorthand leaves out is
    // normal again, whatever the parent said. A shorthand without a size changes nothing.
    struct Case {
        std::string_view style;
        double pixels;
        bool bold, italic;
    };
    for (const Case& c :
         {Case {"font: 700 14px 'DejaVu Sans'", 14.0, true, false},
          Case {"font: italic bold 20px serif", 20.0, true, true},
          Case {"font: 400 2em sans-serif", 40.0, false, false},
          Case {"font: 18px serif", 18.0, false, false}, Case {"font: bold serif", 20.0, true, true}}) {
        const std::string file = Svg("width=\"400\" height=\"100\"",
                                     "<g font-size=\"20\" font-weight=\"bold\" font-style=\"italic\"><text "
                                     "x=\"20\" y=\"50\" style=\""
                                         + std::string(c.style) + "\">Word</text></g>");
        const Read96 read(file);
        ASSERT_FALSE(read.leaves.empty()) << c.style << ": " << read.importer.GetLastError();
        const auto* glyph = dynamic_cast<const CZM_TalvoObjectGlyph*>(read.leaves.front());
        ASSERT_NE(glyph, nullptr) << c.style;
        EXPECT_NEAR(glyph->GetSize(), c.pixels / 96.0, 1e-9) << c.style;
        EXPECT_EQ(glyph->GetFont().IsBold(), c.bold) << c.style;
        EXPECT_EQ(glyph->GetFont().IsItalic(), c.italic) << c.style;
    }
}

TEST(SvgImport, KerningDrawsAWordsLettersTogetherAsTheFontSays)
{
    // "AVA" is narrower than its letters' advances put side by side, by the font's own kerning of
    // "AV" and "VA"; letter spacing still adds to each advance.
    const auto advance = [](std::string_view word, std::string_view spacing) {
        const std::string file = Svg("width=\"400\" height=\"100\"",
                                     "<text x=\"0\" y=\"50\" font-family=\"Liberation Sans\" "
                                     "font-size=\"100\" letter-spacing=\""
                                         + std::string(spacing) + "\">" + std::string(word) + "</text>");
        CZM_TalvoObjectImporterSvg importer;
        const auto root
            = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        auto* text = root ? CZM_TalvoObjectGroupText::FromObject(root->GetChild(0)) : nullptr;
        double total = 0.0;
        for (int i = 0; text != nullptr && i < text->GetGlyphCount(); ++i) {
            total += text->GetGlyph(i)->GetAdvanceWidth() * kUnits;
        }
        return total;
    };
    CZM_TalvoFont font;
    font.SetSystemFont("LiberationSans");
    const CZM_SystemFontFace* face = font.GetSystemFace();
    ASSERT_NE(face, nullptr);
    const double perUnit = 100.0 / face->GetUnitsPerEm();
    const double kerned = (face->GetKerning('A', 'V') + face->GetKerning('V', 'A')) * perUnit;
    ASSERT_LT(kerned, -5.0);
    const double apart = advance("A", "0") * 2 + advance("V", "0");
    EXPECT_NEAR(advance("AVA", "0"), apart + kerned, 1e-6);
    EXPECT_NEAR(advance("AVA", "3"), apart + kerned + 9.0, 1e-6);
}

TEST(SvgImport, APairKeepsItsKerningAcrossAChangeOfPaintButNotOfFont)
{
    // The left edges of a text's letters, in file pixels.
    const auto lefts = [](std::string_view body) {
        const std::string file = Svg("width=\"400\" height=\"100\"",
                                     "<text x=\"0\" y=\"80\" font-family=\"DejaVu Sans\" font-size=\"100\">"
                                         + std::string(body) + "</text>");
        CZM_TalvoObjectImporterSvg importer;
        const auto root
            = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        std::vector<CZM_TalvoObject*> leaves;
        if (root) {
            CollectLeaves(*root, leaves);
        }
        std::vector<double> out;
        for (const CZM_TalvoObject* leaf : leaves) {
            out.push_back(leaf->GetTightBox().left * 96.0 / kUnits);
        }
        return out;
    };
    const std::vector<double> kerned = lefts("AV");
    ASSERT_EQ(kerned.size(), 2u);
    // Letters set in one font and size are shaped together, whatever paints them.
    for (const char* body : {"A<tspan fill=\"#c00000\">V</tspan>", "<tspan>A</tspan>V",
                             "A<tspan stroke=\"#000\" font-size=\"100px\">V</tspan>"}) {
        const std::vector<double> split = lefts(body);
        ASSERT_EQ(split.size(), 2u) << body;
        EXPECT_NEAR(split[1], kerned[1], 1e-6) << body;
    }
    // A bold letter is of another font, which kerns no pair with the first: it stands at the
    // first letter's whole advance.
    const std::vector<double> bold = lefts("A<tspan font-weight=\"bold\">V</tspan>");
    const std::vector<double> alone = lefts("<tspan font-weight=\"bold\">V</tspan>");
    const std::vector<double> pair = lefts("A<tspan font-weight=\"bold\" dx=\"0\">H</tspan>");
    const std::vector<double> h = lefts("<tspan font-weight=\"bold\">H</tspan>");
    ASSERT_EQ(bold.size(), 2u);
    ASSERT_EQ(pair.size(), 2u);
    // "AH" is no pair the font kerns: each bold letter stands as far from where it would stand alone.
    EXPECT_NEAR(bold[1] - alone[0], pair[1] - h[0], 1e-6);
}

TEST(SvgImport, ATextWhoseFontDrawsNoneOfItsLettersComesInInTheDefaultFont)
{
    // The font configuration may answer a family with a font of symbols that hold none of the
    // text's letters (Impact and fantasy take a dingbat font on many systems); the words still come
    // in, readable, rather than vanish.
    for (const char* family : {"Impact", "fantasy", "D050000L"}) {
        const std::string file = Svg("width=\"300\" height=\"50\"",
                                     std::string("<text x=\"10\" y=\"40\" font-size=\"20\" font-family=\"")
                                         + family + "\">Work Ahead</text>");
        CZM_TalvoObjectImporterSvg importer;
        const auto root
            = Read(importer, file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << family << ": " << importer.GetLastError();
        ASSERT_FALSE(root->Children().empty()) << family;
        const auto* text = CZM_TalvoObjectGroupText::FromObject(root->Children().front().get());
        ASSERT_NE(text, nullptr) << family;
        EXPECT_EQ(text->GetTextPrefix(4), "Work") << family;
        // Letters of 20 pixels stand on the baseline at 40, their capitals some 14 pixels high.
        const CZM_Bounds box = text->GetTightBox();
        EXPECT_NEAR(box.bottom, 40.0, 1.0) << family;
        EXPECT_NEAR(box.top, 40.0 - 14.0, 3.0) << family;
        EXPECT_GT(box.Width(), 100.0) << family;
    }
}

TEST(SvgImport, AnEmbeddedPicturesBackgroundColourStaysPainted)
{
    // An RGB picture, half red and half blue, whose background-colour chunk names its red: in a
    // drawing the red pixels are painted, not keyed out.
    const std::uint8_t rgb[] = {255, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255};
    std::vector<std::uint8_t> png = EncodePngData(2, 2, 24, rgb);
    ASSERT_GT(png.size(), 33u);
    const std::uint8_t chunk[] = {0, 0, 0, 6, 'b', 'K', 'G', 'D', 0, 255, 0, 0, 0, 0};
    std::vector<std::uint8_t> background(std::begin(chunk), std::end(chunk));
    const uLong crc = crc32(0, background.data() + 4, 10);
    for (int shift = 24; shift >= 0; shift -= 8) {
        background.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
    png.insert(png.begin() + 33, background.begin(), background.end());  // after the header chunk
    const std::string body = "<image width=\"96\" height=\"96\" href=\"data:image/png;base64,"
        + Base64Encode(std::string_view(reinterpret_cast<const char*>(png.data()), png.size())) + "\"/>";
    CZM_TalvoObjectImporterSvg importer;
    const auto root = Read(importer, Svg("width=\"96\" height=\"96\"", body),
                           CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(96, 96, CZM_SurfaceKind::Argb32));
    context.PaintColor(0xFFFFFFFF);
    root->Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
    const auto painted = context.GetPixels();
    const std::uint8_t* left = painted.data() + 48 * static_cast<std::size_t>(context.GetStride()) + 20 * 4;
    // Red in cairo's BGRA (the picture is smoothed as it is enlarged), not the white behind a
    // keyed-out pixel.
    EXPECT_GT(left[2], 200);
    EXPECT_LT(left[1], 100);
    EXPECT_LT(left[0], 100);
}

TEST(SvgImport, TransformsOriginsConditionsAndSheetLanguages)
{
    // Each body holds one 10 x 10 square that must land with its box at (20, 20)-(30, 30), and
    // perhaps a red one that must not come in at all.
    const char* bodies[] = {
        // a turn about the square's own centre leaves its box in place
        "<rect x=\"20\" y=\"20\" width=\"10\" height=\"10\" transform=\"rotate(90)\" transform-origin=\"25 "
        "25\"/>",
        // a transform in the style wins over the attribute, with CSS units
        "<rect width=\"10\" height=\"10\" transform=\"translate(90 90)\" style=\"transform: translate(20px, "
        "20px)\"/>",
        "<rect x=\"-30\" y=\"20\" width=\"10\" height=\"10\" style=\"transform:rotate(180deg)\" "
        "transform-origin=\"0 25\"/>",
        // conditions hold outside a switch too
        "<rect x=\"20\" y=\"20\" width=\"10\" height=\"10\" systemLanguage=\"fr, en-GB\"/>"
        "<rect fill=\"red\" width=\"90\" height=\"90\" systemLanguage=\"xx\"/>",
        // a sheet in another language than CSS is not read
        "<style type=\"text/x-other\">rect { display: none }</style>"
        "<rect x=\"20\" y=\"20\" width=\"10\" height=\"10\"/>",
    };
    for (const char* body : bodies) {
        CZM_TalvoObjectImporterSvg importer;
        const auto root = Read(importer, Svg("width=\"100\" height=\"100\"", body),
                               CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << body;
        std::vector<CZM_TalvoObject*> leaves;
        CollectLeaves(*root, leaves);
        ASSERT_EQ(leaves.size(), 1u) << body;
        const CZM_Bounds& box = leaves[0]->GetTightBox();
        EXPECT_NEAR(box.left, 20.0, 1e-6) << body;
        EXPECT_NEAR(box.top, 20.0, 1e-6) << body;
        EXPECT_NEAR(box.right, 30.0, 1e-6) << body;
        EXPECT_NEAR(box.bottom, 30.0, 1e-6) << body;
    }
}

TEST(SvgImport, DashesAndPenWidthsTakeUnitsAndPercentages)
{
    // On a 200 x 200 page (diagonal 200) at 96 user units per inch: units convert, percentages
    // are of the diagonal, and a negative dash or a pattern of nothing leaves the line solid.
    struct Case {
        const char* attributes;
        std::vector<double> dashes;  // empty: solid
        double width;
    };
    const Case cases[] = {
        {"stroke-dasharray=\"0.25in 2mm\"", {24, 96 / 25.4 * 2}, 1},
        {"stroke-dasharray=\"5%, 10\" stroke-width=\"2%\"", {10, 10}, 4},
        {"stroke-dasharray=\"10 -5\"", {}, 1},
        {"stroke-dasharray=\"0 0\" stroke-width=\"1pt\"", {}, 96.0 / 72.0},
    };
    for (const Case& c : cases) {
        CZM_TalvoStrokeStyleList styles(0);
        CZM_TalvoObjectImporterSvg importer;
        importer.SetStrokeStyleList(&styles);
        const auto root
            = Read(importer,
                   Svg("width=\"200\" height=\"200\"",
                       std::string("<path d=\"M0 0h90\" stroke=\"black\" ") + c.attributes + "/>"),
                   CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << c.attributes;
        const CZM_TalvoObject* line = root->GetChild(0);
        double width = 0.0;
        line->GetStrokeWidth(width);
        EXPECT_NEAR(width, c.width, 1e-9) << c.attributes;
        if (c.dashes.empty()) {
            EXPECT_EQ(line->GetDashStyle(), nullptr) << c.attributes;
            continue;
        }
        ASSERT_NE(line->GetDashStyle(), nullptr) << c.attributes;
        const std::vector<double> dashes = line->GetDashStyle()->GetDash();
        ASSERT_EQ(dashes.size(), c.dashes.size()) << c.attributes;
        for (std::size_t i = 0; i < dashes.size(); ++i) {
            EXPECT_NEAR(dashes[i], c.dashes[i], 1e-6) << c.attributes << " " << i;
        }
    }
}

TEST(SvgImport, TextAlongAPathStandsOnItAndTurnsWithIt)
{
    // Along a level path from its start offset the words stand where plain text at that place
    // stands; along a path going down, each character stands beside it and further down than the
    // one before; characters past the path's end are not drawn.
    const auto boxes = TextBoxes;
    const std::string font = "font-family=\"Liberation Sans\" font-size=\"20\"";
    const auto level = boxes("<path id=\"p\" d=\"M20 100 H 380\"/><text " + font
                             + "><textPath href=\"#p\" startOffset=\"10\">HI</textPath></text>");
    const auto plain = boxes("<text x=\"30\" y=\"100\" " + font + ">HI</text>");
    ASSERT_EQ(level.size(), 2u) << "one text object per character along a path";
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_NEAR(level[0].left, plain[0].left, 0.05);
    EXPECT_NEAR(level[1].right, plain[0].right, 0.05);
    EXPECT_NEAR(level[0].bottom, plain[0].bottom, 0.05);

    const auto down = boxes("<path id=\"p\" d=\"M50 10 V 60\"/><text " + font
                            + "><textPath href=\"#p\">DOWNWARDS</textPath></text>");
    ASSERT_GE(down.size(), 2u);
    EXPECT_LT(down.size(), 9u) << "the path is too short for all nine";
    for (std::size_t i = 0; i < down.size(); ++i) {
        EXPECT_GE(down[i].left, 50.0 - 0.5) << i;
        EXPECT_LE(down[i].bottom, 60.0 + 20.0) << i;
        if (i > 0) {
            EXPECT_GT(down[i].top, down[i - 1].top) << i;
        }
    }
}

TEST(SvgImport, ShiftedLettersStandOffTheirParentsBaseline)
{
    // Each case's runs of H, whose letters stand on their baselines: sub and super are ems of the
    // letters' own size, as are percentages; nested shifts add up, and the letters after a shifted
    // tspan stand on their parent's baseline again. Along a path a shift stands the letters off it.
    struct Case {
        const char* body;
        std::vector<double> bottoms;
    };
    const std::string text = "<text x=\"20\" y=\"100\" font-family=\"Liberation Sans\" font-size=\"20\"";
    const Case cases[] = {
        {"H<tspan baseline-shift=\"sub\">H</tspan>H<tspan style=\"baseline-shift:super\">H</tspan>",
         {100, 104, 100, 92}},
        {"H<tspan baseline-shift=\"5\">H<tspan baseline-shift=\"25%\">H</tspan>H</tspan>H",
         {100, 95, 90, 95, 100}},
        {"H<tspan font-size=\"10\" baseline-shift=\"-1em\">H</tspan><tspan baseline-shift=\"-2px\">H</tspan>",
         {100, 110, 102}},
    };
    for (const Case& c : cases) {
        const auto boxes = TextBoxes(text + ">" + c.body + "</text>");
        ASSERT_EQ(boxes.size(), c.bottoms.size()) << c.body;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_NEAR(boxes[i].bottom, c.bottoms[i], 0.05) << c.body << " run " << i;
        }
    }
    const auto whole
        = TextBoxes(text + " baseline-shift=\"-10\">H<tspan baseline-shift=\"baseline\">H</tspan></text>");
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_NEAR(whole[0].bottom, 110, 0.05) << "a shifted text as a whole";
    EXPECT_NEAR(whole[1].bottom, 110, 0.05);
    const auto along
        = TextBoxes("<path id=\"p\" d=\"M20 100 H 380\"/>" + text
                    + "><textPath href=\"#p\">H<tspan baseline-shift=\"10\">H</tspan></textPath></text>");
    ASSERT_EQ(along.size(), 2u);
    EXPECT_NEAR(along[0].bottom, 100, 0.05);
    EXPECT_NEAR(along[1].bottom, 90, 0.05);
}
