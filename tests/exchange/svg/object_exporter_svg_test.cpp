#include "exchange/svg/object_exporter_svg.h"

#include "document/document.h"
#include "document/page.h"
#include "exchange/svg/object_importer_svg.h"
#include "exchange/svg/svg_toolkit.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;

void Leaves(CZM_TalvoObject& object, std::vector<CZM_TalvoObject*>& out)
{
    if (!object.IsGroup()) {
        out.push_back(&object);
    }
    for (const auto& child : object.Children()) {
        Leaves(*child, out);
    }
}

struct Fixture {
    Fixture()
    {
        CZM_TalvoObjectImporterSvg importer;
        auto imported = importer.Import(marlo::test::SourcePath("tests/exchange/svg/fixtures/shapes.svg"),
                                        CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        EXPECT_NE(imported, nullptr) << importer.GetLastError();
        page.GetRoot().AddChild(std::move(imported));
        Leaves(page.GetRoot(), leaves);
    }

    std::unique_ptr<CZM_TalvoObject> ReadBack(const std::filesystem::path& path)
    {
        CZM_TalvoObjectImporterSvg importer;
        auto root = importer.Import(path, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution72);
        EXPECT_NE(root, nullptr) << importer.GetLastError();
        return root;
    }

    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    std::vector<CZM_TalvoObject*> leaves;
    marlo::test::TempDir dir;
};

}  // namespace

TEST(SvgExport, RoundTripKeepsEveryNodeAndCutMode)
{
    Fixture f;
    ASSERT_GE(f.leaves.size(), 6u);
    const CZM_CutDrawType types[] = {CZM_CutDrawType::Score, CZM_CutDrawType::Draw,
                                     CZM_CutDrawType::PrintCutPrint, CZM_CutDrawType::PrintCutCut};
    for (std::size_t i = 0; i < 4; ++i) {
        f.leaves[i + 1]->SetCutDrawType(types[i]);
    }
    const CZM_Bounds extent = f.page.GetRoot().GetTightBox();
    for (const CZM_ExportSizeUnit unit : {CZM_ExportSizeUnit::Pixels, CZM_ExportSizeUnit::Millimetres}) {
        CZM_TalvoExportOptions options;
        options.sizeUnit = unit;
        const auto file = f.dir / "out.svg";
        ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, file, options));
        auto back = f.ReadBack(file);
        ASSERT_NE(back, nullptr);
        std::vector<CZM_TalvoObject*> read;
        Leaves(*back, read);
        ASSERT_EQ(read.size(), f.leaves.size());
        EXPECT_NEAR(back->GetWidth(), extent.Width() / kUnits, 1e-3);
        for (std::size_t i = 0; i < read.size(); ++i) {
            const auto& a = f.leaves[i]->GetPathList();
            const auto& b = read[i]->GetPathList();
            ASSERT_EQ(a.GetPathCount(), b.GetPathCount()) << i;
            for (int p = 0; p < a.GetPathCount(); ++p) {
                const auto& na = a.GetPath(p)->Nodes();
                const auto& nb = b.GetPath(p)->Nodes();
                ASSERT_EQ(na.size(), nb.size()) << i << "/" << p;
                EXPECT_EQ(a.GetPath(p)->IsClosed(), b.GetPath(p)->IsClosed()) << i << "/" << p;
                for (std::size_t n = 0; n < na.size(); ++n) {
                    EXPECT_NEAR(nb[n]->x, na[n]->x - extent.left, 0.001 * kUnits);
                    EXPECT_NEAR(nb[n]->y, na[n]->y - extent.top, 0.001 * kUnits);
                }
            }
            CZM_CutDrawType before {};
            CZM_CutDrawType after {};
            f.leaves[i]->GetCutDrawType(before);
            read[i]->GetCutDrawType(after);
            EXPECT_EQ(after, before) << i;
        }
    }
}

TEST(SvgExport, SelectionOnlyAndOneFilePerTool)
{
    Fixture f;
    f.leaves[1]->SetSelected(true, false);
    f.leaves[2]->SetSelected(true, false);
    CZM_TalvoExportOptions options;
    options.selectionOnly = true;
    ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, f.dir / "sel.svg", options));
    auto back = f.ReadBack(f.dir / "sel.svg");
    std::vector<CZM_TalvoObject*> read;
    Leaves(*back, read);
    EXPECT_EQ(read.size(), 2u);

    f.leaves[0]->SetTool(1);
    const std::vector<int> tools {0, 1};
    CZM_TalvoExportOptions split;
    split.splitByTool = true;
    split.toolList = &tools;
    ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, f.dir / "tools.svg", split));
    std::vector<CZM_TalvoObject*> tool0;
    std::vector<CZM_TalvoObject*> tool1;
    auto first = f.ReadBack(f.dir / "tools-0.svg");
    auto second = f.ReadBack(f.dir / "tools-1.svg");
    ASSERT_TRUE(first && second);
    Leaves(*first, tool0);
    Leaves(*second, tool1);
    EXPECT_EQ(tool0.size(), f.leaves.size() - 1);
    EXPECT_EQ(tool1.size(), 1u);

    EXPECT_FALSE(CZM_TalvoObjectExporterSvg().Export(&f.document, nullptr, f.dir / "none.svg", options));
    for (CZM_TalvoObject* leaf : f.leaves) {
        leaf->SetSelected(false, false);
    }
    EXPECT_FALSE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, f.dir / "empty.svg", options))
        << "nothing selected, nothing written";
    EXPECT_FALSE(std::filesystem::exists(f.dir / "empty.svg"));
}

TEST(SvgExport, RegistrationMarksGoAroundTheArtworkAndComeBackAsThePageMarks)
{
    Fixture f;
    const CZM_Bounds art = f.page.GetRoot().GetTightBox();
    // Four small corner marks half an inch outside the artwork, as a cutter builds them.
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> marks;
    CZM_TalvoExportOptions options;
    for (const auto& [x, y] : {std::pair {art.left, art.top}, std::pair {art.right, art.top},
                               std::pair {art.left, art.bottom}, std::pair {art.right, art.bottom}}) {
        auto mark = std::make_unique<CZM_TalvoObjectShape>();
        const double cx = x + (x == art.left ? -0.5 : 0.5) * kUnits;
        const double cy = y + (y == art.top ? -0.5 : 0.5) * kUnits;
        mark->GetPathList().MoveTo(cx - 5, cy, CZM_PathEnd::AsIs);
        mark->GetPathList().LineTo(cx + 5, cy);
        mark->GetPathList().MoveTo(cx, cy - 5, CZM_PathEnd::AsIs);
        mark->GetPathList().LineTo(cx, cy + 5);
        mark->GetPathList().EndPath(CZM_PathEnd::AsIs);
        mark->RefreshGeometry(CZM_TransformFlags::None);
        mark->SetStrokeType(CZM_StrokeType::Color);
        options.registrationMarkObjects.push_back(mark.get());
        marks.push_back(std::move(mark));
    }
    // Without the option the marks are not written, whatever is handed over.
    const auto plain = f.dir / "plain.svg";
    ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, plain, options));
    EXPECT_EQ(marlo::test::ReadFileBytes(plain).find("REGMARKS"), std::string::npos);

    options.registrationMarks = true;
    const auto file = f.dir / "marked.svg";
    ASSERT_TRUE(CZM_TalvoObjectExporterSvg().Export(&f.document, &f.page, file, options));
    CZM_TalvoObjectImporterSvg importer;
    auto back = importer.Import(file, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution72);
    ASSERT_NE(back, nullptr) << importer.GetLastError();
    CZM_TalvoObjectGroup* read = importer.GetRegistrationMarks();
    ASSERT_NE(read, nullptr);
    std::vector<CZM_TalvoObject*> readMarks;
    Leaves(*read, readMarks);
    EXPECT_EQ(readMarks.size(), 4u);
    // The artwork keeps its place among the marks: half an inch and an arm inside their edge.
    std::vector<CZM_TalvoObject*> leaves;
    Leaves(*back, leaves);
    EXPECT_EQ(leaves.size(), f.leaves.size());
    EXPECT_NEAR(back->GetTightBox().left - read->GetTightBox().left, 0.5 * kUnits + 5, 0.001 * kUnits);
    EXPECT_NEAR(read->GetTightBox().bottom - back->GetTightBox().bottom, 0.5 * kUnits + 5, 0.001 * kUnits);
}

TEST(SvgToolkit, PathsPrintAbsoluteCommandsWithLocaleFreeNumbers)
{
    svgtk::CZM_SvgPath path;
    path.AddCommand(std::make_unique<svgtk::CZM_SvgPathCommandMoveTo>(0.75, -0.0, true));
    path.AddCommand(std::make_unique<svgtk::CZM_SvgPathCommandLineTo>(1e-9, 12.5, true));
    path.AddCommand(std::make_unique<svgtk::CZM_SvgPathCommandCubicCurve>(1, 2, 3, 4, 5, NAN, true));
    path.AddCommand(std::make_unique<svgtk::CZM_SvgPathCommandClosePath>());
    auto style = std::make_unique<svgtk::CZM_SvgStyle>();
    style->SetStrokeOnly(0x0080FF);
    path.SetStyle(std::move(style));
    path.SetId("a\"b");
    std::string out;
    path.Print(out, 0);
    EXPECT_EQ(out,
              "<path id=\"a&quot;b\" style=\"fill:none;stroke:#0080ff\" d=\"M 0.75,0 L 0,12.5 C 1,2 3,4 5,0 "
              "Z\"/>\n");
}
