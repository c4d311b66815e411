// What a printed page shows over its content: the appearances of its annotations, each placed on
// its rectangle, in the state its form field is in, and only those meant to be printed.
#include "exchange/pdf/object_importer_pdf.h"
#include "pdf_test_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using marlo::test::TestPdf;

using marlo::test::kPoint;
constexpr auto Read = marlo::test::ReadInPlace;

// Walks the tree depth first, parents before children, so leaves arrive in tree order. The
// pointers are borrowed and hold only while the root that owns the objects is alive.
void CollectLeaves(const CZM_TalvoObject& object, std::vector<const CZM_TalvoObject*>& out)
{
    if (!object.IsGroup())
        out.push_back(&object);
    for (const auto& child : object.Children())
        CollectLeaves(*child, out);
}

/// The filled leaf of the colour (0xRRGGBB), or null.
const CZM_TalvoObject* FilledIn(const CZM_TalvoObject& root, std::uint32_t rgb)
{
    std::vector<const CZM_TalvoObject*> leaves;
    CollectLeaves(root, leaves);
    for (const CZM_TalvoObject* leaf : leaves) {
        // Starting from None keeps a leaf that reports no fill from passing as black, since the
        // colour also starts at 0.
        std::uint32_t color = 0;
        CZM_FillType fill = CZM_FillType::None;
        (void)leaf->GetFillType(fill);
        (void)leaf->GetFillColor(color);
        // The stored colour has red in its lowest byte, the reverse of the argument: 0xFF8000
        // matches a stored 0x0080FF. Bits above the lowest 24 are ignored.
        if (fill != CZM_FillType::None && (color & 0xFF) == (rgb >> 16 & 0xFF)
            && (color >> 8 & 0xFF) == (rgb >> 8 & 0xFF) && (color >> 16 & 0xFF) == (rgb & 0xFF))
            return leaf;
    }
    return nullptr;
}

/// Expects the leaf to cover the rectangle of the 100-point-high page given in points.
void ExpectCovers(const CZM_TalvoObject* leaf, double left, double bottom, double right, double top)
{
    // A failed ASSERT leaves only this helper, so the calling test goes on to its next
    // expectation; here it keeps a null leaf from being dereferenced.
    ASSERT_NE(leaf, nullptr);
    const CZM_Bounds box = leaf->GetTightBox();
    EXPECT_NEAR(box.left, left * kPoint, 0.5);
    EXPECT_NEAR(box.right, right * kPoint, 0.5);
    // PDF heights count up from the bottom of the page, the box's count down from the top: a top
    // of 30 points is expected at 70 points.
    EXPECT_NEAR(box.top, (100 - top) * kPoint, 0.5);
    EXPECT_NEAR(box.bottom, (100 - bottom) * kPoint, 0.5);
}

// Adds a form XObject to the document and returns the reference to it, such as "3 0 R", ready to
// be put into an /AP dictionary.
std::string Form(TestPdf& pdf, std::string_view entries, std::string_view content)
{
    return std::to_string(pdf.AddStream("/Type /XObject /Subtype /Form " + std::string(entries), content))
        + " 0 R";
}

}  // namespace

TEST(PdfAnnotations, AppearancesArePlacedOnTheirRectanglesInTheirState)
{
    TestPdf pdf;
    // The 0.6 green becomes 0.6 * 255 = 153, the 0x99 looked for below. Each appearance has its
    // own colour, so a colour found tells which one was drawn.
    const std::string on = Form(pdf, "/BBox [0 0 20 20]", "0 0.6 0 rg 0 0 20 20 re f");
    const std::string off = Form(pdf, "/BBox [0 0 20 20]", "0 0 1 rg 0 0 20 20 re f");
    const std::string states = "/AP << /N << /Yes " + on + " /Off " + off + " >> >>";
    // A box turned a quarter by its matrix, and one away from the origin drawn at half its size.
    const std::string turned
        = Form(pdf, "/BBox [0 0 80 40] /Matrix [0 1 -1 0 0 0]", "1 0 0 rg 0 0 80 40 re f");
    // The 80 by 40 box goes into a 40 by 20 rectangle: halved, its corner (100, 100) lands on (50,
    // 50) and must still move by (100, -40) to reach (150, 10).
    const std::string offset = Form(pdf, "/BBox [100 100 180 140]", "1 0.5 0 rg 100 100 80 40 re f");
    // The second widget names its corners in reverse order, [60 30 40 10], and must still cover 40
    // to 60 by 10 to 30.
    const std::string annotations
        = "[<< /Type /Annot /Subtype /Widget /FT /Btn /F 4 /AS /Yes /Rect [10 10 30 30] " + states + " >> "
        + "<< /Type /Annot /Subtype /Widget /FT /Btn /F 4 /AS /Off /Rect [60 30 40 10] " + states + " >> "
        + "<< /Type /Annot /Subtype /FreeText /F 4 /Rect [100 20 140 100] /AP << /N " + turned + " >> >> "
        + "<< /Type /Annot /Subtype /Stamp /F 4 /Rect [150 10 190 30] /AP << /N " + offset + " >> >>]";
    pdf.AddPage("0 0 0 rg 0 90 5 5 re f", "<< >>", "/MediaBox [0 0 200 100] /Annots " + annotations);
    const auto root = Read(pdf);
    ASSERT_NE(root, nullptr);
    ExpectCovers(FilledIn(*root, 0x009900), 10, 10, 30, 30);
    ExpectCovers(FilledIn(*root, 0x0000FF), 40, 10, 60, 30);
    // The matrix sends (x, y) to (-y, x), so the 80 by 40 box spans -40 to 0 by 0 to 80. That
    // already has the rectangle's size and only needs moving by (140, 20).
    ExpectCovers(FilledIn(*root, 0xFF0000), 100, 20, 140, 100);
    ExpectCovers(FilledIn(*root, 0xFF8000), 150, 10, 190, 30);
    // The page's own content must survive beside the annotations.
    ExpectCovers(FilledIn(*root, 0x000000), 0, 90, 5, 95);
}

TEST(PdfAnnotations, WhatAPrintoutLeavesOutIsLeftOut)
{
    struct Case {
        const char* what;
        const char* entries;
        bool printed;
    };
    // In /F, 4 is the print flag, 2 hides and 32 only keeps the annotation off the screen. So 36
    // (32 + 4) prints, while 6 (4 + 2) does not, as hiding wins over printing.
    const Case cases[] = {
        {"printed", "/Subtype /Square /F 4", true},
        {"printed though not shown on screen", "/Subtype /Square /F 36", true},
        {"hidden", "/Subtype /Square /F 6", false},
        {"not for printing", "/Subtype /Square /F 0", false},
        {"without flags", "/Subtype /Square", false},
        {"a link", "/Subtype /Link /F 4", false},
        {"a pop-up note", "/Subtype /Popup /F 4", false},
        {"in a state it has no appearance for",
         "/Subtype /Widget /F 4 /AS /Yes /AP << /N << /Off 3 0 R >> >>", false},
        {"without a state to pick one of several", "/Subtype /Widget /F 4 /AP << /N << /On 3 0 R >> >>",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPdf pdf;
        // The form has to be the first object added to a fresh document, because two of the cases
        // refer to it by the fixed number 3.
        const std::string form = Form(pdf, "/BBox [0 0 10 10]", "1 0 0 rg 0 0 10 10 re f");  // object 3
        const std::string entries = c.entries;
        // Cases that bring their own /AP get no second one, which would make the key a duplicate.
        const std::string appearance
            = entries.find("/AP") == std::string::npos ? " /AP << /N " + form + " >>" : "";
        pdf.AddPage("0 0 0 rg 0 90 5 5 re f", "<< >>",
                    "/MediaBox [0 0 200 100] /Annots [<< /Type /Annot " + entries + " /Rect [50 50 70 70]"
                        + appearance + " >>]");
        const auto root = Read(pdf);
        ASSERT_NE(root, nullptr);
        if (c.printed)
            ExpectCovers(FilledIn(*root, 0xFF0000), 50, 50, 70, 70);
        else
            EXPECT_EQ(FilledIn(*root, 0xFF0000), nullptr);
    }
}
