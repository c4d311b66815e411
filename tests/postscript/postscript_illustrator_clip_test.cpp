// Illustrator's clip ("W", ended by "n" or another paint) clips what follows as `clip` does:
// inside "q" and "Q", which save and restore the clip, and for a compound path ("*u" to "*U")
// with all its outlines at once.
#include "postscript/object_importer_ps.h"

#include "foundation/images/png_image.h"
#include "geometry/paths/path_list.h"
#include "objects/object.h"
#include "postscript_test_support.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

/// The procedures of the fixture in plain PostScript, for Ghostscript, which has none of them:
/// a clip path takes effect when its paint ends it (a compound one at its end), by the even-odd
/// rule Illustrator fills by.
constexpr const char* kProcedures = R"(
/_clip false def /_comp false def
/u {} def /U {} def /q {gsave} def /Q {grestore} def
/m {moveto} def /l {lineto} def /h {closepath} def /Xa {setrgbcolor} def
/W {/_clip true def} def
/n { _comp not { _clip { eoclip /_clip false def } if newpath } if } def
/f { closepath _comp not { eofill } if } def
/*u { /_comp true def } def
/*U { /_comp false def _clip { eoclip /_clip false def } if newpath } def
)";

}  // namespace

TEST(PostscriptIllustratorClip, ClipGroupsClipWhatTheyHoldAsGhostscriptShowsIt)
{
    const auto source = marlo::test::SourcePath("tests/postscript/fixtures/illustrator_clips.eps");
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.Import(source, CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr) << importer.GetLastError();

    // The yellow square, the triangle's group of two, the compound clip's group of one, and the
    // last square, which no clip reaches.
    ASSERT_EQ(root->GetChildCount(), 4);
    const auto& children = root->Children();
    EXPECT_EQ(children[0]->GetClipChild(), nullptr);
    ASSERT_NE(children[1]->GetClipChild(), nullptr);
    EXPECT_EQ(children[1]->GetChildCount(), 3);
    ASSERT_NE(children[2]->GetClipChild(), nullptr);
    EXPECT_EQ(children[2]->GetClipChild()->GetPathList().GetPathCount(), 2);
    EXPECT_EQ(children[2]->GetChildCount(), 2);
    EXPECT_EQ(children[3]->GetClipChild(), nullptr);

    if (!marlo::test::HasProgram("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    std::ifstream in(source);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string prolog = "%%BeginProlog\n";
    text.insert(text.find(prolog) + prolog.size(), kProcedures);
    const marlo::test::TempDir dir;
    const auto reference = dir / "procedures.eps";
    std::ofstream(reference) << text << "showpage\n";
    const auto expected = marlo::test::GhostscriptPicture(reference);
    ASSERT_TRUE(expected.has_value());
    EXPECT_LT(marlo::test::PaintedDifferingShare(*root, *expected), 0.01);
}
