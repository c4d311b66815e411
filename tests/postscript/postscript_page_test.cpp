// A PostScript page ends where its page ends: what reaches past the size the file sets or states
// comes in cut to it, as a printer cuts it, while an encapsulated drawing keeps all it paints.
#include "postscript/object_importer_ps.h"

#include "objects/object.h"
#include "postscript_test_support.h"
#include "support/scoped_variable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using marlo::test::AsBytes;

constexpr double kPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;

/// One square inside a 200 x 100 pt page, one across its right edge and one far past it.
constexpr const char* kBody = "10 10 50 50 rectfill 150 50 100 20 rectfill 400 400 10 10 rectfill showpage\n";

struct PageCase {
    const char* name;
    const char* head;  // the file up to its drawing
    bool cut;  // the page cuts what reaches past it
    const char* tail = "";  // what follows the first page
};

TEST(PostscriptPage, APageCutsWhatReachesPastTheSizeItSetsOrStates)
{
    const PageCase cases[] = {
        {"size set by setpagedevice",
         "%!PS-Adobe-3.0\n%%EndComments\n<< /PageSize [200 100] >> setpagedevice\n", true},
        {"size stated as the document's medium",
         "%!PS-Adobe-3.0\n%%DocumentMedia: Small 200 100 0 () ()\n%%EndComments\n", true},
        {"a size set after the first page belongs to a page not taken",
         "%!PS-Adobe-3.0\n%%EndComments\n<< /PageSize [200 100] >> setpagedevice\n", true,
         "<< /PageSize [20 20] >> setpagedevice 0 0 1 1 rectfill showpage\n"},
        {"an encapsulated drawing keeps all it paints",
         "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n%%DocumentMedia: Small 200 100 0 () ()\n"
         "%%EndComments\n<< /PageSize [200 100] >> setpagedevice\n",
         false},
        {"a page of no known size keeps all it paints", "%!PS\n", false},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.head) + kBody + c.tail;
        CZM_TalvoObjectImporterPs importer;
        auto root = importer.ImportFromMemory(AsBytes(file), CZM_ImportFlags::KeepPlacement, "page.ps");
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        const auto& children = root->Children();
        if (!c.cut) {
            ASSERT_EQ(children.size(), 3u);
            for (const auto& child : children)
                EXPECT_EQ(child->GetClipChild(), nullptr);
            continue;
        }
        // The square the page holds stays a plain shape, cut as drawn; the others lie under
        // the page's outline, which shows only what is on the page.
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(children[0]->GetClipChild(), nullptr);
        ASSERT_NE(children[1]->GetClipChild(), nullptr);
        EXPECT_EQ(children[1]->GetChildCount(), 3);
        const CZM_Bounds& page = children[1]->GetClipChild()->GetTightBox();
        EXPECT_NEAR(page.Width(), 200 * kPoint, 1e-9);
        EXPECT_NEAR(page.Height(), 100 * kPoint, 1e-9);
        // The drawing stands on the page, whose top-left corner is the origin.
        ASSERT_TRUE(importer.GetPage().has_value());
        EXPECT_NEAR(importer.GetPage()->right, 200 * kPoint, 1e-9);
        EXPECT_NEAR(importer.GetPage()->bottom, 100 * kPoint, 1e-9);
        EXPECT_NEAR(page.left, 0.0, 1e-9);
        EXPECT_NEAR(page.top, 0.0, 1e-9);
    }
}

TEST(PostscriptPage, ClippathWithoutAClipIsThePage)
{
    // A program that finds the page's size by clippath and draws to its edges.
    CZM_TalvoObjectImporterPs importer;
    auto root
        = importer.ImportFromMemory(AsBytes("%!PS\n<< /PageSize [300 200] >> setpagedevice\n"
                                            "clippath pathbbox newpath 0 0 moveto lineto stroke showpage\n"),
                                    CZM_ImportFlags::None, "edges.ps");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    const CZM_Bounds& box = root->GetTightBox();
    EXPECT_NEAR(box.Width(), 300 * kPoint, 1e-9);
    EXPECT_NEAR(box.Height(), 200 * kPoint, 1e-9);
}

TEST(PostscriptPage, APageThatStatesNoSizeIsTheSystemsDefaultPaper)
{
    // Painting the whole page, and drawing to the edges currentpagedevice gives, show its size.
    struct Case {
        const char* papersize;
        double width;
        double height;
    };
    const Case cases[] = {{"a4", 595, 842}, {"letter", 612, 792}, {"legal", 612, 1008}};
    for (const char* body :
         {"clippath fill", "currentpagedevice /PageSize get aload pop 0 0 moveto lineto stroke",
          "initclip clippath pathbbox 4 2 roll moveto lineto stroke"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(body) + " on " + c.papersize);
            const marlo::test::ScopedVariable papersize("PAPERSIZE", c.papersize);
            CZM_TalvoObjectImporterPs importer;
            auto root = importer.ImportFromMemory(AsBytes("%!PS\n" + std::string(body) + "\nshowpage\n"),
                                                  CZM_ImportFlags::None, "page.ps");
            ASSERT_NE(root, nullptr) << importer.GetLastError();
            const CZM_Bounds& box = root->GetTightBox();
            EXPECT_NEAR(box.Width(), c.width * kPoint, 1e-6);
            EXPECT_NEAR(box.Height(), c.height * kPoint, 1e-6);
        }
    }
}

}  // namespace
